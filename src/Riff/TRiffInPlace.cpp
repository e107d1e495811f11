// Saving onto the source file
// ---------------------------
// "Tag && Save" changes only chunks after the audio. The chunks in front that are
// unchanged and still at their places (the kept prefix) are never written again;
// the rest of the file (the retired tail) is replaced in one of the ways below
// (planned by PlanInPlaceSave), each a sequence of writes after which a crash leaves
// a file whose prefix is intact and that loads with either the old or the new tail
// (a loader that ignores the header size, like ours, finds the old tag first in the
// first way and the new one first in the second). Each step is flushed to disk
// before the next, and the file also loads when a step stops between two of its
// writes: bytes are only written where a "JUNK" header covers them or after the last
// chunk (zeros there load as a zero tail), and each chunk header is one 8-byte write.
// While the save runs the new tail's last chunk is padded; the final cut drops that
// pad, so the file ends with its last chunk as station software reads it.
//
// Append (the usual way), after the old tail or over filler that stopped saves left
// at the end of the file:
//   0. (a RIFF file outgrowing 32 bits) turn the "JUNK" placeholder into "ds64": its
//      bytes, then its name, then the RF64 header;
//   1. grow the file with zeros as far as the new tail needs (a multiple of 8 bytes);
//   2. write one "JUNK" header over the region;
//   3. write the new tail chunks into that region, all but the first chunk's
//      header, and a "JUNK" header over what they leave of the region;
//   4. link them: write the first chunk's header over the region's "JUNK" header;
//   5. rewrite the 12-byte header with the new size (standard readers now see the
//      prefix, the old tail and the new tail);
//   6. cut off what the tail left of the region;
//   7. overwrite the 8-byte header of the first retired chunk with a "JUNK" header
//      that covers the whole old tail: the new tail is now the only one;
//   8. overwrite the old tail's bytes with zeros: the replaced document is gone.
//
// Into filler: when the retired tail begins with "JUNK" filler (left by an earlier
// save) large enough for the new tail, the new tail goes there and the file shrinks:
//   1. write the new tail's bytes inside the filler, leaving its 8-byte header in
//      place and closing the rest of it with a "JUNK" header of its own;
//   2. overwrite the filler's header with the first new chunk's header;
//   3. rewrite the 12-byte header with the new size;
//   4. truncate the file after the new tail (the old tail goes with it).
// Saves thus alternate between the two ways, so filler never piles up: there is
// at most one "JUNK" chunk left, all zeros, and the file stays within one old tail of
// its size.
//
// Other programs: every write is checked against the file as the load saw it plus this
// save's own writes (TInPlaceWriter). A recorder that appends audio, a program that
// copies another file over it or renames one into its place, found at any step up to
// the retirement of the old tail, makes the save take back its own writes and refuse.
//
// When the kept prefix is smaller than what would have to be written (and the file
// has no other names), or the old tail cannot become one filler, the whole file is
// written anew (temporary file, rename).
#include "Riff/ERiffError.h"
#include "Riff/TInPlaceWriter.h"
#include "Riff/TRiffParts.h"

#include "io/EFileError.h"
#include "io/TFileHandle.h"

#include <algorithm>

using namespace rifffields;

namespace
{

using TWay = TInPlacePlan::TWay;

// Rewrites the file's size: in a 64-bit form the RIFF size of "ds64" (8 bytes at offset
// 20), in RIFF the 12-byte header. head holds the file's first bytes as they stand.
void WriteSize(TInPlaceWriter &writer, QByteArray &head, bool wide, qint64 end,
               const TFourCC &formType)
{
    if (wide) {
        QByteArray size(8, '\0');
        WriteLE64(size.data(), end - 8);
        writer.Put(Ds64SizeAt, size, "Can't write riff header", head.mid(Ds64SizeAt, 8));
        head.replace(Ds64SizeAt, 8, size);
        return;
    }
    QByteArray header = HeaderBytes(RiffId, end - 8);
    header.append(formType.Data(), 4);
    writer.Put(0, header, "Can't write riff header", head.left(HeaderSize));
    head.replace(0, HeaderSize, header);
}

} // namespace

