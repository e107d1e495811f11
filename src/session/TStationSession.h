// The station session: the one current document and everything around it (the typed
// root, title block and equipment setup, the SML, WAV and JPG file names, the loaded
// recording and picture), the re-bind, show and collect sequences, and the SML, WAV and
// JPG workflows with every rule for what the file groups and their menus offer. It knows
// no widget: it talks to the screen through IStationView and IUserDialogs, so the main
// window is its wiring and tests drive it with a fake view.
#pragma once

#include "Riff/TRiffRW.h"
#include "media/JpgTagging.h"
#include "session/IStationView.h"
#include "session/IUserDialogs.h"
#include "sml/KOVA_SML.h"

#include <QString>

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
    TXMLDocument &Document() { return *FDocument; }
    const IXMLKOVA_Station &Station() const { return FStation; }
    const IXMLKOVA_Station_TitleBlock &TitleBlock() const { return FTitleBlock; }
    const IXMLKOVA_Station_EquipmentSetup &EquipmentSetup() const { return FEquipmentSetup; }
    // The current files: the SML file last opened or saved, the recording and picture last
    // chosen in their dialogs.
    QString SMLFileName() const { return FSMLFileName; }
    // The SML file to open at start-up (from the settings).
    void SetSMLFileName(const QString &name) { FSMLFileName = name; }
    QString WAVFileName() const { return FWAVFileName; }
    QString JPGFileName() const { return FJPGFileName; }
    // The loaded recording (nullptr before the first open), and whether picture bytes are held.
    TRiffRW *Recording() const { return FRecording.get(); }
    bool HasPicture() const { return FPicture && !FPicture->Bytes.isEmpty(); }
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
    // Opens the SML file set by SetSMLFileName when it is there, else the default document.
    void OpenFirstDocument();
    // Deactivates the document (writing a modified file-loaded one back) and lets go of
    // the recording. Throws when the write-back fails; the window then stays open.
    void Close();

    // --- SML file workflow ---
    // Loads the built-in default document; true when it is active afterwards.
    bool LoadDefaultSML();
    // Loads the SML file; an empty name only shows "Orvane SML File is blank. Select and
    // restart KOVA". Throws the document's load error.
    void OpenSML(const QString &fileName);
    // Collects the pages and writes the document to fileName. Without an active document
    // shows "... No SML saved." in panel 5 and returns false; false too when the user
    // declines to split hard links or the file is an open recording or picture.
    bool SaveSML(const QString &fileName);
    void DefaultSMLCommand();
    void OpenSMLCommand();
    void SaveSMLCommand();
    void SaveSMLAsCommand();
    void RefreshSMLCommand();
    // The raw XML page got the focus.
    void RawXMLEntered();

    // --- WAV tagging ---
    // Opens the recording and offers its SML document; load errors and corrupt files are
    // reported in status panel 5 and leave no recording to save into.
    void OpenWAVfile(const QString &fileName);
    // Collects the pages and writes the recording with the document as its last "SML "
    // chunk to fileName (in place onto the opened file). Without a loaded recording shows
    // "No WAVRiff..." and writes nothing; returns false then.
    bool SaveWAV(const QString &fileName);
    void OpenWAVCommand();
    void SaveWAVCommand();
    void SaveWAVAsCommand();

    // --- JPG tagging ---
    // Opens the picture, shows it and offers its SML document; an unreadable file is
    // reported in a message box and leaves no picture to save into.
    void OpenJPG(const QString &fileName);
    // Collects the pages and writes the picture with the document as its one station
    // document to fileName; the picture bytes are released afterwards. Without picture
    // bytes shows a notice and writes nothing; returns false then.
    bool SaveJPG(const QString &fileName);
    void OpenJPGCommand();
    void SaveJPGCommand();
    void SaveJPGAsCommand();

private:
    // Runs steps with the raw XML page refreshed once at their end (also after an error)
    // for all the node changes they make, instead of after each one.
    void Batched(const std::function<void()> &steps);
    void EndBatch();
    // Changes a group's state and shows it.
    void UpdateGroup(TFileGroup group, const std::function<void(TGroupState &)> &change);
    void ShowActiveState();
    void DocumentOpened();
    void DocumentClosing();
    void DocumentClosed();
    void NodeChanged();
    // The question whether the SML found in the named file replaces the current one.
    TModalResult AskTakeOver(const QString &shortName);
    // Shows a document taken over from a recording or picture: raw XML page, re-bind, pages.
    void ShowTakenOver();
    // Runs a save; when it is refused because the file has other names (hard links), asks
    // whether to give this name a new file and runs it again if so. False when declined.
    bool SaveAllowingLinkSplit(const std::function<void(const TSaveOptions &)> &save);
    // False, after telling the user, when target is one of the other open files.
    bool TargetIsFree(const QString &target,
                      const std::vector<std::pair<QString, QString>> &others);

    IUserDialogs &FDialogs;
    IStationView &FView;
    std::unique_ptr<TXMLDocument> FDocument;
    IXMLKOVA_Station FStation;
    IXMLKOVA_Station_TitleBlock FTitleBlock;
    IXMLKOVA_Station_EquipmentSetup FEquipmentSetup;
    QString FSMLFileName;
    QString FWAVFileName;
    QString FJPGFileName;
    // The files last chosen in the open dialogs: the targets of Save.
    QString FOpenedSML;
    QString FOpenedWAV;
    QString FOpenedJPG;
    IRiffRW FRecording;
    std::optional<TJpgSource> FPicture;
    std::array<TGroupState, 3> FGroups;
    QString FRawXML;
    int FBatchDepth = 0;
    bool FRefreshPending = false;
};
