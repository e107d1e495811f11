// orvane-tag run as scripts run it, over recordings and pictures the tests make and
// temporary copies of real ones: exit statuses, round trips, JSON, and what other tools
// read afterwards.
#include "media/EmbeddedText.h"

#include "sml/KOVA_SML.h"

#include "TagProcess.h"
#include "support/RiffBytes.h"
#include "support/StationFiles.h"
#include "support/TestPictures.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

using namespace riffbytes;

namespace
{

// The output of an external tool, or nullopt when it is missing or fails.
std::optional<QByteArray> tool(const QString &program, const QStringList &arguments)
{
    // A program that is not on the PATH counts as missing, so a machine without ffprobe, sox or
    // djpeg still runs every test.
    if (QStandardPaths::findExecutable(program).isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(program, arguments);
    // Waits up to a minute; only standard output is kept, so warnings a tool prints on standard
    // error never enter a comparison.
    process.waitForFinished(60000);
    // Exit code 1 is a failure for every tool, but djpeg's output is kept for any other exit code,
    // while ffprobe and sox must exit with 0.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() == 1 ||
        (program != QLatin1String("djpeg") && process.exitCode() != 0))
        return std::nullopt;
    return process.readAllStandardOutput();
}

// What ffprobe, sox and djpeg make of a file; a missing tool or a failure reads as "-".
// ffprobe gives no duration for a "data" chunk of length 0 and then counts every
// later byte as audio, so such a duration is left out of the comparison.
QByteArray interop(const QString &file, bool withDuration = true)
{
    // A missing or failed tool reads as the same "-" before and after tagging, so comparisons of
    // its output still hold where the tool is absent.
    const auto show = [](const std::optional<QByteArray> &out) {
        return out ? *out : QByteArray("-");
    };
    // A picture is compared by its decoded pixels as PNM, so any change to the image data shows
    // while added or moved segments do not.
    if (file.endsWith(QLatin1String(".jpg")))
        return show(tool(QStringLiteral("djpeg"), {QStringLiteral("-pnm"), file}));
    // The ffprobe text and the sox duration are joined into one value; without the duration only
    // codec, sample rate and channel count are asked of ffprobe.
    return show(
               tool(QStringLiteral("ffprobe"),
                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                     withDuration
                         ? QStringLiteral("format=duration:stream=codec_name,sample_rate,channels")
                         : QStringLiteral("stream=codec_name,sample_rate,channels"),
                     file})) +
           show(tool(QStringLiteral("sox"), {QStringLiteral("--i"), QStringLiteral("-D"), file}));
}

// The document tree of an SML text, as its serialisation without the declaration
// (re-indenting drops a UTF-8 encoding name from it).
std::string withoutDeclaration(QString xml)
{
    // Static so the pattern is compiled once; it is anchored at the start and also takes the
    // whitespace after the declaration, so the tree text starts at the root element.
    static const QRegularExpression declaration(QStringLiteral("^<\\?xml[^>]*\\?>\\s*"));
    // The parameter is a copy, so remove() changes only this local string.
    return xml.remove(declaration).toStdString();
}

// Both sides of a comparison go through the same load and SaveToXML, so differences in indentation
// or line breaks between the extracted text and the expected one do not count; the result of
// GetKOVA_Station is not used.
std::string tree(const QString &text)
{
    TXMLDocument document;
    document.LoadFromXML(text);
    GetKOVA_Station(document);
    return withoutDeclaration(document.SaveToXML());
}

// Each test gets its own temporary folder, removed with its contents when the fixture is
// destroyed, so files written by one test never reach another.
class OrvaneTag : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Path of the station document every embed call uses; some tests overwrite its contents.
    QString doc;

    // The target name holds UTF-8 bytes outside ASCII, so every read back also checks that the
    // text survives, and the Files element starts with an empty SML and old picture and recording
    // names that a tag must rewrite.
    void SetUp() override
    {
        doc = dir.filePath(QStringLiteral("station.sml"));
        testsupport::writeFile(
            doc, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KOVA_Station>\n  <TitleBlock>\n"
                 "    <Target TargetName=\"Cas A \xC3\xA9\xE2\x82\xAC\"/>\n"
                 "    <CreatedOn Date=\"2026-12-09\" Time=\"22:00:00\"/>\n"
                 "    <Files SML=\"\" JPG=\"old.jpg\" WAV=\"old.wav\"/>\n  </TitleBlock>\n"
                 "</KOVA_Station>\n");
    }

    // The station document with its Files element as a tag of target records it.
    std::string expectedTree(const QString &target)
    {
        // Reads the document from disk rather than from the literal in SetUp, so a test that
        // rewrote it compares against what it wrote.
        TXMLDocument document;
        document.LoadFromFile(doc);
        const auto files = GetKOVA_Station(document)->Get_TitleBlock()->Get_Files();
        files->Set_SML(QFileInfo(doc).absoluteFilePath());
        // Any target not ending in ".wav" counts as a picture. For a target "tagged.jpg" the
        // result has JPG set to its absolute path, WAV left as "old.wav" and SML set to the
        // document's absolute path.
        const bool wav = target.endsWith(QLatin1String(".wav"));
        files->Set_WAV(wav ? QFileInfo(target).absoluteFilePath() : QStringLiteral("old.wav"));
        files->Set_JPG(wav ? QStringLiteral("old.jpg") : QFileInfo(target).absoluteFilePath());
        return withoutDeclaration(document.SaveToXML());
    }

    // A recording or picture made by the test, finished an hour ago.
    QString fixture(const QString &name, const QByteArray &bytes)
    {
        // Written inside the test's folder, so every fixture is removed with it.
        const QString path = dir.filePath(name);
        testsupport::writeFile(path, bytes);
        testsupport::makeQuiet(path);
        return path;
    }

    // Copies each corpus file of one kind into a subfolder named after the kind and returns the
    // copies in corpus order, so tagging never writes to the corpus itself.
    QStringList copies(const QString &kind)
    {
        // mkpath also succeeds when the folder exists, so calling this twice for one kind does not
        // fail.
        QDir(dir.path()).mkpath(kind);
        QStringList out;
        for (const QString &file : testsupport::corpusFiles(kind)) {
            out << dir.filePath(kind + QLatin1Char('/') + QFileInfo(file).fileName());
            testsupport::writeFile(out.last(), testsupport::readFile(file));
            testsupport::makeQuiet(out.last());
        }
        return out;
    }
};

