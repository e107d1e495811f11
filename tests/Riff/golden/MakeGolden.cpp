// Writes the golden files of RiffGolden_test.cpp with the RIFF writer of an earlier
// commit: each case's input file and what that writer made of it (README.md says how).
// Not part of the build.
#include "Riff/TRiffRW.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <vector>

namespace
{

// Packs v as four little-endian bytes, lowest first, as RIFF size fields need: 0x12345678 becomes
// 78 56 34 12.
QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

// A chunk with its pad byte after odd data, or without one.
QByteArray chunk(const char *id, const QByteArray &data, bool pad = true)
{
    // The size field counts only the data, never the pad byte. The chunk ("SML ", "old") is 4 id +
    // 4 size + 3 data + 1 pad = 12 bytes, and its size field says 3.
    return QByteArray(id, 4) + le32(quint32(data.size())) + data +
           (pad && data.size() % 2 ? QByteArray(1, '\0') : QByteArray());
}

QByteArray riff(const QByteArray &chunks)
{
    // The RIFF size counts "WAVE" and the chunks but not the first eight bytes, so it is always
    // the file length minus 8.
    return "RIFF" + le32(quint32(chunks.size() + 4)) + "WAVE" + chunks;
}

// The fmt data is 16 bytes, an even length, so no pad byte follows it.
const QByteArray Fmt = chunk("fmt ", QByteArray::fromHex("01000100401f0000401f000001000800"));
const QByteArray Doc = "<KOVA_Station Target=\"Cas A1\"/>\r\n"; // odd length: no pad
const QByteArray ShortDoc = "<KOVA_Station/>";

// One save: the tag it replaces the "SML " chunks with (none: nothing changes), onto the
// file itself or into a new file.
struct Step {
    // An empty tag leaves the loaded chunks as they are, because the tag is only passed to
    // ReplaceChunk when it is non-empty.
    QByteArray tag;
    // When false, the step saves into the ".next" file, which is then renamed over the ".work"
    // file.
    bool inPlace;
};

struct Case {
    const char *name;
    QByteArray input;
    std::vector<Step> steps;
};

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray read(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return f.readAll();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeGolden DIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // The length 17 is given explicitly because the literal holds NUL bytes. As an odd length, it
    // makes chunk append a pad byte.
    const QByteArray list = chunk("LIST", QByteArray("INFOISFT\x05\0\0\0abcd\0", 17));
    const QByteArray withTag =
        riff(Fmt + chunk("SML ", "old") + chunk("data", "\x80\x81\x82\x83\x84\x85") + list);
    QByteArray badHeader = riff(Fmt + chunk("data", "\x80\x81"));
    // The first eight bytes get a wrong id and a size of 5, so a load and resave meet a header
    // that does not match the file.
    badHeader.replace(0, 8, "RIFZ" + le32(5));
    const std::vector<Case> cases = {
        {"resave", riff(Fmt + chunk("data", "\x80\x81\x82\x83\x84") + list), {{{}, false}}},
        {"header_rewritten", badHeader, {{{}, false}}},
        {"tag_copy", riff(Fmt + chunk("data", "\x80\x81\x82\x83")), {{Doc, false}}},
        {"retag_copy", withTag, {{Doc, false}}},
        {"retag_in_place", withTag, {{Doc, true}}},
        {"retag_in_place_shorter", withTag, {{Doc, true}, {ShortDoc, true}}},
        {"tag_after_unpadded_last_copy",
         riff(Fmt + chunk("data", "\x80\x81\x82", false)),
         {{Doc, false}}},
        {"tag_after_unpadded_last_in_place",
         riff(Fmt + chunk("data", "\x80\x81\x82", false)),
         {{Doc, true}}},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        const QString work = out.filePath(name + ".work");
        const QString next = out.filePath(name + ".next");
        write(out.filePath(name + ".in.wav"), c.input);
        // The ".in.wav" copy stays untouched. The ".work" file is the one each step loads and
        // saves.
        write(work, c.input);
        for (const Step &s : c.steps) {
            // Each step uses a new reader-writer loaded from disk, so a second step sees exactly
            // what the first one saved.
            const IRiffRW r = CreateRiffRW();
            r->LoadFromFile(work);
            if (!s.tag.isEmpty())
                r->ReplaceChunk(TFourCC("SML "), s.tag);
            if (s.inPlace) {
                r->SaveToFile(work);
            } else {
                r->SaveToFile(next);
                r->Clear();
                QFile::remove(work);
                QFile::rename(next, work);
            }
        }
        // The golden output is the final ".work" file. The size printed below is read back from
        // the written ".out.wav".
        write(out.filePath(name + ".out.wav"), read(work));
        QFile::remove(work);
        std::printf("%s: %lld -> %lld bytes\n", c.name, qint64(c.input.size()),
                    qint64(read(out.filePath(name + ".out.wav")).size()));
    }
    return 0;
}
