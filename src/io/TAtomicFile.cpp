#include "io/TAtomicFile.h"

#include "io/EFileError.h"
#include "io/FileKind.h"
#include "io/FileMetadata.h"
#include "io/FilePaths.h"
#include "io/NativePath.h"
#include "io/TFolderSyncs.h"
#include "io/TSourceFile.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace
{

constexpr std::chrono::milliseconds RetryPause(20);
// Random names that exist already are tried again this often before the folder is
// taken for one that refuses new names.
constexpr int NameAttempts = 64;

EFileError CannotCreate(const QString &target, const QString &reason,
                        EFileError::TKind kind = EFileError::TKind::Failed)
{
    return EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(target, reason), kind);
}

EFileError CannotWrite(const QString &target, const QString &reason)
{
    return EFileError(QStringLiteral("Cannot write file \"%1\". %2").arg(target, reason));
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
        // Some file systems (/proc, /sys) have the folder and say this of any new name.
        if (IsFolder(folder))
            return QStringLiteral("The folder \"%1\" does not take new files").arg(folder);
        return QStringLiteral("The folder \"%1\" does not exist").arg(folder);
    case ENOTDIR:
        return QStringLiteral("\"%1\" is not a folder").arg(folder);
    default:
        return EFileError::SystemReason(error);
    }
}

bool SameInode(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when no process but this one has the file open: a write lease is granted only
// then. Filesystems without leases leave the advisory lock as the only sign of a save.
bool OpenElsewhere(int fd)
{
    if (::fcntl(fd, F_SETLEASE, F_WRLCK) != 0)
        return errno == EAGAIN || errno == EBUSY;
    ::fcntl(fd, F_SETLEASE, F_UNLCK);
    return false;
}

} // namespace

TAtomicFile::TAtomicFile(const QString &target, const TSourceFile *source,
                         const TSaveOptions &options)
    : FTarget(ResolveLinks(target)), FSource(source), FOptions(options)
{
    IgnoreFileSizeSignal();
    FFolder = NativePath(FolderOf(FTarget));
    FName = NativePath(BaseNameOf(FTarget));
    // Such a name would be taken for a leftover of a save and removed.
    if (LooksLikeTemporaryName(FName))
        throw CannotCreate(target, QStringLiteral("The name is one that saves give their "
                                                  "temporary files; choose another"));
    CheckTarget(target);
    LockTarget();
    // An unnamed file gets its temporary name just before its rename: a save killed in
    // between leaves it too.
    RemoveLeftovers();
    if (!CreateUnnamed())
        CreateNamed();
    if (FReplaced)
        DecideOwner();
}

TAtomicFile::~TAtomicFile()
{
    if (!FCommitted && !FPath.isEmpty())
        ::unlink(FPath.constData());
}

void TAtomicFile::CheckTarget(const QString &given)
{
    const QByteArray targetPath = NativePath(FTarget);
    struct stat st {
    };
    FReplaced.reset();
    if (::stat(targetPath.constData(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode))
        throw CannotCreate(given, EFileError::SystemReason(EISDIR));
    if (!S_ISREG(st.st_mode))
        throw CannotCreate(given, QStringLiteral("Not a regular file"));
    // A read-only file is the user's protection, not something to rename over.
    if (::access(targetPath.constData(), W_OK) != 0)
        throw CannotCreate(given, EFileError::SystemReason(errno));
    if (st.st_nlink > 1 && !FOptions.BreakLinks)
        throw EFileError(QStringLiteral("File \"%1\" has %2 names (hard links); saving it "
                                        "would leave the other names with the old contents")
                             .arg(given)
                             .arg(st.st_nlink),
                         EFileError::TKind::HardLinks, given);
    FReplaced = st;
}

// An existing target is locked like a recording being tagged, so that a second writer
// of it (or of a file another program has open) waits. A source that is the target is not
// opened again (some FUSE filesystems lose the contents of a file opened twice): its own
// lock, or the check that it is as it was read, keeps other writers' work.
void TAtomicFile::LockTarget()
{
    if (FSource && FSource->IsTarget(FTarget))
        return;
    const auto deadline = std::chrono::steady_clock::now() + FOptions.LockWait;
    while (FReplaced) {
        TFileHandle file = TFileHandle::Open(FTarget);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        file.Lock(TLockMode::Exclusive, std::max(left, std::chrono::milliseconds(0)));
        // The holder may have replaced the file meanwhile: the new one is locked then.
        const struct stat locked = file.Stat();
        CheckTarget(FTarget);
        if (!FReplaced || SameInode(*FReplaced, locked)) {
            FTargetLock = std::move(file);
            return;
        }
    }
}

bool TAtomicFile::CreateUnnamed()
{
    // An unnamed file is linked into place through /proc.
    if (::access("/proc/self/fd", X_OK) != 0)
        return false;
    const int fd = ::open(FFolder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        if (error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS)
            return false;
        throw CannotCreate(FTarget, FolderReason(PathFromNative(FFolder), error));
    }
    FFile = TFileHandle(fd, FTarget);
    Step("temporary file created");
    return true;
}

void TAtomicFile::CreateNamed()
{
    for (int attempt = 0;; ++attempt) {
        const QByteArray path = FFolder + '/' + NewTemporaryNameFor(FName);
        // Created, locked and registered for removal with no signal in between.
        const TSignalsHeld held;
        const int fd =
            ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int error = errno;
            if ((error == EEXIST || error == EINTR) && attempt < NameAttempts)
                continue;
            throw CannotCreate(FTarget, FolderReason(PathFromNative(FFolder), error));
        }
        TFileHandle file(fd, FTarget);
        Step("temporary file created");
        FPath = path;
        FCleanup.emplace(path);
        file.Lock(TLockMode::Exclusive, std::chrono::milliseconds(0));
        FFile = std::move(file);
        // Another save's leftover check may have taken the name before the lock: this
        // file is then gone, and the save starts over under a new name.
        struct stat named {
        };
        if (::lstat(path.constData(), &named) == 0 && SameInode(named, FFile.Stat()))
            return;
        FCleanup.reset();
        FPath.clear();
    }
}

