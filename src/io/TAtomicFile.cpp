#include "io/TAtomicFile.h"

#include "io/EFileError.h"
#include "io/FileMetadata.h"
#include "io/FilePaths.h"
#include "io/NativePath.h"
#include "io/TSourceFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace
{

constexpr std::chrono::milliseconds RetryPause(20);

EFileError CannotCreate(const QString &target, const QString &reason,
                        EFileError::TKind kind = EFileError::TKind::Failed)
{
    return EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(target, reason), kind);
}

// Why a file cannot be made in folder: the folder is named, so the user knows where
// the rights or the space are missing.
QString FolderReason(const QString &folder, int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("The folder \"%1\" does not allow this user to create files in it "
                              "(%2)")
            .arg(folder, EFileError::SystemReason(error));
    case EROFS:
        return QStringLiteral("The folder \"%1\" is on a read-only file system").arg(folder);
    case ENOENT:
        return QStringLiteral("The folder \"%1\" does not exist").arg(folder);
    case ENOTDIR:
        return QStringLiteral("\"%1\" is not a folder").arg(folder);
    default:
        return EFileError::SystemReason(error);
    }
}

// A temporary file of a save that no longer runs: ours by name, a regular file of this
// user, and not locked by a live save. It is removed; true when it was (or is gone).
bool RemoveIfStale(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    TFileHandle file(fd, QString());
    struct stat st {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return false; // a save is writing it
    // Holding the lock, the name still stands for this file: no new file of that name can
    // be made while this one exists.
    return ::unlink(path.constData()) == 0 || errno == ENOENT;
}

} // namespace

TAtomicFile::TAtomicFile(const QString &target, const TSourceFile *source,
                         const TSaveOptions &options)
    : FTarget(ResolveLinks(target)), FSource(source), FOptions(options)
{
    IgnoreFileSizeSignal();
    const QByteArray targetPath = NativePath(FTarget);
    struct stat st {
    };
    if (::stat(targetPath.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            throw CannotCreate(target, EFileError::SystemReason(EISDIR));
        if (!S_ISREG(st.st_mode))
            throw CannotCreate(target, QStringLiteral("Not a regular file"));
        // A read-only file is the user's protection, not something to rename over.
        if (::access(targetPath.constData(), W_OK) != 0)
            throw CannotCreate(target, EFileError::SystemReason(errno));
        if (st.st_nlink > 1 && !options.BreakLinks)
            throw EFileError(QStringLiteral("File \"%1\" has %2 names (hard links); saving it "
                                            "would leave the other names with the old "
                                            "contents")
                                 .arg(target)
                                 .arg(st.st_nlink),
                             EFileError::TKind::HardLinks, target);
        FReplaced = st;
    }

    const QString folder = FolderOf(FTarget);
    FPath = NativePath(folder) + '/' + TemporaryNameFor(NativePath(BaseNameOf(FTarget)));
    const auto deadline = std::chrono::steady_clock::now() + options.LockWait;
    for (;;) {
        const int fd =
            ::open(FPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int error = errno;
            if (error == EINTR)
                continue;
            if (error != EEXIST)
                throw CannotCreate(target, FolderReason(folder, error));
            if (RemoveIfStale(FPath))
                continue;
            if (std::chrono::steady_clock::now() >= deadline)
                throw EFileError(QStringLiteral("File \"%1\" is being written by another "
                                                "program; try again when it has finished")
                                     .arg(target),
                                 EFileError::TKind::Busy);
            std::this_thread::sleep_for(RetryPause);
            continue;
        }
        TFileHandle file(fd, target);
        // Locked at once; a stale-temporary check that got in first removes the name,
        // which shows below, and this save starts over with a new file.
        struct stat mine {
        }, named{};
        bool locked = true;
        try {
            file.Lock(TLockMode::Exclusive, std::chrono::milliseconds(0));
        } catch (const EFileError &e) {
            if (e.Kind() != EFileError::TKind::Busy)
                throw;
            locked = false;
        }
        if (locked && ::fstat(fd, &mine) == 0 && ::lstat(FPath.constData(), &named) == 0 &&
            mine.st_ino == named.st_ino && mine.st_dev == named.st_dev) {
            FFile = std::move(file);
            break;
        }
    }
    FCleanup.emplace(FPath);
}

TAtomicFile::~TAtomicFile()
{
    if (!FCommitted)
        ::unlink(FPath.constData());
}

void TAtomicFile::Step(const char *name) const
{
    if (FOptions.StepHook)
        FOptions.StepHook(name);
}

void TAtomicFile::Commit()
{
    const auto fail = [this](const QString &reason) {
        return EFileError(QStringLiteral("Cannot write file \"%1\". %2").arg(FTarget, reason));
    };
    if (FReplaced) {
        CopyFileMetadata(FTarget, *FReplaced, FFile);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(FFile.Fd(), 0666 & ~mask) != 0)
            throw fail(EFileError::SystemReason(errno));
    }
    if (!FFile.Sync())
        throw fail(FFile.LastError());
    Step("temporary file written");
    // Just before the rename: the file being replaced must still be the one the new
    // contents came from, as it was read.
    if (FSource && FSource->IsTarget(FTarget))
        FSource->CheckPathUnchanged();
    if (::rename(FPath.constData(), NativePath(FTarget).constData()) != 0)
        throw CannotCreate(FTarget, EFileError::SystemReason(errno));
    FCommitted = true;
    FCleanup.reset();
    Step("renamed");
    const int folder =
        ::open(NativePath(FolderOf(FTarget)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

void WriteFileAtomically(const QString &target, const QByteArray &bytes, const TSourceFile *source,
                         const TSaveOptions &options)
{
    TAtomicFile file(target, source, options);
    if (file.File().WriteAt(0, bytes.constData(), bytes.size()) != bytes.size())
        throw EFileError(QStringLiteral("Cannot write file \"%1\". %2")
                             .arg(file.Target(), file.File().LastError()));
    file.Commit();
}
