// Saving a whole file through a temporary file: what happens around the save (other
// programs, signals, full disks, links, rights) never loses the file or leaves litter.
#include "io/EFileError.h"
#include "io/FilePaths.h"
#include "io/NativePath.h"
#include "io/TAtomicFile.h"
#include "io/TFolderSyncs.h"
#include "io/TSourceFile.h"

#include "support/ChildProcess.h"
#include "support/FileErrors.h"
#include "support/ScratchMount.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using testing::HasSubstr;

namespace
{

// Fixture for the save tests: each test gets its own fresh temporary folder, which QTemporaryDir
// removes with everything in it when the fixture is destroyed, so leftovers from one test never
// reach the next.
class AtomicFileTest : public testing::Test
{
protected:
    // Returns the full path so that the test can hand it straight to WriteFileAtomically and read
    // it back later.
    QString Write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        testsupport::writeFile(path, bytes);
        return path;
    }
    // Every name in the folder, hidden ones included.
    QStringList Entries() const
    {
        // Sorting by name makes an exact comparison such as QStringList{"pic.jpg"} independent of
        // directory order, so any extra entry, such as a temporary that stayed behind, fails it.
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    // Yields the thrown error's message, or an empty string when nothing was thrown, which is why
    // the tests match it with HasSubstr or compare it with "".
    static std::string ErrorOf(const std::function<void()> &f) { return testsupport::errorOf(f); }
    // Returns the child's wait status, so callers decode it with WIFSIGNALED, WTERMSIG or
    // WIFEXITED instead of reading a plain exit code.
    static int InChild(const std::function<void()> &body) { return testsupport::InChild(body); }

    QTemporaryDir dir;
};

// ---- no save over a newer file ---------------------------------------------------------------

struct TChange {
    // Names the case in failure output and becomes the generated test's name.
    const char *what;
    // Runs after the file was opened and read, and gets both the file's path and its folder, so it
    // can work beside the file.
    std::function<void(const QString &path, const QString &folder)> apply;
    // True when the save must fail with TKind::Changed and leave the other program's bytes alone;
    // false when it must write "ours".
    bool refused;
};

// gtest calls this to print a parameter, so a failure shows the case's name instead of the raw
// bytes of a std::function.
void PrintTo(const TChange &change, std::ostream *os)
{
    *os << change.what;
}

class ChangedSource : public AtomicFileTest, public testing::WithParamInterface<TChange>
{
};

TEST_P(ChangedSource, SaveOverTheOpenedFileChecksItFirst)
{
    const QString path = Write("doc.xml", "as opened");
    // Opening and reading the file records its state as opened; every later change is measured
    // against that record.
    TSourceFile source = TSourceFile::Open(path);
    source.ReadAll();
    GetParam().apply(path, dir.path());
    // Captured after the change, so a refusal can be checked against what the other program left,
    // not against "as opened".
    const QByteArray theirs = QFileInfo::exists(path) ? testsupport::readFile(path) : "";

    if (GetParam().refused) {
        // The save is tried twice, once for the error's kind and once for its message, and the
        // file must survive both attempts untouched.
        EXPECT_EQ(testsupport::fileErrorKind([&] { WriteFileAtomically(path, "ours", &source); }),
                  EFileError::TKind::Changed);
        EXPECT_THAT(ErrorOf([&] { WriteFileAtomically(path, "ours", &source); }),
                    HasSubstr("changed since it was opened; it was not overwritten"));
        EXPECT_EQ(testsupport::readFile(path), theirs);
    } else {
        WriteFileAtomically(path, "ours", &source);
        EXPECT_EQ(testsupport::readFile(path), "ours");
    }
    // Checked in both branches, so neither a refusal nor a successful save may leave its temporary
    // file behind.
    EXPECT_FALSE(Entries().join(' ').contains("orvane-tmp"));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedSource,
    testing::Values(
        // An editor writes a new file and renames it over the old one.
        TChange{"replaced_by_rename",
                [](const QString &path, const QString &folder) {
                    // The new file is written beside the old one and renamed over it, so the path
                    // then names a different inode than the one that was opened.
                    testsupport::writeFile(folder + "/new.tmp", "a newer document, written "
                                                                "elsewhere and renamed");
                    ASSERT_EQ(::rename(QFile::encodeName(folder + "/new.tmp").constData(),
                                       QFile::encodeName(path).constData()),
                              0);
                },
                true},
        TChange{"appended",
                [](const QString &path, const QString &) {
                    // The QFile closes when the lambda returns, so the appended bytes are on disk
                    // before the save is tried.
                    QFile f(path);
                    ASSERT_TRUE(f.open(QIODevice::Append));
                    f.write(" and more");
                },
                true},
        // Rewritten in place with the same size and the old time stamp put back: only
        // the bytes tell.
        TChange{"rewritten_same_size_and_time",
                [](const QString &path, const QString &) {
                    // The times are read before the rewrite so that the originals can be put back;
                    // "as opened" and "AS OPENED" are both 9 bytes, so the size does not change
                    // either.
                    struct stat st {
                    };
                    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
                    testsupport::writeFile(path, "AS OPENED");
                    const struct timespec times[2] = {st.st_atim, st.st_mtim};
                    // Sets both the access time and the modification time back, so a check of size
                    // and time alone would see no change.
                    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0),
                              0);
                },
                true},
        // Nothing is lost by writing a file that another program removed.
        TChange{"removed",
                [](const QString &path, const QString &) { ASSERT_TRUE(QFile::remove(path)); },
                false},
        TChange{"unchanged", [](const QString &, const QString &) {}, false}),
    [](const auto &info) { return std::string(info.param.what); });