TEST_F(OrvaneTag, CommandLineErrorsAndHelp)
{
    // The file is never created: each case must fail on its arguments alone, since a missing input
    // file elsewhere gives status 1, not 2.
    const QString wav = dir.filePath(QStringLiteral("a.wav"));
    struct Case {
        QStringList arguments;
        int status;
        const char *outContains;
    } cases[] = {
        {{QStringLiteral("--version")}, 0, "orvane-tag "},
        {{QStringLiteral("--help")}, 0, "embed --sml DOC"},
        {{QStringLiteral("embed"), QStringLiteral("--help")}, 0, "--output-dir DIR"},
        {{}, 2, ""},
        {{QStringLiteral("retag"), wav}, 2, ""},
        {{QStringLiteral("show")}, 2, ""},
        {{QStringLiteral("show"), QStringLiteral("--bogus"), wav}, 2, ""},
        {{QStringLiteral("extract"), wav, wav}, 2, ""},
        {{QStringLiteral("embed"), wav}, 2, ""},
        {{QStringLiteral("embed"), QStringLiteral("--sml")}, 2, ""},
        {{QStringLiteral("embed"), QStringLiteral("--sml"), doc, QStringLiteral("-o"),
          QStringLiteral("x"), wav, wav},
         2,
         ""},
        {{QStringLiteral("embed"), QStringLiteral("--sml"), doc, QStringLiteral("-o"),
          QStringLiteral("x"), QStringLiteral("--output-dir"), dir.path(), wav},
         2,
         ""},
        // An empty name is no output: it would tag the input in place instead.
        {{QStringLiteral("embed"), QStringLiteral("--sml"), doc, QStringLiteral("-o"), QString(),
          wav},
         2,
         ""},
        {{QStringLiteral("embed"), QStringLiteral("--sml"), doc, QStringLiteral("--output-dir="),
          wav},
         2,
         ""},
        {{QStringLiteral("extract"), wav, QStringLiteral("--output=")}, 2, ""},
    };
    // An empty expected text is found in any output, so the usage cases put no requirement on
    // standard output.
    for (const Case &c : cases) {
        const TRun r = run(c.arguments);
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(r.status, c.status) << what;
        EXPECT_TRUE(r.out.contains(c.outContains)) << what;
        // A usage error is one line on standard error, prefixed with the program name, whatever
        // the arguments were.
        if (c.status == 2) {
            EXPECT_TRUE(r.err.startsWith("orvane-tag: ")) << what;
            EXPECT_EQ(r.err.count('\n'), 1) << what << ": " << r.err.constData();
        }
    }
}

