#include "platform/OutputFile.h"

#include "platform/FileName.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace fluxo::platform {

namespace {

// The temporary files of the process, readable from a signal handler: fixed slots of encoded
// paths, each free (0), being filled (1) or naming a live temporary file (2).
constexpr int kSlots = 64;
constexpr int kPathMax = 4096;
std::atomic<int> slotState[kSlots];
char slotPath[kSlots][kPathMax];

int registerTemporary(const QByteArray& path) {
    if (path.size() >= kPathMax) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = 0;
        if (!slotState[i].compare_exchange_strong(expected, 1)) continue;
        std::memcpy(slotPath[i], path.constData(), size_t(path.size()) + 1);
        slotState[i].store(2);
        return i;
    }
    return -1;
}

void unregisterTemporary(int& slot) {
    if (slot >= 0) slotState[slot].store(0);
    slot = -1;
}

QString reason(int error) {
    switch (error) {
        case ENOSPC:
            return QStringLiteral("não há espaço no disco");
        case EDQUOT:
            return QStringLiteral("a cota de disco do usuário acabou");
        case EFBIG:
            return QStringLiteral("o arquivo passou do tamanho máximo permitido");
        case EACCES:
        case EPERM:
            return QStringLiteral("permissão negada");
        case EROFS:
            return QStringLiteral("o disco é somente de leitura");
        case ENOENT:
            return QStringLiteral("a pasta não existe");
        case ENOTDIR:
            return QStringLiteral("uma parte do caminho não é uma pasta");
        case EIO:
            return QStringLiteral("erro de leitura ou gravação no disco");
        case ENAMETOOLONG:
            return QStringLiteral("nome longo demais");
        default:
            return QString::fromLocal8Bit(std::strerror(error));
    }
}

QString shown(const QString& path) {
    return readableFileName(QDir::toNativeSeparators(path));
}

// realpath() of a name given as bytes (Qt's canonicalFilePath() would lose a byte that is not
// UTF-8); empty when it does not resolve.
QString canonical(const QString& path) {
    char* resolved = ::realpath(fileNameBytes(path).constData(), nullptr);
    if (!resolved) return {};
    const QString name = fileNameFromBytes(QByteArray(resolved));
    std::free(resolved);
    return name;
}

QString cannotWrite(const QString& target, const QString& why) {
    return QStringLiteral("Não foi possível gravar o arquivo %1: %2.").arg(shown(target), why);
}

QByteArray randomTag() {
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray tag(12, '0');
    for (char& c : tag) c = digits[QRandomGenerator::system()->bounded(36)];
    return tag;
}

// A unique name beside `path`: ".<name>.<random><suffix>" (the name cut so the whole fits).
QByteArray besideName(const QString& path, const char* suffix) {
    const QFileInfo info(path);
    QByteArray name = fileNameBytes(info.fileName()).left(100);
    return fileNameBytes(info.absolutePath()) + "/." + name + '.' + randomTag() + suffix;
}

// The first link on the way to `path` (absolute) that the kernel would not follow under
// fs.protected_symlinks: one lying in a sticky folder anyone may write to (such as /tmp) and
// owned by neither the caller nor the folder's owner, so a link another user planted there. The
// walk goes name by name as realpath() does, through the links of folders as well as the file's
// and through the links those point to. Empty when every link may be followed; where the walk
// cannot go on (a missing name, a loop) it stops, and the checks that follow say why.
QByteArray untrustedLink(const QByteArray& path) {
    std::vector<QByteArray> pending;  // the names left to walk, the next one last
    auto push = [&](const QByteArray& names) {
        const QList<QByteArray> list = names.split('/');
        for (auto it = list.crbegin(); it != list.crend(); ++it)
            if (!it->isEmpty() && *it != ".") pending.push_back(*it);
    };
    push(path);
    QByteArray folder;  // walked so far, without links; empty for the root
    struct stat folderSt, st;
    if (lstat("/", &folderSt) != 0) return {};
    const uid_t caller = geteuid();
    int links = 0;
    while (!pending.empty()) {
        const QByteArray name = pending.back();
        pending.pop_back();
        if (name == "..") {
            folder.truncate(std::max(qsizetype(0), folder.lastIndexOf('/')));
            if (lstat(folder.isEmpty() ? "/" : folder.constData(), &folderSt) != 0) return {};
            continue;
        }
        const QByteArray next = folder + '/' + name;
        if (lstat(next.constData(), &st) != 0) return {};
        if (!S_ISLNK(st.st_mode)) {
            folder = next;
            folderSt = st;
            continue;
        }
        const bool shared = (folderSt.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
        if (shared && st.st_uid != caller && st.st_uid != folderSt.st_uid) return next;
        QByteArray text(PATH_MAX, '\0');
        const ssize_t n = readlink(next.constData(), text.data(), size_t(text.size()));
        if (++links > 40 || n <= 0 || n >= text.size()) return {};
        text.truncate(n);
        if (text.startsWith('/')) {
            folder.clear();
            if (lstat("/", &folderSt) != 0) return {};
        }
        push(text);
    }
    return {};
}

// Holds back the signals that end the process while the outputs are put in place.
class HeldSignals {
  public:
    HeldSignals() {
        sigset_t set;
        sigemptyset(&set);
        for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, s);
        pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~HeldSignals() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

  private:
    sigset_t old_;
};

}  // namespace