// ---- interruptions ---------------------------------------------------------------------------

class Interrupted : public AtomicFileTest, public testing::WithParamInterface<int>
{
};

TEST_P(Interrupted, SignalRemovesTheTemporaryFileAndEndsTheProcess)
{
    const int signal = GetParam();
    const QString path = Write("pic.jpg", "old picture");
    const int status = InChild([&] {
        // As in a terminal program: the signal still has its default action.
        std::signal(signal, SIG_DFL);
        TSaveOptions options;
        // The hook is called with the name of each step. Raising at "temporary file written" means
        // the signal arrives while a full temporary file sits beside the original and nothing has
        // been renamed yet.
        options.StepHook = [signal](const char *step) {
            if (std::string(step) == "temporary file written")
                ::raise(signal);
        };
        // The payload is 1 << 20 = 1048576 bytes, so the temporary file holds real data when the
        // signal comes.
        WriteFileAtomically(path, QByteArray(1 << 20, 'x'), nullptr, options);
    });
    // The child must end by the signal itself and not exit normally, so the parent sees exactly
    // the signal that was raised.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save ran to its end";
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(testsupport::readFile(path), "old picture");
    // An exact one-entry list proves that the temporary file was removed before the process ended.
    EXPECT_EQ(Entries(), QStringList{"pic.jpg"});
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupted, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto &info) { return std::string(strsignal(info.param)); });

TEST_F(AtomicFileTest, ASecondWriterWaitsForTheFirstAndNeverRemovesItsFile)
{
    const QString path = Write("doc.xml", "old");
    // Runs the first save in a child process that stops at the named step until Resume is called;
    // Resume returns the child's wait status.
    testsupport::TPausedSave first("temporary file written", [&](testsupport::TStepHook hook) {
        TSaveOptions options;
        options.StepHook = std::move(hook);
        WriteFileAtomically(path, "first", nullptr, options);
    });
    // The second save is tried only once the first has really reached its pause, so the test
    // cannot race ahead of it.
    ASSERT_TRUE(first.WaitUntilPaused());
    // The first writer is between writing and renaming: the second waits, then refuses,
    // naming the file.
    TSaveOptions brief;
    // A 50 ms wait keeps the refused attempt short while the first writer is still paused.
    brief.LockWait = std::chrono::milliseconds(50);
    EXPECT_EQ(
        testsupport::fileErrorKind([&] { WriteFileAtomically(path, "second", nullptr, brief); }),
        EFileError::TKind::Busy);
    // Resuming lets the first writer rename its temporary file; its content must win, since the
    // second writer never got through.
    const int status = first.Resume();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(testsupport::readFile(path), "first");
    // Once it is done, the second writer gets its turn.
    WriteFileAtomically(path, "second", nullptr, brief);
    EXPECT_EQ(testsupport::readFile(path), "second");
    EXPECT_EQ(Entries(), QStringList{"doc.xml"});
}

