// The main window's JPG tagging: open a picture, show it, take over the SML document
// it carries, write the current document into it as a new comment segment.
#include "app/TfrmOrvane.h"

#include "app/GroupColour.h"
#include "app/TSaveProgress.h"
#include "editor/TIndicatorLight.h"
#include "editor/TStationPage.h"
#include "media/JpegDecode.h"
#include "media/JpgStationDocument.h"
#include "media/JpgTagging.h"

#include <QAction>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

namespace
{

// The picture is decoded at this size and then stretched to exactly it, ignoring the aspect ratio,
// so every preview fills the same 181 by 137 pixel box.
const QSize PreviewSize(181, 137);

} // namespace

// The page buttons and the menu entries are switched together, so Save and Save As never differ
// between the two routes.
void TfrmOrvane::SetJpgSavesEnabled(bool enabled)
{
    StationPage->btnSaveJPG->setEnabled(enabled);
    StationPage->btnSaveAsJPG->setEnabled(enabled);
    mnuTagSaveJPG->setEnabled(enabled);
    mnuTagSaveJPGAs->setEnabled(enabled);
}

// Opening a picture has three steps: read the file, decode a preview, then look for an SML
// document. The open step and the decode step each end the open early when they fail; the SML step
// does not.
void TfrmOrvane::OpenJPG(const QString &FileName)
{
    TStationPage &page = *StationPage;
    // Until the picture is read and shown there is nothing to save into.
    msJPG.reset();
    SetJpgSavesEnabled(false);
    try {
        // Locked while it is open when no other writer holds it: another Orvane then
        // waits for this one instead of tagging the same picture at the same time.
        TJpgSource picture;
        picture.File = TSourceFile::Open(
            FileName, {TLockMode::Exclusive, std::chrono::milliseconds(0), false});
        picture.Bytes = picture.File.ReadAll();
        msJPG = std::move(picture);
    } catch (const std::exception &) {
        // Any failure to open or read gives the same message, naming only the file part:
        // "/pics/a.jpg" gives "a.jpg is invalid or not a recognized JPG format". The picture stays
        // unset and saves stay disabled.
        Dialogs().MessageDlg(QFileInfo(FileName).fileName() +
                                 QStringLiteral(" is invalid or not a recognized JPG format"),
                             TMsgDlgButtons::OK);
        page.ledJPGOpen->SetLit(false);
        return;
    }
    const QString shortName = ShortName(FileName);
    page.edJPGFileName->setText(shortName);
    QImage preview;
    // A decode failure is not shown here. It is passed on to the caller, but only after the
    // picture is dropped and the light is put out.
    try {
        preview = DecodeJpeg(msJPG->Bytes, PreviewSize);
    } catch (const std::exception &) {
        // A file that is no picture is not tagged either.
        msJPG.reset();
        page.ledJPGOpen->SetLit(false);
        throw;
    }
    page.JvImage1->setPixmap(QPixmap::fromImage(
        preview.scaled(PreviewSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));

    // The search works on the raw bytes read above. A picture without a document can still be
    // tagged.
    const std::optional<TJpgStationDocument> found = FindStationDocument(msJPG->Bytes);
    if (!found) {
        SetStatusPanel(5, shortName + QStringLiteral(" No SML"));
        page.ledJPGOpen->SetLit(true);
        SetJpgSavesEnabled(true);
        return;
    }
    // Yes replaces the current document with the picture's and shows it. No keeps the current
    // document but still allows tagging. Cancel, or any other answer, drops the picture as if it
    // had never been opened.
    switch (AskTakeOverSML(shortName)) {
    case TModalResult::Yes:
        docSML->ClearXML();
        docSML->LoadFromXML(found->Text);
        ShowTakenOverSML();
        page.ledJPGOpen->SetLit(true);
        SetJpgSavesEnabled(true);
        break;
    case TModalResult::No:
        page.ledJPGOpen->SetLit(true);
        SetJpgSavesEnabled(true);
        break;
    default:
        page.edJPGFileName->setText(QStringLiteral("No JPG Selected"));
        msJPG.reset();
        page.ledJPGOpen->SetLit(false);
        break;
    }
}

bool TfrmOrvane::SaveJPG(const QString &FileName)
{
    QGroupBox &group = *StationPage->gbJPGFile;
    group.setEnabled(false);
    SetGroupColour(group, ScrollBarColour());
    TSaveProgress::LetPaint();
    // The destructor runs on every return and when an error escapes, so the group is re-enabled in
    // every case, but only while the document is active.
    struct TRestoreGroup {
        TfrmOrvane &Window;
        ~TRestoreGroup() { Window.StationPage->gbJPGFile->setEnabled(Window.docSML->Active()); }
    } restore{*this};

    RebindSequence();
    CollectSequence();
    // A picture with no bytes also counts as not loaded. After a successful save the picture is
    // cleared, so a second save also ends here until the picture is reopened.
    if (!msJPG || msJPG->Bytes.isEmpty()) {
        Dialogs().MessageDlg(
            QStringLiteral("No JPG picture is loaded: open the JPG file again to tag it.\r\n"
                           "Nothing was saved."),
            TMsgDlgButtons::OK);
        SetGroupColour(group, ActiveCaptionGradientColour());
        return false;
    }
    // The text written below is taken from the raw XML page, so that page is refreshed before any
    // check.
    RawXMLRefresh();
    // Refuses to write over the open SML file or the open WAV recording's source. An entry with an
    // empty name is skipped.
    if (!TargetIsFree(FileName, {{FSMLFileName, QStringLiteral("the open SML file")},
                                 {WAVRiff ? WAVRiff->SourceFileName() : QString(),
                                  QStringLiteral("the open WAV recording")}})) {
        SetGroupColour(group, ActiveCaptionGradientColour());
        return false;
    }
    if (QFileInfo::exists(FileName)) {
        SetStatusPanel(2, QStringLiteral("File Exists.  "));
    } else {
        SetStatusPanel(2, QStringLiteral("File Does Not Exist so creating"));
        StationPage->edJPGFileName->setText(ShortName(FileName));
    }
    {
        // The progress object reports into panel 5 and is given that panel's current text. Its
        // block ends before the completion message is set.
        TSaveProgress progress(
            *this, [this](const QString &text) { SetStatusPanel(5, text); },
            QStringLiteral("Saving JPG file"), StatusPanel(5));
        const QString text = moSML->toPlainText();
        // The lambda may run twice, the second time with links broken. A false result means the
        // user declined, and the group colour is reset. Other errors leave this method with the
        // group colour unchanged.
        if (!SaveAllowingLinkSplit([&](const TSaveOptions &options) {
                TagJpgPicture(*msJPG, FileName, text, progress.Callback(), options);
            })) {
            SetGroupColour(group, ActiveCaptionGradientColour());
            return false;
        }
    }
    // The picture is written; a new save needs the picture opened again.
    msJPG.reset();
    SetJpgSavesEnabled(false);
    SetGroupColour(group, ActiveCaptionGradientColour());
    SetStatusPanel(5, QStringLiteral("... JPG save complete"));
    return true;
}

void TfrmOrvane::btnJPGFileOpenClick()
{
    TFileDialogSpec spec;
    spec.Title = QStringLiteral("JPG FIle to Open");
    spec.Filter = QStringLiteral("JPG Files (*.jpg)|*.jpg");
    spec.InitialDir = dlgOpenJPGFileName.isEmpty() ? QStringLiteral("user")
                                                   : QFileInfo(dlgOpenJPGFileName).path();
    spec.FileName = dlgOpenJPGFileName;
    const QString chosen = Dialogs().OpenFileName(spec);
    if (chosen.isEmpty())
        return;
    dlgOpenJPGFileName = chosen;
    FJPGFileName = chosen;
    OpenJPG(FJPGFileName);
}

// Saves into the last picture chosen in the open dialog. With none chosen, nothing is saved, yet
// the name box is still set to the short name of the empty name.
void TfrmOrvane::btnSaveJPGClick()
{
    if (!dlgOpenJPGFileName.isEmpty()) {
        // The document records the picture it is written into, also after a Save As.
        FJPGFileName = dlgOpenJPGFileName;
        SaveJPG(dlgOpenJPGFileName);
    }
    StationPage->edJPGFileName->setText(ShortName(dlgOpenJPGFileName));
}

// The name and the name box take the chosen file before the save, so they show it even when the
// save is refused or fails.
void TfrmOrvane::btnSaveAsJPGClick()
{
    TFileDialogSpec spec;
    spec.Filter = QStringLiteral("JPG Files (*.JPG)|*.jpg");
    spec.DefaultExt = QStringLiteral("jpg");
    const QString chosen = Dialogs().SaveFileName(spec);
    if (chosen.isEmpty())
        return;
    FJPGFileName = chosen;
    StationPage->edJPGFileName->setText(ShortName(FJPGFileName));
    SaveJPG(FJPGFileName);
}
