// Files that reach the window from outside: the command line, a drop onto the window, and
// the SML File menu's recent files. Each goes through the workflow and questions of its
// kind, as the file dialogs do, under one absolute name whatever folder it was named in.
#include "app/CommandLine.h"
#include "app/TfrmOrvane.h"
#include "app/WindowSettings.h"
#include "editor/TIndicatorLight.h"
#include "io/NativePath.h"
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
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdio>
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
    script->Answer(TModalResult::OK).Answer(TModalResult::No);
    window->OpenFiles({PathOf(QStringLiteral("gone.xml")), other});
    // The error, then the question about the taken-over document before the next opens.
    const auto &asked = script->Asked();
    ASSERT_GE(asked.size(), 2u);
    const auto &error = asked[asked.size() - 2];
    EXPECT_EQ(error.Type, TMsgDlgType::Error);
    EXPECT_TRUE(error.Text.contains(QStringLiteral("gone.xml"))) << error.Text;
    EXPECT_TRUE(asked.back().Text.startsWith(QStringLiteral("Save changes to")));
    EXPECT_EQ(Target(), QStringLiteral("Rigel"));
}

TEST_F(FilesFromOutside, AStartFileThatFailsLeavesNoOtherFileCurrent)
{
    // The last session's file was open at the start; a file named on the command line
    // that fails leaves the default document with no file, unless the user named the file
    // now current, or the file that failed was a recording (tagged with the document).
    const QString last = Document(QStringLiteral("last.xml"), QStringLiteral("Vega"));
    const QString named = Document(QStringLiteral("named.xml"), QStringLiteral("Rigel"));
    const QString gone = PathOf(QStringLiteral("gone.sml"));
    const QString broken = PathOf(QStringLiteral("broken.wav"));
    writeFile(broken, SmallRecording().left(40));
    const struct {
        QStringList Files;
        int Errors;
        QString Current;
    } cases[] = {
        {{gone}, 1, QString()},
        {{named, gone}, 1, named},
        {{broken}, 0, last},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Files.join(QLatin1Char(' ')).toStdString());
        window.reset();
        {
            QSettings settings(Settings(), QSettings::IniFormat);
            settings.setValue("Left", 10);
            settings.setValue("Top", 100);
            settings.setValue("SMLFile", last);
        }
        auto dialogs = std::make_unique<TScriptedDialogs>();
        script = dialogs.get();
        window = std::make_unique<TfrmOrvane>(std::move(dialogs), Settings());
        ASSERT_EQ(window->Session().SMLFileName(), last);
        for (int i = 0; i < c.Errors; ++i)
            script->Answer(TModalResult::OK);
        window->OpenStartFiles(c.Files);
        EXPECT_EQ(window->Session().SMLFileName(), c.Current);
        EXPECT_TRUE(window->windowTitle().startsWith(
            c.Current.isEmpty() ? QStringLiteral("<default>") : QFileInfo(c.Current).fileName()))
            << window->windowTitle().toStdString();
        EXPECT_EQ(window->isWindowModified(), false);
        EXPECT_TRUE(script->Finished());
    }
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

TEST_F(FilesFromOutside, AFileDroppedAnywhereOnTheWindowOpensOnceTheDropIsOver)
{
    // Dropped as the window system delivers a drag: to the window, which hands it to the
    // widget under the point that takes drops, or to the nearest one around it that does.
    window->show();
    const auto dropOn = [this](const char *name, const QMimeData &data) {
        QWidget *target = Ctl<QWidget>(*window, name);
        const QPoint at = target->mapTo(window.get(), target->rect().center());
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window->windowHandle(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window->windowHandle(), &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window->windowHandle(), &drop);
        return enter.isAccepted() && drop.isAccepted();
    };
    // The preview, a light, a label, a status panel and a text field (which would
    // otherwise take the name as text).
    const char *targets[] = {"JvImage1", "ledWAVOpen", "lblTarget", "pnlStatus1", "edTargetName"};
    int n = 0;
    for (const char *target : targets) {
        SCOPED_TRACE(target);
        const QString targetName = QStringLiteral("Star%1").arg(++n);
        const QString sml = Document(QStringLiteral("dropped%1.xml").arg(n), targetName);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(sml)});
        EXPECT_TRUE(dropOn(target, data));
        EXPECT_NE(window->Session().SMLFileName(), sml) << "opened only once the drop is over";
        QApplication::processEvents();
        EXPECT_EQ(window->Session().SMLFileName(), sml);
        EXPECT_EQ(Target(), targetName);
    }

    // The question a drop raises is asked once the drop is over, too.
    Ctl<QLineEdit>(*window, "edTargetName")->setText(QStringLiteral("typed"));
    const QString next = Document(QStringLiteral("next.xml"), QStringLiteral("Rigel"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(next)});
    script->Answer(TModalResult::No);
    EXPECT_TRUE(dropOn("JvImage1", data));
    EXPECT_TRUE(script->Messages().empty());
    QApplication::processEvents();
    ASSERT_EQ(script->Messages().size(), 1u);
    EXPECT_TRUE(script->Messages().front().startsWith(QStringLiteral("Save changes to")));
    EXPECT_EQ(Target(), QStringLiteral("Rigel"));

    // Anything but local files is no drop for the window.
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/station.xml"))});
    EXPECT_FALSE(dropOn("JvImage1", web));
}

