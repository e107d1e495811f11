#include "app/TfrmOrvane.h"

#include "about/BitnessSuffix.h"
#include "app/ErrorReport.h"
#include "app/GroupColour.h"
#include "app/RecentFileCaptions.h"
#include "app/TBlockDiagramView.h"
#include "app/TLogPage.h"
#include "app/TLogger.h"
#include "app/TManualWindow.h"
#include "app/TRecordingPanel.h"
#include "app/TSaveProgress.h"
#include "app/TStatusPanel.h"
#include "app/WindowPlacement.h"
#include "app/WindowSettings.h"
#include "editor/Hint.h"
#include "editor/PageControls.h"
#include "editor/ShortDisplayName.h"
#include "editor/TIndicatorLight.h"
#include "editor/TNumericEntry.h"
#include "editor/TReceiverPage.h"
#include "editor/TStationPage.h"
#include "io/FilePaths.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <tuple>

namespace
{

constexpr std::array<int, 6> PanelWidths{50, 150, 50, 250, 50, 150};

// The client area the window asks for at first: 768 by 611 below its menu bar.
constexpr QSize FirstClientSize(768, 611);

// The page's child control of that name; the pages build every control they own.
template <class T> T *ControlOf(const QWidget &page, const char *name)
{
    T *control = page.findChild<T *>(QLatin1String(name));
    Q_ASSERT(control);
    return control;
}

// The local files a drag carries; empty when it carries anything else.
QStringList DroppedFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            return {};
        files << url.toLocalFile();
    }
    return files;
}

// The progress of a long save in status panel 5, kept while the save runs.
class TPanelProgress : public ISaveProgress
{
public:
    TPanelProgress(TfrmOrvane &window, const QString &action)
        : FProgress(
              window, [&window](const QString &text) { window.SetStatusPanel(5, text); }, action,
              window.StatusPanel(5))
    {
    }
    TTagProgress Callback() override { return FProgress.Callback(); }

private:
    TSaveProgress FProgress;
};

} // namespace

TfrmOrvane::TfrmOrvane(std::unique_ptr<IUserDialogs> dialogs, const QString &settingsFile,
                       QWidget *parent)
    : QMainWindow(parent), FDialogs(std::move(dialogs)), FSettingsFile(settingsFile),
      FCaption(QStringLiteral("K O V A   O r v a n e"))
{
    // No font of its own: the desktop's applies, as in every other program, and the layouts
    // grow with it.
    UpdateTitle();
    // Files dropped anywhere: widgets that take no drop of their own pass it up to here.
    setAcceptDrops(true);
    FWatcher = new QFileSystemWatcher(this);
    FDiskCheck = new QTimer(this);
    FEditCheck = new QTimer(this);
    // A file being written sends a burst of notices; it is looked at once they stop.
    for (QTimer *timer : {FDiskCheck, FEditCheck}) {
        timer->setSingleShot(true);
        timer->setInterval(250);
    }

    BuildMenus();
    BuildStatusBar();
    BuildPages();
    FSession = std::make_unique<TStationSession>(*FDialogs, static_cast<IStationView &>(*this));
    BindCommands();

    resize(FirstClientSize + QSize(0, menuBar()->sizeHint().height()));
    move(40, 312);
    qApp->installEventFilter(this);

    RunGuarded([this] { FormCreate(); });
}

TfrmOrvane::~TfrmOrvane()
{
    qApp->removeEventFilter(this);
}

bool TfrmOrvane::RunGuarded(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception &e) {
        ReportError(e);
        return false;
    }
}

void TfrmOrvane::ReportError(const std::exception &e)
{
    Dialogs().MessageDlg(ErrorReportText(e), TMsgDlgButtons::OK, TMsgDlgType::Error);
}

QString TfrmOrvane::StatusPanel(int index) const
{
    if (index < 0 || index >= FPanels->Count())
        return {};
    return FPanels->Text(index);
}

void TfrmOrvane::SetStatusPanel(int index, const QString &text)
{
    if (index >= 0 && index < FPanels->Count())
        FPanels->SetText(index, text);
}

