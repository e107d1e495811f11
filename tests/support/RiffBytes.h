// Builds small RIFF recordings byte by byte for the tests of every layer: little-endian
// numbers, chunks with or without their pad byte, whole RIFF files and their 64-bit forms,
// and the chunk lists a container or a file holds, to compare with them.
#pragma once

#include "Riff/TRiffRW.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace riffbytes
{

// A literal with embedded zero bytes, without its terminator.
template <size_t N> QByteArray B(const char (&text)[N])
{
    return QByteArray(text, int(N - 1));
}

// value as width bytes, least significant first.
inline QByteArray LE(quint64 value, int width)
{
    QByteArray b(width, '\0');
    for (int i = 0; i < width; ++i)
        b[i] = char((value >> (8 * i)) & 0xFF);
    return b;
}

inline QByteArray LE32(quint32 v)
{
    return LE(v, 4);
}

inline QByteArray LE64(quint64 v)
{
    return LE(v, 8);
}

// The file with its header size set to match its length.
inline QByteArray Fixed(QByteArray file)
{
    file.replace(4, 4, LE32(quint32(file.size() - 8)));
    return file;
}

// One chunk: id, data, and whether a zero pad byte follows odd data.
struct Chunk {
    QByteArray id;
    QByteArray data;
    bool pad = true;
};

inline QByteArray ChunkBytes(const Chunk &c)
{
    QByteArray b = c.id + LE32(quint32(c.data.size())) + c.data;
    if (c.pad && (c.data.size() & 1))
        b += '\0';
    return b;
}

// The 16 bytes of a "fmt " chunk: PCM, one channel, 8000 Hz, 8 or 16 bits.
inline const QByteArray Fmt8BitMono = QByteArray::fromHex("01000100401f0000401f000001000800");
inline const QByteArray Fmt16BitMono = QByteArray::fromHex("01000100401f0000803e000002001000");

// A whole file: "RIFF", the correct size, the form type and the chunks.
inline QByteArray Riff(const QByteArray &form, const std::vector<Chunk> &chunks)
{
    QByteArray body = form;
    for (const Chunk &c : chunks)
        body += ChunkBytes(c);
    return "RIFF" + LE32(quint32(body.size())) + body;
}

// A file of a 64-bit form ("RF64" or "BW64"): the header with size 0xFFFFFFFF, a first
// "ds64" chunk holding the RIFF size, the data size and a table entry for every other
// chunk named in bigIds, and the chunks, those whose size "ds64" holds with 0xFFFFFFFF
// as their own. chunks gets the "ds64" chunk in front, as a load lists it.
inline QByteArray Wide(const QByteArray &id, std::vector<Chunk> &chunks,
                       const std::vector<QByteArray> &bigIds = {"data"}, quint64 sampleCount = 0)
{
    QByteArray rest;
    QByteArray table;
    quint64 dataSize = 0;
    bool dataSeen = false;
    for (const Chunk &c : chunks) {
        const bool big = std::find(bigIds.begin(), bigIds.end(), c.id) != bigIds.end();
        if (c.id == "data" && !dataSeen) {
            dataSeen = true;
            dataSize = quint64(c.data.size());
        } else if (big) {
            table += c.id + LE64(quint64(c.data.size()));
        }
        QByteArray bytes = ChunkBytes(c);
        if (big)
            bytes.replace(4, 4, LE32(0xFFFFFFFFu));
        rest += bytes;
    }
    const int entries = table.size() / 12;
    const QByteArray ds64Tail = LE64(dataSize) + LE64(sampleCount) + LE32(quint32(entries)) + table;
    const quint64 riffSize = 4 + 8 + 8 + quint64(ds64Tail.size()) + quint64(rest.size());
    const QByteArray ds64 = LE64(riffSize) + ds64Tail;
    chunks.insert(chunks.begin(), Chunk{"ds64", ds64});
    return id + LE32(0xFFFFFFFFu) + "WAVE" + "ds64" + LE32(quint32(ds64.size())) + ds64 + rest;
}

inline QByteArray Id(const TFourCC &id)
{
    return QByteArray(id.Data(), 4);
}

// The container's chunks as (id, bytes), in order.
inline std::vector<std::pair<QByteArray, QByteArray>> Contents(TRiffRW &riff)
{
    std::vector<std::pair<QByteArray, QByteArray>> out;
    for (int i = 0; i < riff.GetChunkCount(); ++i)
        out.emplace_back(Id(riff.GetChunkName(i)), riff.ReadChunk(i));
    return out;
}

// The chunks of the file as (id, bytes), in order; the file must load.
inline std::vector<std::pair<QByteArray, QByteArray>> Contents(const QString &file)
{
    const IRiffRW riff = CreateRiffRW();
    riff->LoadFromFile(file);
    return Contents(*riff);
}

inline std::vector<std::pair<QByteArray, QByteArray>> Contents(const std::vector<Chunk> &chunks)
{
    std::vector<std::pair<QByteArray, QByteArray>> out;
    for (const Chunk &c : chunks)
        out.emplace_back(c.id, c.data);
    return out;
}

// A deterministic byte pattern standing for audio.
inline QByteArray Pattern(int size, int seed = 1)
{
    QByteArray b(size, '\0');
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        b[i] = char(x >> 24);
    }
    return b;
}

} // namespace riffbytes

// gtest prints QByteArray pairs readably.
inline void PrintTo(const QByteArray &b, std::ostream *os)
{
    const bool text = std::all_of(b.begin(), b.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
    *os << b.size() << ":"
        << (text ? b.left(48).toStdString() : b.left(24).toHex(' ').toStdString());
}
