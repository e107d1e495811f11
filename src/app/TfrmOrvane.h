// The main window: builds the six pages, the menu bar and the status bar, reads and writes
// the per-user settings, and wires every command to the station session, which owns the
// document and decides the workflows. It shows the session's state as its IStationView.
// Every control, menu entry and action carries its control name as its object name, so
// tests and scripts find them with findChild.
//
// It fits the screen it opens on: the editing pages scroll when the window is smaller
// than they are, the window starts wholly on that screen (shrunk when it must be), and it
// uses the desktop's font. Files dropped anywhere on it are opened once the drop is over.
#pragma once

#include "app/WindowSettings.h"
#include "editor/TAntennaPage.h"
#include "editor/TReceiverPage.h"
#include "editor/TStationPage.h"
#include "session/IStationView.h"
#include "session/IUserDialogs.h"
#include "session/TStationSession.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QFileSystemWatcher;
class QTimer;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TIndicatorLight;
class TLogPage;
class TRecordingPanel;
class TStatusPanels;

class TfrmOrvane : public QMainWindow, private IStationView
{
    Q_OBJECT

public:
    // Creates the window and runs its start-up steps (FormCreate): settings, hint switch,
    // first document. settingsFile names the settings file; empty means the per-user store
    // ("KOVA Net" / "Orvane"). An error during start-up is shown by the general error
    // report and ends the start-up steps; the window exists all the same.
    explicit TfrmOrvane(std::unique_ptr<IUserDialogs> dialogs, const QString &settingsFile = {},
                        QWidget *parent = nullptr);
    ~TfrmOrvane() override;

    // The program's dialogs; every message box and file dialog goes through them.
    IUserDialogs &Dialogs() { return *FDialogs; }
    // The document and its workflows.
    TStationSession &Session() { return *FSession; }

    // Runs an event handler; an error escaping it ends it and is shown by the general error
    // report (message box titled "Orvane" with an error icon). Returns false after an error.
    bool RunGuarded(const std::function<void()> &handler);
    // The general error report of e: a message box titled "Orvane" with an error icon.
    void ReportError(const std::exception &e) override;

    // Status bar panels 0 to 5; an index outside them is ignored (reads as empty).
    QString StatusPanel(int index) const;
    void SetStatusPanel(int index, const QString &text) override;
    // The short display name of path in the window's font (170 pixels).
    QString ShortName(const QString &path) const override;
    // The settings file in use (the per-user store when none was given).
    QString SettingsFileName() const;

    // --- Commands: each runs the session's verb ---
    void btnDefaultSMLClick() { FSession->DefaultSMLCommand(); }
    void btnOpenSMLFileClick() { FSession->OpenSMLCommand(); }
    void btnSMLSaveClick() { FSession->SaveSMLCommand(); }
    void btnSMLSaveAsClick() { FSession->SaveSMLAsCommand(); }
    void btnRefreshSMLClick() { FSession->RefreshSMLCommand(); }
    void moSMLEnter() { FSession->RawXMLEntered(); }
    void btnWaveFileOpenClick() { FSession->OpenWAVCommand(); }
    void btnSaveWAVClick() { FSession->SaveWAVCommand(); }
    void btnSaveAsWAVClick() { FSession->SaveWAVAsCommand(); }
    void btnJPGFileOpenClick() { FSession->OpenJPGCommand(); }
    void btnSaveJPGClick() { FSession->SaveJPGCommand(); }
    void btnSaveAsJPGClick() { FSession->SaveJPGAsCommand(); }
    bool LoadDefaultSML() { return FSession->LoadDefaultSML(); }
    void OpenSML(const QString &FileName) { FSession->OpenSML(FileName); }
    bool SaveSML(const QString &FileName) { return FSession->SaveSML(FileName); }
    void OpenWAVfile(const QString &FileName) { FSession->OpenWAVfile(FileName); }
    bool SaveWAV(const QString &FileName) { return FSession->SaveWAV(FileName); }
    void OpenJPG(const QString &FileName) { FSession->OpenJPG(FileName); }
    bool SaveJPG(const QString &FileName) { return FSession->SaveJPG(FileName); }
    void mnuShowHintsClick();
    // Help / "Manual": the manual (what orvane(1) says) in a window of its own.
    void mnuManualClick();
    void FilePrintItemClick() { FSession->PrintCommand(); }
    void mnuPrintSetupClick() { FSession->PrintSetupCommand(); }
    void mnuExportPDFClick() { FSession->ExportPDFCommand(); }
    void mnuTakeRecordingValuesClick() { FSession->TakeRecordingValuesCommand(); }
    void mnuFileExitItemClick();
    void mnuAboutClick();

