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
