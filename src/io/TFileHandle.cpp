#include "io/TFileHandle.h"

#include "io/EFileError.h"
#include "io/FileSignals.h"
#include "io/LockHolder.h"
#include "io/NativePath.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

// Kernel copies go in slices of this size so progress is reported during long copies;
// a multiple of every block size, so that cloning slices stay aligned.
constexpr qint64 CopySlice = qint64(64) << 20;
// The block size of the filesystems that clone (XFS, btrfs, 4 KiB by default).
constexpr qint64 CloneBlock = 4096;
// The buffer for copies the kernel cannot do itself; bounds the memory of a save.
constexpr qint64 CopyBuffer = qint64(4) << 20;
// How often a waiting lock is tried again.
constexpr std::chrono::milliseconds LockPoll(20);

QString NotAFile(const struct stat &st)
{
    return S_ISDIR(st.st_mode) ? EFileError::SystemReason(EISDIR)
                               : QStringLiteral("Not a regular file");
}

} // namespace

TFileHandle::~TFileHandle()
{
    if (FFd >= 0)
        ::close(FFd);
}

TFileHandle::TFileHandle(TFileHandle &&other) noexcept
    : FFd(other.FFd), FName(std::move(other.FName)), FLock(other.FLock),
      FLastError(other.FLastError)
{
    other.FFd = -1;
    other.FLock = TLockMode::None;
}

TFileHandle &TFileHandle::operator=(TFileHandle &&other) noexcept
{
    if (this != &other) {
        if (FFd >= 0)
            ::close(FFd);
        FFd = other.FFd;
        FName = std::move(other.FName);
        FLock = other.FLock;
        FLastError = other.FLastError;
        other.FFd = -1;
        other.FLock = TLockMode::None;
    }
    return *this;
}

