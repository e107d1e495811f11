// The save that keeps a file's owner where a new file could not: the new contents,
// complete in the temporary file, are written over the file in place, its old contents
// kept in a backup beside it until the new ones are complete and flushed.
#include "io/TAtomicFile.h"

#include "io/EFileError.h"
#include "io/FilePaths.h"
#include "io/NativePath.h"
#include "io/TFolderSyncs.h"
#include "io/TSourceFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace
{

EFileError CannotWrite(const QString &target, const QString &reason)
{
    return EFileError(QStringLiteral("Cannot write file \"%1\". %2").arg(target, reason));
}

// Copies the whole of from over to, cut to its length, and flushes it; false (to says why)
// when a write fails.
bool CopyWhole(const TFileHandle &from, TFileHandle &to)
{
    const qint64 size = from.Stat().st_size;
    return to.CopyFrom(from, 0, 0, size, {}) == size && to.Truncate(size) && to.Sync();
}

} // namespace

void TAtomicFile::Overwrite()
{
    Step("temporary file written");
    CheckSource();
    // From the backup on, the file is between its old and its new contents: no signal
    // but SIGKILL ends the process before they are complete.
    const TSignalsHeld held;
    TFileHandle target = TFileHandle::Open(FTarget, true);
    CheckReplacedUnchanged(target);
    QByteArray backup;
    for (int attempt = 0; backup.isEmpty(); ++attempt) {
        const QByteArray path = FFolder + '/' + NewBackupNameFor(FName);
        const int fd =
            ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && (errno != EEXIST || attempt > 16))
            throw CannotWrite(FTarget, EFileError::SystemReason(errno));
        if (fd < 0)
            continue;
        TFileHandle copy(fd, PathFromNative(path));
        if (!CopyWhole(target, copy)) {
            ::unlink(path.constData());
            throw CannotWrite(FTarget, copy.LastError());
        }
        // Readable by whoever could read the file (its group: a shared folder's members).
        const struct stat &st = *FReplaced;
        if (::fchown(fd, -1, st.st_gid) == 0)
            ::fchmod(fd, st.st_mode & 0660);
        backup = path;
    }
    WriteOver(target, backup);
    FFile = std::move(target);
    if (!FPath.isEmpty())
        ::unlink(FPath.constData());
    FPath.clear();
    FCleanup.reset();
}

// Throws unless target is still the file that was opened to be replaced, in the state
// it had then (its size, modification and status change time).
void TAtomicFile::CheckReplacedUnchanged(const TFileHandle &target) const
{
    if (!TFileIdentity::Of(target.Stat()).SameState(TFileIdentity::Of(*FReplaced)))
        throw EFileError(QStringLiteral("File \"%1\" changed since it was opened; it was not "
                                        "overwritten")
                             .arg(FTarget),
                         EFileError::TKind::Changed, FTarget);
}

// Writes the new contents over target; on a failure the backup's bytes go back, and the
// backup stays (and is named) only when even that fails.
void TAtomicFile::WriteOver(TFileHandle &target, const QByteArray &backup)
{
    // The backup's name must survive a crash before the file is written over.
    SyncFolder(FFolder);
    Step("old contents kept aside");
    // Another program's write since the file was opened (before or during the backup)
    // would be lost under the new contents.
    try {
        CheckReplacedUnchanged(target);
    } catch (const EFileError &) {
        ::unlink(backup.constData());
        throw;
    }
    if (!CopyWhole(FFile, target)) {
        const QString reason = target.LastError();
        const TFileHandle old = TFileHandle::Open(PathFromNative(backup));
        if (!CopyWhole(old, target))
            throw CannotWrite(FTarget, QStringLiteral("%1; its old contents are in \"%2\"")
                                           .arg(reason, PathFromNative(backup)));
        ::unlink(backup.constData());
        throw CannotWrite(FTarget, reason);
    }
    Step("written in place");
    ::unlink(backup.constData());
    Step("old contents removed");
}