void TAtomicFile::RemoveLeftovers() const
{
    struct TCloseFolder {
        void operator()(DIR *dir) const { ::closedir(dir); }
    };
    const std::unique_ptr<DIR, TCloseFolder> folder(::opendir(FFolder.constData()));
    if (!folder)
        return;
    while (const dirent *entry = ::readdir(folder.get())) {
        const QByteArray name(entry->d_name);
        if (IsTemporaryNameFor(name, FName))
            RemoveIfStale(FFolder + '/' + name);
    }
}

// A temporary file of a save that no longer runs: named by this user's saves of this
// target, a regular file of this user with no other name, neither the save's source nor
// open or locked by any process. It is removed; true when it was.
bool TAtomicFile::RemoveIfStale(const QByteArray &path) const
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const TFileHandle file(fd, QString());
    struct stat st {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        st.st_nlink != 1)
        return false;
    if (FSource && FSource->IsOpen() && TFileIdentity::Of(st).SameFile(FSource->Identity()))
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || OpenElsewhere(fd))
        return false;
    // Holding the lock, the name still stands for this file: no new file of that name can
    // be made while this one exists.
    struct stat named {
    };
    return ::lstat(path.constData(), &named) == 0 && SameInode(named, st) &&
           ::unlink(path.constData()) == 0;
}

void TAtomicFile::DecideOwner()
{
    // The superuser gives the new file any owner; others may give it a group of theirs.
    if (::fchown(FFile.Fd(), FReplaced->st_uid, FReplaced->st_gid) != 0 &&
        ::fchown(FFile.Fd(), uid_t(-1), FReplaced->st_gid) != 0) {
        // Not this user's group either: what the new file has is compared below.
    }
    const struct stat mine = FFile.Stat();
    if (mine.st_uid == FReplaced->st_uid && mine.st_gid == FReplaced->st_gid)
        return;
    switch (FOptions.Owner) {
    case TOwnerPolicy::TakeOver:
        return;
    case TOwnerPolicy::KeepInPlace:
        FInPlace = true;
        return;
    case TOwnerPolicy::Refuse:
        break;
    }
    throw EFileError(QStringLiteral("File \"%1\" belongs to user %2 and group %3; saved as a new "
                                    "file it would belong to user %4 and group %5")
                         .arg(FTarget)
                         .arg(FReplaced->st_uid)
                         .arg(FReplaced->st_gid)
                         .arg(mine.st_uid)
                         .arg(mine.st_gid),
                     EFileError::TKind::OwnerChange, FTarget);
}

void TAtomicFile::Step(const char *name) const
{
    if (FOptions.StepHook)
        FOptions.StepHook(name);
}

void TAtomicFile::CheckSource() const
{
    // Just before the file is replaced: it must still be the one the new contents came
    // from, as it was read.
    if (FSource && FSource->IsTarget(FTarget))
        FSource->CheckPathUnchanged();
}

void TAtomicFile::Commit()
{
    if (!FFile.Sync())
        throw CannotWrite(FTarget, FFile.LastError());
    if (FInPlace)
        Overwrite();
    else
        Replace();
    FCommitted = true;
}

TFileHandle TAtomicFile::TakeFile()
{
    FFile.Lock(TLockMode::None, std::chrono::milliseconds(0));
    return std::move(FFile);
}

void TAtomicFile::Replace()
{
    if (FReplaced)
        CopyFileMetadata(FTarget, *FReplaced, FFile);
    else
        GiveNewFileMode(FTarget, FFile);
    if (!FFile.Sync())
        throw CannotWrite(FTarget, FFile.LastError());
    Step("temporary file written");
    CheckSource();
    {
        // Linked and renamed into place, and forgotten by the signal handlers, at once.
        const TSignalsHeld held;
        if (FPath.isEmpty())
            LinkIntoPlace();
        if (::rename(FPath.constData(), NativePath(FTarget).constData()) != 0)
            throw CannotCreate(FTarget, EFileError::SystemReason(errno));
        FPath.clear();
        FCleanup.reset();
    }
    Step("renamed");
    if (FOptions.FolderSyncs)
        FOptions.FolderSyncs->Add(FFolder);
    else
        SyncFolder(FFolder);
}

// Gives the unnamed file a temporary name, from which it is renamed over the target
// (a link cannot replace a file).
void TAtomicFile::LinkIntoPlace()
{
    const QByteArray fdPath = "/proc/self/fd/" + QByteArray::number(FFile.Fd());
    for (int attempt = 0;; ++attempt) {
        const QByteArray path = FFolder + '/' + NewTemporaryNameFor(FName);
        if (::linkat(AT_FDCWD, fdPath.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW) ==
                0 ||
            ::linkat(FFile.Fd(), "", AT_FDCWD, path.constData(), AT_EMPTY_PATH) == 0) {
            FPath = path;
            FCleanup.emplace(path);
            return;
        }
        if (errno != EEXIST || attempt >= NameAttempts)
            throw CannotCreate(FTarget, EFileError::SystemReason(errno));
    }
}

void WriteFileAtomically(const QString &target, const QByteArray &bytes, const TSourceFile *source,
                         const TSaveOptions &options)
{
    TAtomicFile file(target, source, options);
    if (file.File().WriteAt(0, bytes.constData(), bytes.size()) != bytes.size())
        throw CannotWrite(file.Target(), file.File().LastError());
    file.Commit();
}
