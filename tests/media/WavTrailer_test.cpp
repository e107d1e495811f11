// Recordings with bytes after their RIFF form: tagged in place and to a new file with the
// trailer kept at the end, unless the bytes may be audio a recorder has not counted yet.
#include "media/EMediaError.h"
#include "media/WavTagging.h"

#include "../Riff/RiffBytes.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace riffbytes;
using testing::HasSubstr;

namespace
{

const QByteArray Fmt = QByteArray::fromHex("01000100401f0000401f000001000800"); // 8-bit mono

QByteArray Id3v1()
{
    QByteArray tag = "TAGNight" + QByteArray(26, '\0') + "Station";
    return tag + QByteArray(128 - tag.size(), '\0');
}

TEST(WavTrailer, TaggedInPlaceAndToANewFileWithTheTrailerLast)
{
    const struct {
        const char *name;
        std::vector<Chunk> chunks;
        QByteArray trailer;
    } cases[] = {
        {"id3v1_after_audio", {{"fmt ", Fmt}, {"data", Pattern(64)}}, Id3v1()},
        {"stray_bytes_after_audio", {{"fmt ", Fmt}, {"data", Pattern(64)}}, "\x01\x02\x03"},
        {"garbage_after_list",
         {{"fmt ", Fmt}, {"data", Pattern(64)}, {"LIST", "INFOabcd"}},
         Pattern(21, 5)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString wav = dir.filePath("rec.wav");
        testsupport::writeFile(wav, Riff("WAVE", c.chunks) + c.trailer);
        TagWavFile(wav, dir.filePath("copy.wav"), "<KOVA_Station/>");
        TagWavFile(wav, wav, "<KOVA_Station/>");
        const QByteArray copy = testsupport::readFile(dir.filePath("copy.wav"));
        EXPECT_EQ(testsupport::readFile(wav), copy);
        EXPECT_TRUE(copy.endsWith(c.trailer));
        const TWavSummary summary = InspectWavFile(wav);
        EXPECT_EQ(summary.LoadError, "");
        ASSERT_TRUE(summary.Document);
        EXPECT_EQ(*summary.Document, "<KOVA_Station/>");
        ASSERT_FALSE(summary.Notices.empty());
        EXPECT_EQ(summary.Notices.back().Kind, TRiffNotice::TKind::Trailer);
        EXPECT_EQ(summary.Notices.back().Offset, copy.size() - c.trailer.size());
    }
}

// One to seven bytes after the last chunk that the header size counts (players read such
// files): they load as stray bytes; zeros hold nothing and a save puts its chunks over
// them, other bytes stay the file's last bytes, after the tag, in place and in a copy.
TEST(WavTrailer, StrayBytesInsideTheFormStayLast)
{
    struct TStrayCase {
        std::string name;
        std::vector<Chunk> chunks;
        QByteArray stray;
    };
    std::vector<TStrayCase> cases;
    const std::vector<Chunk> audio = {{"fmt ", Fmt}, {"data", Pattern(64)}};
    for (int n = 1; n <= 7; ++n) {
        const std::string size = std::to_string(n);
        cases.push_back({size + "_zero_bytes", audio, QByteArray(n, '\0')});
        cases.push_back({size + "_printable_bytes", audio, QByteArray("ABCDEFG").left(n)});
        cases.push_back(
            {size + "_binary_bytes", audio, QByteArray("\x81\0\x02\xff\0\x05\x06").left(n)});
    }
    cases.push_back(
        {"after_unpadded_odd_audio", {{"fmt ", Fmt}, {"data", Pattern(41), false}}, "xyz"});
    for (const TStrayCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString wav = dir.filePath("rec.wav");
        const QByteArray original = Fixed(Riff("WAVE", c.chunks) + c.stray);
        const qint64 strayAt = original.size() - c.stray.size();
        testsupport::writeFile(wav, original);
        const TWavSummary loaded = InspectWavFile(wav);
        ASSERT_EQ(loaded.LoadError, "");
        ASSERT_FALSE(loaded.Notices.empty());
        EXPECT_EQ(loaded.Notices.back().Kind, TRiffNotice::TKind::StrayBytes);
        EXPECT_EQ(loaded.Notices.back().Offset, strayAt);
        EXPECT_EQ(loaded.Notices.back().Size, c.stray.size());

        TagWavFile(wav, dir.filePath("copy.wav"), "<KOVA_Station/>");
        TagWavFile(wav, wav, "<KOVA_Station/>");
        const QByteArray copy = testsupport::readFile(dir.filePath("copy.wav"));
        EXPECT_EQ(testsupport::readFile(wav), copy);
        // The tag follows the audio at once; the stray bytes, when kept, end the file (the
        // tag is padded before them, and ends the file unpadded without them).
        const bool zeros = c.stray.count('\0') == c.stray.size();
        std::vector<Chunk> tagged = c.chunks;
        tagged.back().pad = true;
        tagged.push_back({"SML ", "<KOVA_Station/>", !zeros});
        EXPECT_EQ(copy, Riff("WAVE", tagged) + (zeros ? QByteArray() : c.stray));
        const TWavSummary back = InspectWavFile(wav);
        EXPECT_EQ(back.LoadError, "");
        ASSERT_TRUE(back.Document);
        EXPECT_EQ(*back.Document, "<KOVA_Station/>");
        // Tagged again in place: the kept bytes are a trailer now, and stay the file's end.
        TagWavFile(wav, wav, "<KOVA_Station/>");
        const TWavSummary again = InspectWavFile(wav);
        EXPECT_EQ(again.LoadError, "");
        EXPECT_EQ(again.Document, QByteArray("<KOVA_Station/>"));
        if (zeros) {
            EXPECT_TRUE(again.Notices.empty());
        } else {
            EXPECT_EQ(testsupport::readFile(wav), copy);
            ASSERT_EQ(again.Notices.size(), 1u);
            EXPECT_EQ(again.Notices.front().Kind, TRiffNotice::TKind::Trailer);
        }
    }
}

// Bytes after a recording's last chunk, its audio, that its sizes leave out may be audio a
// recorder wrote and has not counted yet: a copy keeps them as a trailer, the recording
// itself is not tagged in place.
TEST(WavTrailer, BytesAfterTheAudioMayStillBeRecording)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath("rec.wav");
    const QByteArray original =
        Riff("WAVE", {{"fmt ", Fmt}, {"data", Pattern(64)}}) + Pattern(96, 2);
    testsupport::writeFile(wav, original);
    TagWavFile(wav, dir.filePath("copy.wav"), "<KOVA_Station/>");
    EXPECT_TRUE(testsupport::readFile(dir.filePath("copy.wav")).endsWith(Pattern(96, 2)));
    EXPECT_THAT(testsupport::errorOf([&] { TagWavFile(wav, wav, "<KOVA_Station/>"); }),
                HasSubstr("may still be recording"));
    EXPECT_EQ(testsupport::readFile(wav), original);
}

} // namespace