QString TfrmOrvane::ShortName(const QString &path) const
{
    return ShortDisplayName(path, QFontMetrics(font()));
}

QString TfrmOrvane::SettingsFileName() const
{
    return WindowSettingsFileName(FSettingsFile);
}

// --- Building the window ---

void TfrmOrvane::Bind(QAbstractButton *button, void (TfrmOrvane::*handler)())
{
    connect(button, &QAbstractButton::clicked, this,
            [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
}

void TfrmOrvane::Bind(QAction *action, void (TfrmOrvane::*handler)())
{
    connect(action, &QAction::triggered, this,
            [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
}

void TfrmOrvane::BuildMenus()
{
    QMenuBar *mnuMain = Named(menuBar(), "mnuMain");
    const auto menu = [mnuMain](const QString &caption, const char *name) {
        QMenu *created = Named(mnuMain->addMenu(caption), name);
        created->menuAction()->setObjectName(QLatin1String(name));
        return created;
    };
    const auto action = [](QMenu *in, const QString &caption, const char *name) {
        return Named(in->addAction(caption), name);
    };
    QMenu *mnuSMLFile = menu(QStringLiteral("&SML File"), "mnuSMLFile");
    QAction *mnuDefaultSML = action(mnuSMLFile, QStringLiteral("Default SML"), "mnuDefaultSML");
    mnuSMLFile->addSeparator();
    TGroupWidgets &sml = GroupWidgets(TFileGroup::SML);
    sml.MenuOpen = action(mnuSMLFile, QStringLiteral("&Open "), "mnuSMLFileOpen");
    sml.MenuOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    sml.MenuSave = action(mnuSMLFile, QStringLiteral("&Save "), "mnuSaveSML");
    sml.MenuSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    sml.MenuSaveAs = action(mnuSMLFile, QStringLiteral("Save &As..."), "mnuSaveSMLAs");
    sml.MenuSaveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    mnuSMLFile->addSeparator();
    QAction *FilePrintItem = action(mnuSMLFile, QStringLiteral("&Print"), "FilePrintItem");
    FilePrintItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    QAction *mnuExportPDF = action(mnuSMLFile, QStringLiteral("&Export PDF..."), "mnuExportPDF");
    QAction *mnuPrintSetup = action(mnuSMLFile, QStringLiteral("Prin&t Setup..."), "mnuPrintSetup");
    sml.Commands = {{FilePrintItem, &TGroupState::CanPrint},
                    {mnuExportPDF, &TGroupState::CanPrint}};
    // The recent files go between these two separators.
    mnuSMLFile->addSeparator();
    FRecentEnd = mnuSMLFile->addSeparator();
    FRecentEnd->setVisible(false);
    QAction *mnuFileExitItem = action(mnuSMLFile, QStringLiteral("E&xit"), "mnuFileExitItem");
    FSMLMenu = mnuSMLFile;

    QMenu *mnuWAVFile = menu(QStringLiteral("&WAV File"), "mnuWAVFile");
    TGroupWidgets &wav = GroupWidgets(TFileGroup::WAV);
    wav.Menu = mnuWAVFile->menuAction();
    wav.MenuOpen = action(mnuWAVFile, QStringLiteral("&Open "), "mnuOpenWAV");
    wav.MenuSave = action(mnuWAVFile, QStringLiteral("&Save"), "mnuTagSaveWAV");
    wav.MenuSaveAs = action(mnuWAVFile, QStringLiteral("Save &As"), "mnuTagSaveWAVAs");
    mnuWAVFile->addSeparator();
    QAction *mnuTakeRecordingValues = action(
        mnuWAVFile, QStringLiteral("&Take Values from Recording..."), "mnuTakeRecordingValues");
    wav.Commands = {{mnuTakeRecordingValues, &TGroupState::CanTakeValues}};

    QMenu *mnuJPGFile = menu(QStringLiteral("JPG File"), "mnuJPGFile");
    TGroupWidgets &jpg = GroupWidgets(TFileGroup::JPG);
    jpg.Menu = mnuJPGFile->menuAction();
    jpg.MenuOpen = action(mnuJPGFile, QStringLiteral("Open"), "mnuOpenJPG");
    jpg.MenuSave = action(mnuJPGFile, QStringLiteral("&Save"), "mnuTagSaveJPG");
    jpg.MenuSaveAs = action(mnuJPGFile, QStringLiteral("Save& As"), "mnuTagSaveJPGAs");

    QMenu *mnuHelp = menu(QStringLiteral("Help"), "mnuHelp");
    QAction *mnuManual = action(mnuHelp, QStringLiteral("&Manual"), "mnuManual");
    mnuManual->setShortcut(QKeySequence(Qt::Key_F1));
    mnuHelp->addSeparator();
    mnuShowHints = action(mnuHelp, QStringLiteral("Show Hints"), "mnuShowHints");
    mnuShowHints->setCheckable(true);
    mnuShowHints->setChecked(true);
    mnuShowHints->setToolTip(QStringLiteral("turn on/off all hints"));
    mnuShowHints->setStatusTip(QStringLiteral("turn on/off all hints"));
    QAction *mnuAbout = action(mnuHelp, QStringLiteral("About"), "mnuAbout");

    Bind(mnuDefaultSML, &TfrmOrvane::btnDefaultSMLClick);
    Bind(FilePrintItem, &TfrmOrvane::FilePrintItemClick);
    Bind(mnuExportPDF, &TfrmOrvane::mnuExportPDFClick);
    Bind(mnuPrintSetup, &TfrmOrvane::mnuPrintSetupClick);
    Bind(mnuTakeRecordingValues, &TfrmOrvane::mnuTakeRecordingValuesClick);
    Bind(mnuFileExitItem, &TfrmOrvane::mnuFileExitItemClick);
    Bind(mnuAbout, &TfrmOrvane::mnuAboutClick);
    Bind(mnuManual, &TfrmOrvane::mnuManualClick);
    connect(mnuShowHints, &QAction::toggled, this,
            [this](bool on) { RunGuarded([this, on] { ApplyHintSwitch(on); }); });
}

void TfrmOrvane::BuildStatusBar()
{
    auto *sbOrvane = Named(new TStatusBar(this), "sbOrvane");
    setStatusBar(sbOrvane);
    sbOrvane->setSizeGripEnabled(false);
    FPanels = new TStatusPanels({PanelWidths.begin(), PanelWidths.end()}, sbOrvane);
    sbOrvane->addWidget(FPanels, 1);
    FPanels->SetFixedText(0, QStringLiteral("Stat:"));
    FPanels->SetFixedText(2, QStringLiteral("Hint:"));
    FPanels->SetFixedText(4, QStringLiteral("Event"));
}

QWidget *TfrmOrvane::BuildSMLGroup()
{
    auto *gbSML = Named(new QGroupBox(QStringLiteral("SML")), "gbSML");
    SetGroupColour(*gbSML, ScrollBarColour());

    auto *ledSMLOpen = Named(new TIndicatorLight(QStringLiteral("SML Open"), gbSML), "ledSMLOpen");
    btnOpenSMLFile = Named(new QPushButton(QStringLiteral("Open"), gbSML), "btnOpenSMLFile");
    btnSMLSave = Named(new QPushButton(QStringLiteral("&Save "), gbSML), "btnSMLSave");
    // The caption's access key is the "&SML File" menu's too: Alt+S opens that menu at once
    // (and Alt+S, S saves through it), so the button takes no key of its own.
    btnSMLSave->setShortcut(QKeySequence());
    btnSMLSaveAs = Named(new QPushButton(QStringLiteral("Save As"), gbSML), "btnSMLSaveAs");
    btnDefaultSML = Named(new QPushButton(QStringLiteral("Default SML"), gbSML), "btnDefaultSML");
    edSMLFileName =
        Named(new QLineEdit(QStringLiteral("{XML file Name - auto set}"), gbSML), "edSMLFileName");
    edSMLFileName->setReadOnly(true);

    ApplyHint(*btnOpenSMLFile, QStringLiteral("Load SML | Open an existing SML file"));
    ApplyHint(*btnSMLSave, QStringLiteral(" SML | Save current SML"));
    ApplyHint(*btnSMLSaveAs, QStringLiteral("New SML | Save current SML to a new file"));
    ApplyHint(*btnDefaultSML, QStringLiteral("Default SML | Open the Default SML file"));
    ApplyHint(*edSMLFileName,
              QStringLiteral("Name & Location | Truncated XML file name and location"));

    auto *layout = new QVBoxLayout(gbSML);
    auto *top = new QHBoxLayout;
    top->addWidget(ledSMLOpen);
    top->addStretch();
    top->addWidget(btnDefaultSML);
    layout->addLayout(top);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnOpenSMLFile);
    buttons->addWidget(btnSMLSave);
    buttons->addWidget(btnSMLSaveAs);
    layout->addLayout(buttons);
    layout->addWidget(edSMLFileName);
    layout->addStretch();

    // 261 pixels wide, or wider when the desktop's font needs it for the captions; a
    // button's caption, not the style's wish for wide buttons, sets its least width.
    for (QPushButton *button : {btnOpenSMLFile, btnSMLSave, btnSMLSaveAs, btnDefaultSML}) {
        const QStyle &style = *button->style();
        button->setMinimumWidth(
            button->fontMetrics().horizontalAdvance(button->text().remove(QLatin1Char('&'))) +
            2 * (style.pixelMetric(QStyle::PM_ButtonMargin) +
                 style.pixelMetric(QStyle::PM_DefaultFrameWidth)) +
            2);
    }
    gbSML->setFixedWidth(std::max(261, gbSML->minimumSizeHint().width()));

    TGroupWidgets &sml = GroupWidgets(TFileGroup::SML);
    sml.Group = gbSML;
    sml.Light = ledSMLOpen;
    sml.NameBox = edSMLFileName;
    sml.Open = btnOpenSMLFile;
    sml.Save = btnSMLSave;
    sml.SaveAs = btnSMLSaveAs;
    return gbSML;
}

QWidget *TfrmOrvane::BuildRawXMLPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *pnlSML = Named(new QWidget(page), "pnlSML");
    pnlSML->setFixedHeight(25);
    SetGroupColour(*pnlSML, QColor(192, 220, 192));
    btnRefreshSML = Named(new QPushButton(QStringLiteral(" Refresh SML"), pnlSML), "btnRefreshSML");
    auto *bar = new QHBoxLayout(pnlSML);
    bar->setContentsMargins(2, 1, 2, 1);
    bar->addWidget(btnRefreshSML);
    bar->addStretch();

    moSML = Named(new QPlainTextEdit(QStringLiteral("No SML Loaded..."), page), "moSML");
    moSML->setLineWrapMode(QPlainTextEdit::NoWrap);
    moSML->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    moSML->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    moSML->installEventFilter(this);

    layout->addWidget(pnlSML);
    layout->addWidget(moSML);
    return page;
}

QWidget *TfrmOrvane::BuildBlockDiagram()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(3, 24, 3, 3);
    layout->addWidget(Named(new TBlockDiagramView(page), "imgBlockDiagram"), 0,
                      Qt::AlignLeft | Qt::AlignTop);
    return page;
}

void TfrmOrvane::BuildPages()
{
    pcOrvane = Named(new QTabWidget(this), "pcOrvane");
    pcOrvane->setStatusTip(QStringLiteral(" "));

    // A page scrolls when the window is smaller than it (a small screen, a large scale or
    // font): every control and the whole block diagram stay reachable.
    const auto hosted = [](QWidget *page) {
        auto *sheet = new QScrollArea;
        sheet->setWidget(page);
        sheet->setWidgetResizable(true);
        sheet->setFrameShape(QFrame::NoFrame);
        return sheet;
    };
    StationPage = new TStationPage;
    QWidget *tsKOVAStation = hosted(StationPage);
    QWidget *smlGroup = BuildSMLGroup();
    StationPage->InstallSMLGroup(smlGroup);
    AntennaPage = new TAntennaPage;
    ReceiverPage = new TReceiverPage;
    FRecordingPanel = new TRecordingPanel;
    ReceiverPage->InstallRecordingPanel(FRecordingPanel);
    tsLog = new TLogPage;

    const struct {
        QWidget *Page;
        const char *Name;
        const char *Caption;
    } pages[] = {
        {tsKOVAStation, "tsKOVAStation", "KOVA Station"},
        {hosted(AntennaPage), "tsAntenna", "Antenna"},
        {hosted(ReceiverPage), "tsReceiver", "Receiver"},
        {BuildRawXMLPage(), "tsXML", "SML"},
        {hosted(BuildBlockDiagram()), "tsPrototypeBlockDiagram", "Prototype Block Diagram"},
        {tsLog, "tsLog", "Log"}};
    for (const auto &page : pages) {
        page.Page->setObjectName(QString::fromLatin1(page.Name));
        pcOrvane->addTab(page.Page, QString::fromLatin1(page.Caption));
    }

    // The WAV and JPG groups are the Station page's.
    const auto fileGroup = [this](TFileGroup group, const char *box, const char *light,
                                  const char *name, const char *open, const char *save,
                                  const char *saveAs) {
        TGroupWidgets &w = GroupWidgets(group);
        w.Group = ControlOf<QGroupBox>(*StationPage, box);
        w.Light = ControlOf<TIndicatorLight>(*StationPage, light);
        w.NameBox = ControlOf<QLineEdit>(*StationPage, name);
        w.Open = ControlOf<QAbstractButton>(*StationPage, open);
        w.Save = ControlOf<QAbstractButton>(*StationPage, save);
        w.SaveAs = ControlOf<QAbstractButton>(*StationPage, saveAs);
    };
    fileGroup(TFileGroup::WAV, "gbWavFile", "ledWAVOpen", "edWAVFileName", "btnWaveFileOpen",
              "btnSaveWAV", "btnSaveAsWAV");
    fileGroup(TFileGroup::JPG, "gbJPGFile", "ledJPGOpen", "edJPGFileName", "btnJPGFileOpen",
              "btnSaveJPG", "btnSaveAsJPG");

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(pcOrvane);
    setCentralWidget(central);
}

TfrmOrvane::TGroupWidgets &TfrmOrvane::GroupWidgets(TFileGroup group)
{
    return FGroups[size_t(group)];
}

void TfrmOrvane::BindCommands()
{
    const struct {
        TFileGroup Group;
        void (TfrmOrvane::*Open)();
        void (TfrmOrvane::*Save)();
        void (TfrmOrvane::*SaveAs)();
    } commands[] = {
        {TFileGroup::SML, &TfrmOrvane::btnOpenSMLFileClick, &TfrmOrvane::btnSMLSaveClick,
         &TfrmOrvane::btnSMLSaveAsClick},
        {TFileGroup::WAV, &TfrmOrvane::btnWaveFileOpenClick, &TfrmOrvane::btnSaveWAVClick,
         &TfrmOrvane::btnSaveAsWAVClick},
        {TFileGroup::JPG, &TfrmOrvane::btnJPGFileOpenClick, &TfrmOrvane::btnSaveJPGClick,
         &TfrmOrvane::btnSaveAsJPGClick},
    };
    for (const auto &c : commands) {
        const TGroupWidgets &w = GroupWidgets(c.Group);
        Bind(w.Open, c.Open);
        Bind(w.MenuOpen, c.Open);
        Bind(w.Save, c.Save);
        Bind(w.MenuSave, c.Save);
        Bind(w.SaveAs, c.SaveAs);
        Bind(w.MenuSaveAs, c.SaveAs);
    }
    Bind(btnDefaultSML, &TfrmOrvane::btnDefaultSMLClick);
    Bind(btnRefreshSML, &TfrmOrvane::btnRefreshSMLClick);
    // A shape-kind click and a hit-frequency change write their page at once.
    AntennaPage->SetCollectRequest(
        [this] { RunGuarded([this] { FSession->CollectAntennaNow(); }); });
    ReceiverPage->SetCollectRequest(
        [this] { RunGuarded([this] { FSession->CollectReceiverNow(); }); });

    connect(FWatcher, &QFileSystemWatcher::fileChanged, this, [this](const QString &file) {
        // A file replaced by a rename leaves the watch behind on the old one.
        FWatcher->removePath(file);
        if (QFileInfo::exists(file))
            FWatcher->addPath(file);
        FDiskCheck->start();
    });
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, FDiskCheck,
            qOverload<>(&QTimer::start));
    // Looked at again later while a question of the session is open or a save runs.
    connect(FDiskCheck, &QTimer::timeout, this, [this] {
        RunGuarded([this] {
            if (!FSession->CheckSMLFileOnDisk())
                FDiskCheck->start();
        });
    });
    connect(FEditCheck, &QTimer::timeout, this,
            [this] { RunGuarded([this] { FSession->UpdateModifiedMarker(); }); });
}

