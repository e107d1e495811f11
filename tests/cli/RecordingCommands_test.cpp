// orvane-tag's station sheet and what a recording says about itself, run as station
// scripts run it: sheet from every kind of file (without a display), show's differences,
// embed --fill-from-recording, and check's verdict for pipelines.
#include "TagProcess.h"
#include "media/RecordingBytes.h"
#include "support/PdfTools.h"
#include "support/RiffBytes.h"
#include "support/StationFiles.h"
#include "support/TestPictures.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

using namespace recordingbytes;

namespace
{

// A small recording: "fmt " with these values, the recorder's chunks, a little audio.
QByteArray Recording(quint32 rate, quint16 bits, quint16 channels,
                     const std::vector<riffbytes::Chunk> &recorder = {})
{
    // The chunks keep the order "fmt ", then the recorder chunks as given, then "data", and
    // riffbytes::Riff wraps them under a WAVE form, so every recorder chunk is read before the
    // audio.
    std::vector<riffbytes::Chunk> chunks{{"fmt ", Fmt(1, channels, rate, bits)}};
    chunks.insert(chunks.end(), recorder.begin(), recorder.end());
    // "data" is always the last chunk and holds 64 bytes from riffbytes::Pattern; only its
    // position and presence matter to these tests.
    chunks.push_back({"data", riffbytes::Pattern(64)});
    return riffbytes::Riff("WAVE", chunks);
}

// The default document naming target, its receiver saying 48000 Hz, 16 bits, stereo,
// 1420405751 Hz and a bandwidth of 10000 Hz.
QByteArray Station(const QString &target)
{
    // The receiver values are replaced by exact byte match on the attribute text. If
    // StationDocument spelled an attribute any other way, replace would leave it at its default,
    // and every test expecting 48000 Hz, 16 bits, 1420405751 Hz or 10000 Hz would fail.
    QByteArray bytes = StationDocument(target);
    for (const auto &[from, to] : std::vector<std::pair<QByteArray, QByteArray>>{
             {"SamplingRate=\"0\"", "SamplingRate=\"48000\""},
             {"EncodingBits=\"0\"", "EncodingBits=\"16\""},
             {"CenterFrequency=\"2147483647\"", "CenterFrequency=\"1420405751\""},
             {"Bandwidth=\"0\"", "Bandwidth=\"10000\""}})
        bytes.replace(from, to);
    return bytes;
}

// The receiver's values in a tagged file's document: SamplingRate, EncodingBits, Stereo,
// CenterFrequency, Bandwidth and the target's name.
QStringList ReceiverValues(const QString &file)
{
    // The embedded document is read back through the tool's own extract command, so the values
    // compared are the ones a script would see. A failed extract is recorded, but parsing still
    // goes on with whatever was printed.
    const TRun extracted = run({"extract", file});
    EXPECT_EQ(extracted.status, 0) << extracted.err.toStdString();
    TXMLDocument document;
    document.LoadFromXML(QString::fromUtf8(extracted.out));
    const auto station = GetKOVA_Station(document);
    const auto receiver = station->Get_EquipmentSetup()->Get_Receiver();
    const auto aToD = receiver->Get_A_To_D();
    // Stereo becomes the text true or false so that the six values compare as one QStringList. A
    // copy left at the document's values gives {"48000", "16", "true", "1420405751", "10000", "Cas
    // A"}.
    return {QString::number(aToD->Get_SamplingRate()),
            QString::number(aToD->Get_EncodingBits()),
            aToD->Get_Stereo() ? QStringLiteral("true") : QStringLiteral("false"),
            QString::number(receiver->Get_Tuning()->Get_CenterFrequency()),
            QString::number(receiver->Get_Bandwidth()),
            station->Get_TitleBlock()->Get_Target()->Get_TargetName()};
}

// Each test gets its own temporary folder holding station.sml, the Station document naming Cas A.
// Every file written through Write lands beside it, so paths in the tool's messages share one
// folder prefix.
class RecordingCommands : public ::testing::Test
{
protected:
    // QTemporaryDir removes the folder and its contents when the fixture is destroyed, so no test
    // sees another test's files.
    QTemporaryDir dir;
    // Path of the station document. Tests read its bytes before and after a command to show that
    // the command left it untouched.
    QString doc;

