// A recording whose last chunk is an empty "data" chunk: players take it for audio that
// runs to the end of the file, so the document goes before it and the file still ends
// with it; with another "data" chunk before it the recording is refused.
#include "media/WavTagging.h"

#include "../Riff/RiffBytes.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace riffbytes;
using testing::HasSubstr;

namespace
{

const QByteArray Fmt = QByteArray::fromHex("01000100401f0000401f000001000800"); // 8-bit mono
const QByteArray EmptyData = "data" + LE32(0);

std::vector<QByteArray> Ids(const QString &file)
{
    const IRiffRW riff = CreateRiffRW();
    riff->LoadFromFile(file);
    std::vector<QByteArray> ids;
    for (int i = 0; i < riff->GetChunkCount(); ++i)
        if (riff->GetChunkName(i) != TFourCC("JUNK"))
            ids.push_back(Id(riff->GetChunkName(i)));
    return ids;
}

TEST(WavEmptyData, TheDocumentGoesBeforeAnEmptyLastDataChunk)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath("rec.wav");
    // An old document after the empty "data" chunk, as a tagger that appends leaves it.
    testsupport::writeFile(
        wav, Riff("WAVE", {{"fmt ", Fmt}, {"LIST", "INFOabc"}, {"data", ""}, {"SML ", "<a/>"}}));
    const std::vector<QByteArray> want = {"fmt ", "LIST", "SML ", "data"};
    TagWavFile(wav, dir.filePath("copy.wav"), "<KOVA_Station/>");
    EXPECT_EQ(Ids(dir.filePath("copy.wav")), want);
    EXPECT_TRUE(testsupport::readFile(dir.filePath("copy.wav")).endsWith(EmptyData));
    for (int i = 0; i < 2; ++i) {
        TagWavFile(wav, wav, "<KOVA_Station/>");
        EXPECT_EQ(Ids(wav), want);
        EXPECT_TRUE(testsupport::readFile(wav).endsWith(EmptyData));
        EXPECT_EQ(ReadWavStationBytes(wav), QByteArray("<KOVA_Station/>"));
    }
}

TEST(WavEmptyData, AnEmptyDataChunkAfterTheAudioIsRefused)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath("rec.wav");
    const QByteArray original =
        Riff("WAVE", {{"fmt ", Fmt}, {"data", Pattern(32)}, {"LIST", "INFO"}, {"data", ""}});
    testsupport::writeFile(wav, original);
    EXPECT_THAT(testsupport::errorOf([&] { TagWavFile(wav, wav, "<KOVA_Station/>"); }),
                HasSubstr("its last chunk is an empty \"data\" chunk after another one"));
    EXPECT_EQ(testsupport::readFile(wav), original);
}

TEST(WavEmptyData, CorpusRecordingWithEmptyDataPastTheFormEnd)
{
    ORVANE_REQUIRE_CORPUS();
    QTemporaryDir dir;
    const QString wav = dir.filePath("rec.wav");
    ASSERT_TRUE(
        QFile::copy(testsupport::corpusDir() + "/wav/list-exif-data-past-riff-end.wav", wav));
    TagWavFile(wav, wav, "<KOVA_Station/>");
    const std::vector<QByteArray> want = {"fmt ", "LIST", "LIST", "SML ", "data"};
    EXPECT_EQ(Ids(wav), want);
    EXPECT_TRUE(testsupport::readFile(wav).endsWith(EmptyData));
}

} // namespace
