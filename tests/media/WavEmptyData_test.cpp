// A recording whose last "data" chunk is empty: players take it for audio that runs to the
// end of the file, so the document goes right before it and nothing new follows it; with
// another "data" chunk before it the recording is refused.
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

// The bytes from the empty "data" chunk's header to the end of the file.
QByteArray FromEmptyData(const QByteArray &file)
{
    return file.mid(file.lastIndexOf(EmptyData));
}

// Whatever follows the empty "data" chunk, the document goes right before it, and after it
// comes nothing that was not there before (an old document there is gone).
TEST(WavEmptyData, TheDocumentGoesBeforeAnEmptyLastDataChunk)
{
    const QByteArray junk = ChunkBytes({"JUNK", QByteArray(16, '\0')});
    const QByteArray list = ChunkBytes({"LIST", "INFOICMT" + LE32(4) + "abcd"});
    const struct {
        const char *name;
        std::vector<Chunk> chunks;
        std::vector<QByteArray> ids; // after tagging, "JUNK" left out
        QByteArray after;            // what follows the empty "data" chunk then
    } cases[] = {
        // An old document after the empty "data" chunk, as a tagger that appends leaves it.
        {"old_document_after_it",
         {{"fmt ", Fmt}, {"LIST", "INFOabc"}, {"data", ""}, {"SML ", "<a/>"}},
         {"fmt ", "LIST", "SML ", "data"},
         EmptyData},
        {"junk_after_it",
         {{"fmt ", Fmt}, {"data", ""}, {"JUNK", QByteArray(16, '\0')}},
         {"fmt ", "SML ", "data"},
         EmptyData + junk},
        {"list_after_it",
         {{"fmt ", Fmt}, {"data", ""}, {"LIST", "INFOICMT" + LE32(4) + "abcd"}},
         {"fmt ", "SML ", "data", "LIST"},
         EmptyData + list},
        {"old_document_and_list_after_it",
         {{"fmt ", Fmt}, {"data", ""}, {"SML ", "<a/>"}, {"LIST", "INFOICMT" + LE32(4) + "abcd"}},
         {"fmt ", "SML ", "data", "LIST"},
         EmptyData + list},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString wav = dir.filePath("rec.wav");
        testsupport::writeFile(wav, Riff("WAVE", c.chunks));
        TagWavFile(wav, dir.filePath("copy.wav"), "<KOVA_Station/>");
        EXPECT_EQ(Ids(dir.filePath("copy.wav")), c.ids);
        EXPECT_EQ(FromEmptyData(testsupport::readFile(dir.filePath("copy.wav"))), c.after);
        for (int i = 0; i < 2; ++i) {
            TagWavFile(wav, wav, "<KOVA_Station/>");
            EXPECT_EQ(Ids(wav), c.ids);
            EXPECT_EQ(FromEmptyData(testsupport::readFile(wav)), c.after);
            EXPECT_EQ(ReadWavStationBytes(wav), QByteArray("<KOVA_Station/>"));
        }
    }
}

TEST(WavEmptyData, AnEmptyDataChunkAfterTheAudioIsRefused)
{
    const QByteArray files[] = {
        Riff("WAVE", {{"fmt ", Fmt}, {"data", Pattern(32)}, {"LIST", "INFO"}, {"data", ""}}),
        Riff("WAVE", {{"fmt ", Fmt}, {"data", Pattern(32)}, {"data", ""}, {"LIST", "INFO"}}),
    };
    for (const QByteArray &original : files) {
        QTemporaryDir dir;
        const QString wav = dir.filePath("rec.wav");
        testsupport::writeFile(wav, original);
        EXPECT_THAT(testsupport::errorOf([&] { TagWavFile(wav, wav, "<KOVA_Station/>"); }),
                    HasSubstr("its last \"data\" chunk is empty and follows another one"));
        EXPECT_EQ(testsupport::readFile(wav), original);
    }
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