TEST_F(OrvaneTag, EmbedsEveryCorpusFileInOneCallAndReadsItBack)
{
    ORVANE_REQUIRE_CORPUS();
    // All recordings come before all pictures, and both lists are passed to a single embed call.
    const QStringList files = copies(QStringLiteral("wav")) + copies(QStringLiteral("jpg"));
    // The bytes of each copy are kept to prove refused files untouched; the tools' readings are
    // kept to prove tagged files read as before.
    std::map<QString, QByteArray> before, seenBefore;
    for (const QString &file : files) {
        before[file] = testsupport::readFile(file);
        seenBefore[file] = interop(file);
    }

    // Status 0 when every file was tagged and 1 when any was refused, as the expectation below
    // derives from whether standard error is empty.
    const TRun embedded =
        run(QStringList{QStringLiteral("embed"), QStringLiteral("--sml"), doc} + files);
    // Files that cannot be tagged are reported one line each and the rest are done.
    EXPECT_EQ(embedded.status, embedded.err.isEmpty() ? 0 : 1);
    // The split leaves an empty piece after the last newline, which is skipped; every other line
    // must name a file inside the test folder.
    for (const QByteArray &line : embedded.err.split('\n'))
        if (!line.isEmpty()) {
            EXPECT_TRUE(line.startsWith("orvane-tag: " + dir.path().toUtf8())) << line.constData();
        }

    // Counts the tagged files so the test cannot pass by refusing everything.
    int tagged = 0;
    for (const QString &file : files) {
        const std::string name = QFileInfo(file).fileName().toStdString();
        // A file is taken as refused when its path followed by ": " appears in the errors, and a
        // refused file must be byte for byte as it was.
        if (embedded.err.contains((file + QStringLiteral(": ")).toUtf8())) {
            EXPECT_EQ(testsupport::readFile(file), before[file]) << name << " touched";
            continue;
        }
        ++tagged;
        const TRun extracted = run({QStringLiteral("extract"), file});
        ASSERT_EQ(extracted.status, 0) << name << extracted.err.constData();
        // The extracted document must match the station document with this file's own absolute
        // path in Files.
        EXPECT_EQ(tree(QString::fromUtf8(extracted.out)), expectedTree(file)) << name;
        // When ffprobe printed "duration=N/A" before tagging, the tagged copy is compared, without
        // durations, with the untouched corpus original read the same way, since a duration
        // ffprobe derives from later bytes changes when a tag is added.
        const bool withDuration = !seenBefore[file].contains("duration=N/A");
        EXPECT_EQ(
            interop(file, withDuration),
            withDuration
                ? seenBefore[file]
                : interop(testsupport::corpusDir() + "/wav/" + QFileInfo(file).fileName(), false))
            << name << ": other tools read it differently";
    }
    // The plain and the hard-but-standard files must be among the tagged ones.
    for (const char *name : {"pcm16-stereo-plain.wav", "dup-id3-list-info.wav",
                             "bext-ixml-unpadded.wav", "com-hopper.jpg", "exif-two-previews.jpg"})
        EXPECT_FALSE(embedded.err.contains(name)) << name << ": " << embedded.err.constData();
    // At least one file must have been tagged for the checks above to mean anything.
    EXPECT_GT(tagged, 0);

    // A second tag replaces the first: one "SML " chunk, one document segment, the last.
    const TRun again =
        run(QStringList{QStringLiteral("embed"), QStringLiteral("--sml"), doc} + files);
    // Tagging again must refuse exactly the same files with exactly the same lines.
    EXPECT_EQ(again.err, embedded.err);
    // Refused files are also passed to show, so the array must still have one entry per input.
    const TRun shown = run(QStringList{QStringLiteral("show"), QStringLiteral("--json")} + files);
    QJsonParseError error{};
    const QJsonArray all = QJsonDocument::fromJson(shown.out, &error).array();
    // On a parse failure only the first 300 bytes of output are printed, to keep the message
    // short.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << shown.out.left(300).constData();
    ASSERT_EQ(all.size(), files.size());
    for (const QJsonValue &value : all) {
        const QJsonObject o = value.toObject();
        const QString file = o[QStringLiteral("file")].toString();
        // Refused files are skipped here, since they carry no tag to check.
        if (embedded.err.contains((file + QStringLiteral(": ")).toUtf8()))
            continue;
        EXPECT_EQ(o[QStringLiteral("kind")].toString(),
                  file.endsWith(QLatin1String(".wav")) ? "WAV" : "JPG");
        EXPECT_TRUE(o[QStringLiteral("hasSml")].toBool()) << file.toStdString();
        EXPECT_TRUE(o[QStringLiteral("smlLoads")].toBool()) << file.toStdString();
        EXPECT_EQ(o[QStringLiteral("targetName")].toString(),
                  QString::fromUtf8("Cas A \xC3\xA9\xE2\x82\xAC"));
        EXPECT_EQ(o[QStringLiteral("createdDate")].toString(), QStringLiteral("2026-12-09"));
        // Only a recording's entry has a "chunks" list, so its presence tells a recording from a
        // picture.
        if (o.contains(QStringLiteral("chunks"))) {
            // Each comparison adds 1 or 0, so the sum is the number of "SML " chunks, which must
            // be exactly one after two embeds.
            int smlChunks = 0;
            for (const QJsonValue &c : o[QStringLiteral("chunks")].toArray())
                smlChunks += c.toObject()[QStringLiteral("id")].toString() == QLatin1String("SML ");
            EXPECT_EQ(smlChunks, 1) << file.toStdString();
            // Last, but before an empty "data" chunk that ends the file.
            const QJsonArray chunks = o[QStringLiteral("chunks")].toArray();
            // For chunks [fmt, data, SML, data of size 0] the index checked is 4 - 2 = 2, the "SML
            // " chunk; without a trailing empty data chunk the last one is checked.
            const QJsonObject last = chunks.last().toObject();
            const bool emptyDataLast = last[QStringLiteral("id")] == QStringLiteral("data") &&
                                       last[QStringLiteral("size")].toInt() == 0;
            EXPECT_EQ(
                chunks.at(chunks.size() - (emptyDataLast ? 2 : 1)).toObject()[QStringLiteral("id")],
                QStringLiteral("SML "));
            EXPECT_EQ(o[QStringLiteral("wavFile")].toString(), QFileInfo(file).absoluteFilePath());
        } else {
            EXPECT_EQ(o[QStringLiteral("jpgFile")].toString(), QFileInfo(file).absoluteFilePath());
            // The document segment must equal the number of comment segments, so the tag sits in
            // the last comment segment; the ASecondTag test shows the numbering starts at 1.
            EXPECT_GE(o[QStringLiteral("commentSegments")].toInt(), 1);
            EXPECT_EQ(o[QStringLiteral("documentSegment")].toInt(),
                      o[QStringLiteral("commentSegments")].toInt())
                << file.toStdString();
        }
    }
}

TEST_F(OrvaneTag, TaggedRecordingsAreHeardAsBefore)
{
    // ffprobe and sox read the audio of a tagged recording, in place and in a copy, as
    // they read it before: the tag is no audio to them, whatever chunks come before it.
    std::vector<Chunk> wide = {{"fmt ", Fmt16BitMono}, {"data", Pattern(800)}};
    // Each recording is tagged twice, once into a copy and once in place, and every result must
    // read as the untouched original did.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"plain.wav", SmallRecording()},
        {"list.wav", Riff("WAVE", {{"fmt ", Fmt16BitMono},
                                   {"data", Pattern(1000)},
                                   {"LIST", B("INFOISFT\x05\0\0\0abcd\0")}})},
        {"odd-unpadded.wav", Riff("WAVE", {{"fmt ", Fmt8BitMono}, {"data", Pattern(333), false}})},
        {"old-tag.wav",
         Riff("WAVE",
              {{"fmt ", Fmt8BitMono}, {"SML ", "<KOVA_Station/>"}, {"data", Pattern(500)}})},
        {"rf64.wav", Wide("RF64", wide, {"data"}, 400)},
    };
    // Copies keep the name of their source, so they go into their own folder rather than over the
    // fixtures.
    QDir(dir.path()).mkdir(QStringLiteral("copies"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString wav = fixture(QString::fromLatin1(c.name), c.bytes);
        // Read before any tag is written, as the reference for both the copy and the file tagged
        // in place.
        const QByteArray heard = interop(wav);
        const QString copy = dir.filePath(QStringLiteral("copies/") + QString::fromLatin1(c.name));
        // The copy is made first, so it comes from the untagged source; the in-place tag that
        // follows then works on that source too.
        ASSERT_EQ(run({"embed", "--sml", doc, wav, "-o", copy}).status, 0);
        ASSERT_EQ(run({"embed", "--sml", doc, wav}).status, 0);
        for (const QString &tagged : {wav, copy}) {
            EXPECT_EQ(run({"extract", tagged}).status, 0) << tagged.toStdString();
            EXPECT_EQ(interop(tagged), heard) << tagged.toStdString();
        }
    }
    // The skip comes after all checks have run: without ffprobe or sox both readings are "-" and
    // the checks pass trivially, so the result is marked skipped instead of passed.
    if (QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty())
        GTEST_SKIP() << "ffprobe or sox not installed: the tagged recordings were not heard";
}

