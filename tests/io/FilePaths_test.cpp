// Paths are compared by what they stand for on disk, not by how they are spelled.
#include "io/FilePaths.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace
{

TEST(FilePaths, DotDotAfterALinkIsTheLinkTargetsParent)
{
    QTemporaryDir dir;
    const QString root = QDir(dir.path()).canonicalPath();
    // here/dl -> there/inner: "here/dl/.." is "there", not "here".
    ASSERT_TRUE(QDir().mkpath(root + "/here") && QDir().mkpath(root + "/there/inner"));
    ASSERT_EQ(::symlink(QFile::encodeName(root + "/there/inner").constData(),
                        QFile::encodeName(root + "/here/dl").constData()),
              0);
    EXPECT_EQ(PhysicalPath(root + "/here/dl/../x.wav"), root + "/there/x.wav");
    EXPECT_EQ(PhysicalPath(root + "/here/dl/.."), root + "/there");
    EXPECT_EQ(PhysicalPath(root + "/here/./x.wav"), root + "/here/x.wav");
    // A link to a file is followed; a folder that does not exist leaves the text as it is.
    testsupport::writeFile(root + "/there/real.wav", "x");
    ASSERT_EQ(::symlink("../there/real.wav", QFile::encodeName(root + "/here/rec.wav").constData()),
              0);
    EXPECT_EQ(PhysicalPath(root + "/here/rec.wav"), root + "/there/real.wav");
    EXPECT_EQ(PhysicalPath(root + "/no/such/x.wav"), root + "/no/such/x.wav");
}

} // namespace
