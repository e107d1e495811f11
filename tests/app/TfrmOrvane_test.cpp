// The main window as wiring over the station session: start-up with its settings, the
// controls and menu entries each command is bound to, the group states drawn on buttons,
// menus and lights, the page fields a save collects, the raw XML page, hints, print, and
// close with auto-save. The workflows' decisions are tested against the session.
#include "app/ErrorReport.h"
#include "app/GroupColour.h"
#include "app/TQtUserDialogs.h"
#include "app/TfrmOrvane.h"
#include "editor/TIndicatorLight.h"
#include "editor/TNumericEntry.h"
#include "editor/TStationPage.h"
#include "sml/FormatXMLData.h"
#include "support/Controls.h"
#include "support/StationFiles.h"
#include "support/TScriptedDialogs.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolTip>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using testsupport::readFile;
using testsupport::writeFile;

namespace
{

// The program's caption. A successful start-up shows it with " (64 Bit)" after it; a start-up
// whose stored file fails to load shows it bare.
const QString Title = QStringLiteral("K O V A   O r v a n e");
// The title bar: the document's name, the modified marker's place, the program's caption.
QString TitleOf(const QString &document, const QString &caption)
{
    // "[*]" is Qt's placeholder for the modified marker, and windowTitle() returns it unreplaced,
    // so expected titles keep it. For example, TitleOf("<default>", Title) gives "<default>[*] — "
    // followed by the caption.
    return document + QStringLiteral("[*] \u2014 ") + caption;
}

// The default document with some values replaced, as an SML file's bytes.
QByteArray SampleDocument(const std::vector<std::pair<QByteArray, QByteArray>> &changes = {})
{
    // Starts from GeneratedSML(), so a sample differs from the default document only in the
    // replaced attributes.
    QByteArray bytes = GeneratedSML();
    // Vega and latitude 51.4778 make the sample differ from the default document. Tests look for
    // Vega on the Station page and for the latitude after a save.
    bytes.replace(R"(TargetName="String")", R"(TargetName="Vega")");
    bytes.replace(R"(Latitude="3.14159E0")", R"(Latitude="51.4778")");
    // Each pair is a plain byte replace of every occurrence. A 'from' text that does not occur
    // leaves the bytes as they were, and nothing reports it.
    for (const auto &[from, to] : changes)
        bytes.replace(from, to);
    return bytes;
}

// Reads the store as an INI file at the given path, the same form the tests write by hand under a
// "[General]" section.
QSettings ReadSettings(const QString &file)
{
    return QSettings(file, QSettings::IniFormat);
}

// Each test gets its own scratch folder for the settings and documents. Start creates the window
// with a TScriptedDialogs that gives the window's dialogs their answers in the order they were
// queued.
class MainWindowTest : public ::testing::Test
{
protected:
    // This file is passed to every window the fixture starts, so these tests read and write only
    // the scratch store.
    QString SettingsFile() const { return FDir.filePath(QStringLiteral("Orvane.conf")); }
    QString PathOf(const QString &name) const { return FDir.filePath(name); }

    // An SML file in the scratch folder.
    QString WriteDocument(const QString &name, const QByteArray &bytes = SampleDocument())
    {
        const QString path = PathOf(name);
        writeFile(path, bytes);
        return path;
    }

    // Creates the window; prepare queues the answers its start-up will ask for.
    TfrmOrvane &Start(const std::function<void(TScriptedDialogs &)> &prepare = {})
    {
        // Stop comes first, so a second Start in one test still checks that the earlier window
        // asked for every queued answer before it is destroyed.
        Stop();
        auto dialogs = std::make_unique<TScriptedDialogs>();
        // Answers must be queued before construction, because the constructor itself can ask, for
        // example the error report for an unloadable stored file.
        if (prepare)
            prepare(*dialogs);
        // The pointer is taken before the dialogs move into the window, which then owns them.
        // script is only valid while window lives, and Stop clears both together.
        script = dialogs.get();
        window = std::make_unique<TfrmOrvane>(std::move(dialogs), SettingsFile());
        return *window;
    }

    // Opens path through the Open command.
    void OpenThroughDialog(const QString &path)
    {
        // Queues the path the next Open dialog returns. The button click makes the window ask for
        // it, and the click records that question in Asked().
        script->ChooseOpen(path);
        Ctl<QPushButton>(*window, "btnOpenSMLFile")->click();
    }

    // Destroys the window (and its dialogs) without closing it.
    void Stop()
    {
        // script is null before any Start and after each Stop, so a window's queue is checked once
        // and TearDown after an explicit Stop checks nothing.
        if (script) {
            EXPECT_TRUE(script->Finished()) << "a scripted answer was never asked for";
        }
        // Reset destroys the window without close(), so no save, question or settings write
        // happens. The store only changes in tests that call close().
        window.reset();
        script = nullptr;
    }

    void TearDown() override { Stop(); }

    // QTemporaryDir deletes the folder and everything written into it when the fixture is
    // destroyed.
    QTemporaryDir FDir;
    std::unique_ptr<TfrmOrvane> window;
    TScriptedDialogs *script = nullptr;
};

// The expected enabled state of the Save button, the Save menu entry and the Save As button, in
// that order.
struct TSaveEnabling {
    bool Button;
    bool Menu;
    bool SaveAs;
};

// Save and Save As are checked separately: without an SML file, Save is off on both button and
// menu while Save As stays on.
void ExpectSaveEnabling(const TfrmOrvane &w, TSaveEnabling expected)
{
    EXPECT_EQ(Ctl<QPushButton>(w, "btnSMLSave")->isEnabled(), expected.Button);
    EXPECT_EQ(Ctl<QAction>(w, "mnuSaveSML")->isEnabled(), expected.Menu);
    EXPECT_EQ(Ctl<QPushButton>(w, "btnSMLSaveAs")->isEnabled(), expected.SaveAs);
}

} // namespace

