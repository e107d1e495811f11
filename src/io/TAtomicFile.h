// New contents for a file, written to a temporary file beside it and put into place
// only when complete: a failed, refused or interrupted save leaves the old file as it
// was. The temporary file has no name while it is written where the filesystem allows
// (O_TMPFILE: nothing is left behind, whatever ends the process); elsewhere it is
// ".NAME.UNIQUE.orvane-tmp" (see NewTemporaryNameFor), and a save removes such a file
// that an earlier one left only when it is provably this user's leftover of this
// target that nobody has open. The replaced file's owner, group, mode, extended
// attributes and ACLs carry over as far as the filesystem holds them; a symbolic link
// is written through to the file it names (also when that file does not exist yet).
// An existing target is locked while the save runs, so a second writer of it waits.
#pragma once

#include "io/FileSignals.h"
#include "io/TFileHandle.h"
#include "io/TSaveOptions.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/stat.h>

class TSourceFile;

class TAtomicFile
{
public:
    // Creates the temporary file for target. source, when given, is the file the new
    // contents were read from: if target is that file, Commit replaces it only while it
    // is as it was opened (and the source's own lock, when it holds one, keeps other
    // writers out). Throws EFileError: the target is a folder or not a regular file,
    // read-only, hard-linked (unless options.BreakLinks), named like a temporary file,
    // its folder cannot be written (the folder is named), another program holds it past
    // the lock wait (the message names the program), or its owner cannot be kept and
    // options.Owner is Refuse (OwnerChange).
    TAtomicFile(const QString &target, const TSourceFile *source, const TSaveOptions &options);
    // Removes the temporary file unless it was committed.
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile &) = delete;
    TAtomicFile &operator=(const TAtomicFile &) = delete;

    // The file being written (open for reading and writing).
    TFileHandle &File() { return FFile; }
    // The file that Commit replaces (links followed).
    const QString &Target() const { return FTarget; }
    // Gives the file the replaced file's metadata, flushes it, checks the source, puts it
    // in place of the target and flushes the folder; or, when the target's owner is kept
    // in place, writes its contents over the target, the old contents kept in
    // ".NAME.UNIQUE.orvane-old" beside it until the new ones are complete. Throws
    // EFileError; the target is then as it was.
    void Commit();
    // The committed file's handle (no lock held), for a caller that goes on using it.
    TFileHandle TakeFile();

private:
    void CheckTarget(const QString &given);
    void LockTarget();
    bool CreateUnnamed();
    void CreateNamed();
    void RemoveLeftovers() const;
    bool RemoveIfStale(const QByteArray &path) const;
    void DecideOwner();
    void Replace();
    void LinkIntoPlace();
    void Overwrite();
    void WriteOver(TFileHandle &target, const QByteArray &backup);
    void CheckReplacedUnchanged(const TFileHandle &target) const;
    void CheckSource() const;
    void Step(const char *name) const;

    QString FTarget;
    QByteArray FFolder; // the target's folder and name, as bytes
    QByteArray FName;
    QByteArray FPath; // the named temporary file; empty while an unnamed one is written
    const TSourceFile *FSource;
    TSaveOptions FOptions;
    std::optional<struct stat> FReplaced;
    TFileHandle FTargetLock; // the replaced file, locked while the save runs
    bool FInPlace = false;   // the replaced file is written over (its owner is kept)
    TFileHandle FFile;
    std::optional<TRemoveOnInterrupt> FCleanup;
    bool FCommitted = false;
};

// Writes bytes to target through a TAtomicFile. Throws EFileError; target is then as it was.
void WriteFileAtomically(const QString &target, const QByteArray &bytes,
                         const TSourceFile *source = nullptr, const TSaveOptions &options = {});
