// What the window says about its document and asks about it: the title bar with the file's
// name and the modified marker, questions only when a save would write another value, a
// save that another program's change refused, the offer to reload such a change, Save As
// on Ctrl+Shift+S, the manual from Help, and the window's size across starts.
#include "app/CommandLine.h"
#include "app/GroupColour.h"
#include "app/TfrmOrvane.h"
#include "support/Controls.h"
#include "support/StationFiles.h"
#include "support/TScriptedDialogs.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using testsupport::readFile;
using testsupport::writeFile;

namespace
{

const QString Caption = QStringLiteral("K O V A   O r v a n e (64 Bit)");

class DocumentState : public ::testing::Test
{
protected:
    DocumentState() { Start(); }
    ~DocumentState() override { Stop(); }

    void Start()
    {
        auto dialogs = std::make_unique<TScriptedDialogs>();
        script = dialogs.get();
        window = std::make_unique<TfrmOrvane>(std::move(dialogs), PathOf("Orvane.conf"));
    }
    void Stop()
    {
        EXPECT_TRUE(script->Finished()) << "a scripted answer was never asked for";
        window.reset();
    }
    QString PathOf(const QString &name) const { return dir.filePath(name); }
    QString Document(const QString &name, const QString &target)
    {
        writeFile(PathOf(name), StationDocument(target));
        return PathOf(name);
    }
    QLineEdit &TargetField() const { return *Ctl<QLineEdit>(*window, "edTargetName"); }
    // Types into a page field as the user does; the marker follows once typing pauses.
    void Type(QLineEdit &field, const QString &text)
    {
        field.selectAll();
        QTest::keyClicks(&field, text);
        QTest::qWait(400);
    }
    // Lets the window's events run until done() holds, at most a few seconds.
    static bool WaitFor(const std::function<bool()> &done)
    {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 5000)
            QTest::qWait(20);
        return done();
    }

    QTemporaryDir dir;
    TScriptedDialogs *script = nullptr;
    std::unique_ptr<TfrmOrvane> window;
};

} // namespace

TEST_F(DocumentState, NoQuestionWithoutAChangedValue)
{
    // Collecting rewrites the numbers of the file in their canonical text and records the
    // current files: no value the user sees changes, so nothing is asked.
    const QString file = Document(QStringLiteral("station.xml"), QStringLiteral("Vega"));
    ASSERT_TRUE(readFile(file).contains(R"(Latitude="3.14159E0")"));
    window->OpenFiles({file});
    Ctl<QPushButton>(*window, "btnRefreshSML")->click();
    ASSERT_TRUE(
        window->Session().Document().SaveToXML().contains(QStringLiteral("3.1415901184082")));
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_FALSE(window->Session().HasUnsavedChanges());

    // Tagging a recording collects the pages too.
    const QString wav = PathOf(QStringLiteral("night.wav"));
    writeFile(wav, SmallRecording());
    script->ChooseOpen(wav).ChooseSave(PathOf(QStringLiteral("tagged.wav")));
    Ctl<QPushButton>(*window, "btnWaveFileOpen")->click();
    Ctl<QPushButton>(*window, "btnSaveAsWAV")->click();
    ASSERT_TRUE(QFileInfo::exists(PathOf(QStringLiteral("tagged.wav"))));
    EXPECT_FALSE(window->isWindowModified());

    // Neither Open nor the close asks.
    const QString other = Document(QStringLiteral("other.xml"), QStringLiteral("Rigel"));
    script->ChooseOpen(other);
    Ctl<QPushButton>(*window, "btnOpenSMLFile")->click();
    EXPECT_EQ(TargetField().text(), QStringLiteral("Rigel"));
    Ctl<QPushButton>(*window, "btnRefreshSML")->click();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(script->Messages().empty());
    EXPECT_EQ(readFile(file), StationDocument(QStringLiteral("Vega")));

    // A value changed and changed back is no change either; a changed one is asked about.
    Stop();
    Start();
    window->show();
    TargetField().setFocus();
    Type(TargetField(), QStringLiteral("Deneb"));
    EXPECT_TRUE(window->isWindowModified());
    Type(TargetField(), QStringLiteral("Rigel"));
    EXPECT_FALSE(window->isWindowModified());
    Type(TargetField(), QStringLiteral("Deneb"));
    script->Answer(TModalResult::Cancel);
    EXPECT_FALSE(window->close());
    ASSERT_EQ(script->Messages().size(), 1u);
    EXPECT_EQ(script->Messages().front(),
              QStringLiteral("Save changes to %1?").arg(window->ShortName(other)));
}

TEST_F(DocumentState, TheTitleBarShowsTheFileAndWhetherItIsSaved)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("<default>[*] \u2014 ") + Caption);
    const QString file = Document(QStringLiteral("station.sml"), QStringLiteral("Vega"));
    window->OpenFiles({file});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("station.sml[*] \u2014 ") + Caption);
    EXPECT_FALSE(window->isWindowModified());
    window->show();
    TargetField().setFocus();
    Type(TargetField(), QStringLiteral("Altair"));
    EXPECT_TRUE(window->isWindowModified());
    Ctl<QAction>(*window, "mnuSaveSML")->trigger();
    EXPECT_FALSE(window->isWindowModified());

    // Save As is Ctrl+Shift+S; the copy's name is shown from then on.
    QAction *saveAs = Ctl<QAction>(*window, "mnuSaveSMLAs");
    ASSERT_EQ(saveAs->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    script->ChooseSave(PathOf(QStringLiteral("copy [*] & more.sml")));
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("copy [*][*] & more.sml[*] \u2014 ") + Caption);
    EXPECT_TRUE(QFileInfo::exists(PathOf(QStringLiteral("copy [*] & more.sml"))));
}