TEST_F(AtomicFileTest, WritePastTheFileSizeLimitIsAnErrorNotTheEnd)
{
    const QString path = Write("rec.wav", "old");
    const int status = InChild([&] {
        std::signal(SIGXFSZ, SIG_DFL);
        // A limit of 4096 bytes against a payload of 64 * 1024 = 65536 bytes makes the write of
        // the temporary file go past it.
        struct rlimit small = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &small);
        const std::string error =
            ErrorOf([&] { WriteFileAtomically(path, QByteArray(64 * 1024, 'x')); });
        // The child can report only through its exit code: 0 when the message carries the EFBIG
        // text, 3 otherwise.
        _exit(error.find("File too large") != std::string::npos ? 0 : 3);
    });
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(testsupport::readFile(path), "old");
    EXPECT_EQ(Entries(), QStringList{"rec.wav"});
}

// ---- what the replaced file keeps ------------------------------------------------------------

TEST_F(AtomicFileTest, ReplacedFileKeepsOwnerModeAttributesAndAcl)
{
    const QString path = Write("rec.wav", "old");
    const QByteArray native = QFile::encodeName(path);
    ASSERT_EQ(::chmod(native.constData(), 0640), 0);
    // Only the superuser can give the file other owners, so the owner checks run only as root.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(native.constData(), 4321, 4322), 0);
    }
    if (::setxattr(native.constData(), "user.station", "KOVA-7", 6, 0) != 0)
        GTEST_SKIP() << "this filesystem keeps no user attributes";
    // An access list: owner rw, user 1234 r, group r, mask r, others none.
    const auto entry = [](quint16 tag, quint16 perm, quint32 id) {
        QByteArray e(8, '\0');
        memcpy(e.data(), &tag, 2);
        memcpy(e.data() + 2, &perm, 2);
        memcpy(e.data() + 4, &id, 4);
        return e;
    };
    // The list starts with a 4-byte version word, followed by the entries.
    const quint32 version = 2;
    const QByteArray acl = QByteArray(reinterpret_cast<const char *>(&version), 4) +
                           entry(0x01, 6, ~0u) + entry(0x02, 4, 1234) + entry(0x04, 4, ~0u) +
                           entry(0x10, 4, ~0u) + entry(0x20, 0, ~0u);
    // If the filesystem takes no access list, withAcl stays false and the ACL check is skipped
    // instead of failed.
    const bool withAcl = ::setxattr(native.constData(), "system.posix_acl_access", acl.constData(),
                                    size_t(acl.size()), 0) == 0;
    struct stat before {
    };
    ASSERT_EQ(::stat(native.constData(), &before), 0);

    WriteFileAtomically(path, "new");

    struct stat after {
    };
    ASSERT_EQ(::stat(native.constData(), &after), 0);
    // A new inode shows the file was replaced by a rename, so its mode, owner, attributes and ACL
    // had to be carried over to the new file.
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    if (root) {
        EXPECT_EQ(after.st_uid, 4321u);
        EXPECT_EQ(after.st_gid, 4322u);
    }
    // The zeroed 16-byte buffer ends the 6 bytes that were read with a terminating zero, which
    // EXPECT_STREQ needs.
    char value[16] = {};
    EXPECT_EQ(::getxattr(native.constData(), "user.station", value, sizeof value), 6);
    EXPECT_STREQ(value, "KOVA-7");
    if (withAcl) {
        QByteArray back(256, '\0');
        const ssize_t n = ::getxattr(native.constData(), "system.posix_acl_access", back.data(),
                                     size_t(back.size()));
        ASSERT_GT(n, 0);
        // Only the first n bytes are compared, and they must match the written list byte for byte.
        EXPECT_EQ(back.left(n), acl);
    }
}

