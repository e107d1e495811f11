#include "Riff/TRiffRW.h"

#include "Riff/ERiffError.h"
#include "Riff/InPlacePlan.h"
#include "io/EFileError.h"
#include "io/TAtomicFile.h"
#include "io/TFileHandle.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_set>
#include <utility>

// Saving onto the source file
// ---------------------------
// "Tag && Save" changes only chunks after the audio. The chunks in front that are
// unchanged and still at their places (the kept prefix) are never written again;
// the rest of the file (the retired tail) is replaced in one of the ways below
// (planned by PlanInPlaceSave), each a sequence of writes after which a crash leaves
// a file whose prefix is intact and that loads with either the old or the new tail
// (a loader that ignores the header size, like ours, finds the old tag first in the
// first way and the new one first in the second). Each step is flushed to disk
// before the next, and the file also loads when a step stops between two of its
// writes: bytes are only written where a "JUNK" header covers them or after the last
// chunk (zeros there load as a zero tail), and each chunk header is one 8-byte write.
// While the save runs the new tail's last chunk is padded; the final cut drops that
// pad, so the file ends with its last chunk as station software reads it.
//
// Append (the usual way), after the old tail or over filler that stopped saves left
// at the end of the file:
//   1. grow the file with zeros as far as the new tail needs (a multiple of 8 bytes);
//   2. write one "JUNK" header over the region;
//   3. write the new tail chunks into that region, all but the first chunk's
//      header, and a "JUNK" header over what they leave of the region;
//   4. link them: write the first chunk's header over the region's "JUNK" header;
//   5. rewrite the 12-byte header with the new size (standard readers now see the
//      prefix, the old tail and the new tail);
//   6. cut off what the tail left of the region;
//   7. overwrite the 8-byte header of the first retired chunk with a "JUNK" header
//      that covers the whole old tail: the new tail is now the only one;
//   8. overwrite the old tail's bytes with zeros: the replaced document is gone.
// Before step 5 and again before step 6 the file must still be as this save left it;
// another program's change, or a failure in steps 1 to 6, backs the save out: the old
// header, and the old length (or, when another program appended, a "JUNK" header over
// this save's region, so that its bytes stay reachable).
//
// Into filler: when the retired tail begins with "JUNK" filler (left by an earlier
// save) large enough for the new tail, the new tail goes there and the file shrinks:
//   1. write the new tail's bytes inside the filler, leaving its 8-byte header in
//      place and closing the rest of it with a "JUNK" header of its own;
//   2. overwrite the filler's header with the first new chunk's header;
//   3. rewrite the 12-byte header with the new size;
//   4. truncate the file after the new tail (the old tail goes with it).
// Saves thus alternate between the two ways, so filler never piles up: there is
// at most one "JUNK" chunk left, all zeros, and the file stays within one old tail of
// its size.
//
// When the kept prefix is smaller than what would have to be written (and the file
// has no other names), or the old tail cannot become one filler, the whole file is
// written anew (temporary file, rename).

namespace
{

constexpr qint64 HeaderSize = 12;
constexpr qint64 ChunkHeaderSize = 8;
constexpr qint64 MaxField = 0xFFFFFFFFLL;
constexpr TFourCC RiffId("RIFF");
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

quint32 ReadLE32(const char *p)
{
    return quint32(quint8(p[0])) | quint32(quint8(p[1])) << 8 | quint32(quint8(p[2])) << 16 |
           quint32(quint8(p[3])) << 24;
}

void WriteLE32(char *p, qint64 value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((value >> (8 * i)) & 0xFF);
}

quint64 ReadLE64(const char *p)
{
    return quint64(ReadLE32(p)) | quint64(ReadLE32(p + 4)) << 32;
}

void WriteLE64(char *p, qint64 value)
{
    for (int i = 0; i < 8; ++i)
        p[i] = char((quint64(value) >> (8 * i)) & 0xFF);
}

bool IsWideForm(const TFourCC &id)
{
    return id == Rf64Id || id == Bw64Id;
}

qint64 Padded(qint64 size)
{
    return size + (size & 1);
}

// The 8 bytes of a chunk header (or, with the form type, the 12 of the file header).
QByteArray HeaderBytes(const TFourCC &id, qint64 size)
{
    QByteArray bytes(int(ChunkHeaderSize), '\0');
    std::memcpy(bytes.data(), id.Data(), 4);
    WriteLE32(bytes.data() + 4, size);
    return bytes;
}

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

} // namespace

struct TRiffRW::TChunkInfo {
    TFourCC ChunkID;
    qint64 Offset = -1; // header offset in the source file; -1 when not from there
    qint64 Size = 0;    // data length in the source file
    bool PadOnDisk = false;
    bool PadNonZero = false; // the pad byte on disk is not zero (written so by another program)
    bool Held = false;       // Data holds the chunk's bytes (read or written by a caller)
    QByteArray Data;

    qint64 Length() const { return Held ? qint64(Data.size()) : Size; }
};

struct TRiffRW::TSource {
    TSourceFile File;
    std::vector<qint64> Order; // header offsets of the file's chunks, in file order
    // Where a chunk after the last one would start: the file length, plus one when
    // the last chunk has odd length and the file ends without its pad byte.
    qint64 PaddedEnd = HeaderSize;
};

// One chunk as a save writes it.
struct TRiffRW::TSaveItem {
    TChunkInfo *Chunk;
    qint64 Length;
    TFourCC Id;             // the id written (a "JUNK" placeholder becomes "ds64")
    bool Generated = false; // Bytes are written instead of the chunk's
    QByteArray Bytes;
};

// A save's file: its form, its chunks and, in a 64-bit form, the "ds64" chunk in front.
struct TRiffRW::TOutput {
    TFourCC Form;
    std::vector<TSaveItem> Items;
    std::unique_ptr<TChunkInfo> NewDs64; // a "ds64" chunk the save adds in front
    qint64 Total = 0;

