// Files that reach the window from outside: the command line, a drop onto the window, and
// the SML File menu's recent files. Each goes through the workflow and questions of its
// kind, as the file dialogs do.
#include "app/CommandLine.h"
#include "app/TfrmOrvane.h"
#include "editor/TIndicatorLight.h"
#include "media/JpgTagging.h"
#include "media/WavTagging.h"
#include "support/Controls.h"
#include "support/StationFiles.h"
#include "support/TScriptedDialogs.h"
#include "support/TestPictures.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>

using testsupport::Picture;
using testsupport::readFile;
using testsupport::writeFile;

namespace
{

class FilesFromOutside : public ::testing::Test
{
protected:
    FilesFromOutside()
    {
        auto dialogs = std::make_unique<TScriptedDialogs>();
        script = dialogs.get();
        window = std::make_unique<TfrmOrvane>(std::move(dialogs), Settings());
    }
    ~FilesFromOutside() override
    {
        EXPECT_TRUE(script->Finished()) << "a scripted answer was never asked for";
    }

    QString Settings() const { return dir.filePath(QStringLiteral("Orvane.conf")); }
    QString PathOf(const QString &name) const { return dir.filePath(name); }
    QString Target() const { return Ctl<QLineEdit>(*window, "edTargetName")->text(); }
    // Station files named for what they carry; names of other kinds say nothing.
    QString Document(const QString &name, const QString &target)
    {
        writeFile(PathOf(name), StationDocument(target));
        return PathOf(name);
    }
    QString Recording(const QString &name, const QString &target)
    {
        writeFile(PathOf(name), SmallRecording());
        TagWavFile(PathOf(name), PathOf(name), QString::fromUtf8(StationDocument(target)));
        return PathOf(name);
    }
    QString Waterfall(const QString &name, const QString &target)
    {
        writeFile(PathOf(name), Picture());
        TagJpgFile(PathOf(name), PathOf(name), QString::fromUtf8(StationDocument(target)));
        return PathOf(name);
    }

    QTemporaryDir dir;
    TScriptedDialogs *script = nullptr;
    std::unique_ptr<TfrmOrvane> window;
};

} // namespace