// --- The general error report ---

TEST(ErrorReportText, AppendsAFullStopAfterCharactersAboveIt)
{
    // A full stop is added only when the last character's code is above '.' (46). '-' (45) gets
    // none, while '/' (47) and '?' (63) get one, so "Really?" becomes "Really?.". A message
    // already ending in '.' keeps a single stop, and an empty message stays empty.
    const struct {
        const char *Message;
        const char *Shown;
    } cases[] = {
        {"File not found", "File not found."},
        {"Stream read error.", "Stream read error."},
        {"Really?", "Really?."},
        {"ends in a dash -", "ends in a dash -"},    // '-' is 45
        {"ends in a slash /", "ends in a slash /."}, // '/' is 47
        {"Line: 3\r\n<a>", "Line: 3\r\n<a>."},
        {"Grüße", "Grüße."},
        {"", ""},
    };
    // SCOPED_TRACE labels a failing check with the message of its case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Message);
        // The expected text is decoded as UTF-8, so the "Grüße" case checks that non-ASCII text
        // passes through whole.
        EXPECT_EQ(ErrorReportText(std::runtime_error(c.Message)), QString::fromUtf8(c.Shown));
    }
}

TEST(ErrorReportText, ShowsTheInnermostNestedError)
{
    // std::throw_with_nested wraps the inner error in the outer one. The report goes to the
    // innermost message, drops "Loading the WAV file failed", and still adds the full stop.
    try {
        try {
            throw std::runtime_error("Element \"Target\" does not contain a single text node");
        } catch (...) {
            std::throw_with_nested(std::runtime_error("Loading the WAV file failed"));
        }
    } catch (const std::exception &e) {
        EXPECT_EQ(ErrorReportText(e),
                  QStringLiteral("Element \"Target\" does not contain a single text node."));
    }
}

