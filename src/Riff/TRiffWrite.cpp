// Writing the container as a new file: through a temporary file beside the target
// (TAtomicFile), the chunks in front that stay where they are copied as one range so
// that a cloning filesystem shares their blocks.
#include "Riff/ERiffError.h"
#include "Riff/TRiffParts.h"

#include "io/TAtomicFile.h"
#include "io/TFileHandle.h"

using namespace rifffields;

namespace
{

// Filler holds nothing: its bytes are written as zeros, so that nothing an earlier save
// retired into it travels into the copy.
bool IsFiller(const TFourCC &id)
{
    return id == JunkId;
}

} // namespace

void TRiffRW::SaveNewFile(const QString &Filename, bool ontoSource)
{
    TOutput output = Plan();
    bool fromSource = output.Trailer > 0;
    for (const TSaveItem &item : output.Items)
        fromSource = fromSource || (!item.Chunk->Held && !item.Generated);
    if (fromSource)
        FSource->File.CheckContentUnchanged();

    TAtomicFile temp(Filename, FSource ? &FSource->File : nullptr, FSaveOptions);
    TFileHandle &out = temp.File();
    const auto report = [&](qint64 done) {
        if (FProgress)
            FProgress(done, output.Total);
    };
    const qint64 cloned = ClonePrefix(output, out, report);
    const std::vector<qint64> offsets = WriteItems(output, out, size_t(cloned), report);
    // Bytes copied from a source that changed meanwhile would make a mixed file.
    if (fromSource)
        FSource->File.CheckContentUnchanged();
    temp.Commit();
    if (ontoSource)
        AdoptNewFile(output, offsets, temp.TakeFile());
}

// The chunks in front that the new file holds at the same offsets as the source are
// copied as one range from offset 0: block-aligned, so that a filesystem that clones
// (XFS, btrfs) shares their blocks instead of writing them again. A "ds64" chunk of the
// same size is copied with them and written anew over its copy. Returns how many chunks
// were copied so.
qint64 TRiffRW::ClonePrefix(const TOutput &output, TFileHandle &out,
                            const std::function<void(qint64)> &report) const
{
    const std::vector<TSaveItem> &items = output.Items;
    size_t first = 0;
    qint64 position = HeaderSize;
    qint64 cloned = 0;
    for (; first < items.size(); ++first) {
        const TSaveItem &item = items[first];
        const TChunkInfo &chunk = *item.Chunk;
        const bool last = first + 1 == items.size() && output.Trailer == 0;
        const bool sameBytes = item.Generated ? chunk.Size == item.Length : SameAsSource(chunk);
        const qint64 data = chunk.Offset + ChunkHeaderSize;
        if (chunk.Offset != position || !sameBytes ||
            ((chunk.Size & 1) && (!chunk.PadOnDisk || chunk.PadNonZero) && !last) ||
            (IsFiller(item.Id) &&
             FSource->File.Handle().FirstNonZero(data, data + chunk.Size) >= 0))
            break;
        position += ChunkHeaderSize + Padded(chunk.Size);
        cloned = last ? position - (chunk.Size & 1) : position;
    }
    if (first > 0)
        RIFF_CHECK_WRITE(out.CopyFrom(FSource->File.Handle(), 0, 0, cloned, report) == cloned,
                         "Can't write chunk data", out);
    return qint64(first);
}

