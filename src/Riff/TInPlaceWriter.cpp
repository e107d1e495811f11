#include "Riff/TInPlaceWriter.h"

#include "Riff/ERiffError.h"
#include "Riff/RiffFields.h"

#include "io/EFileError.h"

#include <algorithm>

using namespace rifffields;

namespace
{

// Cut bytes are kept to be put back up to this much (a retired tail, a filler's end).
constexpr qint64 MostKept = qint64(16) << 20;

} // namespace

TInPlaceWriter::TInPlaceWriter(TFileHandle &file, const QString &name, const TFileIdentity &loaded,
                               TStepHook step)
    : FFile(file), FName(name), FStep(std::move(step)), FState(loaded)
{
}

EFileError TInPlaceWriter::Changed() const
{
    return EFileError(
        QStringLiteral("File \"%1\" was changed by another program while it was being saved")
            .arg(FName),
        EFileError::TKind::Changed, FName);
}

QByteArray TInPlaceWriter::Read(qint64 at, qint64 size) const
{
    QByteArray bytes(int(size), Qt::Uninitialized);
    bytes.truncate(int(FFile.ReadAt(at, bytes.data(), size)));
    return bytes;
}

// Throws unless the file is exactly as this save left it (and, with expected, holds
// those bytes at at).
void TInPlaceWriter::Expect(qint64 at, const QByteArray &expected) const
{
    const TFileIdentity now = TFileIdentity::Of(FFile.Stat());
    if (!now.SameState(FState))
        throw Changed();
    if (at >= 0 && !expected.isEmpty() && Read(at, expected.size()) != expected)
        throw Changed();
}

// After a write of this save that should have left the file size bytes long: throws
// unless only that write changed the file, else records the times it set. Another program
// may write between the write and this look (the step hook stands for that moment): its
// size then differs, and taking it over as this save's own would hide its bytes.
void TInPlaceWriter::Wrote(qint64 size)
{
    if (FStep)
        FStep("write");
    const TFileIdentity now = TFileIdentity::Of(FFile.Stat());
    if (!now.SameFile(FState) || now.Size != size)
        throw Changed();
    FState = now;
}

void TInPlaceWriter::Put(qint64 at, const QByteArray &bytes, const char *text,
                         const QByteArray &expected)
{
    Expect(at, expected);
    FJournal.push_back({TEntry::TKind::Bytes, at, Read(at, bytes.size()), bytes});
    const bool written = FFile.WriteAt(at, bytes.constData(), bytes.size()) == bytes.size();
    RIFF_CHECK_WRITE(written, text, FFile);
    Wrote(std::max(FState.Size, at + bytes.size()));
    // Header fields are what another writer of the file rewrites in place.
    if (Read(at, bytes.size()) != bytes)
        throw Changed();
}

void TInPlaceWriter::Fill(qint64 at, const TFileHandle *source, qint64 sourceAt,
                          const QByteArray &data, qint64 size,
                          const std::function<void(qint64)> &progress)
{
    Expect();
    const qint64 written = source ? FFile.CopyFrom(*source, sourceAt, at, size, progress)
                                  : FFile.WriteAt(at, data.constData(), size);
    RIFF_CHECK_WRITE(written == size, "Can't write chunk data", FFile);
    Wrote(std::max(FState.Size, at + size));
}

void TInPlaceWriter::Resize(qint64 size)
{
    Expect();
    const qint64 old = FState.Size;
    if (size > old)
        FJournal.push_back({TEntry::TKind::Grown, old, {}, {}, size});
    else if (size < old)
        FJournal.push_back({TEntry::TKind::Cut,
                            size,
                            old - size <= MostKept ? Read(size, old - size) : QByteArray(),
                            {}});
    if (!FFile.Truncate(size))
        throw EFileError(
            QStringLiteral("Cannot write file \"%1\". %2").arg(FName, FFile.LastError()));
    Wrote(size);
}

void TInPlaceWriter::Zero(qint64 from, qint64 to)
{
    Expect();
    RIFF_CHECK_WRITE(FFile.WriteZeros(from, to), "Can't write chunk data", FFile);
    Wrote(std::max(FState.Size, to));
}

void TInPlaceWriter::Sync(const char *step)
{
    Expect();
    if (!FFile.Sync())
        throw EFileError(
            QStringLiteral("Cannot write file \"%1\". %2").arg(FName, FFile.LastError()));
    // Another file renamed into the name's place is another program's work too.
    const auto named = TFileIdentity::OfPath(FName);
    if (named && !named->SameFile(FState))
        throw Changed();
    if (FStep)
        FStep(step);
}

bool TInPlaceWriter::Undo()
{
    bool all = true;
    for (auto entry = FJournal.rbegin(); entry != FJournal.rend(); ++entry)
        all = UndoEntry(*entry) && all;
    FJournal.clear();
    return FFile.Sync() && all;
}

bool TInPlaceWriter::UndoEntry(const TEntry &entry)
{
    const qint64 size = FFile.Stat().st_size;
    switch (entry.Kind) {
    case TEntry::TKind::Bytes:
        return Read(entry.At, entry.New.size()) == entry.New &&
               FFile.WriteAt(entry.At, entry.Old.constData(), entry.Old.size()) == entry.Old.size();
    case TEntry::TKind::Cut:
        return size == entry.At && !entry.Old.isEmpty() &&
               FFile.WriteAt(entry.At, entry.Old.constData(), entry.Old.size()) == entry.Old.size();
    case TEntry::TKind::Grown:
        if (size == entry.To)
            return FFile.Truncate(entry.At);
        if (size > entry.To && entry.To - entry.At >= ChunkHeaderSize &&
            Read(entry.At, ChunkHeaderSize) == QByteArray(int(ChunkHeaderSize), '\0')) {
            // Another program wrote after what this save added: that stays reachable.
            const QByteArray junk = HeaderBytes(JunkId, entry.To - entry.At - ChunkHeaderSize);
            FFile.WriteAt(entry.At, junk.constData(), junk.size());
        }
        return false;
    }
    return false;
}