    bool Wide() const { return Form != RiffId; }
    // The 32-bit size field of a chunk: 0xFFFFFFFF in a 64-bit form when "ds64" holds it.
    qint64 SizeField(qint64 length) const
    {
        return Wide() && length > MaxField ? MaxField : length;
    }
};

TRiffRW::TRiffRW() = default;

TRiffRW::~TRiffRW()
{
    Clear();
}

IRiffRW CreateRiffRW()
{
    return std::make_shared<TRiffRW>();
}

TFourCC TRiffRW::GetFourCC() const
{
    return FFourCC;
}

void TRiffRW::SetFourCC(const TFourCC &value)
{
    FFourCC = value;
}

int TRiffRW::GetChunkCount() const
{
    return int(FChunks.size());
}

TRiffRW::TChunkInfo &TRiffRW::At(int Index) const
{
    RIFF_CHECK(Index >= 0 && Index < GetChunkCount(), "Index out of range");
    return *FChunks[size_t(Index)];
}

QByteArray &TRiffRW::GetChunk(int Index)
{
    TChunkInfo &chunk = At(Index);
    if (!chunk.Held) {
        chunk.Data = ReadSource(chunk);
        chunk.Held = true;
    }
    return chunk.Data;
}

TFourCC TRiffRW::GetChunkName(int Index) const
{
    return At(Index).ChunkID;
}

void TRiffRW::Clear()
{
    FChunks.clear();
    FSource.reset();
    FNotices.clear();
}

int TRiffRW::IndexOf(const TFourCC &ChunkFourCC) const
{
    for (size_t i = 0; i < FChunks.size(); ++i)
        if (FChunks[i]->ChunkID == ChunkFourCC)
            return int(i);
    return -1;
}

QByteArray &TRiffRW::AddChunk(const TFourCC &ChunkFourCC)
{
    RIFF_CHECK(IndexOf(ChunkFourCC) < 0, "Chunk already exists");
    auto chunk = std::make_unique<TChunkInfo>();
    chunk->ChunkID = ChunkFourCC;
    chunk->Held = true;
    FChunks.push_back(std::move(chunk));
    return FChunks.back()->Data;
}

void TRiffRW::DeleteChunk(int Index)
{
    At(Index);
    FChunks.erase(FChunks.begin() + Index);
}

void TRiffRW::DeleteChunk(const TFourCC &ChunkFourCC)
{
    const int index = IndexOf(ChunkFourCC);
    if (index >= 0)
        DeleteChunk(index);
}

qint64 TRiffRW::ChunkSize(int Index) const
{
    return At(Index).Length();
}

qint64 TRiffRW::ChunkOffset(int Index) const
{
    return At(Index).Offset;
}

QByteArray TRiffRW::ReadChunk(int Index) const
{
    const TChunkInfo &chunk = At(Index);
    return chunk.Held ? chunk.Data : ReadSource(chunk);
}

void TRiffRW::ReplaceChunk(const TFourCC &ChunkFourCC, const QByteArray &data)
{
    while (IndexOf(ChunkFourCC) >= 0)
        DeleteChunk(ChunkFourCC);
    AddChunk(ChunkFourCC) = data;
}

const std::vector<TRiffNotice> &TRiffRW::Notices() const
{
    return FNotices;
}

QString TRiffRW::SourceFileName() const
{
    return FSource ? FSource->File.Name() : QString();
}

void TRiffRW::SetProgress(TProgress progress)
{
    FProgress = std::move(progress);
}

void TRiffRW::SetStepHook(TStepHook hook)
{
    FSaveOptions.StepHook = std::move(hook);
}

void TRiffRW::SetLockRequest(const TLockRequest &request)
{
    FLockRequest = request;
}

void TRiffRW::SetSaveOptions(const TSaveOptions &options)
{
    TStepHook hook = std::move(FSaveOptions.StepHook);
    FSaveOptions = options;
    FSaveOptions.StepHook = std::move(hook);
}

void TRiffRW::Step(const char *name) const
{
    if (FSaveOptions.StepHook)
        FSaveOptions.StepHook(name);
}

QByteArray TRiffRW::ReadSource(const TChunkInfo &chunk) const
{
    if (chunk.Offset < 0 || !FSource)
        return QByteArray();
    const TSourceFile &source = FSource->File;
    source.CheckContentUnchanged();
    QByteArray bytes(chunk.Size, Qt::Uninitialized);
    if (source.Handle().ReadAt(chunk.Offset + ChunkHeaderSize, bytes.data(), chunk.Size) !=
        chunk.Size) {
        source.CheckContentUnchanged();
        throw EFileError(
            QStringLiteral("Cannot read file \"%1\". It ends early").arg(source.Name()));
    }
    return bytes;
}

// Whether the chunk's bytes are still those at its place in the source file.
bool TRiffRW::SameAsSource(const TChunkInfo &chunk) const
{
    if (chunk.Offset < 0)
        return false;
    if (!chunk.Held)
        return true;
    if (chunk.Data.size() != chunk.Size)
        return false;
    constexpr qint64 Block = qint64(1) << 20;
    QByteArray buffer(int(std::min(Block, std::max<qint64>(chunk.Size, 1))), Qt::Uninitialized);
    for (qint64 done = 0; done < chunk.Size; done += Block) {
        const qint64 n = std::min(Block, chunk.Size - done);
        if (FSource->File.Handle().ReadAt(chunk.Offset + ChunkHeaderSize + done, buffer.data(),
                                          n) != n ||
            std::memcmp(buffer.constData(), chunk.Data.constData() + done, size_t(n)) != 0)
            return false;
    }
    return true;
}

