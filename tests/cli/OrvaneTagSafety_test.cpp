// orvane-tag among other programs and odd files: outputs never land on inputs, two
// taggers of one file never break it, hard links and names that are not UTF-8 are
// handled, a pipe is refused at once and a full disk is named as the reason.
#include "Riff/TRiffRW.h"

#include "TagProcess.h"
#include "support/ChildProcess.h"
#include "support/RiffBytes.h"
#include "support/ScratchMount.h"
#include "support/TestPictures.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// A small recording: 16-bit mono at 8 kHz, the given audio bytes.
QByteArray Recording(const QByteArray &audio)
{
    return riffbytes::Riff("WAVE", {{"fmt ", riffbytes::Fmt16BitMono}, {"data", audio}});
}

const QByteArray Picture = testsupport::Picture();

QString Document(const char *target)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KOVA_Station>\n  "
                          "<TitleBlock>\n    <Target TargetName=\"%1\"/>\n  </TitleBlock>\n"
                          "</KOVA_Station>\n")
        .arg(QLatin1String(target));
}

// The "SML " chunks of a recording; the file must load.
QList<QByteArray> Tags(const QString &path)
{
    const IRiffRW riff = CreateRiffRW();
    riff->LoadFromFile(path);
    QList<QByteArray> tags;
    for (int i = 0; i < riff->GetChunkCount(); ++i)
        if (riff->GetChunkName(i) == TFourCC("SML "))
            tags << riff->ReadChunk(i);
    return tags;
}

class OrvaneTagSafety : public testing::Test
{
protected:
    void SetUp() override
    {
        doc = dir.filePath("station.sml");
        testsupport::writeFile(doc, Document("Cas A").toUtf8());
        wav = dir.filePath("night.wav");
        testsupport::writeFile(wav, Recording(QByteArray(4000, '\x11')));
        testsupport::makeQuiet(wav);
    }
    QString Link(const QString &target, const QString &name, bool hard)
    {
        const QString path = dir.filePath(name);
        const QByteArray from = QFile::encodeName(target), to = QFile::encodeName(path);
        EXPECT_EQ(hard ? ::link(from.constData(), to.constData())
                       : ::symlink(from.constData(), to.constData()),
                  0);
        return path;
    }

    QTemporaryDir dir;
    QString doc, wav;
};

TEST_F(OrvaneTagSafety, AnOutputIsNeverAnInputOrTheDocument)
{
    const QByteArray wavBefore = testsupport::readFile(wav);
    const QByteArray docBefore = testsupport::readFile(doc);
    const QString wavLink = Link(wav, "night-link.wav", false);
    const QString docHard = Link(doc, "station-copy.sml", true);
    struct Case {
        const char *name;
        QStringList arguments;
    } cases[] = {
        {"extract onto the recording", {"extract", wav, "-o", wav}},
        {"extract onto a link to the recording", {"extract", wav, "-o", wavLink}},
        {"embed onto the document", {"embed", "--sml", doc, wav, "-o", doc}},
        {"embed onto another name of the document", {"embed", "--sml", doc, wav, "-o", docHard}},
    };
    // The first must have something to extract.
    ASSERT_EQ(run({"embed", "--sml", doc, wav}).status, 0);
    const QByteArray tagged = testsupport::readFile(wav);
    ASSERT_NE(tagged, wavBefore);
    for (const Case &c : cases) {
        const TRun r = run(c.arguments);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_TRUE(r.err.contains("is the same file as")) << c.name << ": " << r.err.constData();
        EXPECT_EQ(testsupport::readFile(wav), tagged) << c.name;
        EXPECT_EQ(testsupport::readFile(doc), docBefore) << c.name;
    }
    // Naming the input itself as the output is a tag in place.
    EXPECT_EQ(run({"embed", "--sml", doc, wav, "-o", wav}).status, 0);
    EXPECT_EQ(Tags(wav).size(), 1);
}

