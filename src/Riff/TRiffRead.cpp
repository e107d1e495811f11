// Reading a RIFF file's chunk list: the header, the 64-bit sizes of "ds64", then chunk
// header by chunk header. Chunk bytes stay in the file until someone asks for them.
#include "Riff/ERiffError.h"
#include "Riff/TRiffParts.h"

#include "io/TFileHandle.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

using namespace rifffields;

namespace
{

using TKind = TRiffNotice::TKind;

// A byte of a chunk id: printable ASCII.
bool IsIdByte(char c)
{
    const auto b = quint8(c);
    return b >= 0x20 && b < 0x7F;
}

QString Quoted(const TFourCC &id)
{
    return QStringLiteral("\"%1\"").arg(id.Display());
}

constexpr qint64 MaxSize = std::numeric_limits<qint64>::max();
constexpr qint64 Id3v1Size = 128;

} // namespace

qint64 TRiffRW::TDs64Sizes::TakeSize(const TFourCC &id)
{
    // The data size goes to the first "data" chunk, the next table entry of its id to others.
    if (id == DataId && Data >= 0)
        return std::exchange(Data, -1);
    const auto entry = Table.find(ReadLE32(id.Data()));
    if (entry == Table.end())
        return -1;
    const qint64 size = entry->second;
    Table.erase(entry);
    return size;
}

// A file refused for what it holds: the notice's text is the reason, for people, without
// the source position that the container's own checks carry.
void TRiffRW::Refuse(TRiffNotice notice)
{
    FNotices.push_back(notice);
    throw ERiffError(notice.Text);
}

void TRiffRW::NoticeChunk(TRiffNotice notice)
{
    if (FNotices.size() < MaxChunkNotices)
        FNotices.push_back(std::move(notice));
}

void TRiffRW::LoadFromFile(const QString &Filename)
{
    Clear();
    OpenSource(Filename);
    const char *header = FSource->Head.constData();
    const TFourCC headerId = TFourCC::FromBytes(header);
    // Its sizes would read as other numbers: refused for what it is, not for a size.
    if (headerId == RifxId)
        Refuse(
            {TKind::HeaderId, headerId, 0, 0, QStringLiteral("big-endian RIFX is not supported")});
    const bool wide = IsWideForm(headerId);
    FForm = wide ? headerId : RiffId;
    if (!wide && headerId != RiffId)
        FNotices.push_back({TKind::HeaderId, headerId, 0, 0,
                            QStringLiteral("Header id is %1, not \"RIFF\"").arg(Quoted(headerId))});
    // The 64-bit forms keep the sizes that do not fit 32 bits in a "ds64" chunk, which
    // must come first: the RIFF size, the data size and a table for other chunks.
    TDs64Sizes sizes = wide ? ReadDs64(headerId) : TDs64Sizes{ReadLE32(header + 4), -1, {}};
    NoticeHeaderSize(headerId, sizes.Declared);
    const qint64 length = FSource->File.Identity().Size;
    FSource->FormEnd = sizes.Declared < length - 8 ? sizes.Declared + 8 : length;
    FSource->SizeIsLength = sizes.Declared == length - 8;
    ReadChunks(sizes);
}

// Opens the file, reads its header (and in a 64-bit form what follows up to the RIFF size
// of "ds64": what an in-place save may write over) and sets the form type.
void TRiffRW::OpenSource(const QString &Filename)
{
    TSourceFile file = TSourceFile::Open(Filename, FLockRequest);
    char header[HeaderSize];
    RIFF_CHECK(file.Handle().ReadAt(0, header, 8) == 8, "Can't read riff header");
    RIFF_CHECK(file.Handle().ReadAt(8, header + 8, 4) == 4, "Can't read riff type");
    FFourCC = TFourCC::FromBytes(header + 8);
    FSource = std::make_unique<TSource>();
    FSource->File = std::move(file);
    FSource->Head = QByteArray(header, int(HeaderSize));
}