void TRiffRW::LoadFromFile(const QString &Filename)
{
    Clear();
    TSourceFile file = TSourceFile::Open(Filename, FLockRequest);
    const qint64 length = file.Identity().Size;

    char header[HeaderSize];
    RIFF_CHECK(file.Handle().ReadAt(0, header, 8) == 8, "Can't read riff header");
    RIFF_CHECK(file.Handle().ReadAt(8, header + 8, 4) == 4, "Can't read riff type");
    FFourCC = TFourCC::FromBytes(header + 8);

    FSource = std::make_unique<TSource>();
    FSource->File = std::move(file);
    const TFileHandle &in = FSource->File.Handle();

    const TFourCC headerId = TFourCC::FromBytes(header);
    const bool wide = IsWideForm(headerId);
    FForm = wide ? headerId : RiffId;
    if (!wide && headerId != RiffId)
        FNotices.push_back({TRiffNotice::TKind::HeaderId, headerId, 0, 0,
                            QStringLiteral("Header id is %1, not \"RIFF\"").arg(Quoted(headerId))});

    using TKind = TRiffNotice::TKind;
    const auto refuse = [this](TKind kind, const TFourCC &id, qint64 at, qint64 size,
                               const QString &text, int line) {
        FNotices.push_back({kind, id, at, size, text});
        throw ERiffError::Check(text, __FILE__, line);
    };

    // The 64-bit forms keep the sizes that do not fit 32 bits in a "ds64" chunk, which
    // must come first: the RIFF size, the data size and a table for other chunks.
    qint64 declared = ReadLE32(header + 4);
    qint64 dataSize = -1;
    std::vector<std::pair<TFourCC, qint64>> table;
    if (wide) {
        char head[ChunkHeaderSize] = {};
        const bool there = in.ReadAt(HeaderSize, head, ChunkHeaderSize) == ChunkHeaderSize &&
                           TFourCC::FromBytes(head) == Ds64Id;
        if (!there)
            refuse(TKind::Ds64, TFourCC::FromBytes(head), HeaderSize, 0,
                   QStringLiteral("The %1 file has no \"ds64\" chunk first, where its 64-bit "
                                  "sizes belong")
                       .arg(headerId.Display()),
                   __LINE__);
        const qint64 size = ReadLE32(head + 4);
        if (size < Ds64Fixed || HeaderSize + ChunkHeaderSize + size > length)
            refuse(TKind::Ds64, Ds64Id, HeaderSize, size,
                   QStringLiteral("The \"ds64\" chunk declares %1 bytes; its sizes take %2, "
                                  "and %3 bytes remain in the file")
                       .arg(size)
                       .arg(Ds64Fixed)
                       .arg(length - HeaderSize - ChunkHeaderSize),
                   __LINE__);
        QByteArray bytes(int(size), Qt::Uninitialized);
        RIFF_CHECK(in.ReadAt(HeaderSize + ChunkHeaderSize, bytes.data(), size) == size,
                   "Can't read chunk data");
        const quint64 riffSize = ReadLE64(bytes.constData());
        const quint64 data = ReadLE64(bytes.constData() + 8);
        const qint64 entries = ReadLE32(bytes.constData() + 24);
        if (riffSize > quint64(std::numeric_limits<qint64>::max()) ||
            data > quint64(std::numeric_limits<qint64>::max()) ||
            Ds64Fixed + entries * Ds64Entry > size)
            refuse(TKind::Ds64, Ds64Id, HeaderSize, size,
                   QStringLiteral("The \"ds64\" chunk holds sizes no file has, or a table of "
                                  "%1 entries that runs past its %2 bytes")
                       .arg(entries)
                       .arg(size),
                   __LINE__);
        declared = qint64(riffSize);
        dataSize = qint64(data);
        FSampleCount = qint64(ReadLE64(bytes.constData() + 16));
        for (qint64 i = 0; i < entries; ++i) {
            const char *entry = bytes.constData() + Ds64Fixed + i * Ds64Entry;
            const quint64 chunkSize = ReadLE64(entry + 4);
            if (chunkSize > quint64(std::numeric_limits<qint64>::max()))
                refuse(TKind::Ds64, TFourCC::FromBytes(entry), HeaderSize, size,
                       QStringLiteral("The \"ds64\" table gives chunk %1 a size no file has")
                           .arg(Quoted(TFourCC::FromBytes(entry))),
                       __LINE__);
            table.emplace_back(TFourCC::FromBytes(entry), qint64(chunkSize));
        }
    }
    if (declared != length - 8)
        FNotices.push_back(
            {TKind::HeaderSize, headerId, 0, declared,
             QStringLiteral("%1 %2 disagrees with the %3 bytes that follow the header")
                 .arg(wide ? QStringLiteral("The RIFF size in \"ds64\"")
                           : QStringLiteral("Header size"))
                 .arg(declared)
                 .arg(length - 8)});
    // A 32-bit size of 0xFFFFFFFF in a 64-bit form stands for the size in "ds64": the
    // data size for the first "data" chunk, the next table entry of its id for others.
    const auto sizeFromDs64 = [&](const TFourCC &id) -> qint64 {
        if (id == DataId && dataSize >= 0)
            return std::exchange(dataSize, -1);
        const auto entry =
            std::find_if(table.begin(), table.end(), [&](const auto &e) { return e.first == id; });
        if (entry == table.end())
            return -1;
        const qint64 size = entry->second;
        table.erase(entry);
        return size;
    };

    std::unordered_set<quint32> seen;
    qint64 position = HeaderSize;
    while (position < length) {
        char head[ChunkHeaderSize] = {};
        const qint64 got = in.ReadAt(position, head, ChunkHeaderSize);
        if (got < ChunkHeaderSize) {
            // A chunk header cut short keeps its own message; other stray bytes at the
            // end (zeros, a pad byte written twice) are reported and left out.
            const bool cutHeader = std::all_of(head, head + std::min<qint64>(got, 4), IsIdByte);
            RIFF_CHECK(!cutHeader || got >= 4, "Can't read chunk type");
            RIFF_CHECK(!cutHeader, "Can't read chunk size");
            FNotices.push_back(
                {TKind::StrayBytes,
                 {},
                 position,
                 got,
                 QStringLiteral("%1 stray bytes at offset %2 after the last chunk are no chunk")
                     .arg(got)
                     .arg(position)});
            break;
        }
        const TFourCC id = TFourCC::FromBytes(head);
        qint64 size = ReadLE32(head + 4);
        if (ReadLE32(head) == 0) {
            // Zero bytes where a chunk should start: a header never finished (its silence
            // follows) or a save stopped after it grew the file. All zeros to the end are
            // one tail, not chunks; anything else after them is no chunk list.
            const qint64 data = in.FirstNonZero(position, length);
            if (data < 0) {
                FNotices.push_back(
                    {TKind::ZeroTail, id, position, length - position,
                     QStringLiteral("%1 zero bytes at offset %2 after the last chunk are no "
                                    "chunk; a save puts its chunks there")
                         .arg(length - position)
                         .arg(position)});
                break;
            }
            refuse(TKind::NotChunks, id, position, 0,
                   QStringLiteral("Zero bytes at offset %1, where a chunk should start, are "
                                  "followed by other bytes at offset %2: the file is no chunk "
                                  "list from offset %1 on")
                       .arg(position)
                       .arg(data),
                   __LINE__);
        }
        if (!std::all_of(head, head + 4, IsIdByte))
            refuse(TKind::NotChunks, id, position, size,
                   QStringLiteral("The bytes at offset %1 are no chunk: %2 is no chunk id (four "
                                  "printable characters)")
                       .arg(QString::number(position), Quoted(id)),
                   __LINE__);
        if (wide && size == MaxField) {
            size = sizeFromDs64(id);
            if (size < 0)
                refuse(TKind::Ds64, id, position, MaxField,
                       QStringLiteral("Chunk %1 at offset %2 leaves its size to \"ds64\", which "
                                      "holds none for it")
                           .arg(Quoted(id), QString::number(position)),
                       __LINE__);
        }
        const qint64 dataEnd = position + ChunkHeaderSize + size;
        if (dataEnd > length)
            refuse(TKind::PastEnd, id, position, size,
                   QStringLiteral("Chunk %1 at offset %2 declares %3 bytes, but only %4 remain in "
                                  "the file")
                       .arg(Quoted(id), QString::number(position), QString::number(size),
                            QString::number(length - position - ChunkHeaderSize)),
                   __LINE__);
        if (!wide && Padded(dataEnd) - 8 > MaxField)
            refuse(TKind::TooLarge, id, position, size,
                   QStringLiteral("Chunk %1 at offset %2 ends beyond the 4 GiB a RIFF file can "
                                  "describe")
                       .arg(Quoted(id), QString::number(position)),
                   __LINE__);
        if (!seen.insert(ReadLE32(head)).second)
            FNotices.push_back({TKind::RepeatedId, id, position, size,
                                QStringLiteral("Chunk %1 at offset %2 repeats an id seen before")
                                    .arg(Quoted(id), QString::number(position))});

        auto chunk = std::make_unique<TChunkInfo>();
        chunk->ChunkID = id;
        chunk->Offset = position;
        chunk->Size = size;
        position = dataEnd;
        // An odd chunk is followed by a pad byte, except the file's last chunk, which
        // ends the file. Files written without one still load: a byte there that starts
        // the next chunk's id belongs to it; a non-zero byte followed by the next chunk
        // (or the end) is a pad byte all the same.
        if ((size & 1) && dataEnd < length) {
            char next[5] = {};
            const qint64 n = in.ReadAt(dataEnd, next, 5);
            const bool nextHere = n >= 4 && std::all_of(next, next + 4, IsIdByte);
            const bool nextAfterPad =
                n == 1 ||
                (n == 5 && (std::all_of(next + 1, next + 5, IsIdByte) || ReadLE32(next + 1) == 0));
            if (next[0] == 0 || (!nextHere && nextAfterPad)) {
                chunk->PadNonZero = next[0] != 0;
                if (next[0] != 0)
                    FNotices.push_back(
                        {TKind::NonZeroPad, id, dataEnd, size,
                         QStringLiteral("The pad byte at offset %1 after chunk %2 is not zero")
                             .arg(QString::number(dataEnd), Quoted(id))});
                chunk->PadOnDisk = true;
                ++position;
            } else {
                FNotices.push_back(
                    {TKind::MissingPad, id, chunk->Offset, size,
                     QStringLiteral("Chunk %1 at offset %2 has odd length %3 and no pad byte")
                         .arg(Quoted(id), QString::number(chunk->Offset), QString::number(size))});
            }
        }
        FSource->Order.push_back(chunk->Offset);
        FSource->PaddedEnd = dataEnd + (size & 1);
        FChunks.push_back(std::move(chunk));
    }
}

