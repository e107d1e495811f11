// A re-tag leaves nothing of the replaced document, interrupted saves do not pile up
// in the file, and a header never finished loads as one tail, not millions of chunks.
#include "Riff/TRiffRW.h"
#include "RiffBytes.h"

#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace riffbytes;

namespace
{

// Fmt and Audio are shared by every case, so the "data" chunk read back after any save can be
// compared to Audio byte for byte.
const QByteArray Fmt = Pattern(16, 7);
const QByteArray Audio = Pattern(32 * 1024, 2);

// A document with a text found nowhere else.
QByteArray Document(const char *secret, int padding = 0)
{
    // The secret makes each document findable in the raw bytes, and padding adds spaces so that
    // one document can be made longer than a later one; with padding 900, for example, the shorter
    // retag has room inside the old tag's space.
    return "<KOVA_Station><TitleBlock><Target TargetName=\"" + QByteArray(secret) + "\"/>" +
           QByteArray(padding, ' ') + "</TitleBlock></KOVA_Station>";
}

IRiffRW Load(const QString &path)
{
    IRiffRW riff = CreateRiffRW();
    riff->LoadFromFile(path);
    return riff;
}

// The hook is set after ReplaceChunk and before SaveToFile, so only the save's steps reach it; the
// default empty hook makes a plain save onto the same path.
void Tag(const QString &path, const QByteArray &document, TRiffRW::TStepHook hook = {})
{
    const IRiffRW riff = Load(path);
    riff->ReplaceChunk("SML ", document);
    riff->SetStepHook(std::move(hook));
    riff->SaveToFile(path);
}

// file holds the chunks of the starting form, and later holds the documents tagged in order; the
// last of them decides which secrets may stay in the file.
struct TTrace {
    const char *name;
    std::vector<Chunk> file;
    std::vector<QByteArray> later; // tags saved in place one after the other
};

// Lets gtest show a failing case by its name instead of dumping its chunk bytes.
void PrintTo(const TTrace &t, std::ostream *os)
{
    *os << t.name;
}

class NoTrace : public testing::TestWithParam<TTrace>
{
};

TEST_P(NoTrace, AReplacedDocumentIsFoundNowhereInTheFileOrItsCopy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rec.wav");
    testsupport::writeFile(path, Riff("WAVE", GetParam().file));
    for (const QByteArray &tag : GetParam().later)
        Tag(path, tag);
    // Each listed case has at least one later document, so back() has an element.
    const QByteArray last = GetParam().later.back();

    const QByteArray bytes = testsupport::readFile(path);
    // A secret that the last document itself holds is skipped: in "retag", only Mira-secret-1 must
    // be gone, while Vega-secret-2 is expected.
    for (const char *secret : {"Mira-secret-1", "Vega-secret-2", "Deneb-secret-3"})
        if (!last.contains(secret)) {
            EXPECT_FALSE(bytes.contains(secret)) << secret << " is still in the file";
        }
    const IRiffRW riff = Load(path);
    EXPECT_EQ(riff->ReadChunk(riff->IndexOf("data")), Audio);
    // Writing a copy exercises the new-file save as well, which must not carry any leftover bytes
    // either.
    riff->SaveToFile(dir.filePath("copy.wav"));
    const QByteArray copy = testsupport::readFile(dir.filePath("copy.wav"));
    for (const char *secret : {"Mira-secret-1", "Vega-secret-2", "Deneb-secret-3"})
        if (!last.contains(secret)) {
            EXPECT_FALSE(copy.contains(secret)) << secret << " is in the copy";
        }
}

INSTANTIATE_TEST_SUITE_P(
    Files, NoTrace,
    testing::Values(TTrace{"retag",
                           {{"fmt ", Fmt}, {"data", Audio}, {"SML ", Document("Mira-secret-1")}},
                           {Document("Vega-secret-2")}},
                    // The second tag goes into the filler the first one left.
                    TTrace{
                        "retag_into_filler",
                        {{"fmt ", Fmt}, {"data", Audio}, {"SML ", Document("Mira-secret-1", 900)}},
                        {Document("Vega-secret-2", 400), Document("Deneb-secret-3")}},
                    // A chunk after the tag moves behind the new one.
                    TTrace{"tag_before_list",
                           {{"fmt ", Fmt},
                            {"data", Audio},
                            {"SML ", Document("Mira-secret-1")},
                            {"LIST", "INFOICMT\4\0\0\0abc\0"}},
                           {Document("Vega-secret-2")}},
                    // Filler in which an older program left the previous document.
                    TTrace{"filler_holding_an_old_document",
                           {{"fmt ", Fmt},
                            {"data", Audio},
                            {"JUNK", Document("Mira-secret-1")},
                            {"SML ", Document("Vega-secret-2")}},
                           {Document("Deneb-secret-3")}}),
    [](const auto &info) { return std::string(info.param.name); });

// Kills a save of document onto path at the named step.
void KilledAt(const QString &path, const QByteArray &document, const char *step)
{
    testsupport::KillAtStep(
        step, [&](testsupport::TStepHook hook) { Tag(path, document, std::move(hook)); });
}

class Interrupted : public testing::TestWithParam<const char *>
{
};

TEST_P(Interrupted, SavesStoppedAgainAndAgainDoNotPileUp)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rec.wav");
    const QString clean = dir.filePath("clean.wav");
    const QByteArray original =
        Riff("WAVE", {{"fmt ", Fmt}, {"data", Audio}, {"SML ", Document("Mira-secret-1")}});
    testsupport::writeFile(path, original);
    testsupport::writeFile(clean, original);
    Tag(clean, Document("Deneb-secret-3"));