TRiffRW::TDs64Sizes TRiffRW::ReadDs64(const TFourCC &headerId)
{
    const TFileHandle &in = FSource->File.Handle();
    const qint64 length = FSource->File.Identity().Size;
    char head[ChunkHeaderSize] = {};
    if (in.ReadAt(HeaderSize, head, ChunkHeaderSize) != ChunkHeaderSize ||
        TFourCC::FromBytes(head) != Ds64Id)
        Refuse({TKind::Ds64, TFourCC::FromBytes(head), HeaderSize, 0,
                QStringLiteral("The %1 file has no \"ds64\" chunk first, where its 64-bit sizes "
                               "belong")
                    .arg(headerId.Display())});
    const qint64 size = ReadLE32(head + 4);
    if (size < Ds64Fixed || HeaderSize + ChunkHeaderSize + size > length)
        Refuse({TKind::Ds64, Ds64Id, HeaderSize, size,
                QStringLiteral("The \"ds64\" chunk declares %1 bytes; its sizes take %2, and %3 "
                               "bytes remain in the file")
                    .arg(size)
                    .arg(Ds64Fixed)
                    .arg(length - HeaderSize - ChunkHeaderSize)});
    // A table longer than the chunks a file may hold is refused before it is read.
    if (size > Ds64Fixed + MaxChunks * Ds64Entry)
        Refuse({TKind::Ds64, Ds64Id, HeaderSize, size,
                QStringLiteral("The \"ds64\" chunk declares %1 bytes, more than the sizes of %2 "
                               "chunks take")
                    .arg(size)
                    .arg(MaxChunks)});
    QByteArray bytes(int(size), Qt::Uninitialized);
    RIFF_CHECK(in.ReadAt(HeaderSize + ChunkHeaderSize, bytes.data(), size) == size,
               "Can't read chunk data");
    FSource->Head += QByteArray(head, int(ChunkHeaderSize)) + bytes.left(8);
    const quint64 riffSize = ReadLE64(bytes.constData());
    const quint64 data = ReadLE64(bytes.constData() + 8);
    const qint64 entries = ReadLE32(bytes.constData() + 24);
    if (riffSize > quint64(MaxSize) || data > quint64(MaxSize))
        Refuse({TKind::Ds64, Ds64Id, HeaderSize, size,
                QStringLiteral("The \"ds64\" chunk holds sizes no file has")});
    if (Ds64Fixed + entries * Ds64Entry > size)
        Refuse({TKind::Ds64, Ds64Id, HeaderSize, size,
                QStringLiteral("The \"ds64\" chunk holds a table of %1 entries that runs past "
                               "its %2 bytes")
                    .arg(entries)
                    .arg(size)});
    TDs64Sizes sizes{qint64(riffSize), qint64(data), {}};
    FSampleCount = qint64(ReadLE64(bytes.constData() + 16));
    for (qint64 i = 0; i < entries; ++i) {
        const char *entry = bytes.constData() + Ds64Fixed + i * Ds64Entry;
        const quint64 chunkSize = ReadLE64(entry + 4);
        if (chunkSize > quint64(MaxSize))
            Refuse({TKind::Ds64, TFourCC::FromBytes(entry), HeaderSize, size,
                    QStringLiteral("The \"ds64\" table gives chunk %1 a size no file has")
                        .arg(Quoted(TFourCC::FromBytes(entry)))});
        sizes.Table.emplace(ReadLE32(entry), qint64(chunkSize));
    }
    return sizes;
}

void TRiffRW::NoticeHeaderSize(const TFourCC &headerId, qint64 declared)
{
    const qint64 length = FSource->File.Identity().Size;
    if (declared == length - 8)
        return;
    FNotices.push_back({TKind::HeaderSize, headerId, 0, declared,
                        QStringLiteral("%1 %2 disagrees with the %3 bytes that follow the header")
                            .arg(IsWideForm(headerId) ? QStringLiteral("The RIFF size in \"ds64\"")
                                                      : QStringLiteral("Header size"))
                            .arg(declared)
                            .arg(length - 8)});
}

void TRiffRW::ReadChunks(TDs64Sizes &sizes)
{
    std::unordered_map<quint32, int> seen; // how often each id was met, up to 2
    qint64 position = HeaderSize;
    while (position < FSource->File.Identity().Size && ReadChunkAt(position, sizes, seen)) {
    }
}

