// Saves among other programs: a recording or picture changed since it was opened is
// never overwritten, a hard-linked picture is asked about, and a save never lands on
// another file the session has open.
#include "SessionTest.h"

#include "Riff/TRiffRW.h"
#include "io/TSourceFile.h"
#include "support/ChildProcess.h"
#include "support/RiffBytes.h"
#include "support/TestPictures.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QImage>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::Picture;
using testsupport::readFile;
using testsupport::writeFile;

namespace
{

// A small 8-bit mono recording whose 100 data bytes all equal sample, so recordings made with
// different samples can be told apart by content.
QByteArray Recording(char sample)
{
    return riffbytes::Riff("WAVE",
                           {{"fmt ", riffbytes::Fmt8BitMono}, {"data", QByteArray(100, sample)}});
}

// Adds the open commands and the shared refusal checks to SessionTest for the save-safety cases.
class SaveSafetyTest : public SessionTest
{
protected:
    void OpenWav(const QString &path)
    {
        // The chooser answer is queued before the command runs, because the command's open dialog
        // takes the next queued choice.
        script.ChooseOpen(path);
        Run([&] { session->OpenWAVCommand(); });
    }
    void OpenJpg(const QString &path)
    {
        script.ChooseOpen(path);
        Run([&] { session->OpenJPGCommand(); });
    }
    // A save refused because another program changed the file says what to do, and the
    // group is ready again without a working status.
    void ExpectRefusalAdvisedAndGroupBack(TFileGroup group, const QString &notSaved)
    {
        // Both parts of the refusal text are checked: the reason and the two ways out the user is
        // offered.
        EXPECT_TRUE(LastError().contains(QStringLiteral("changed since it was opened")))
            << LastError().toStdString();
        EXPECT_TRUE(LastError().contains(
            QStringLiteral("Open the file again to tag it as it is now, or use Tag & SaveAs")))
            << LastError().toStdString();
        // Panel 5 carries the save outcome; the group must also come back enabled and ready, or
        // the user could not retry.
        EXPECT_EQ(view.StatusPanel(5), notSaved);
        EXPECT_TRUE(view.State(group).Enabled);
        EXPECT_TRUE(view.State(group).Ready);
    }
};

TEST_F(SaveSafetyTest, ARecordingReplacedSinceItWasOpenedIsNotOverwritten)
{
    const QString wav = PathOf(QStringLiteral("night.wav"));
    writeFile(wav, Recording('\x10'));
    OpenWav(wav);
    // An editor writes a newer recording and renames it over the opened one.
    const QByteArray newer = Recording('\x20') + QByteArray(50 * 1024, '\x30');
    // The newer recording is written beside the opened one and renamed over it, so the path names
    // a different file that is 50 KiB longer than the one opened.
    writeFile(PathOf(QStringLiteral("newer.tmp")), newer);
    ASSERT_EQ(::rename(QFile::encodeName(PathOf(QStringLiteral("newer.tmp"))).constData(),
                       QFile::encodeName(wav).constData()),
              0);
    // The save is refused and the editor's bytes stay as they are.
    Run([&] { session->SaveWAVCommand(); });
    ExpectRefusalAdvisedAndGroupBack(TFileGroup::WAV, QStringLiteral("... WAV not saved"));
    EXPECT_EQ(readFile(wav), newer);
}

TEST_F(SaveSafetyTest, APictureAppendedToSinceItWasOpenedIsNotOverwritten)
{
    const QString jpg = PathOf(QStringLiteral("waterfall.jpg"));
    writeFile(jpg, Picture());
    OpenJpg(jpg);
    {
        // The QFile scope closes the file before the save runs, so the appended trailer is on disk
        // when the save checks the picture.
        QFile f(jpg);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("trailer another program added");
    }
    const QByteArray changed = readFile(jpg);
    Run([&] { session->SaveJPGCommand(); });
    ExpectRefusalAdvisedAndGroupBack(TFileGroup::JPG, QStringLiteral("... JPG not saved"));
    EXPECT_EQ(readFile(jpg), changed);
}

TEST_F(SaveSafetyTest, AHardLinkedPictureIsAskedAboutBeforeItsNamesAreSplit)
{
    const QString jpg = PathOf(QStringLiteral("waterfall.jpg"));
    const QString other = PathOf(QStringLiteral("same-waterfall.jpg"));
    writeFile(jpg, Picture());
    // After link, both names share one file, so writing through one name in place would change
    // what the other shows.
    ASSERT_EQ(::link(QFile::encodeName(jpg).constData(), QFile::encodeName(other).constData()), 0);
    const QByteArray picture = readFile(jpg);

    OpenJpg(jpg);
    // Cancel at the hard-links question leaves the shared file untouched and the save not reported
    // complete.
    script.Answer(TModalResult::Cancel);
    Run([&] { session->SaveJPGCommand(); });
    ASSERT_FALSE(script.Messages().empty());
    EXPECT_TRUE(script.Messages().back().contains(QStringLiteral("hard links")));
    EXPECT_EQ(readFile(jpg), picture);
    EXPECT_NE(view.StatusPanel(5), QStringLiteral("... JPG save complete"));

    // With Yes, the save goes ahead: jpg gets the tagged bytes while other keeps the original
    // picture, so the two names no longer share content.
    script.Answer(TModalResult::Yes);
    Run([&] { session->SaveJPGCommand(); });
    EXPECT_EQ(view.StatusPanel(5), QStringLiteral("... JPG save complete"));
    EXPECT_NE(readFile(jpg), picture);
    EXPECT_EQ(readFile(other), picture);
}

TEST_F(SaveSafetyTest, ARecordingIsNeverSavedOverTheOpenDocument)
{
    const QString sml = PathOf(QStringLiteral("station.xml"));
    writeFile(sml, StationDocument(QStringLiteral("Vega")));
    script.ChooseOpen(sml);
    Run([&] { session->OpenSMLCommand(); });
    const QString wav = PathOf(QStringLiteral("night.wav"));
    writeFile(wav, Recording('\x10'));
    OpenWav(wav);

    // The Save As dialog is pointed at the open SML file; OK answers the notice that follows.
    script.ChooseSave(sml).Answer(TModalResult::OK);
    Run([&] { session->SaveWAVAsCommand(); });
    EXPECT_EQ(script.Messages().back(),
              QStringLiteral("station.xml is the open SML file.\r\nNothing was saved."));
    // The SML file keeps the document it was written with.
    EXPECT_EQ(readFile(sml), StationDocument(QStringLiteral("Vega")));
}

TEST_F(SaveSafetyTest, AnOpenRecordingIsHeldForReadersAndExclusivelyOnlyWhileItIsSaved)
{
    const QString wav = PathOf(QStringLiteral("night.wav"));
    writeFile(wav, Recording('\x10'));
    OpenWav(wav);
    // A zero wait makes a lock conflict fail at once instead of blocking; errorOf gives an empty
    // string when the open succeeds.
    const auto open = [&](TLockMode mode) {
        return testsupport::errorOf([&] {
            TSourceFile::Open(wav, {mode, std::chrono::milliseconds(0), true});
        });
    };
    // Two rounds check the hold both right after opening and after a completed save, so a save
    // must hand the shared hold back.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "opened" : "after a save");
        // A program that only reads it goes on; one that would write it waits.
        EXPECT_EQ(open(TLockMode::Shared), "");
        EXPECT_NE(open(TLockMode::Exclusive), "");
        Run([&] { session->SaveWAVCommand(); });
        ASSERT_EQ(view.StatusPanel(5), QStringLiteral("... WAV save complete")) << LastError();
    }
}