TEST(QtFileFilter, TurnsDescriptionPatternPairsIntoQtFilters)
{
    // The input is description|pattern pairs joined by '|'. The Qt form joins the pairs with ";;",
    // adds "(pattern)" only where the description lacks it, and turns ';' between patterns into
    // spaces. For example, "Pictures|*.jpg;*.jpeg" becomes "Pictures (*.jpg *.jpeg)".
    const struct {
        const char *Filter;
        const char *Qt;
    } cases[] = {
        {"XML Files (*.xml)|*.xml|SML Files (*.sml)|*.sml", "XML Files (*.xml);;SML Files (*.sml)"},
        {"Wav Files|*.wav", "Wav Files (*.wav)"},
        {"Pictures|*.jpg;*.jpeg", "Pictures (*.jpg *.jpeg)"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QtFileFilter(QString::fromUtf8(c.Filter)), QString::fromUtf8(c.Qt));
}

// --- Start-up ---

TEST_F(MainWindowTest, FirstRunOpensTheDefaultDocumentAndCreatesTheSettings)
{
    // With no settings file the window takes its built-in position 40,312 and opens the default
    // document on the station tab.
    TfrmOrvane &w = Start();
    EXPECT_EQ(w.pos(), QPoint(40, 312));
    // The " (64 Bit)" suffix appears here because this start-up ran to its end; compare the failed
    // start-up further down.
    EXPECT_EQ(w.windowTitle(), TitleOf("<default>", Title + QStringLiteral(" (64 Bit)")));
    EXPECT_EQ(Ctl<QTabWidget>(w, "pcOrvane")->currentWidget(), Ctl<QWidget>(w, "tsKOVAStation"));
    EXPECT_FALSE(Ctl<QAction>(w, "mnuShowHints")->isChecked());
    EXPECT_EQ(Ctl<QLabel>(w, "LblHints")->text(), QStringLiteral("Hints Off"));
    EXPECT_TRUE(w.Session().Document().Active());
    EXPECT_EQ(w.StatusPanel(1), QStringLiteral("SML is Active"));
    EXPECT_EQ(Ctl<QLineEdit>(w, "edSMLFileName")->text(), QStringLiteral("<default>"));
    EXPECT_TRUE(w.Session().SMLFileName().isEmpty());
    EXPECT_TRUE(Ctl<TIndicatorLight>(w, "ledSMLOpen")->Lit());
    // Start-up only reads the store; the file appears first at close.
    EXPECT_FALSE(QFileInfo::exists(SettingsFile())) << "nothing is written at start-up";
    EXPECT_TRUE(script->Asked().empty());

    // close() returns true when the window accepted the close. The store then gets the position
    // and an SMLFile key that exists but is empty for the default document.
    EXPECT_TRUE(w.close());
    QSettings stored = ReadSettings(SettingsFile());
    EXPECT_EQ(stored.value("Left").toInt(), 40);
    EXPECT_EQ(stored.value("Top").toInt(), 312);
    EXPECT_TRUE(stored.contains("SMLFile"));
    EXPECT_EQ(stored.value("SMLFile").toString(), QString());
    // Width and Height are stored as the window's size at close, not as fixed values.
    EXPECT_EQ(stored.value("Width").toInt(), w.width());
    EXPECT_EQ(stored.value("Height").toInt(), w.height());
}

TEST(MainWindowSettings, LiveUnderTheUsersKOVANetOrvaneKey)
{
    // The program's own store, not a file named by a test: what a close writes there, the
    // next start reads back.
    QTemporaryDir config;
    // Redirects Qt's native user-scope settings path into a temporary folder. The window built
    // without a file name is expected to use "KOVA Net/Orvane.conf" there, and that file reads
    // back as INI.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    const QString store = config.filePath(QStringLiteral("KOVA Net/Orvane.conf"));
    {
        // The first window has its own scope, so it is destroyed before the file is checked and
        // before the second window reads it.
        TfrmOrvane first(std::make_unique<TScriptedDialogs>());
        EXPECT_EQ(first.SettingsFileName(), store);
        first.move(321, 123);
        EXPECT_TRUE(first.close());
    }
    ASSERT_TRUE(QFileInfo::exists(store));
    EXPECT_EQ(QSettings(store, QSettings::IniFormat).value("Left").toInt(), 321);
    // The second window is built the same way and must take the position the first one stored.
    TfrmOrvane next(std::make_unique<TScriptedDialogs>());
    EXPECT_EQ(next.pos(), QPoint(321, 123));
}

TEST_F(MainWindowTest, StoredPositionIsAppliedUpToTheFirstBadValue)
{
    // The Left=641 case is moved to 200 by the monitor correction, which the test ties to a single
    // screen.
    ASSERT_EQ(QGuiApplication::screens().size(), 1) << "the monitor correction needs one screen";
    // Values are applied in the order Left, Top, SMLFile, up to the first bad one. A missing or
    // bad Top keeps the Left already applied (700 with the default top 312). A bad Left keeps both
    // defaults (40,312). A wrong-typed SMLFile keeps both Left and Top, with 900 corrected to 200.
    // Any bad value resets the store to 10, 100 and an empty SMLFile, but a missing SMLFile alone
    // reads as empty and resets nothing.
    const struct {
        const char *Name;
        const char *Stored;
        QPoint Position;
        bool StoreReset; // the store then holds 10, 100 and an empty SMLFile
    } cases[] = {
        {"left beyond 640 moves to 200", "Left=641\nTop=50\nSMLFile=\n", {200, 50}, false},
        {"left of 640 stays", "Left=640\nTop=60\nSMLFile=\n", {640, 60}, false},
        {"missing SMLFile reads empty", "Left=5\nTop=6\n", {5, 6}, false},
        {"missing top keeps the left edge", "Left=700\nSMLFile=\n", {700, 312}, true},
        {"left not a number", "Left=abc\nTop=5\nSMLFile=\n", {40, 312}, true},
        {"top not an integer", "Left=20\nTop=1.5\nSMLFile=\n", {20, 312}, true},
        {"SMLFile of the wrong kind", "Left=900\nTop=30\nSMLFile=a, b\n", {200, 30}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        writeFile(SettingsFile(), QByteArray("[General]\n") + c.Stored);
        TfrmOrvane &w = Start();
        EXPECT_EQ(w.pos(), c.Position);
        EXPECT_TRUE(w.Session().SMLFileName().isEmpty());
        EXPECT_TRUE(w.Session().Document().Active());
        QSettings stored = ReadSettings(SettingsFile());
        if (c.StoreReset) {
            EXPECT_EQ(stored.value("Left").toInt(), 10);
            EXPECT_EQ(stored.value("Top").toInt(), 100);
            EXPECT_EQ(stored.value("SMLFile").toString(), QString());
        } else {
            // Without a reset, Top keeps its stored 50, 60 or 6, never 100, which tells an
            // untouched store from a reset one.
            EXPECT_NE(stored.value("Top").toInt(), 100);
        }
        // The window is destroyed without close, so it writes nothing. Removing the file leaves
        // the next case with only its own bytes.
        Stop();
        QFile::remove(SettingsFile());
    }
}

// Here the file is opened by start-up from the stored path, not through the Open dialog.
TEST_F(MainWindowTest, StoredSMLFileIsOpenedAtStartUp)
{
    const QString file = WriteDocument(QStringLiteral("station.xml"));
    writeFile(SettingsFile(), "[General]\nLeft=10\nTop=20\nSMLFile=" + file.toUtf8() + "\n");
    TfrmOrvane &w = Start();
    EXPECT_EQ(w.Session().SMLFileName(), file);
    EXPECT_EQ(w.Session().Document().FileName(), file);
    EXPECT_EQ(Ctl<QLineEdit>(w, "edSMLFileName")->text(), w.ShortName(file));
    EXPECT_EQ(Ctl<QLineEdit>(w, "edTargetName")->text(), QStringLiteral("Vega"));
    // The raw XML page shows the loaded document's text, not the default one.
    EXPECT_TRUE(Ctl<QPlainTextEdit>(w, "moSML")
                    ->toPlainText()
                    .contains(QStringLiteral("TargetName=\"Vega\"")));
    EXPECT_EQ(w.StatusPanel(1), QStringLiteral("SML is Active"));
    // Only the end of the title is checked: the start-up ran through, so the bit-width suffix is
    // there.
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral(" Bit)")));
}

// A stored path whose file is gone is dropped without any dialog. The close then stores an empty
// SMLFile, so the next start does not look for it again.
TEST_F(MainWindowTest, MissingStoredFileFallsBackToTheDefaultDocumentSilently)
{
    writeFile(SettingsFile(), "[General]\nLeft=10\nTop=20\nSMLFile=" +
                                  PathOf(QStringLiteral("gone.xml")).toUtf8() + "\n");
    TfrmOrvane &w = Start();
    EXPECT_TRUE(script->Asked().empty());
    EXPECT_EQ(Ctl<QLineEdit>(w, "edSMLFileName")->text(), QStringLiteral("<default>"));
    EXPECT_TRUE(w.Session().SMLFileName().isEmpty());
    EXPECT_TRUE(w.close());
    EXPECT_EQ(ReadSettings(SettingsFile()).value("SMLFile").toString(), QString());
}