// Reads the chunk header at position and moves position past the chunk (and its pad
// byte); false at the end of the chunk list.
bool TRiffRW::ReadChunkAt(qint64 &position, TDs64Sizes &sizes,
                          std::unordered_map<quint32, int> &seen)
{
    const qint64 length = FSource->File.Identity().Size;
    char head[ChunkHeaderSize] = {};
    const qint64 got = FSource->File.Handle().ReadAt(position, head, ChunkHeaderSize);
    if (got < ChunkHeaderSize || ReadLE32(head) == 0)
        return !EndOfChunks(position, head, got);
    // An ID3v1 tag, 128 bytes from "TAG" on, ends the file after the form.
    if (length - position == Id3v1Size && std::equal(head, head + 3, "TAG") &&
        TakeTrailer(position))
        return false;
    const TFourCC id = TFourCC::FromBytes(head);
    qint64 size = ReadLE32(head + 4);
    const bool idBytes = std::all_of(head, head + 4, IsIdByte);
    if (!idBytes && TakeTrailer(position))
        return false;
    if (!idBytes)
        Refuse({TKind::NotChunks, id, position, size,
                QStringLiteral("The bytes at offset %1 are no chunk: %2 is no chunk id (four "
                               "printable characters)")
                    .arg(QString::number(position), Quoted(id))});
    if (IsWideForm(FForm) && size == MaxField) {
        size = sizes.TakeSize(id);
        if (size < 0 && TakeTrailer(position))
            return false;
        if (size < 0)
            Refuse({TKind::Ds64, id, position, MaxField,
                    QStringLiteral("Chunk %1 at offset %2 leaves its size to \"ds64\", which "
                                   "holds none for it")
                        .arg(Quoted(id), QString::number(position))});
    }
    // Sizes from "ds64" reach 2^63: compared with what remains, never summed past the file.
    const bool pastEnd = size > length - position - ChunkHeaderSize;
    if (pastEnd && TakeTrailer(position))
        return false;
    if (pastEnd)
        Refuse({TKind::PastEnd, id, position, size,
                QStringLiteral("Chunk %1 at offset %2 declares %3 bytes, but only %4 remain in "
                               "the file")
                    .arg(Quoted(id), QString::number(position), QString::number(size),
                         QString::number(length - position - ChunkHeaderSize))});
    const qint64 dataEnd = position + ChunkHeaderSize + size;
    if (!IsWideForm(FForm) && Padded(dataEnd) - 8 > MaxField)
        Refuse({TKind::TooLarge, id, position, size,
                QStringLiteral("Chunk %1 at offset %2 ends beyond the 4 GiB a RIFF file can "
                               "describe")
                    .arg(Quoted(id), QString::number(position))});
    if (FChunks.size() >= size_t(MaxChunks))
        Refuse({TKind::TooManyChunks, id, position, size,
                QStringLiteral("The file holds more than %1 chunks, more than any recording has")
                    .arg(MaxChunks)});
    int &met = seen[ReadLE32(head)];
    if (met < 2 && ++met == 2)
        NoticeChunk({TKind::RepeatedId, id, position, size,
                     QStringLiteral("Chunk %1 at offset %2 repeats an id seen before")
                         .arg(Quoted(id), QString::number(position))});

    auto chunk = std::make_unique<TChunkInfo>();
    chunk->ChunkID = id;
    chunk->Offset = position;
    chunk->Size = size;
    position = dataEnd;
    ReadPad(*chunk, position);
    FSource->Order.push_back(chunk->Offset);
    FSource->PaddedEnd = dataEnd + (size & 1);
    FChunks.push_back(std::move(chunk));
    return true;
}

// What stands where a chunk header should: fewer than 8 bytes, or zeros. Stray bytes at
// the end (a pad byte written twice, a few bytes a tool left and counted in the form's
// size) and zeros to the end (a header never finished, or a save stopped after it grew
// the file) are reported and end the list (true); anything else refuses the file.
bool TRiffRW::EndOfChunks(qint64 position, const char *head, qint64 got)
{
    const qint64 length = FSource->File.Identity().Size;
    if (TakeTrailer(position))
        return true;
    if (got < ChunkHeaderSize) {
        // A chunk header cut short keeps its own message: the file ends inside the form
        // its size declares, or holds no chunk before it.
        const bool counted = FSource->SizeIsLength && !FChunks.empty();
        const bool cutHeader =
            !counted && std::all_of(head, head + std::min<qint64>(got, 4), IsIdByte);
        RIFF_CHECK(!cutHeader || got >= 4, "Can't read chunk type");
        RIFF_CHECK(!cutHeader, "Can't read chunk size");
        NoticeStrayBytes(position, head, got);
        return true;
    }
    const TFourCC id = TFourCC::FromBytes(head);
    const qint64 data = FSource->File.Handle().FirstNonZero(position, length);
    if (data >= 0)
        Refuse({TKind::NotChunks, id, position, 0,
                QStringLiteral("Zero bytes at offset %1, where a chunk should start, are "
                               "followed by other bytes at offset %2: the file is no chunk list "
                               "from offset %1 on")
                    .arg(position)
                    .arg(data)});
    FNotices.push_back({TKind::ZeroTail, id, position, length - position,
                        QStringLiteral("%1 zero bytes at offset %2 after the last chunk are no "
                                       "chunk; a save puts its chunks there")
                            .arg(length - position)
                            .arg(position)});
    return true;
}