OutputFile::OutputFile(const QString& target) : target_(target) {
    if (target.trimmed().isEmpty())
        throw OutputError(QStringLiteral("Arquivo de saída não informado."));
    const QString absolute = QFileInfo(target).absoluteFilePath();
    const QByteArray encoded = fileNameBytes(absolute);
    // Another user's link in /tmp would have root replace whatever file it names.
    const QByteArray link = untrustedLink(encoded);
    if (!link.isEmpty())
        throw OutputError(cannotWrite(
            target, link == encoded
                        ? QStringLiteral("é um link simbólico de outro usuário numa pasta "
                                         "compartilhada")
                        : QStringLiteral("o caminho passa por %1, um link simbólico de outro "
                                         "usuário numa pasta compartilhada")
                              .arg(shown(fileNameFromBytes(link)))));
    struct stat st;
    if (lstat(encoded.constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            if (stat(encoded.constData(), &st) != 0)
                throw OutputError(
                    QStringLiteral("Não foi possível gravar o arquivo %1: é um atalho (link) para "
                                   "um arquivo que não existe.")
                        .arg(shown(target)));
        }
        final_ = canonical(absolute);
        if (S_ISDIR(st.st_mode))
            throw OutputError(cannotWrite(target, QStringLiteral("é uma pasta")));
        if (!S_ISREG(st.st_mode))
            throw OutputError(cannotWrite(
                target, QStringLiteral("já existe e não é um arquivo comum (é um dispositivo, "
                                       "uma fila ou um soquete)")));
        // The rename needs no right on the file itself; the caller must be able to write it as
        // the writes would, with the effective ids. Root may write any file whatever its mode.
        if (faccessat(AT_FDCWD, fileNameBytes(final_).constData(), W_OK, AT_EACCESS) != 0) {
            if (errno != EACCES && errno != EPERM) fail(errno);
            throw OutputError(cannotWrite(
                target, QStringLiteral("o arquivo existente está sem permissão de escrita")));
        }
        existed_ = true;
        mode_ = st.st_mode & 07777;
    } else if (errno == ENOENT) {
        const QFileInfo info(absolute);
        struct stat folder;
        if (stat(fileNameBytes(info.absolutePath()).constData(), &folder) != 0 ||
            !S_ISDIR(folder.st_mode))
            throw OutputError(cannotWrite(
                target, QStringLiteral("a pasta %1 não existe").arg(shown(info.absolutePath()))));
        final_ = QDir(canonical(info.absolutePath())).filePath(info.fileName());
    } else {
        fail(errno);
    }

    // O_EXCL refuses whatever stands at the name, a link included; another name is tried then.
    for (int attempt = 0; fd_ < 0; ++attempt) {
        const QByteArray name = besideName(final_, ".tmp");
        fd_ = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     existed_ ? 0600 : 0666);
        if (fd_ >= 0) {
            temp_ = fileNameFromBytes(name);
            slot_ = registerTemporary(name);
        } else if (errno != EEXIST || attempt >= 100) {
            fail(errno);
        }
    }
    if (existed_ && fchmod(fd_, mode_) != 0) {
        const int e = errno;
        discard();
        fail(e);
    }
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

OutputFile::~OutputFile() {
    if (!committed_) discard();
}

void OutputFile::fail(int error) const {
    throw OutputError(cannotWrite(target_, reason(error)));
}

void OutputFile::fail(int error, const QString& detail) const {
    if (detail.isEmpty()) fail(error);
    throw OutputError(cannotWrite(target_, QStringLiteral("%1 (%2)").arg(reason(error), detail)));
}

QString OutputFile::writerPath() const {
    if (fd_ >= 0) {
        const QString byDescriptor = QStringLiteral("/proc/self/fd/%1").arg(fd_);
        if (QFileInfo(byDescriptor).exists()) return byDescriptor;
    }
    return temp_;
}