bool TRiffRW::SaveInPlace()
{
    const TOutput output = Plan();
    const TInPlacePlan plan = PlanInPlace(output);
    // The old tail retired as one more "JUNK" chunk must not take the file past the chunks
    // a load accepts: written anew, it holds only the chunks of the list.
    const bool retired = plan.Way == TWay::Append && plan.From > plan.Start;
    if (plan.Way == TWay::Rewrite ||
        plan.Kept + plan.Tail.size() + (retired ? 1 : 0) > size_t(MaxChunks))
        return false;
    TSourceFile &source = FSource->File;
    TFileHandle &handle = source.ReopenForWriting();
    // Checked against the state the load saw, not against one read again now.
    TInPlaceWriter writer(handle, source.Name(), source.Identity(), FSaveOptions.StepHook);
    std::vector<TChunkInfo *> tail;
    for (const size_t i : plan.Tail)
        tail.push_back(FChunks[i].get());
    std::vector<qint64> offsets;
    try {
        offsets = CarryOut(plan, output, writer, tail);
        writer.Check();
    } catch (const EFileError &e) {
        const bool undone = writer.Undo();
        if (e.Kind() == EFileError::TKind::Changed)
            throw EFileError(QString::fromUtf8(e.what()) +
                                 (undone ? QStringLiteral("; the save took back its own writes")
                                         : QStringLiteral("; the save took back what it could")),
                             EFileError::TKind::Changed, e.FileName());
        // The system refused a write (a filesystem that cannot grow a file where it stands,
        // a full disk): with the file as loaded again, a new file is the other way.
        if (!undone)
            throw;
        source.Refresh();
        return false;
    } catch (const ERiffError &) {
        if (!writer.Undo())
            throw;
        source.Refresh();
        return false;
    }
    if (retired) {
        // The new tail is the only one: the old one's bytes (the replaced document among
        // them) are overwritten, so nothing of it stays in the file.
        writer.Zero(plan.Start + ChunkHeaderSize, plan.From);
        writer.Sync("old tail zeroed");
    }
    ListSaved(plan, output, tail, offsets, retired);
    source.Refresh(writer.State());
    FSource->Head.resize(output.Wide() ? Ds64SizeAt + 8 : HeaderSize);
    handle.ReadAt(0, FSource->Head.data(), FSource->Head.size());
    return true;
}

// Carries out the plan up to the point where the new tail is the file's only one.
std::vector<qint64> TRiffRW::CarryOut(const TInPlacePlan &plan, const TOutput &output,
                                      TInPlaceWriter &writer, const std::vector<TChunkInfo *> &tail)
{
    QByteArray head = FSource->Head;
    switch (plan.Way) {
    case TWay::IntoFiller: {
        // Into the filler at Start, whose header stays until the new tail is complete: as
        // the file has it (an odd filler's size does not count its pad byte).
        const QByteArray filler = HeaderBytes(JunkId, FChunks[plan.Kept]->Size);
        const std::vector<qint64> offsets = WriteTail(writer, tail, plan.Start, plan.TailBytes);
        const qint64 filled = plan.Start + plan.TailBytes;
        if (filled < plan.FreeEnd)
            writer.Put(filled, HeaderBytes(JunkId, plan.FreeEnd - filled - ChunkHeaderSize),
                       "Can't write chunk type");
        writer.Sync("tail written into filler");
        writer.Put(plan.Start, HeaderBytes(tail.front()->ChunkID, tail.front()->Length()),
                   "Can't write chunk type", filler);
        writer.Sync("tail linked");
        WriteSize(writer, head, output.Wide(), plan.End, FFourCC);
        writer.Sync("header written");
        writer.Resize(plan.End);
        writer.Sync("truncated");
        return offsets;
    }
    case TWay::CutOnly:
        WriteSize(writer, head, output.Wide(), plan.End, FFourCC);
        writer.Sync("header written");
        if (FSource->File.Identity().Size > plan.End) {
            writer.Resize(plan.End);
            writer.Sync("truncated");
        }
        return {};
    case TWay::Append:
        return AppendTail(plan, output, writer, tail);
    case TWay::Rewrite:
        break;
    }
    return {};
}

// Appends after the end, inside a "JUNK" chunk that covers the new bytes until the tail
// is complete. The file first grows by zeros that read as empty chunks: whole ones, so
// the region is a multiple of 8 bytes; what the tail leaves of it (none, or 8 bytes or
// more) is filler that is cut off at the end. Filler at the end of the file, left by
// stopped saves, is reused as the start of the region: it grows only as far as needed.
std::vector<qint64> TRiffRW::AppendTail(const TInPlacePlan &plan, const TOutput &output,
                                        TInPlaceWriter &writer,
                                        const std::vector<TChunkInfo *> &tail)
{
    const qint64 from = plan.From;
    const qint64 grownTo = from + plan.Region;
    const qint64 length = FSource->File.Identity().Size;
    // The chunk before the region may end the file without its pad byte while stray
    // bytes follow it: that byte becomes its pad, so it must be zero.
    const bool padBefore = std::any_of(FChunks.begin(), FChunks.end(), [&](const auto &c) {
        return c->Offset >= 0 && (c->Size & 1) &&
               c->Offset + ChunkHeaderSize + c->Size + 1 == from && from <= length;
    });
    char pad = 0;
    if (padBefore && FSource->File.Handle().ReadAt(from - 1, &pad, 1) == 1 && pad != 0)
        writer.Put(from - 1, QByteArray(1, '\0'), "Can't write chunk data");
    QByteArray head = FSource->Head;
    if (plan.Promote)
        head = Promote(output, writer);
    if (plan.Region > plan.Reuse) {
        writer.Resize(grownTo);
        writer.Sync("file extended");
    }
    const QByteArray region = HeaderBytes(JunkId, plan.Region - ChunkHeaderSize);
    writer.Put(from, region, "Can't write chunk type");
    writer.Sync("filler written");
    const std::vector<qint64> offsets = WriteTail(writer, tail, from, plan.TailBytes);
    if (plan.Region > plan.TailBytes)
        writer.Put(plan.End, HeaderBytes(JunkId, plan.Region - plan.TailBytes - ChunkHeaderSize),
                   "Can't write chunk type");
    writer.Sync("tail appended");
    writer.Put(from, HeaderBytes(tail.front()->ChunkID, tail.front()->Length()),
               "Can't write chunk type", region);
    writer.Sync("tail linked");
    WriteSize(writer, head, output.Wide(), plan.End, FFourCC);
    writer.Sync("header written");
    if (grownTo != plan.End) {
        writer.Resize(plan.End);
        writer.Sync("truncated");
    }
    if (from > plan.Start) {
        // The old tail becomes one filler.
        writer.Put(plan.Start, HeaderBytes(JunkId, from - plan.Start - ChunkHeaderSize),
                   "Can't write chunk type");
        writer.Sync("old tail retired");
    }
    return offsets;
}

