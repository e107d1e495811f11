// Planning a save: the chunks as written and the form of the file (a RIFF file that
// outgrows 32 bits becomes RF64), and, for a save onto the source, the inputs of the
// pure in-place plan.
#include "Riff/ERiffError.h"
#include "Riff/TRiffParts.h"

#include <algorithm>

using namespace rifffields;

// The chunks as a save writes them. A RIFF file whose chunks fit the 32-bit sizes stays
// RIFF; one that does not becomes RF64, with a "ds64" chunk in front (a "JUNK" chunk of
// its size that recorders leave there for this becomes it); a 64-bit form stays what it
// is, its "ds64" rewritten with the sizes of the file saved.
TRiffRW::TOutput TRiffRW::Plan() const
{
    TOutput out;
    for (const auto &chunk : FChunks)
        out.Items.push_back({chunk.get(), chunk->Length(), chunk->ChunkID, false, {}});
    // A trailer (bytes after the chunks that are no chunk, zeros aside) stays after the form.
    if (FSource && FSource->TrailerAt >= 0) {
        out.TrailerFrom = FSource->TrailerAt;
        out.Trailer = FSource->File.Identity().Size - FSource->TrailerAt;
    }
    const bool padLast = out.Trailer > 0;
    const bool fits = std::all_of(out.Items.begin(), out.Items.end(),
                                  [](const TSaveItem &item) { return item.Length <= MaxField; }) &&
                      FileLength(out.Items, padLast) - 8 <= MaxField;
    out.Form = FForm != RiffId ? FForm : fits ? RiffId : Rf64Id;
    if (out.Wide())
        PlanDs64(out);
    // Every load refuses a file of more chunks than any recording has: none is written.
    if (out.Items.size() > size_t(MaxChunks))
        throw ERiffError(QStringLiteral("it would hold %1 chunks, more than any recording has "
                                        "(at most %2); nothing was written")
                             .arg(out.Items.size())
                             .arg(MaxChunks));
    out.FormLength = FileLength(out.Items, padLast);
    out.Total = out.FormLength + out.Trailer;
    if (out.Wide())
        WriteLE64(out.Items.front().Bytes.data(), out.FormLength - 8);
    return out;
}

// The "ds64" chunk: the first chunk when it is one, or the placeholder, or a new one,
// holding the sizes over 32 bits (the first "data" chunk's as the data size, others in
// its table) and the sample count; its RIFF size is filled in once the length is known.
void TRiffRW::PlanDs64(TOutput &out) const
{
    const bool hasDs64 = !out.Items.empty() && out.Items.front().Id == Ds64Id;
    const bool placeholder = !hasDs64 && !out.Items.empty() && out.Items.front().Id == JunkId &&
                             out.Items.front().Length == Ds64Fixed;
    if (!hasDs64 && !placeholder) {
        out.NewDs64 = std::make_unique<TChunkInfo>();
        out.NewDs64->ChunkID = Ds64Id;
        out.NewDs64->Held = true;
        out.Items.insert(out.Items.begin(), {out.NewDs64.get(), Ds64Fixed, Ds64Id, true, {}});
    }
    TSaveItem &ds64 = out.Items.front();
    ds64.Id = Ds64Id;
    ds64.Generated = true;
    qint64 dataSize = 0;
    bool dataSeen = false;
    std::vector<std::pair<TFourCC, qint64>> table;
    for (size_t i = 1; i < out.Items.size(); ++i) {
        const TSaveItem &item = out.Items[i];
        if (item.Id == DataId && !dataSeen) {
            dataSeen = true;
            dataSize = item.Length;
        } else if (item.Length > MaxField) {
            table.emplace_back(item.Id, item.Length);
        }
    }
    ds64.Length = std::max(ds64.Length, Ds64Fixed + qint64(table.size()) * Ds64Entry);
    // The sample count stays what the file said; a RIFF recording turning RF64 counts its
    // frames from the block size of its format.
    out.SampleCount = FSampleCount;
    if (FForm == RiffId) {
        const int fmt = IndexOf(TFourCC("fmt "));
        const QByteArray format = fmt >= 0 ? ReadChunk(fmt) : QByteArray();
        const qint64 block =
            format.size() >= 14 ? qint64(ReadLE32(format.constData() + 12) & 0xFFFF) : 0;
        out.SampleCount = block > 0 ? dataSize / block : 0;
    }
    ds64.Bytes = QByteArray(int(ds64.Length), '\0');
    char *p = ds64.Bytes.data();
    WriteLE64(p + 8, dataSize);
    WriteLE64(p + 16, out.SampleCount);
    WriteLE32(p + 24, qint64(table.size()));
    for (size_t i = 0; i < table.size(); ++i) {
        std::memcpy(p + Ds64Fixed + i * Ds64Entry, table[i].first.Data(), 4);
        WriteLE64(p + Ds64Fixed + i * Ds64Entry + 4, table[i].second);
    }
}

// The length of a form of these chunks: odd chunks are padded but the last one when it
// ends the file (padLast: a trailer follows it).
qint64 TRiffRW::FileLength(const std::vector<TSaveItem> &items, bool padLast)
{
    qint64 total = HeaderSize;
    for (const TSaveItem &item : items)
        total += ChunkHeaderSize + Padded(item.Length);
    if (!items.empty() && !padLast)
        total -= items.back().Length & 1;
    return total;
}

// The in-place plan for saving output onto the source: the chunks as the planner sees
// them and the file's facts, 64-bit form and promotion included.
TInPlacePlan TRiffRW::PlanInPlace(const TOutput &output) const
{
    const TSource &source = *FSource;
    std::vector<TPlanChunk> planned;
    for (const auto &chunk : FChunks)
        planned.push_back({chunk->ChunkID, chunk->Offset, chunk->Size, chunk->PadOnDisk,
                           chunk->Length(), SameAsSource(*chunk)});
    TPlanFile file;
    file.Order = source.Order;
    file.Length = source.File.Identity().Size;
    file.PaddedEnd = source.PaddedEnd;
    file.HardLinked = source.File.Identity().Links > 1;
    file.Trailer = source.TrailerAt >= 0;
    file.Wide = output.Wide();
    file.Promote = output.Wide() && FForm == RiffId;
    file.Data = IndexOf(DataId);
    if (output.NewDs64) {
        file.Ds64InPlace = false;
    } else if (output.Wide()) {
        // The sizes "ds64" holds besides the file's own must stay what they are on disk.
        const TChunkInfo &ds64 = *FChunks.front();
        file.Ds64InPlace =
            ds64.Offset == HeaderSize && output.Items.front().Length == ds64.Size &&
            (file.Promote || ReadSource(ds64).mid(8) == output.Items.front().Bytes.mid(8));
    }
    return PlanInPlaceSave(planned, file);
}
