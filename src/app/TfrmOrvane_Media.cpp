// The main window's parts shared by the WAV and JPG tagging: binding their commands,
// the take-over question and showing a document taken over from a file.
#include "app/TfrmOrvane.h"

#include "editor/TStationPage.h"
#include "io/EFileError.h"
#include "io/FilePaths.h"
#include "io/TFileIdentity.h"
#include "media/EMediaError.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>

// Each of the six commands is bound to both its page button and its menu action, and both call the
// same handler.
void TfrmOrvane::BuildMediaWorkflows()
{
    TStationPage &page = *StationPage;
    Bind(page.btnWaveFileOpen, &TfrmOrvane::btnWaveFileOpenClick);
    Bind(page.btnSaveWAV, &TfrmOrvane::btnSaveWAVClick);
    Bind(page.btnSaveAsWAV, &TfrmOrvane::btnSaveAsWAVClick);
    Bind(mnuOpenWAV, &TfrmOrvane::btnWaveFileOpenClick);
    Bind(mnuTagSaveWAV, &TfrmOrvane::btnSaveWAVClick);
    Bind(mnuTagSaveWAVAs, &TfrmOrvane::btnSaveAsWAVClick);
    Bind(page.btnJPGFileOpen, &TfrmOrvane::btnJPGFileOpenClick);
    Bind(page.btnSaveJPG, &TfrmOrvane::btnSaveJPGClick);
    Bind(page.btnSaveAsJPG, &TfrmOrvane::btnSaveAsJPGClick);
    Bind(mnuOpenJPG, &TfrmOrvane::btnJPGFileOpenClick);
    Bind(mnuTagSaveJPG, &TfrmOrvane::btnSaveJPGClick);
    Bind(mnuTagSaveJPGAs, &TfrmOrvane::btnSaveAsJPGClick);
    // Nothing is loaded yet: a save could only write a file holding the tag alone.
    SetWavSavesEnabled(false);
    SetJpgSavesEnabled(false);
}

// Callers treat any answer other than Yes or No as Cancel.
TModalResult TfrmOrvane::AskTakeOverSML(const QString &shortName)
{
    return Dialogs().MessageDlg(QStringLiteral("File: '") + shortName +
                                    QStringLiteral("' Contains SML \r\n") +
                                    QStringLiteral(" - Yes to Overwrite current SML from this "
                                                   "file. \r\n - No Don't change current SML"),
                                TMsgDlgButtons::YesNoCancel);
}

// The raw XML page is refilled from the document's lines joined by newlines, and then the pages
// are shown again.
void TfrmOrvane::ShowTakenOverSML()
{
    moSML->clear();
    moSML->setPlainText(docSML->XML().join(QLatin1Char('\n')));
    RebindSequence();
    ShowPages();
}

namespace
{

// The file a save was refused for because it has other names; empty for any other error.
QString HardLinkedFile(const std::exception &e)
{
    // Both error kinds are checked. Either one with the HardLinks kind yields its file name;
    // anything else yields empty, which the caller treats as "rethrow".
    if (const auto *media = dynamic_cast<const EMediaError *>(&e))
        return media->Kind() == EFileError::TKind::HardLinks ? media->FileName() : QString();
    if (const auto *file = dynamic_cast<const EFileError *>(&e))
        return file->Kind() == EFileError::TKind::HardLinks ? file->FileName() : QString();
    return QString();
}

} // namespace

// Tries the save with default options first. On a hard-link refusal the user is asked, and Yes
// repeats the save with BreakLinks set. An error from that second attempt is passed on unchanged,
// as is any other error from the first attempt.
bool TfrmOrvane::SaveAllowingLinkSplit(const std::function<void(const TSaveOptions &)> &save)
{
    QString linked;
    try {
        save(TSaveOptions());
        return true;
    } catch (const std::exception &e) {
        linked = HardLinkedFile(e);
        if (linked.isEmpty())
            throw;
    }
    const QString question =
        QStringLiteral("'%1' also has other names (hard links).\r\n"
                       "Saving gives this name a new file; the other names keep the old "
                       "contents. Save anyway?")
            .arg(ShortName(linked));
    if (Dialogs().MessageDlg(question, TMsgDlgButtons::YesCancel) != TModalResult::Yes)
        return false;
    TSaveOptions options;
    options.BreakLinks = true;
    save(options);
    return true;
}

// Names are compared with SameFile rather than as strings. The first match shows a message such as
// "x.jpg is the open SML file." and stops the save.
bool TfrmOrvane::TargetIsFree(const QString &target,
                              const std::vector<std::pair<QString, QString>> &others)
{
    for (const auto &[file, what] : others) {
        if (file.isEmpty() || !SameFile(target, file))
            continue;
        Dialogs().MessageDlg(
            QStringLiteral("%1 is %2.\r\nNothing was saved.").arg(BaseNameOf(target), what),
            TMsgDlgButtons::OK);
        return false;
    }
    return true;
}