TEST_F(AtomicFileTest, HardLinkedFileIsRefusedUnlessSplittingIsAllowed)
{
    const QString path = Write("pic.jpg", "old");
    const QString other = dir.filePath("other-name.jpg");
    // After this the file's link count is 2; replacing it by a rename would leave the other name
    // holding the old contents, so the save is refused.
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    EXPECT_EQ(testsupport::fileErrorKind([&] { WriteFileAtomically(path, "new"); }),
              EFileError::TKind::HardLinks);
    // The message gives the link count (2 here).
    EXPECT_THAT(ErrorOf([&] { WriteFileAtomically(path, "new"); }), HasSubstr("has 2 names"));
    EXPECT_EQ(testsupport::readFile(other), "old");

    TSaveOptions split;
    split.BreakLinks = true;
    // With BreakLinks the path gets a new file and other-name.jpg keeps the old inode: the two
    // names stop being one file.
    WriteFileAtomically(path, "new", nullptr, split);
    EXPECT_EQ(testsupport::readFile(path), "new");
    EXPECT_EQ(testsupport::readFile(other), "old");
}

TEST_F(AtomicFileTest, DanglingLinksAreWrittenThroughToTheirTarget)
{
    // link.xml -> middle.xml -> real.xml, which does not exist yet.
    ASSERT_EQ(::symlink("middle.xml", QFile::encodeName(dir.filePath("link.xml")).constData()), 0);
    ASSERT_EQ(::symlink("real.xml", QFile::encodeName(dir.filePath("middle.xml")).constData()), 0);
    // The save follows both links and creates real.xml, leaving both links in place instead of
    // replacing link.xml with a regular file.
    WriteFileAtomically(dir.filePath("link.xml"), "through");
    EXPECT_TRUE(QFileInfo(dir.filePath("link.xml")).isSymLink());
    EXPECT_TRUE(QFileInfo(dir.filePath("middle.xml")).isSymLink());
    EXPECT_EQ(testsupport::readFile(dir.filePath("real.xml")), "through");
}

// ---- names and folders -----------------------------------------------------------------------

TEST_F(AtomicFileTest, NamesUpToTheLimitAndNamesThatAreNotUtf8Work)
{
    // Each name is exactly length bytes, since length - 4 letters plus ".wav" makes length; for
    // example 255 gives 251 'n' + ".wav". 255 is the usual name limit on Linux filesystems.
    for (const int length : {248, 250, 255}) {
        const QByteArray name = QByteArray(length - 4, 'n') + ".wav";
        const QString path = dir.path() + '/' + PathFromNative(name);
        WriteFileAtomically(path, QByteArray::number(length));
        // The second save replaces a file that already exists, which is where a temporary file
        // beside it is needed.
        WriteFileAtomically(path, QByteArray::number(length) + " again");
        // The path is rebuilt from the raw bytes, so the read succeeds only if the name on disk is
        // exactly those bytes.
        EXPECT_EQ(
            testsupport::readFile(QFile::decodeName(QFile::encodeName(dir.path()) + '/' + name)),
            QByteArray::number(length) + " again");
    }
    // The name holds a byte that is not valid UTF-8; PathFromNative turns it into text that
    // NativePath maps back to the same bytes.
    const QByteArray latin1 = QFile::encodeName(dir.path()) + "/caf\xE9.xml";
    const QString name = PathFromNative(latin1);
    WriteFileAtomically(name, "old");
    TSourceFile source = TSourceFile::Open(name);
    EXPECT_EQ(source.ReadAll(), "old");
    // Saving against an opened source also exercises the change check on a name that is not UTF-8.
    WriteFileAtomically(name, "new", &source);
    const int fd = ::open(latin1.constData(), O_RDONLY);
    ASSERT_GE(fd, 0) << "the file was not written under its own bytes";
    char buffer[8] = {};
    // 3 is the length of "new"; an older file or an empty one would give a different count.
    EXPECT_EQ(::read(fd, buffer, sizeof buffer), 3);
    ::close(fd);
    EXPECT_FALSE(Entries().join(' ').contains("orvane-tmp"));
}

