// A picture's bytes read from its file through a bounded window: the searches find what
// the same bytes in memory hold, across window ends and over the holes of a sparse file.
#include "media/JpgBytes.h"

#include "io/TFileHandle.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace
{

constexpr qint64 MiB = qint64(1) << 20;

// A file of a little over 5 MiB, mostly holes: byte patterns at its start, astride the
// ends of the 1 MiB windows, after holes, at the end of a data block before a hole, and
// at its very end.
struct TSparsePicture {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("sparse.jpg"));
    QByteArray bytes; // the same bytes in memory
    TSparsePicture()
    {
        const std::vector<std::pair<qint64, QByteArray>> pieces = {
            {0, QByteArray::fromHex("ffd8ffe0ffd9")},
            {MiB - 1, QByteArray::fromHex("ffd9ff")},
            {2 * MiB - 2, QByteArray::fromHex("fffe")},
            {2 * MiB + 4095, QByteArray::fromHex("ff")}, // then a hole: FF 00
            {3 * MiB + 12288, QByteArray::fromHex("12ffd8ff34fffe")},
            {5 * MiB + 100, QByteArray::fromHex("ffd9aaffd9")},
        };
        bytes = QByteArray(5 * MiB + 105, '\0');
        for (const auto &[offset, piece] : pieces)
            bytes.replace(offset, piece.size(), piece);
        testsupport::writeSparseFile(path, bytes.size(), pieces);
    }
};

qint64 lastFrom(const QByteArray &bytes, const QByteArray &pattern, qint64 from)
{
    const qint64 last = bytes.lastIndexOf(pattern);
    return last >= from ? last : -1;
}

TEST(JpgBytes, FileSearchesFindWhatTheBytesHold)
{
    const TSparsePicture sparse;
    const TFileHandle handle = TFileHandle::Open(sparse.path);
    const TJpgBytes file(handle);
    const TJpgBytes memory(sparse.bytes);
    ASSERT_EQ(file.Size(), sparse.bytes.size());

    const QByteArray patterns[] = {QByteArray::fromHex("ffd9"), QByteArray::fromHex("ffd8ff"),
                                   QByteArray::fromHex("fffe"), QByteArray::fromHex("ff00")};
    const qint64 froms[] = {
        0, 1, MiB - 1, MiB, 2 * MiB, 3 * MiB + 12290, 5 * MiB + 103, sparse.bytes.size()};
    for (const QByteArray &pattern : patterns)
        for (const qint64 from : froms) {
            SCOPED_TRACE(pattern.toHex().toStdString() + " from " + std::to_string(from));
            const qint64 next = sparse.bytes.indexOf(pattern, from);
            EXPECT_EQ(file.IndexOf(pattern, from), next);
            EXPECT_EQ(memory.IndexOf(pattern, from), next);
            // Bounded: a match must start before to, and may end after it.
            for (const qint64 to : {next, next + 1, from + MiB}) {
                const qint64 bounded = next >= 0 && next < to ? next : -1;
                EXPECT_EQ(file.IndexOf(pattern, from, to), bounded) << "to " << to;
                EXPECT_EQ(memory.IndexOf(pattern, from, to), bounded) << "to " << to;
            }
            const qint64 last = lastFrom(sparse.bytes, pattern, from);
            EXPECT_EQ(file.LastIndexOf(pattern, from), last);
            EXPECT_EQ(memory.LastIndexOf(pattern, from), last);
        }
    for (const qint64 from : froms) {
        const qint64 next = sparse.bytes.indexOf('\xFF', from);
        EXPECT_EQ(file.NextFF(from, file.Size()), next < 0 ? file.Size() : next) << from;
        const qint64 to = std::min(from + 2, file.Size());
        EXPECT_EQ(file.NextFF(from, from + 2), next >= 0 && next < to ? next : to) << from;
    }
    // Single bytes and stretches across a window's end read as they are.
    // Forwards as a walk reads, backwards as the search before the last end marker does.
    for (const qint64 at : {MiB - 1, MiB, 2 * MiB + 4095, 5 * MiB + 104, 5 * MiB + 100,
                            3 * MiB + 12289, 2 * MiB + 4095, MiB, qint64(0)})
        EXPECT_EQ(file.At(at), quint8(sparse.bytes[at])) << at;
    EXPECT_EQ(file.Read(MiB - 3, 8), sparse.bytes.mid(MiB - 3, 8));
    EXPECT_EQ(file.Read(5 * MiB + 100, 100), sparse.bytes.mid(5 * MiB + 100));
}

TEST(JpgBytes, AFileCutShortWhileItIsReadReadsAsZeros)
{
    const TSparsePicture sparse;
    const TFileHandle handle = TFileHandle::Open(sparse.path);
    const TJpgBytes file(handle);
    ASSERT_EQ(::truncate(QFile::encodeName(sparse.path).constData(), 3 * MiB), 0);
    EXPECT_EQ(file.Size(), sparse.bytes.size());
    EXPECT_EQ(file.At(5 * MiB + 100), 0);
    EXPECT_EQ(file.IndexOf(QByteArray::fromHex("ffd8ff"), 2 * MiB), -1);
}

} // namespace