// The file turns RF64 before it grows past 4 GiB, each step a file that loads: the
// placeholder's bytes first (still "JUNK", so ignored), then its name, then the header.
// Returns the file's first bytes as they then stand.
QByteArray TRiffRW::Promote(const TOutput &output, TInPlaceWriter &writer)
{
    QByteArray ds64 = output.Items.front().Bytes;
    WriteLE64(ds64.data(), FSource->File.Identity().Size - 8);
    writer.Put(HeaderSize + ChunkHeaderSize, ds64, "Can't write chunk data");
    writer.Sync("ds64 written");
    writer.Put(HeaderSize, HeaderBytes(Ds64Id, Ds64Fixed), "Can't write chunk type",
               HeaderBytes(JunkId, Ds64Fixed));
    writer.Sync("ds64 named");
    QByteArray header = HeaderBytes(output.Form, MaxField);
    header.append(FFourCC.Data(), 4);
    writer.Put(0, header, "Can't write riff header", FSource->Head.left(HeaderSize));
    writer.Sync("form promoted");
    return header + HeaderBytes(Ds64Id, Ds64Fixed) + ds64.left(8);
}

// Writes the tail chunks from at on, each header in one write but the first chunk's,
// which links the tail in later. Returns the offsets of their headers.
std::vector<qint64> TRiffRW::WriteTail(TInPlaceWriter &writer,
                                       const std::vector<TChunkInfo *> &tail, qint64 at,
                                       qint64 tailBytes)
{
    std::vector<qint64> offsets;
    qint64 done = 0;
    const auto report = [&](qint64 n) {
        if (FProgress)
            FProgress(n, tailBytes);
    };
    for (TChunkInfo *chunk : tail) {
        offsets.push_back(at);
        const qint64 size = chunk->Length();
        if (offsets.size() > 1)
            writer.Put(at, HeaderBytes(chunk->ChunkID, size), "Can't write chunk type");
        at += ChunkHeaderSize;
        writer.Fill(at, chunk->Held ? nullptr : &FSource->File.Handle(),
                    chunk->Offset + ChunkHeaderSize, chunk->Data, size,
                    [&](qint64 n) { report(done + n); });
        at += size;
        if (size & 1) {
            writer.Put(at, QByteArray(1, '\0'), "Can't write chunk data");
            ++at;
        }
        done += ChunkHeaderSize + Padded(size);
        report(done);
    }
    return offsets;
}

// The chunk list after an in-place save: the kept prefix, the retired tail as one
// filler, and the new tail at the offsets it was written to.
void TRiffRW::ListSaved(const TInPlacePlan &plan, const TOutput &output,
                        const std::vector<TChunkInfo *> &tail, const std::vector<qint64> &offsets,
                        bool retired)
{
    std::vector<std::unique_ptr<TChunkInfo>> chunks;
    for (size_t i = 0; i < plan.Kept; ++i)
        chunks.push_back(std::move(FChunks[i]));
    if (retired) {
        auto filler = std::make_unique<TChunkInfo>();
        filler->ChunkID = JunkId;
        filler->Offset = plan.Start;
        filler->Size = offsets.front() - plan.Start - ChunkHeaderSize;
        chunks.push_back(std::move(filler));
    }
    for (size_t i = 0; i < tail.size(); ++i) {
        TChunkInfo &chunk = *tail[i];
        chunk.Size = chunk.Length();
        chunk.Offset = offsets[i];
        chunk.PadOnDisk = (chunk.Size & 1) && i + 1 < tail.size();
        chunk.PadNonZero = false;
        chunks.push_back(std::move(FChunks[plan.Tail[i]]));
    }
    if (plan.Kept > 0 && (chunks[plan.Kept - 1]->Size & 1))
        chunks[plan.Kept - 1]->PadOnDisk = plan.Kept < chunks.size();
    FChunks = std::move(chunks);
    if (plan.Promote) {
        FChunks.front()->ChunkID = Ds64Id;
        FChunks.front()->Held = false;
        FChunks.front()->Data.clear();
        FSampleCount = output.SampleCount;
        FForm = output.Form;
    }
    FSource->Order.clear();
    for (const auto &chunk : FChunks)
        FSource->Order.push_back(chunk->Offset);
    FSource->PaddedEnd = plan.PaddedEnd;
}
