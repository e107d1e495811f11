// The About box filled from the executable's version data, and from files without any.
#include "about/TfrmAbout.h"
#include "about/VersionInfoReader.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

QString stringPath(const char *name)
{
    // The block name is the same as the Translation value given in the version blocks below, so
    // the strings are found under that translation.
    return QStringLiteral("\\StringFileInfo\\0409FDE9\\") + QLatin1String(name);
}

class AboutBox : public ::testing::Test
{
protected:
    QString label(const char *name) const
    {
        // Looks the label up by its object name among the box's children and returns its current
        // text.
        return box.findChild<QLabel *>(QLatin1String(name))->text();
    }
    QPlainTextEdit *memo() const
    {
        return box.findChild<QPlainTextEdit *>(QStringLiteral("moInfo"));
    }
    QStringList memoLines() const
    {
        const QString text = memo()->toPlainText();
        // Empty text gives an empty list rather than the one empty string that split would return,
        // so an empty memo compares equal to QStringList().
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        // The file lives in the fixture's temporary folder, which goes away with the fixture.
        const QString path = dir.filePath(name);
        testsupport::writeFile(path, bytes);
        return path;
    }
    // A file with company, description, file version, internal name, product name,
    // product version and comments, but no copyright, trademarks or original file name.
    QString sevenValueFile()
    {
        // The version block follows other bytes, so it is found even when it does not start the
        // file.
        return writeFile(
            QStringLiteral("seven"),
            QByteArray("leading bytes") +
                VersionInfoReader::EncodeBlock(
                    {{QStringLiteral("\\VarFileInfo\\Translation"), QStringLiteral("0409FDE9")},
                     {stringPath("Comments"), QStringLiteral("Listening")},
                     {stringPath("CompanyName"), QStringLiteral("Dish Works")},
                     {stringPath("FileDescription"), QStringLiteral("Editor")},
                     {stringPath("FileVersion"), QStringLiteral("2.3.4.5")},
                     {stringPath("InternalName"), QStringLiteral("inner")},
                     {stringPath("ProductName"), QStringLiteral("Product")},
                     {stringPath("ProductVersion"), QStringLiteral("2.3")}}));
    }

    QTemporaryDir dir;
    // The box is constructed anew for each test, with no version file set: it starts with the
    // running executable.
    TfrmAbout box;
};

TEST_F(AboutBox, StartsHiddenWithTheBitnessSuffixInItsCaption)
{
    EXPECT_FALSE(box.isVisible());
    // The suffix is the pointer width in bits: 64 in a 64-bit build, 32 in a 32-bit one.
    EXPECT_EQ(box.windowTitle(),
              QStringLiteral("About box: (%1 Bit)").arg(static_cast<int>(sizeof(void *) * 8)));
    EXPECT_EQ(box.VersionFileName(), QCoreApplication::applicationFilePath());
    // The program icon comes from the compiled-in resources.
    EXPECT_FALSE(box.findChild<QLabel *>(QStringLiteral("ProgramIcon"))->pixmap().isNull());
}

TEST_F(AboutBox, ShowsTheVersionDataOfTheRunningExecutable)
{
    // ShowVersion returns the file version string and shows the box modeless.
    EXPECT_EQ(box.ShowVersion(), QStringLiteral("1.0.0.0"));
    EXPECT_TRUE(box.isVisible());
    EXPECT_FALSE(box.isModal());

    const QStringList lines = memoLines();
    // Only the prefixes are checked where the executable's own values vary. All nine lines appear
    // here, empty values included.
    const QStringList prefixes = {QStringLiteral("Company: "),
                                  QStringLiteral("FileDescription: "),
                                  QStringLiteral("FileVersion: 1.0.0.0"),
                                  QStringLiteral("InternalName: "),
                                  QStringLiteral("Copyright: "),
                                  QStringLiteral("OriginalFileName: "),
                                  QStringLiteral("ProductName: Orvane"),
                                  QStringLiteral("ProductVersion: 1.0.0"),
                                  QStringLiteral("Comments: ")};
    ASSERT_EQ(lines.size(), prefixes.size()) << memo()->toPlainText().toStdString();
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith(prefixes[i])) << lines[i].toStdString();
    // The memo is 44 pixels per line plus 20: nine lines give 9 * 44 + 20 = 416, seven give 328,
    // none give 20.
    EXPECT_EQ(memo()->height(), 9 * 44 + 20);
    EXPECT_EQ(memo()->y(), 123);

    EXPECT_EQ(label("lblProductName"), QStringLiteral("Orvane"));
    EXPECT_EQ(label("lblVersion"), QStringLiteral("FileVersion: 1.0.0.0"));
    // The company label holds the same value as the memo's first line, without the prefix.
    EXPECT_EQ(QStringLiteral("Company: ") + label("lblCompanyName"), lines[0]);
    EXPECT_EQ(QStringLiteral("Comments: ") + label("lblComments"), lines[8]);
}

