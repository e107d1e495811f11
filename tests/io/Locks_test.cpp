// Locks between programs: a reader never waits for a program that merely has the file open
// (a shared lock), a writer does, and a message about a lock names what holds it.
#include "io/EFileError.h"
#include "io/OpenWriters.h"
#include "io/TSourceFile.h"

#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using testing::HasSubstr;

namespace
{

// A second program named "recorder-7" holding the file locked as asked until released.
class THolder
{
public:
    THolder(const QString &path, int operation)
    {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(FGo), 0);
        FChild = ::fork();
        if (FChild == 0) {
            ::prctl(PR_SET_NAME, "recorder-7");
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
            ::flock(fd, operation);
            char c = 1;
            (void)!::write(ready[1], &c, 1);
            (void)!::read(FGo[0], &c, 1);
            ::_exit(0);
        }
        char c;
        EXPECT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~THolder()
    {
        char c = 1;
        (void)!::write(FGo[1], &c, 1);
        ::waitpid(FChild, nullptr, 0);
        ::close(FGo[0]);
        ::close(FGo[1]);
    }
    pid_t Pid() const { return FChild; }

private:
    pid_t FChild = -1;
    int FGo[2] = {-1, -1};
};

std::string LockError(const QString &path, TLockMode mode)
{
    return testsupport::errorOf([&] {
        TSourceFile::Open(path, {mode, std::chrono::milliseconds(50), true});
    });
}

TEST(Locks, ReadersGoOnBesideAnOpenFileAndEveryWaitNamesTheHolder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rec.wav");
    testsupport::writeFile(path, "audio");
    {
        // Another program has the file open, as the window does.
        const THolder window(path, LOCK_SH);
        EXPECT_EQ(LockError(path, TLockMode::Shared), "") << "a reader does not wait";
        const std::string writer = LockError(path, TLockMode::Exclusive);
        EXPECT_THAT(writer, HasSubstr("is open in another program (recorder-7, process " +
                                      std::to_string(window.Pid()) + ")"));
    }
    {
        // Another program writes it.
        const THolder writer(path, LOCK_EX);
        for (const TLockMode mode : {TLockMode::Shared, TLockMode::Exclusive})
            EXPECT_THAT(LockError(path, mode),
                        HasSubstr("is being written by another program (recorder-7, process " +
                                  std::to_string(writer.Pid()) + ")"));
    }
    EXPECT_EQ(LockError(path, TLockMode::Exclusive), "");
}

} // namespace

// A recorder keeps its file open for writing between blocks: such a process is found and
// named; one that only reads the file, and this process's own writes, are not.
TEST(Locks, AnotherProcessThatHasTheFileOpenForWritingIsFound)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rec.wav");
    testsupport::writeFile(path, "audio");
    const TFileIdentity file = *TFileIdentity::OfPath(path);
    for (const int mode : {O_RDONLY, O_WRONLY | O_APPEND, O_RDWR}) {
        SCOPED_TRACE(mode);
        testsupport::TPausedSave other("open", [&](const testsupport::TStepHook &hook) {
            const int fd = ::open(QFile::encodeName(path).constData(), mode);
            hook("open");
            ::close(fd);
        });
        ASSERT_TRUE(other.WaitUntilPaused());
        const TLockHolder writer = OpenWriterOf(file);
        if (mode == O_RDONLY) {
            EXPECT_EQ(writer.Process, 0);
        } else {
            EXPECT_GT(writer.Process, 0);
            EXPECT_NE(writer.Process, ::getpid());
            EXPECT_TRUE(writer.Writer);
            EXPECT_THAT(writer.Text().toStdString(), testing::HasSubstr("process "));
        }
        other.Resume();
    }
    const int own = ::open(QFile::encodeName(path).constData(), O_RDWR);
    EXPECT_EQ(OpenWriterOf(file).Process, 0);
    ::close(own);
}
