// What a save leaves and removes beside its target: only its own temporary files, made
// unambiguous (no name at all where the filesystem allows, else a name with a unique part),
// removed at the first instant a signal may end the save, and cut between characters.
#include "io/EFileError.h"
#include "io/FilePaths.h"
#include "io/NativePath.h"
#include "io/TAtomicFile.h"
#include "io/TSourceFile.h"

#include "support/ChildProcess.h"
#include "support/ScratchMount.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testing::HasSubstr;

namespace
{

// Every name in the folder, hidden ones included.
QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList Temporaries(const QString &folder)
{
    return Entries(folder).filter(QStringLiteral(".orvane-"));
}

// A folder where saves write named temporary files (a FUSE filesystem, which has no
// unnamed ones), or nothing (the test skips) where none can be mounted.
struct TNamedFolder {
    testsupport::TScratchMount Mount{QStringLiteral("noxattr"), 16};
};

TEST(Temporaries, NamesAreUniqueCheckedAndCutBetweenCharacters)
{
    const QByteArray name = "pic.jpg";
    const QByteArray a = NewTemporaryNameFor(name), b = NewTemporaryNameFor(name);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.startsWith(".pic.jpg.") && a.endsWith(".orvane-tmp")) << a.constData();
    EXPECT_TRUE(IsTemporaryNameFor(a, name));
    EXPECT_FALSE(IsTemporaryNameFor(a, "other.jpg"));
    EXPECT_FALSE(IsTemporaryNameFor(".pic.jpg.orvane-tmp", name)) << "a user's name of that form";
    QByteArray forged = a;
    forged[forged.size() - 12] = forged[forged.size() - 12] == '0' ? '1' : '0';
    EXPECT_FALSE(IsTemporaryNameFor(forged, name)) << "the check part does not match";
    EXPECT_TRUE(LooksLikeTemporaryName(a));
    EXPECT_TRUE(LooksLikeTemporaryName(NewBackupNameFor(name)));
    EXPECT_FALSE(LooksLikeTemporaryName(".pic.jpg.orvane-tmp"));

    // Long names of two-byte characters, at every offset: the cut never splits one.
    for (int lead = 0; lead < 4; ++lead) {
        const QByteArray longName =
            QByteArray(lead, 'x') + QString(QChar(0xE9)).repeated(121).toUtf8() + ".wav";
        const QByteArray temporary = NewTemporaryNameFor(longName);
        EXPECT_LE(temporary.size(), 255);
        EXPECT_FALSE(HasEscapedBytes(PathFromNative(temporary))) << lead;
        EXPECT_TRUE(IsTemporaryNameFor(temporary, longName));
    }
}

// Files a user or another program put where a save's temporary file would go: none is
// removed, none blocks the save, and a save never writes to such a name.
TEST(Temporaries, OnlyOurOwnTemporariesAreEverRemoved)
{
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named temporaries" : "unnamed temporaries");
        QTemporaryDir scratch;
        TNamedFolder fat;
        if (named && !fat.Mount.IsMounted())
            GTEST_SKIP() << fat.Mount.Reason().toStdString();
        const QString folder = named ? fat.Mount.Path() : scratch.path();
        const QString target = folder + "/pic.jpg";
        testsupport::writeFile(target, "old");
        const QString user = folder + "/.pic.jpg.orvane-tmp";
        testsupport::writeFile(user, "the user's own file");
        // A leftover of our form that is not this save's: a folder of that name.
        const QString stray = folder + '/' + PathFromNative(NewTemporaryNameFor("pic.jpg"));
        ASSERT_TRUE(QDir().mkdir(stray));
        if (!named) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/.pic.jpg.fifo").constData(), 0600), 0);
            ASSERT_EQ(
                ::symlink("nowhere", QFile::encodeName(folder + "/.pic.jpg.link").constData()), 0);
        }
        WriteFileAtomically(target, "new");
        EXPECT_EQ(testsupport::readFile(target), "new");
        EXPECT_EQ(testsupport::readFile(user), "the user's own file");
        EXPECT_TRUE(QFileInfo(stray).isDir());
        // A name of our form is never a save's target.
        const QString ours = folder + '/' + PathFromNative(NewTemporaryNameFor("pic.jpg"));
        EXPECT_THAT(testsupport::errorOf([&] { WriteFileAtomically(ours, "x"); }),
                    HasSubstr("temporary files"));
        EXPECT_FALSE(QFileInfo::exists(ours));
    }
}

