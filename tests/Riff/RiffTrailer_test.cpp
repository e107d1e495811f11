// Bytes after the RIFF form that are no chunk (an ID3v1 tag, stray bytes a tool left): a
// trailer, noticed with its offset and length, kept at the end of the file by every save,
// in place and to a new file, never taken into a chunk.
#include "Riff/TRiffRW.h"
#include "RiffBytes.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace riffbytes;

namespace
{

using TKind = TRiffNotice::TKind;

const QByteArray Fmt = QByteArray::fromHex("01000100401f0000401f000001000800"); // 8-bit mono

// An ID3v1 tag whose first bytes read like a chunk "TAGa" of 98 bytes, which would fit.
QByteArray Id3v1()
{
    QByteArray tag = "TAGab" + QByteArray(28, '\0') + "Artist";
    tag += QByteArray(128 - tag.size(), '\0');
    tag[127] = '\x0c';
    return tag;
}

struct TTrailerCase {
    const char *name;
    std::vector<Chunk> chunks; // the form, its header size counting exactly these
    QByteArray trailer;
    std::vector<TKind> notices; // besides the trailer's, in front of it
};

std::vector<TTrailerCase> Cases()
{
    const QByteArray list = "INFOICMT" + LE32(2) + "ok";
    return {
        {"id3v1_after_audio", {{"fmt ", Fmt}, {"data", Pattern(40)}}, Id3v1(), {}},
        {"garbage_after_list",
         {{"fmt ", Fmt}, {"data", Pattern(41)}, {"LIST", list}},
         Pattern(21, 9),
         {}},
        // One to seven stray bytes, printable or not, after the last chunk.
        {"one_stray_byte", {{"fmt ", Fmt}, {"data", Pattern(40)}}, "x", {}},
        {"three_printable_bytes", {{"fmt ", Fmt}, {"data", Pattern(40)}}, "xyz", {}},
        {"seven_stray_bytes", {{"fmt ", Fmt}, {"data", Pattern(40)}}, B("\x7f\1\2\3\4\5\6"), {}},
        // The last chunk ends the form without its pad byte; the trailer follows at once.
        {"after_unpadded_odd_chunk",
         {{"fmt ", Fmt}, {"data", Pattern(41), false}},
         Id3v1(),
         {TKind::MissingPad}},
    };
}

// The form as its chunks make it, then the trailer.
QByteArray FileOf(const TTrailerCase &c)
{
    return Riff("WAVE", c.chunks) + c.trailer;
}

TEST(RiffTrailer, IsNoticedAndStaysTheFileEndAfterEverySave)
{
    const QByteArray tag = "<KOVA_Station>odd</KOVA_Station>!"; // odd: padded before the trailer
    for (const TTrailerCase &c : Cases()) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("in.wav");
        const QByteArray original = FileOf(c);
        testsupport::writeFile(path, original);
        const qint64 formEnd = original.size() - c.trailer.size();

        const IRiffRW riff = CreateRiffRW();
        riff->LoadFromFile(path);
        EXPECT_EQ(Contents(*riff), Contents(c.chunks));
        std::vector<TKind> kinds;
        for (const TRiffNotice &n : riff->Notices())
            kinds.push_back(n.Kind);
        std::vector<TKind> expected = c.notices;
        expected.push_back(TKind::Trailer);
        EXPECT_EQ(kinds, expected);
        const TRiffNotice &notice = riff->Notices().back();
        EXPECT_EQ(notice.Offset, formEnd);
        EXPECT_EQ(notice.Size, c.trailer.size());

        // The tag goes last in the form, padded; the trailer follows, byte for byte.
        std::vector<Chunk> tagged = c.chunks;
        for (Chunk &chunk : tagged)
            chunk.pad = true;
        tagged.push_back({"SML ", tag});
        const QByteArray want = Riff("WAVE", tagged) + c.trailer;
        riff->ReplaceChunk("SML ", tag);
        riff->SaveToFile(dir.filePath("copy.wav"));
        EXPECT_EQ(testsupport::readFile(dir.filePath("copy.wav")), want);
        riff->SaveToFile(path);
        EXPECT_EQ(testsupport::readFile(path), want);
        // Again, onto the file as the first save left it.
        riff->ReplaceChunk("SML ", tag);
        riff->SaveToFile(path);
        EXPECT_EQ(testsupport::readFile(path), want);

        const IRiffRW back = CreateRiffRW();
        back->LoadFromFile(path);
        ASSERT_EQ(back->Notices().size(), 1u);
        EXPECT_EQ(back->Notices().front().Kind, TKind::Trailer);
        EXPECT_EQ(back->Notices().front().Offset, want.size() - c.trailer.size());
    }
}

// Bytes that are no chunk where the header size does not end the form are no trailer:
// inside the form they are stray bytes, and a size that stops inside a chunk (never kept
// up to date) marks nothing as a trailer.
TEST(RiffTrailer, OnlyWhereTheDeclaredSizeEndsTheForm)
{
    QTemporaryDir dir;
    const QByteArray form = Riff("WAVE", {{"fmt ", Fmt}, {"data", Pattern(40)}});
    QByteArray counted = Fixed(form + "xyz");
    QByteArray cutting = form + Pattern(30, 4);
    cutting.replace(4, 4, LE32(20)); // ends inside "fmt "
    const struct {
        const char *name;
        QByteArray file;
        bool loads;
    } cases[] = {{"counted_by_the_header", counted, true}, {"size_cuts_a_chunk", cutting, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString(c.name) + ".wav");
        testsupport::writeFile(path, c.file);
        const IRiffRW riff = CreateRiffRW();
        EXPECT_EQ(testsupport::errorOf([&] { riff->LoadFromFile(path); }).empty(), c.loads);
        for (const TRiffNotice &n : riff->Notices())
            EXPECT_NE(n.Kind, TKind::Trailer);
    }
}

} // namespace
