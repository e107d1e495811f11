// What a recording says about itself: each value from "fmt ", "auxi" and "rcvr", what is
// absent and why (no chunk, a short chunk, a zero), odd and extreme values, and the same
// read from RIFF and RF64 files and from the corpus of real recordings.
#include "media/RecordingFacts.h"

#include "RecordingBytes.h"
#include "support/RiffBytes.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace recordingbytes;

namespace
{

using TChunks = std::vector<std::pair<TFourCC, QByteArray>>;
using std::nullopt;
using TValue = std::optional<qint64>;

// The note that contains text; "" when there is none.
QString NoteWith(const TRecordingFacts &facts, const QString &text)
{
    // The first matching note wins. Callers match on a fragment because the notes carry more text
    // than the tests check.
    for (const QString &note : facts.Notes)
        if (note.contains(text))
            return note;
    return {};
}

} // namespace

// Fmt puts channels at bytes 2–3, the rate at bytes 4–7 and the bits at bytes 14–15. A 14-byte
// chunk therefore still gives channels and rate but no bits, and a 2-byte chunk gives none of the
// three. An extensible format gives its valid bits when they are non-zero and fit the container:
// 24 in 32 gives 24. With 0 valid bits it gives the container's 32. With 24 valid bits in 16 it
// keeps 16 and adds a note. A zero field is left unset, with a note.
TEST(RecordingFacts, FormatChunk)
{
    struct Case {
        const char *Name;
        std::optional<QByteArray> Format;
        TValue Rate, Bits, Channels;
        const char *Note; // "" for none about the format
    } cases[] = {
        {"PCM stereo", Fmt(1, 2, 44100, 16), 44100, 16, 2, ""},
        {"A-law with 18 bytes", Fmt(6, 2, 8000, 8, 18), 8000, 8, 2, ""},
        {"float mono", Fmt(3, 1, 48000, 32), 48000, 32, 1, ""},
        {"extensible, 24 valid bits in 32", Fmt(0xFFFE, 2, 48000, 32, 40, 24), 48000, 24, 2, ""},
        {"extensible without valid bits", Fmt(0xFFFE, 2, 48000, 32, 40, 0), 48000, 32, 2, ""},
        {"extensible, more valid bits than the container", Fmt(0xFFFE, 1, 8000, 16, 40, 24), 8000,
         16, 1, "declares 24 valid bits in 16-bit"},
        {"old 14-byte format", Fmt(1, 1, 22050, 8, 14), 22050, nullopt, 1,
         "is 14 bytes long, too short for the bits per sample"},
        {"2 bytes", Fmt(1, 2, 44100, 16, 2), nullopt, nullopt, nullopt,
         "is 2 bytes long, too short for the channels, the sample rate, the bits per sample"},
        {"empty", QByteArray(), nullopt, nullopt, nullopt, "is 0 bytes long"},
        {"0 Hz", Fmt(1, 2, 0, 16), nullopt, 16, 2, "gives a sample rate of 0 Hz"},
        {"0 channels", Fmt(1, 0, 44100, 16), 44100, 16, nullopt, "gives 0 channels"},
        {"0 bits", Fmt(1, 2, 44100, 0), 44100, nullopt, 2, "gives 0 bits per sample"},
        {"largest fields", Fmt(1, 0xFFFF, 0xFFFFFFFF, 0xFFFF), 4294967295LL, 65535, 65535,
         "65535 channels: a station document's Stereo tells one channel from two"},
        {"3 channels", Fmt(1, 3, 8000, 24), 8000, 24, 3, "3 channels: a station document's"},
        {"no format chunk", nullopt, nullopt, nullopt, nullopt, "no \"fmt \" chunk"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // No recorder chunks are passed, so every case also carries a note about them. Only the
        // notes about "fmt " and channels are checked.
        const TRecordingFacts facts = RecordingFactsOf(c.Format, {});
        EXPECT_EQ(facts.SampleRate, c.Rate);
        EXPECT_EQ(facts.BitsPerSample, c.Bits);
        EXPECT_EQ(facts.Channels, c.Channels);
        const QString note = NoteWith(facts, QStringLiteral("fmt "));
        // The channel-count note does not mention "fmt ". It is searched for separately, and the
        // two results are joined for the match.
        const QString channels = NoteWith(facts, QStringLiteral("channels: a station"));
        // Testing the first character makes "" mean that no note is expected.
        if (*c.Note) {
            EXPECT_TRUE((note + channels).contains(QString::fromUtf8(c.Note))) << note;
        } else {
            // When no note is expected, only the "fmt " note must be absent. A channels note is
            // not checked in those cases.
            EXPECT_TRUE(note.isEmpty()) << note;
        }
    }
}

// The cases show the rules. A non-zero centre from "auxi" wins over one from "rcvr", with a note
// when they disagree. A zero or absent "auxi" centre yields to "rcvr", also noted. Only "auxi"
// gives a bandwidth, and only the first "auxi" counts. An "auxi" start time is local with
// milliseconds. The "rcvr" default of 1765598706 s reads as 2025-12-13T04:05:06Z. A "rcvr" of
// centre -5 and start 0 leaves the centre, bandwidth and start time all unset.
TEST(RecordingFacts, RecorderChunks)
{
    struct Case {
        const char *Name;
        TChunks Chunks;
        TValue Centre, Bandwidth;
        std::optional<QString> Start;
        // "" stands for no tuning chunk at all, as in the case with only a LIST chunk.
        const char *From;
        const char *Note; // "" for none
    } cases[] = {
        {"auxi",
         {{"auxi", Auxi(1420405751, 2000000)}},
         1420405751,
         2000000,
         QStringLiteral("2026-12-13T04:05:06.000"),
         "auxi",
         ""},
        {"rcvr",
         {{"rcvr", Rcvr(1420000000)}},
         1420000000,
         nullopt,
         QStringLiteral("2025-12-13T04:05:06Z"),
         "rcvr",
         "\"rcvr\" gives no bandwidth"},
        {"auxi before a rcvr that agrees",
         {{"rcvr", Rcvr(1420405751)}, {"auxi", Auxi(1420405751, 10000)}},
         1420405751,
         10000,
         QStringLiteral("2026-12-13T04:05:06.000"),
         "auxi",
         ""},
        {"auxi before a rcvr that does not",
         {{"auxi", Auxi(1420405751, 10000)}, {"rcvr", Rcvr(1420000000)}},
         1420405751,
         10000,
         QStringLiteral("2026-12-13T04:05:06.000"),
         "auxi",
         "\"rcvr\" gives a centre frequency of 1420000000 Hz, \"auxi\" 1420405751 Hz; \"auxi\" "
         "taken"},
        {"an auxi without a centre frequency beside a rcvr with one",
         {{"auxi", Auxi(0, 10000)}, {"rcvr", Rcvr(1420000000)}},
         1420000000,
         10000,
         QStringLiteral("2026-12-13T04:05:06.000"),
         "auxi",
         "\"rcvr\" gives a centre frequency of 1420000000 Hz; taken"},
        {"an auxi of zeros beside a rcvr",
         {{"auxi", QByteArray(48, '\0')}, {"rcvr", Rcvr(1420000000)}},
         1420000000,
         nullopt,
         QStringLiteral("2025-12-13T04:05:06Z"),
         "auxi",
         "\"rcvr\" gives the start time 2025-12-13T04:05:06Z; taken"},
        {"an auxi and a rcvr without a centre frequency",
         {{"auxi", Auxi(0, 10000)}, {"rcvr", Rcvr(0)}},
         nullopt,
         10000,
         QStringLiteral("2026-12-13T04:05:06.000"),
         "auxi",
         "\"auxi\" gives a centre frequency of 0 Hz"},
        {"the first of two auxi",
         {{"auxi", Auxi(100, 1)}, {"auxi", Auxi(200, 2)}},
         100,
         1,
         QStringLiteral("2026-12-13T04:05:06.000"),
         "auxi",
         ""},
        {"an auxi too short for a start time, then a rcvr",
         {{"auxi", Auxi(1, 1).left(15)}, {"rcvr", Rcvr(5000)}},
         5000,
         nullopt,
         QStringLiteral("2025-12-13T04:05:06Z"),
         "rcvr",
         "\"auxi\" is 15 bytes long, too short"},
        {"an auxi of 44 bytes: no bandwidth",
         {{"auxi", Auxi(1420405751, 10000).left(44)}},
         1420405751,
         nullopt,
         QStringLiteral("2026-12-13T04:05:06.000"),
         "auxi",
         "\"auxi\" gives no bandwidth"},
        {"an auxi of 36 bytes: times and centre frequency",
         {{"auxi", Auxi(1420405751, 10000).left(36)}},
         1420405751,
         nullopt,
         QStringLiteral("2026-12-13T04:05:06.000"),
         "auxi",
         "\"auxi\" gives no bandwidth"},
        {"an auxi of 35 bytes: times only, a rcvr beside",
         {{"auxi", Auxi(1420405751, 10000).left(35)}, {"rcvr", Rcvr(1420000000)}},
         1420000000,
         nullopt,
         QStringLiteral("2026-12-13T04:05:06.000"),
         "auxi",
         "\"auxi\" gives no centre frequency"},
        {"an auxi of zeros",
         {{"auxi", QByteArray(48, '\0')}},
         nullopt,
         nullopt,
         nullopt,
         "auxi",
         "\"auxi\" gives a centre frequency of 0 Hz"},
        {"the largest auxi values",
         {{"auxi", Auxi(0xFFFFFFFF, 0xFFFFFFFF, SystemTime(9999, 12, 31, 23, 59, 59))}},
         4294967295LL,
         4294967295LL,
         QStringLiteral("9999-12-31T23:59:59.000"),
         "auxi",
         ""},
        {"an invalid start time",
         {{"auxi", Auxi(7, 8, SystemTime(2026, 13, 40, 25, 0, 0))}},
         7,
         8,
         nullopt,
         "auxi",
         "\"auxi\" gives no valid start time"},
        {"a negative centre frequency",
         {{"rcvr", Rcvr(-5, 0)}},
         nullopt,
         nullopt,
         nullopt,
         "rcvr",
         "\"rcvr\" gives a centre frequency of -5 Hz"},
        {"none",
         {{"LIST", "INFO"}},
         nullopt,
         nullopt,
         nullopt,
         "",
         "no \"auxi\" or \"rcvr\" chunk"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Every case shares one plain format. The last check then shows that the format is still
        // read whatever the recorder chunks hold.
        const TRecordingFacts facts = RecordingFactsOf(Fmt(1, 1, 8000, 8), c.Chunks);
        EXPECT_EQ(facts.CenterFrequency, c.Centre);
        EXPECT_EQ(facts.Bandwidth, c.Bandwidth);
        EXPECT_EQ(facts.StartTime, c.Start);
        EXPECT_EQ(facts.TuningChunk, QString::fromUtf8(c.From));
        // In Auxi the centre sits at bytes 32–35 and the bandwidth at bytes 44–47. A 36-byte chunk
        // therefore gives a centre but no bandwidth, while 35 bytes give neither. A 15-byte chunk
        // is too short even for the start time, and there "rcvr" becomes the tuning chunk.
        if (*c.Note) {
            EXPECT_FALSE(NoteWith(facts, QString::fromUtf8(c.Note)).isEmpty())
                << facts.Notes.join('|');
        }
        EXPECT_EQ(facts.SampleRate, 8000) << "the format is read beside";
    }
}

TEST(RecordingFacts, ReadFromRiffAndRf64Files)
{
    // The same chunks in a RIFF and an RF64 file (whose data size only "ds64" holds), and
    // a file whose "fmt " is larger than any format (its first bytes are still a format).
    QTemporaryDir dir;
    using riffbytes::Chunk;
    // The same three chunks go into every file, so any difference between the files comes from the
    // container alone.
    const std::vector<Chunk> chunks = {{"fmt ", Fmt(1, 2, 96000, 24)},
                                       {"auxi", Auxi(1420405751, 2000000)},
                                       {"data", riffbytes::Pattern(600)}};
    // Each wide file is built from its own copy of the chunk list, leaving the shared const list
    // untouched.
    std::vector<Chunk> rf64 = chunks, bw64 = chunks;
    const std::pair<const char *, QByteArray> files[] = {
        {"riff.wav", riffbytes::Riff("WAVE", chunks)},
        {"rf64.wav", riffbytes::Wide("RF64", rf64)},
        {"bw64.wav", riffbytes::Wide("BW64", bw64)},
    };
    for (const auto &[name, bytes] : files) {
        SCOPED_TRACE(name);
        const QString file = dir.filePath(QString::fromUtf8(name));
        testsupport::writeFile(file, bytes);
        const TRecordingFacts facts = ReadRecordingFactsOfFile(file);
        EXPECT_EQ(facts.SampleRate, 96000);
        EXPECT_EQ(facts.BitsPerSample, 24);
        EXPECT_EQ(facts.Channels, 2);
        EXPECT_EQ(facts.CenterFrequency, 1420405751);
        EXPECT_EQ(facts.Bandwidth, 2000000);
        // No note is expected, because every value is present and non-zero and the format is
        // complete.
        EXPECT_TRUE(facts.Notes.isEmpty()) << facts.Notes.join('|');
    }

    const QString huge = dir.filePath(QStringLiteral("huge.wav"));
    testsupport::writeFile(
        huge, riffbytes::Riff("WAVE", {{"fmt ", Fmt(1, 2, 96000, 24) + QByteArray(70000, '\0')},
                                       {"data", "\x01\x02"}}));
    const TRecordingFacts facts = ReadRecordingFactsOfFile(huge);
    EXPECT_EQ(facts.SampleRate, nullopt);
    EXPECT_FALSE(NoteWith(facts, QStringLiteral("\"fmt \" is 70016 bytes long, more than a "
                                                "format holds; not read"))
                     .isEmpty())
        << facts.Notes.join('|');

    // A file that cannot be opened throws, rather than returning facts with a note.
    EXPECT_THROW(ReadRecordingFactsOfFile(dir.filePath(QStringLiteral("missing.wav"))),
                 std::exception);
}

TEST(RecordingFacts, CorpusRecordings)
{
    ORVANE_REQUIRE_CORPUS();
    // What the corpus list says of their formats (container bits, or the valid ones).
    struct Expected {
        const char *File;
        TValue Rate, Bits, Channels;
    } known[] = {
        {"pcm16-stereo-plain.wav", 1000, 16, 2},
        {"alaw-2ch-fact.wav", 8000, 8, 2},
        {"rf64-pcm16.wav", 48000, 16, 2},
        {"rf64-24bit-3ch-odd-padded.wav", 8000, 24, 3},
        {"ext-24in32-stereo.wav", 48000, 24, 2},
        {"odd-data-unpadded-at-eof.wav", 8000, 5, 5},
        {"fmt-too-short.wav", nullopt, nullopt, nullopt},
    };
    // Counts the files read without an exception.
    int read = 0;
    for (const QString &file : testsupport::corpusFiles(QStringLiteral("wav"))) {
        SCOPED_TRACE(file.toStdString());
        TRecordingFacts facts;
        try {
            facts = ReadRecordingFactsOfFile(file);
        } catch (const std::exception &) {
            continue; // a file the container refuses has no facts to give
        }
        ++read;
        // Only files named in the list are checked against values. Every other file only has to be
        // read without throwing.
        for (const Expected &e : known)
            if (QFileInfo(file).fileName() == QLatin1String(e.File)) {
                EXPECT_EQ(facts.SampleRate, e.Rate);
                EXPECT_EQ(facts.BitsPerSample, e.Bits);
                EXPECT_EQ(facts.Channels, e.Channels);
            }
    }
    // More than 20 files must be read, so an empty or mostly refused corpus cannot pass unnoticed.
    EXPECT_GT(read, 20);
}