qint64 OutputFile::writeData(const char* data, qint64 len) {
    if (writeError_ != 0 || fd_ < 0) return -1;
    qint64 done = 0;
    while (done < len) {
        const ssize_t n = ::write(fd_, data + done, size_t(len - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            writeError_ = n < 0 ? errno : EIO;
            setErrorString(reason(writeError_));
            return -1;
        }
        done += n;
    }
    return done;
}

void OutputFile::finish() {
    if (finished_) return;
    if (writeError_ != 0) fail(writeError_);
    if (fd_ < 0) fail(EBADF);
    // The data on the disk before the name changes; a file system without the flush is fine.
    if (fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) fail(errno);
    const int fd = fd_;
    fd_ = -1;
    QIODevice::close();
    if (::close(fd) != 0 && errno != EINTR) fail(errno);
    finished_ = true;
}

void OutputFile::commit() {
    finish();
    if (::rename(fileNameBytes(temp_).constData(), fileNameBytes(final_).constData()) != 0)
        fail(errno);
    committed_ = true;
    unregisterTemporary(slot_);
}

void OutputFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (isOpen()) QIODevice::close();
    if (!temp_.isEmpty() && !committed_ && !discarded_) ::unlink(fileNameBytes(temp_).constData());
    discarded_ = true;
    unregisterTemporary(slot_);
}

int OutputFile::removeTemporaries() noexcept {
    int removed = 0;
    for (int i = 0; i < kSlots; ++i) {
        if (slotState[i].load() != 2) continue;
        if (::unlink(slotPath[i]) == 0) ++removed;
    }
    return removed;
}

// ---------------------------------------------------------------------------------------------

OutputSet::~OutputSet() = default;

OutputFile& OutputSet::add(const QString& target) {
    auto file = std::make_unique<OutputFile>(target);
    for (const auto& other : files_) {
        bool same = other->finalPath() == file->finalPath();
        struct stat a, b;
        if (!same && other->existed_ && file->existed_ &&
            stat(fileNameBytes(other->finalPath()).constData(), &a) == 0 &&
            stat(fileNameBytes(file->finalPath()).constData(), &b) == 0)
            same = a.st_dev == b.st_dev && a.st_ino == b.st_ino;  // hard links
        if (same)
            throw OutputError(
                QStringLiteral("O arquivo %1 foi informado mais de uma vez; cada saída precisa "
                               "de um arquivo próprio.")
                    .arg(shown(target)));
    }
    files_.push_back(std::move(file));
    return *files_.back();
}

void OutputSet::commit() {
    try {
        commitAll();
    } catch (...) {
        for (auto& f : files_)
            if (!f->committed_) f->discard();
        throw;
    }
}

void OutputSet::commitAll() {
    for (auto& f : files_) f->finish();

    HeldSignals held;
    // Each old target keeps a second name until every new file is in place, so a failed rename
    // can give it back. Targets that cannot get one (a file system without hard links) go last.
    std::vector<QByteArray> backup(files_.size());
    for (size_t i = 0; i < files_.size(); ++i) {
        if (!files_[i]->existed_) continue;
        const QByteArray target = fileNameBytes(files_[i]->finalPath());
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray name = besideName(files_[i]->finalPath(), ".old");
            if (::link(target.constData(), name.constData()) == 0) {
                backup[i] = name;
                break;
            }
            if (errno != EEXIST) break;
        }
    }
    std::vector<size_t> order;
    for (size_t i = 0; i < files_.size(); ++i)
        if (!files_[i]->existed_ || !backup[i].isEmpty()) order.push_back(i);
    for (size_t i = 0; i < files_.size(); ++i)
        if (files_[i]->existed_ && backup[i].isEmpty()) order.push_back(i);

    auto dropBackups = [&] {
        for (const QByteArray& b : backup)
            if (!b.isEmpty()) ::unlink(b.constData());
    };
    for (size_t k = 0; k < order.size(); ++k) {
        OutputFile& f = *files_[order[k]];
        if (::rename(fileNameBytes(f.temp_).constData(), fileNameBytes(f.final_).constData()) ==
            0) {
            f.committed_ = true;
            unregisterTemporary(f.slot_);
            continue;
        }
        const int error = errno;
        for (size_t j = k; j-- > 0;) {
            OutputFile& done = *files_[order[j]];
            const QByteArray target = fileNameBytes(done.final_);
            if (!backup[order[j]].isEmpty())
                ::rename(backup[order[j]].constData(), target.constData());
            else if (!done.existed_)
                ::unlink(target.constData());
            done.committed_ = false;
        }
        dropBackups();
        f.fail(error);
    }
    dropBackups();
}

bool endsAsZipArchive(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 22 || !f.seek(f.size() - 22)) return false;
    return f.read(4) == QByteArray("PK\x05\x06", 4);
}

}  // namespace fluxo::platform
