// Recordings past 4 GiB: RF64 and BW64 files round trip with their sizes in "ds64", and a
// RIFF recording that a tag pushes past the limit becomes RF64, in place over the "JUNK"
// placeholder recorders leave for it, or as a new file. The big files are sparse: only
// their headers and tags take disk space.
#include "Riff/TRiffRW.h"
#include "RiffBytes.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace riffbytes;

namespace
{

const QByteArray Fmt = QByteArray::fromHex("01000200803e0000007d000004001000"); // 16-bit stereo
const QByteArray Tag = "<KOVA_Station><TitleBlock/></KOVA_Station>";

// The chunks of a container as (id, bytes), "ds64" left out (its RIFF size changes with
// the file; the loads check it against the file).
std::vector<std::pair<QByteArray, QByteArray>> Listed(TRiffRW &riff)
{
    auto all = Contents(riff);
    all.erase(
        std::remove_if(all.begin(), all.end(), [](const auto &c) { return c.first == "ds64"; }),
        all.end());
    return all;
}

TEST(WideForms, RoundTripInPlaceAndToANewFile)
{
    const struct {
        const char *name;
        QByteArray form;
        std::vector<Chunk> chunks;
        std::vector<QByteArray> big; // chunks whose size "ds64" holds
    } cases[] = {
        {"rf64", "RF64", {{"fmt ", Fmt}, {"data", Pattern(4000, 3)}}, {"data"}},
        {"bw64", "BW64", {{"fmt ", Fmt}, {"data", Pattern(4001, 4)}}, {"data"}},
        {"rf64_table_and_tag",
         "RF64",
         {{"fmt ", Fmt}, {"data", Pattern(64, 5)}, {"LIST", "INFOxyz"}, {"SML ", "old"}},
         {"data", "LIST"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        std::vector<Chunk> chunks = c.chunks;
        const QString path = dir.filePath("rec.wav");
        testsupport::writeFile(path, Wide(c.form, chunks, c.big, 1000));
        const IRiffRW riff = CreateRiffRW();
        riff->LoadFromFile(path);
        EXPECT_EQ(Id(riff->Form()), c.form);
        EXPECT_TRUE(riff->Notices().empty());
        auto expected = Listed(*riff);
        expected.erase(std::remove_if(expected.begin(), expected.end(),
                                      [](const auto &e) { return e.first == "SML "; }),
                       expected.end());
        expected.emplace_back("SML ", Tag);
        riff->ReplaceChunk("SML ", Tag);

        const QString copy = dir.filePath("copy.wav");
        riff->SaveToFile(copy);
        riff->SaveToFile(path);
        for (const QString &file : {copy, path}) {
            SCOPED_TRACE(file.toStdString());
            const IRiffRW back = CreateRiffRW();
            back->LoadFromFile(file);
            EXPECT_EQ(Id(back->Form()), c.form);
            EXPECT_TRUE(back->Notices().empty()) << "the RIFF size in ds64 is the file's";
            EXPECT_EQ(back->GetChunkName(0), TFourCC("ds64"));
            EXPECT_EQ(Listed(*back), expected);
            // The sample count stays what the recorder wrote.
            EXPECT_EQ(qFromLittleEndian<qint64>(back->ReadChunk(0).constData() + 16), 1000);
        }
    }
}

// A sparse file: head, then zeros up to at, where tail goes.
QString Sparse(const QString &path, const QByteArray &head, qint64 at, const QByteArray &tail)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(head);
    EXPECT_TRUE(f.resize(at));
    EXPECT_TRUE(f.seek(at));
    f.write(tail);
    return path;
}

// The disk space the file takes: holes of a sparse file take none.
qint64 Allocated(const QString &path)
{
    struct stat st {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_blocks) * 512 : -1;
}

// The file's first hole starts before its end and it takes far less space than its length.
bool HasHoles(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const off_t hole = fd < 0 ? -1 : ::lseek(fd, 0, SEEK_HOLE);
    if (fd >= 0)
        ::close(fd);
    return hole >= 0 && hole < QFileInfo(path).size() && Allocated(path) < (qint64(1) << 30);
}

qint64 Inode(const QString &path)
{
    struct stat st {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_ino) : -1;
}

TEST(WideForms, ASixGibibyteRf64RecordingTakesATagInPlaceAndToANewFile)
{
    QTemporaryDir dir;
    const qint64 audio = (qint64(6) << 30) + 2;
    const QByteArray head = "RF64" + LE32(0xFFFFFFFF) + "WAVE" + "ds64" + LE32(28) +
                            LE64(quint64(4 + 36 + 24 + 8 + audio)) + LE64(quint64(audio)) +
                            LE64(quint64(audio / 4)) + LE32(0) + "fmt " + LE32(16) + Fmt + "data" +
                            LE32(0xFFFFFFFF);
    const QString path =
        Sparse(dir.filePath("big.wav"), head, head.size() + audio - 2, QByteArray(2, '\x7f'));
    const qint64 inode = Inode(path);
    // The audio is one hole; a filesystem that has none would write 6 GiB of zeros.
    if (!HasHoles(path))
        GTEST_SKIP() << "the filesystem of " << dir.path().toStdString()
                     << " keeps no holes in sparse files";

    const IRiffRW riff = CreateRiffRW();
    riff->LoadFromFile(path);
    ASSERT_TRUE(riff->Notices().empty());
    EXPECT_EQ(riff->ChunkSize(riff->IndexOf("data")), audio);
    riff->ReplaceChunk("SML ", Tag);
    riff->SaveToFile(path);
    EXPECT_EQ(Inode(path), inode) << "tagged in place";

    const QString copy = dir.filePath("copy.wav");
    riff->SaveToFile(copy);
    for (const QString &file : {path, copy}) {
        SCOPED_TRACE(file.toStdString());
        const IRiffRW back = CreateRiffRW();
        back->LoadFromFile(file);
        EXPECT_TRUE(back->Notices().empty());
        EXPECT_EQ(back->ChunkSize(back->IndexOf("data")), audio);
        EXPECT_EQ(back->ChunkOffset(back->IndexOf("data")), head.size() - 8);
        EXPECT_EQ(back->GetChunkName(back->GetChunkCount() - 1), TFourCC("SML "));
        EXPECT_EQ(back->ReadChunk(back->GetChunkCount() - 1), Tag);
        EXPECT_EQ(QFileInfo(file).size(), head.size() + audio + 8 + Tag.size());
        // The holes stayed holes: the tag and the copy wrote no zeros for the audio.
        EXPECT_LT(Allocated(file), qint64(16) << 20);
    }
}

// A RIFF recording just under 4 GiB, with the 28-byte "JUNK" placeholder in front.
QByteArray NearLimitHead(qint64 audio, bool placeholder)
{
    const QByteArray junk = placeholder ? "JUNK" + LE32(28) + QByteArray(28, '\0') : QByteArray();
    const qint64 size = 4 + junk.size() + 24 + 8 + audio;
    return "RIFF" + LE32(quint32(size)) + "WAVE" + junk + "fmt " + LE32(16) + Fmt + "data" +
           LE32(quint32(audio));
}

TEST(WideForms, ARiffRecordingPushedPastFourGibibytesBecomesRf64OverItsPlaceholder)
{
    QTemporaryDir dir;
    const qint64 audio = 0xFFFFFFFFLL - 4 - 36 - 24 - 8 - 100; // 100 bytes short of the limit
    const QByteArray head = NearLimitHead(audio, true);
    const QString path = dir.filePath("near.wav");
    const auto fresh = [&] { Sparse(path, head, head.size() + audio - 1, "\x7f"); };
    fresh();
    const qint64 inode = Inode(path);

    // The save, step by step as a kill would stop it: every state loads, with the audio
    // where it was and no tag or the new one.
    const auto save = [&](TRiffRW::TStepHook hook) {
        const IRiffRW riff = CreateRiffRW();
        riff->LoadFromFile(path);
        riff->ReplaceChunk("SML ", QByteArray(400, 'x'));
        riff->SetStepHook(std::move(hook));
        riff->SaveToFile(path);
        return riff;
    };
    const auto heard = testsupport::KillAtEachStep(
        fresh, [&](testsupport::TStepHook hook) { save(std::move(hook)); },
        [&](const std::string &) {
            const IRiffRW back = CreateRiffRW();
            ASSERT_NO_THROW(back->LoadFromFile(path));
            EXPECT_EQ(back->ChunkSize(back->IndexOf("data")), audio);
            EXPECT_EQ(back->ChunkOffset(back->IndexOf("data")), head.size() - 8);
            const int tag = back->IndexOf("SML ");
            if (tag >= 0) {
                EXPECT_EQ(back->ReadChunk(tag), QByteArray(400, 'x'));
            }
        });
    for (const char *step : {"ds64 written", "ds64 named", "form promoted", "header written"})
        EXPECT_NE(std::find(heard.begin(), heard.end(), step), heard.end()) << step;

    fresh();
    save({});
    EXPECT_EQ(Inode(path), inode) << "turned RF64 in place";
    const IRiffRW back = CreateRiffRW();
    back->LoadFromFile(path);
    EXPECT_EQ(back->Form(), TFourCC("RF64"));
    EXPECT_TRUE(back->Notices().empty());
    EXPECT_EQ(back->GetChunkName(0), TFourCC("ds64"));
    EXPECT_EQ(back->ChunkOffset(back->IndexOf("data")), head.size() - 8);
    EXPECT_EQ(back->ReadChunk(back->GetChunkCount() - 1), QByteArray(400, 'x'));
    // The sample count is counted from the format's block size (4 bytes a frame).
    EXPECT_EQ(qFromLittleEndian<qint64>(back->ReadChunk(0).constData() + 16), audio / 4);
}

TEST(WideForms, WithoutAPlaceholderTheRf64RecordingIsANewFile)
{
    QTemporaryDir dir;
    const qint64 audio = 0xFFFFFFFFLL - 4 - 24 - 8 - 100;
    const QByteArray head = NearLimitHead(audio, false);
    const QString path = Sparse(dir.filePath("near.wav"), head, head.size() + audio - 1, "\x7f");
    const qint64 inode = Inode(path);
    const IRiffRW riff = CreateRiffRW();
    riff->LoadFromFile(path);
    riff->ReplaceChunk("SML ", QByteArray(400, 'x'));
    riff->SaveToFile(path);
    EXPECT_NE(Inode(path), inode);
    const IRiffRW back = CreateRiffRW();
    back->LoadFromFile(path);
    EXPECT_EQ(back->Form(), TFourCC("RF64"));
    EXPECT_TRUE(back->Notices().empty());
    EXPECT_EQ(back->GetChunkName(0), TFourCC("ds64"));
    EXPECT_EQ(back->ChunkSize(back->IndexOf("data")), audio);
    EXPECT_EQ(back->ReadChunk(back->GetChunkCount() - 1), QByteArray(400, 'x'));
    // A RIFF file that still fits stays RIFF, byte for byte: RiffGolden_test.cpp.
}

} // namespace