TEST_F(OrvaneTagSafety, TwoTaggersOfOneRecordingNeverBreakIt)
{
    const QString other = dir.filePath("other.sml");
    testsupport::writeFile(other, Document("Vega").toUtf8());
    for (int round = 0; round < 20; ++round) {
        QProcess a, b;
        a.start(QStringLiteral(ORVANE_TAG_PATH), {"embed", "--sml", doc, wav});
        b.start(QStringLiteral(ORVANE_TAG_PATH), {"embed", "--sml", other, wav});
        ASSERT_TRUE(a.waitForFinished(60000) && b.waitForFinished(60000));
        for (QProcess *p : {&a, &b}) {
            const QByteArray err = p->readAllStandardError();
            EXPECT_TRUE(p->exitCode() == 0 ||
                        (p->exitCode() == 1 && err.contains("is being written by another")))
                << round << ": " << err.constData();
        }
        const QList<QByteArray> tags = Tags(wav);
        ASSERT_EQ(tags.size(), 1) << "round " << round;
        EXPECT_TRUE(tags[0].contains("Cas A") || tags[0].contains("Vega"));
    }
}

TEST_F(OrvaneTagSafety, HardLinkedFilesAreTaggedInPlaceOrRefused)
{
    // A recording is tagged in place: every name sees the tag.
    const QString wavOther = Link(wav, "same-night.wav", true);
    EXPECT_EQ(run({"embed", "--sml", doc, wav}).status, 0);
    EXPECT_EQ(Tags(wavOther).size(), 1);

    // A picture would be replaced by a new file: refused without --break-links.
    const QString jpg = dir.filePath("pic.jpg");
    testsupport::writeFile(jpg, Picture);
    const QString jpgOther = Link(jpg, "same-pic.jpg", true);
    const TRun refused = run({"embed", "--sml", doc, jpg});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains("hard links")) << refused.err.constData();
    EXPECT_EQ(testsupport::readFile(jpg), Picture);
    EXPECT_EQ(run({"embed", "--sml", doc, "--break-links", jpg}).status, 0);
    EXPECT_TRUE(testsupport::readFile(jpg).contains("Cas A"));
    EXPECT_EQ(testsupport::readFile(jpgOther), Picture);
}

TEST_F(OrvaneTagSafety, NamesThatAreNotUtf8WorkInEveryCommand)
{
    const QByteArray name = QFile::encodeName(dir.path()) + "/caf\xE9.wav";
    const QByteArray out = QFile::encodeName(dir.path()) + "/caf\xE9.sml";
    ASSERT_EQ(::rename(QFile::encodeName(wav).constData(), name.constData()), 0);

    EXPECT_EQ(runBytes({"embed", "--sml", QFile::encodeName(doc), name}).status, 0);
    const TRun shown = runBytes({"show", name});
    EXPECT_EQ(shown.status, 0);
    EXPECT_TRUE(shown.out.startsWith(name + "\n")) << shown.out.constData();
    EXPECT_TRUE(shown.out.contains("target: Cas A"));

    const TRun json = runBytes({"show", "--json", name});
    ASSERT_EQ(json.status, 0) << json.err.constData();
    const QJsonObject o = QJsonDocument::fromJson(json.out).array().at(0).toObject();
    EXPECT_EQ(o.value("file").toString(), QFile::decodeName(QFile::encodeName(dir.path())) +
                                              "/caf" + QChar(QChar::ReplacementCharacter) + ".wav");
    EXPECT_TRUE(o.value("fileBytes").toString().endsWith("/caf%E9.wav"));
    EXPECT_EQ(o.value("targetName").toString(), "Cas A");

    EXPECT_EQ(runBytes({"extract", name, "-o", out}).status, 0);
    QByteArray written(4096, '\0');
    const int fd = ::open(out.constData(), O_RDONLY);
    ASSERT_GE(fd, 0) << "not written under its own name";
    written.truncate(::read(fd, written.data(), size_t(written.size())));
    ::close(fd);
    EXPECT_TRUE(written.contains("Cas A"));

    // A failure names the file as its bytes, once.
    const TRun missing = runBytes({"show", QFile::encodeName(dir.path()) + "/gon\xE9.wav"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains("gon\xE9.wav")) << missing.err.toHex().constData();
    const QByteArray refused = QFile::encodeName(dir.path()) + "/cut\xE9.wav";
    const QByteArray cut = "RIFF" + QByteArray::fromHex("10000000") + "WAVEab";
    const int cutFd = ::open(refused.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(cutFd, 0);
    ASSERT_EQ(::write(cutFd, cut.constData(), size_t(cut.size())), cut.size());
    ::close(cutFd);
    const TRun load = runBytes({"show", refused});
    EXPECT_EQ(load.status, 1);
    EXPECT_EQ(load.err.count("cut\xE9.wav"), 1) << load.err.constData();
    EXPECT_TRUE(load.err.startsWith("orvane-tag: " + refused + ": ")) << load.err.constData();
}

TEST_F(OrvaneTagSafety, APipeOrADeviceIsRefusedAtOnce)
{
    const QString pipe = dir.filePath("stream.wav");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString &file : {pipe, QStringLiteral("/dev/zero")}) {
        QElapsedTimer timer;
        timer.start();
        const TRun r = run({"show", file});
        EXPECT_EQ(r.status, 1) << file.toStdString();
        EXPECT_TRUE(r.err.contains("Not a regular file")) << r.err.constData();
        EXPECT_LT(timer.elapsed(), 30000);
    }
}

TEST_F(OrvaneTagSafety, AFullDiskIsTheReasonGiven)
{
    testsupport::TScratchMount disk(QStringLiteral("tmpfs"), 1);
    ORVANE_REQUIRE_MOUNT(disk);
    testsupport::writeFile(wav, Recording(QByteArray(3 << 20, '\x22')));
    const QString out = disk.Path() + "/tagged.wav";
    testsupport::writeFile(out, "an older file");
    const TRun r = run({"embed", "--sml", doc, wav, "-o", out});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("No space left on device")) << r.err.constData();
    EXPECT_EQ(testsupport::readFile(out), "an older file");
    EXPECT_EQ(QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"tagged.wav"});
}