    // Each round is stopped at the same step and uses padding 0, 100, …, 700, so every round needs
    // more room than the one before.
    for (int round = 0; round < 8; ++round) {
        KilledAt(path, Document("Vega-secret-2", 100 * round), GetParam());
        const IRiffRW riff = Load(path);
        // Leftovers of a stopped save must never load as chunks named with four zero bytes.
        for (int i = 0; i < riff->GetChunkCount(); ++i)
            EXPECT_NE(riff->GetChunkName(i), TFourCC::FromBytes("\0\0\0\0")) << round;
        // Repeated interruptions may add at most two notices, however many rounds have run.
        EXPECT_LE(riff->Notices().size(), 2u) << round;
    }
    // A finished tag must leave the file exactly as large as the clean file, which was tagged once
    // from the same original, so the eight stopped saves added nothing.
    Tag(path, Document("Deneb-secret-3"));
    EXPECT_EQ(QFileInfo(path).size(), QFileInfo(clean).size());
    const QByteArray bytes = testsupport::readFile(path);
    EXPECT_FALSE(bytes.contains("Mira-secret-1"));
    EXPECT_FALSE(bytes.contains("Vega-secret-2"));
    const IRiffRW riff = Load(path);
    EXPECT_TRUE(riff->Notices().empty());
    EXPECT_EQ(riff->ReadChunk(riff->IndexOf("data")), Audio);
}

INSTANTIATE_TEST_SUITE_P(Steps, Interrupted,
                         testing::Values("file extended", "filler written", "tail appended"),
                         [](const auto &info) {
                             // Test names cannot contain spaces, so "file extended" becomes
                             // file_extended.
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST(UnfinishedHeader, ZerosAfterAnEmptyDataChunkLoadAsOneTail)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rec.wav");
    // The form is 44 bytes: the 12-byte RIFF header, 24 bytes for "fmt ", and an 8-byte "data"
    // header with no audio.
    testsupport::writeFile(path, Riff("WAVE", {{"fmt ", Fmt}, {"data", ""}}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The 67,108,864 zero bytes, read as 8-byte chunk headers, would make 8,388,608 empty chunks;
    // the loader must report them as a single tail instead.
    ASSERT_TRUE(file.resize(file.size() + (qint64(64) << 20))); // 64 MiB of zeros
    file.close();
    const IRiffRW riff = Load(path);
    EXPECT_EQ(riff->GetChunkCount(), 2);
    ASSERT_EQ(riff->Notices().size(), 2u); // the header size, and the tail
    EXPECT_EQ(riff->Notices()[1].Kind, TRiffNotice::TKind::ZeroTail);
    // The tail starts right after the empty "data" header, at offset 44, and is exactly as long as
    // the zeros added.
    EXPECT_EQ(riff->Notices()[1].Offset, 44);
    EXPECT_EQ(riff->Notices()[1].Size, qint64(64) << 20);
}

} // namespace