// The chunks as a save writes them. A RIFF file whose chunks fit the 32-bit sizes stays
// RIFF; one that does not becomes RF64, with a "ds64" chunk in front (a "JUNK" chunk of
// its size that recorders leave there for this becomes it); a 64-bit form stays what it
// is, its "ds64" rewritten with the sizes of the file saved.
TRiffRW::TOutput TRiffRW::Plan() const
{
    TOutput out;
    for (const auto &chunk : FChunks)
        out.Items.push_back({chunk.get(), chunk->Length(), chunk->ChunkID, false, {}});
    const bool fits = std::all_of(out.Items.begin(), out.Items.end(),
                                  [](const TSaveItem &item) { return item.Length <= MaxField; }) &&
                      FileLength(out.Items) - 8 <= MaxField;
    out.Form = FForm != RiffId ? FForm : fits ? RiffId : Rf64Id;
    if (!out.Wide()) {
        out.Total = FileLength(out.Items);
        return out;
    }

    // The "ds64" chunk: the first chunk when it is one, or the placeholder, or a new one.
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
    // The sizes over 32 bits: the first "data" chunk's goes into the data size, others
    // into the table.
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
    out.Total = FileLength(out.Items);

    // The sample count stays what the file said; a RIFF recording turning RF64 counts its
    // frames from the block size of its format.
    qint64 samples = FSampleCount;
    if (FForm == RiffId) {
        const int fmt = IndexOf(TFourCC("fmt "));
        const QByteArray format = fmt >= 0 ? ReadChunk(fmt) : QByteArray();
        const qint64 block =
            format.size() >= 14 ? qint64(ReadLE32(format.constData() + 12) & 0xFFFF) : 0;
        samples = block > 0 ? dataSize / block : 0;
    }
    ds64.Bytes = QByteArray(int(ds64.Length), '\0');
    char *p = ds64.Bytes.data();
    WriteLE64(p, out.Total - 8);
    WriteLE64(p + 8, dataSize);
    WriteLE64(p + 16, samples);
    WriteLE32(p + 24, qint64(table.size()));
    for (size_t i = 0; i < table.size(); ++i) {
        std::memcpy(p + Ds64Fixed + i * Ds64Entry, table[i].first.Data(), 4);
        WriteLE64(p + Ds64Fixed + i * Ds64Entry + 4, table[i].second);
    }
    return out;
}

