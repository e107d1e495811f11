/*
 * Locates an AFCP trailer at the end of a JPEG's bytes and recomputes its offsets after edits. The
 * last 12-byte record must carry the signature and byte-order mark, must point at the expected
 * start, and must match the header found there. The header's entry count sizes a directory of
 * 12-byte entries, each checked to lie between the directory and the end record. Shifting moves
 * each entry's offset and the end record's header offset through the edits, and returns the
 * rewritten byte ranges at their unedited positions.
 */
#include "media/JpgAfcpTrailer.h"

namespace
{

constexpr qint64 RecordSize = 12; // the header, each entry and the end record

// The value is built most significant byte first; for little-endian the index runs from 3 to 0, so
// bytes 01 02 03 04 read little-endian give 0x04030201.
quint32 read32(const QByteArray &bytes, qint64 at, bool little)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | quint8(bytes[at + (little ? 3 - i : i)]);
    return value;
}

void write32(QByteArray &bytes, qint64 at, quint32 value, bool little)
{
    // Byte i of the value, lowest first, goes to at+i for little-endian and to at+3-i for
    // big-endian.
    for (int i = 0; i < 4; ++i)
        bytes[at + (little ? i : 3 - i)] = char((value >> (8 * i)) & 0xFF);
}

// The place of a byte of the file once the edits are applied.
qint64 moved(const std::vector<TJpgEdit> &edits, qint64 offset)
{
    // The span ends one past offset so that the byte at offset itself falls inside the range
    // passed to ShiftBetween.
    return offset + ShiftBetween(edits, 0, offset + 1);
}

// True when every entry of the directory has a printable id and locates a part inside
// [first, end).
bool partsInside(const QByteArray &directory, bool little, qint64 first, qint64 end)
{
    // Each entry holds a 4-byte id, a 4-byte size and a 4-byte offset.
    for (qint64 entry = 0; entry < directory.size(); entry += RecordSize) {
        for (int i = 0; i < 4; ++i)
            if (directory[entry + i] < 0x20 || directory[entry + i] > 0x7E)
                return false;
        const qint64 size = read32(directory, entry + 4, little);
        const qint64 offset = read32(directory, entry + 8, little);
        // For example, with first 48 and end 1000, an entry at offset 40 is rejected, and so is
        // one at offset 900 of size 120.
        if (offset < first || offset + size > end)
            return false;
    }
    return true;
}

constexpr const char *Table = "AFCP trailer";

} // namespace

std::optional<TAfcpTrailer> FindAfcpTrailer(const TJpgBytes &bytes, qint64 start)
{
    // end is the offset of the final record, and start must leave room for the header before it.
    const qint64 end = bytes.Size() - RecordSize;
    if (start < 0 || start + RecordSize > end)
        return std::nullopt;
    const QByteArray record = bytes.Read(end, RecordSize);
    // '!' marks big-endian and '*' little-endian, as set on the next line.
    if (!record.startsWith("AXS") || (record[3] != '!' && record[3] != '*'))
        return std::nullopt;
    TAfcpTrailer trailer;
    trailer.Little = record[3] == '*';
    trailer.Header = read32(record, 4, trailer.Little);
    // The header offset must equal start, which ties the trailer to the place the caller expects
    // it.
    if (trailer.Header != start)
        return std::nullopt;
    const QByteArray header = bytes.Read(trailer.Header, RecordSize);
    if (header.left(4) != record.left(4))
        return std::nullopt;
    // The entry count is the 16-bit field at header bytes 6 and 7, in the trailer's byte order.
    trailer.Entries = trailer.Little ? quint8(header[6]) | quint8(header[7]) << 8
                                     : quint8(header[6]) << 8 | quint8(header[7]);
    // For example, a header at 5000 with 3 entries gives first = 5048.
    const qint64 first = trailer.Header + RecordSize * (1 + trailer.Entries);
    // first > end rejects an entry count too large for the file before the directory is read.
    if (first > end ||
        !partsInside(bytes.Read(trailer.Header + RecordSize, RecordSize * trailer.Entries),
                     trailer.Little, first, end))
        return std::nullopt;
    return trailer;
}

std::vector<std::pair<qint64, QByteArray>> ShiftAfcpTrailer(const TJpgBytes &bytes,
                                                            const TAfcpTrailer &trailer,
                                                            const std::vector<TJpgEdit> &edits)
{
    const qint64 first = trailer.Header + RecordSize;
    QByteArray directory = bytes.Read(first, RecordSize * trailer.Entries);
    for (qint64 entry = 0; entry < directory.size(); entry += RecordSize) {
        const qint64 offset = read32(directory, entry + 8, trailer.Little);
        // Only each entry's offset word changes; ids and sizes stay as read.
        write32(directory, entry + 8, OffsetField(moved(edits, offset), Table), trailer.Little);
    }
    const qint64 end = bytes.Size() - RecordSize;
    QByteArray record = bytes.Read(end, RecordSize);
    write32(record, 4, OffsetField(moved(edits, trailer.Header), Table), trailer.Little);
    // Positions are those in the unedited file: the directory right after the header, and the end
    // record.
    return {{first, directory}, {end, record}};
}
