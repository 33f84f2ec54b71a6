#pragma once

#include <QString>
#include <QTemporaryDir>

namespace fluxo::test {

// A folder on a small file system of its own (a tmpfs mounted on a fresh folder; mounting needs
// the right to, as root has it), filled to the last byte by fill(). Without the right,
// mounted() is false and the caller falls back to a limit on the size of written files.
class FullDisk {
  public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool mounted() const { return mounted_; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    void fill();  // writes a filler file until no byte is left

  private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

// Limits the size of files the calling process (and what it starts) may write to `bytes`,
// ignoring the signal the limit raises, so a write past it fails with EFBIG. Undone on
// destruction.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(long bytes);
    ~FileSizeLimit();

  private:
    long oldSoft_ = 0;
    void (*oldHandler_)(int) = nullptr;
};

}  // namespace fluxo::test