TFileHandle TFileHandle::Open(const QString &name, bool writable)
{
    const QByteArray path = NativePath(name);
    const auto refuse = [&name](const QString &reason) {
        return EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(name, reason));
    };
    // A pipe or device is refused before it is opened: opening one may wait for a
    // writer or have effects of its own.
    struct stat st {
    };
    if (::stat(path.constData(), &st) != 0)
        throw refuse(EFileError::SystemReason(errno));
    if (!S_ISREG(st.st_mode))
        throw refuse(NotAFile(st));
    if (writable)
        IgnoreFileSizeSignal();
    int fd;
    do
        fd = ::open(path.constData(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw refuse(EFileError::SystemReason(errno));
    TFileHandle file(fd, name);
    // The name may have been replaced by something else in between.
    const struct stat opened = file.Stat();
    if (!S_ISREG(opened.st_mode))
        throw refuse(NotAFile(opened));
    return file;
}

struct stat TFileHandle::Stat() const
{
    struct stat st {
    };
    if (::fstat(FFd, &st) != 0)
        throw EFileError(QStringLiteral("Cannot query file \"%1\". %2")
                             .arg(FName, EFileError::SystemReason(errno)));
    return st;
}

qint64 TFileHandle::ReadAt(qint64 offset, char *data, qint64 size) const
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(FFd, data + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EFileError(QStringLiteral("Cannot read file \"%1\". %2")
                                 .arg(FName, EFileError::SystemReason(errno)));
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

qint64 TFileHandle::WriteAt(qint64 offset, const char *data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(FFd, data + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            FLastError = n < 0 ? errno : ENOSPC;
            break;
        }
        done += n;
    }
    return done;
}

namespace
{

// Where the data run of source that holds at ends (the end of the file when it has no
// holes); the offset of the next data when at lies in a hole (-1: a hole to the end).
struct TDataRun {
    qint64 Next = 0; // where data starts at or after at
    qint64 End = 0;  // where that data ends
};

TDataRun DataRunAt(int fd, qint64 at)
{
    const off_t data = ::lseek(fd, off_t(at), SEEK_DATA);
    if (data < 0 && errno == ENXIO)
        return {-1, -1};
    const qint64 next = data < 0 ? at : qint64(data);
    const off_t hole = data < 0 ? -1 : ::lseek(fd, data, SEEK_HOLE);
    return {next, hole < 0 ? std::numeric_limits<qint64>::max() : qint64(hole)};
}

} // namespace

// Copies one slice in the kernel; the bytes moved. Sets unsupported when the kernel cannot
// copy between these files at all (nothing was moved then).
qint64 TFileHandle::CopySliceInKernel(const TFileHandle &source, qint64 in, qint64 out, qint64 size,
                                      bool first, bool &unsupported)
{
    loff_t from = in, to = out;
    qint64 moved = 0;
    while (moved < size) {
        const ssize_t n = ::copy_file_range(source.FFd, &from, FFd, &to, size_t(size - moved), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && moved == 0 && first &&
            (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
             errno == EBADF)) {
            unsupported = true;
            return 0;
        }
        if (n <= 0) {
            FLastError = n < 0 ? errno : EIO;
            return moved;
        }
        moved += n;
    }
    return moved;
}

// Copies one slice through buffer; the bytes moved (fewer when a read or write failed).
qint64 TFileHandle::CopySliceThrough(const TFileHandle &source, qint64 in, qint64 out, qint64 size,
                                     std::vector<char> &buffer)
{
    buffer.resize(size_t(CopyBuffer));
    const qint64 got = source.ReadAt(in, buffer.data(), size);
    const qint64 moved = WriteAt(out, buffer.data(), got);
    if (got < size && moved == got)
        FLastError = EIO; // the source ended early
    return moved;
}

qint64 TFileHandle::CopyFrom(const TFileHandle &source, qint64 sourceOffset, qint64 offset,
                             qint64 size, const std::function<void(qint64)> &progress)
{
    qint64 done = 0;
    bool kernel = true;
    bool copied = false; // a slice went through (the kernel copy works between these files)
    std::vector<char> buffer;
    // The copy goes through the source from front to back: let the kernel read ahead far.
    ::posix_fadvise(source.FFd, off_t(sourceOffset), off_t(size), POSIX_FADV_SEQUENTIAL);
    // Holes of the source that land past the end of this file stay holes: that range
    // reads as zeros anyway, and a sparse recording is copied as fast as cp copies it.
    struct stat st {
    };
    const qint64 fresh = ::fstat(FFd, &st) == 0 ? qint64(st.st_size) : -1;
    TDataRun run{0, -1};
    while (done < size) {
        qint64 limit = size - done;
        const qint64 at = sourceOffset + done;
        if (fresh >= 0 && offset + done >= fresh) {
            if (at >= run.End)
                run = DataRunAt(source.FFd, at);
            if (run.Next < 0 || run.Next > at) {
                if (run.Next < 0)
                    break; // a hole to the end of the source
                done = std::min(run.Next - sourceOffset, size);
                if (progress)
                    progress(done);
                continue;
            }
            limit = std::min(limit, run.End - at);
        }
        qint64 slice = std::min(limit, kernel ? CopySlice : CopyBuffer);
        // A kernel copy from inside a block of the source first goes to that block's end:
        // the rest then starts block-aligned, and shares its blocks where the filesystem
        // clones and the target offset lies as far into its own block.
        if (kernel && at % CloneBlock != 0)
            slice = std::min(slice, CloneBlock - at % CloneBlock);
        bool unsupported = false;
        const qint64 moved =
            kernel ? CopySliceInKernel(source, at, offset + done, slice, !copied, unsupported)
                   : CopySliceThrough(source, at, offset + done, slice, buffer);
        if (unsupported) {
            kernel = false; // not possible between these files: copy through a buffer
            continue;
        }
        if (moved < slice)
            return done + moved;
        // Start writing the slice to disk now, so the flush at the end of a save has
        // little left to wait for.
        ::sync_file_range(FFd, offset + done, moved, SYNC_FILE_RANGE_WRITE);
        done += moved;
        copied = true;
        if (progress)
            progress(done);
    }
    return FinishCopy(fresh, offset, size);
}

// A hole at the end of a copy still makes the file that long; the bytes copied.
qint64 TFileHandle::FinishCopy(qint64 fresh, qint64 offset, qint64 size)
{
    struct stat st {
    };
    if (fresh >= 0 && ::fstat(FFd, &st) == 0 && st.st_size < offset + size &&
        ::ftruncate(FFd, off_t(offset + size)) != 0) {
        FLastError = errno;
        return std::max<qint64>(0, qint64(st.st_size) - offset);
    }
    return size;
}

qint64 TFileHandle::FirstNonZero(qint64 from, qint64 to) const
{
    constexpr qint64 Block = qint64(1) << 20;
    std::vector<char> buffer;
    qint64 at = from;
    while (at < to) {
        // Holes read as zeros: jump to the next data.
        const off_t data = ::lseek(FFd, off_t(at), SEEK_DATA);
        if (data < 0 && errno == ENXIO)
            return -1; // only a hole up to the end of the file
        if (data > at)
            at = data;
        if (at >= to)
            return -1;
        const qint64 n = std::min(Block, to - at);
        buffer.resize(size_t(n));
        const qint64 got = ReadAt(at, buffer.data(), n);
        for (qint64 i = 0; i < got; ++i)
            if (buffer[size_t(i)] != 0)
                return at + i;
        if (got < n)
            return -1; // the file ends before to
        at += n;
    }
    return -1;
}

bool TFileHandle::WriteZeros(qint64 from, qint64 to)
{
    const std::vector<char> zeros(
        size_t(std::min<qint64>(CopyBuffer, std::max<qint64>(to - from, 0))));
    for (qint64 at = from; at < to;) {
        const qint64 n = std::min<qint64>(qint64(zeros.size()), to - at);
        if (WriteAt(at, zeros.data(), n) != n)
            return false;
        at += n;
    }
    return true;
}

bool TFileHandle::Sync()
{
    if (::fsync(FFd) == 0)
        return true;
    FLastError = errno;
    return false;
}

bool TFileHandle::Truncate(qint64 size)
{
    if (::ftruncate(FFd, off_t(size)) == 0)
        return true;
    FLastError = errno;
    // Some filesystems (FAT through FUSE) cannot grow a file by setting its length: it
    // grows by zeros written at its end, as a writer would.
    struct stat st {
    };
    if ((errno == EPERM || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL) &&
        ::fstat(FFd, &st) == 0 && st.st_size < size)
        return WriteZeros(st.st_size, size);
    return false;
}

EFileError TFileHandle::Busy(TLockMode wanted) const
{
    struct stat st {
    };
    const TLockHolder holder = ::fstat(FFd, &st) == 0 ? LockHolderOf(st) : TLockHolder();
    const QString who = holder.Text().isEmpty()
                            ? QStringLiteral("another program")
                            : QStringLiteral("another program (%1)").arg(holder.Text());
    // A reader only waits for a writer; a writer also waits for readers, such as a window
    // that has the file open.
    const QString message =
        holder.Writer || wanted == TLockMode::Shared || holder.Process == 0
            ? QStringLiteral("File \"%1\" is being written by %2; try again when it has finished")
            : QStringLiteral("File \"%1\" is open in %2; try again when it has closed it");
    return EFileError(message.arg(FName, who), EFileError::TKind::Busy, FName);
}

QString TFileHandle::LastError() const
{
    return EFileError::SystemReason(FLastError ? FLastError : EIO);
}

void TFileHandle::Lock(TLockMode mode, std::chrono::milliseconds wait)
{
    if (mode == FLock)
        return;
    if (mode == TLockMode::None) {
        ::flock(FFd, LOCK_UN);
        FLock = mode;
        return;
    }
    const int operation = (mode == TLockMode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    // Changing a held lock first lets go of it; until the new one is taken none is held.
    FLock = TLockMode::None;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(FFd, operation) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            throw EFileError(QStringLiteral("Cannot lock file \"%1\". %2")
                                 .arg(FName, EFileError::SystemReason(errno)));
        if (std::chrono::steady_clock::now() >= deadline)
            throw Busy(mode);
        std::this_thread::sleep_for(LockPoll);
    }
    FLock = mode;
}
