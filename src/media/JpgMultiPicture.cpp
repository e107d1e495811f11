#include "media/JpgMultiPicture.h"

#include <algorithm>
#include <optional>

namespace
{

constexpr quint16 MPEntryTag = 0xB002;
constexpr qint64 EntrySize = 16;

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

} // namespace

void ShiftMultiPictureIndex(QByteArray &segment, qint64 marker, const std::vector<TJpgEdit> &edits)
{
    const qint64 n = segment.size();
    if (n < 12)
        return;
    const qint64 end = std::min<qint64>(n, 2 + ((quint8(segment[2]) << 8) | quint8(segment[3])));
    // Offsets in the index count from its byte-order mark, just after "MPF\0".
    constexpr qint64 base = 8;
    const qint64 origin = marker + base; // the same in the file
    if (base + 8 > end)
        return;
    const QByteArray order = segment.mid(base, 2);
    if (order != "II" && order != "MM")
        return;
    TIndexBytes index(segment, base, end, order == "II");
    const auto ifd = index.Read(base + 4, 4);
    if (!ifd)
        return;
    const auto count = index.Read(base + *ifd, 2);
    if (!count)
        return;
    for (quint32 k = 0; k < *count; ++k) {
        const qint64 field = base + *ifd + 2 + 12 * qint64(k);
        const auto tag = index.Read(field, 2);
        const auto length = index.Read(field + 4, 4);
        const auto offset = index.Read(field + 8, 4);
        if (!tag || !length || !offset)
            return;
        if (*tag != MPEntryTag)
            continue;
        for (qint64 entry = base + *offset; entry + EntrySize <= base + *offset + *length;
             entry += EntrySize) {
            const auto size = index.Read(entry + 4, 4);
            const auto relative = index.Read(entry + 8, 4);
            if (!size || !relative)
                return;
            // The first picture has offset 0 and starts the file.
            const qint64 start = *relative == 0 ? 0 : origin + *relative;
            if (*relative != 0)
                index.Write32(entry + 8, quint32(*relative + ShiftBetween(edits, origin, start)));
            index.Write32(entry + 4, quint32(*size + ShiftBetween(edits, start, start + *size)));
        }
        return;
    }
}
