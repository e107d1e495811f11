// A recording that is still being written: a recorder (another process) appends 64 KiB
// blocks at the end of its "data" chunk and updates the RIFF and data sizes after each.
// Whatever step of an in-place tag it writes at, the tag refuses and takes back its own
// writes, and every block of the recorder stays intact.
#include "Riff/TRiffRW.h"
#include "RiffBytes.h"
#include "io/EFileError.h"

#include "support/ChildProcess.h"
#include "support/FileErrors.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace riffbytes;

namespace
{

constexpr int Block = 64 * 1024;
constexpr qint64 HeadSize = 44; // "RIFF", size, "WAVE", "fmt " (16 bytes), "data", size
const QByteArray Fmt = QByteArray::fromHex("01000200803e0000007d000004001000");

QByteArray BlockBytes(int k)
{
    return Pattern(Block, 100 + k);
}

QByteArray Recording(int blocks)
{
    QByteArray audio;
    for (int k = 0; k < blocks; ++k)
        audio += BlockBytes(k);
    return Riff("WAVE", {{"fmt ", Fmt}, {"data", audio}});
}

// The recorder: block k goes where its own count of the audio ends, then the sizes. It
// knows nothing of tags; it writes from its own process, as a recorder does.
void Record(const QString &path, int k)
{
    const int status = testsupport::InChild([&] {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
        const QByteArray block = BlockBytes(k);
        const QByteArray data = LE32(quint32(qint64(k + 1) * Block));
        const QByteArray riff = LE32(quint32(HeadSize - 8 + qint64(k + 1) * Block));
        const bool ok =
            fd >= 0 &&
            ::pwrite(fd, block.constData(), Block, HeadSize + qint64(k) * Block) == Block &&
            ::pwrite(fd, riff.constData(), 4, 4) == 4 && ::pwrite(fd, data.constData(), 4, 40) == 4;
        ::_exit(ok ? 0 : 3);
    });
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the recorder failed";
}

// The recording holds blocks 0..count-1, each intact, and loads.
void ExpectBlocksIntact(const QString &path, int count)
{
    const IRiffRW riff = CreateRiffRW();
    ASSERT_NO_THROW(riff->LoadFromFile(path));
    const QByteArray audio = riff->ReadChunk(riff->IndexOf("data"));
    ASSERT_EQ(audio.size(), qint64(count) * Block);
    for (int k = 0; k < count; ++k)
        EXPECT_EQ(audio.mid(k * Block, Block), BlockBytes(k)) << "block " << k << " was damaged";
}

void Tag(const QString &path, const QByteArray &tag, TRiffRW::TStepHook hook)
{
    const IRiffRW riff = CreateRiffRW();
    riff->LoadFromFile(path);
    riff->ReplaceChunk("SML ", tag);
    riff->SetStepHook(std::move(hook));
    riff->SaveToFile(path);
}

TEST(Recorder, ABlockWrittenAtAnyStepOfATagKeepsEveryBlockAndTheTagRefuses)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rec.wav");
    const QByteArray tag = Pattern(2900, 7); // about the size of a station document
    std::vector<std::string> heard;
    testsupport::writeFile(path, Recording(3));
    Tag(path, tag, [&](const char *step) { heard.emplace_back(step); });
    ASSERT_GT(heard.size(), 4u);
    for (size_t step = 0; step < heard.size(); ++step) {
        SCOPED_TRACE("the recorder wrote after call " + std::to_string(step) + ": " + heard[step]);
        testsupport::writeFile(path, Recording(3));
        size_t call = 0;
        EXPECT_EQ(testsupport::fileErrorKind([&] {
                      Tag(path, tag, [&](const char *) {
                          if (call++ == step)
                              Record(path, 3);
                      });
                  }),
                  EFileError::TKind::Changed);
        // The recorder goes on: nothing of the tag is in its way.
        Record(path, 4);
        ExpectBlocksIntact(path, 5);
        EXPECT_FALSE(testsupport::readFile(path).contains(tag.left(64)))
            << "the tag is in the audio";
    }
}

TEST(Recorder, AnotherRecordingCopiedOverTheFileDuringATagIsKeptWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rec.wav");
    const QByteArray other = Riff("WAVE", {{"fmt ", Fmt}, {"data", Pattern(5 * Block, 9)}});
    for (const char *step : {"file extended", "tail appended", "header written"}) {
        SCOPED_TRACE(step);
        testsupport::writeFile(path, Recording(3));
        EXPECT_EQ(testsupport::fileErrorKind([&] {
                      Tag(path, "<KOVA_Station/>", [&](const char *name) {
                          if (std::string(name) == step)
                              // As cp does: the same file, truncated and written again.
                              testsupport::InChild([&] { testsupport::writeFile(path, other); });
                      });
                  }),
                  EFileError::TKind::Changed);
        EXPECT_EQ(testsupport::readFile(path), other);
    }
}

} // namespace