TEST_F(OrvaneTag, ASecondTagReplacesTheFirstAndShowGivesItsFields)
{
    // A recording with a chunk after its audio, and a picture with a comment of its own.
    const QByteArray comment = QByteArray::fromHex("fffe0012") + "A camera's words";
    const QStringList files = {
        fixture(QStringLiteral("list.wav"),
                Riff("WAVE", {{"fmt ", Fmt8BitMono}, {"data", "\x80\x81"}, {"LIST", "INFO"}})),
        fixture(QStringLiteral("camera.jpg"), testsupport::Picture().insert(2, comment))};
    // Both rounds must succeed; the second replaces the first tag instead of adding another.
    for (int round = 0; round < 2; ++round)
        ASSERT_EQ(run(QStringList{"embed", "--sml", doc} + files).status, 0);
    const TRun shown = run(QStringList{"show", "--json"} + files);
    ASSERT_EQ(shown.status, 0) << shown.err.constData();
    const QJsonArray all = QJsonDocument::fromJson(shown.out).array();
    ASSERT_EQ(all.size(), 2);
    for (const QJsonValue &value : all) {
        const QJsonObject o = value.toObject();
        const QString file = o.value("file").toString();
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(o.value("hasSml").toBool());
        EXPECT_TRUE(o.value("smlLoads").toBool());
        EXPECT_EQ(o.value("targetName").toString(),
                  QString::fromUtf8("Cas A \xC3\xA9\xE2\x82\xAC"));
        EXPECT_EQ(o.value("createdDate").toString(), QStringLiteral("2026-12-09"));
        if (file.endsWith(QLatin1String(".wav"))) {
            EXPECT_EQ(o.value("wavFile").toString(), QFileInfo(file).absoluteFilePath());
            QStringList ids;
            for (const QJsonValue &c : o.value("chunks").toArray())
                ids << c.toObject().value("id").toString();
            // Exactly one "SML " chunk, appended after the LIST chunk, and every earlier chunk
            // kept in its order.
            EXPECT_EQ(ids, (QStringList{"fmt ", "data", "LIST", "SML "}));
        } else {
            EXPECT_EQ(o.value("jpgFile").toString(), QFileInfo(file).absoluteFilePath());
            // The camera's comment and the tag are two comment segments, and the tag is the
            // second.
            EXPECT_EQ(o.value("commentSegments").toInt(), 2);
            EXPECT_EQ(o.value("documentSegment").toInt(), 2);
        }
    }
}

TEST_F(OrvaneTag, ADocumentThatIsNoStationDocumentTouchesNothing)
{
    const QStringList files = {fixture(QStringLiteral("plain.wav"), SmallRecording()),
                               fixture(QStringLiteral("wide.wav"), SmallWideRecording("RF64")),
                               fixture(QStringLiteral("picture.jpg"), testsupport::Picture())};
    // Bytes of every input before any embed, compared only after all bad documents have been
    // tried.
    std::map<QString, QByteArray> before;
    for (const QString &file : files)
        before[file] = testsupport::readFile(file);
    const struct {
        QByteArray bad;
        QByteArray reason; // empty: the parser's words
    } badDocs[] = {
        {"<Station/>", "not a station document: its root element is \"Station\""},
        {"<KOVA_Station xmlns=\"urn:other\"/>",
         "not a station document: its root element KOVA_Station is in the namespace "
         "\"urn:other\""},
        {"<KOVA_Station><TitleBlock>", {}},
        {"", {}},
        // Controls in the text the parser quotes go out as escapes, never to the terminal.
        {"x\x1b[2J\x1b]0;PWNED\x07", {}},
    };
    // Each case overwrites the document file, so later tests in this body no longer see the SetUp
    // document.
    for (const auto &[bad, reason] : badDocs) {
        SCOPED_TRACE(bad.toStdString());
        testsupport::writeFile(doc, bad);
        const TRun r =
            run(QStringList{QStringLiteral("embed"), QStringLiteral("--sml"), doc} + files);
        // With an empty reason only the prefix naming the document file is checked, since the
        // parser's own wording is not fixed here.
        EXPECT_EQ(r.status, 1);
        const QByteArray start = "orvane-tag: " + doc.toUtf8() + ": ";
        EXPECT_TRUE(r.err.startsWith(start + reason)) << r.err.constData();
        // A single error line for the document, however many media files were named, so it is
        // refused before any of them is opened for writing.
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.constData();
        // Escape and bell bytes from the bad document must not reach standard error as raw bytes.
        EXPECT_FALSE(r.err.contains('\x1b') || r.err.contains('\x07')) << r.err.constData();
    }
    // After all five bad documents, none of the three media files has changed.
    for (const QString &file : files)
        EXPECT_EQ(testsupport::readFile(file), before[file]) << file.toStdString();
}

