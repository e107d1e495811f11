#include "Riff/InPlacePlan.h"

#include <algorithm>
#include <iterator>

namespace
{

constexpr qint64 HeaderSize = 12;
constexpr qint64 ChunkHeaderSize = 8;
constexpr qint64 MaxField = 0xFFFFFFFFLL;
constexpr TFourCC JunkId("JUNK");

qint64 Padded(qint64 size)
{
    return size + (size & 1);
}

} // namespace

TInPlacePlan PlanInPlaceSave(const std::vector<TPlanChunk> &chunks, const TPlanFile &file)
{
    using TWay = TInPlacePlan::TWay;
    TInPlacePlan plan;

    // The kept prefix: chunks still first in the file, unchanged, properly padded (the
    // file's last chunk may lack its pad: it is added at the end).
    size_t kept = 0;
    while (kept < chunks.size() && kept < file.Order.size()) {
        const TPlanChunk &chunk = chunks[kept];
        const bool lastInFile = kept + 1 == file.Order.size();
        if (chunk.Offset != file.Order[kept] || !chunk.Unchanged ||
            ((chunk.Size & 1) && !chunk.PadOnDisk && !lastInFile))
            break;
        ++kept;
    }
    // Filler at the end of the prefix is retired with the tail.
    plan.Live = kept;
    while (kept > 0 && chunks[kept - 1].Id == JunkId)
        --kept;
    plan.Kept = kept;

    const auto endOf = [](const TPlanChunk &c) {
        return c.Offset + ChunkHeaderSize + Padded(c.Size);
    };
    plan.Start = kept == 0 ? HeaderSize : endOf(chunks[kept - 1]);
    // The first filler chunk: the room a new tail may take without touching another header.
    plan.FreeEnd = kept == plan.Live              ? plan.Start
                   : kept + 1 < file.Order.size() ? file.Order[kept + 1]
                                                  : file.PaddedEnd;
    // Filler of the file after the kept chunks holds nothing: it is retired with the old
    // tail instead of being written again.
    for (size_t i = plan.Live; i < chunks.size(); ++i) {
        if (chunks[i].Id == JunkId && chunks[i].Offset >= 0)
            continue;
        plan.Tail.push_back(i);
        plan.TailBytes += ChunkHeaderSize + Padded(chunks[i].Length);
    }
    const bool tailEmpty = plan.Tail.empty();
    // The last chunk of the file has no pad byte.
    const qint64 lastPad = tailEmpty ? (kept > 0 ? chunks[kept - 1].Size & 1 : 0)
                                     : chunks[plan.Tail.back()].Length & 1;

    // Rewriting is cheaper than keeping a front smaller than what is written anyway.
    if (!file.HardLinked &&
        std::max(file.Length, plan.Start) - plan.Start + plan.TailBytes > plan.Start)
        return plan;

    if (tailEmpty) {
        plan.Way = TWay::CutOnly;
        plan.From = plan.Start;
        plan.End = plan.Start - lastPad;
        plan.PaddedEnd = plan.Start;
        return plan;
    }
    const qint64 room = plan.FreeEnd - plan.Start;
    if (room > 0 && (plan.TailBytes == room || (plan.TailBytes + ChunkHeaderSize <= room &&
                                                (room - plan.TailBytes) % 2 == 0))) {
        plan.Way = TWay::IntoFiller;
        plan.From = plan.Start;
        plan.End = plan.Start + plan.TailBytes - lastPad;
        plan.PaddedEnd = plan.Start + plan.TailBytes;
        return plan;
    }

    // Filler of the file that comes after every other chunk was left by saves that were
    // stopped: the new tail goes there, so that such filler never piles up.
    qint64 from = file.PaddedEnd;
    for (size_t i = file.Order.size(); i > 0 && file.Order[i - 1] >= plan.Start; --i) {
        const auto filler = std::find_if(chunks.begin(), chunks.end(), [&](const TPlanChunk &c) {
            return c.Offset == file.Order[i - 1] && c.Id == JunkId;
        });
        if (filler == chunks.end())
            break;
        from = file.Order[i - 1];
    }
    plan.Reuse = file.PaddedEnd - from;

    // The region the tail is written into: the reused filler when it fits the tail with
    // nothing or a filler of its own after it, else the file grows by whole 8-byte units.
    qint64 region = std::max(plan.TailBytes, plan.Reuse);
    while (region != plan.Reuse && (region % 8 != 0 || (region > plan.TailBytes &&
                                                        region - plan.TailBytes < ChunkHeaderSize)))
        region += 2;
    if (region == plan.Reuse && region > plan.TailBytes &&
        region - plan.TailBytes < ChunkHeaderSize) {
        region = plan.Reuse + 2;
        while (region % 8 != 0 || region - plan.TailBytes < ChunkHeaderSize)
            region += 2;
    }
    // The old tail is retired as one filler in front of the appended one: that needs an
    // even length (an old tail with an unpadded odd chunk inside is rewritten).
    if ((from - plan.Start) % 2 != 0 || plan.Reuse % 2 != 0)
        return plan;
    // Old and new tail side by side must still fit the 32-bit size fields; the
    // rewritten file, without the old tail, may.
    if (!file.Wide && from + region - 8 > MaxField)
        return plan;
    plan.Way = TWay::Append;
    plan.Region = region;
    plan.From = from;
    plan.End = plan.From + plan.TailBytes - lastPad;
    plan.PaddedEnd = plan.From + plan.TailBytes;
    return plan;
}
