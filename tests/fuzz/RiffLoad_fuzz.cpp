// Fuzzes loading a RIFF or RF64 file and what a tag save then does with it: every chunk
// that loads lies inside the file, a save to a new file gives back every chunk
// byte for byte (filler as zeros), and a tag saved onto the file itself leaves the
// other chunks as they were with the tag last; a trailer after the form, and stray bytes
// after the last chunk other than zeros, stay the file's end. A refusal is an ERiffError; anything
// else the load throws is a finding.
#include "Riff/ERiffError.h"
#include "Riff/TRiffRW.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

// A scratch folder in memory (tmpfs when there is one), made once per process and
// removed when it ends.
struct TScratch {
    QString Folder;
    TScratch()
    {
        QByteArray pattern =
            (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + QByteArray("/riff-fuzz-XXXXXX");
        if (!mkdtemp(pattern.data()))
            std::abort();
        Folder = QString::fromLocal8Bit(pattern);
    }
    ~TScratch() { QDir(Folder).removeRecursively(); }
};

const QString &Scratch()
{
    static const TScratch scratch;
    return scratch.Folder;
}

void WriteWhole(const QString &path, const std::uint8_t *data, std::size_t size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        std::abort();
}

using TChunks = std::vector<std::pair<QByteArray, QByteArray>>;

// The chunks as (id, bytes); the first "ds64" of a 64-bit form without its bytes (a save
// writes it anew with the sizes of the file it writes, checked by the loads instead).
TChunks Chunks(TRiffRW &riff, bool skipFiller)
{
    TChunks out;
    for (int i = 0; i < riff.GetChunkCount(); ++i) {
        const TFourCC id = riff.GetChunkName(i);
        const bool sizes = i == 0 && id == TFourCC("ds64") && riff.Form() != TFourCC("RIFF");
        if (!(skipFiller && id == TFourCC("JUNK")))
            out.emplace_back(QByteArray(id.Data(), 4), sizes ? QByteArray() : riff.ReadChunk(i));
    }
    return out;
}

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// The bytes after the chunks that every save keeps at the end of the file, as the load
// noticed them: a trailer after the form, or stray bytes other than zeros; empty without.
QByteArray TrailerOf(const TRiffRW &riff, const QString &path)
{
    using TKind = TRiffNotice::TKind;
    for (const TRiffNotice &n : riff.Notices())
        if (n.Kind == TKind::Trailer || n.Kind == TKind::StrayBytes) {
            QFile f(path);
            Check(f.open(QIODevice::ReadOnly) && f.seek(n.Offset));
            const QByteArray bytes = f.readAll();
            Check(bytes.size() == n.Size && bytes.size() > 0);
            if (n.Kind == TKind::Trailer || bytes.count('\0') != bytes.size())
                return bytes;
        }
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString in = Scratch() + "/in.wav";
    const QString out = Scratch() + "/out.wav";
    WriteWhole(in, data, size);

    const IRiffRW riff = CreateRiffRW();
    try {
        riff->LoadFromFile(in);
    } catch (const ERiffError &) {
        // Refused; the chunks read before the refusal must still lie inside the file.
        for (int i = 0; i < riff->GetChunkCount(); ++i)
            Check(riff->ChunkOffset(i) + 8 + riff->ChunkSize(i) <= qint64(size));
        return 0;
    }
    for (int i = 0; i < riff->GetChunkCount(); ++i)
        Check(riff->ChunkOffset(i) + 8 + riff->ChunkSize(i) <= qint64(size));
    const TChunks loaded = Chunks(*riff, false);
    const QByteArray trailer = TrailerOf(*riff, in);

    // To a new file and back: the same chunks (filler holds zeros), a plain file with a
    // true header, in the same form (a RIFF file this small stays RIFF).
    riff->SaveToFile(out);
    const IRiffRW back = CreateRiffRW();
    back->LoadFromFile(out);
    Check(back->Form() == riff->Form());
    TChunks copied = loaded;
    for (auto &chunk : copied)
        if (chunk.first == "JUNK")
            chunk.second.fill('\0');
    Check(Chunks(*back, false) == copied);
    for (const TRiffNotice &n : back->Notices())
        Check(n.Kind == TRiffNotice::TKind::RepeatedId || n.Kind == TRiffNotice::TKind::Trailer);
    Check(TrailerOf(*back, out) == trailer);

    // A tag onto the file itself: the other chunks stay, the tag comes last.
    static const QByteArray tag = "<KOVA_Station>fuzz</KOVA_Station>";
    riff->ReplaceChunk("SML ", tag);
    riff->SaveToFile(in);
    const IRiffRW tagged = CreateRiffRW();
    tagged->LoadFromFile(in);
    TChunks expected;
    for (const auto &chunk : loaded)
        if (chunk.first != "SML " && chunk.first != "JUNK")
            expected.push_back(chunk);
    expected.emplace_back("SML ", tag);
    Check(Chunks(*tagged, true) == expected);
    Check(Chunks(*tagged, false) == Chunks(*riff, false));
    Check(TrailerOf(*tagged, in) == trailer);
    return 0;
}