// --- Start-up and close ---

void TfrmOrvane::FormCreate()
{
    const TStoredWindow stored = ReadSettings();
    KeepOnScreen();
    // Maximised over the normal place just set, as it was left.
    if (stored.Maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    pcOrvane->setCurrentIndex(0);
    mnuShowHintsClick();
    tsLog->SetUpLogger();
    FSession->OpenFirstDocument(stored.SMLFile.value_or(QString()), stored.RecentFiles);
    FCaption += BitnessSuffix();
    UpdateTitle();
}

TStoredWindow TfrmOrvane::ReadSettings()
{
    const TStoredWindow stored = ReadWindowSettings(FSettingsFile);
    if (stored.Size)
        resize(*stored.Size);
    if (stored.Left)
        move(*stored.Left, y());
    if (stored.Top) {
        move(x(), *stored.Top);
        // A window left on a second monitor that is no longer there comes back.
        if (QGuiApplication::screens().size() == 1 && x() > 640)
            move(200, y());
    }
    return stored;
}

void TfrmOrvane::KeepOnScreen()
{
    // The screen the window opens on: the one holding its top-left corner, else the first.
    QScreen *screen = QGuiApplication::screenAt(pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Before the window manager has framed the window its frame is not known: room is kept
    // for a title bar.
    QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (frame.isNull())
        frame.setTop(style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const TWindowPlace place =
        PlaceOnScreen(pos(), size(), frame, screen->availableGeometry(), minimumSizeHint());
    resize(place.Size);
    move(place.Position);
}

void TfrmOrvane::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Now the frame is known, or about to be. A maximised window is the window manager's
    // to place; its normal place was fitted at the start.
    if (!FPlaced) {
        FPlaced = true;
        if (!isMaximized())
            KeepOnScreen();
    }
}

void TfrmOrvane::WriteSettings()
{
    // A maximised window stores the place it goes back to, as pos() and size() would give
    // there: the frame's corner and the client area.
    TWindowState state{pos(), size(), isMaximized()};
    if (state.Maximized) {
        const QRect normal = normalGeometry();
        const QPoint frame = geometry().topLeft() - pos();
        state.Position = normal.topLeft() - frame;
        state.Size = normal.size();
    }
    // Another window may have written its recent files since this one started.
    WriteWindowSettings(FSettingsFile, state, FSession->SMLFileName(),
                        FSession->RecentSMLFilesMergedWith(ReadRecentFiles(FSettingsFile)));
}

// --- The title bar ---

void TfrmOrvane::UpdateTitle()
{
    // "station.sml[*] — K O V A   O r v a n e (64 Bit)": Qt shows "[*]" as "*" while the
    // window is marked modified; a literal "[*]" in a name is written twice.
    QString name = FDocumentName;
    name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(name.isEmpty() ? FCaption : name + QStringLiteral("[*] \u2014 ") + FCaption);
}

void TfrmOrvane::ShowDocumentName(const QString &name)
{
    FDocumentName = name;
    UpdateTitle();
}

void TfrmOrvane::ShowModified(bool modified)
{
    setWindowModified(modified);
}

// --- Changes of the SML file on disk ---

void TfrmOrvane::WatchSMLFile(const QString &fileName)
{
    if (!FWatcher->files().isEmpty())
        FWatcher->removePaths(FWatcher->files());
    if (!FWatcher->directories().isEmpty())
        FWatcher->removePaths(FWatcher->directories());
    if (fileName.isEmpty())
        return;
    // The folder too: a program that replaces the file (write and rename) leaves the watch
    // on the old one.
    FWatcher->addPath(fileName);
    FWatcher->addPath(FolderOf(fileName));
}

// --- Recent files ---

void TfrmOrvane::ShowRecentSMLFiles(const QStringList &files)
{
    // Old entries go once their own click (which may have led here) is over.
    for (QAction *old : FRecentActions) {
        FSMLMenu->removeAction(old);
        old->setObjectName(QString());
        old->deleteLater();
    }
    FRecentActions.clear();
    const QStringList captions = RecentFileCaptions(files);
    for (int i = 0; i < files.size(); ++i) {
        const QString file = files[i];
        auto *open = new QAction(captions[i], FSMLMenu);
        open->setObjectName(QStringLiteral("mnuRecentFile%1").arg(i + 1));
        open->setStatusTip(file);
        open->setToolTip(file);
        connect(open, &QAction::triggered, this,
                [this, file] { RunGuarded([this, file] { FSession->OpenRecentSMLFile(file); }); });
        FSMLMenu->insertAction(FRecentEnd, open);
        FRecentActions.push_back(open);
    }
    FRecentEnd->setVisible(!FRecentActions.empty());
}

// --- Files from outside ---

void TfrmOrvane::OpenFiles(const QStringList &files)
{
    for (const QString &file : files)
        RunGuarded([this, &file] { FSession->OpenFile(AbsolutePath(file)); });
}

void TfrmOrvane::OpenStartFiles(const QStringList &files)
{
    QStringList absolute;
    for (const QString &file : files)
        absolute << AbsolutePath(file);
    RunGuarded([this, &absolute] { FSession->OpenStartFiles(absolute); });
}

void TfrmOrvane::dragEnterEvent(QDragEnterEvent *event)
{
    if (!DroppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TfrmOrvane::dragMoveEvent(QDragMoveEvent *event)
{
    if (!DroppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TfrmOrvane::dropEvent(QDropEvent *event)
{
    const QStringList files = DroppedFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    // Opened once the drop is over: a question it raises would otherwise keep the program
    // the files came from waiting for the drop to end.
    QTimer::singleShot(0, this, [this, files] { OpenFiles(files); });
}

void TfrmOrvane::FormClose()
{
    FSession->Close();
    WriteSettings();
}

void TfrmOrvane::closeEvent(QCloseEvent *event)
{
    // Unsaved changes are saved or given up as the user says; Cancel keeps the window.
    bool close = false;
    if (RunGuarded([this, &close] { close = FSession->QueryClose(); }) && close) {
        RunGuarded([this] { FormClose(); });
        event->accept();
    } else {
        event->ignore();
    }
}

// --- Hints ---

void TfrmOrvane::mnuShowHintsClick()
{
    mnuShowHints->toggle();
}

void TfrmOrvane::ApplyHintSwitch(bool on)
{
    StationPage->SetHintsCaption(on);
}

bool TfrmOrvane::event(QEvent *event)
{
    if (event->type() == QEvent::StatusTip) {
        // DisplayHint: the long part of the hint goes to panel 3, whatever the hint switch says.
        SetStatusPanel(3, static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    // Back from another program, which may have changed the SML file: looked at, as text
    // editors do.
    if (event->type() == QEvent::WindowActivate)
        FDiskCheck->start();
    return QMainWindow::event(event);
}

bool TfrmOrvane::eventFilter(QObject *watched, QEvent *event)
{
    // Files dropped anywhere on the window are opened, also over a text field, which
    // would otherwise take their names as text.
    const auto *widget = qobject_cast<QWidget *>(watched);
    if (widget && widget != this && widget->window() == this) {
        switch (event->type()) {
        case QEvent::DragEnter:
            dragEnterEvent(static_cast<QDragEnterEvent *>(event));
            if (event->isAccepted())
                return true;
            break;
        case QEvent::DragMove:
            dragMoveEvent(static_cast<QDragMoveEvent *>(event));
            if (event->isAccepted())
                return true;
            break;
        case QEvent::Drop:
            dropEvent(static_cast<QDropEvent *>(event));
            if (event->isAccepted())
                return true;
            break;
        default:
            break;
        }
    }
    // An edit on a page may change what a save would write: the title's marker follows.
    if (widget && pcOrvane->isAncestorOf(widget) &&
        (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::Wheel || event->type() == QEvent::FocusOut))
        FEditCheck->start();
    if (event->type() == QEvent::ToolTip && !mnuShowHints->isChecked()) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && (widget == pcOrvane || pcOrvane->isAncestorOf(widget)))
            return true;
    }
    if (watched == moSML && event->type() == QEvent::FocusIn)
        RunGuarded([this] { moSMLEnter(); });
    return QMainWindow::eventFilter(watched, event);
}

// --- Exit, About ---

void TfrmOrvane::mnuFileExitItemClick()
{
    close();
}

void TfrmOrvane::mnuAboutClick()
{
    ShowAbout();
}

void TfrmOrvane::mnuManualClick()
{
    auto *manual = findChild<TManualWindow *>(QStringLiteral("frmManual"));
    if (!manual)
        manual = new TManualWindow(this);
    manual->show();
    manual->raise();
    manual->activateWindow();
}

// --- The view of the session ---

void TfrmOrvane::SetCreatedOn(const QString &text)
{
    StationPage->setSMLCreateDateTime(text);
}

void TfrmOrvane::CommitTyping()
{
    // Invalid text stays uncommitted and keeps its error state.
    auto *const field = qobject_cast<TNumericEntry *>(QApplication::focusWidget());
    if (field && isAncestorOf(field) && field->State() == TNumericEntry::TState::Editing)
        field->Commit();
}

void TfrmOrvane::SetRawXML(const QString &text)
{
    if (text.isEmpty())
        moSML->clear();
    else
        moSML->setPlainText(text);
}

void TfrmOrvane::SetGroupState(TFileGroup group, const TGroupState &state)
{
    const TGroupWidgets &w = GroupWidgets(group);
    w.Group->setEnabled(state.Enabled);
    SetGroupColour(*w.Group, state.Ready ? ActiveCaptionGradientColour() : ScrollBarColour());
    w.Light->SetLit(state.Lit);
    for (auto [button, action, enabled] : {std::tuple{w.Open, w.MenuOpen, state.CanOpen},
                                           std::tuple{w.Save, w.MenuSave, state.CanSave},
                                           std::tuple{w.SaveAs, w.MenuSaveAs, state.CanSaveAs}}) {
        button->setEnabled(enabled);
        action->setEnabled(enabled);
    }
    if (w.Menu)
        w.Menu->setEnabled(state.MenuEnabled);
    for (const auto &[action, enabled] : w.Commands)
        action->setEnabled(state.*enabled);
}

void TfrmOrvane::SetFileNameBox(TFileGroup group, const QString &text)
{
    ShowLineText(*GroupWidgets(group).NameBox, text);
}

void TfrmOrvane::ShowPreview(const QImage &picture)
{
    StationPage->ShowPicture(picture);
}

void TfrmOrvane::ShowRecording(const TRecordingShown &recording)
{
    FRecordingPanel->Show(recording);
}

void TfrmOrvane::LetPaint()
{
    TSaveProgress::LetPaint();
}

std::unique_ptr<ISaveProgress> TfrmOrvane::BeginSaveProgress(const QString &action)
{
    return std::make_unique<TPanelProgress>(*this, action);
}

void TfrmOrvane::Log(const QString &text)
{
    Logger().Info(text);
}