    void SetUp() override
    {
        doc = Path("station.sml");
        testsupport::writeFile(doc, Station(QStringLiteral("Cas A")));
    }

    // The name is taken as UTF-8, so control characters in a test's file name reach the file
    // system unchanged.
    QString Path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }

    // A file written long ago: a recording that is no longer being recorded.
    QString Write(const char *name, const QByteArray &bytes) const
    {
        testsupport::writeFile(Path(name), bytes);
        // makeQuiet runs after the bytes are written, so it acts on the finished file and not on
        // an empty one.
        testsupport::makeQuiet(Path(name));
        return Path(name);
    }
};

} // namespace

// Makes one sheet for each kind of input: the document itself, a tagged recording and a tagged
// picture. Each run has the display variables removed and must give a two-page PDF whose first
// page is as wide as the paper asked for: 595.3 points for a4 and for the capital A4, and 612 for
// letter. The text must also show the target and the 48000 Hz sampling rate.
TEST_F(RecordingCommands, SheetOfAnSmlFileARecordingOrAPictureWithoutADisplay)
{
    ORVANE_REQUIRE_PDF_TOOLS();
    const QString wav = Write("night.wav", Recording(48000, 16, 2));
    const QString jpg = Write("waterfall.jpg", testsupport::Picture());
    // Both files are tagged from the same document, so their sheets must show the same target and
    // sampling rate as the document's own sheet.
    ASSERT_EQ(run({"embed", "--sml", doc, wav, jpg}).status, 0);

    // No display at all: the sheet needs none.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With QT_QPA_PLATFORM and XDG_RUNTIME_DIR removed as well, the environment names neither a
    // display nor a platform plugin.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        environment.remove(QString::fromLatin1(name));
    struct Case {
        QString Input;
        const char *Page;
        double Width;
    } cases[] = {{doc, "a4", 595.3}, {wav, "letter", 612}, {jpg, "A4", 595.3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Input.toStdString());
        // Every case writes the same sheet.pdf, and its pages are read right after the run that
        // wrote them.
        const QString pdf = Path("sheet.pdf");
        QProcess process;
        process.setProcessEnvironment(environment);
        // QProcess is started here instead of run(), because run() always uses the inherited
        // environment and could not drop the display variables.
        process.start(QStringLiteral(ORVANE_TAG_PATH),
                      {QStringLiteral("sheet"), c.Input, QStringLiteral("--page"),
                       QString::fromLatin1(c.Page), QStringLiteral("-o"), pdf});
        // A run still going after 60 s fails the case instead of blocking the suite.
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0);
        // Any output on stderr fails the case, a platform warning included.
        EXPECT_EQ(process.readAllStandardError(), QByteArray()) << "nothing but errors there";
        std::vector<pdftools::TPage> pages;
        pdftools::Words(pdf, &pages);
        // pdftools::Words fills one entry per page, and exactly two pages are expected for each
        // kind of input.
        ASSERT_EQ(pages.size(), 2u);
        // Widths are in points and may differ by at most 0.5, which allows for A4's 595.28.
        EXPECT_NEAR(pages[0].Width, c.Width, 0.5);
        const QString text = pdftools::Text(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("Target Cas A")));
        EXPECT_TRUE(text.contains(QStringLiteral("Sampling rate 48000 Hz")));
    }
}

