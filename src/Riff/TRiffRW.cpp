// The chunk list: look-up, reading, adding and removing chunks, and the choice between
// saving in place and as a new file.
#include "Riff/ERiffError.h"
#include "Riff/TRiffParts.h"

#include "io/EFileError.h"
#include "io/TFileHandle.h"

#include <algorithm>
#include <cstring>

using namespace rifffields;

// The chunk list behind TRiffRW keeps each chunk as a TChunkInfo owned by FChunks. A chunk's bytes
// stay in the source file and are read on demand through ReadSource, or are held in Data once a
// caller reads them with GetChunk or writes them. At checks every index and throws before anything
// changes, so the deleting and moving methods call it first. SaveToFile chooses between writing a
// new file and saving onto the source file under an exclusive lock.
TRiffRW::TRiffRW() = default;

TRiffRW::~TRiffRW()
{
    // Clear also resets FSource, which ends the lock the load took.
    Clear();
}

IRiffRW CreateRiffRW()
{
    return std::make_shared<TRiffRW>();
}

TFourCC TRiffRW::GetFourCC() const
{
    return FFourCC;
}

void TRiffRW::SetFourCC(const TFourCC &value)
{
    FFourCC = value;
}

int TRiffRW::GetChunkCount() const
{
    return int(FChunks.size());
}

TRiffRW::TChunkInfo &TRiffRW::At(int Index) const
{
    // Every index access goes through this check, and it throws before the caller has changed
    // anything.
    RIFF_CHECK(Index >= 0 && Index < GetChunkCount(), "Index out of range");
    return *FChunks[size_t(Index)];
}

QByteArray &TRiffRW::GetChunk(int Index)
{
    TChunkInfo &chunk = At(Index);
    // After the first access the bytes are held, and Length() then follows Data's size, so a
    // caller's edits change the length a save writes.
    if (!chunk.Held) {
        chunk.Data = ReadSource(chunk);
        chunk.Held = true;
    }
    return chunk.Data;
}

TFourCC TRiffRW::GetChunkName(int Index) const
{
    return At(Index).ChunkID;
}

void TRiffRW::Clear()
{
    FChunks.clear();
    FSource.reset();
    FNotices.clear();
}

int TRiffRW::IndexOf(const TFourCC &ChunkFourCC) const
{
    for (size_t i = 0; i < FChunks.size(); ++i)
        if (FChunks[i]->ChunkID == ChunkFourCC)
            return int(i);
    return -1;
}

QByteArray &TRiffRW::AddChunk(const TFourCC &ChunkFourCC)
{
    // The duplicate check runs before anything is created, so an existing id leaves the list
    // unchanged.
    RIFF_CHECK(IndexOf(ChunkFourCC) < 0, "Chunk already exists");
    auto chunk = std::make_unique<TChunkInfo>();
    chunk->ChunkID = ChunkFourCC;
    chunk->Held = true;
    FChunks.push_back(std::move(chunk));
    return FChunks.back()->Data;
}

void TRiffRW::DeleteChunk(int Index)
{
    // This call only checks the range, so an invalid index throws before erase runs.
    At(Index);
    FChunks.erase(FChunks.begin() + Index);
}

void TRiffRW::DeleteChunk(const TFourCC &ChunkFourCC)
{
    const int index = IndexOf(ChunkFourCC);
    if (index >= 0)
        DeleteChunk(index);
}

qint64 TRiffRW::ChunkSize(int Index) const
{
    // Held chunks report the size of their Data; the others report their declared size, without
    // reading.
    return At(Index).Length();
}

qint64 TRiffRW::ChunkOffset(int Index) const
{
    return At(Index).Offset;
}

QByteArray TRiffRW::ReadChunk(int Index) const
{
    const TChunkInfo &chunk = At(Index);
    // Bytes read from the source here are returned but not kept, so Held stays false.
    return chunk.Held ? chunk.Data : ReadSource(chunk);
}

void TRiffRW::ReplaceChunk(const TFourCC &ChunkFourCC, const QByteArray &data)
{
    // One pass: a file may hold many chunks of the id, each removal must not move the rest.
    FChunks.erase(std::remove_if(FChunks.begin(), FChunks.end(),
                                 [&](const auto &chunk) { return chunk->ChunkID == ChunkFourCC; }),
                  FChunks.end());
    // Once every chunk of the id is gone, AddChunk's check passes; the new chunk is held, has
    // Offset -1 and goes last.
    AddChunk(ChunkFourCC) = data;
}

