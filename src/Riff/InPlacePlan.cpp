#include "Riff/InPlacePlan.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

namespace
{

using TWay = TInPlacePlan::TWay;

constexpr qint64 HeaderSize = 12;
constexpr qint64 ChunkHeaderSize = 8;
constexpr qint64 MaxField = 0xFFFFFFFFLL;
constexpr TFourCC JunkId("JUNK");

qint64 Padded(qint64 size)
{
    return size + (size & 1);
}

// The kept prefix: chunks still first in the file, unchanged, properly padded (the
// file's last chunk may lack its pad: it is added at the end); filler at its end is
// retired with the tail. Sets Kept, Live, Start and FreeEnd.
void PlanPrefix(TInPlacePlan &plan, const std::vector<TPlanChunk> &chunks, const TPlanFile &file)
{
    size_t kept = 0;
    while (kept < chunks.size() && kept < file.Order.size()) {
        const TPlanChunk &chunk = chunks[kept];
        const bool lastInFile = kept + 1 == file.Order.size();
        if (chunk.Offset != file.Order[kept] || !chunk.Unchanged ||
            ((chunk.Size & 1) && !chunk.PadOnDisk && !lastInFile))
            break;
        ++kept;
    }
    plan.Live = kept;
    while (kept > 0 && chunks[kept - 1].Id == JunkId)
        --kept;
    plan.Kept = kept;
    const TPlanChunk *last = kept == 0 ? nullptr : &chunks[kept - 1];
    plan.Start = last ? last->Offset + ChunkHeaderSize + Padded(last->Size) : HeaderSize;
    // The first filler chunk: the room a new tail may take without touching another header.
    plan.FreeEnd = kept == plan.Live              ? plan.Start
                   : kept + 1 < file.Order.size() ? file.Order[kept + 1]
                                                  : file.PaddedEnd;
}

// The new tail: the chunks from Live on but for filler of the file, which holds nothing
// and is retired with the old tail instead of being written again.
void PlanTailChunks(TInPlacePlan &plan, const std::vector<TPlanChunk> &chunks)
{
    for (size_t i = plan.Live; i < chunks.size(); ++i) {
        if (chunks[i].Id == JunkId && chunks[i].Offset >= 0)
            continue;
        plan.Tail.push_back(i);
        plan.TailBytes += ChunkHeaderSize + Padded(chunks[i].Length);
    }
}

// Where an appended tail starts: after the last chunk, or over filler that stopped saves
// left after every other chunk, so that such filler never piles up.
qint64 AppendFrom(const TInPlacePlan &plan, const std::vector<TPlanChunk> &chunks,
                  const TPlanFile &file)
{
    std::unordered_set<qint64> fillers;
    for (const TPlanChunk &c : chunks)
        if (c.Id == JunkId && c.Offset >= plan.Start)
            fillers.insert(c.Offset);
    qint64 from = file.PaddedEnd;
    for (size_t i = file.Order.size(); i > 0 && file.Order[i - 1] >= plan.Start; --i) {
        if (fillers.count(file.Order[i - 1]) == 0)
            break;
        from = file.Order[i - 1];
    }
    return from;
}

// The region the tail is written into: the reused filler when it fits the tail with
// nothing or a filler of its own after it, else the file grows by whole 8-byte units.
qint64 AppendRegion(qint64 tailBytes, qint64 reuse)
{
    const auto leavesStub = [&](qint64 region) {
        return region > tailBytes && region - tailBytes < ChunkHeaderSize;
    };
    qint64 region = std::max(tailBytes, reuse);
    while (region != reuse && (region % 8 != 0 || leavesStub(region)))
        region += 2;
    if (region == reuse && leavesStub(region)) {
        region = reuse + 2;
        while (region % 8 != 0 || region - tailBytes < ChunkHeaderSize)
            region += 2;
    }
    return region;
}

// Plans the way that appends; false when the old tail cannot become one filler (an odd
// length) or old and new tail side by side pass the 32-bit sizes.
bool PlanAppend(TInPlacePlan &plan, const std::vector<TPlanChunk> &chunks, const TPlanFile &file,
                qint64 lastPad)
{
    const qint64 from = AppendFrom(plan, chunks, file);
    plan.Reuse = file.PaddedEnd - from;
    const qint64 region = AppendRegion(plan.TailBytes, plan.Reuse);
    if ((from - plan.Start) % 2 != 0 || plan.Reuse % 2 != 0)
        return false;
    if (!file.Wide && from + region - 8 > MaxField)
        return false;
    plan.Way = TWay::Append;
    plan.Region = region;
    plan.From = from;
    plan.End = plan.From + plan.TailBytes - lastPad;
    plan.PaddedEnd = plan.From + plan.TailBytes;
    return true;
}

// The way the tail is replaced, with offsets; Rewrite when none fits.
void PlanWay(TInPlacePlan &plan, const std::vector<TPlanChunk> &chunks, const TPlanFile &file)
{
    const size_t kept = plan.Kept;
    // The last chunk of the file has no pad byte.
    const qint64 lastPad = plan.Tail.empty() ? (kept > 0 ? chunks[kept - 1].Size & 1 : 0)
                                             : chunks[plan.Tail.back()].Length & 1;
    // Rewriting is cheaper than keeping a front smaller than what is written anyway.
    if (!file.HardLinked &&
        std::max(file.Length, plan.Start) - plan.Start + plan.TailBytes > plan.Start)
        return;
    if (plan.Tail.empty()) {
        plan.Way = TWay::CutOnly;
        plan.From = plan.Start;
        plan.End = plan.Start - lastPad;
        plan.PaddedEnd = plan.Start;
        return;
    }
    const qint64 room = plan.FreeEnd - plan.Start;
    if (room > 0 && (plan.TailBytes == room || (plan.TailBytes + ChunkHeaderSize <= room &&
                                                (room - plan.TailBytes) % 2 == 0))) {
        plan.Way = TWay::IntoFiller;
        plan.From = plan.Start;
        plan.End = plan.Start + plan.TailBytes - lastPad;
        plan.PaddedEnd = plan.Start + plan.TailBytes;
        return;
    }
    PlanAppend(plan, chunks, file, lastPad);
}

// In a 64-bit form "ds64" and the "data" chunk whose size it holds stay in front, and
// every chunk of the new tail fits its own 32-bit size field; a RIFF file turns RF64
// only on the way that appends.
bool WideFormFits(const TInPlacePlan &plan, const std::vector<TPlanChunk> &chunks,
                  const TPlanFile &file)
{
    if (!file.Wide)
        return true;
    const bool bigTail = std::any_of(plan.Tail.begin(), plan.Tail.end(),
                                     [&](size_t i) { return chunks[i].Length > MaxField; });
    return plan.Kept > 0 && (file.Data < 0 || size_t(file.Data) < plan.Kept) && !bigTail &&
           (!file.Promote || plan.Way == TWay::Append);
}

} // namespace

TInPlacePlan PlanInPlaceSave(const std::vector<TPlanChunk> &chunks, const TPlanFile &file)
{
    if ((file.Wide && !file.Ds64InPlace) || file.Trailer)
        return {};
    TInPlacePlan plan;
    PlanPrefix(plan, chunks, file);
    PlanTailChunks(plan, chunks);
    PlanWay(plan, chunks, file);
    if (plan.Way == TWay::Rewrite || !WideFormFits(plan, chunks, file))
        return {};
    plan.Promote = file.Promote;
    return plan;
}