TEST_F(FilesFromOutside, AFileNamedInAFolderIsTheSameFileFromAnyOther)
{
    // "cd night && orvane station.xml", close, then "orvane" from another folder that has
    // a station.xml of its own: the first folder's file opens, and Save writes it.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("night")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("day")));
    const QString night = Document(QStringLiteral("night/station.xml"), QStringLiteral("Vega"));
    const QString day = Document(QStringLiteral("day/station.xml"), QStringLiteral("Deneb"));
    const QString before = QDir::currentPath();
    const auto back = qScopeGuard([&before] { QDir::setCurrent(before); });
    ASSERT_TRUE(QDir::setCurrent(PathOf(QStringLiteral("night"))));
    window->OpenFiles({QStringLiteral("station.xml")});
    EXPECT_EQ(window->Session().SMLFileName(), night);
    ASSERT_TRUE(window->close());
    EXPECT_EQ(QSettings(Settings(), QSettings::IniFormat).value("SMLFile").toString(), night);

    ASSERT_TRUE(QDir::setCurrent(PathOf(QStringLiteral("day"))));
    window.reset();
    auto dialogs = std::make_unique<TScriptedDialogs>();
    script = dialogs.get();
    window = std::make_unique<TfrmOrvane>(std::move(dialogs), Settings());
    EXPECT_EQ(window->Session().SMLFileName(), night);
    EXPECT_EQ(Target(), QStringLiteral("Vega"));
    Ctl<QLineEdit>(*window, "edTargetName")->setText(QStringLiteral("Altair"));
    Ctl<QAction>(*window, "mnuSaveSML")->trigger();
    EXPECT_EQ(AttributeIn(night, "Target", "TargetName"), QStringLiteral("Altair"));
    EXPECT_EQ(AttributeIn(day, "Target", "TargetName"), QStringLiteral("Deneb"));

    // The same name in two folders: the menu says which folder each entry opens.
    window->OpenFiles({day});
    EXPECT_EQ(Ctl<QAction>(*window, "mnuRecentFile1")->text(),
              QStringLiteral("&1 station.xml (%1)").arg(PathOf(QStringLiteral("day"))));
    EXPECT_EQ(Ctl<QAction>(*window, "mnuRecentFile2")->text(),
              QStringLiteral("&2 station.xml (%1)").arg(PathOf(QStringLiteral("night"))));
    Ctl<QAction>(*window, "mnuRecentFile2")->trigger();
    EXPECT_EQ(Target(), QStringLiteral("Altair"));
    EXPECT_EQ(window->Session().RecentSMLFiles(), (QStringList{night, day}));
}

TEST_F(FilesFromOutside, AnXMLFileThatIsNoStationDocumentIsRefusedNamingItsRoot)
{
    const QString sml = Document(QStringLiteral("station.xml"), QStringLiteral("Vega"));
    window->OpenFiles({sml});
    const QString feed = PathOf(QStringLiteral("feed.xml"));
    writeFile(feed, R"(<?xml version="1.0"?><rss version="2.0"><channel/></rss>)");
    script->Answer(TModalResult::OK);
    window->OpenFiles({feed});
    ASSERT_EQ(script->Messages().size(), 1u);
    EXPECT_EQ(script->Asked().back().Type, TMsgDlgType::Error);
    EXPECT_EQ(script->Messages().front(),
              QStringLiteral("%1: not a station document: its root element is <rss>, not "
                             "<KOVA_Station>.")
                  .arg(feed));
    EXPECT_EQ(window->Session().SMLFileName(), sml);
    EXPECT_EQ(Target(), QStringLiteral("Vega"));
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

TEST_F(FilesFromOutside, AFileNameThatIsNotUtf8IsKeptWholeForTheNextStart)
{
    // "café.xml" in Latin-1: the settings keep the name's bytes, and the next start opens it.
    const QString latin1 = PathFromNative(QFile::encodeName(dir.path()) + "/caf\xe9.xml");
    const QString utf8 = Document(QStringLiteral("plain.xml"), QStringLiteral("Rigel"));
    {
        std::FILE *f = std::fopen(NativePath(latin1).constData(), "wb");
        ASSERT_NE(f, nullptr);
        const QByteArray document = StationDocument(QStringLiteral("Vega"));
        EXPECT_EQ(std::fwrite(document.constData(), 1, size_t(document.size()), f),
                  size_t(document.size()));
        std::fclose(f);
    }
    window->OpenFiles({utf8, latin1});
    ASSERT_EQ(window->Session().SMLFileName(), latin1);
    ASSERT_TRUE(window->close());
    // The file holds no replacement character where the byte was (this process reads the
    // store from its cache, the next one from the file), and the plain name stays text.
    const QByteArray store = readFile(Settings());
    EXPECT_FALSE(store.contains("\xef\xbf\xbd")) << store.toStdString();
    EXPECT_TRUE(store.contains(QFile::encodeName(utf8))) << store.toStdString();
    EXPECT_EQ(ReadRecentFiles(Settings()), (QStringList{latin1, utf8}));
    window.reset();
    auto dialogs = std::make_unique<TScriptedDialogs>();
    script = dialogs.get();
    window = std::make_unique<TfrmOrvane>(std::move(dialogs), Settings());
    EXPECT_EQ(window->Session().SMLFileName(), latin1);
    EXPECT_EQ(window->Session().RecentSMLFiles(), (QStringList{latin1, utf8}));
    EXPECT_EQ(Target(), QStringLiteral("Vega"));
}

TEST_F(FilesFromOutside, TwoWindowsClosedOneAfterTheOtherKeepBothRecentFiles)
{
    const QString a = Document(QStringLiteral("a.xml"), QStringLiteral("Vega"));
    const QString b = Document(QStringLiteral("b.xml"), QStringLiteral("Deneb"));
    auto dialogs = std::make_unique<TScriptedDialogs>();
    TfrmOrvane other(std::move(dialogs), Settings());
    window->OpenFiles({a});
    other.OpenFiles({b});
    ASSERT_TRUE(window->close());
    ASSERT_TRUE(other.close());
    EXPECT_EQ(ReadRecentFiles(Settings()), (QStringList{b, a}));
}
