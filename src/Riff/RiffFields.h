// The fixed layout of RIFF and its 64-bit forms, shared by the container's reading,
// planning and writing: field sizes, well-known ids and little-endian fields.
#pragma once

#include "Riff/TFourCC.h"

#include <QByteArray>

#include <cstring>

namespace rifffields
{

constexpr qint64 HeaderSize = 12;
constexpr qint64 ChunkHeaderSize = 8;
constexpr qint64 MaxField = 0xFFFFFFFFLL;
// More chunks than any recording has (a few dozen is usual): a file holding more is
// refused, so that the chunk list of any input stays small.
constexpr qint64 MaxChunks = 100000;
// Notices about single chunks (pads, repeated ids) kept at most; the rest are not listed.
constexpr size_t MaxChunkNotices = 1000;
constexpr TFourCC RiffId("RIFF");
constexpr TFourCC RifxId("RIFX"); // RIFF with big-endian sizes
constexpr TFourCC Rf64Id("RF64");
constexpr TFourCC Bw64Id("BW64");
constexpr TFourCC Ds64Id("ds64");
constexpr TFourCC DataId("data");
constexpr TFourCC JunkId("JUNK");
// The "ds64" chunk: RIFF size, data size and sample count (64 bits each), the length of
// its table (32 bits), then per table entry a chunk id and its 64-bit size.
constexpr qint64 Ds64Fixed = 28;
constexpr qint64 Ds64Entry = 12;
// Where the RIFF size of a first "ds64" chunk lies in the file.
constexpr qint64 Ds64SizeAt = 20;

inline quint32 ReadLE32(const char *p)
{
    return quint32(quint8(p[0])) | quint32(quint8(p[1])) << 8 | quint32(quint8(p[2])) << 16 |
           quint32(quint8(p[3])) << 24;
}

inline void WriteLE32(char *p, qint64 value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((value >> (8 * i)) & 0xFF);
}

inline quint64 ReadLE64(const char *p)
{
    return quint64(ReadLE32(p)) | quint64(ReadLE32(p + 4)) << 32;
}

inline void WriteLE64(char *p, qint64 value)
{
    for (int i = 0; i < 8; ++i)
        p[i] = char((quint64(value) >> (8 * i)) & 0xFF);
}

inline bool IsWideForm(const TFourCC &id)
{
    return id == Rf64Id || id == Bw64Id;
}

inline qint64 Padded(qint64 size)
{
    return size + (size & 1);
}

// The 8 bytes of a chunk header (or, with the form type, the 12 of the file header).
inline QByteArray HeaderBytes(const TFourCC &id, qint64 size)
{
    QByteArray bytes(int(ChunkHeaderSize), '\0');
    std::memcpy(bytes.data(), id.Data(), 4);
    WriteLE32(bytes.data() + 4, size);
    return bytes;
}

} // namespace rifffields
