// Saving a recording while other programs work on the same file: a newer file is
// never replaced, a second Orvane writer waits, a hard-linked recording keeps its
// names, and a cloning filesystem shares the audio of a tagged copy.
#include "Riff/TRiffRW.h"
#include "RiffBytes.h"
#include "io/EFileError.h"

#include "support/FileErrors.h"
#include "support/ScratchMount.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace riffbytes;

namespace
{

const QByteArray Fmt = Pattern(16, 7);
const QByteArray Audio = Pattern(64 * 1024, 2);

class RiffWriters : public testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.filePath("rec.wav");
        testsupport::writeFile(path,
                               Riff("WAVE", {{"fmt ", Fmt}, {"data", Audio}, {"SML ", "old"}}));
    }
    static IRiffRW Load(const QString &name, TLockRequest lock = {})
    {
        IRiffRW riff = CreateRiffRW();
        riff->SetLockRequest(lock);
        riff->LoadFromFile(name);
        return riff;
    }
    // The tag of the file, which must load with its audio intact.
    static QByteArray TagOf(const QString &name)
    {
        const IRiffRW riff = Load(name);
        EXPECT_EQ(riff->ReadChunk(riff->IndexOf("data")), Audio);
        const int tag = riff->IndexOf("SML ");
        return tag < 0 ? QByteArray() : riff->ReadChunk(tag);
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(RiffWriters, ANewerRecordingRenamedIntoPlaceIsNeverReplaced)
{
    // Both ways of saving onto the source: in place, and the whole-file rewrite that a
    // large new tag on a small recording takes.
    for (const QByteArray &tag : {QByteArray("<new/>"), Pattern(200 * 1024, 4)}) {
        SetUp();
        const IRiffRW riff = Load(path);
        riff->ReplaceChunk("SML ", tag);
        const QByteArray newer = Riff("WAVE", {{"fmt ", Fmt}, {"data", Pattern(50 * 1024, 9)}});
        testsupport::writeFile(dir.filePath("newer.tmp"), newer);
        ASSERT_EQ(::rename(QFile::encodeName(dir.filePath("newer.tmp")).constData(),
                           QFile::encodeName(path).constData()),
                  0);
        EXPECT_EQ(testsupport::fileErrorKind([&] { riff->SaveToFile(path); }),
                  EFileError::TKind::Changed);
        EXPECT_EQ(testsupport::readFile(path), newer);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"rec.wav"});
    }
}

TEST_F(RiffWriters, AChunkAppendedDuringAnInPlaceSaveIsKept)
{
    const IRiffRW riff = Load(path);
    riff->ReplaceChunk("SML ", "<new/>");
    const QByteArray theirs = "LIST" + LE32(6) + "theirs";
    // Another program appends a chunk while this save is half done.
    riff->SetStepHook([&](const char *step) {
        if (std::string(step) != "tail linked")
            return;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(theirs);
    });
    EXPECT_EQ(testsupport::fileErrorKind([&] { riff->SaveToFile(path); }),
              EFileError::TKind::Changed);
    // Their chunk stays reachable, the old tag stands, and this save left only filler.
    const IRiffRW back = Load(path);
    EXPECT_EQ(back->ReadChunk(back->IndexOf("SML ")), "old");
    ASSERT_GE(back->IndexOf("LIST"), 0);
    EXPECT_EQ(back->ReadChunk(back->IndexOf("LIST")), "theirs");
    EXPECT_EQ(back->ReadChunk(back->IndexOf("data")), Audio);
}