// ---- USB sticks and filesystems without owners --------------------------------------------

TEST_F(OrvaneTagSafety, UsbSticksAndFilesystemsWithoutOwnersWork)
{
    for (const char *kind : {"vfat", "exfat", "noxattr"}) {
        testsupport::TScratchMount disk(QString::fromLatin1(kind), 32);
        if (!disk.IsMounted()) {
            ADD_FAILURE() << disk.Reason().toStdString();
            continue;
        }
        SCOPED_TRACE(disk.Driver().toStdString());
        const QString stick = disk.Path() + "/night.wav";
        testsupport::writeFile(stick, testsupport::readFile(wav));
        // To a new file, in place (the file grows) and again (into the first tag's room);
        // written just now, the recording is known to be finished. (The FUSE driver of FAT
        // garbles a file renamed over while it is open: it gets one tag in place.)
        const TRun copy = run({"embed", "--sml", doc, stick, "-o", disk.Path() + "/copy.wav"});
        EXPECT_EQ(copy.status, 0) << copy.err.constData();
        const int rounds = disk.Driver().contains(QLatin1String("fusefat")) ? 1 : 2;
        for (int round = 0; round < rounds; ++round) {
            const TRun r = run({"embed", "--sml", doc, "--even-if-recording", stick});
            EXPECT_EQ(r.status, 0) << r.err.constData();
        }
        EXPECT_EQ(Tags(stick).size(), 1);
        EXPECT_EQ(Tags(disk.Path() + "/copy.wav").size(), 1);
        EXPECT_EQ(QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden).filter(".orvane-"),
                  QStringList());
    }
}

// ---- recordings still being written --------------------------------------------------------

TEST_F(OrvaneTagSafety, ARecordingThatMayStillBeRecordingIsNotTaggedInPlace)
{
    // Written just now and ending with its audio: a recorder may append its next block.
    testsupport::writeFile(wav, Recording(QByteArray(4000, '\x11')));
    const QByteArray fresh = testsupport::readFile(wav);
    const TRun refused = run({"embed", "--sml", doc, wav});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains("may still be recording")) << refused.err.constData();
    EXPECT_EQ(testsupport::readFile(wav), fresh);
    // A copy takes nothing from it; the option tags it in place all the same.
    EXPECT_EQ(run({"embed", "--sml", doc, wav, "-o", dir.filePath("copy.wav")}).status, 0);
    EXPECT_EQ(run({"embed", "--sml", doc, "--even-if-recording", wav}).status, 0);
    EXPECT_EQ(Tags(wav).size(), 1);

    // Caught between a block and its sizes: the header counts less than the file holds.
    testsupport::writeFile(wav, Recording(QByteArray(4000, '\x11')) + QByteArray(4096, '\x7f'));
    testsupport::makeQuiet(wav);
    const QByteArray between = testsupport::readFile(wav);
    for (const QStringList &extra : {QStringList{}, QStringList{"--even-if-recording"}}) {
        const TRun r = run(QStringList{"embed", "--sml", doc} + extra + QStringList{wav});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains("may still be recording: its sizes count 4000 bytes of audio, "
                                   "but 8096 bytes follow its header"))
            << r.err.constData();
        EXPECT_EQ(testsupport::readFile(wav), between);
    }

    // Quiet for long, but another process has it open for writing: a recorder pausing
    // between blocks.
    testsupport::writeFile(wav, Recording(QByteArray(4000, '\x11')));
    testsupport::makeQuiet(wav);
    const QByteArray held = testsupport::readFile(wav);
    {
        testsupport::TPausedSave recorder("open", [&](const testsupport::TStepHook &hook) {
            const int fd = ::open(QFile::encodeName(wav).constData(), O_WRONLY | O_APPEND);
            hook("open");
            ::close(fd);
        });
        ASSERT_TRUE(recorder.WaitUntilPaused());
        const TRun r = run({"embed", "--sml", doc, wav});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains("may still be recording: ") &&
                    r.err.contains("has it open for writing"))
            << r.err.constData();
        EXPECT_EQ(testsupport::readFile(wav), held);
        EXPECT_EQ(run({"embed", "--sml", doc, "--even-if-recording", wav}).status, 0);
        recorder.Resume();
    }
    EXPECT_EQ(Tags(wav).size(), 1);
}

