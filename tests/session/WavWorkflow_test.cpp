// The session's WAV tagging: opening recordings with and without a station document,
// Tag && Save and Tag && SaveAs, refused saves after a failed open, documents that do not
// load or come in other encodings, RF64, and real recordings. The steps the recording and
// picture groups share are tested over both kinds in MediaWorkflow_test.cpp.
#include "SessionTest.h"

#include "Riff/TRiffRW.h"
#include "media/WavTagging.h"

#include "support/RiffBytes.h"

#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QtEndian>

#include <optional>
#include <utility>
#include <vector>

using namespace riffbytes;
using testsupport::readFile;
using testsupport::writeFile;

namespace
{

// A small recording: fmt, an odd data chunk, an odd LIST chunk and the extra chunks given.
QByteArray Recording(const std::vector<Chunk> &extra = {})
{
    std::vector<Chunk> chunks = {
        {"fmt ", Fmt8BitMono}, {"data", QByteArray(101, '\x80')}, {"LIST", "INFOICMT\x04"}};
    chunks.insert(chunks.end(), extra.begin(), extra.end());
    return Riff("WAVE", chunks);
}

// The document the file's "SML " chunk holds, as text; empty when it has none.
QString DocumentIn(const QString &file)
{
    const auto bytes = ReadWavStationBytes(file);
    return bytes ? DecodeEmbeddedText(*bytes) : QString();
}

class WavWorkflowTest : public MediaGroupTest<TFileGroup::WAV>
{
protected:
    // A recording in the scratch folder; with target, it carries that document.
    QString WriteRecording(const QString &name, const QString &target = {})
    {
        const QString path = PathOf(name);
        writeFile(path, Recording(target.isEmpty()
                                      ? std::vector<Chunk>()
                                      : std::vector<Chunk>{{"SML ", StationDocument(target)}}));
        return path;
    }
};

} // namespace

TEST_F(WavWorkflowTest, ARecordingWithoutDocumentOpensReadyToTag)
{
    const QString wav = WriteRecording(QStringLiteral("plain.wav"));
    EXPECT_EQ(Saves(TFileGroup::WAV), AllSavesOff);
    Open(wav);
    EXPECT_EQ(view.StatusPanel(5), view.ShortName(wav) + QStringLiteral(" No SML"));
    EXPECT_TRUE(view.State(TFileGroup::WAV).Lit);
    EXPECT_EQ(Saves(TFileGroup::WAV), AllSavesOn);
    EXPECT_EQ(view.NameBox(TFileGroup::WAV), view.ShortName(wav));
    EXPECT_EQ(script.Asked().front().Spec.Title, QStringLiteral("WAV File to modify"));
    EXPECT_EQ(script.Asked().front().Spec.Filter, QStringLiteral("Wav Files (*.wav)|*.wav"));

    view.Target = QStringLiteral("Vega");
    const auto before = Contents(wav);
    Run([&] { session->SaveWAVCommand(); });
    EXPECT_EQ(view.StatusPanel(5), QStringLiteral("... WAV save complete"));
    EXPECT_TRUE(view.State(TFileGroup::WAV).Enabled);

    // The document went in as the last chunk, every other chunk unchanged; its bytes are
    // the raw XML page's text with CR LF, nothing more.
    auto after = Contents(wav);
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.back().first, QByteArray("SML "));
    EXPECT_EQ(after.back().second, EncodeEmbeddedText(view.RawXML));
    EXPECT_TRUE(after.back().second.contains("TargetName=\"Vega\"\r\n") ||
                after.back().second.contains("TargetName=\"Vega\""));
    after.pop_back();
    EXPECT_EQ(after, before);
    // The file list records the recording.
    EXPECT_EQ(session->TitleBlock()->Get_Files()->Get_WAV(), wav);
}