TEST_F(MainWindowTest, UnloadableStoredFileIsReportedAndNeverSavedOver)
{
    // Truncated XML, so loading fails. The bytes are compared afterwards to show the file is never
    // written.
    const QByteArray unreadable = "<KOVA_Station><TitleBlock>";
    const QString file = WriteDocument(QStringLiteral("broken.xml"), unreadable);
    writeFile(SettingsFile(), "[General]\nLeft=10\nTop=20\nSMLFile=" + file.toUtf8() + "\n");
    // The OK must be queued before construction, because the error report is shown during
    // start-up.
    TfrmOrvane &w = Start([](TScriptedDialogs &s) { s.Answer(TModalResult::OK); });

    ASSERT_EQ(script->Asked().size(), 1u);
    const auto &report = script->Asked().front();
    // An error box with only OK, and its text ends in a full stop as ErrorReportText produces.
    EXPECT_EQ(report.Type, TMsgDlgType::Error);
    EXPECT_EQ(report.Buttons, TMsgDlgButtons::OK);
    EXPECT_TRUE(report.Text.endsWith(QLatin1Char('.')));
    // No bit-width suffix: after the failed load the rest of start-up does not run.
    EXPECT_EQ(w.windowTitle(), TitleOf("<default>", Title))
        << "the rest of the start-up is skipped";
    // The default document, with no file: Save has nothing to write over the user's file.
    EXPECT_TRUE(w.Session().Document().Active());
    EXPECT_TRUE(w.Session().SMLFileName().isEmpty());
    EXPECT_EQ(Ctl<QLineEdit>(w, "edSMLFileName")->text(), QStringLiteral("<default>"));
    ExpectSaveEnabling(w, {false, false, true});
    Ctl<QAction>(w, "mnuSaveSML")->trigger();
    EXPECT_EQ(readFile(file), unreadable);
    // It is offered again first in the recent files, and kept there for the next start.
    EXPECT_EQ(Ctl<QAction>(w, "mnuRecentFile1")->text(), QStringLiteral("&1 broken.xml"));
    EXPECT_TRUE(w.close());
    // The close stores an empty SMLFile, but RecentFiles keeps the failed file's full path for the
    // next start.
    EXPECT_EQ(ReadSettings(SettingsFile()).value("SMLFile").toString(), QString());
    EXPECT_EQ(ReadSettings(SettingsFile()).value("RecentFiles").toStringList(), QStringList{file});
    EXPECT_EQ(readFile(file), unreadable);
}

// --- The SML commands ---

TEST_F(MainWindowTest, ACancelledOpenLeavesSaveOffOnButtonAndMenu)
{
    TfrmOrvane &w = Start();
    ExpectSaveEnabling(w, {false, false, true});
    // An empty choice stands for a cancelled Open dialog.
    script->ChooseOpen(QString());
    Ctl<QAction>(w, "mnuSMLFileOpen")->trigger();
    // Without an SML file, Save would have nothing to write: off on button and menu alike.
    ExpectSaveEnabling(w, {false, false, true});
    // Asked() records the dialog's title and filter. The filter is in the program's '|' form,
    // which QtFileFilter turns into the Qt form.
    EXPECT_EQ(script->Asked().back().Spec.Title, QStringLiteral("SML File To Open"));
    EXPECT_EQ(script->Asked().back().Spec.Filter,
              QStringLiteral("XML Files (*.xml)|*.xml|SML Files (*.sml)|*.sml"));
    EXPECT_EQ(Ctl<QLineEdit>(w, "edSMLFileName")->text(), QStringLiteral("<default>"));
}

TEST_F(MainWindowTest, OpenEditSaveWritesOnceAndTheNextStartOpensTheFile)
{
    const QString file = WriteDocument(QStringLiteral("station.sml"));
    TfrmOrvane &w = Start();
    OpenThroughDialog(file);
    EXPECT_EQ(w.Session().SMLFileName(), file);
    EXPECT_EQ(w.StatusPanel(1), QStringLiteral("SML is Active"));
    ExpectSaveEnabling(w, {true, true, true});

    // Typed into the field only; the Save click itself must collect it from the page.
    Ctl<QLineEdit>(w, "edTargetName")->setText(QStringLiteral("Altair"));
    Ctl<QPushButton>(w, "btnSMLSave")->click();
    EXPECT_EQ(w.StatusPanel(1), QStringLiteral("Save Complete"));
    EXPECT_EQ(AttributeIn(file, "Target", "TargetName"), QStringLiteral("Altair"));
    // The save records the SML file's own path in the Files element's SML attribute.
    EXPECT_EQ(AttributeIn(file, "Files", "SML"), file);
    EXPECT_EQ(GroupColour(*Ctl<QGroupBox>(w, "gbSML")), ActiveCaptionGradientColour());
    EXPECT_TRUE(Ctl<QGroupBox>(w, "gbSML")->isEnabled());
    const QByteArray saved = readFile(file);

    EXPECT_TRUE(w.close());
    // After the save the document counts as unchanged, so the close writes nothing and the bytes
    // stay the same.
    EXPECT_EQ(readFile(file), saved) << "the close has nothing left to write";
    EXPECT_EQ(ReadSettings(SettingsFile()).value("SMLFile").toString(), file);

    // Start stops the first window, and the new one reopens the file named by the stored SMLFile.
    TfrmOrvane &next = Start();
    EXPECT_EQ(next.Session().SMLFileName(), file);
    EXPECT_EQ(Ctl<QLineEdit>(next, "edTargetName")->text(), QStringLiteral("Altair"));
}