TEST_F(OrvaneTag, OutputsElsewhereLeaveTheSourceAndExtractReportsMissingTags)
{
    const QString wav = fixture(QStringLiteral("plain.wav"), SmallRecording());
    const QString jpg = fixture(QStringLiteral("picture.jpg"), testsupport::Picture());
    const QByteArray wavBefore = testsupport::readFile(wav);
    const QByteArray jpgBefore = testsupport::readFile(jpg);
    // Status 3 sets a readable media file that holds no document apart from failures such as a
    // missing or unknown file, which give 1.
    struct Case {
        const char *name;
        QStringList arguments;
        int status;
    } cases[] = {
        {"picture without document", {QStringLiteral("extract"), jpg}, 3},
        {"recording without document", {QStringLiteral("extract"), wav}, 3},
        {"not a media file", {QStringLiteral("extract"), doc}, 1},
        {"missing file", {QStringLiteral("extract"), dir.filePath("none.wav")}, 1},
        {"embed into a missing folder",
         {QStringLiteral("embed"), QStringLiteral("--sml"), doc, QStringLiteral("--output-dir"),
          dir.filePath("none"), wav},
         1},
    };
    for (const Case &c : cases) {
        const TRun r = run(c.arguments);
        EXPECT_EQ(r.status, c.status) << c.name;
        // No case writes anything to standard output, not even a partial document.
        EXPECT_TRUE(r.out.isEmpty()) << c.name;
        EXPECT_TRUE(r.err.startsWith("orvane-tag: ")) << c.name;
    }

    const QString out = dir.filePath(QStringLiteral("tagged.wav"));
    QDir(dir.path()).mkdir(QStringLiteral("batch"));
    const QString batch = dir.filePath(QStringLiteral("batch"));
    // With -o the tagged recording is written to the named path; with --output-dir each input goes
    // into the folder under its own file name.
    EXPECT_EQ(run({"embed", "--sml", doc, wav, "-o", out}).status, 0);
    EXPECT_EQ(run({"embed", "--sml", doc, "--output-dir", batch, wav, jpg}).status, 0);
    // Neither source is changed by either output form.
    EXPECT_EQ(testsupport::readFile(wav), wavBefore);
    EXPECT_EQ(testsupport::readFile(jpg), jpgBefore);
    // The Files element of each output names the output's own path, not the source's, as
    // expectedTree derives it from the tagged path.
    for (const QString &tagged : {out, batch + "/plain.wav", batch + "/picture.jpg"}) {
        // The same file is reused for each extraction, and extract -o writes over it each time.
        const QString written = dir.filePath(QStringLiteral("doc-out.sml"));
        EXPECT_EQ(run({"extract", tagged, "-o", written}).status, 0) << tagged.toStdString();
        EXPECT_EQ(tree(QString::fromUtf8(testsupport::readFile(written))), expectedTree(tagged));
    }
}

TEST_F(OrvaneTag, OutputDirNeverWritesTwoInputsOverEachOther)
{
    // Two recordings of one name from different folders: the second is refused and the
    // first one's tagged copy stays.
    const auto recording = [](char sample) {
        return Riff("WAVE", {{"fmt ", Fmt16BitMono}, {"data", QByteArray(4, sample)}});
    };
    QDir(dir.path()).mkpath(QStringLiteral("a"));
    QDir(dir.path()).mkpath(QStringLiteral("b"));
    QDir(dir.path()).mkpath(QStringLiteral("out"));
    const QString first = dir.filePath(QStringLiteral("a/x.wav"));
    const QString second = dir.filePath(QStringLiteral("b/x.wav"));
    testsupport::writeFile(first, recording('A'));
    testsupport::writeFile(second, recording('B'));
    const TRun r = run({"embed", "--sml", doc, "--output-dir", dir.filePath("out"), first, second});
    // The name clash is an error for the second input only, so the status is 1 and its line names
    // the second file.
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.startsWith("orvane-tag: " + second.toUtf8())) << r.err.toStdString();
    const QByteArray out = testsupport::readFile(dir.filePath(QStringLiteral("out/x.wav")));
    // "AAAA" shows that the surviving output came from the first recording, and "SML " that it was
    // tagged rather than copied unchanged.
    EXPECT_TRUE(out.contains("AAAA"));
    EXPECT_TRUE(out.contains("SML "));
}

TEST_F(OrvaneTag, ShowsProgressOnlyOnATerminal)
{
    const QString wav = fixture(QStringLiteral("plain.wav"), SmallRecording());
    const QString jpg = fixture(QStringLiteral("picture.jpg"), testsupport::Picture());
    // run() reads through pipes, so no progress lines may appear on standard error.
    const TRun piped = run({"embed", "--sml", doc, wav, jpg});
    EXPECT_EQ(piped.status, 0);
    EXPECT_TRUE(piped.err.isEmpty()) << piped.err.constData();

    if (QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty())
        GTEST_SKIP() << "script(1) not installed: no terminal to run in";
    // script runs the command on a pseudo-terminal and copies what it shows.
    QProcess terminal;
    // -q hides script's own messages, -e passes on the command's exit status, -c gives the
    // command, and /dev/null discards the transcript; the paths are single-quoted for the shell.
    terminal.start(
        QStringLiteral("script"),
        {QStringLiteral("-qec"),
         QStringLiteral("'%1' embed --sml '%2' '%3' '%4'").arg(ORVANE_TAG_PATH, doc, wav, jpg),
         QStringLiteral("/dev/null")});
    ASSERT_TRUE(terminal.waitForFinished(60000));
    EXPECT_EQ(terminal.exitCode(), 0);
    const QByteArray shown = terminal.readAllStandardOutput();
    // One line per input, numbered by its place among all inputs and its count, in the order
    // given.
    EXPECT_TRUE(shown.contains("[1/2] " + wav.toUtf8())) << shown.constData();
    EXPECT_TRUE(shown.contains("[2/2] " + jpg.toUtf8())) << shown.constData();
}

