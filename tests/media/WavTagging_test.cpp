// Tagging recordings through the shared helper: the document becomes the one, last
// "SML " chunk, every other chunk is kept byte for byte.
#include "media/EmbeddedText.h"
#include "media/WavTagging.h"

#include "support/RiffBytes.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace riffbytes;
using testing::HasSubstr;

namespace
{

const Chunk Format{"fmt ", Fmt8BitMono};

TEST(TagWavFile, RetaggingKeepsOneLastDocumentChunkAndEveryOtherChunk)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath("rec.wav");
    const Chunk list{"LIST", "INFOISFT\x03"}; // odd: padded
    testsupport::writeFile(wav,
                           Riff("WAVE", {Format, {"data", "\x80\x81\x82"}, {"SML ", "old"}, list}));
    const auto before = Contents(wav);

    const QString texts[] = {QStringLiteral("<KOVA_Station>\n</KOVA_Station>"),
                             QString::fromUtf8("<KOVA_Station Op=\"\xC3\xB6\"/>")};
    for (const QString &text : texts) {
        TagWavFile(wav, wav, text);
        const auto after = Contents(wav);
        ASSERT_EQ(after.size(), 4u);
        EXPECT_EQ(after[0], before[0]);
        EXPECT_EQ(after[1], before[1]);
        EXPECT_EQ(after[2], before[3]) << "LIST moves up, unchanged";
        EXPECT_EQ(after[3].first, "SML ");
        EXPECT_EQ(after[3].second, EncodeEmbeddedText(text)) << "no terminator, no pad in the data";
        EXPECT_EQ(ReadWavStationBytes(wav), EncodeEmbeddedText(text));
    }
}

TEST(TagWavFile, WritesElsewhereAndRefusesWhatIsNoRecording)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath("rec.wav");
    const QByteArray original = Riff("WAVE", {Format, {"data", "\x80\x81"}});
    testsupport::writeFile(wav, original);
    const QString copy = dir.filePath("copy.wav");
    TagWavFile(wav, copy, QStringLiteral("<KOVA_Station/>"));
    EXPECT_EQ(testsupport::readFile(wav), original);
    EXPECT_FALSE(ReadWavStationBytes(wav).has_value());
    EXPECT_EQ(ReadWavStationBytes(copy), QByteArray("<KOVA_Station/>"));

    const QByteArray refused[] = {Riff("WAVE", {Format}), Riff("WAVE", {{"data", "ab"}}), "RIFF",
                                  QByteArray()};
    for (const QByteArray &bytes : refused) {
        testsupport::writeFile(wav, bytes);
        EXPECT_THROW(TagWavFile(wav, wav, QStringLiteral("<KOVA_Station/>")), std::runtime_error)
            << bytes.toHex().constData();
        EXPECT_EQ(testsupport::readFile(wav), bytes);
    }
}

// A recording of as many chunks as a load accepts (100000): a tag that would add one is
// refused before anything is written, to a copy and in place; a tag that replaces the
// document is written, and a save in place that would keep its old tail as one more
// filler chunk writes the file anew instead. Every file written loads again.
TEST(TagWavFile, NeverWritesMoreChunksThanALoadAccepts)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath("rec.wav");
    const QString copy = dir.filePath("copy.wav");
    const QByteArray head = Riff("WAVE", {Format, {"data", "\x80\x81"}});
    const QByteArray full = Fixed(head + QByteArray("JUNK" + LE32(0)).repeated(99998));
    testsupport::writeFile(wav, full);
    for (const QString &target : {copy, wav}) {
        EXPECT_THAT(testsupport::errorOf([&] { TagWavFile(wav, target, "<KOVA_Station/>"); }),
                    HasSubstr(target.toStdString() + ": it would hold 100001 chunks, more than "
                                                     "any recording has (at most 100000); "
                                                     "nothing was written"));
        EXPECT_EQ(testsupport::readFile(wav), full);
        EXPECT_FALSE(QFileInfo::exists(copy));
    }
    const QByteArray files[] = {
        Fixed(head + QByteArray("JUNK" + LE32(0)).repeated(99997) + "SML " + LE32(0)),
        // Retagged in place, the old document and "LIST" would become a filler chunk.
        Fixed(head + QByteArray("xxxx" + LE32(0)).repeated(99996) + "SML " + LE32(0) + "LIST" +
              LE32(4) + "INFO"),
    };
    for (const QByteArray &file : files) {
        testsupport::writeFile(wav, file);
        for (const QString &target : {copy, wav}) {
            TagWavFile(wav, target, "<KOVA_Station/>");
            const TWavSummary summary = InspectWavFile(target);
            EXPECT_EQ(summary.LoadError, "");
            EXPECT_EQ(summary.Chunks.size(), 100000u);
            EXPECT_EQ(summary.Document, QByteArray("<KOVA_Station/>"));
        }
    }
}

