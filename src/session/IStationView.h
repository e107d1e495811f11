// What the station session needs of the screen: the pages' show and collect steps, the
// raw XML page, the three file groups and their menus, the status bar, the preview, and
// a few services of the window (display names, painting, progress, the log, the error
// report). The main window implements it with widgets; tests with a fake that records.
#pragma once

#include "media/TagProgress.h"
#include "session/RecordingShown.h"
#include "sml/KOVA_SML.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <exception>
#include <memory>

// The file groups of the Station page, each with its menu (the SML menu is the window's
// first menu).
enum class TFileGroup { SML, WAV, JPG };

// What a file group shows: the session decides, the view draws. A command's button and
// its menu entry are always enabled together.
struct TGroupState {
    bool Enabled = true;     // the group box takes input (not while a save runs)
    bool Ready = false;      // the ready colour (a document is open, no save runs)
    bool Lit = false;        // the indicator light
    bool CanOpen = true;     // Open
    bool CanSave = false;    // Save ("Tag && Save")
    bool CanSaveAs = false;  // Save As ("Tag && SaveAs")
    bool MenuEnabled = true; // the group's menu as a whole
    // The SML group's Print and Export PDF; the WAV group's Take Values from Recording.
    bool CanPrint = false;
    bool CanTakeValues = false;

    friend bool operator==(const TGroupState &a, const TGroupState &b)
    {
        return a.Enabled == b.Enabled && a.Ready == b.Ready && a.Lit == b.Lit &&
               a.CanOpen == b.CanOpen && a.CanSave == b.CanSave && a.CanSaveAs == b.CanSaveAs &&
               a.MenuEnabled == b.MenuEnabled && a.CanPrint == b.CanPrint &&
               a.CanTakeValues == b.CanTakeValues;
    }
    friend bool operator!=(const TGroupState &a, const TGroupState &b) { return !(a == b); }
};

// A long save's progress on screen while this object lives: shown after a moment, the
// text it replaced put back when the save fails.
class ISaveProgress
{
public:
    virtual ~ISaveProgress() = default;
    // The callback to hand to the save; valid while this object lives.
    virtual TTagProgress Callback() = 0;
};

class IStationView
{
public:
    virtual ~IStationView() = default;

    // The pages' show steps. Errors of the document layer pass to the caller.
    virtual void ShowTitle(const IXMLKOVA_Station_TitleBlock &title) = 0;
    virtual void ShowAntenna(const IXMLKOVA_Station_EquipmentSetup_Antenna &antenna) = 0;
    virtual void ShowReceiver(const IXMLKOVA_Station_EquipmentSetup_Receiver &receiver) = 0;
    // The pages' collect steps; the title block records the given file names.
    virtual void CollectTitle(const IXMLKOVA_Station_TitleBlock &title, const QString &sml,
                              const QString &jpg, const QString &wav) = 0;
    virtual void CollectAntenna(const IXMLKOVA_Station_EquipmentSetup_Antenna &antenna) = 0;
    virtual void CollectReceiver(const IXMLKOVA_Station_EquipmentSetup_Receiver &receiver) = 0;
    // Commits a number still being typed into a page field, as leaving the field would.
    virtual void CommitTyping() = 0;
    // The Station page's creation date and time.
    virtual void SetCreatedOn(const QString &text) = 0;

    // The raw XML page's text.
    virtual void SetRawXML(const QString &text) = 0;
    // A file group: its state, and the text of its file-name box.
    virtual void SetGroupState(TFileGroup group, const TGroupState &state) = 0;
    virtual void SetFileNameBox(TFileGroup group, const QString &text) = 0;
    // Status bar panels 0 to 5; other indexes are ignored.
    virtual void SetStatusPanel(int index, const QString &text) = 0;
    // The picture preview; a null image clears it.
    virtual void ShowPreview(const QImage &picture) = 0;
    // What the open recording says beside the document (nothing when none is open).
    virtual void ShowRecording(const TRecordingShown &recording) = 0;

    // The short display name of a path, as the file-name boxes show it.
    virtual QString ShortName(const QString &path) const = 0;
    // Lets the window draw what changed, before a long step.
    virtual void LetPaint() = 0;
    // Shows the progress of a save of action ("Saving WAV file") while the result lives.
    virtual std::unique_ptr<ISaveProgress> BeginSaveProgress(const QString &action) = 0;
    // The application's log.
    virtual void Log(const QString &text) = 0;
    // The recent SML files, newest first, as the SML File menu lists them.
    virtual void ShowRecentSMLFiles(const QStringList &files) = 0;
    // The document's name in the title bar ("station.sml", or "<default>"), and whether it
    // carries the modified marker.
    virtual void ShowDocumentName(const QString &name) = 0;
    virtual void ShowModified(bool modified) = 0;
    // The SML file whose changes by other programs the window reports through
    // TStationSession::CheckSMLFileOnDisk; empty: none.
    virtual void WatchSMLFile(const QString &fileName) = 0;
    // The general error report, for an error a step reports and goes on after.
    virtual void ReportError(const std::exception &error) = 0;
};