// The length of a file of these chunks: odd chunks are padded but the last one, which
// ends the file.
qint64 TRiffRW::FileLength(const std::vector<TSaveItem> &items)
{
    qint64 total = HeaderSize;
    for (const TSaveItem &item : items)
        total += ChunkHeaderSize + Padded(item.Length);
    if (!items.empty())
        total -= items.back().Length & 1;
    return total;
}

void TRiffRW::SaveToFile(const QString &Filename)
{
    const bool ontoSource = FSource && FSource->File.IsTarget(Filename);
    if (ontoSource) {
        // One writer at a time, and never over a file another program wrote since the load.
        FSource->File.Lock(TLockMode::Exclusive, FSaveOptions.LockWait);
        FSource->File.CheckPathUnchanged();
        if (SaveInPlace())
            return;
    }
    SaveNewFile(Filename, ontoSource);
}

void TRiffRW::SaveNewFile(const QString &Filename, bool ontoSource)
{
    TOutput output = Plan();
    std::vector<TSaveItem> &items = output.Items;
    const qint64 total = output.Total;
    bool fromSource = false;
    for (const TSaveItem &item : items)
        fromSource = fromSource || (!item.Chunk->Held && !item.Generated);
    if (fromSource)
        FSource->File.CheckContentUnchanged();

    TAtomicFile temp(Filename, ontoSource ? &FSource->File : nullptr, FSaveOptions);
    TFileHandle &out = temp.File();
    const auto report = [&](qint64 done) {
        if (FProgress)
            FProgress(done, total);
    };
    const auto isLast = [&](size_t i) { return i + 1 == items.size(); };
    // Filler holds nothing: its bytes are written as zeros, so that nothing an earlier
    // save retired into it travels into the copy.
    const auto isFiller = [](const TSaveItem &item) { return item.Id == JunkId; };

    // The chunks in front that the new file holds at the same offsets as the source are
    // copied as one range from offset 0: block-aligned, so that a filesystem that clones
    // (XFS, btrfs) shares their blocks instead of writing them again. A "ds64" chunk of
    // the same size is copied with them and written anew over its copy.
    size_t first = 0;
    qint64 position = HeaderSize;
    qint64 cloned = 0;
    for (; first < items.size(); ++first) {
        const TSaveItem &item = items[first];
        const TChunkInfo &chunk = *item.Chunk;
        const bool sameBytes = item.Generated ? chunk.Size == item.Length : SameAsSource(chunk);
        if (chunk.Offset != position || !sameBytes ||
            ((chunk.Size & 1) && (!chunk.PadOnDisk || chunk.PadNonZero) && !isLast(first)) ||
            (isFiller(item) &&
             FSource->File.Handle().FirstNonZero(chunk.Offset + ChunkHeaderSize,
                                                 chunk.Offset + ChunkHeaderSize + chunk.Size) >= 0))
            break;
        position += ChunkHeaderSize + Padded(chunk.Size);
        cloned = isLast(first) ? position - (chunk.Size & 1) : position;
    }
    if (first > 0)
        RIFF_CHECK_WRITE(out.CopyFrom(FSource->File.Handle(), 0, 0, cloned, report) == cloned,
                         "Can't write chunk data", out);

    QByteArray header = HeaderBytes(output.Form, output.Wide() ? MaxField : total - 8);
    RIFF_CHECK_WRITE(out.WriteAt(0, header.constData(), 8) == 8, "Can't write riff header", out);
    RIFF_CHECK_WRITE(out.WriteAt(8, FFourCC.Data(), 4) == 4, "Can't write riff type", out);

    std::vector<qint64> offsets;
    position = HeaderSize;
    for (size_t i = 0; i < items.size(); ++i) {
        const TSaveItem &item = items[i];
        offsets.push_back(position);
        if (i < first && !item.Generated) {
            // A copied header in a 64-bit form may leave its size to "ds64", whose table
            // this save writes anew: each such header is written anew too.
            if (output.Wide()) {
                header = HeaderBytes(item.Id, output.SizeField(item.Length));
                RIFF_CHECK_WRITE(out.WriteAt(position, header.constData(), 8) == 8,
                                 "Can't write chunk size", out);
            }
            position += ChunkHeaderSize + Padded(item.Length);
            continue;
        }
        header = HeaderBytes(item.Id, output.SizeField(item.Length));
        RIFF_CHECK_WRITE(out.WriteAt(position, header.constData(), 4) == 4,
                         "Can't write chunk type", out);
        RIFF_CHECK_WRITE(out.WriteAt(position + 4, header.constData() + 4, 4) == 4,
                         "Can't write chunk size", out);
        position += ChunkHeaderSize;
        const bool written =
            item.Generated
                ? out.WriteAt(position, item.Bytes.constData(), item.Length) == item.Length
            : isFiller(item) ? out.WriteZeros(position, position + item.Length)
            : item.Chunk->Held
                ? out.WriteAt(position, item.Chunk->Data.constData(), item.Length) == item.Length
                : out.CopyFrom(FSource->File.Handle(), item.Chunk->Offset + ChunkHeaderSize,
                               position, item.Length,
                               [&](qint64 done) { report(position + done); }) == item.Length;
        RIFF_CHECK_WRITE(written, "Can't write chunk data", out);
        position += item.Length;
        if ((item.Length & 1) && !isLast(i)) {
            RIFF_CHECK_WRITE(out.WriteAt(position, "", 1) == 1, "Can't write chunk data", out);
            ++position;
        }
        report(position);
    }
    // Bytes copied from a source that changed meanwhile would make a mixed file.
    if (fromSource)
        FSource->File.CheckContentUnchanged();
    temp.Commit();

    if (!ontoSource)
        return;
    // The container now describes the new file, which stays open and locked; the old
    // inode goes with the old handle.
    FSource->File.Adopt(FSource->File.Name(), temp.TakeFile());
    FSource->Order = offsets;
    FSource->PaddedEnd = total + (items.empty() ? 0 : items.back().Length & 1);
    if (output.NewDs64)
        FChunks.insert(FChunks.begin(), std::move(output.NewDs64));
    if (output.Wide() && FForm == RiffId)
        FSampleCount = qint64(ReadLE64(items.front().Bytes.constData() + 16));
    FForm = output.Form;
    for (size_t i = 0; i < items.size(); ++i) {
        TChunkInfo &chunk = *items[i].Chunk;
        chunk.ChunkID = items[i].Id;
        chunk.Offset = offsets[i];
        chunk.Size = items[i].Length;
        chunk.PadOnDisk = (items[i].Length & 1) && !isLast(i);
        chunk.PadNonZero = false;
        if (isFiller(items[i]) || items[i].Generated) {
            chunk.Held = false; // its bytes are those in the file now
            chunk.Data.clear();
        }
    }
}

