/*
 * Makes writes run out of room, either on a 256 KiB tmpfs mounted over a temporary folder or under
 * a cap on file size, and undoes each in the destructor.
 */
#include "support/FullDisk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QFile>
#include <csignal>
#include <vector>

namespace fluxo::test {

FullDisk::FullDisk() {
    mounted_ = ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0,
                       "size=256k,mode=0755") == 0;
}

FullDisk::~FullDisk() {
    // Runs before dir_ is destroyed, so the folder is unmounted when its removal starts;
    // MNT_DETACH works even with files still open.
    if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
}

void FullDisk::fill() {
    const int fd = ::open(QFile::encodeName(dir_.filePath(".filler")).constData(),
                          O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) return;
    const std::vector<char> block(4096, 'x');
    // A size is repeated until a write fails or falls short, then halved, 4096 down to 1, to use
    // up the remainder.
    for (size_t n = block.size(); n >= 1; n /= 2)
        while (::write(fd, block.data(), n) == ssize_t(n)) {
        }
    ::close(fd);
}

FileSizeLimit::FileSizeLimit(long bytes) {
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit l;
    getrlimit(RLIMIT_FSIZE, &l);
    oldSoft_ = long(l.rlim_cur);
    // Only the soft limit moves, so the destructor can raise it again without privileges.
    l.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &l);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit l;
    getrlimit(RLIMIT_FSIZE, &l);
    l.rlim_cur = rlim_t(oldSoft_);
    setrlimit(RLIMIT_FSIZE, &l);
    std::signal(SIGXFSZ, oldHandler_);
}

}  // namespace fluxo::test
