#include "platform/XlsxWriter.h"

#include <xlsxwriter.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <utility>

#include "platform/OutputFile.h"

namespace fluxo::platform {

namespace {

lxw_datetime toLxw(const QDateTime& dt) {
    const QDate d = dt.date();
    const QTime t = dt.time();
    return lxw_datetime{d.year(), d.month(),  d.day(),
                        t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
}

void writeAll(int fd, QByteArrayView text) {
    while (!text.isEmpty()) {
        const ssize_t n = ::write(fd, text.data(), size_t(text.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text = text.sliced(n);
    }
}

// The process's error output (descriptor 2) sent to a file in memory while a call of the
// library runs, one call at a time; put back by finish() or at the end of the scope.
class CaughtErrorOutput {
  public:
    CaughtErrorOutput() : lock_(mutex()) {
        std::fflush(stderr);
        file_ = memfd_create("fluxo-xlsxwriter", MFD_CLOEXEC);
        if (file_ < 0) return;
        saved_ = fcntl(2, F_DUPFD_CLOEXEC, 3);
        if (saved_ >= 0 && dup2(file_, 2) >= 0) return;
        if (saved_ >= 0) ::close(saved_);
        saved_ = -1;
    }
    ~CaughtErrorOutput() { finish(); }
    CaughtErrorOutput(const CaughtErrorOutput&) = delete;
    CaughtErrorOutput& operator=(const CaughtErrorOutput&) = delete;

    // The error output back where it was; returns what was written to it meanwhile.
    QByteArray finish() {
        QByteArray text;
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, 2);
            ::close(saved_);
            saved_ = -1;
            char buffer[4096];
            ssize_t n = 0;
            lseek(file_, 0, SEEK_SET);
            while ((n = ::read(file_, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
                if (n > 0) text.append(buffer, n);
        }
        if (file_ >= 0) ::close(file_);
        file_ = -1;
        return text;
    }

  private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    std::lock_guard<std::mutex> lock_;
    int file_ = -1;
    int saved_ = -1;
};

// Sorts what was written to the error output during a call: the library's own lines ("[ERROR]
// ...", "[WARNING]: ...") are kept, without their tag and the function's name, when the call
// failed; everything else (another thread's messages; the library's when the call went well)
// goes on to the error output.
QString libraryLines(const QByteArray& text, bool failed) {
    static const QRegularExpression tag(
        QStringLiteral("^\\[(ERROR|WARNING)\\](\\[[^\\]]*\\])?:?\\s*(\\w+\\(\\):\\s*)?"));
    QStringList kept;
    for (const QByteArray& line : text.split('\n')) {
        if (line.isEmpty()) continue;
        const QString l = QString::fromLocal8Bit(line);
        const auto m = tag.match(l);
        if (failed && m.hasMatch()) {
            kept << l.mid(m.capturedLength()).trimmed();
            continue;
        }
        writeAll(2, line + '\n');
    }
    return kept.join(QStringLiteral("; "));
}

}  // namespace

// Runs a call of the library with the error output caught; what it said of a failure (the test
// on its result) is kept in said_.
template <class Call, class Failed>
auto XlsxWriter::caught(Call call, Failed failed) {
    CaughtErrorOutput output;
    errno = 0;
    auto result = call();
    const int systemError = errno;
    said_ = libraryLines(output.finish(), failed(result));
    // The library names the file it was given: the temporary file's descriptor.
    said_.replace(file_.writerPath(), QDir::toNativeSeparators(file_.target()));
    said_.replace(file_.temporaryPath(), QDir::toNativeSeparators(file_.target()));
    errno = systemError;
    return result;
}

XlsxWriter::XlsxWriter(OutputFile& file) : file_(file) {
    // The writer opens the file by name: the name of the open temporary file itself.
    lxw_workbook_options options = {};
    options.constant_memory = LXW_FALSE;
    const QByteArray path = QFile::encodeName(file_.writerPath());
    workbook_ = caught([&] { return workbook_new_opt(path.constData(), &options); },
                       [](lxw_workbook* w) { return w == nullptr; });
    if (!workbook_) fail(QStringLiteral("a planilha não pôde ser criada"));
}

XlsxWriter::~XlsxWriter() {
    // A workbook dropped after a failure: what the library says of it is of no use any more.
    if (workbook_)
        caught([this] { return workbook_close(std::exchange(workbook_, nullptr)); },
               [](lxw_error) { return true; });
}

XlsxWriter::Sheet XlsxWriter::addSheet(const QString& name) {
    const QByteArray n = name.toUtf8();
    lxw_worksheet* ws = caught(
        [&] { return workbook_add_worksheet(workbook_, name.isEmpty() ? nullptr : n.constData()); },
        [](lxw_worksheet* w) { return w == nullptr; });
    if (!ws) fail(QStringLiteral("a aba \"%1\" não pôde ser criada").arg(name));
    return Sheet(*this, ws);
}

lxw_format* XlsxWriter::format(Format f) {
    const size_t i = size_t(f);
    if (f == Format::None) return nullptr;
    if (formats_.size() <= i) formats_.resize(i + 1, nullptr);
    if (!formats_[i]) {
        lxw_format* x = workbook_add_format(workbook_);
        switch (f) {
            case Format::None:
                break;
            case Format::Bold:
                format_set_bold(x);
                break;
            case Format::Date:
                format_set_num_format(x, "dd/mm/yyyy");
                break;
            case Format::DateTime:
                format_set_num_format(x, "dd/mm/yyyy hh:mm:ss");
                break;
            case Format::Money:
                format_set_num_format(x, "#,##0.00");
                break;
        }
        formats_[i] = x;
    }
    return formats_[i];
}

void XlsxWriter::check(int error) const {
    if (error != LXW_NO_ERROR) fail(QString::fromUtf8(lxw_strerror(lxw_error(error))));
}

void XlsxWriter::fail(const QString& why) const {
    const QString what = said_.isEmpty() ? why : QStringLiteral("%1 (%2)").arg(why, libraryText());
    throw OutputError(QStringLiteral("Não foi possível gravar o arquivo %1: %2.")
                          .arg(QDir::toNativeSeparators(file_.target()), what));
}

QString XlsxWriter::libraryText() const {
    return said_.isEmpty() ? QString() : QStringLiteral("libxlsxwriter: %1").arg(said_);
}

void XlsxWriter::Sheet::writeText(int row, int column, const QString& text, Format f) {
    writer_->check(worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column),
                                          text.toUtf8().constData(), writer_->format(f)));
}

void XlsxWriter::Sheet::writeNumber(int row, int column, double value, Format f) {
    writer_->check(worksheet_write_number(sheet_, lxw_row_t(row), lxw_col_t(column), value,
                                          writer_->format(f)));
}

void XlsxWriter::Sheet::writeDateTime(int row, int column, const QDateTime& value, Format f) {
    lxw_datetime v = toLxw(value);
    writer_->check(worksheet_write_datetime(sheet_, lxw_row_t(row), lxw_col_t(column), &v,
                                            writer_->format(f)));
}

void XlsxWriter::Sheet::setColumnWidth(int column, double width) {
    writer_->check(
        worksheet_set_column(sheet_, lxw_col_t(column), lxw_col_t(column), width, nullptr));
}

void XlsxWriter::Sheet::freezeRows(int rows) {
    worksheet_freeze_panes(sheet_, lxw_row_t(rows), 0);
}

void XlsxWriter::Sheet::setAutofilter(int firstRow, int firstColumn, int lastRow, int lastColumn) {
    writer_->check(worksheet_autofilter(sheet_, lxw_row_t(firstRow), lxw_col_t(firstColumn),
                                        lxw_row_t(lastRow), lxw_col_t(lastColumn)));
}

void XlsxWriter::close() {
    const lxw_error e = caught([this] { return workbook_close(std::exchange(workbook_, nullptr)); },
                               [](lxw_error r) { return r != LXW_NO_ERROR; });
    const int systemError = errno;
    if (e != LXW_NO_ERROR && systemError != 0) file_.fail(systemError, libraryText());
    check(e);
    // The writer does not check every write of the archive; a cut one is refused here.
    if (!endsAsZipArchive(file_.writerPath()))
        fail(QStringLiteral("a planilha ficou incompleta (falta espaço no disco?)"));
}

}  // namespace fluxo::platform
