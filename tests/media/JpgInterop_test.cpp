// Tagged pictures as another metadata reader checks them: exiftool -validate says of a
// tagged picture what it said before (offset tables in trailers still true), except that a
// picture cut short in its scan data is completed by the end marker the tag adds.
#include "media/JpgLayout.h"
#include "media/JpgTagging.h"

#include "support/TestPictures.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace
{

const QString Document =
    QStringLiteral("<?xml version=\"1.0\"?>\r\n<KOVA_Station Version=\"1\">\r\n"
                   "  <TitleBlock/>\r\n</KOVA_Station>");

bool haveExifTool()
{
    return !QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty();
}

// The warnings and errors exiftool -validate gives for each file, one per line (one run
// for all: exiftool takes long to start).
std::map<QString, QStringList> validation(const QStringList &files)
{
    QProcess exiftool;
    exiftool.start(QStringLiteral("exiftool"),
                   QStringList{QStringLiteral("-validate"), QStringLiteral("-warning"),
                               QStringLiteral("-error"), QStringLiteral("-a"),
                               QStringLiteral("-s")} +
                       files);
    EXPECT_TRUE(exiftool.waitForFinished(120000));
    std::map<QString, QStringList> found;
    QString file = files.size() == 1 ? files.first() : QString();
    const QString header = QStringLiteral("======== ");
    for (const QString &line : QString::fromUtf8(exiftool.readAllStandardOutput()).split('\n')) {
        if (line.startsWith(header))
            found[file = line.mid(header.size()).trimmed()];
        else if (line.startsWith(QLatin1String("Warning")) ||
                 line.startsWith(QLatin1String("Error")))
            found[file] << line.simplified();
    }
    return found;
}

// Tags a copy of each picture file and compares what exiftool says of both; a picture the
// tagger refuses is left out.
void expectValidatesAsBefore(const QStringList &files, const QTemporaryDir &dir)
{
    QStringList all;
    std::map<QString, QString> copies;
    for (const QString &file : files) {
        const QString copy = testsupport::copyInto(file, dir);
        try {
            TagJpgFile(copy, copy, Document);
        } catch (const std::runtime_error &) {
            continue; // refused, untouched: nothing to compare
        }
        copies[file] = copy;
        all << file << copy;
    }
    const std::map<QString, QStringList> said = validation(all);
    for (const auto &[file, copy] : copies) {
        SCOPED_TRACE(QFileInfo(file).fileName().toStdString());
        ASSERT_TRUE(said.count(file) && said.count(copy)) << "exiftool did not read it";
        QStringList before = said.at(file);
        if (WalkJpgLayout(TJpgBytes(testsupport::readFile(file))).EndOfImage < 0)
            before.removeAll(QStringLiteral("Warning : JPEG format error"));
        EXPECT_EQ(said.at(copy), before);
    }
}

TEST(JpgInterop, TaggedPicturesValidateAsBefore)
{
    if (!haveExifTool())
        GTEST_SKIP() << "exiftool not installed (scripts/deps.sh installs it)";
    QTemporaryDir dir;
    const QByteArray picture = testsupport::Picture();
    const std::vector<std::pair<QByteArray, QByteArray>> parts = {
        {"IPTC", QByteArray::fromHex("1c0278000568656c6c6f")}, {"TEXT", "a note"}};
    const QByteArray tagged = ReplaceJpgStationDocument(picture, Document.toUtf8());
    const std::pair<const char *, QByteArray> fixtures[] = {
        {"plain.jpg", picture},
        {"afcp.jpg", picture + testsupport::AfcpTrailer(picture.size(), false, parts)},
        {"afcp-little.jpg", picture + testsupport::AfcpTrailer(picture.size(), true, parts)},
        {"afcp-retag.jpg", tagged + testsupport::AfcpTrailer(tagged.size(), false, parts)},
        {"cut-short.jpg", picture.left(picture.size() - 100)},
    };
    QTemporaryDir originals;
    QStringList files;
    for (const auto &[name, bytes] : fixtures) {
        files << originals.filePath(QLatin1String(name));
        testsupport::writeFile(files.back(), bytes);
    }
    expectValidatesAsBefore(files, dir);
}

TEST(JpgInterop, EveryCorpusPictureValidatesAsBefore)
{
    ORVANE_REQUIRE_CORPUS();
    if (!haveExifTool())
        GTEST_SKIP() << "exiftool not installed (scripts/deps.sh installs it)";
    QTemporaryDir dir;
    QStringList files;
    for (const QString &file : testsupport::corpusFiles(QStringLiteral("jpg")))
        files << file;
    expectValidatesAsBefore(files, dir);
}

} // namespace