TEST_F(OrvaneTag, ShowListsWhatItReadOfARefusedRecording)
{
    // An odd "data" chunk without its pad byte, then a tag cut short.
    const QByteArray fmt = QByteArray::fromHex("01000100400000008000000001000800");
    const QString wav = dir.filePath(QStringLiteral("cut.wav"));
    // The offset of "SML " follows from the sizes: 12 bytes of RIFF header, 8 + 16 of fmt, then 8
    // + 3 of data with no pad byte, giving 47; the tag's header declares 100 bytes but only five
    // follow.
    testsupport::writeFile(wav,
                           Fixed(Riff("WAVE", {{"fmt ", fmt}, {"data", "\x80\x80\x80", false}}) +
                                 "SML " + LE32(100) + "<KOVA"));
    const TRun r = run({QStringLiteral("show"), QStringLiteral("--json"), wav});
    // The refusal gives status 1, yet the JSON entry for the file is still printed with what was
    // read before it.
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.startsWith(("orvane-tag: " + wav + ": Chunk \"SML \" at offset 47").toUtf8()))
        << r.err.constData();
    const QJsonObject o = QJsonDocument::fromJson(r.out).array().at(0).toObject();
    EXPECT_TRUE(o[QStringLiteral("error")].toString().startsWith(QStringLiteral("Chunk \"SML \"")));
    QStringList chunks, notices;
    for (const QJsonValue &c : o[QStringLiteral("chunks")].toArray())
        chunks << c.toObject()[QStringLiteral("id")].toString();
    for (const QJsonValue &n : o[QStringLiteral("notices")].toArray())
        notices << n.toObject()[QStringLiteral("kind")].toString() + QLatin1Char(' ') +
                       n.toObject()[QStringLiteral("id")].toString();
    EXPECT_EQ(chunks, (QStringList{"fmt ", "data"}));
    // Each notice is its kind and the chunk id it concerns: the unpadded data chunk, then the tag
    // that runs past the end.
    EXPECT_EQ(notices, (QStringList{"missingPad data", "pastEnd SML "}));
    // A tag cut short does not count as a document.
    EXPECT_FALSE(o[QStringLiteral("hasSml")].toBool());
}

// What a file holds is shown with its control characters escaped: a hostile recording
// cannot clear the operator's screen, retitle the terminal or start an escape sequence.
TEST_F(OrvaneTag, TextFromAFileNeverDrivesTheTerminal)
{
    const QByteArray fmt = QByteArray::fromHex("01000100400000008000000001000800");
    // The character references decode to U+009B, a C1 control, and U+202E, a right-to-left
    // override, so the text is harmless as XML but not in a terminal.
    const QByteArray loads = "<KOVA_Station><TitleBlock><Target TargetName=\"a&#x9b;2J&#x202e;b\"/>"
                             "</TitleBlock></KOVA_Station>";
    // The first tag is not a document and is shown as raw bytes; the second loads, so its decoded
    // target name is shown.
    const QStringList wavs = {
        fixture(
            QStringLiteral("escapes.wav"),
            Riff("WAVE", {{"fmt ", fmt}, {"data", "\x80\x80"}, {"SML ", "x\x1b[2J\x1b]0;T\x07"}})),
        fixture(QStringLiteral("csi.wav"),
                Riff("WAVE", {{"fmt ", fmt}, {"data", "\x80\x80"}, {"SML ", loads}}))};
    // Plain show succeeds even though one tag does not load.
    const TRun r = run(QStringList{QStringLiteral("show")} + wavs);
    EXPECT_EQ(r.status, 0) << r.err.constData();
    for (const char control : {'\x1b', '\x07'})
        EXPECT_FALSE(r.out.contains(control)) << r.out.constData();
    EXPECT_FALSE(r.out.contains("\xC2\x9B")) << "CSI as UTF-8";
    EXPECT_FALSE(r.out.contains("\xE2\x80\xAE")) << "a right-to-left override as UTF-8";
    // In raw text, escape is written as \x1b and bell as \a.
    EXPECT_TRUE(r.out.contains("x\\x1b[2J\\x1b]0;T\\a")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("target: a\\u009b2J\\u202eb")) << r.out.constData();
    // JSON carries the text itself, escaped as JSON does.
    const TRun json = run(QStringList{QStringLiteral("show"), QStringLiteral("--json")} + wavs);
    // Index 1 is csi.wav, the second input, and the JSON parser gives back the actual characters.
    const QJsonArray all = QJsonDocument::fromJson(json.out).array();
    EXPECT_EQ(all.at(1).toObject()[QStringLiteral("targetName")].toString(),
              QString::fromUtf8("a\xC2\x9B"
                                "2J\xE2\x80\xAE"
                                "b"));
}

TEST_F(OrvaneTag, ExtractDecodesWindows1252AndDeclaresUtf8)
{
    // A recording tagged on Windows: the chunk holds Windows-1252 bytes.
    const QByteArray sml = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
                           "<KOVA_Station Op=\"J\xF6rg \x80\"/>";
    const QByteArray fmt = QByteArray::fromHex("01000100400000008000000001000800");
    const QString wav = dir.filePath(QStringLiteral("windows.wav"));
    testsupport::writeFile(wav, Riff("WAVE", {{"fmt ", fmt}, {"data", "\x80\x80"}, {"SML ", sml}}));
    const TRun r = run({QStringLiteral("extract"), wav});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    // The bytes are re-encoded as UTF-8 and the declaration names UTF-8, while the CR LF after it
    // is kept as it was.
    EXPECT_EQ(r.out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                     "<KOVA_Station Op=\"J\xC3\xB6rg \xE2\x82\xAC\"/>");
}

} // namespace