    // Opens files named from outside (command line, drop), each by its content through
    // the workflow of its kind; an error is reported and the next file is opened. A name
    // that is not absolute is taken in the current folder.
    void OpenFiles(const QStringList &files);
    // Opens the files named on the command line as OpenFiles does; an SML file among them
    // that fails leaves no other file current than one the user named.
    void OpenStartFiles(const QStringList &files);

    // Shown by Help / "About"; set by the program entry after creating the About box.
    std::function<void()> ShowAbout = [] {};

    // --- Public properties of the pages ---
    // They fill single fields and never write the document, except setFrequency, which
    // collects the Receiver page when the shown hit frequency changes.
    void setStationConstellation(const QString &value)
    {
        StationPage->setStationConstellation(value);
    }
    void setStationTarget(const QString &value) { StationPage->setStationTarget(value); }
    void setConstellationID(qint32 value) { StationPage->setConstellationID(value); }
    void setTargetID(qint32 value) { StationPage->setTargetID(value); }
    void setScanID(qint32 value) { StationPage->setScanID(value); }
    void setHitID(qint32 value) { StationPage->setHitID(value); }
    void setKOVA_Data(qint32 value) { StationPage->setKOVA_Data(value); }
    void setFalsified(bool value) { StationPage->setFalsified(value); }
    void setSMLCreateDateTime(const QString &value) { StationPage->setSMLCreateDateTime(value); }
    void setOperatingMode(const QString &value) { StationPage->setOperatingMode(value); }
    void setStationGridSquare(const QString &value) { StationPage->setStationGridSquare(value); }
    void setLatitude(float value) { StationPage->setLatitude(value); }
    void setLongitude(float value) { StationPage->setLongitude(value); }
    QString getSysOpName() const { return StationPage->getSysOpName(); }
    QString getObserversNames() const { return StationPage->getObserversNames(); }
    void setMountType(TMount value) { AntennaPage->setMountType(value); }
    void setAzimuth(float value) { AntennaPage->setAzimuth(value); }
    void setElevation(float value) { AntennaPage->setElevation(value); }
    void setDeclination(float value) { AntennaPage->setDeclination(value); }
    void setRightAscension(float value) { AntennaPage->setRightAscension(value); }
    void setAzimuthMinimum(float value) { AntennaPage->setAzimuthMinimum(value); }
    void setAzimuthMaximum(float value) { AntennaPage->setAzimuthMaximum(value); }
    void setElevationMinimum(float value) { AntennaPage->setElevationMinimum(value); }
    void setElevationMaximum(float value) { AntennaPage->setElevationMaximum(value); }
    void setSkyMapLocked(bool value) { AntennaPage->setSkyMapLocked(value); }
    void setBPFInSystem(bool value) { AntennaPage->setBPFInSystem(value); }
    void setFrequency(qint64 value) { ReceiverPage->setFrequency(value); }
    void setCenterFrequency(qint64 value) { ReceiverPage->setCenterFrequency(value); }
    void setChirp(float value) { ReceiverPage->setChirp(value); }
    void setETBin(qint32 value) { ReceiverPage->setETBin(value); }
    void setAmplitude(float value) { ReceiverPage->setAmplitude(value); }
    void setAmbiant(float value) { ReceiverPage->setAmbiant(value); }
    void setBandWidth(qint32 value) { ReceiverPage->setBandWidth(value); }
    void setVerticalRange(float value) { ReceiverPage->setVerticalRange(value); }
    void setFFTSize(qint32 value) { ReceiverPage->setFFTSize(value); }
    void setIntegration(qint32 value) { ReceiverPage->setIntegration(value); }
    void setThreshold(qint32 value) { ReceiverPage->setThreshold(value); }
    void setSegmentSize(qint32 value) { ReceiverPage->setSegmentSize(value); }
    void setLinesPerFrame(qint32 value) { ReceiverPage->setLinesPerFrame(value); }
    void setBinWidth(float value) { ReceiverPage->setBinWidth(value); }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The widgets that show one file group and its menu.
    struct TGroupWidgets {
        QGroupBox *Group = nullptr;
        TIndicatorLight *Light = nullptr;
        QLineEdit *NameBox = nullptr;
        QAbstractButton *Open = nullptr, *Save = nullptr, *SaveAs = nullptr;
        QAction *MenuOpen = nullptr, *MenuSave = nullptr, *MenuSaveAs = nullptr;
        QAction *Menu = nullptr; // the menu as a whole; null for the SML group
        // The group's further menu entries, each with the state that enables it.
        std::vector<std::pair<QAction *, bool TGroupState::*>> Commands;
    };

