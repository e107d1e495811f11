// A save by one member of a shared group folder (setgid, mode 2775) over another member's
// file: a new file would belong to the saver, so the file is written over in place and
// keeps its owner, or the save is refused (for the window to ask), or, when asked to, the
// file becomes the saver's.
#include "io/EFileError.h"
#include "io/TAtomicFile.h"

#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

constexpr gid_t Group = 4000;
constexpr uid_t Owner = 4001; // a member who made the file
constexpr uid_t Saver = 4002; // another member who tags it

class SharedFolder : public testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "making two users' files in a group folder needs the superuser";
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        folder = dir.filePath("group");
        ASSERT_TRUE(QDir().mkdir(folder));
        const QByteArray native = QFile::encodeName(folder);
        ASSERT_EQ(::chown(native.constData(), 0, Group), 0);
        ASSERT_EQ(::chmod(native.constData(), 02775), 0);
        path = folder + "/pic.jpg";
        Reset();
    }
    void Reset()
    {
        QDir(folder).removeRecursively();
        QDir().mkdir(folder);
        const QByteArray native = QFile::encodeName(folder);
        ASSERT_EQ(::chown(native.constData(), 0, Group), 0);
        ASSERT_EQ(::chmod(native.constData(), 02775), 0);
        testsupport::writeFile(path, "the owner's picture");
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), Owner, Group), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0664), 0);
    }
    // Saves as the other member; the child's exit status (3 when the save threw, with
    // the error's kind + 10).
    int SaveAsSaver(TOwnerPolicy policy, testsupport::TStepHook hook = {})
    {
        const int status = testsupport::AsUser(Saver, Saver, {Group}, [&] {
            TSaveOptions options;
            options.Owner = policy;
            options.StepHook = std::move(hook);
            try {
                WriteFileAtomically(path, "the saver's tag", nullptr, options);
            } catch (const EFileError &e) {
                ::_exit(10 + int(e.Kind()));
            }
        });
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    struct stat Stat() const
    {
        struct stat st {
        };
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        return st;
    }
    QStringList Leftovers() const
    {
        return QDir(folder)
            .entryList(QDir::Files | QDir::Hidden)
            .filter(QStringLiteral(".orvane-"));
    }

    QTemporaryDir dir;
    QString folder, path;
};

TEST_F(SharedFolder, TheOwnerStaysWhenTheFileIsWrittenInPlace)
{
    const ino_t inode = Stat().st_ino;
    ASSERT_EQ(SaveAsSaver(TOwnerPolicy::KeepInPlace), 0);
    const struct stat st = Stat();
    EXPECT_EQ(st.st_uid, Owner);
    EXPECT_EQ(st.st_gid, Group);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_EQ(st.st_ino, inode);
    EXPECT_EQ(testsupport::readFile(path), "the saver's tag");
    EXPECT_EQ(Leftovers(), QStringList());
}

TEST_F(SharedFolder, ARefusalSaysWhyAndTakingItOverIsTheUsersChoice)
{
    EXPECT_EQ(SaveAsSaver(TOwnerPolicy::Refuse), 10 + int(EFileError::TKind::OwnerChange));
    EXPECT_EQ(testsupport::readFile(path), "the owner's picture");
    EXPECT_EQ(Stat().st_uid, Owner);
    EXPECT_EQ(Leftovers(), QStringList());

    ASSERT_EQ(SaveAsSaver(TOwnerPolicy::TakeOver), 0);
    EXPECT_EQ(Stat().st_uid, Saver);
    EXPECT_EQ(Stat().st_gid, Group) << "the folder's group";
    EXPECT_EQ(testsupport::readFile(path), "the saver's tag");
}

// Killed at any step of the write in place, the file holds its old or its new contents,
// or the old ones are in the backup beside it.
TEST_F(SharedFolder, AKillAtAnyStepLeavesTheOldContentsRecoverable)
{
    for (const char *step :
         {"temporary file created", "temporary file written", "old contents kept aside",
          "written in place", "old contents removed"}) {
        SCOPED_TRACE(step);
        Reset();
        testsupport::KillAtStep(step, [&](testsupport::TStepHook hook) {
            if (::setgroups(1, &Group) != 0 || ::setgid(Saver) != 0 || ::setuid(Saver) != 0)
                ::_exit(4);
            TSaveOptions options;
            options.StepHook = std::move(hook);
            WriteFileAtomically(path, "the saver's tag", nullptr, options);
        });
        const QByteArray now = testsupport::readFile(path);
        const QStringList backups = Leftovers().filter(QStringLiteral(".orvane-old"));
        const bool recoverable =
            !backups.isEmpty() &&
            testsupport::readFile(folder + '/' + backups.first()) == "the owner's picture";
        EXPECT_TRUE(now == "the owner's picture" || now == "the saver's tag" || recoverable)
            << now.constData();
        EXPECT_EQ(Stat().st_uid, Owner);
    }
}

} // namespace

// The owner goes on editing while the other member's save writes in place: a write of
// the owner's before the new contents go over the file is kept, the save refused, and no
// backup stays behind. The backup is readable by the folder's group, the owner included.
TEST_F(SharedFolder, AnEditOfTheOwnersDuringTheSaveIsKept)
{
    for (const char *step : {"temporary file written", "old contents kept aside"}) {
        SCOPED_TRACE(step);
        Reset();
        // The hook runs in the saving process.
        const int status = SaveAsSaver(TOwnerPolicy::KeepInPlace, [&](const char *name) {
            if (std::string(name) != step)
                return;
            for (const QString &backup : Leftovers().filter(QStringLiteral(".orvane-old"))) {
                struct stat st {
                };
                ::stat(QFile::encodeName(folder + '/' + backup).constData(), &st);
                if ((st.st_mode & 0777) != 0660 || st.st_gid != Group)
                    ::_exit(5);
            }
            testsupport::InChild([&] { testsupport::writeFile(path, "the owner's edit"); });
        });
        EXPECT_EQ(status, 10 + int(EFileError::TKind::Changed));
        EXPECT_EQ(testsupport::readFile(path), "the owner's edit");
        EXPECT_EQ(Leftovers(), QStringList());
    }
}
