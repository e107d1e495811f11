// The station session: the one current document and everything around it (the typed
// root, title block and equipment setup, the SML, WAV and JPG file names, the loaded
// recording and picture), the re-bind, show and collect sequences, and the SML, WAV and
// JPG workflows with every rule for what the file groups and their menus offer. It knows
// no widget: it talks to the screen through IStationView and IUserDialogs, so the main
// window is its wiring and tests drive it with a fake view.
#pragma once

#include "Riff/TRiffRW.h"
#include "io/EFileError.h"
#include "io/TFileIdentity.h"
#include "media/JpgTagging.h"
#include "media/RecordingComparison.h"
#include "session/IStationView.h"
#include "session/IUserDialogs.h"
#include "session/TCountedDialogs.h"
#include "sml/KOVA_SML.h"

#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TStationSession
{
public:
    // The session shows nothing until OpenFirstDocument (or a load) runs.
    TStationSession(IUserDialogs &dialogs, IStationView &view);
    ~TStationSession();
    TStationSession(const TStationSession &) = delete;
    TStationSession &operator=(const TStationSession &) = delete;

    // --- State ---
    const TXMLDocument &Document() const { return *FDocument; }
    const IXMLKOVA_Station &Station() const { return FStation; }
    const IXMLKOVA_Station_TitleBlock &TitleBlock() const { return FTitleBlock; }
    const IXMLKOVA_Station_EquipmentSetup &EquipmentSetup() const { return FEquipmentSetup; }
    // The current SML file: the one Save writes and the name box shows, kept in the
    // settings for the next start; empty for the default document.
    QString SMLFileName() const { return FSMLFileName; }
    // The SML files opened or saved last, newest first: at most six, each once, each an
    // absolute path with links and "." and ".." resolved (so one file is listed once,
    // whatever name it was opened by). The window lists them in its SML File menu and keeps
    // them in the settings.
    const QStringList &RecentSMLFiles() const { return FRecentFiles; }
    // The recent files to keep when the settings hold stored (another window may have
    // written them since this one started): the files opened or saved here first, newest
    // first, then the stored ones, then the rest of these; a file that left the list here
    // (it had gone) stays out.
    QStringList RecentSMLFilesMergedWith(const QStringList &stored) const;
    // The recording and picture last opened or saved as (empty before the first).
    QString WAVFileName() const { return Media(TFileGroup::WAV).File; }
    QString JPGFileName() const { return Media(TFileGroup::JPG).File; }
    // Whether picture bytes are held.
    bool HasPicture() const { return FPicture && FPicture->File.IsOpen(); }
    // What each file group offers now.
    const TGroupState &Group(TFileGroup group) const { return FGroups[size_t(group)]; }
    // The raw XML page's text as the session last set it.
    const QString &RawXML() const { return FRawXML; }

    // --- The shared sequences ---
    // Takes the typed root, title block and equipment setup afresh from the document.
    void RebindSequence();
    // The pages' show steps (Station, Antenna, Receiver), then the raw XML refresh.
    void ShowSequence();
    void ShowPages();
    // The pages' collect steps (Station, Antenna, Receiver), after committing any typing.
    void CollectSequence();
    // The raw XML page shows the re-indented text of the active document (nothing without).
    void RawXMLRefresh();
    // A page asks for its own collect step at once (a shape kind click, a hit frequency).
    void CollectAntennaNow();
    void CollectReceiverNow();

    // --- Start-up and close ---
    // Takes the SML file and the recent files the settings kept from the last run, and
    // opens that file when it is there, else the default document. Names that are not
    // absolute are not taken: they meant a folder nobody knows now. A file that is there
    // but does not load is not made current, so nothing is ever saved over it: the default
    // document is shown with no file, the file leads the recent files for another try, and
    // the error is thrown.
    void OpenFirstDocument(const QString &storedFile = {}, const QStringList &recentFiles = {});
    // Whether the window may close: with unsaved changes asks "Save changes to …?" (Yes
    // saves, or asks for a name; No discards; Cancel stays). A failing save says why and
    // asks "Save to another file?" (Yes: Save As; No: discard; Cancel: stay). Never throws.
    bool QueryClose();
    // Deactivates the document without writing it and lets go of the recording and picture.
    void Close();
    // Whether a save now would write other values than the file holds: the pages and the
    // document are compared with what was last loaded or saved value by value, as the
    // pages' collect steps write them, so a collect that only rewrites numbers in their
    // canonical text, or the names of the current files, changes nothing.
    bool HasUnsavedChanges();
    // Shows in the title bar whether there are unsaved changes (without committing a
    // number being typed); the window runs it after the user edits the pages.
    void UpdateModifiedMarker();
    // The window noticed that the current SML file may have changed on disk. When another
    // program wrote it since it was loaded or saved here, asks whether to reload it (and
    // lose the changes made here, when there are some); No is remembered until the file
    // changes again. Not while one of the session's questions is open or a save runs: they
    // are about the document as it is, so false then, and the window looks again later.
    bool CheckSMLFileOnDisk();

    // --- SML file workflow ---
    // Loads the built-in default document; true when it is active afterwards.
    bool LoadDefaultSML();
    // Loads the SML file and shows it; an empty name only shows "Orvane SML File is blank.
    // Select and restart KOVA". A file that cannot be read, parsed or shown, or whose root
    // element is not <KOVA_Station>, changes nothing: the pages, names and document stay
    // the previous ones, and the error (naming the file, and for a value the element,
    // attribute and text, or the root element found) is thrown.
    void OpenSML(const QString &fileName);
    // Collects the pages and writes the document to fileName, which becomes the current
    // SML file. Without an active document shows "... No SML saved." in panel 5 and returns
    // false; false too when the user declines to split hard links or the file is an open
    // recording or picture (the current file stays then, as after an error). A file that
    // another program changed since it was loaded or saved here is not overwritten: the
    // error says so and what to do (Save As, or reload it).
    bool SaveSML(const QString &fileName);
    void DefaultSMLCommand();
    void OpenSMLCommand();
    // Opens an SML file named from outside (the command line, a drop), after asking about
    // unsaved changes as Open does.
    void OpenSMLFile(const QString &fileName);
    // Opens one of the recent SML files as OpenSMLFile does; a file that has gone (moved or
    // deleted) is reported by the open and leaves the list, so it is not offered again.
    void OpenRecentSMLFile(const QString &fileName);
    // Opens a file named from outside by its content: a WAV recording or a JPG picture
    // through their open workflows, anything else as an SML file.
    void OpenFile(const QString &fileName);
    // Opens the files named at the start (the command line) one after the other as OpenFile
    // does; an error is reported and the next file opens. When a file that would open as an
    // SML file fails while the last session's file is still current and unchanged, the
    // default document is shown with no current file, as at a first start: the user asked
    // for another file, and Save must not write one they did not ask for.
    void OpenStartFiles(const QStringList &files);
    void SaveSMLCommand();
    void SaveSMLAsCommand();
    void RefreshSMLCommand();
    // The raw XML page got the focus.
    void RawXMLEntered();

    // --- WAV tagging ---
    // Opens the recording and offers its SML document; load errors (with their reason) and
    // corrupt files are reported in status panel 5 and leave no recording to save into.
    void OpenWAVfile(const QString &fileName);
    // Collects the pages and writes the recording with the document as its last "SML "
    // chunk to fileName (in place onto the opened file). Without a loaded recording shows
    // "No WAVRiff..." and writes nothing; returns false then.
    bool SaveWAV(const QString &fileName);
    void OpenWAVCommand() { OpenMediaCommand(TFileGroup::WAV); }
    void SaveWAVCommand() { SaveMediaCommand(TFileGroup::WAV); }
    void SaveWAVAsCommand() { SaveMediaAsCommand(TFileGroup::WAV); }

    // --- JPG tagging ---
    // Opens the picture, shows it and offers its SML document; an unreadable file is
    // reported in a message box and leaves no picture to save into.
    void OpenJPG(const QString &fileName);
    // Collects the pages and writes the picture with the document as its one station
    // document to fileName; the picture bytes are released afterwards. Without picture
    // bytes shows a notice and writes nothing; returns false then.
    bool SaveJPG(const QString &fileName);
    void OpenJPGCommand() { OpenMediaCommand(TFileGroup::JPG); }
    void SaveJPGCommand() { SaveMediaCommand(TFileGroup::JPG); }
    void SaveJPGAsCommand() { SaveMediaAsCommand(TFileGroup::JPG); }

    // --- The station data sheet (TStationSession_Sheet.cpp) ---
    // The pages Print and Export PDF lay the sheet out on: A4 (Letter where the locale
    // measures in US units) in portrait, until Print Setup changes them.
    const QPageLayout &SheetPageLayout() const { return FSheetLayout; }
    // Print: the print dialog, then the pages are collected into the document and its
    // station sheet is printed (or written as PDF, when the dialog prints into a file).
    void PrintCommand();
    // Print Setup: the page size (A4 or Letter) of the next Print and Export PDF; the sheet
    // is laid out in portrait.
    void PrintSetupCommand();
    // Export PDF: asks for a file, collects the pages and writes the station sheet into it.
    void ExportPDFCommand();

    // --- What the recording says (TStationSession_Recording.cpp) ---
    // What the open recording says about itself; nullopt while none is open.
    const std::optional<TRecordingFacts> &RecordingFacts() const { return FRecordingFacts; }
    // Where the document differs from the open recording (none without either).
    std::vector<TRecordingDifference> RecordingDifferences();
    // Takes the recording's values into the document after listing the changes (on the
    // pages as they are now): Yes writes them and the pages show them; Cancel changes
    // nothing.
    void TakeRecordingValuesCommand();

private:
    // Loads a document into a new object with the session's options.
    static std::unique_ptr<TXMLDocument> NewDocument();
    // Shows document on the pages, whole: when a show step fails, the pages show the
    // current document again and the error is thrown, naming source.
    void ShowOrRestore(TXMLDocument &document, const QString &source);
    // Makes document (already shown) the current one: the old one closes unwritten.
    void Adopt(std::unique_ptr<TXMLDocument> document);
    void Connect(TXMLDocument &document);
    void Disconnect(TXMLDocument &document);
    // Brings the document in: shown whole or not at all, then current, shown in the raw
    // XML page (as raw lines when rawLines) and taken as the unchanged state.
    void Take(std::unique_ptr<TXMLDocument> document, const QString &source, bool rawLines);
    // Before the current document is replaced or the window closes: true to go on.
    bool SaveChangesFirst();
    // Saves for SaveChangesFirst: to the SML file, or Save As without one; a failure is
    // reported and offers another file. True when saved or discarded.
    bool SaveBeforeLeaving();
    // The unchanged state: the document as last loaded or saved, as the pages' collect
    // steps write it (the pages show it then).
    void MarkSaved();
    // The current SML file was deleted: panel 5 says so and the document counts as changed.
    void SMLFileDeleted();
    // documentText with the pages' values collected into it; the file names left empty.
    QString PagesWrittenInto(const QString &documentText);
    // Whether the pages and the document hold other values than the unchanged state.
    bool DiffersFromSaved();
    // Runs a Save or Save As command: panel 1 shows working while it runs, then complete,
    // or "Not saved" when nothing was written (the message says why).
    // Save As: the copy records the time it is created. A save that writes nothing leaves
    // the document and the pages with the creation time they had.
    bool SaveStamped(const QString &fileName);
    void Unstamp(const QString &createdOn);
    void RunSaveCommand(const QString &working, const QString &complete,
                        const std::function<bool()> &save);
    // Makes fileName the current SML file (empty: none, for the default document): the
    // file Save writes and the settings keep for the next start. The name box shows it
    // (or "<default>"), Save follows it, and a file joins the recent files. The one place
    // the current SML file changes.
    void SetCurrentSMLFile(const QString &fileName);
    // Puts fileName (as an absolute path) first among the recent files.
    void RememberSMLFile(const QString &fileName);
    void SetRecentSMLFiles(const QStringList &files);
    // files as the recent files keep them: absolute, canonical, each once, at most six.
    static QStringList KeptRecentFiles(const QStringList &files);
    // Save and Save As of the SML group: Save needs a document and an SML file, Save As a
    // document. The one place they are decided.
    void UpdateSmlCommands();
    // Asks for a file to open with spec, starting at current when there is one; empty when
    // cancelled.
    QString ChooseFileToOpen(TFileDialogSpec spec, const QString &current);
    // Runs steps with the raw XML page refreshed once at their end (also after an error)
    // for all the node changes they make, instead of after each one.
    void Batched(const std::function<void()> &steps);
    void EndBatch();
    // Changes a group's state and shows it.
    void UpdateGroup(TFileGroup group, const std::function<void(TGroupState &)> &change);
    // A file group is off while its save runs and comes back at the end, whatever the end
    // (after a refusal or a failed write the file is untouched), while there is a document.
    class TSaveRunning
    {
    public:
        TSaveRunning(TStationSession &session, TFileGroup group);
        ~TSaveRunning();
        TSaveRunning(const TSaveRunning &) = delete;
        TSaveRunning &operator=(const TSaveRunning &) = delete;

    private:
        TStationSession &FSession;
        const TFileGroup FGroup;
    };
    // A save of a recording or picture that wrote nothing: its group is ready again.
    bool Refused(TFileGroup group);
    // A recording or picture group, one record per kind.
    struct TMediaGroup {
        // The file opened or saved as: Save writes it, the collect step records it in the
        // document, the name box shows it. Empty before the first open.
        QString File;
        TFileDialogSpec Open;   // the Open dialog; it starts at File when there is one
        TFileDialogSpec SaveAs; // the Save As dialog
        // What the name box shows after Cancel at the take-over question; empty: File.
        QString Cancelled;
    };
    // The records of the two kinds, each defined beside its workflow.
    static TMediaGroup WavGroup();
    static TMediaGroup JpgGroup();
    TMediaGroup &Media(TFileGroup group);
    const TMediaGroup &Media(TFileGroup group) const;
    // The group's file becomes fileName, and its name box shows it.
    void SetMediaFile(TFileGroup group, const QString &fileName);
    // The open and save workflows of the group's kind.
    void OpenMedia(TFileGroup group, const QString &fileName);
    bool SaveMedia(TFileGroup group, const QString &fileName);
    // Lets the loaded recording or picture go: nothing is left to save into.
    void ReleaseMedia(TFileGroup group);
    // Open, Tag && Save and Tag && SaveAs of the WAV and JPG groups.
    void OpenMediaCommand(TFileGroup group);
    void SaveMediaCommand(TFileGroup group);
    void SaveMediaAsCommand(TFileGroup group);
    void ShowActiveState();
    void DocumentOpened();
    void DocumentClosing();
    void DocumentClosed();
    void NodeChanged();
    // The question whether the SML found in the named file replaces the current one.
    TModalResult AskTakeOver(const QString &shortName);
    // The last step of opening a recording or picture of the group: it is ready to be
    // tagged, and the document it carries (text; null when it carries none) is offered.
    // Yes takes it over, No keeps the current one; Cancel lets the file go (nothing to
    // save into). A document that cannot be taken over is thrown, the file stays ready.
    void OfferDocument(TFileGroup group, const QString &fileName,
                       const std::function<QString()> &text);
    // Takes over the document carried by a recording or picture (keeping or saving
    // unsaved changes first); false when the current one stays.
    bool TakeOver(const std::function<QString()> &text, const QString &source);
    // Runs a save; when it is refused because the file has other names (hard links), asks
    // whether to give this name a new file, and when a new file would not keep the file's
    // owner, whether to write over it in place or take it over; runs it again as the user
    // says. False when declined.
    bool SaveAllowingLinkSplit(const std::function<void(const TSaveOptions &)> &save);
    // Asks about one such refusal of the file name; true with options changed when the
    // save should run again.
    bool AskToOverrule(EFileError::TKind refusal, const QString &name, TSaveOptions &options);
    // False, after telling the user, when target is one of the other open files.
    bool TargetIsFree(const QString &target,
                      const std::vector<std::pair<QString, QString>> &others);
    // Collects the pages and writes the station sheet on pages of that size into fileName
    // as PDF, unless fileName is one of the open files or the user declines to split its
    // hard links. Status panel 5 tells how it went.
    void ExportSheet(const QString &fileName, const QPageSize &size);
    // The sheet's pages at the start: A4, or Letter where the locale measures in US units.
    static QPageLayout DefaultSheetLayout();
    // What the open recording says: read when it opens, forgotten when it goes.
    void LearnRecordingFacts();
    void ForgetRecordingFacts();
    // Shows the recording beside the current document, and whether its values can be
    // taken (the rule of TakeRecordingValuesCommand).
    void ShowRecording();

    TCountedDialogs FDialogs;
    IStationView &FView;
    std::unique_ptr<TXMLDocument> FDocument;
    IXMLKOVA_Station FStation;
    IXMLKOVA_Station_TitleBlock FTitleBlock;
    IXMLKOVA_Station_EquipmentSetup FEquipmentSetup;
    QString FSMLFileName;
    QStringList FRecentFiles;          // newest first
    QStringList FUsedFiles;            // opened or saved in this run, newest first
    QStringList FForgottenFiles;       // left the recent files in this run
    std::array<TMediaGroup, 2> FMedia; // WAV, JPG
    IRiffRW FRecording;
    std::optional<TJpgSource> FPicture;
    std::optional<TRecordingFacts> FRecordingFacts;
    QPageLayout FSheetLayout = DefaultSheetLayout();
    std::array<TGroupState, 3> FGroups;
    QString FRawXML;
    QString FSavedValues; // the unchanged state (MarkSaved); empty: none to compare with
    // The state of the SML file on disk when reloading it was declined.
    std::optional<TFileIdentity> FReloadDeclined;
    int FBatchDepth = 0;
    bool FRefreshPending = false;
};