    void BuildMenus();
    void BuildStatusBar();
    void BuildPages();
    QWidget *BuildSMLGroup();
    QWidget *BuildRawXMLPage();
    QWidget *BuildBlockDiagram();
    void BindCommands();
    void Bind(QAbstractButton *button, void (TfrmOrvane::*handler)());
    void Bind(QAction *action, void (TfrmOrvane::*handler)());
    TGroupWidgets &GroupWidgets(TFileGroup group);

    void FormCreate();
    // Puts the window where the settings say; returns what they hold.
    TStoredWindow ReadSettings();
    // Moves and, where it must, shrinks the window so that it lies wholly on its screen.
    void KeepOnScreen();
    void UpdateTitle();
    void FormClose();
    void WriteSettings();
    void ApplyHintSwitch(bool on);

    // --- IStationView ---
    // The pages' own show and collect steps.
    void ShowTitle(const IXMLKOVA_Station_TitleBlock &t) override
    {
        StationPage->TitleSMLToControls(t);
    }
    void ShowAntenna(const IXMLKOVA_Station_EquipmentSetup_Antenna &a) override
    {
        AntennaPage->AntennaSMLToControls(a);
    }
    void ShowReceiver(const IXMLKOVA_Station_EquipmentSetup_Receiver &r) override
    {
        ReceiverPage->ReceiverSMLToControls(r);
    }
    void CollectTitle(const IXMLKOVA_Station_TitleBlock &t, const QString &sml, const QString &jpg,
                      const QString &wav) override
    {
        StationPage->TitleControlsToSML(t, sml, jpg, wav);
    }
    void CollectAntenna(const IXMLKOVA_Station_EquipmentSetup_Antenna &a) override
    {
        AntennaPage->AntennaControlsToSML(a);
    }
    void CollectReceiver(const IXMLKOVA_Station_EquipmentSetup_Receiver &r) override
    {
        ReceiverPage->ReceiverControlsToSML(r);
    }
    void CommitTyping() override;
    void SetCreatedOn(const QString &text) override;
    void SetRawXML(const QString &text) override;
    void SetGroupState(TFileGroup group, const TGroupState &state) override;
    void SetFileNameBox(TFileGroup group, const QString &text) override;
    void ShowPreview(const QImage &picture) override;
    void ShowRecording(const TRecordingShown &recording) override;
    void LetPaint() override;
    std::unique_ptr<ISaveProgress> BeginSaveProgress(const QString &action) override;
    void Log(const QString &text) override;
    // The SML File menu's entries for the recent files.
    void ShowRecentSMLFiles(const QStringList &files) override;
    void ShowDocumentName(const QString &name) override;
    void ShowModified(bool modified) override;
    void WatchSMLFile(const QString &fileName) override;

    std::unique_ptr<IUserDialogs> FDialogs;
    QString FSettingsFile;
    QString FCaption;      // the program's caption, with the bitness suffix once started
    QString FDocumentName; // the document's name in the title bar
    // Changes on disk of the current SML file, and edits of the pages: each is looked at
    // once things have settled, through the session.
    QFileSystemWatcher *FWatcher = nullptr;
    QTimer *FDiskCheck = nullptr;
    QTimer *FEditCheck = nullptr;
    bool FPlaced = false; // put on its screen once it was first shown
    TStatusPanels *FPanels = nullptr;
    std::array<TGroupWidgets, 3> FGroups;

    QTabWidget *pcOrvane = nullptr;
    TStationPage *StationPage = nullptr;
    TAntennaPage *AntennaPage = nullptr;
    TReceiverPage *ReceiverPage = nullptr;
    TLogPage *tsLog = nullptr;
    TRecordingPanel *FRecordingPanel = nullptr;
    QPushButton *btnOpenSMLFile = nullptr;
    QPushButton *btnSMLSave = nullptr;
    QPushButton *btnSMLSaveAs = nullptr;
    QPushButton *btnDefaultSML = nullptr;
    QLineEdit *edSMLFileName = nullptr;
    QPushButton *btnRefreshSML = nullptr;
    QPlainTextEdit *moSML = nullptr;
    QAction *mnuShowHints = nullptr;
    QMenu *FSMLMenu = nullptr;
    QAction *FRecentEnd = nullptr;
    std::vector<QAction *> FRecentActions;

    // Last: it shows its state through the widgets above from its construction on.
    std::unique_ptr<TStationSession> FSession;
};
