/*
 * Open retries until the locked handle and the name agree on one file, and records the name, its
 * resolved path and the file's identity. Later checks compare the handle's or the name's current
 * state with that identity, and with the kept bytes, and throw a Changed EFileError on any
 * difference. ReopenForWriting swaps the read handle for a read-write one under the same lock.
 * TExclusive raises the lock for a save and restores it afterwards. Refresh and Adopt reset the
 * remembered state after this program's own write.
 */
#include "io/TSourceFile.h"

#include "io/EFileError.h"
#include "io/FilePaths.h"
#include "io/NativePath.h"

namespace
{

// rest is appended right after the quoted name, so it carries its own separator, as in " and
// cannot be read now".
EFileError Changed(const QString &name, const QString &rest = QString())
{
    return EFileError(QStringLiteral("File \"%1\" changed since it was opened%2").arg(name, rest),
                      EFileError::TKind::Changed);
}

} // namespace

TSourceFile TSourceFile::Open(const QString &name, const TLockRequest &lock)
{
    // A writer that waited for the lock may find the name standing for another file
    // once it has it (the holder replaced it): it opens the new one and locks that.
    const auto deadline = std::chrono::steady_clock::now() + lock.Wait;
    // Each pass opens the name afresh. A handle whose identity differs from what the name resolves
    // to now is discarded, and the name is tried again until the deadline.
    for (;;) {
        TSourceFile file;
        file.FName = name;
        file.FResolved = PhysicalPath(name);
        file.FHandle = TFileHandle::Open(name);
        if (lock.Mode != TLockMode::None) {
            // The time left is clamped at zero, so once the deadline has passed the lock is only
            // tried, not waited for. For example, a 3000 ms wait with 3200 ms already spent gives
            // 0.
            const auto left = std::max(std::chrono::milliseconds(0),
                                       std::chrono::duration_cast<std::chrono::milliseconds>(
                                           deadline - std::chrono::steady_clock::now()));
            try {
                file.FHandle.Lock(lock.Mode, left);
            } catch (const EFileError &e) {
                // A lock that is not required and timed out (Busy) leaves the file open without
                // it. Any other error, or Busy for a required lock, goes to the caller.
                if (lock.Required || e.Kind() != EFileError::TKind::Busy)
                    throw;
            }
        }
        file.FIdentity = TFileIdentity::Of(file.FHandle.Stat());
        const auto now = TFileIdentity::OfPath(name);
        // An empty now means the name no longer resolves, which counts as a mismatch.
        if (now && now->SameFile(file.FIdentity))
            return file;
        // The deadline is checked only after a mismatch, so at least one open is tried even with a
        // zero wait.
        if (std::chrono::steady_clock::now() >= deadline)
            throw Changed(name, QStringLiteral(" and cannot be read now"));
    }
}

QByteArray TSourceFile::ReadAll()
{
    // The buffer is sized from the handle's stat and truncated to what ReadAt returned, so a file
    // that shrank meanwhile gives only the bytes read.
    const qint64 size = FHandle.Stat().st_size;
    QByteArray bytes(size, Qt::Uninitialized);
    bytes.truncate(FHandle.ReadAt(0, bytes.data(), size));
    // Kept for CheckPathUnchanged, which compares the file's bytes against them.
    FBytes = bytes;
    return bytes;
}

bool TSourceFile::IsTarget(const QString &target) const
{
    if (!IsOpen())
        return false;
    // The resolved path is compared first; otherwise the device and inode of the name as it
    // resolves now also match another path to the same file.
    if (PhysicalPath(target) == FResolved)
        return true;
    const auto now = TFileIdentity::OfPath(target);
    return now && now->SameFile(FIdentity);
}

void TSourceFile::CheckContentUnchanged() const
{
    // Goes by the open handle, so a write to this file is found even if its name was moved away.
    const TFileIdentity now = TFileIdentity::Of(FHandle.Stat());
    if (!now.SameContents(FIdentity))
        throw Changed(FName);
}

void TSourceFile::CheckPathUnchanged() const
{
    // Goes by the name rather than the handle, so another file renamed into this name is found.
    const auto now = TFileIdentity::OfPath(FName);
    if (!now)
        return; // removed meanwhile: a save loses nothing by writing it again
    if (!now->SameState(FIdentity))
        throw Changed(FName, QStringLiteral("; it was not overwritten"));
    if (FBytes) {
        // Reading one byte past the kept length makes a file that was appended to compare unequal.
        QByteArray bytes(FBytes->size() + 1, Qt::Uninitialized);
        bytes.truncate(FHandle.ReadAt(0, bytes.data(), bytes.size()));
        if (bytes != *FBytes)
            throw Changed(FName, QStringLiteral("; it was not overwritten"));
    }
}

TFileHandle &TSourceFile::ReopenForWriting()
{
    // The mode is read before the handle is replaced, then taken again on the new handle with zero
    // wait, so a program that took the lock between the two opens makes this fail Busy instead of
    // waiting.
    const TLockMode mode = FHandle.LockMode();
    FHandle = TFileHandle();
    FHandle = TFileHandle::Open(FName, true);
    FHandle.Lock(mode, std::chrono::milliseconds(0));
    // The check runs on the new handle, so a replacement of the name between the two opens is
    // refused.
    if (!TFileIdentity::Of(FHandle.Stat()).SameState(FIdentity))
        throw Changed(FName, QStringLiteral("; it was not overwritten"));
    return FHandle;
}

void TSourceFile::Lock(TLockMode mode, std::chrono::milliseconds wait)
{
    FHandle.Lock(mode, wait);
}

TSourceFile::TExclusive::TExclusive(TSourceFile &file, std::chrono::milliseconds wait)
    : FFile(file), FHeld(file.FHandle.LockMode())
{
    FFile.Lock(TLockMode::Exclusive, wait);
}

TSourceFile::TExclusive::~TExclusive()
{
    // A source that is no longer open has no lock to give back.
    if (!FFile.IsOpen())
        return;
    try {
        // Zero wait keeps the destructor from blocking, and the error is caught so that no
        // exception leaves a destructor.
        FFile.Lock(FHeld, std::chrono::milliseconds(0));
    } catch (const EFileError &) {
        // Another program took the file the moment this one let go: it holds it now.
    }
}

void TSourceFile::Refresh()
{
    FIdentity = TFileIdentity::Of(FHandle.Stat());
}

void TSourceFile::Adopt(const QString &name, TFileHandle &&file, std::optional<QByteArray> bytes)
{
    // Every field is replaced, including FBytes, which becomes empty when no bytes are given, so a
    // later check does not compare against contents from before the save.
    FName = name;
    FResolved = PhysicalPath(name);
    FHandle = std::move(file);
    FIdentity = TFileIdentity::Of(FHandle.Stat());
    FBytes = std::move(bytes);
}