TEST_F(OrvaneTag, ShowReportsTheFormSixtyFourBitSizesAndTheRecordersTuning)
{
    // An RF64 recording with the tuning chunks two recorders write: auxi (SYSTEMTIME
    // start and stop, centre, A/D, IF frequency, bandwidth) and rcvr (centre frequency,
    // sample-rate setting, start time in seconds since 1970).
    const auto systemTime = [](int second) {
        return LE(2026, 2) + LE(12, 2) + LE(0, 2) + LE(13, 2) + LE(4, 2) + LE(5, 2) +
               LE(quint64(second), 2) + LE(7, 2);
    };
    // Two 16-byte times, four 32-bit values and 112 zero bytes.
    const QByteArray auxi = systemTime(6) + systemTime(9) + LE32(1420405751) + LE32(2400000) +
                            LE32(0) + LE32(2000000) + QByteArray(16 + 96, '\0');
    // Three 32-bit values and 24 zero bytes; the start time is read as UTC, which the expected
    // text shows with its trailing Z.
    const QByteArray rcvr = LE32(1420000000) + LE32(2) + LE32(1765598706) + QByteArray(24, '\0');
    const QByteArray fmt = QByteArray::fromHex("01000200803e0000007d000004001000");
    const QByteArray audio(400, '\x11');
    std::vector<Chunk> written = {{"fmt ", fmt}, {"auxi", auxi}, {"rcvr", rcvr}, {"data", audio}};
    const QString wav = dir.filePath(QStringLiteral("iq.wav"));
    // Wide writes the RF64 form with the chunks in the order given.
    testsupport::writeFile(wav, Wide("RF64", written, {"data"}, quint64(audio.size() / 4)));
    testsupport::makeQuiet(wav);

    ASSERT_EQ(run({"embed", "--sml", doc, wav}).status, 0);
    const TRun shown = run({"show", "--json", wav});
    ASSERT_EQ(shown.status, 0) << shown.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(shown.out).array().first().toObject();
    EXPECT_EQ(o.value("form").toString(), QStringLiteral("RF64"));
    EXPECT_TRUE(o.value("hasSml").toBool());
    const QJsonArray chunks = o.value("chunks").toArray();
    // Six chunks: the ds64 chunk of the wide form comes first, the four written chunks follow in
    // order, and the tag is last.
    ASSERT_EQ(chunks.size(), 6);
    EXPECT_EQ(chunks[0].toObject().value("id").toString(), QStringLiteral("ds64"));
    // Sizes are compared as doubles, since a 64-bit size can exceed an int.
    EXPECT_EQ(chunks[4].toObject().value("size").toDouble(), 400);
    EXPECT_EQ(chunks[5].toObject().value("id").toString(), QStringLiteral("SML "));
    // One entry per tuning chunk, in file order: auxi first, then rcvr.
    const QJsonArray receiver = o.value("receiver").toArray();
    ASSERT_EQ(receiver.size(), 2);
    const QJsonObject a = receiver[0].toObject().value("values").toObject();
    EXPECT_EQ(receiver[0].toObject().value("id").toString(), QStringLiteral("auxi"));
    EXPECT_EQ(a.value("startTime").toString(), QStringLiteral("2026-12-13T04:05:06.007"));
    EXPECT_EQ(a.value("stopTime").toString(), QStringLiteral("2026-12-13T04:05:09.007"));
    EXPECT_EQ(a.value("centerFrequency").toDouble(), 1420405751);
    EXPECT_EQ(a.value("adFrequency").toDouble(), 2400000);
    EXPECT_EQ(a.value("bandwidth").toDouble(), 2000000);
    const QJsonObject r = receiver[1].toObject().value("values").toObject();
    EXPECT_EQ(r.value("centerFrequency").toDouble(), 1420000000);
    EXPECT_EQ(r.value("startTime").toString(), QStringLiteral("2025-12-13T04:05:06Z"));

    // The tuning chunks pass through the tag byte for byte, and show says it for people too.
    const QByteArray tagged = testsupport::readFile(wav);
    // ChunkBytes builds header and body, so a match proves both chunks were copied unchanged into
    // the tagged file.
    EXPECT_TRUE(tagged.contains(ChunkBytes({"auxi", auxi})));
    EXPECT_TRUE(tagged.contains(ChunkBytes({"rcvr", rcvr})));
    const QByteArray text = run({"show", wav}).out;
    EXPECT_TRUE(text.contains("  form: RF64\n")) << text.toStdString();
    // The text form lists the values in this order, not in the order the chunk holds them.
    EXPECT_TRUE(text.contains("receiver (\"auxi\"): adFrequency 2400000, bandwidth 2000000, "
                              "centerFrequency 1420405751"))
        << text.toStdString();
}

namespace
{

TEST_F(OrvaneTag, RecordingsOfEverySixtyFourBitFormAreTaggedAndShown)
{
    // Both 64-bit forms must give the same result: kind WAV, their own form name, and a document
    // that reads back.
    for (const QByteArray form : {"RF64", "BW64"}) {
        SCOPED_TRACE(form.toStdString());
        const QString wav = dir.filePath(QString::fromLatin1(form) + QStringLiteral(".wav"));
        testsupport::writeFile(wav, SmallWideRecording(form));
        testsupport::makeQuiet(wav);
        const TRun embedded = run({"embed", "--sml", doc, wav});
        ASSERT_EQ(embedded.status, 0) << embedded.err.toStdString();
        const TRun shown = run({"show", "--json", wav});
        ASSERT_EQ(shown.status, 0) << shown.err.toStdString();
        const QJsonObject o = QJsonDocument::fromJson(shown.out).array().first().toObject();
        EXPECT_EQ(o.value("kind").toString(), QStringLiteral("WAV"));
        EXPECT_EQ(o.value("form").toString(), QString::fromLatin1(form));
        EXPECT_TRUE(o.value("hasSml").toBool());
        const TRun extracted = run({"extract", wav});
        ASSERT_EQ(extracted.status, 0) << extracted.err.toStdString();
        EXPECT_EQ(tree(QString::fromUtf8(extracted.out)), expectedTree(wav));
    }
}

TEST_F(OrvaneTag, ADocumentThatGrowsPastTheLimitIsRefusedByTheNameOfItsFile)
{
    // Under 16 MiB as a file, over it once written with CR LF line breaks and indented:
    // two long comments, then 30 000 short lines that each grow by 3 bytes.
    const QByteArray comment = "<!--" + QByteArray((8 << 20) - 100000, 'x') + "-->\n";
    QByteArray big = "<KOVA_Station>\n" + comment + comment;
    big += QByteArray("<a/>\n").repeated(30000);
    big += "</KOVA_Station>\n";
    // Guards the arithmetic: if the file itself reached the limit, the test would no longer cover
    // growth on writing.
    ASSERT_LT(big.size(), 16 << 20);
    const QString sml = dir.filePath(QStringLiteral("big.sml"));
    testsupport::writeFile(sml, big);
    const QString wav = dir.filePath(QStringLiteral("night.wav"));
    const QString jpg = dir.filePath(QStringLiteral("waterfall.jpg"));
    testsupport::writeFile(wav, SmallRecording());
    testsupport::writeFile(jpg, testsupport::Picture());

    // Two media files, yet one error line naming the document file, and neither file is written.
    const TRun r = run({"embed", "--sml", sml, wav, jpg});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.startsWith(("orvane-tag: " + sml + ": The document has ").toUtf8()))
        << r.err.constData();
    EXPECT_TRUE(r.err.contains("more than the 16 MiB a station document may have"))
        << r.err.constData();
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.constData();
    EXPECT_EQ(testsupport::readFile(wav), SmallRecording());
    EXPECT_EQ(testsupport::readFile(jpg), testsupport::Picture());
}