TEST_F(DocumentState, ASaveRefusedForAnotherProgramsChangeLeavesTheWindowUsable)
{
    const QString file = Document(QStringLiteral("shared.xml"), QStringLiteral("Vega"));
    window->OpenFiles({file});
    TargetField().setText(QStringLiteral("Altair"));
    writeFile(file, StationDocument(QStringLiteral("Rigel")));

    script->Answer(TModalResult::OK);
    Ctl<QPushButton>(*window, "btnSMLSave")->click();
    ASSERT_EQ(script->Messages().size(), 1u);
    const QString refusal = script->Messages().front();
    EXPECT_TRUE(refusal.contains(QStringLiteral("changed since it was opened; it was not "
                                                "overwritten")))
        << refusal;
    EXPECT_TRUE(refusal.contains(QStringLiteral("Use Save As"))) << refusal;
    EXPECT_TRUE(refusal.contains(QStringLiteral("reload"))) << refusal;
    EXPECT_EQ(AttributeIn(file, "Target", "TargetName"), QStringLiteral("Rigel"));
    EXPECT_EQ(window->StatusPanel(1), QStringLiteral("Not saved"));
    auto *gbSML = Ctl<QGroupBox>(*window, "gbSML");
    EXPECT_TRUE(gbSML->isEnabled());
    EXPECT_EQ(GroupColour(*gbSML), ActiveCaptionGradientColour());
    EXPECT_TRUE(Ctl<QPushButton>(*window, "btnSMLSaveAs")->isEnabled());

    // Save As keeps this version in another file.
    const QString copy = PathOf(QStringLiteral("mine.xml"));
    script->ChooseSave(copy);
    Ctl<QPushButton>(*window, "btnSMLSaveAs")->click();
    EXPECT_EQ(AttributeIn(copy, "Target", "TargetName"), QStringLiteral("Altair"));
    EXPECT_EQ(window->StatusPanel(1), QStringLiteral("SaveAs Complete"));
}

TEST_F(DocumentState, AChangeOnDiskIsNoticedAndOfferedForReload)
{
    const QString file = Document(QStringLiteral("shared.xml"), QStringLiteral("Vega"));
    window->OpenFiles({file});
    window->show();
    const QString question = QStringLiteral("%1 was changed by another program.\r\nReload it?")
                                 .arg(window->ShortName(file));

    // Written in place, then replaced by another file (as editors save): noticed each time.
    script->Answer(TModalResult::Yes);
    writeFile(file, StationDocument(QStringLiteral("Rigel")));
    ASSERT_TRUE(WaitFor([this] { return !script->Messages().empty(); }));
    EXPECT_EQ(script->Messages().back(), question);
    EXPECT_TRUE(WaitFor([this] { return TargetField().text() == QStringLiteral("Rigel"); }));

    script->Answer(TModalResult::Yes);
    writeFile(PathOf(QStringLiteral("new.xml")), StationDocument(QStringLiteral("Deneb")));
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::rename(PathOf(QStringLiteral("new.xml")), file));
    ASSERT_TRUE(WaitFor([this] { return script->Messages().size() == 2; }));
    EXPECT_TRUE(WaitFor([this] { return TargetField().text() == QStringLiteral("Deneb"); }));

    // The window's own saves ask nothing.
    TargetField().setText(QStringLiteral("Mira"));
    Ctl<QPushButton>(*window, "btnSMLSave")->click();
    QTest::qWait(600);
    EXPECT_EQ(script->Messages().size(), 2u);
    EXPECT_EQ(AttributeIn(file, "Target", "TargetName"), QStringLiteral("Mira"));
}

TEST_F(DocumentState, TheManualOpensFromHelp)
{
    Ctl<QAction>(*window, "mnuManual")->trigger();
    auto *manual = Ctl<QDialog>(*window, "frmManual");
    EXPECT_TRUE(manual->isVisible());
    EXPECT_FALSE(manual->isModal());
    const QString text = Ctl<QPlainTextEdit>(*manual, "moManual")->toPlainText();
    EXPECT_EQ(text, OrvaneHelpText());
    for (const char *part : {"Keys:", "Ctrl+Shift+S", "Files:", "Orvane.conf", "Examples:"})
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part;
    // Asked again, the same window comes forward.
    Ctl<QAction>(*window, "mnuManual")->trigger();
    EXPECT_EQ(window->findChildren<QDialog *>(QStringLiteral("frmManual")).size(), 1);
}

TEST_F(DocumentState, TheWindowsSizeIsRememberedWithItsPosition)
{
    window->show();
    window->resize(900, 700);
    window->move(120, 80);
    EXPECT_TRUE(window->close());
    Stop();
    Start();
    EXPECT_EQ(window->size(), QSize(900, 700));
    EXPECT_EQ(window->pos(), QPoint(120, 80));
}