TEST_F(MainWindowTest, CtrlSWritesTheFileTheNameBoxShows)
{
    // After the start-up reopens the last file, and after a Save As, Ctrl+S writes the
    // file shown in the SML name box.
    const QString file = WriteDocument(QStringLiteral("station.xml"));
    // Stored before Start, so the file is opened by start-up, the case where Ctrl+S must still
    // know its target.
    writeFile(SettingsFile(), "[General]\nLeft=10\nTop=20\nSMLFile=" + file.toUtf8() + "\n");
    TfrmOrvane &w = Start();
    QAction *save = Ctl<QAction>(w, "mnuSaveSML");
    EXPECT_EQ(save->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    ExpectSaveEnabling(w, {true, true, true});
    Ctl<QLineEdit>(w, "edTargetName")->setText(QStringLiteral("Altair"));
    save->trigger();
    EXPECT_EQ(AttributeIn(file, "Target", "TargetName"), QStringLiteral("Altair"));

    const QString copy = PathOf(QStringLiteral("copy.xml"));
    // Save As switches the current file to the copy. The next Ctrl+S writes the copy and leaves
    // the original with Altair.
    script->ChooseSave(copy);
    Ctl<QPushButton>(w, "btnSMLSaveAs")->click();
    EXPECT_EQ(Ctl<QLineEdit>(w, "edSMLFileName")->text(), w.ShortName(copy));
    Ctl<QLineEdit>(w, "edTargetName")->setText(QStringLiteral("Deneb"));
    save->trigger();
    EXPECT_EQ(AttributeIn(copy, "Target", "TargetName"), QStringLiteral("Deneb"));
    EXPECT_EQ(AttributeIn(file, "Target", "TargetName"), QStringLiteral("Altair"));
    EXPECT_TRUE(w.close());
    // The file stored at close is the Save As copy, not the one first opened.
    EXPECT_EQ(ReadSettings(SettingsFile()).value("SMLFile").toString(), copy);
}

TEST_F(MainWindowTest, StationPositionSurvivesASave)
{
    const QString file = WriteDocument(QStringLiteral("position.xml"));
    TfrmOrvane &w = Start();
    OpenThroughDialog(file);
    Ctl<QPushButton>(w, "btnSMLSave")->click();
    // Latitude comes from the sample's 51.4778 and longitude 3.14159 from the default document.
    // Both are compared as numbers within a tolerance, not as text.
    EXPECT_NEAR(AttributeIn(file, "Location", "Latitude").toDouble(), 51.4778, 1e-4);
    EXPECT_NEAR(AttributeIn(file, "Location", "Longitude").toDouble(), 3.14159, 1e-5);
}

TEST_F(MainWindowTest, ASaveFromTheMenuCommitsTheNumberBeingTyped)
{
    // Menus and shortcuts take no focus, so the field being typed in is never left.
    const QString file = WriteDocument(QStringLiteral("typing.xml"));
    TfrmOrvane &w = Start();
    OpenThroughDialog(file);
    // The window must be shown and active for the entry to really take focus. The menu action then
    // fires while focus stays in the entry.
    w.show();
    QApplication::setActiveWindow(&w);
    TNumericEntry &hit = *Ctl<TNumericEntry>(w, "neHitID");
    hit.setFocus();
    ASSERT_EQ(QApplication::focusWidget(), &hit);
    // setText leaves the entry in Editing. The menu save still commits 4711 and returns the entry
    // to Normal.
    hit.setText(QStringLiteral("4711"));
    ASSERT_EQ(hit.State(), TNumericEntry::TState::Editing);
    Ctl<QAction>(w, "mnuSaveSML")->trigger();
    EXPECT_EQ(AttributeIn(file, "Target", "HitID"), QStringLiteral("4711"));
    EXPECT_EQ(hit.State(), TNumericEntry::TState::Normal);

    // "47x" is not a number: the save keeps the stored 4711 and marks the entry Error.
    hit.setText(QStringLiteral("47x"));
    Ctl<QAction>(w, "mnuSaveSML")->trigger();
    EXPECT_EQ(AttributeIn(file, "Target", "HitID"), QStringLiteral("4711"))
        << "invalid text is not committed";
    EXPECT_EQ(hit.State(), TNumericEntry::TState::Error);
}

// --- Raw XML page ---

TEST_F(MainWindowTest, RawXMLPageFollowsTheDocument)
{
    // The memo shows FormatXMLData of the document's XML with each "\r\n" turned into "\n".
    TfrmOrvane &w = Start();
    // The memo keeps one kind of line break.
    EXPECT_EQ(Ctl<QPlainTextEdit>(w, "moSML")->toPlainText(),
              FormatXMLData(w.Session().Document().SaveToXML())
                  .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    // Changing the session's title block directly, not through a page, also refreshes the memo.
    w.Session().TitleBlock()->Get_Target()->Set_TargetName(QStringLiteral("Sirius"));
    EXPECT_TRUE(Ctl<QPlainTextEdit>(w, "moSML")
                    ->toPlainText()
                    .contains(QStringLiteral("TargetName=\"Sirius\"")));

    // Text typed into the memo does not last: on focus-in the memo is filled again from the
    // document, which still says Sirius.
    Ctl<QPlainTextEdit>(w, "moSML")->setPlainText(QStringLiteral("typed by the user"));
    QFocusEvent focusIn(QEvent::FocusIn);
    QApplication::sendEvent(Ctl<QPlainTextEdit>(w, "moSML"), &focusIn);
    EXPECT_TRUE(Ctl<QPlainTextEdit>(w, "moSML")
                    ->toPlainText()
                    .contains(QStringLiteral("TargetName=\"Sirius\"")));
}

TEST_F(MainWindowTest, ExitAsksForUnsavedWorkAndAFailedSaveKeepsTheWindow)
{
    // The document lives in a subfolder that is deleted before the close, so the save at close
    // fails.
    QDir(FDir.path()).mkdir(QStringLiteral("sub"));
    const QString file = WriteDocument(QStringLiteral("sub/doc.xml"));
    TfrmOrvane &w = Start();
    OpenThroughDialog(file);
    // Typed on the page, never collected: still not lost at exit.
    Ctl<QLineEdit>(w, "edTargetName")->setText(QStringLiteral("Mira"));
    // Name typed on the page and never collected; the close must still find it changed.
    ASSERT_TRUE(QDir(PathOf(QStringLiteral("sub"))).removeRecursively());

    // Save changes? Yes; the save fails and says why; Save to another file? Cancel.
    script->Answer(TModalResult::Yes).Answer(TModalResult::OK).Answer(TModalResult::Cancel);
    EXPECT_FALSE(w.close());
    const auto &asked = script->Asked();
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[1].Text, QStringLiteral("Save changes to %1?").arg(w.ShortName(file)));
    EXPECT_EQ(asked[2].Type, TMsgDlgType::Error);
    EXPECT_TRUE(asked[2].Text.contains(QStringLiteral("doc.xml"))) << asked[2].Text;
    EXPECT_EQ(asked[3].Text, QStringLiteral("Save to another file?"));
    // The close was refused, so the settings were never written.
    EXPECT_FALSE(QFileInfo::exists(SettingsFile()));

    // With the folder back, Yes makes the second close save Mira and let the window close.
    QDir(FDir.path()).mkdir(QStringLiteral("sub"));
    script->Answer(TModalResult::Yes);
    EXPECT_TRUE(w.close());
    EXPECT_EQ(AttributeIn(file, "Target", "TargetName"), QStringLiteral("Mira"));
}

TEST_F(MainWindowTest, AValueThatDoesNotConvertLeavesThePreviousDocumentOnEveryPage)
{
    // A second document whose ConstID is not a number, so converting its values fails during the
    // load.
    const QString good = WriteDocument(QStringLiteral("good.xml"));
    QByteArray bytes = SampleDocument();
    bytes.replace(R"(TargetName="Vega")", R"(TargetName="Mira")");
    bytes.replace(R"(ConstID="0")", R"(ConstID="eleven")");
    const QString bad = WriteDocument(QStringLiteral("eleven.xml"), bytes);
    TfrmOrvane &w = Start();
    OpenThroughDialog(good);
    script->ChooseOpen(bad).Answer(TModalResult::OK);
    Ctl<QPushButton>(w, "btnOpenSMLFile")->click();
    const auto &report = script->Asked().back();
    EXPECT_EQ(report.Type, TMsgDlgType::Error);
    // The report names the file path, then the element and attribute with its text.
    EXPECT_TRUE(report.Text.contains(bad + QStringLiteral(": Target ConstID=\"eleven\"")))
        << report.Text;
    EXPECT_EQ(Ctl<QLineEdit>(w, "edTargetName")->text(), QStringLiteral("Vega"));
    EXPECT_EQ(Ctl<QLineEdit>(w, "edSMLFileName")->text(), w.ShortName(good));
    EXPECT_EQ(w.StatusPanel(1), QStringLiteral("SML is Active"));
    EXPECT_EQ(w.Session().SMLFileName(), good);
    // Nothing to save: the pages show the document that is open.
    EXPECT_TRUE(w.close());
    EXPECT_EQ(readFile(good), SampleDocument());
}

// --- Document notifications ---

TEST_F(MainWindowTest, DocumentStateSwitchesTheFileGroupsAndMenus)
{
    TfrmOrvane &w = Start();
    // The three file groups as QWidget pointers in one list, so one loop checks their colour
    // before and after the close.
    const auto groups = {static_cast<QWidget *>(Ctl<QGroupBox>(w, "gbSML")),
                         static_cast<QWidget *>(Ctl<QGroupBox>(w, "gbWavFile")),
                         static_cast<QWidget *>(Ctl<QGroupBox>(w, "gbJPGFile"))};

    for (QWidget *group : groups)
        EXPECT_EQ(GroupColour(*group), ActiveCaptionGradientColour());
    EXPECT_TRUE(Ctl<QMenu>(w, "mnuWAVFile")->menuAction()->isEnabled());
    EXPECT_TRUE(Ctl<QMenu>(w, "mnuJPGFile")->menuAction()->isEnabled());
    EXPECT_TRUE(Ctl<QPushButton>(w, "btnWaveFileOpen")->isEnabled());
    EXPECT_TRUE(Ctl<QPushButton>(w, "btnJPGFileOpen")->isEnabled());
    for (QPushButton *save :
         {Ctl<QPushButton>(w, "btnSaveWAV"), Ctl<QPushButton>(w, "btnSaveAsWAV"),
          Ctl<QPushButton>(w, "btnSaveJPG"), Ctl<QPushButton>(w, "btnSaveAsJPG")})
        EXPECT_FALSE(save->isEnabled());

    // Closing the session directly: all three groups turn scroll bar colour, the WAV and JPG
    // groups and menus turn off, and the SML light goes out.
    w.Session().Close();
    for (QWidget *group : groups)
        EXPECT_EQ(GroupColour(*group), ScrollBarColour());
    EXPECT_FALSE(Ctl<QGroupBox>(w, "gbWavFile")->isEnabled());
    EXPECT_FALSE(Ctl<QGroupBox>(w, "gbJPGFile")->isEnabled());
    EXPECT_FALSE(Ctl<QMenu>(w, "mnuWAVFile")->menuAction()->isEnabled());
    EXPECT_FALSE(Ctl<QMenu>(w, "mnuJPGFile")->menuAction()->isEnabled());
    EXPECT_FALSE(Ctl<TIndicatorLight>(w, "ledSMLOpen")->Lit());
    EXPECT_EQ(w.StatusPanel(1), QStringLiteral("Doc about to close"));
}

TEST_F(MainWindowTest, ARecordingOpenedThroughTheMenuLightsItsGroupAndOffersItsSaves)
{
    // The session's group state reaches the light, the name box, both buttons and both
    // menu entries of the group it names, and no other group.
    const QString wav = PathOf(QStringLiteral("small.wav"));
    // A small recording on disk, opened through the WAV menu so the session's WAV group state
    // reaches the window.
    writeFile(wav, SmallRecording());
    TfrmOrvane &w = Start();
    script->ChooseOpen(wav);
    Ctl<QAction>(w, "mnuOpenWAV")->trigger();
    EXPECT_TRUE(Ctl<TIndicatorLight>(w, "ledWAVOpen")->Lit());
    EXPECT_EQ(Ctl<QLineEdit>(w, "edWAVFileName")->text(), w.ShortName(wav));
    for (const char *name : {"btnSaveWAV", "btnSaveAsWAV"})
        EXPECT_TRUE(Ctl<QPushButton>(w, name)->isEnabled()) << name;
    for (const char *name : {"mnuTagSaveWAV", "mnuTagSaveWAVAs"})
        EXPECT_TRUE(Ctl<QAction>(w, name)->isEnabled()) << name;
    for (const char *name : {"btnSaveJPG", "btnSaveAsJPG"})
        EXPECT_FALSE(Ctl<QPushButton>(w, name)->isEnabled()) << name;
    EXPECT_FALSE(Ctl<TIndicatorLight>(w, "ledJPGOpen")->Lit());
    EXPECT_EQ(w.Session().WAVFileName(), wav);
}

TEST_F(MainWindowTest, TheNameBoxesShowTheSessionsFilesNotTheNamesADocumentRecords)
{
    // The sample document's Files element names a web address for each file; the boxes
    // show the files the next save records and writes, whatever document is loaded.
    const QString file = WriteDocument(QStringLiteral("station.xml"));
    const QString wav = PathOf(QStringLiteral("small.wav"));
    writeFile(wav, SmallRecording());
    TfrmOrvane &w = Start();
    OpenThroughDialog(file);
    EXPECT_EQ(Ctl<QLineEdit>(w, "edSMLFileName")->text(), w.ShortName(file));
    EXPECT_EQ(Ctl<QLineEdit>(w, "edWAVFileName")->text(), QString());
    EXPECT_EQ(Ctl<QLineEdit>(w, "edJPGFileName")->text(), QString());
    script->ChooseOpen(wav);
    Ctl<QAction>(w, "mnuOpenWAV")->trigger();
    // Reopening the SML file after the WAV keeps the WAV name box, because the boxes follow the
    // session's files, not the Files element.
    OpenThroughDialog(file);
    EXPECT_EQ(Ctl<QLineEdit>(w, "edWAVFileName")->text(), w.ShortName(wav));
    EXPECT_EQ(Ctl<QLineEdit>(w, "edJPGFileName")->text(), QString());
}

TEST_F(MainWindowTest, StatusPanelsShowWholeTextsOrShortenThemWithTheWholeTextAsTooltip)
{
    TfrmOrvane &w = Start();
    w.show();
    // A path long enough, with 60 'x' characters in its middle, that panel 5 cannot show it whole.
    const QString missing = QStringLiteral("/var/lib/station/recordings/2026-12-13/") +
                            QString(60, QLatin1Char('x')) + QStringLiteral("/hit-4711.wav");
    const QString texts[] = {
        QStringLiteral("Stat:"),
        QStringLiteral("Doc about to close"),
        QStringLiteral("File Does Not Exist so creating"),
        QStringLiteral(" Open an existing SML file"),
        QStringLiteral("Event"),
        QStringLiteral("Error Loading file. Cannot open file \"%1\". No such file or directory")
            .arg(missing),
    };
    for (int i = 0; i < 6; ++i)
        w.SetStatusPanel(i, texts[i]);
    // Layout is activated and events processed so each label has its final width before it is
    // measured.
    w.statusBar()->layout()->activate();
    QApplication::processEvents();
    // When ORVANE_PAGE_GRAB names a folder, the status bar is saved there as an image for
    // inspection.
    if (qEnvironmentVariableIsSet("ORVANE_PAGE_GRAB"))
        w.statusBar()->grab().save(qEnvironmentVariable("ORVANE_PAGE_GRAB") + "/status-bar.png");
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const auto *panel = Ctl<QLabel>(w, QStringLiteral("pnlStatus%1").arg(i).toLatin1());
        EXPECT_EQ(w.StatusPanel(i), texts[i]);
        // Whatever a panel shows must fit its contents rectangle.
        EXPECT_LE(panel->fontMetrics().horizontalAdvance(panel->text()),
                  panel->contentsRect().width())
            << panel->text();
        // A shortened text carries the ellipsis (U+2026) and the whole text as its tooltip. An
        // unshortened one has no tooltip.
        if (panel->text() != texts[i]) {
            EXPECT_TRUE(panel->text().contains(QChar(0x2026))) << panel->text();
            EXPECT_EQ(panel->toolTip(), texts[i]);
        } else {
            EXPECT_TRUE(panel->toolTip().isEmpty());
        }
    }
    // The short texts are whole; the long one is shortened in the middle, keeping its ends.
    EXPECT_EQ(Ctl<QLabel>(w, "pnlStatus0")->text(), texts[0]);
    EXPECT_EQ(Ctl<QLabel>(w, "pnlStatus1")->text(), texts[1]);
    EXPECT_EQ(Ctl<QLabel>(w, "pnlStatus4")->text(), texts[4]);
    EXPECT_TRUE(Ctl<QLabel>(w, "pnlStatus5")->text().startsWith(QStringLiteral("Error")));
    EXPECT_TRUE(Ctl<QLabel>(w, "pnlStatus5")->text().endsWith(QStringLiteral("directory")));
}