// Each refusal must give its own status: 3 for a WAV with no document, 1 for input that cannot be
// read or used, and 2 for wrong usage. Each must also print exactly one stderr line, create no
// out.pdf and leave station.sml byte for byte as it was, even when -o names the document itself.
TEST_F(RecordingCommands, SheetRefusesWhatItCannotDescribe)
{
    const QString untagged = Write("untagged.wav", Recording(8000, 8, 1));
    const QString text = Write("notes.txt", "not a document");
    const QString other = Write("other.xml", "<Station/>");
    const QString out = Path("out.pdf");
    struct Case {
        QStringList Arguments;
        int Status;
        const char *Error;
    } cases[] = {
        {{"sheet", untagged, "-o", out}, 3, "untagged.wav: no SML document"},
        {{"sheet", text, "-o", out}, 1, "notes.txt: neither a WAV or JPG file nor an SML document"},
        {{"sheet", other, "-o", out}, 1, "its root element is \"Station\""},
        {{"sheet", doc, "-o", doc}, 1, "is the same file as the input"},
        {{"sheet", doc}, 2, "sheet needs -o OUT.pdf"},
        {{"sheet", doc, doc, "-o", out}, 2, "sheet takes exactly one FILE"},
        {{"sheet", doc, "--page", "a5", "-o", out}, 2, "--page takes a4 or letter"},
        {{"check", doc, "-o", out}, 2, "unknown option"},
    };
    // The document is read once here and compared after all cases, the one that names it as its
    // own output included.
    const QByteArray station = testsupport::readFile(doc);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        const TRun result = run(c.Arguments);
        EXPECT_EQ(result.status, c.Status);
        EXPECT_TRUE(result.err.contains(c.Error)) << result.err.toStdString();
        // A count of 1 means the message is a single line ending in one newline.
        EXPECT_EQ(result.err.count('\n'), 1) << "one line";
        // This is checked after every case, so the first case that leaves a file behind is the one
        // that fails.
        EXPECT_FALSE(QFile::exists(out));
    }
    EXPECT_EQ(testsupport::readFile(doc), station);
}

// Gives recordings an SML chunk that holds no usable document. Both sheet and check must exit 1
// with one stderr line made of "orvane-tag: ", the path and the reason. show --json reports hasSml
// true, smlLoads false and the reason, and the plain show output carries the same reason.
TEST_F(RecordingCommands, AnEmbeddedDocumentThatDoesNotLoadSaysWhyInEveryCommand)
{
    // An empty document is no document, as an empty file is; another root is named.
    const struct {
        const char *Name;
        QByteArray Document;
        const char *Why;
    } cases[] = {
        {"empty.wav", "", "its SML document does not load: Document is empty"},
        {"blank.wav", "  \n\n", "its SML document does not load: Start tag expected"},
        {"foreign.wav", "<foo A_To_D=\"1\"/>",
         "not a station document: its root element is \"foo\""},
    };
    const QString out = Path("out.pdf");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // The SML chunk sits between "fmt " and "data" like any recorder chunk, and an empty
        // payload still makes a chunk, so hasSml is true in every case.
        const QString wav = Write(c.Name, Recording(8000, 8, 1, {{"SML ", c.Document}}));
        // For example "orvane-tag: <folder>/empty.wav: its SML document does not load: Document is
        // empty"; startsWith allows text after the reason.
        const QByteArray line = "orvane-tag: " + wav.toUtf8() + ": " + c.Why;
        for (const QStringList &arguments :
             {QStringList{"sheet", wav, "-o", out}, QStringList{"check", wav}}) {
            const TRun result = run(arguments);
            EXPECT_EQ(result.status, 1) << arguments.first().toStdString();
            EXPECT_TRUE(result.err.startsWith(line)) << result.err.toStdString();
            EXPECT_EQ(result.err.count('\n'), 1);
        }
        // Neither failing sheet run may leave a PDF behind.
        EXPECT_FALSE(QFile::exists(out));
        const QJsonObject o =
            QJsonDocument::fromJson(run({"show", "--json", wav}).out).array().first().toObject();
        EXPECT_TRUE(o.value("hasSml").toBool());
        EXPECT_FALSE(o.value("smlLoads").toBool());
        // Removes the sheet and check wording so that the same case text can check show's
        // smlError. For foreign.wav nothing is removed, and the whole "not a station document"
        // text is expected there.
        const QString why =
            QString::fromUtf8(c.Why).remove(QStringLiteral("its SML document does not load: "));
        EXPECT_TRUE(o.value("smlError").toString().startsWith(why))
            << o.value("smlError").toString().toStdString();
        // The plain show output puts the reason after "does not load: ", for foreign.wav as well.
        EXPECT_TRUE(run({"show", wav}).out.contains("does not load: " + why.toUtf8()));
    }
}

