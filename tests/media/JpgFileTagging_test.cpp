// Tagging picture files: the picture is read from its file and the tagged copy written
// from it with kernel copies, so a large trailer keeps its holes and, where the filesystem
// clones, shares its blocks; a picture that changed since it was opened is not copied.
#include "media/EMediaError.h"
#include "media/JpgTagging.h"

#include "support/ScratchMount.h"
#include "support/TestPictures.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

constexpr qint64 MiB = qint64(1) << 20;
const QString Document = QStringLiteral("<KOVA_Station Version=\"1\"/>");

qint64 allocated(const QString &path)
{
    struct stat st {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_blocks) * 512 : -1;
}

TEST(TagJpgFile, AHoleInATrailerStaysAHole)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("sparse.jpg"));
    const QByteArray picture = testsupport::Picture();
    const qint64 size = picture.size() + 64 * MiB;
    testsupport::writeSparseFile(source, size, {{0, picture}, {size - 7, "TRAILER"}});
    const QByteArray original = testsupport::readFile(source);
    const QByteArray expected = ReplaceJpgStationDocument(original, Document.toUtf8());

    const QString copy = dir.filePath(QStringLiteral("copy.jpg"));
    TagJpgFile(source, copy, Document);
    EXPECT_EQ(testsupport::readFile(copy), expected);
    EXPECT_LT(allocated(copy), 4 * MiB);
    TagJpgFile(source, source, Document);
    EXPECT_EQ(testsupport::readFile(source), expected);
    EXPECT_LT(allocated(source), 4 * MiB);
}

TEST(TagJpgPicture, APictureChangedSinceItWasOpenedIsNotCopied)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("night.jpg"));
    testsupport::writeFile(source, testsupport::Picture());
    TJpgSource opened = OpenJpgSource(source);
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("appended by another program");
    }
    const QString copy = dir.filePath(QStringLiteral("copy.jpg"));
    try {
        TagJpgPicture(opened, copy, Document);
        ADD_FAILURE() << "a changed picture was copied";
    } catch (const EMediaError &e) {
        EXPECT_TRUE(e.Reason().contains(QStringLiteral("changed since it was opened"))) << e.what();
    }
    EXPECT_FALSE(QFile::exists(copy));
}

class PictureOnCloningFilesystem : public testing::TestWithParam<const char *>
{
};

// A picture with a trailer of 8 MiB in the fresh filesystem, tagged to a new file.

TEST_P(PictureOnCloningFilesystem, ATaggedPictureSharesItsTrailersBlocks)
{
    testsupport::TScratchMount disk(QString::fromLatin1(GetParam()), 320);
    ORVANE_REQUIRE_MOUNT(disk);
    const QString source = disk.Path() + "/waterfall.jpg";
    QByteArray trailer(8 * MiB, '\0');
    for (qint64 i = 0; i < trailer.size(); ++i)
        trailer[i] = char((i * 2654435761u) >> 13);
    testsupport::writeFile(source, testsupport::Picture() + trailer);
    const QString copy = disk.Path() + "/tagged.jpg";
    TagJpgFile(source, copy, Document);

    // All but the partial blocks around the new segment are shared, not written again.
    EXPECT_GE(testsupport::SharedBytes(copy), trailer.size() - 2 * 65536);
    const QByteArray tagged = testsupport::readFile(copy);
    EXPECT_TRUE(tagged.endsWith(trailer));
    const auto found = ReadJpgStationDocument(copy);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->Text, Document);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PictureOnCloningFilesystem, testing::Values("xfs", "btrfs"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