// ---- paths -----------------------------------------------------------------------------------

TEST_F(OrvaneTagSafety, PathsAreComparedByWhatTheyStandFor)
{
    // dl is a link to a folder elsewhere: "dl/.." is that folder's parent, not this one.
    const QString elsewhere = dir.filePath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere + "/downloads"));
    Link(elsewhere + "/downloads", "dl", false);
    const QByteArray before = testsupport::readFile(wav);
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(QStringLiteral(ORVANE_TAG_PATH),
                  {"embed", "--sml", doc, "--output-dir", "dl/..", "night.wav"});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
    EXPECT_EQ(testsupport::readFile(wav), before) << "the input was tagged in place";
    EXPECT_EQ(Tags(elsewhere + "/night.wav").size(), 1);

    // "dl/../night.wav" is elsewhere/night.wav: tagged into night.wav here, which is
    // another file.
    const QByteArray theirs = testsupport::readFile(elsewhere + "/night.wav");
    process.start(QStringLiteral(ORVANE_TAG_PATH),
                  {"embed", "--sml", doc, "dl/../night.wav", "-o", "night.wav"});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
    EXPECT_EQ(testsupport::readFile(elsewhere + "/night.wav"), theirs);
    EXPECT_EQ(Tags(wav).size(), 1);
}

// ---- temporary files and locks ---------------------------------------------------------------

TEST_F(OrvaneTagSafety, InputsAndFilesNamedLikeTemporariesAreNeverRemovedOrWritten)
{
    // An input whose name is what an older save used for its temporary file.
    ASSERT_EQ(run({"embed", "--sml", doc, wav}).status, 0);
    const QString input = dir.filePath(".out.sml.orvane-tmp");
    ASSERT_TRUE(QFile::copy(wav, input));
    EXPECT_EQ(run({"extract", input, "-o", dir.filePath("out.sml")}).status, 0);
    EXPECT_TRUE(QFileInfo::exists(input));
    EXPECT_TRUE(testsupport::readFile(dir.filePath("out.sml")).contains("Cas A"));
    // An output named as a save's temporary file is refused, with the reason.
    const TRun r = run(
        {"embed", "--sml", doc, wav, "-o", dir.filePath(".pic.wav.0123456789abcdef.orvane-tmp")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("temporary files")) << r.err.constData();
}

TEST_F(OrvaneTagSafety, ReadingNeverWaitsForAWindowThatHasTheRecordingOpen)
{
    // The window holds a shared lock while the recording is open.
    const int fd = ::open(QFile::encodeName(wav).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_SH), 0);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(run({"embed", "--sml", doc, wav, "-o", dir.filePath("copy.wav")}).status, 0);
    EXPECT_EQ(run({"show", wav}).status, 0);
    EXPECT_LT(timer.elapsed(), 2500) << "a reader waited for the lock";
    // A tag in place is a writer: it waits, then names what holds the file.
    const TRun writer = run({"embed", "--sml", doc, wav});
    ::close(fd);
    EXPECT_EQ(writer.status, 1);
    EXPECT_TRUE(writer.err.contains("is open in another program")) << writer.err.constData();
}

} // namespace