// A 44100 Hz, 24-bit stereo recording with an auxi chunk is tagged from the 48000 Hz, 16-bit
// document. show --json must report the recording's own values and the tuning chunk's name, and
// list exactly three differences in the order SamplingRate, EncodingBits, CenterFrequency.
// Channels (stereo) and bandwidth (10000 Hz) agree, so they do not appear.
TEST_F(RecordingCommands, ShowListsWhatTheRecordingSaysAndWhereTheDocumentDiffers)
{
    const QString wav =
        Write("iq.wav", Recording(44100, 24, 2, {{"auxi", Auxi(1420000000, 10000)}}));
    // This embed has no --fill-from-recording, so the copy keeps the document's values, and these
    // are the values the differences compare against.
    ASSERT_EQ(run({"embed", "--sml", doc, wav}).status, 0);

    const TRun json = run({"show", "--json", wav});
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    // show --json prints an array with one object per file, and only one file is given here.
    const QJsonObject o = QJsonDocument::fromJson(json.out).array().first().toObject();
    const QJsonObject recording = o.value("recording").toObject();
    EXPECT_EQ(recording.value("sampleRate").toDouble(), 44100);
    EXPECT_EQ(recording.value("bitsPerSample").toDouble(), 24);
    EXPECT_EQ(recording.value("channels").toDouble(), 2);
    EXPECT_EQ(recording.value("centerFrequency").toDouble(), 1420000000);
    EXPECT_EQ(recording.value("bandwidth").toDouble(), 10000);
    EXPECT_EQ(recording.value("startTime").toString(), QStringLiteral("2026-12-13T04:05:06.000"));
    EXPECT_EQ(recording.value("tuningChunk").toString(), QStringLiteral("auxi"));
    const QJsonArray differences = o.value("differences").toArray();
    // EncodingBits is in the list (16 against 24) but is not among the plain text lines checked
    // below.
    ASSERT_EQ(differences.size(), 3);
    const QJsonObject first = differences[0].toObject();
    EXPECT_EQ(first.value("element").toString(), QStringLiteral("A_To_D"));
    EXPECT_EQ(first.value("attribute").toString(), QStringLiteral("SamplingRate"));
    EXPECT_EQ(first.value("document").toString(), QStringLiteral("48000"));
    EXPECT_EQ(first.value("value").toString(), QStringLiteral("44100"));
    EXPECT_TRUE(first.value("contradicts").toBool());
    // The text is the same sentence that the plain output prints after "sample rate: ".
    EXPECT_EQ(first.value("text").toString(),
              QStringLiteral("document 48000 Hz, recording 44100 Hz"));
    EXPECT_EQ(differences[1].toObject().value("attribute").toString(),
              QStringLiteral("EncodingBits"));
    EXPECT_EQ(differences[2].toObject().value("attribute").toString(),
              QStringLiteral("CenterFrequency"));

    const QByteArray text = run({"show", wav}).out;
    for (const char *line :
         {"  recording: 44100 Hz, 24 bits, 2 channels; from \"auxi\": centre frequency "
          "1420000000 Hz, bandwidth 10000 Hz, start 2026-12-13T04:05:06.000\n",
          "  differs from the recording: sample rate: document 48000 Hz, recording 44100 Hz\n",
          "  differs from the recording: centre frequency: document 1420405751 Hz, recording "
          "1420000000 Hz\n"})
        EXPECT_TRUE(text.contains(line)) << text.toStdString();

    // Without recorder chunks, and without a document: what there is, and why not more.
    const QString plain = Write("plain.wav", Recording(8000, 8, 1));
    const QJsonObject p =
        QJsonDocument::fromJson(run({"show", "--json", plain}).out).array().first().toObject();
    // With no SML chunk there is nothing to compare against, so the differences key is left out
    // instead of being an empty array.
    EXPECT_FALSE(p.contains("differences"));
    EXPECT_FALSE(p.value("recording").toObject().contains("centerFrequency"));
    // notes says why fields are missing: with neither tuning chunk there is no centre frequency,
    // bandwidth or start time to report.
    EXPECT_EQ(p.value("recording").toObject().value("notes").toArray().first().toString(),
              QStringLiteral("no \"auxi\" or \"rcvr\" chunk: no centre frequency, bandwidth or "
                             "start time"));
}