TEST_F(OrvaneTag, APictureWithALargeSparseTrailerIsShownTaggedAndRead)
{
    // 256 MiB of trailer, nearly all of it a hole: read through a window, its holes skipped.
    const QString jpg = dir.filePath(QStringLiteral("waterfall.jpg"));
    const QByteArray picture = testsupport::Picture();
    // Size of the whole file: the picture followed by 256 MiB of trailer.
    const qint64 size = picture.size() + (qint64(256) << 20);
    // Only the picture at the start and the two end-of-image bytes FF D9 at the very end are
    // written; everything between is a hole.
    testsupport::writeSparseFile(jpg, size,
                                 {{0, picture}, {size - 2, QByteArray::fromHex("ffd9")}});
    const QString copy = dir.filePath(QStringLiteral("tagged.jpg"));
    const TRun embedded = run({"embed", "--sml", doc, jpg, "-o", copy});
    ASSERT_EQ(embedded.status, 0) << embedded.err.toStdString();
    const TRun shown = run({"show", "--json", jpg, copy});
    ASSERT_EQ(shown.status, 0) << shown.err.toStdString();
    const QJsonArray all = QJsonDocument::fromJson(shown.out).array();
    ASSERT_EQ(all.size(), 2);
    // The source was only read; only the copy carries the tag.
    EXPECT_FALSE(all[0].toObject().value("hasSml").toBool());
    const QJsonObject tagged = all[1].toObject();
    EXPECT_TRUE(tagged.value("hasSml").toBool());
    // The test picture gets its first comment segment from the tag.
    EXPECT_EQ(tagged.value("documentSegment").toDouble(), 1);
    // Before the trailer, after the fill bytes that move the trailer by whole blocks.
    EXPECT_LT(tagged.value("documentOffset").toDouble(), picture.size() + 4096);
    // The copy is larger than the source by 0, 4096, 8192 or another whole number of blocks.
    EXPECT_EQ((QFileInfo(copy).size() - size) % 4096, 0);
    const TRun extracted = run({"extract", copy});
    ASSERT_EQ(extracted.status, 0) << extracted.err.toStdString();
    EXPECT_EQ(tree(QString::fromUtf8(extracted.out)), expectedTree(copy));
}

// Recordings refused for what they hold (big-endian, too many chunks, a size near 2^63)
// are named with the reason alone, in the error line and in JSON.
TEST_F(OrvaneTag, RefusedRecordingsSayWhyInWords)
{
    const QByteArray fmt = "fmt " + QByteArray::fromHex("1000000001000100401f0000401f000001000800");
    const QByteArray audio = "data" + QByteArray::fromHex("04000000") + "abcd";
    // Writes the form size in little-endian order as the body plus 4 for the form type. For fmt
    // and audio the body is 24 + 12 = 36 bytes, so the size is 40, the bytes 28 00 00 00.
    const auto riff = [](const QByteArray &id, const QByteArray &body) {
        QByteArray size(4, '\0');
        for (int i = 0; i < 4; ++i)
            size[i] = char(((body.size() + 4) >> (8 * i)) & 0xFF);
        return id + size + "WAVE" + body;
    };
    // The ds64 body is 28 bytes, matching the 0x1c in its header; its second 64-bit field,
    // 0x7FFFFFFFFFFFFFFF = 9223372036854775807, is the data size the reason quotes.
    const QByteArray ds64 =
        QByteArray::fromHex("2800000000000000ffffffffffffff7f") + QByteArray(12, '\0');
    const struct {
        const char *name;
        QByteArray file;
        QString reason;
    } cases[] = {
        {"rifx.wav", riff("RIFX", fmt + audio), "big-endian RIFX is not supported"},
        {"many.wav", riff("RIFF", fmt + audio + QByteArray("abcd\0\0\0\0", 8).repeated(99999)),
         "The file holds more than 100000 chunks, more than any recording has"},
        {"huge.wav",
         "RF64" + QByteArray::fromHex("ffffffff") + "WAVEds64" + QByteArray::fromHex("1c000000") +
             ds64 + fmt + "data" + QByteArray::fromHex("ffffffff") + "abcd",
         "Chunk \"data\" at offset 72 declares 9223372036854775807 bytes, but only 4 remain "
         "in the file"},
    };
    // Each reason must be the whole message after the file name, in the embed error line and in
    // the JSON error field alike.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString wav = dir.filePath(QString::fromLatin1(c.name));
        testsupport::writeFile(wav, c.file);
        const TRun embed = run({QStringLiteral("embed"), QStringLiteral("--sml"), doc, wav});
        EXPECT_EQ(embed.status, 1);
        // The newline after the reason rules out any text appended to it on the same line.
        EXPECT_TRUE(embed.err.contains(("orvane-tag: " + wav + ": " + c.reason + "\n").toUtf8()))
            << embed.err.constData();
        const TRun show = run({QStringLiteral("show"), QStringLiteral("--json"), wav});
        const QJsonObject o = QJsonDocument::fromJson(show.out).array().at(0).toObject();
        EXPECT_EQ(o[QStringLiteral("error")].toString(), c.reason);
    }
}

} // namespace
