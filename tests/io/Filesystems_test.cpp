// Saves on filesystems without owners, modes or extended attributes (a USB stick's FAT or
// exFAT, also through FUSE, and a filesystem without attributes): what the filesystem
// cannot hold is kept as far as it can, and the save succeeds.
#include "io/FilePaths.h"
#include "io/NativePath.h"
#include "io/TAtomicFile.h"
#include "io/TSourceFile.h"

#include "support/ScratchMount.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace
{

class Filesystem : public testing::TestWithParam<const char *>
{
};

QStringList Temporaries(const QString &folder)
{
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
        .filter(QStringLiteral(".orvane-"));
}

TEST_P(Filesystem, SavesAndReplacesFiles)
{
    testsupport::TScratchMount disk(QString::fromLatin1(GetParam()), 64);
    ORVANE_REQUIRE_MOUNT(disk);
    SCOPED_TRACE(disk.Driver().toStdString());
    const QString path = disk.Path() + "/station.sml";
    WriteFileAtomically(path, "first");
    EXPECT_EQ(testsupport::readFile(path), "first");
    {
        TSourceFile source = TSourceFile::Open(path);
        source.ReadAll();
        WriteFileAtomically(path, "second, over the opened one", &source);
    }
    EXPECT_EQ(testsupport::readFile(path), "second, over the opened one");

    EXPECT_EQ(Temporaries(disk.Path()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Kinds, Filesystem, testing::Values("vfat", "exfat", "noxattr"),
                         [](const auto &info) { return std::string(info.param); });

// The filesystems that hold names of 247 bytes of accented letters with every driver this
// machine may have (FAT through FUSE keeps short names only).
class LongNames : public Filesystem
{
};

// A name of 247 bytes of two-byte characters (one ASCII letter in front, so that a cut by
// bytes falls inside a character) is saved: its temporary name is cut between characters.
TEST_P(LongNames, OfAccentedLettersAreSaved)
{
    testsupport::TScratchMount disk(QString::fromLatin1(GetParam()), 64);
    ORVANE_REQUIRE_MOUNT(disk);
    SCOPED_TRACE(disk.Driver().toStdString());
    const QString name = QStringLiteral("x") + QString(QChar(0xE9)).repeated(121) + ".wav";
    ASSERT_EQ(name.toUtf8().size(), 247);
    const QString path = disk.Path() + '/' + name;
    WriteFileAtomically(path, "first");
    WriteFileAtomically(path, "again");
    EXPECT_EQ(testsupport::readFile(path), "again");
    EXPECT_EQ(Temporaries(disk.Path()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Kinds, LongNames, testing::Values("exfat", "noxattr"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