TEST_F(WavWorkflowTest, SaveAndSaveAsRoundTrip)
{
    const QString wav = WriteRecording(QStringLiteral("night.wav"), QStringLiteral("Vega"));
    const QString copy = PathOf(QStringLiteral("copy.wav"));
    Open(wav, TModalResult::Yes);

    view.Target = QStringLiteral("Altair");
    SaveAs(copy);
    EXPECT_EQ(view.NameBox(TFileGroup::WAV), view.ShortName(copy));
    EXPECT_EQ(view.StatusPanel(5), QStringLiteral("... WAV save complete"));
    EXPECT_TRUE(DocumentIn(copy).contains(QStringLiteral("TargetName=\"Altair\"")));
    EXPECT_TRUE(DocumentIn(wav).contains(QStringLiteral("TargetName=\"Vega\"")));

    // Tag && Save after a Save As goes to the copy the name box shows; twice leaves one
    // chunk, and the recording opened first keeps its document.
    view.Target = QStringLiteral("Deneb");
    Run([&] { session->SaveWAVCommand(); });
    Run([&] { session->SaveWAVCommand(); });
    EXPECT_EQ(view.NameBox(TFileGroup::WAV), view.ShortName(copy));
    const auto chunks = Contents(copy);
    int documents = 0;
    for (const auto &c : chunks)
        documents += c.first == "SML ";
    EXPECT_EQ(documents, 1);
    EXPECT_EQ(chunks.back().first, QByteArray("SML "));
    EXPECT_TRUE(DocumentIn(wav).contains(QStringLiteral("TargetName=\"Vega\"")));

    // Reopened and answered Yes, each file gives its saved document back.
    for (const auto &[file, target] :
         {std::pair{copy, QStringLiteral("Deneb")}, std::pair{wav, QStringLiteral("Vega")}}) {
        session->LoadDefaultSML();
        Open(file, TModalResult::Yes);
        EXPECT_EQ(view.Target, target);
    }
    // The copy's document records the copy as its recording.
    session->LoadDefaultSML();
    Open(copy, TModalResult::Yes);
    EXPECT_EQ(session->TitleBlock()->Get_Files()->Get_WAV(), copy);
}