// Writes the header and every chunk not copied in front; returns the chunks' offsets.
std::vector<qint64> TRiffRW::WriteItems(const TOutput &output, TFileHandle &out, size_t cloned,
                                        const std::function<void(qint64)> &report) const
{
    const std::vector<TSaveItem> &items = output.Items;
    QByteArray header = HeaderBytes(output.Form, output.Wide() ? MaxField : output.FormLength - 8);
    RIFF_CHECK_WRITE(out.WriteAt(0, header.constData(), 8) == 8, "Can't write riff header", out);
    RIFF_CHECK_WRITE(out.WriteAt(8, FFourCC.Data(), 4) == 4, "Can't write riff type", out);
    std::vector<qint64> offsets;
    qint64 position = HeaderSize;
    for (size_t i = 0; i < items.size(); ++i) {
        const TSaveItem &item = items[i];
        offsets.push_back(position);
        header = HeaderBytes(item.Id, output.SizeField(item.Length));
        if (i < cloned && !item.Generated) {
            // A copied header in a 64-bit form may leave its size to "ds64", whose table
            // this save writes anew: each such header is written anew too.
            if (output.Wide())
                RIFF_CHECK_WRITE(out.WriteAt(position, header.constData(), 8) == 8,
                                 "Can't write chunk size", out);
            position += ChunkHeaderSize + Padded(item.Length);
            continue;
        }
        RIFF_CHECK_WRITE(out.WriteAt(position, header.constData(), 4) == 4,
                         "Can't write chunk type", out);
        RIFF_CHECK_WRITE(out.WriteAt(position + 4, header.constData() + 4, 4) == 4,
                         "Can't write chunk size", out);
        position += ChunkHeaderSize;
        const bool written =
            item.Generated
                ? out.WriteAt(position, item.Bytes.constData(), item.Length) == item.Length
            : IsFiller(item.Id) ? out.WriteZeros(position, position + item.Length)
            : item.Chunk->Held
                ? out.WriteAt(position, item.Chunk->Data.constData(), item.Length) == item.Length
                : out.CopyFrom(FSource->File.Handle(), item.Chunk->Offset + ChunkHeaderSize,
                               position, item.Length,
                               [&](qint64 done) { report(position + done); }) == item.Length;
        RIFF_CHECK_WRITE(written, "Can't write chunk data", out);
        position += item.Length;
        if ((item.Length & 1) && (i + 1 < items.size() || output.Trailer > 0)) {
            RIFF_CHECK_WRITE(out.WriteAt(position, "", 1) == 1, "Can't write chunk data", out);
            ++position;
        }
        report(position);
    }
    if (output.Trailer > 0)
        RIFF_CHECK_WRITE(out.CopyFrom(FSource->File.Handle(), output.TrailerFrom, output.FormLength,
                                      output.Trailer,
                                      [&](qint64 done) { report(output.FormLength + done); }) ==
                             output.Trailer,
                         "Can't write chunk data", out);
    return offsets;
}

// After a save onto the source as a new file: the container describes the new file,
// which stays open; the old inode goes with the old handle.
void TRiffRW::AdoptNewFile(TOutput &output, const std::vector<qint64> &offsets, TFileHandle file)
{
    std::vector<TSaveItem> &items = output.Items;
    FSource->File.Adopt(FSource->File.Name(), std::move(file));
    FSource->Order = offsets;
    const bool padLast = output.Trailer > 0;
    FSource->PaddedEnd =
        output.FormLength + (items.empty() || padLast ? 0 : items.back().Length & 1);
    FSource->FormEnd = output.FormLength;
    FSource->TrailerAt = padLast ? output.FormLength : -1;
    if (output.NewDs64)
        FChunks.insert(FChunks.begin(), std::move(output.NewDs64));
    if (output.Wide())
        FSampleCount = output.SampleCount;
    FForm = output.Form;
    for (size_t i = 0; i < items.size(); ++i) {
        TChunkInfo &chunk = *items[i].Chunk;
        chunk.ChunkID = items[i].Id;
        chunk.Offset = offsets[i];
        chunk.Size = items[i].Length;
        chunk.PadOnDisk = (items[i].Length & 1) && (i + 1 < items.size() || padLast);
        chunk.PadNonZero = false;
        if (IsFiller(items[i].Id) || items[i].Generated) {
            chunk.Held = false; // its bytes are those in the file now
            chunk.Data.clear();
        }
    }
}