// Carries out an in-place plan on the source file, reporting every write to the step
// hook so that a test can stop the save between any two of them. Before the first
// write and again before the file is cut to its final length, the file must still be
// the one this save is writing (no other program wrote, appended or replaced it);
// otherwise the save backs out its own writes and throws.
class TRiffRW::TInPlaceWriter
{
public:
    // In a 64-bit form the file's size is the RIFF size of "ds64" (8 bytes at offset 20);
    // in RIFF the size field of the 12-byte header.
    TInPlaceWriter(TRiffRW &riff, TFileHandle &file) : FRiff(riff), FFile(file)
    {
        FWide = FRiff.FForm != RiffId;
        const qint64 saved = FWide ? Ds64SizeAt + 8 : HeaderSize;
        FOldHeader.resize(int(saved));
        RIFF_CHECK(FRiff.FSource->File.Handle().ReadAt(0, FOldHeader.data(), saved) == saved,
                   "Can't read riff header");
        FHeader = HeaderBytes(RiffId, 0);
        FHeader.append(FRiff.FFourCC.Data(), 4);
        Checkpoint();
    }
    // The file has become a 64-bit form (a RIFF file over its placeholder).
    void SetWide() { FWide = true; }

    void Put(qint64 at, const QByteArray &bytes, const char *text)
    {
        RIFF_CHECK_WRITE(FFile.WriteAt(at, bytes.constData(), bytes.size()) == bytes.size(), text,
                         FFile);
        FRiff.Step("write");
    }
    void Cut(qint64 size)
    {
        if (!FFile.Truncate(size))
            throw EFileError(QStringLiteral("Cannot write file \"%1\". %2")
                                 .arg(FRiff.SourceFileName(), FFile.LastError()));
        FRiff.Step("write");
    }
    void WriteHeader(qint64 end)
    {
        if (FWide) {
            QByteArray size(8, '\0');
            WriteLE64(size.data(), end - 8);
            Put(Ds64SizeAt, size, "Can't write riff header");
            return;
        }
        WriteLE32(FHeader.data() + 4, end - 8);
        Put(0, FHeader, "Can't write riff header");
    }
    // Overwrites [from, to) with zeros.
    void Zero(qint64 from, qint64 to)
    {
        RIFF_CHECK_WRITE(FFile.WriteZeros(from, to), "Can't write chunk data", FFile);
        FRiff.Step("write");
    }
    // Flushes the writes so far and records the file's state as this save left it.
    void Sync(const char *step)
    {
        if (!FFile.Sync())
            throw EFileError(QStringLiteral("Cannot write file \"%1\". %2")
                                 .arg(FRiff.SourceFileName(), FFile.LastError()));
        Checkpoint();
        FRiff.Step(step);
    }
    // Throws EFileError (Changed) when the name no longer stands for the file in the
    // state this save's own last step left it in.
    void CheckNoOtherWriter() const
    {
        const auto now = TFileIdentity::OfPath(FRiff.SourceFileName());
        if (!now || !now->SameState(FState))
            throw EFileError(QStringLiteral("File \"%1\" changed since it was opened; it was not "
                                            "overwritten")
                                 .arg(FRiff.SourceFileName()),
                             EFileError::TKind::Changed);
    }
    // Writes the tail chunks from at on, each header in one write; the first chunk's
    // header is left out when skipFirstHeader. Returns the offsets of their headers.
    std::vector<qint64> WriteTail(const std::vector<TChunkInfo *> &tail, qint64 at,
                                  bool skipFirstHeader, qint64 tailBytes)
    {
        std::vector<qint64> offsets;
        qint64 done = 0;
        const auto report = [&](qint64 n) {
            if (FRiff.FProgress)
                FRiff.FProgress(n, tailBytes);
        };
        for (TChunkInfo *chunk : tail) {
            offsets.push_back(at);
            const qint64 size = chunk->Length();
            if (!(skipFirstHeader && offsets.size() == 1))
                Put(at, HeaderBytes(chunk->ChunkID, size), "Can't write chunk type");
            at += ChunkHeaderSize;
            const qint64 written =
                chunk->Held
                    ? FFile.WriteAt(at, chunk->Data.constData(), size)
                    : FFile.CopyFrom(FRiff.FSource->File.Handle(), chunk->Offset + ChunkHeaderSize,
                                     at, size, [&](qint64 n) { report(done + n); });
            RIFF_CHECK_WRITE(written == size, "Can't write chunk data", FFile);
            FRiff.Step("write");
            at += size;
            if (size & 1) {
                Put(at, QByteArray(1, '\0'), "Can't write chunk data");
                ++at;
            }
            done += ChunkHeaderSize + Padded(size);
            report(done);
        }
        return offsets;
    }

