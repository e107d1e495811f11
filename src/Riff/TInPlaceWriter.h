// The writes of a save onto the file it was loaded from, each checked against what the
// save expects the file to be: the state the load saw plus this save's own writes. Any
// other change (its size, its modification or status change time, the name standing for
// another file, or the bytes a write is about to cover) throws EFileError (Changed)
// before the write; Undo then takes back this save's own writes, newest first, where
// they are still as it left them, so another program's bytes are never written over.
#pragma once

#include "io/TFileHandle.h"
#include "io/TFileIdentity.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

class TInPlaceWriter
{
public:
    using TStepHook = std::function<void(const char *step)>;

    // file: the file opened for writing; loaded: its state when it was loaded (and
    // checked since); step: told "write" after every write and each durable step's name.
    TInPlaceWriter(TFileHandle &file, const QString &name, const TFileIdentity &loaded,
                   TStepHook step);

    // Writes bytes at at; expected, when given, is what must stand there now.
    void Put(qint64 at, const QByteArray &bytes, const char *text,
             const QByteArray &expected = QByteArray());
    // Copies size bytes from source (or, without one, writes data) at at: tail chunks,
    // into room this save made or filler it took over (not journaled byte by byte).
    void Fill(qint64 at, const TFileHandle *source, qint64 sourceAt, const QByteArray &data,
              qint64 size, const std::function<void(qint64)> &progress);
    // Sets the file's length (growing it with zeros, or cutting it).
    void Resize(qint64 size);
    // Overwrites [from, to) with zeros.
    void Zero(qint64 from, qint64 to);
    // Throws unless the file is as this save left it (its last step's hook may have let
    // another program in).
    void Check() const { Expect(); }
    // Flushes the writes so far, checks that the name still stands for the file, and
    // tells the step hook.
    void Sync(const char *step);
    // Takes back this save's writes where they are still as it left them: the bytes
    // under them go back, a grown file its old length (or, when another program wrote
    // after it, a "JUNK" header over what this save added), a cut its bytes. Best effort;
    // true when every write was taken back.
    bool Undo();

    // The file's state as this save expects it now.
    const TFileIdentity &State() const { return FState; }

private:
    struct TEntry {
        enum class TKind { Bytes, Grown, Cut };
        TKind Kind;
        qint64 At;
        QByteArray Old; // Bytes: what stood there; Cut: the bytes cut off
        QByteArray New; // Bytes: what this save wrote
        qint64 To = 0;  // Grown: the length it grew to
    };

    void Expect(qint64 at = -1, const QByteArray &expected = QByteArray()) const;
    void Wrote(qint64 size);
    QByteArray Read(qint64 at, qint64 size) const;
    EFileError Changed() const;
    bool UndoEntry(const TEntry &entry);

    TFileHandle &FFile;
    QString FName;
    TStepHook FStep;
    TFileIdentity FState;
    std::vector<TEntry> FJournal;
};