void TRiffRW::MoveChunk(int From, int To)
{
    // Both indices are checked before the erase, and To counts positions in the final list. For
    // example, with three chunks, From 0 and To 2 erase the first chunk and insert it at index 2,
    // the end.
    At(From);
    At(To);
    std::unique_ptr<TChunkInfo> chunk = std::move(FChunks[size_t(From)]);
    FChunks.erase(FChunks.begin() + From);
    FChunks.insert(FChunks.begin() + To, std::move(chunk));
}

const std::vector<TRiffNotice> &TRiffRW::Notices() const
{
    return FNotices;
}

QString TRiffRW::SourceFileName() const
{
    return FSource ? FSource->File.Name() : QString();
}

void TRiffRW::SetProgress(TProgress progress)
{
    FProgress = std::move(progress);
}

void TRiffRW::SetStepHook(TStepHook hook)
{
    FSaveOptions.StepHook = std::move(hook);
}

void TRiffRW::SetLockRequest(const TLockRequest &request)
{
    FLockRequest = request;
}

void TRiffRW::SetSaveOptions(const TSaveOptions &options)
{
    // The hook is set aside, the options are copied over, and the hook is put back, so it survives
    // the change.
    TStepHook hook = std::move(FSaveOptions.StepHook);
    FSaveOptions = options;
    FSaveOptions.StepHook = std::move(hook);
}

void TRiffRW::Step(const char *name) const
{
    if (FSaveOptions.StepHook)
        FSaveOptions.StepHook(name);
}

QByteArray TRiffRW::ReadSource(const TChunkInfo &chunk) const
{
    // A chunk that did not come from the source, or a container with no source, reads as empty.
    if (chunk.Offset < 0 || !FSource)
        return QByteArray();
    const TSourceFile &source = FSource->File;
    source.CheckContentUnchanged();
    QByteArray bytes(chunk.Size, Qt::Uninitialized);
    if (source.Handle().ReadAt(chunk.Offset + ChunkHeaderSize, bytes.data(), chunk.Size) !=
        chunk.Size) {
        // A short read is checked against the load's view of the file again before it is reported
        // as the file ending early.
        source.CheckContentUnchanged();
        throw EFileError(
            QStringLiteral("Cannot read file \"%1\". It ends early").arg(source.Name()));
    }
    return bytes;
}

// Whether the chunk's bytes are still those at its place in the source file.
bool TRiffRW::SameAsSource(const TChunkInfo &chunk) const
{
    if (chunk.Offset < 0)
        return false;
    // A chunk that is not held still has exactly its source bytes.
    if (!chunk.Held)
        return true;
    if (chunk.Data.size() != chunk.Size)
        return false;
    // The comparison runs in 1 MiB blocks, so a 2.5 MiB chunk takes reads of 1, 1 and 0.5 MiB. The
    // buffer is at least one byte long, and any short read or mismatch means the bytes differ.
    constexpr qint64 Block = qint64(1) << 20;
    QByteArray buffer(int(std::min(Block, std::max<qint64>(chunk.Size, 1))), Qt::Uninitialized);
    for (qint64 done = 0; done < chunk.Size; done += Block) {
        const qint64 n = std::min(Block, chunk.Size - done);
        if (FSource->File.Handle().ReadAt(chunk.Offset + ChunkHeaderSize + done, buffer.data(),
                                          n) != n ||
            std::memcmp(buffer.constData(), chunk.Data.constData() + done, size_t(n)) != 0)
            return false;
    }
    return true;
}

void TRiffRW::SaveToFile(const QString &Filename)
{
    // Without a source, or for a different target, the save always writes a new file.
    if (!FSource || !FSource->File.IsTarget(Filename)) {
        SaveNewFile(Filename, false);
        return;
    }
    // One writer at a time, and never over a file another program wrote since the load.
    // The lock the load took (a window holds a shared one while the file is open) comes
    // back afterwards, on the new file too.
    const TSourceFile::TExclusive exclusive(FSource->File, FSaveOptions.LockWait);
    FSource->File.CheckPathUnchanged();
    // When SaveInPlace returns false, the file is written anew onto the source path, still under
    // the exclusive lock.
    if (!SaveInPlace())
        SaveNewFile(Filename, true);
}