TEST_F(AboutBox, SevenValuesGiveSevenLinesInOrderAndA328PixelMemo)
{
    box.SetVersionFileName(sevenValueFile());
    EXPECT_EQ(box.ShowVersion(), QStringLiteral("2.3.4.5"));
    EXPECT_EQ(memoLines(),
              (QStringList{
                  QStringLiteral("Company: Dish Works"), QStringLiteral("FileDescription: Editor"),
                  QStringLiteral("FileVersion: 2.3.4.5"), QStringLiteral("InternalName: inner"),
                  QStringLiteral("ProductName: Product"), QStringLiteral("ProductVersion: 2.3"),
                  QStringLiteral("Comments: Listening")}));
    EXPECT_EQ(memo()->height(), 328);
}

TEST_F(AboutBox, WithoutVersionDataTheLabelsKeepTheirTextsAndCommentsEmpty)
{
    // The 2048 bytes of 'z' hold no version block, so ShowVersion finds nothing.
    box.SetVersionFileName(writeFile(QStringLiteral("plain"), QByteArray(2048, 'z')));
    EXPECT_TRUE(box.ShowVersion().isEmpty());
    EXPECT_TRUE(box.isVisible());
    EXPECT_TRUE(memoLines().isEmpty());
    EXPECT_EQ(memo()->height(), 20);
    // Without data, the labels keep their design texts, which here match their object names, and
    // lblVersion keeps its colon.
    EXPECT_EQ(label("lblProductName"), QStringLiteral("lblProductName"));
    EXPECT_EQ(label("lblVersion"), QStringLiteral("lblVersion:"));
    EXPECT_EQ(label("lblCompanyName"), QStringLiteral("lblCompanyName"));
    EXPECT_TRUE(label("lblComments").isEmpty());
}

TEST_F(AboutBox, NoLineOrLabelIsCutAtTheEdge)
{
    // The running program's data and a long copyright: the box is as wide as its longest
    // line and label (its design width at least), the memo and OK button with it.
    const QString copyright =
        QStringLiteral("Copyright (C) 2026 KOVA Net and the observers of the northern array");
    const QString longFile = writeFile(
        QStringLiteral("long"),
        VersionInfoReader::EncodeBlock(
            {{QStringLiteral("\\VarFileInfo\\Translation"), QStringLiteral("0409FDE9")},
             {stringPath("LegalCopyright"), copyright},
             {stringPath("Comments"), QStringLiteral("Tags recordings by station and by night")},
             {stringPath("FileVersion"), QStringLiteral("1.0.0.0")}}));
    // Both files are shown on the same box in turn, so the widths are checked after the box has
    // already been sized once.
    for (const QString &file : {QCoreApplication::applicationFilePath(), longFile}) {
        SCOPED_TRACE(file.toStdString());
        box.SetVersionFileName(file);
        box.ShowVersion();
        // Events are processed so that the new layout applies before anything is measured.
        QCoreApplication::processEvents();
        const QFontMetrics metrics(memo()->font());
        // The room for text is the viewport width less the document margin on each side.
        const int room = memo()->viewport()->width() -
                         2 * static_cast<int>(memo()->document()->documentMargin());
        for (const QString &line : memoLines())
            EXPECT_LE(metrics.horizontalAdvance(line), room) << line.toStdString();
        for (const QLabel *shown : box.findChildren<QLabel *>()) {
            if (!shown->text().isEmpty()) {
                EXPECT_LE(shown->geometry().right(), box.width()) << shown->objectName();
            }
        }
        EXPECT_GE(box.width(), 273);
        // right() + 1 is the exclusive right edge. The memo and the OK button end 7 pixels inside
        // the box's width, however wide the box grows.
        EXPECT_EQ(memo()->geometry().right() + 1 + 7, box.width());
        EXPECT_EQ(box.findChild<QWidget *>(QStringLiteral("OKButton"))->geometry().right() + 1 + 7,
                  box.width());
    }
    EXPECT_TRUE(memoLines().contains(QStringLiteral("Copyright: ") + copyright));
}

TEST_F(AboutBox, ShowingAgainRefillsTheMemoAndOnlyCommentsFollowAnEmptyValue)
{
    box.SetVersionFileName(sevenValueFile());
    box.ShowVersion();
    // Showing twice refills the memo instead of appending to it: 7 lines, not 14.
    box.ShowVersion();
    EXPECT_EQ(memoLines().size(), 7);

    box.OKButtonClick();
    EXPECT_FALSE(box.isVisible());

    box.SetVersionFileName(writeFile(QStringLiteral("plain"), QByteArray("nothing here")));
    // After a file without version data, the memo and the comments label empty, while the other
    // labels keep the previous file's values.
    box.ShowVersion();
    EXPECT_TRUE(box.isVisible());
    EXPECT_TRUE(memoLines().isEmpty());
    EXPECT_EQ(label("lblProductName"), QStringLiteral("Product"));
    EXPECT_EQ(label("lblVersion"), QStringLiteral("FileVersion: 2.3.4.5"));
    EXPECT_TRUE(label("lblComments").isEmpty());
}

} // namespace