// A file refused for its header says the form it names.
TEST(InspectWavFile, ARifxRecordingShowsItsOwnForm)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath("rec.wav");
    QByteArray file = Riff("WAVE", {Format, {"data", "\x80\x81"}});
    file.replace(0, 4, "RIFX");
    testsupport::writeFile(wav, file);
    const TWavSummary summary = InspectWavFile(wav);
    EXPECT_THAT(summary.LoadError.toStdString(), HasSubstr("big-endian RIFX is not supported"));
    EXPECT_EQ(summary.Form, TFourCC("RIFX"));
}

TEST(TagWavFile, RefusesARecordingWhoseHeaderWasNeverFinished)
{
    // A recorder stopped before it wrote its sizes: an empty "data" chunk, then the audio
    // (here silence) that players read to the end of the file. A tag after it would be
    // played as audio, so neither a tag in place nor a tagged copy is written.
    QTemporaryDir dir;
    const QString wav = dir.filePath("rec.wav");
    const QByteArray empty = Riff("WAVE", {Format, {"data", ""}});
    QByteArray leftAt8 = empty + QByteArray(980, '\0');
    leftAt8.replace(4, 4, LE32(8));
    for (const QByteArray &bytes : {Fixed(empty + QByteArray(980, '\0')), leftAt8}) {
        testsupport::writeFile(wav, bytes);
        for (const QString &target : {wav, dir.filePath("copy.wav")}) {
            SCOPED_TRACE(target.toStdString());
            const std::string error = testsupport::errorOf(
                [&] { TagWavFile(wav, target, QStringLiteral("<KOVA_Station/>")); });
            EXPECT_NE(error.find("the recording's header was never finished: its \"data\" chunk "
                                 "declares 0 bytes and 980 bytes follow at offset 44"),
                      std::string::npos)
                << error;
            EXPECT_EQ(testsupport::readFile(wav), bytes);
            EXPECT_FALSE(QFileInfo::exists(dir.filePath("copy.wav")));
        }
    }
    // Without the zeros the empty recording takes its tag.
    testsupport::writeFile(wav, empty);
    TagWavFile(wav, wav, QStringLiteral("<KOVA_Station/>"));
    EXPECT_EQ(ReadWavStationBytes(wav), QByteArray("<KOVA_Station/>"));
}

} // namespace

namespace
{

TEST(ReadWavStationBytes, TheLastOfSeveralDocumentChunksIsTheStations)
{
    // A save stopped after it linked its new tag, or another program, left two; the one
    // written last is the document the station wrote.
    QTemporaryDir dir;
    const QString wav = dir.filePath("rec.wav");
    testsupport::writeFile(
        wav, Riff("WAVE", {Format, {"data", "\x80\x81"}, {"SML ", "older"}, {"SML ", "newer"}}));
    EXPECT_EQ(ReadWavStationBytes(wav), QByteArray("newer"));
    EXPECT_EQ(InspectWavFile(wav).Document, QByteArray("newer"));
    TagWavFile(wav, wav, QStringLiteral("<KOVA_Station/>"));
    const auto after = Contents(wav);
    EXPECT_EQ(
        std::count_if(after.begin(), after.end(), [](const auto &c) { return c.first == "SML "; }),
        1);
}

} // namespace

namespace
{

TEST(ReadWavStationBytes, ADocumentOver16MiBIsRefusedUnread)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath("rec.wav");
    testsupport::writeFile(
        wav, Riff("WAVE", {Format, {"data", "\x80\x81"}, {"SML ", QByteArray(17 << 20, 'x')}}));
    EXPECT_THROW(ReadWavStationBytes(wav), std::runtime_error);
    const TWavSummary summary = InspectWavFile(wav);
    EXPECT_FALSE(summary.Document.has_value());
    EXPECT_EQ(summary.DocumentSize, 17 << 20);
    EXPECT_NE(summary.DocumentError.indexOf(QStringLiteral("more than the 16 MiB")), -1);
}

} // namespace
