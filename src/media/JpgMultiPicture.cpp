#include "media/JpgMultiPicture.h"

#include <algorithm>
#include <optional>

namespace
{

constexpr quint16 MPEntryTag = 0xB002;
constexpr qint64 EntrySize = 16;
// Where the index starts in its segment: its byte-order mark, after the marker, the
// length and "MPF\0".
constexpr qint64 IndexBase = 8;

// Reads and writes the index's integers in its byte order, only inside [begin, end).
class TIndexBytes
{
public:
    TIndexBytes(QByteArray &bytes, qint64 begin, qint64 end, bool little)
        : FBytes(bytes), FBegin(begin), FEnd(end), FLittle(little)
    {
    }

    std::optional<quint32> Read(qint64 at, int width) const
    {
        if (at < FBegin || at + width > FEnd)
            return std::nullopt;
        quint32 value = 0;
        for (int i = 0; i < width; ++i) {
            const quint32 b = quint8(FBytes[at + (FLittle ? width - 1 - i : i)]);
            value = (value << 8) | b;
        }
        return value;
    }
    void Write32(qint64 at, quint32 value)
    {
        for (int i = 0; i < 4; ++i)
            FBytes[at + (FLittle ? i : 3 - i)] = char((value >> (8 * i)) & 0xFF);
    }

private:
    QByteArray &FBytes;
    qint64 FBegin, FEnd;
    bool FLittle;
};

// Calls entry(at, start, size) for each picture entry of the index in segment (the bytes of
// the index's APP2 segment, from its marker at file offset marker): at is where the entry
// lies in segment, start the picture's file offset. Stops where the index cannot be read.
template <typename TEntry> void visitEntries(TIndexBytes &index, qint64 marker, const TEntry &entry)
{
    // Offsets in the index count from its byte-order mark, just after "MPF\0".
    const qint64 origin = marker + IndexBase; // the same in the file
    const auto ifd = index.Read(IndexBase + 4, 4);
    if (!ifd)
        return;
    const auto count = index.Read(IndexBase + *ifd, 2);
    if (!count)
        return;
    for (quint32 k = 0; k < *count; ++k) {
        const qint64 field = IndexBase + *ifd + 2 + 12 * qint64(k);
        const auto tag = index.Read(field, 2);
        const auto length = index.Read(field + 4, 4);
        const auto offset = index.Read(field + 8, 4);
        if (!tag || !length || !offset)
            return;
        if (*tag != MPEntryTag)
            continue;
        const qint64 first = IndexBase + *offset;
        for (qint64 at = first; at + EntrySize <= first + *length; at += EntrySize) {
            const auto size = index.Read(at + 4, 4);
            const auto relative = index.Read(at + 8, 4);
            if (!size || !relative)
                return;
            // The first picture has offset 0 and starts the file.
            entry(at, *relative == 0 ? 0 : origin + *relative, qint64(*size));
        }
        return;
    }
}

// The index's integers, readable only inside the segment as its length field bounds it;
// nullopt when the segment holds no index of a known byte order.
std::optional<TIndexBytes> indexBytes(QByteArray &segment)
{
    const qint64 n = segment.size();
    if (n < 12)
        return std::nullopt;
    const qint64 end = std::min<qint64>(n, 2 + ((quint8(segment[2]) << 8) | quint8(segment[3])));
    if (IndexBase + 8 > end)
        return std::nullopt;
    const QByteArray order = segment.mid(IndexBase, 2);
    if (order != "II" && order != "MM")
        return std::nullopt;
    return TIndexBytes(segment, IndexBase, end, order == "II");
}

} // namespace

void ShiftMultiPictureIndex(QByteArray &segment, qint64 marker, const std::vector<TJpgEdit> &edits,
                            qint64 fileSize)
{
    auto index = indexBytes(segment);
    if (!index)
        return;
    const qint64 origin = marker + IndexBase;
    // A value that would fall below zero belonged to an entry pointing into bytes the tag
    // removes, which located no picture: it is left as it is.
    const auto write = [&](qint64 field, qint64 value) {
        if (value >= 0)
            index->Write32(field, OffsetField(value, "multi-picture index"));
    };
    visitEntries(*index, marker, [&](qint64 at, qint64 start, qint64 size) {
        if (start + size > fileSize)
            return; // locates nothing of this file
        if (start != 0)
            write(at + 8, start - origin + ShiftBetween(edits, origin, start));
        write(at + 4, size + ShiftBetween(edits, start, start + size));
    });
}

std::vector<qint64> MultiPictureStarts(QByteArray segment, qint64 marker)
{
    std::vector<qint64> starts;
    if (auto index = indexBytes(segment))
        visitEntries(*index, marker, [&](qint64, qint64 start, qint64) {
            if (start != 0)
                starts.push_back(start);
        });
    return starts;
}