// Fewer than 8 bytes after the last chunk that are no chunk header. Zeros hold nothing: a
// save puts its chunks there. Other bytes stay the file's last bytes after every save, as
// a trailer does, so that they never become part of a chunk nor follow the audio inside
// the form a player reads.
void TRiffRW::NoticeStrayBytes(qint64 position, const char *head, qint64 got)
{
    const bool zeros = std::all_of(head, head + got, [](char c) { return c == 0; });
    if (!zeros)
        FSource->TrailerAt = position;
    FNotices.push_back(
        {TKind::StrayBytes,
         {},
         position,
         got,
         QStringLiteral("%1 stray bytes at offset %2 after the last chunk are no chunk%3")
             .arg(got)
             .arg(position)
             .arg(zeros ? QString() : QStringLiteral("; they stay at the end of the file"))});
}

// Bytes from position to the end of the file where the form's declared size ends it, that
// are no chunk, nor zeros only (those are an unfinished header or save): a trailer another
// program appended, such as an ID3v1 tag. It is noticed and kept after the form by every
// save; true when the bytes are one. The header size is then right, and not noticed.
bool TRiffRW::TakeTrailer(qint64 position)
{
    const TFileHandle &in = FSource->File.Handle();
    const qint64 length = FSource->File.Identity().Size;
    // Only where the declared size ends the form with the chunk list (or before the pad
    // byte of its last chunk): a size that cuts a chunk was never kept up to date.
    const qint64 past = position - FSource->FormEnd;
    if (past < 0 || past > 1 || position >= length || in.FirstNonZero(position, length) < 0)
        return false;
    char first[4] = {};
    in.ReadAt(position, first, 4);
    FNotices.erase(std::remove_if(FNotices.begin(), FNotices.end(),
                                  [](const TRiffNotice &n) { return n.Kind == TKind::HeaderSize; }),
                   FNotices.end());
    FSource->TrailerAt = position;
    FNotices.push_back({TKind::Trailer, TFourCC::FromBytes(first), position, length - position,
                        QStringLiteral("%1 bytes at offset %2, after the end of the RIFF form, "
                                       "are no chunk; they stay at the end of the file")
                            .arg(length - position)
                            .arg(position)});
    return true;
}

// An odd chunk is followed by a pad byte, except the file's last chunk, which ends the
// file. Files written without one still load: a byte there that starts the next chunk's
// id belongs to it; a non-zero byte followed by the next chunk (or the end) is a pad
// byte all the same.
void TRiffRW::ReadPad(TChunkInfo &chunk, qint64 &position)
{
    const qint64 dataEnd = position;
    if (!(chunk.Size & 1) || dataEnd >= FSource->File.Identity().Size)
        return;
    char next[5] = {};
    const qint64 n = FSource->File.Handle().ReadAt(dataEnd, next, 5);
    const bool nextHere = n >= 4 && std::all_of(next, next + 4, IsIdByte);
    const bool nextAfterPad =
        n == 1 ||
        (n == 5 && (std::all_of(next + 1, next + 5, IsIdByte) || ReadLE32(next + 1) == 0));
    if (next[0] != 0 && (nextHere || !nextAfterPad)) {
        NoticeChunk({TKind::MissingPad, chunk.ChunkID, chunk.Offset, chunk.Size,
                     QStringLiteral("Chunk %1 at offset %2 has odd length %3 and no pad byte")
                         .arg(Quoted(chunk.ChunkID), QString::number(chunk.Offset),
                              QString::number(chunk.Size))});
        return;
    }
    chunk.PadNonZero = next[0] != 0;
    if (chunk.PadNonZero)
        NoticeChunk({TKind::NonZeroPad, chunk.ChunkID, dataEnd, chunk.Size,
                     QStringLiteral("The pad byte at offset %1 after chunk %2 is not zero")
                         .arg(QString::number(dataEnd), Quoted(chunk.ChunkID))});
    chunk.PadOnDisk = true;
    ++position;
}