TEST_F(RecordingCommands, NamesWithControlCharactersStayOnTheirOneLine)
{
    // The name holds a newline, a tab, an escape byte and a backslash, and the expected output
    // shows each as a backslash escape (\n, \t, \x1b, \\), so every message stays on one line.
    const QString rate = Write("rate\n\t\x1b\\.wav", Recording(44100, 16, 2));
    // A second file that cannot be read as a recording, with \r\n in its name, shows that stderr
    // escapes names in the same way.
    const QString broken = Write("broken\r\n.wav", "RIFF\x04\0\0\0WAVE");
    ASSERT_EQ(run({"embed", "--sml", doc, rate}).status, 0);
    // Paths in the output are the folder's path followed by the escaped file name.
    const QByteArray folder = dir.path().toUtf8() + '/';

    const TRun checked = run({"check", rate, broken});
    EXPECT_EQ(checked.status, 1);
    // check prints only contradictions on stdout: one line per file, with the path first and the
    // differences after it.
    EXPECT_EQ(checked.out, folder + "rate\\n\\t\\x1b\\\\.wav: sample rate: document 48000 Hz, "
                                    "recording 44100 Hz\n");
    // The unreadable file goes to stderr, and the status is 1 for it and for the contradiction
    // together.
    EXPECT_TRUE(checked.err.startsWith("orvane-tag: " + folder + "broken\\r\\n.wav: "))
        << checked.err.toStdString();
    EXPECT_EQ(checked.err.count('\n'), 1);

    const TRun shown = run({"show", rate});
    // show starts with the escaped path on its own line, then indented fields, the kind first.
    EXPECT_TRUE(shown.out.startsWith(folder + "rate\\n\\t\\x1b\\\\.wav\n  kind: WAV\n"))
        << shown.out.toStdString();
}