    // Puts the file back as it was loaded: the bytes in undo (offset, bytes), the old
    // header, and, when this save grew the file from grownFrom to grownTo, the old
    // length; when another program added to the file meanwhile, what this save wrote is
    // covered by a "JUNK" header instead, so the other program's bytes stay reachable.
    // Best effort: the error that caused it goes on.
    void BackOut(qint64 oldLength, qint64 grownFrom, qint64 grownTo,
                 const std::vector<std::pair<qint64, QByteArray>> &undo)
    {
        for (const auto &[at, bytes] : undo)
            FFile.WriteAt(at, bytes.constData(), bytes.size());
        FFile.WriteAt(0, FOldHeader.constData(), FOldHeader.size());
        struct stat st {
        };
        if (grownTo > oldLength && ::fstat(FFile.Fd(), &st) == 0) {
            if (st.st_size == grownTo) {
                FFile.Truncate(oldLength);
            } else if (st.st_size > grownTo && grownTo - grownFrom >= ChunkHeaderSize) {
                const QByteArray junk = HeaderBytes(JunkId, grownTo - grownFrom - ChunkHeaderSize);
                FFile.WriteAt(grownFrom, junk.constData(), junk.size());
            }
        }
        FFile.Sync();
        // The bytes are the loaded ones again; only the time stamp may have moved.
        if (::fstat(FFile.Fd(), &st) == 0 && st.st_size == oldLength)
            FRiff.FSource->File.Refresh();
    }

private:
    void Checkpoint() { FState = TFileIdentity::Of(FFile.Stat()); }

    TRiffRW &FRiff;
    TFileHandle &FFile;
    QByteArray FOldHeader; // the file's bytes up to its size field, as loaded
    QByteArray FHeader;
    bool FWide = false;
    TFileIdentity FState;
};