TEST(OrvaneCommandLine, ReadsOptionsAndFiles)
{
    using TAction = TOrvaneCommandLine::TAction;
    const struct {
        QStringList Arguments;
        TAction Action;
        QStringList Files;
        QString Error;
    } cases[] = {
        {{}, TAction::Run, {}, {}},
        {{"a.sml", "rec.wav"}, TAction::Run, {"a.sml", "rec.wav"}, {}},
        {{"--help", "a.sml"}, TAction::Help, {}, {}},
        {{"a.sml", "-h"}, TAction::Help, {"a.sml"}, {}},
        {{"--version"}, TAction::Version, {}, {}},
        {{"-V"}, TAction::Version, {}, {}},
        {{"--", "--help", "-"}, TAction::Run, {"--help", "-"}, {}},
        {{"--bogus", "a.sml"}, TAction::Error, {"a.sml"}, "unknown option \"--bogus\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Arguments.join(QLatin1Char(' ')));
        const TOrvaneCommandLine line = ParseOrvaneCommandLine(c.Arguments);
        EXPECT_EQ(line.Action, c.Action);
        EXPECT_EQ(line.Files, c.Files);
        EXPECT_EQ(line.Error, c.Error);
    }
    EXPECT_TRUE(OrvaneHelpText().startsWith(QStringLiteral("Usage: orvane [OPTION]... [FILE]...")));
}

TEST_F(FilesFromOutside, EachFileOpensThroughTheWorkflowOfItsKind)
{
    // The kind is told by content: the names say nothing.
    const QString sml = Document(QStringLiteral("station.dat"), QStringLiteral("Vega"));
    const QString wav = Recording(QStringLiteral("night.bin"), QStringLiteral("Deneb"));
    const QString jpg = Waterfall(QStringLiteral("waterfall.bin"), QStringLiteral("Mira"));

    window->OpenFiles({sml});
    EXPECT_EQ(Target(), QStringLiteral("Vega"));
    EXPECT_EQ(window->Session().SMLFileName(), sml);

    // A recording and a picture ask before their documents are taken over.
    script->Answer(TModalResult::Yes).Answer(TModalResult::No);
    window->OpenFiles({wav, jpg});
    ASSERT_EQ(script->Messages().size(), 2u);
    EXPECT_TRUE(script->Messages()[0].contains(QStringLiteral("night.bin")));
    EXPECT_TRUE(script->Messages()[1].contains(QStringLiteral("waterfall.bin")));
    EXPECT_EQ(Target(), QStringLiteral("Deneb"));
    EXPECT_TRUE(Ctl<TIndicatorLight>(*window, "ledWAVOpen")->Lit());
    EXPECT_TRUE(Ctl<TIndicatorLight>(*window, "ledJPGOpen")->Lit());
    EXPECT_EQ(window->Session().WAVFileName(), wav);
    EXPECT_EQ(window->Session().JPGFileName(), jpg);

    // A file that is not there is reported by name, and the next one still opens.
    const QString other = Document(QStringLiteral("other.xml"), QStringLiteral("Rigel"));
    script->Answer(TModalResult::OK);
    window->OpenFiles({PathOf(QStringLiteral("gone.xml")), other});
    // Nothing was changed since the take-over, so only the error is shown.
    const auto &asked = script->Asked();
    EXPECT_EQ(asked.back().Type, TMsgDlgType::Error);
    EXPECT_TRUE(asked.back().Text.contains(QStringLiteral("gone.xml"))) << asked.back().Text;
    EXPECT_EQ(Target(), QStringLiteral("Rigel"));
}

TEST_F(FilesFromOutside, ABw64RecordingOpensAsARecording)
{
    const QString bw64 = PathOf(QStringLiteral("broadcast.bin"));
    writeFile(bw64, SmallWideRecording("BW64"));
    TagWavFile(bw64, bw64, QString::fromUtf8(StationDocument(QStringLiteral("Altair"))));

    script->Answer(TModalResult::Yes);
    window->OpenFiles({bw64});
    ASSERT_EQ(script->Messages().size(), 1u);
    EXPECT_TRUE(script->Messages()[0].contains(QStringLiteral("broadcast.bin")));
    EXPECT_EQ(Target(), QStringLiteral("Altair"));
    EXPECT_EQ(window->Session().WAVFileName(), bw64);
    EXPECT_TRUE(window->Session().SMLFileName().isEmpty());
}

TEST_F(FilesFromOutside, AFileDroppedAnywhereOnTheWindowOpens)
{
    const QString sml = Document(QStringLiteral("dropped.xml"), QStringLiteral("Altair"));
    window->show();
    auto *memo = Ctl<QPlainTextEdit>(*window, "moSML");
    const QString memoText = memo->toPlainText();
    // Dropped onto a text field, it is opened, not pasted as a name.
    QLineEdit *field = Ctl<QLineEdit>(*window, "edTargetName");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(sml)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(Target(), QStringLiteral("Altair"));
    EXPECT_EQ(window->Session().SMLFileName(), sml);
    EXPECT_NE(memo->toPlainText(), memoText);

    // Anything but local files is left to the widget.
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/station.xml"))});
    QDragEnterEvent remote(QPoint(5, 5), Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &remote);
    EXPECT_FALSE(remote.isAccepted());
}

TEST_F(FilesFromOutside, TheSMLFileMenuListsRecentFilesAcrossStarts)
{
    const QString a = Document(QStringLiteral("a&b.xml"), QStringLiteral("Vega"));
    const QString b = Document(QStringLiteral("b.xml"), QStringLiteral("Deneb"));
    const QString c = PathOf(QStringLiteral("c.xml"));
    window->OpenFiles({a, b});
    script->ChooseSave(c);
    Ctl<QAction>(*window, "mnuSaveSMLAs")->trigger();

    // Newest first, numbered as access keys; an "&" in a name shows as itself.
    const auto entries = [this] {
        QStringList texts;
        for (int i = 1; i <= 6; ++i)
            if (auto *entry =
                    window->findChild<QAction *>(QStringLiteral("mnuRecentFile%1").arg(i)))
                texts << entry->text();
        return texts;
    };
    EXPECT_EQ(entries(), (QStringList{"&1 c.xml", "&2 b.xml", "&3 a&&b.xml"}));
    Ctl<QAction>(*window, "mnuRecentFile3")->trigger();
    EXPECT_EQ(Target(), QStringLiteral("Vega"));
    EXPECT_EQ(entries(), (QStringList{"&1 a&&b.xml", "&2 c.xml", "&3 b.xml"}));

    // Kept in the settings store beside SMLFile, and listed again at the next start.
    ASSERT_TRUE(window->close());
    EXPECT_EQ(QSettings(Settings(), QSettings::IniFormat).value("RecentFiles").toStringList(),
              (QStringList{a, c, b}));
    window.reset();
    auto dialogs = std::make_unique<TScriptedDialogs>();
    script = dialogs.get();
    window = std::make_unique<TfrmOrvane>(std::move(dialogs), Settings());
    EXPECT_EQ(entries(), (QStringList{"&1 a&&b.xml", "&2 c.xml", "&3 b.xml"}));
    EXPECT_EQ(Target(), QStringLiteral("Vega")) << "the last SML file opens at start-up";

    // A document that has gone is reported, naming it, and leaves the list.
    ASSERT_TRUE(QFile::remove(c));
    script->Answer(TModalResult::OK);
    Ctl<QAction>(*window, "mnuRecentFile2")->trigger();
    ASSERT_FALSE(script->Messages().empty());
    EXPECT_TRUE(script->Messages().back().contains(QStringLiteral("c.xml")))
        << script->Messages().back().toStdString();
    EXPECT_EQ(Target(), QStringLiteral("Vega"));
    EXPECT_EQ(entries(), (QStringList{"&1 a&&b.xml", "&2 b.xml"}));
}
