// Files made to break a reader: sizes near 2^63 in "ds64", more chunks than any recording
// has, and many old documents to remove. Each is refused with its reason or handled in
// one pass; the time and memory they take are measured in bench/hostile_bench.sh.
#include "Riff/TRiffRW.h"
#include "RiffBytes.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace riffbytes;
using testing::MatchesRegex;

namespace
{

using TKind = TRiffNotice::TKind;

const QByteArray Fmt = QByteArray::fromHex("01000100401f0000401f000001000800"); // 8-bit mono

std::vector<TKind> Kinds(const TRiffRW &riff)
{
    std::vector<TKind> kinds;
    for (const TRiffNotice &n : riff.Notices())
        kinds.push_back(n.Kind);
    return kinds;
}

// An RF64 file whose "ds64" gives "data" (and "LIST" in its table) the size given, with
// 4 bytes of audio and a "LIST" chunk that leaves its size to "ds64".
QByteArray Rf64Claiming(quint64 dataSize, quint64 listSize)
{
    const QByteArray ds64 = LE64(76) + LE64(dataSize) + LE64(0) + LE32(1) + "LIST" + LE64(listSize);
    return "RF64" + LE32(0xFFFFFFFF) + "WAVE" + "ds64" + LE32(quint32(ds64.size())) + ds64 +
           "LIST" + LE32(0xFFFFFFFF) + "abcd" + "data" + LE32(0xFFFFFFFF) + "abcd";
}

// Sizes of 2^63 and just under: comparing them with the bytes left must not overflow an
// offset (the sanitizer build reports any), and the file is refused naming the chunk.
TEST(HostileRiff, SizesNear2To63AreRefusedNamingTheChunk)
{
    const quint64 max = 0x7FFFFFFFFFFFFFFFull;
    const struct {
        const char *name;
        QByteArray file;
        std::string error;
    } cases[] = {
        {"data_size_max", Rf64Claiming(max, 4),
         "Chunk \"data\" at offset 72 declares 9223372036854775807 bytes, but only 4 remain in "
         "the file.*"},
        {"data_size_under_max", Rf64Claiming(max - 70, 4),
         "Chunk \"data\" at offset 72 declares 9223372036854775737 bytes.*"},
        {"table_size_max", Rf64Claiming(4, max - 7),
         "Chunk \"LIST\" at offset 60 declares 9223372036854775800 bytes, but only 16 remain in "
         "the file.*"},
        {"data_size_2_to_63", Rf64Claiming(max + 1, 4),
         "The \"ds64\" chunk holds sizes no file has"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("in.wav");
        testsupport::writeFile(path, c.file);
        const IRiffRW riff = CreateRiffRW();
        EXPECT_THAT(testsupport::errorOf([&] { riff->LoadFromFile(path); }), MatchesRegex(c.error));
        ASSERT_FALSE(riff->Notices().empty());
        const TKind last = riff->Notices().back().Kind;
        EXPECT_TRUE(last == TKind::PastEnd || last == TKind::Ds64);
    }
}

// A file of many empty chunks: up to the limit it loads, with one notice for the repeated
// id (not one per chunk); one chunk more is refused with the reason.
TEST(HostileRiff, ChunkCountIsBoundedAndARepeatedIdIsNoticedOnce)
{
    QTemporaryDir dir;
    const QByteArray front = Riff("WAVE", {{"fmt ", Fmt}, {"data", "abcd"}});
    const QByteArray empty = "abcd" + LE32(0);
    const auto load = [&](int chunks) {
        const QString path = dir.filePath(QString::number(chunks) + ".wav");
        testsupport::writeFile(path, Fixed(front + empty.repeated(chunks)));
        const IRiffRW riff = CreateRiffRW();
        const std::string error = testsupport::errorOf([&] { riff->LoadFromFile(path); });
        return std::make_pair(riff, error);
    };
    const auto [loaded, none] = load(100000 - 2);
    EXPECT_EQ(none, "");
    EXPECT_EQ(loaded->GetChunkCount(), 100000);
    EXPECT_EQ(Kinds(*loaded), std::vector<TKind>{TKind::RepeatedId});
    EXPECT_EQ(loaded->Notices().front().Offset, 48 + 8);

    const auto [refused, error] = load(100000 - 1);
    EXPECT_THAT(error, MatchesRegex("The file holds more than 100000 chunks, more than any "
                                    "recording has.*"));
    EXPECT_EQ(refused->Notices().back().Kind, TKind::TooManyChunks);
    EXPECT_EQ(refused->Notices().back().Offset, 48 + 8 * (100000 - 2));
}

// Odd chunks without their pad bytes are noticed one by one, up to a bound.
TEST(HostileRiff, NoticesAboutSingleChunksAreBounded)
{
    QTemporaryDir dir;
    QByteArray body;
    for (int i = 0; i < 3000; ++i)
        body += ChunkBytes({"a" + QByteArray::number(i).rightJustified(3, '0', true), "x", false});
    const QString path = dir.filePath("pads.wav");
    testsupport::writeFile(path, Fixed(Riff("WAVE", {{"fmt ", Fmt}}) + body));
    const IRiffRW riff = CreateRiffRW();
    riff->LoadFromFile(path);
    EXPECT_EQ(riff->GetChunkCount(), 3001);
    EXPECT_EQ(riff->Notices().size(), 1000u);
}

// A "ds64" table longer than the sizes of the most chunks a file may hold is not read.
TEST(HostileRiff, Ds64TableLongerThanAnyFileNeedsIsRefused)
{
    QTemporaryDir dir;
    const quint32 size = 28 + 12 * 100000 + 12;
    const QByteArray file =
        "RF64" + LE32(0xFFFFFFFF) + "WAVE" + "ds64" + LE32(size) + QByteArray(int(size), '\0');
    const QString path = dir.filePath("table.wav");
    testsupport::writeFile(path, file);
    const IRiffRW riff = CreateRiffRW();
    EXPECT_THAT(testsupport::errorOf([&] { riff->LoadFromFile(path); }),
                MatchesRegex("The \"ds64\" chunk declares 1200040 bytes, more than the sizes of "
                             "100000 chunks take.*"));
}

// Replacing the document of a file that holds many old ones removes them all at once, and
// the save keeps every other chunk, the new document last.
TEST(HostileRiff, ReplacingManyOldDocumentsKeepsTheRest)
{
    QTemporaryDir dir;
    std::vector<Chunk> chunks = {{"fmt ", Fmt}, {"data", Pattern(64)}};
    QByteArray file = Riff("WAVE", chunks);
    for (int i = 0; i < 50000; ++i)
        file += ChunkBytes({i % 1000 == 0 ? "LIST" : "SML ", i % 2 ? "old" : ""});
    const QString path = dir.filePath("many.wav");
    testsupport::writeFile(path, Fixed(file));
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "new file");
        const IRiffRW riff = CreateRiffRW();
        riff->LoadFromFile(path);
        riff->ReplaceChunk("SML ", "<KOVA_Station/>");
        const QString target = inPlace ? path : dir.filePath("out.wav");
        riff->SaveToFile(target);
        const IRiffRW back = CreateRiffRW();
        back->LoadFromFile(target);
        auto listed = Contents(*back);
        listed.erase(std::remove_if(listed.begin(), listed.end(),
                                    [](const auto &c) { return c.first == "JUNK"; }),
                     listed.end());
        ASSERT_EQ(listed.size(), 2u + 50 + 1);
        EXPECT_EQ(listed[1], std::make_pair(QByteArray("data"), Pattern(64)));
        EXPECT_EQ(listed[2].first, "LIST");
        EXPECT_EQ(listed.back(), std::make_pair(QByteArray("SML "), QByteArray("<KOVA_Station/>")));
    }
}

} // namespace