TEST_F(WavWorkflowTest, AnOpenThatFailsLeavesNothingToSave)
{
    const QByteArray noData = Riff("WAVE", {{"fmt ", QByteArray(16, '\1')}});
    const struct {
        const char *Name;
        QByteArray Bytes; // empty: the file does not exist
        QString Status;   // %1: short display name
        std::vector<QString> Messages;
    } cases[] = {
        {"no-data.wav",
         noData,
         QStringLiteral("Corrupt file: %1"),
         {QStringLiteral("This WAV File is corrupt...")}},
        // The reason follows, without the position of the check in the program.
        {"text.wav",
         "not a recording at all",
         QStringLiteral("Error Loading file. Chunk \"ing \" at offset 12 declares 1629516897 "
                        "bytes, but only 2 remain in the file"),
         {}},
        {"cut.wav",
         Recording().left(30),
         QStringLiteral("Error Loading file. Chunk \"fmt \" at offset 12 declares 16 bytes, but "
                        "only 10 remain in the file"),
         {}},
        {"missing.wav",
         {},
         QStringLiteral("Error Loading file. Cannot open file \"%2\". No such "
                        "file or directory"),
         {}},
    };
    const QString good = WriteRecording(QStringLiteral("good.wav"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Open(good);
        ASSERT_EQ(Saves(TFileGroup::WAV), AllSavesOn);
        const QString path = PathOf(QString::fromLatin1(c.Name));
        if (!c.Bytes.isEmpty())
            writeFile(path, c.Bytes);
        NewMessages();
        script.ChooseOpen(path);
        for (std::size_t i = 0; i < c.Messages.size(); ++i)
            script.Answer(TModalResult::OK);
        Run([&] { session->OpenWAVCommand(); });
        QString status = c.Status;
        status.replace(QLatin1String("%1"), view.ShortName(path));
        status.replace(QLatin1String("%2"), path);
        EXPECT_EQ(view.StatusPanel(5), status);
        // The reason goes to the log too, with the file it is about.
        if (status.startsWith(QLatin1String("Error Loading file. "))) {
            ASSERT_FALSE(view.LogLines.empty());
            EXPECT_TRUE(view.LogLines.back().contains(path)) << view.LogLines.back();
            EXPECT_TRUE(view.LogLines.back().endsWith(status.mid(20))) << view.LogLines.back();
        }
        EXPECT_EQ(NewMessages(), c.Messages);
        EXPECT_FALSE(view.State(TFileGroup::WAV).Lit);
        EXPECT_EQ(Saves(TFileGroup::WAV), AllSavesOff);
        // Even reached some other way, the save replaces nothing with a tag-only file.
        script.Answer(TModalResult::OK);
        EXPECT_FALSE(session->SaveWAV(good));
        EXPECT_EQ(NewMessages(), std::vector<QString>{QStringLiteral("No WAVRiff...")});
        EXPECT_EQ(Contents(good).size(), 3u);
        if (!c.Bytes.isEmpty()) {
            EXPECT_EQ(readFile(path), c.Bytes);
        }
    }
}

TEST_F(WavWorkflowTest, AFailedWriteIsReportedAndLeavesTheFilesAlone)
{
    const QString wav = WriteRecording(QStringLiteral("plain.wav"));
    const QByteArray bytes = readFile(wav);
    Open(wav);
    NewMessages();
    script.ChooseSave(PathOf(QStringLiteral("no-such-folder/out.wav")));
    Run([&] { session->SaveWAVAsCommand(); });
    ASSERT_FALSE(LastError().isEmpty());
    EXPECT_EQ(readFile(wav), bytes);
    EXPECT_FALSE(QFileInfo::exists(PathOf(QStringLiteral("no-such-folder"))));
    EXPECT_NE(view.StatusPanel(5), QStringLiteral("... WAV save complete"));
    // The group is usable again: the recording is still loaded and can be saved.
    EXPECT_TRUE(view.State(TFileGroup::WAV).Enabled);
    Run([&] { session->SaveWAVCommand(); });
    EXPECT_EQ(view.StatusPanel(5), QStringLiteral("... WAV save complete"));
}

TEST_F(WavWorkflowTest, ARecordingWhoseHeaderWasNeverFinishedTakesNoTag)
{
    // An empty data chunk, then audio that players read to the end of the file: a tag
    // there would be played. Save and Save As both say so and write nothing.
    const QString wav = PathOf(QStringLiteral("unfinished.wav"));
    const QByteArray bytes =
        Fixed(Riff("WAVE", {{"fmt ", Fmt8BitMono}, {"data", ""}}) + QByteArray(980, '\0'));
    writeFile(wav, bytes);
    Open(wav);
    NewMessages();
    ASSERT_EQ(Saves(TFileGroup::WAV), AllSavesOn);
    const QString copy = PathOf(QStringLiteral("copy.wav"));
    for (const bool saveAs : {false, true}) {
        errors.clear();
        if (saveAs)
            SaveAs(copy);
        else
            Run([&] { session->SaveWAVCommand(); });
        EXPECT_TRUE(LastError().contains(QStringLiteral("header was never finished")))
            << LastError();
        EXPECT_NE(view.StatusPanel(5), QStringLiteral("... WAV save complete"));
        EXPECT_EQ(readFile(wav), bytes);
        EXPECT_FALSE(QFileInfo::exists(copy));
    }
}

TEST_F(WavWorkflowTest, ADocumentThatDoesNotParseIsReportedAndTheCurrentOneStays)
{
    const QString wav = PathOf(QStringLiteral("broken.wav"));
    writeFile(wav, Recording({{"SML ", "<KOVA_Station><TitleBlock>"}}));
    script.ChooseOpen(wav).Answer(TModalResult::Yes);
    Run([&] { session->OpenWAVCommand(); });
    ASSERT_EQ(script.Asked().size(), 2u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(LastError().contains(wav)) << LastError();
    // The current document stays open and shown, and the recording can take it.
    EXPECT_TRUE(session->Document().Active());
    EXPECT_EQ(view.Target, QStringLiteral("String"));
    EXPECT_TRUE(view.State(TFileGroup::WAV).Enabled);
    EXPECT_EQ(Saves(TFileGroup::WAV), AllSavesOn);
    EXPECT_EQ(view.StatusPanel(1), QStringLiteral("SML is Active"));
}

TEST_F(WavWorkflowTest, AForeignDocumentIsNotTakenOverAndTheStationDocumentStays)
{
    // The chunk holds some other XML document: it cannot be shown, so it is not taken
    // over; the station document stays current and saves as itself.
    const QString sml = PathOf(QStringLiteral("station.xml"));
    writeFile(sml, StationDocument(QStringLiteral("Deneb")));
    script.ChooseOpen(sml);
    Run([&] { session->OpenSMLCommand(); });
    const QString wav = PathOf(QStringLiteral("foreign.wav"));
    writeFile(wav, Recording({{"SML ", "<Other/>"}}));
    script.ChooseOpen(wav).Answer(TModalResult::Yes);
    Run([&] { session->OpenWAVCommand(); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(LastError().contains(wav)) << LastError();
    ASSERT_EQ(view.Target, QStringLiteral("Deneb"));
    EXPECT_EQ(DocumentTarget(), QStringLiteral("Deneb"));

    Run([&] { session->SaveSMLCommand(); });
    EXPECT_EQ(view.StatusPanel(1), QStringLiteral("Save Complete"));
    EXPECT_EQ(AttributeIn(sml, "Target", "TargetName"), QStringLiteral("Deneb"));
    EXPECT_FALSE(readFile(sml).contains("<Other"));

    const QString copy = PathOf(QStringLiteral("copy.xml"));
    script.ChooseSave(copy);
    Run([&] { session->SaveSMLAsCommand(); });
    EXPECT_EQ(view.StatusPanel(1), QStringLiteral("SaveAs Complete"));
    EXPECT_EQ(AttributeIn(copy, "Target", "TargetName"), QStringLiteral("Deneb"));
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(WavWorkflowTest, DocumentsTaggedOnWindowsReadBackInWindows1252)
{
    // Windows-1252 bytes in a document that declares no encoding, and in one that
    // declares UTF-8 (as Windows tools write it): both open, as from a picture comment.
    QByteArray declared = StationDocument(QStringLiteral("Z\u00fcrich"));
    declared.replace("Z\xc3\xbcrich", "Z\xfcrich");
    ASSERT_TRUE(declared.contains(R"(encoding="UTF-8")") ||
                declared.contains(R"(encoding="utf-8")"));
    QByteArray undeclared = declared;
    undeclared.replace(R"( encoding="UTF-8")", "");
    undeclared.replace(R"( encoding="utf-8")", "");
    for (const QByteArray &document : {undeclared, declared}) {
        const QString wav = PathOf(QStringLiteral("windows.wav"));
        writeFile(wav, Recording({{"SML ", document}}));
        session->LoadDefaultSML();
        Open(wav, TModalResult::Yes);
        EXPECT_EQ(view.Target, QStringLiteral("Z\u00fcrich"));
        EXPECT_TRUE(errors.empty()) << LastError();
    }
}

// --- Real recordings ---

TEST_F(WavWorkflowTest, RealRecordingsKeepTheirAudioAfterTagging)
{
    ORVANE_REQUIRE_CORPUS();
    const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    const auto probe = [&ffprobe](const QString &file) {
        QProcess run;
        run.start(ffprobe,
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                   QStringLiteral("format=duration:stream=codec_name,sample_rate,"
                                  "channels,duration_ts"),
                   file});
        run.waitForFinished(30000);
        return std::pair{run.exitCode(), run.readAllStandardOutput()};
    };
    int tagged = 0;
    for (const QString &original : testsupport::corpusFiles(QStringLiteral("wav"))) {
        SCOPED_TRACE(original.toStdString());
        QTemporaryDir scratch;
        const QString wav = testsupport::copyInto(original, scratch);
        const QByteArray bytes = readFile(wav);
        Open(wav);
        if (Saves(TFileGroup::WAV) == AllSavesOff) {
            // Refused as unreadable or corrupt: the file is left as it was.
            NewMessages();
            EXPECT_EQ(readFile(wav), bytes);
            continue;
        }
        // A header never finished (an empty data chunk, then zeros that players take for
        // audio) cannot take a tag: the save says so and writes nothing.
        const IRiffRW riff = CreateRiffRW();
        riff->LoadFromFile(original);
        const bool unfinished =
            riff->ChunkSize(riff->IndexOf(TFourCC("data"))) == 0 &&
            std::any_of(riff->Notices().begin(), riff->Notices().end(), [](const TRiffNotice &n) {
                return n.Kind == TRiffNotice::TKind::ZeroTail;
            });
        if (unfinished) {
            Run([&] { session->SaveWAVCommand(); });
            EXPECT_TRUE(LastError().contains(QStringLiteral("never finished"))) << LastError();
            EXPECT_EQ(readFile(wav), bytes);
            continue;
        }
        Run([&] { session->SaveWAVCommand(); });
        ASSERT_EQ(view.StatusPanel(5), QStringLiteral("... WAV save complete"));
        ++tagged;
        EXPECT_FALSE(DocumentIn(wav).isEmpty());
        // ffprobe takes an empty data chunk to run to the end of the file: not compared.
        if (ffprobe.isEmpty() || riff->ChunkSize(riff->IndexOf(TFourCC("data"))) == 0)
            continue;
        const auto before = probe(original);
        if (before.first != 0)
            continue;
        EXPECT_EQ(probe(wav), before);
    }
    EXPECT_GT(tagged, 0);
    if (ffprobe.isEmpty())
        GTEST_SKIP() << "ffprobe not installed: the tagged recordings were not probed";
}

TEST_F(WavWorkflowTest, ADocumentDeclaringAnotherEncodingReadsBackUnchanged)
{
    QByteArray document = StationDocument(QStringLiteral("Z\u00fcrich"));
    const qsizetype end = document.indexOf("?>");
    ASSERT_GT(end, 0);
    document = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + document.mid(end + 2);
    document.replace("Z\xc3\xbcrich", "Z\xfcrich");
    const QString sml = PathOf(QStringLiteral("latin1.xml"));
    writeFile(sml, document);
    session->OpenSML(sml);
    ASSERT_EQ(view.Target, QStringLiteral("Z\u00fcrich"));
    const QString wav = WriteRecording(QStringLiteral("plain.wav"));
    Open(wav);
    Run([&] { session->SaveWAVCommand(); });
    session->LoadDefaultSML();
    Open(wav, TModalResult::Yes);
    EXPECT_EQ(view.Target, QStringLiteral("Z\u00fcrich"));
}

TEST_F(WavWorkflowTest, AnRf64RecordingOpensAndTakesTagsAsARiffOneDoes)
{
    // RF64 (sizes in "ds64") with a document: the same question, texts and saves.
    std::vector<riffbytes::Chunk> chunks = {
        {"fmt ", QByteArray::fromHex("01000100401f0000401f000001000800")},
        {"data", QByteArray(101, '\x80')},
        {"SML ", StationDocument(QStringLiteral("Vega"))}};
    const QString wav = PathOf(QStringLiteral("iq.wav"));
    writeFile(wav, riffbytes::Wide("RF64", chunks));
    Open(wav, TModalResult::Yes);
    EXPECT_EQ(NewMessages(), std::vector<QString>{TakeOverQuestion(view.ShortName(wav))});
    EXPECT_EQ(view.Target, QStringLiteral("Vega"));
    EXPECT_EQ(Saves(TFileGroup::WAV), AllSavesOn);

    view.Target = QStringLiteral("Altair");
    Run([&] { session->SaveWAVCommand(); });
    EXPECT_EQ(view.StatusPanel(5), QStringLiteral("... WAV save complete"));
    const QString copy = PathOf(QStringLiteral("copy.wav"));
    SaveAs(copy);
    EXPECT_EQ(view.StatusPanel(5), QStringLiteral("... WAV save complete"));
    for (const QString &file : {wav, copy}) {
        SCOPED_TRACE(file.toStdString());
        const IRiffRW back = CreateRiffRW();
        back->LoadFromFile(file);
        EXPECT_EQ(back->Form(), TFourCC("RF64"));
        EXPECT_TRUE(back->Notices().empty());
        EXPECT_EQ(back->ReadChunk(back->IndexOf("data")), QByteArray(101, '\x80'));
        EXPECT_TRUE(DocumentIn(file).contains(QStringLiteral("TargetName=\"Altair\"")));
    }
    EXPECT_TRUE(errors.empty());
}