// A picture save that fails gives the picture back to readers: the window holds it shared
// again, not exclusively until it is closed.
TEST_F(SaveSafetyTest, AFailedPictureSaveGivesThePictureBackToReaders)
{
    const QString jpg = PathOf(QStringLiteral("waterfall.jpg"));
    writeFile(jpg, Picture());
    OpenJpg(jpg);
    QFile file(jpg);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("x"); // another program writes the picture meanwhile: the save is refused
    file.close();
    // The appended byte makes this save refused, which is the failure whose lock release is
    // tested.
    Run([&] { session->SaveJPGCommand(); });
    ASSERT_NE(view.StatusPanel(5), QStringLiteral("... JPG save complete"));
    const auto open = [&](TLockMode mode) {
        return testsupport::errorOf([&] {
            TSourceFile::Open(jpg, {mode, std::chrono::milliseconds(0), true});
        });
    };
    EXPECT_EQ(open(TLockMode::Shared), "");
    EXPECT_NE(open(TLockMode::Exclusive), "");
}

// A member of a shared group folder tags another member's picture: asked, the picture is
// written in place and keeps its owner.
TEST_F(SaveSafetyTest, APictureOfAnotherGroupMemberIsAskedAboutAndKeepsItsOwner)
{
    // Changing file owners to other users needs root, so the test is skipped otherwise.
    if (::geteuid() != 0)
        GTEST_SKIP() << "making two users' files in a group folder needs the superuser";
    constexpr gid_t group = 4000;
    // Mode 02775 sets the setgid bit, so files created in the folder get group 4000 and group
    // members may write there.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 02775), 0);
    ASSERT_EQ(::chown(QFile::encodeName(dir.path()).constData(), 0, group), 0);
    const QString jpg = PathOf(QStringLiteral("waterfall.jpg"));
    writeFile(jpg, Picture());
    const QByteArray native = QFile::encodeName(jpg);
    // The picture belongs to user 4001 and is group-writable, so user 4002 can write it only
    // through the group.
    ASSERT_EQ(::chown(native.constData(), 4001, group), 0);
    ASSERT_EQ(::chmod(native.constData(), 0664), 0);
    const QByteArray picture = readFile(jpg);

    // The body runs as user 4002 in group 4000; it exits 0 only if the another-user question was
    // asked and the save completed, 3 otherwise.
    const int status = testsupport::AsUser(4002, 4002, {group}, [&] {
        OpenJpg(jpg);
        script.Answer(TModalResult::Yes);
        Run([&] { session->SaveJPGCommand(); });
        const bool asked = !script.Messages().empty() &&
                           script.Messages().back().contains(QStringLiteral("another user"));
        ::_exit(asked && view.StatusPanel(5) == QStringLiteral("... JPG save complete") ? 0 : 3);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "not asked, or not saved";
    // stat confirms the in-place write kept owner 4001 and group 4000 while the content changed.
    struct stat st {
    };
    ASSERT_EQ(::stat(native.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 4001u);
    EXPECT_EQ(st.st_gid, group);
    EXPECT_NE(readFile(jpg), picture);
}

} // namespace