// --fill-from-recording writes each recording's own values into its tagged copy only, and
// station.sml keeps its bytes. a gets 44100 Hz, 24 bits and mono, plus auxi's 1420000000 Hz and
// 2000000 Hz. b gets 96000 Hz, 16 bits and stereo, plus rcvr's 145800000 Hz, but keeps the 10000
// Hz bandwidth. c keeps the document's tuning. d's 4294967295 Hz rate does not fit, so 48000 stays
// while its 32 bits are filled. The picture keeps every value of the document.
TEST_F(RecordingCommands, EmbedFillsEachRecordingsOwnValuesIntoItsCopyOnly)
{
    // Two recordings with values of their own, one without recorder chunks after them (it
    // must not get the first one's tuning), one the document's 32 bits cannot hold, and a
    // picture, which has no such values.
    const QString a =
        Write("a.wav", Recording(44100, 24, 1, {{"auxi", Auxi(1420000000, 2000000)}}));
    const QString b = Write("b.wav", Recording(96000, 16, 2, {{"rcvr", Rcvr(145800000)}}));
    const QString c = Write("c.wav", Recording(22050, 8, 2));
    // 0xFFFFFFFF is the largest quint32 rate. Five channels is neither mono nor stereo, and Stereo
    // is expected to stay true.
    const QString d = Write("d.wav", Recording(0xFFFFFFFF, 32, 5));
    const QString jpg = Write("e.jpg", testsupport::Picture());
    const QByteArray station = testsupport::readFile(doc);
    // All five files go into one embed call, so the results show that values do not carry from one
    // file to the next: c comes right after b, and the picture after d.
    const TRun embedded = run({"embed", "--sml", doc, "--fill-from-recording", a, b, c, d, jpg});
    ASSERT_EQ(embedded.status, 0) << embedded.err.toStdString();
    EXPECT_EQ(testsupport::readFile(doc), station) << "the document file stays as it is";

    const QString cas = QStringLiteral("Cas A");
    EXPECT_EQ(ReceiverValues(a),
              QStringList({"44100", "24", "false", "1420000000", "2000000", cas}));
    EXPECT_EQ(ReceiverValues(b), QStringList({"96000", "16", "true", "145800000", "10000", cas}));
    EXPECT_EQ(ReceiverValues(c), QStringList({"22050", "8", "true", "1420405751", "10000", cas}));
    EXPECT_EQ(ReceiverValues(d), QStringList({"48000", "32", "true", "1420405751", "10000", cas}));
    EXPECT_EQ(ReceiverValues(jpg),
              QStringList({"48000", "16", "true", "1420405751", "10000", cas}));

    // What was filled in agrees with each recording; what could not be, check names.
    const TRun checked = run({"check", a, b, c, d, jpg});
    // Only d contradicts, because its rate could not be filled in, and the parenthesis says why.
    // The picture has no recording values to compare.
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.out, d.toUtf8() + ": sample rate: document 48000 Hz, recording "
                                        "4294967295 Hz (more than the document's SamplingRate "
                                        "can hold)\n");
}

TEST_F(RecordingCommands, CheckNamesEveryFileThatContradictsItsRecording)
{
    const QString agrees =
        Write("agrees.wav", Recording(48000, 16, 2, {{"auxi", Auxi(1420405751, 10000)}}));
    const QString rate = Write("rate.wav", Recording(44100, 16, 2));
    // rcvr gives a frequency but no bandwidth, so only the centre frequency can contradict it. The
    // mono channel count is the second difference.
    const QString tuning =
        Write("tuning.wav", Recording(48000, 16, 1, {{"rcvr", Rcvr(1420000000)}}));
    // This file is never tagged. check passes it silently, while sheet refuses it with status 3.
    const QString untagged = Write("untagged.wav", Recording(8000, 8, 1));
    const QString picture = Write("picture.jpg", testsupport::Picture());
    const QString broken = Write("broken.wav", "RIFF\x04\0\0\0WAVE");
    ASSERT_EQ(run({"embed", "--sml", doc, agrees, rate, tuning, picture}).status, 0);

    // The order of the output follows the order of the arguments, not the order of embedding.
    const TRun all = run({"check", agrees, rate, untagged, tuning, picture, broken});
    EXPECT_EQ(all.status, 1);
    EXPECT_EQ(all.out, rate.toUtf8() + ": sample rate: document 48000 Hz, recording 44100 Hz\n" +
                           tuning.toUtf8() +
                           ": channels: document stereo, recording mono; centre frequency: "
                           "document 1420405751 Hz, recording 1420000000 Hz\n");
    EXPECT_TRUE(all.err.startsWith("orvane-tag: " + broken.toUtf8() + ": "))
        << all.err.toStdString();
    EXPECT_EQ(all.err.count('\n'), 1);

    const TRun good = run({"check", agrees, untagged, picture});
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(good.out, QByteArray());
    EXPECT_EQ(good.err, QByteArray());
}