// --- Frame: hints, menus, block diagram ---

TEST_F(MainWindowTest, HintsSwitchAndStatusPanel)
{
    TfrmOrvane &w = Start();
    w.show();
    // Hides any tooltip left over, then sends a ToolTip help event at (2,2) inside the Open
    // button. The result is true only if Qt then shows exactly "Load SML ", trailing space
    // included.
    const auto tooltipShown = [&w] {
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2),
                        Ctl<QPushButton>(w, "btnOpenSMLFile")->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(Ctl<QPushButton>(w, "btnOpenSMLFile"), &help);
        return QToolTip::isVisible() && QToolTip::text() == QStringLiteral("Load SML ");
    };
    // Checked before the switch is first triggered, so hints start off.
    EXPECT_FALSE(tooltipShown()) << "hints start switched off";

    Ctl<QAction>(w, "mnuShowHints")->trigger();
    EXPECT_TRUE(tooltipShown());
    EXPECT_TRUE(Ctl<QAction>(w, "mnuShowHints")->isChecked());
    EXPECT_EQ(Ctl<QLabel>(w, "LblHints")->text(), QStringLiteral("Hints On"));
    EXPECT_EQ(Ctl<QPushButton>(w, "btnOpenSMLFile")->toolTip(), QStringLiteral("Load SML "));

    // The button's status tip reaches panel 3 as a QStatusTipEvent, leading space and all.
    QStatusTipEvent tip(Ctl<QPushButton>(w, "btnOpenSMLFile")->statusTip());
    QApplication::sendEvent(Ctl<QPushButton>(w, "btnOpenSMLFile"), &tip);
    EXPECT_EQ(w.StatusPanel(3), QStringLiteral(" Open an existing SML file"));

    // showStatusText sends the action's status tip to the menu bar, and it too ends up in panel 3.
    Ctl<QAction>(w, "mnuShowHints")->showStatusText(w.menuBar());
    EXPECT_EQ(w.StatusPanel(3), QStringLiteral("turn on/off all hints"));
}