TEST(Temporaries, AKilledSaveLeavesNothingOrALeftoverTheNextSaveRemoves)
{
    QTemporaryDir scratch;
    TNamedFolder fat;
    for (const QString &folder : {scratch.path(), fat.Mount.Path()}) {
        if (folder == fat.Mount.Path() && !fat.Mount.IsMounted())
            GTEST_SKIP() << fat.Mount.Reason().toStdString();
        SCOPED_TRACE(folder.toStdString());
        const QString path = folder + "/pic.jpg";
        testsupport::KillAtEachStep(
            [&] { testsupport::writeFile(path, "old picture"); },
            [&](testsupport::TStepHook hook) {
                TSaveOptions options;
                options.StepHook = std::move(hook);
                WriteFileAtomically(path, QByteArray(1 << 16, 'x'), nullptr, options);
            },
            [&](const std::string &step) {
                const QByteArray now = testsupport::readFile(path);
                EXPECT_TRUE(now == "old picture" || now == QByteArray(1 << 16, 'x')) << step;
                // Unnamed temporaries vanish with the process; a named one is left for
                // the next save of the file, which removes it.
                if (folder == scratch.path()) {
                    EXPECT_EQ(Temporaries(folder), QStringList()) << step;
                }
                WriteFileAtomically(path, "next");
                EXPECT_EQ(Temporaries(folder), QStringList()) << step;
            });
    }
}

// Where temporaries are unnamed, one gets its name just before its rename: a save killed
// (SIGKILL) in between leaves it, and the next save removes it there too.
TEST(Temporaries, ALeftoverNamedJustBeforeItsRenameIsRemovedByTheNextSave)
{
    QTemporaryDir scratch;
    const QString target = scratch.filePath("pic.jpg");
    testsupport::writeFile(target, "old");
    const QString leftover = scratch.filePath(PathFromNative(NewTemporaryNameFor("pic.jpg")));
    testsupport::writeFile(leftover, "a killed save's new picture");
    WriteFileAtomically(target, "new");
    EXPECT_EQ(testsupport::readFile(target), "new");
    EXPECT_EQ(Temporaries(scratch.path()), QStringList());
}

// A leftover that is not provably this user's, or that a process has open, stays.
TEST(Temporaries, ALeftoverThatIsNotProvablyOursStays)
{
    TNamedFolder fat;
    ORVANE_REQUIRE_MOUNT(fat.Mount);
    const QString folder = fat.Mount.Path();
    const QString target = folder + "/pic.jpg";
    testsupport::writeFile(target, "old");
    const QString open = folder + '/' + PathFromNative(NewTemporaryNameFor("pic.jpg"));
    testsupport::writeFile(open, "a save another process still writes");
    const int fd = ::open(QFile::encodeName(open).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ::flock(fd, LOCK_SH);
    WriteFileAtomically(target, "new");
    ::close(fd);
    EXPECT_TRUE(QFileInfo::exists(open));
    WriteFileAtomically(target, "newer");
    EXPECT_FALSE(QFileInfo::exists(open)) << "closed and unlocked, it is a leftover";
}

class FirstInstant : public testing::TestWithParam<int>
{
};

// A signal that arrives the moment the temporary file exists (before anything else of
// the save) still removes it.
TEST_P(FirstInstant, ASignalRightAfterTheTemporaryIsCreatedLeavesNothing)
{
    TNamedFolder fat;
    ORVANE_REQUIRE_MOUNT(fat.Mount);
    const QString path = fat.Mount.Path() + "/pic.jpg";
    testsupport::writeFile(path, "old picture");
    const int signal = GetParam();
    const int status = testsupport::InChild([&] {
        std::signal(signal, SIG_DFL);
        TSaveOptions options;
        options.StepHook = [signal](const char *step) {
            if (std::string(step) == "temporary file created")
                ::raise(signal);
        };
        WriteFileAtomically(path, "new picture", nullptr, options);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save ran to its end";
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(testsupport::readFile(path), "old picture");
    EXPECT_EQ(Temporaries(fat.Mount.Path()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Signals, FirstInstant, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto &info) { return std::string(strsignal(info.param)); });

} // namespace
