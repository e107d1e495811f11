// New contents for a file, written to a temporary file beside it and renamed over it
// only when complete: a failed, refused or interrupted save leaves the old file as it
// was. The replaced file's owner, group, mode, extended attributes and ACLs carry over;
// a symbolic link is written through to the file it names (also when that file does
// not exist yet). The temporary file is named after the target (TemporaryNameFor) and
// locked while it is written, so a second writer of the same target waits, and a
// temporary left by a killed save is recognised and removed by the next save.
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
    // is as it was opened. Throws EFileError: the target is a folder or not a regular
    // file, read-only, hard-linked (unless options.BreakLinks), its folder cannot be
    // written (the folder is named), or another save of it runs past the lock wait.
    TAtomicFile(const QString &target, const TSourceFile *source, const TSaveOptions &options);
    // Removes the temporary file unless it was committed.
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile &) = delete;
    TAtomicFile &operator=(const TAtomicFile &) = delete;

    // The file being written (open for reading and writing).
    TFileHandle &File() { return FFile; }
    // The file that Commit replaces (links followed).
    const QString &Target() const { return FTarget; }
    // Gives the file the replaced file's metadata, flushes it, checks the source, renames
    // it over the target and flushes the folder. Throws EFileError; the target is then
    // as it was. The file stays open (and locked) for the caller.
    void Commit();
    // The committed file's handle, for a caller that goes on using the new file.
    TFileHandle TakeFile() { return std::move(FFile); }

private:
    void Step(const char *name) const;

    QString FTarget;
    QByteArray FPath; // the temporary file
    const TSourceFile *FSource;
    TSaveOptions FOptions;
    std::optional<struct stat> FReplaced;
    TFileHandle FFile;
    std::optional<TRemoveOnInterrupt> FCleanup;
    bool FCommitted = false;
};

// Writes bytes to target through a TAtomicFile. Throws EFileError; target is then as it was.
void WriteFileAtomically(const QString &target, const QByteArray &bytes,
                         const TSourceFile *source = nullptr, const TSaveOptions &options = {});
