#pragma once

// Files written completely or not at all.
//
// An OutputFile writes to a new file of a unique name in its target's folder, created
// exclusively and without following a link; every write is checked, and the target is replaced
// only by renaming that file over it once everything reached the disk. A target that exists and
// is not a regular file (a directory, a device, a pipe, a link to nothing) is refused, and so is
// one the caller could not write itself, checked as the kernel checks a write with the effective
// ids (the rename alone needs no right on the file; root, whom the kernel lets write a read-only
// file, passes). A target reached through a link that another user owns in a sticky folder anyone
// may write to, such as /tmp, is refused as fs.protected_symlinks would refuse to follow it: such
// a link is followed only when the caller or the folder's owner owns it. A file not committed is
// removed when its object dies, and by removeTemporaries() from a signal handler.
//
// An OutputSet holds the outputs of one run: each target named once, all written first and then
// put in place together, so a failure leaves none of the new files and every old one as it was.

#include <QIODevice>
#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

namespace fluxo::platform {

// A file that cannot be written; the message names it and says why, in Portuguese.
class OutputError : public std::runtime_error {
  public:
    explicit OutputError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

  private:
    QString message_;
};

class OutputFile : public QIODevice {
  public:
    // Checks the target and creates the temporary file, open for writing. Throws OutputError.
    explicit OutputFile(const QString& target);
    ~OutputFile() override;  // removes the temporary file unless committed

    QString target() const { return target_; }    // as given
    QString finalPath() const { return final_; }  // absolute; a link's own target
    QString temporaryPath() const { return temp_; }

    // A name under which a library that writes to a file name reaches this very file (the open
    // descriptor, not whatever may stand at the temporary name later).
    QString writerPath() const;

    // Flushes to disk and closes; throws OutputError for the first failed write or for the
    // flush. Idempotent.
    void finish();
    // finish(), then renames the temporary file over the target.
    void commit();
    // Drops the temporary file; the target stays as it was.
    void discard();

    bool isSequential() const override { return true; }

    // Throws the OutputError naming this file for a system error (errno) of a writer that
    // writes to writerPath() itself.
    [[noreturn]] void fail(int error) const;
    // The same with the writer's own words on it, in brackets after the reason.
    [[noreturn]] void fail(int error, const QString& detail) const;

    // Removes every temporary file of the process that is not committed yet; returns how many.
    // Async-signal-safe.
    static int removeTemporaries() noexcept;

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override;

  private:
    friend class OutputSet;

    QString target_, final_, temp_;
    int fd_ = -1;
    int slot_ = -1;       // in the registry of temporaries
    int writeError_ = 0;  // errno of the first failed write
    bool existed_ = false;
    unsigned mode_ = 0;  // the old target's permissions, kept by the new file
    bool finished_ = false;
    bool committed_ = false;
    bool discarded_ = false;
};

class OutputSet {
  public:
    OutputSet() = default;
    ~OutputSet();  // the files not committed are removed
    OutputSet(const OutputSet&) = delete;
    OutputSet& operator=(const OutputSet&) = delete;

    // A new output; a target that names the same file as one already added (after links and
    // "." or ".." are resolved) is refused. Throws OutputError.
    OutputFile& add(const QString& target);
    bool isEmpty() const { return files_.empty(); }

    // Finishes every file, then renames them over their targets with the signals that end the
    // process held back. If a rename fails, the targets already replaced get their old files
    // back (or go, when they were new). Throws OutputError; the temporary files are gone then.
    void commit();

  private:
    void commitAll();
    std::vector<std::unique_ptr<OutputFile>> files_;
};

// True when the file ends with the end record of a zip archive (22 bytes, no comment). The
// spreadsheet writer does not check every write of the archive it makes; a cut one lacks it.
bool endsAsZipArchive(const QString& path);

}  // namespace fluxo::platform
