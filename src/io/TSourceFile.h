// A file opened to be read and perhaps saved over later: it remembers which file the
// name stood for and in what state, so that a save never replaces a file that another
// program wrote, replaced or appended to in the meantime, and it can hold an advisory
// lock so that two Orvane writers never work on one file at the same time.
#pragma once

#include "io/TFileHandle.h"
#include "io/TFileIdentity.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

// The lock a load takes: the mode, how long to wait for another holder, and whether a
// load goes on without it when the wait runs out (a viewer may; a writer may not).
struct TLockRequest {
    TLockMode Mode = TLockMode::None;
    std::chrono::milliseconds Wait{0};
    bool Required = true;
};

// How long a writer waits for another one by default: long enough for an in-place
// re-tag or a picture save, short enough not to look hung.
constexpr std::chrono::milliseconds DefaultLockWait(3000);

class TSourceFile
{
public:
    TSourceFile() = default;

    // Opens a regular file for reading and takes the lock asked for. Throws EFileError:
    // the open error, or Busy when a required lock is held elsewhere past the wait.
    static TSourceFile Open(const QString &name, const TLockRequest &lock = {});

    bool IsOpen() const { return FHandle.IsOpen(); }
    // The name as given when opened.
    const QString &Name() const { return FName; }
    const TFileHandle &Handle() const { return FHandle; }
    // The file and its state when opened, or after this program's own last save of it.
    const TFileIdentity &Identity() const { return FIdentity; }

    // Reads the whole file; the bytes are kept so that a later check also finds a
    // rewrite that left the size and time as they were. Throws EFileError.
    QByteArray ReadAll();

    // True when a save to target would write this file: the same path once links are
    // followed, or the same device and inode.
    bool IsTarget(const QString &target) const;

    // For reads of the opened file: throws EFileError (Changed) when it was written
    // since it was opened (another size or modification time).
    void CheckContentUnchanged() const;
    // For saves over the file: throws EFileError (Changed) unless the name still stands
    // for the file as opened (same device, inode, size and time, and the same bytes when
    // they were read whole) or for nothing at all (removed: nothing is lost by writing
    // it). The message says the file was not overwritten.
    void CheckPathUnchanged() const;

    // For a save in place: the file opened anew for reading and writing, in place of the
    // handle it was read through (one open of the file at a time: some FUSE filesystems
    // lose the contents of a file opened twice), with the same lock, taken at once.
    // Throws EFileError: Changed unless the name still stands for the file as opened, Busy
    // when another program took the lock in between.
    TFileHandle &ReopenForWriting();

    // Takes or changes the lock (see TFileHandle::Lock); Busy when the wait runs out.
    void Lock(TLockMode mode, std::chrono::milliseconds wait);

    // Holds the file exclusively while a save of it runs, and afterwards gives back the lock
    // it held before (a window's shared one while the file is open), also when the save
    // failed. Throws EFileError (Busy) when the exclusive lock is not had within wait.
    class TExclusive
    {
    public:
        TExclusive(TSourceFile &file, std::chrono::milliseconds wait);
        ~TExclusive();
        TExclusive(const TExclusive &) = delete;
        TExclusive &operator=(const TExclusive &) = delete;

    private:
        TSourceFile &FFile;
        TLockMode FHeld;
    };

    // After this program wrote the file in place: its current state is the one to keep.
    void Refresh();
    // The same with the state this program's own last write left (a change by another
    // program after it is then still found).
    void Refresh(const TFileIdentity &state) { FIdentity = state; }
    // After a save wrote name as a new file (rename): that file, still open and locked
    // as it was written, becomes the source; bytes are the ones written, when the caller
    // keeps them whole (a later check then compares them too).
    void Adopt(const QString &name, TFileHandle &&file,
               std::optional<QByteArray> bytes = std::nullopt);

private:
    QString FName;
    QString FResolved; // PhysicalPath of the name
    TFileHandle FHandle;
    TFileIdentity FIdentity;
    std::optional<QByteArray> FBytes;
};