TEST_F(MainWindowTest, ExitClosesAndStoresThePosition)
{
    TfrmOrvane &w = Start();
    w.move(123, 234);
    // The Exit item goes through close, which stores the moved position.
    Ctl<QAction>(w, "mnuFileExitItem")->trigger();
    QSettings stored = ReadSettings(SettingsFile());
    EXPECT_EQ(stored.value("Left").toInt(), 123);
    EXPECT_EQ(stored.value("Top").toInt(), 234);
}

TEST_F(MainWindowTest, MenusCarryTheirCaptionsAndShortcuts)
{
    TfrmOrvane &w = Start();
    // Captions are compared exactly, with their '&' accelerators and trailing spaces. An empty
    // shortcut text means the entry has none.
    const struct {
        QAction *Item;
        const char *Caption;
        const char *Shortcut;
    } items[] = {
        {Ctl<QMenu>(w, "mnuSMLFile")->menuAction(), "&SML File", ""},
        {Ctl<QAction>(w, "mnuDefaultSML"), "Default SML", ""},
        {Ctl<QAction>(w, "mnuSMLFileOpen"), "&Open ", "Ctrl+O"},
        {Ctl<QAction>(w, "mnuSaveSML"), "&Save ", "Ctrl+S"},
        {Ctl<QAction>(w, "mnuSaveSMLAs"), "Save &As...", "Ctrl+Shift+S"},
        {Ctl<QAction>(w, "FilePrintItem"), "&Print", "Ctrl+P"},
        {Ctl<QAction>(w, "mnuExportPDF"), "&Export PDF...", ""},
        {Ctl<QAction>(w, "mnuPrintSetup"), "Prin&t Setup...", ""},
        {Ctl<QAction>(w, "mnuFileExitItem"), "E&xit", ""},
        {Ctl<QMenu>(w, "mnuWAVFile")->menuAction(), "&WAV File", ""},
        {Ctl<QAction>(w, "mnuOpenWAV"), "&Open ", ""},
        {Ctl<QAction>(w, "mnuTagSaveWAV"), "&Save", ""},
        {Ctl<QAction>(w, "mnuTagSaveWAVAs"), "Save &As", ""},
        {Ctl<QAction>(w, "mnuTakeRecordingValues"), "&Take Values from Recording...", ""},
        {Ctl<QMenu>(w, "mnuJPGFile")->menuAction(), "JPG File", ""},
        {Ctl<QAction>(w, "mnuOpenJPG"), "Open", ""},
        {Ctl<QAction>(w, "mnuTagSaveJPG"), "&Save", ""},
        {Ctl<QAction>(w, "mnuTagSaveJPGAs"), "Save& As", ""},
        {Ctl<QAction>(w, "mnuManual"), "&Manual", "F1"},
        {Ctl<QAction>(w, "mnuShowHints"), "Show Hints", ""},
        {Ctl<QAction>(w, "mnuAbout"), "About", ""},
    };
    for (const auto &item : items) {
        SCOPED_TRACE(item.Caption);
        EXPECT_EQ(item.Item->text(), QString::fromUtf8(item.Caption));
        // QKeySequence::toString gives the portable form, such as "Ctrl+Shift+S" and "F1".
        EXPECT_EQ(item.Item->shortcut().toString(), QString::fromUtf8(item.Shortcut));
    }
    const QStringList tabs = {
        "KOVA Station", "Antenna", "Receiver", "SML", "Prototype Block Diagram", "Log"};
    // The tab count and titles are checked in order; the Receiver page is at index 2.
    ASSERT_EQ(Ctl<QTabWidget>(w, "pcOrvane")->count(), tabs.size());
    for (int i = 0; i < tabs.size(); ++i)
        EXPECT_EQ(Ctl<QTabWidget>(w, "pcOrvane")->tabText(i), tabs[i]);
}
