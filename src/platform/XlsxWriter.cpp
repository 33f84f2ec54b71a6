#include "platform/XlsxWriter.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <cerrno>

#include "platform/OutputFile.h"

namespace fluxo::platform {

namespace {

lxw_datetime toLxw(const QDateTime& dt) {
    const QDate d = dt.date();
    const QTime t = dt.time();
    return lxw_datetime{d.year(), d.month(),  d.day(),
                        t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
}

}  // namespace

XlsxWriter::XlsxWriter(OutputFile& file) : file_(file) {
    // The writer opens the file by name: the name of the open temporary file itself.
    lxw_workbook_options options = {};
    options.constant_memory = LXW_FALSE;
    workbook_ = workbook_new_opt(QFile::encodeName(file_.writerPath()).constData(), &options);
    if (!workbook_) fail(QStringLiteral("a planilha não pôde ser criada"));
}

XlsxWriter::~XlsxWriter() {
    if (workbook_) workbook_close(workbook_);
}

XlsxWriter::Sheet XlsxWriter::addSheet(const QString& name) {
    const QByteArray n = name.toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(workbook_, name.isEmpty() ? nullptr : n.constData());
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
    throw OutputError(QStringLiteral("Não foi possível gravar o arquivo %1: %2.")
                          .arg(QDir::toNativeSeparators(file_.target()), why));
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

void XlsxWriter::close() {
    errno = 0;
    const lxw_error e = workbook_close(workbook_);
    const int systemError = errno;
    workbook_ = nullptr;
    if (e != LXW_NO_ERROR && systemError != 0) file_.fail(systemError);
    check(e);
    // The writer does not check every write of the archive; a cut one is refused here.
    if (!endsAsZipArchive(file_.writerPath()))
        fail(QStringLiteral("a planilha ficou incompleta (falta espaço no disco?)"));
}

}  // namespace fluxo::platform
