// An owned POSIX file descriptor with the positioned operations the file formats
// need. Reads report system failures as EFileError; writes report how many bytes
// reached the file, and LastError() keeps the system's reason for a short write so
// the caller can say what it was writing and why it failed.
#pragma once

#include "io/EFileError.h"

#include <QString>

#include <chrono>
#include <functional>
#include <sys/stat.h>
#include <vector>

// Advisory locks between Orvane processes (flock: one per open file description).
enum class TLockMode { None, Shared, Exclusive };

class TFileHandle
{
public:
    TFileHandle() = default;
    // Takes over fd; name is used in messages.
    TFileHandle(int fd, QString name) : FFd(fd), FName(std::move(name)) {}
    ~TFileHandle();
    TFileHandle(TFileHandle &&other) noexcept;
    TFileHandle &operator=(TFileHandle &&other) noexcept;
    TFileHandle(const TFileHandle &) = delete;
    TFileHandle &operator=(const TFileHandle &) = delete;

    // Opens a regular file for reading (or reading and writing). A folder, pipe or
    // device is refused at once, without waiting for a writer. Throws
    // 'Cannot open file "<name>". <reason>' when it cannot.
    static TFileHandle Open(const QString &name, bool writable = false);

    int Fd() const { return FFd; }
    bool IsOpen() const { return FFd >= 0; }
    const QString &Name() const { return FName; }
    // Throws when the descriptor cannot be queried.
    struct stat Stat() const;

    // Reads up to size bytes at offset; fewer only at the end of the file. Throws
    // 'Cannot read file "<name>". <reason>' on an I/O error.
    qint64 ReadAt(qint64 offset, char *data, qint64 size) const;
    // Writes at offset; returns the bytes written, fewer when the system refused the rest.
    qint64 WriteAt(qint64 offset, const char *data, qint64 size);
    // Copies size bytes from source at sourceOffset to this file at offset, in the
    // kernel when it can (which shares the blocks instead of copying them where the
    // filesystem clones and both offsets lie equally far into their 4 KiB blocks: all
    // but the first and last partial block are then shared), reporting each finished
    // slice to progress (bytes of this copy); returns the bytes copied, fewer when a
    // read or write failed.
    qint64 CopyFrom(const TFileHandle &source, qint64 sourceOffset, qint64 offset, qint64 size,
                    const std::function<void(qint64)> &progress);
    // The offset of the first byte in [from, to) that is not zero, or -1 when all are
    // (holes of a sparse file are skipped without reading them). Reads in blocks of at
    // most 1 MiB. Throws as ReadAt.
    qint64 FirstNonZero(qint64 from, qint64 to) const;
    // Writes zeros over [from, to); false (LastError says why) when the system refuses.
    bool WriteZeros(qint64 from, qint64 to);
    // Flushes data and size to disk; false when the system reports a failure.
    bool Sync();
    // Sets the file length (growing it with zeros written at its end where the
    // filesystem cannot grow it otherwise); false when the system refuses.
    bool Truncate(qint64 size);
    // The system's reason for the last failed write, copy, flush or truncation.
    QString LastError() const;

    // Takes the lock, waiting up to wait for another holder to let go; a shared lock
    // becomes exclusive and back as asked. Throws EFileError (Busy) naming the file and,
    // where the system tells, the program holding it, when the wait runs out. Mode None
    // releases the lock.
    void Lock(TLockMode mode, std::chrono::milliseconds wait);
    TLockMode LockMode() const { return FLock; }

private:
    EFileError Busy(TLockMode wanted) const;
    qint64 CopySliceInKernel(const TFileHandle &source, qint64 in, qint64 out, qint64 size,
                             bool first, bool &unsupported);
    qint64 CopySliceThrough(const TFileHandle &source, qint64 in, qint64 out, qint64 size,
                            std::vector<char> &buffer);
    qint64 FinishCopy(qint64 fresh, qint64 offset, qint64 size);

    int FFd = -1;
    QString FName;
    TLockMode FLock = TLockMode::None;
    int FLastError = 0;
};