TEST_F(AtomicFileTest, AFolderThatCannotBeWrittenIsNamedAsTheReason)
{
    const QString folder = dir.filePath("closed");
    ASSERT_TRUE(QDir(dir.path()).mkdir("closed"));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    // The error text is made in the child, so a pipe carries it back to the parent.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // The superuser writes anywhere: try as an ordinary user.
    const int status = testsupport::AsUser(testsupport::Nobody, testsupport::Nobody, {}, [&] {
        const std::string error = ErrorOf([&] { WriteFileAtomically(folder + "/out.sml", "x"); });
        (void)!write(pipeFds[1], error.data(), error.size());
    });
    ::close(pipeFds[1]);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // At most 511 bytes are read, so the buffer always keeps a terminating zero.
    char buffer[512] = {};
    (void)!read(pipeFds[0], buffer, sizeof buffer - 1);
    EXPECT_THAT(std::string(buffer),
                HasSubstr("The folder \"" + folder.toStdString() +
                          "\" does not allow this user to create files in it"));
}

TEST_F(AtomicFileTest, AFullDiskSaysSoAndLeavesTheFileAsItWas)
{
    testsupport::TScratchMount disk(QStringLiteral("tmpfs"), 1);
    ORVANE_REQUIRE_MOUNT(disk);
    const QString path = disk.Path() + "/rec.wav";
    testsupport::writeFile(path, "old");
    // The 4 << 20 = 4194304-byte payload cannot fit on the scratch mount, so writing the temporary
    // file fails with ENOSPC.
    EXPECT_THAT(ErrorOf([&] { WriteFileAtomically(path, QByteArray(4 << 20, 'x')); }),
                HasSubstr("No space left on device"));
    EXPECT_EQ(testsupport::readFile(path), "old");
    // After the failure only the original remains: the partial temporary file was removed.
    EXPECT_EQ(QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"rec.wav"});
}

} // namespace

// Many copies into a few folders: each save hands its folder to the batch after its rename
// instead of flushing it, and the batch flushes each folder once.
TEST_F(AtomicFileTest, ABatchOfSavesLeavesEachFolderToOneFlush)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("a") && QDir(dir.path()).mkdir("b"));
    TFolderSyncs folders;
    TSaveOptions options;
    options.FolderSyncs = &folders;
    // Four saves, with a/1.jpg saved twice; Pending is a set, so it holds the folders a and b once
    // each.
    for (const char *name : {"a/1.jpg", "a/2.jpg", "b/1.jpg", "a/1.jpg"})
        WriteFileAtomically(dir.filePath(name), name, nullptr, options);
    // Folders are kept as native byte paths, so they are compared through NativePath.
    EXPECT_EQ(folders.Pending(),
              (std::set<QByteArray>{NativePath(dir.filePath("a")), NativePath(dir.filePath("b"))}));
    // The contents are already in place before Sync: the renames are done, and only the folder
    // flushes wait.
    EXPECT_EQ(testsupport::readFile(dir.filePath("a/1.jpg")), "a/1.jpg");
    EXPECT_EQ(testsupport::readFile(dir.filePath("b/1.jpg")), "b/1.jpg");
    folders.Sync();
    // Sync flushes each pending folder and empties the set, so a second Sync would have nothing to
    // do.
    EXPECT_TRUE(folders.Pending().empty());
}