bool TRiffRW::SaveInPlace()
{
    const TOutput output = Plan();
    TSource &source = *FSource;
    const qint64 length = source.File.Identity().Size;
    // A RIFF file that outgrows 32 bits turns RF64 in place only over its placeholder.
    const bool promote = output.Wide() && FForm == RiffId;
    if (output.NewDs64)
        return false;
    if (output.Wide()) {
        // The sizes "ds64" holds besides the file's own must stay what they are on disk.
        const TChunkInfo &ds64 = *FChunks.front();
        if (ds64.Offset != HeaderSize || output.Items.front().Length != ds64.Size)
            return false;
        if (!promote && ReadSource(ds64).mid(8) != output.Items.front().Bytes.mid(8))
            return false;
    }

    std::vector<TPlanChunk> planned;
    for (const auto &chunk : FChunks)
        planned.push_back({chunk->ChunkID, chunk->Offset, chunk->Size, chunk->PadOnDisk,
                           chunk->Length(), SameAsSource(*chunk)});
    TPlanFile file;
    file.Order = source.Order;
    file.Length = length;
    file.PaddedEnd = source.PaddedEnd;
    file.HardLinked = source.File.Identity().Links > 1;
    file.Wide = output.Wide();
    const TInPlacePlan plan = PlanInPlaceSave(planned, file);
    using TWay = TInPlacePlan::TWay;
    if (plan.Way == TWay::Rewrite)
        return false;
    if (output.Wide()) {
        // "ds64" and the data chunk whose size it holds stay in front; the new tail's
        // sizes fit their own fields.
        const int data = IndexOf(DataId);
        if (plan.Kept == 0 || (data >= 0 && size_t(data) >= plan.Kept) ||
            std::any_of(plan.Tail.begin(), plan.Tail.end(),
                        [&](size_t i) { return FChunks[i]->Length() > MaxField; }) ||
            (promote && plan.Way != TWay::Append))
            return false;
    }

    TFileHandle handle = TFileHandle::Open(source.File.Name(), true);
    if (!TFileIdentity::Of(handle.Stat()).SameFile(source.File.Identity()))
        return false;
    TInPlaceWriter writer(*this, handle);
    writer.CheckNoOtherWriter();

    std::vector<TChunkInfo *> tail;
    for (const size_t i : plan.Tail)
        tail.push_back(FChunks[i].get());
    const auto linkHeader = [&] {
        return HeaderBytes(tail.front()->ChunkID, tail.front()->Length());
    };

    std::vector<qint64> offsets;
    bool retired = false; // the old tail stays as one "JUNK" chunk
    switch (plan.Way) {
    case TWay::IntoFiller: {
        // Into the filler at Start, whose header stays until the new tail is complete.
        const QByteArray filler = HeaderBytes(JunkId, plan.FreeEnd - plan.Start - ChunkHeaderSize);
        try {
            offsets = writer.WriteTail(tail, plan.Start, true, plan.TailBytes);
            const qint64 filled = plan.Start + plan.TailBytes;
            if (filled < plan.FreeEnd)
                writer.Put(filled, HeaderBytes(JunkId, plan.FreeEnd - filled - ChunkHeaderSize),
                           "Can't write chunk type");
            writer.Sync("tail written into filler");
            writer.Put(plan.Start, linkHeader(), "Can't write chunk type");
            writer.Sync("tail linked");
            writer.CheckNoOtherWriter();
            writer.WriteHeader(plan.End);
            writer.Sync("header written");
            writer.CheckNoOtherWriter();
        } catch (const std::exception &) {
            writer.BackOut(length, length, length, {{plan.Start, filler}});
            throw;
        }
        writer.Cut(plan.End);
        writer.Sync("truncated");
        break;
    }
    case TWay::CutOnly:
        try {
            writer.WriteHeader(plan.End);
            writer.Sync("header written");
            writer.CheckNoOtherWriter();
        } catch (const std::exception &) {
            writer.BackOut(length, length, length, {});
            throw;
        }
        if (length > plan.End) {
            writer.Cut(plan.End);
            writer.Sync("truncated");
        }
        break;
    case TWay::Append: {
        // Append after the end, inside a "JUNK" chunk that covers the new bytes until
        // the tail is complete. The file first grows by zeros that read as empty
        // chunks: whole ones, so the region is a multiple of 8 bytes; what the tail
        // leaves of it (none, or 8 bytes or more) is filler that is cut off at the end.
        // Filler at the end of the file, left by stopped saves, is reused as the start of
        // the region: it grows only as far as the tail needs.
        const qint64 from = plan.From;
        const qint64 grownTo = from + plan.Region;
        std::vector<std::pair<qint64, QByteArray>> undo;
        if (plan.Reuse > 0)
            undo.emplace_back(from, HeaderBytes(JunkId, plan.Reuse - ChunkHeaderSize));
        // The chunk before the region may end the file without its pad byte while stray
        // bytes follow it: that byte becomes its pad, so it must be zero.
        const bool padBefore = std::any_of(FChunks.begin(), FChunks.end(), [&](const auto &c) {
            return c->Offset >= 0 && (c->Size & 1) &&
                   c->Offset + ChunkHeaderSize + c->Size + 1 == from && from <= length;
        });
        char pad = 0;
        if (padBefore && source.File.Handle().ReadAt(from - 1, &pad, 1) == 1 && pad != 0)
            writer.Put(from - 1, QByteArray(1, '\0'), "Can't write chunk data");
        if (promote) {
            // The placeholder's bytes and header, and the RIFF header, as they were.
            undo.emplace_back(HeaderSize, HeaderBytes(JunkId, Ds64Fixed));
            undo.emplace_back(HeaderSize + ChunkHeaderSize, QByteArray(int(Ds64Fixed), '\0'));
            source.File.Handle().ReadAt(HeaderSize + ChunkHeaderSize, undo.back().second.data(),
                                        Ds64Fixed);
        }
        try {
            if (promote) {
                // The file turns RF64 before it grows past 4 GiB, each step a file that
                // loads: the placeholder's bytes first (still "JUNK", so ignored), then its
                // name, then the header.
                QByteArray ds64 = output.Items.front().Bytes;
                WriteLE64(ds64.data(), length - 8);
                writer.Put(HeaderSize + ChunkHeaderSize, ds64, "Can't write chunk data");
                writer.Sync("ds64 written");
                writer.Put(HeaderSize, HeaderBytes(Ds64Id, Ds64Fixed), "Can't write chunk type");
                writer.Sync("ds64 named");
                QByteArray header = HeaderBytes(output.Form, MaxField);
                header.append(FFourCC.Data(), 4);
                writer.Put(0, header, "Can't write riff header");
                writer.Sync("form promoted");
                writer.SetWide();
            }
            if (plan.Region > plan.Reuse) {
                writer.Cut(grownTo);
                writer.Sync("file extended");
            }
            writer.Put(from, HeaderBytes(JunkId, plan.Region - ChunkHeaderSize),
                       "Can't write chunk type");
            writer.Sync("filler written");
            offsets = writer.WriteTail(tail, from, true, plan.TailBytes);
            if (plan.Region > plan.TailBytes)
                writer.Put(plan.End,
                           HeaderBytes(JunkId, plan.Region - plan.TailBytes - ChunkHeaderSize),
                           "Can't write chunk type");
            writer.Sync("tail appended");
            writer.Put(from, linkHeader(), "Can't write chunk type");
            writer.Sync("tail linked");
            writer.CheckNoOtherWriter();
            writer.WriteHeader(plan.End);
            writer.Sync("header written");
            writer.CheckNoOtherWriter();
            if (grownTo != plan.End) {
                writer.Cut(plan.End);
                writer.Sync("truncated");
            }
        } catch (const std::exception &) {
            writer.BackOut(length, from, plan.Region > plan.Reuse ? grownTo : length, undo);
            throw;
        }
        if (from > plan.Start) {
            // The old tail becomes one filler, then its bytes (the replaced document
            // among them) are overwritten: nothing of it stays in the file.
            writer.Put(plan.Start, HeaderBytes(JunkId, from - plan.Start - ChunkHeaderSize),
                       "Can't write chunk type");
            writer.Sync("old tail retired");
            writer.Zero(plan.Start + ChunkHeaderSize, from);
            writer.Sync("old tail zeroed");
            retired = true;
        }
        break;
    }
    case TWay::Rewrite:
        break;
    }

    // The chunk list now matches the file.
    std::vector<std::unique_ptr<TChunkInfo>> chunks;
    for (size_t i = 0; i < plan.Kept; ++i)
        chunks.push_back(std::move(FChunks[i]));
    if (retired) {
        auto filler = std::make_unique<TChunkInfo>();
        filler->ChunkID = JunkId;
        filler->Offset = plan.Start;
        filler->Size = offsets.front() - plan.Start - ChunkHeaderSize;
        chunks.push_back(std::move(filler));
    }
    for (size_t i = 0; i < tail.size(); ++i) {
        TChunkInfo &chunk = *tail[i];
        chunk.Size = chunk.Length();
        chunk.Offset = offsets[i];
        chunk.PadOnDisk = (chunk.Size & 1) && i + 1 < tail.size();
        chunk.PadNonZero = false;
        chunks.push_back(std::move(FChunks[plan.Tail[i]]));
    }
    if (plan.Kept > 0 && (chunks[plan.Kept - 1]->Size & 1))
        chunks[plan.Kept - 1]->PadOnDisk = plan.Kept < chunks.size();
    FChunks = std::move(chunks);
    if (promote) {
        FChunks.front()->ChunkID = Ds64Id;
        FChunks.front()->Held = false;
        FChunks.front()->Data.clear();
        FSampleCount = qint64(ReadLE64(output.Items.front().Bytes.constData() + 16));
        FForm = output.Form;
    }

    source.Order.clear();
    for (const auto &chunk : FChunks)
        source.Order.push_back(chunk->Offset);
    source.PaddedEnd = plan.PaddedEnd;
    source.File.Refresh();
    return true;
}