TEST_F(RiffWriters, ARewriteOfTheFileDuringAnInPlaceSaveIsBackedOut)
{
    const QByteArray before = testsupport::readFile(path);
    const IRiffRW riff = Load(path);
    riff->ReplaceChunk("SML ", "<new/>");
    riff->SetStepHook([&](const char *step) {
        if (std::string(step) != "header written")
            return;
        // Another program touches the file: same bytes, a new time stamp.
        const struct timespec times[2] = {{0, UTIME_NOW}, {12345, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    });
    EXPECT_EQ(testsupport::fileErrorKind([&] { riff->SaveToFile(path); }),
              EFileError::TKind::Changed);
    EXPECT_EQ(testsupport::readFile(path), before);
}

TEST_F(RiffWriters, ASecondWriterWaitsOrRefusesAndNeverMixesTags)
{
    int go[2], ready[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        const IRiffRW first = Load(path, {TLockMode::Exclusive, std::chrono::seconds(5), true});
        first->ReplaceChunk("SML ", Pattern(5000, 1));
        first->SetStepHook([&](const char *step) {
            if (std::string(step) != "tail appended")
                return;
            char c = 1;
            (void)!write(ready[1], &c, 1);
            (void)!read(go[0], &c, 1);
        });
        first->SaveToFile(path);
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    // The first writer is in the middle of its save.
    EXPECT_EQ(testsupport::fileErrorKind([&] {
                  Load(path, {TLockMode::Exclusive, std::chrono::milliseconds(50), true});
              }),
              EFileError::TKind::Busy);
    ASSERT_EQ(write(go[1], &c, 1), 1);
    // A writer that started waiting meanwhile gets the file once the first is done, and
    // loads what the first wrote.
    const IRiffRW second = Load(path, {TLockMode::Exclusive, std::chrono::seconds(5), true});
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(second->ReadChunk(second->IndexOf("SML ")), Pattern(5000, 1));
    second->ReplaceChunk("SML ", "second");
    second->SaveToFile(path);
    EXPECT_EQ(TagOf(path), "second");
}

TEST_F(RiffWriters, AHardLinkedRecordingIsTaggedInPlaceUnderEveryName)
{
    const QString other = dir.filePath("same-recording.wav");
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    {
        // A tag larger than the audio in front: an ordinary file would be rewritten.
        const IRiffRW riff = Load(path);
        riff->ReplaceChunk("SML ", Pattern(100 * 1024, 3));
        riff->SaveToFile(path);
        EXPECT_EQ(TagOf(other), Pattern(100 * 1024, 3));
        EXPECT_EQ(QFileInfo(path).size(), QFileInfo(other).size());
    } // the container that saved holds the file locked until it goes

    // A tail that cannot be appended (an unpadded odd chunk inside the old one) needs a
    // new file: refused, unless splitting the names is allowed.
    testsupport::writeFile(
        path,
        Riff("WAVE", {{"fmt ", Fmt}, {"data", Audio}, {"LIST", "odd", false}, {"SML ", "old"}}));
    const IRiffRW odd = Load(path);
    odd->ReplaceChunk("SML ", "<new/>");
    EXPECT_EQ(testsupport::fileErrorKind([&] { odd->SaveToFile(path); }),
              EFileError::TKind::HardLinks);
    EXPECT_EQ(TagOf(other), "old");
    TSaveOptions split;
    split.BreakLinks = true;
    odd->SetSaveOptions(split);
    odd->SaveToFile(path);
    EXPECT_EQ(TagOf(path), "<new/>");
    EXPECT_EQ(TagOf(other), "old");
}

class CloningFilesystem : public testing::TestWithParam<const char *>
{
};

// A recording of 8 MiB in the fresh filesystem, tagged to a new file.

TEST_P(CloningFilesystem, ATaggedCopySharesTheAudioBlocks)
{
    testsupport::TScratchMount disk(QString::fromLatin1(GetParam()), 320);
    ORVANE_REQUIRE_MOUNT(disk);
    const QString source = disk.Path() + "/rec.wav";
    const QByteArray audio = Pattern(8 << 20, 5);
    testsupport::writeFile(source, Riff("WAVE", {{"fmt ", Fmt}, {"data", audio}}));
    const IRiffRW riff = CreateRiffRW();
    riff->LoadFromFile(source);
    riff->ReplaceChunk("SML ", "<KOVA_Station/>");
    riff->SaveToFile(disk.Path() + "/copy.wav");

    // All but the last partial block of the audio is shared, not written again.
    EXPECT_GE(testsupport::SharedBytes(disk.Path() + "/copy.wav"), audio.size() - 2 * 65536);
    const IRiffRW back = CreateRiffRW();
    back->LoadFromFile(disk.Path() + "/copy.wav");
    EXPECT_EQ(back->ReadChunk(back->IndexOf("data")), audio);
    EXPECT_EQ(back->ReadChunk(back->IndexOf("SML ")), "<KOVA_Station/>");
}

INSTANTIATE_TEST_SUITE_P(Kinds, CloningFilesystem, testing::Values("xfs", "btrfs"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
