// The session's JPG tagging: open a picture, show it, take over the SML document it
// carries, write the current document into it as its one station document.
#include "session/TStationSession.h"

#include "media/JpegDecode.h"
#include "media/JpgStationDocument.h"

#include <QFileInfo>

namespace
{

const QSize PreviewSize(181, 137);

} // namespace

void TStationSession::OpenJPG(const QString &fileName)
{
    // Until the picture is read and shown there is nothing to save into, and no preview
    // of an earlier picture stays under this file's name.
    FPicture.reset();
    // Save and the document name this file from now on; its name box shows it once read.
    Media(TFileGroup::JPG).File = fileName;
    FView.ShowPreview(QImage());
    UpdateGroup(TFileGroup::JPG, [](TGroupState &g) { g.CanSave = g.CanSaveAs = false; });
    try {
        // Held shared while it is open (when no writer holds it): readers go on at once,
        // another Orvane that would tag it waits; a save holds it exclusively. The picture
        // is read from the file when it is shown, looked into and tagged, never held
        // whole: a large trailer costs no memory.
        TJpgSource picture;
        picture.File =
            TSourceFile::Open(fileName, {TLockMode::Shared, std::chrono::milliseconds(0), false});
        FPicture = std::move(picture);
    } catch (const std::exception &) {
        FDialogs.MessageDlg(QFileInfo(fileName).fileName() +
                                QStringLiteral(" is invalid or not a recognized JPG format"),
                            TMsgDlgButtons::OK);
        UpdateGroup(TFileGroup::JPG, [](TGroupState &g) { g.Lit = false; });
        return;
    }
    SetMediaFile(TFileGroup::JPG, fileName);
    // A file that is no picture, or that cannot be read to the end, is not tagged either.
    const auto unlessRead = [this](auto read) {
        try {
            return read();
        } catch (const std::exception &) {
            FPicture.reset();
            UpdateGroup(TFileGroup::JPG, [](TGroupState &g) { g.Lit = false; });
            throw;
        }
    };
    const QImage preview = unlessRead([&] { return DecodeJpeg(FPicture->Bytes(), PreviewSize); });
    // The page fits it into its box in its own proportions.
    FView.ShowPreview(preview);

    const std::optional<TJpgStationDocument> found =
        unlessRead([&] { return FindStationDocument(FPicture->Bytes()); });
    std::function<QString()> text;
    if (found)
        text = [document = found->Text] { return document; };
    OfferDocument(TFileGroup::JPG, fileName, text);
}

bool TStationSession::SaveJPG(const QString &fileName)
{
    const TSaveRunning running(*this, TFileGroup::JPG);

    RebindSequence();
    CollectSequence();
    if (!HasPicture()) {
        FDialogs.MessageDlg(
            QStringLiteral("No JPG picture is loaded: open the JPG file again to tag it.\r\n"
                           "Nothing was saved."),
            TMsgDlgButtons::OK);
        return Refused(TFileGroup::JPG);
    }
    RawXMLRefresh();
    if (!TargetIsFree(fileName, {{FSMLFileName, QStringLiteral("the open SML file")},
                                 {FRecording ? FRecording->SourceFileName() : QString(),
                                  QStringLiteral("the open WAV recording")}}))
        return Refused(TFileGroup::JPG);
    if (QFileInfo::exists(fileName)) {
        FView.SetStatusPanel(2, QStringLiteral("File Exists.  "));
    } else {
        FView.SetStatusPanel(2, QStringLiteral("File Does Not Exist so creating"));
        FView.SetFileNameBox(TFileGroup::JPG, FView.ShortName(fileName));
    }
    {
        const auto progress = FView.BeginSaveProgress(QStringLiteral("Saving JPG file"));
        const QString text = FRawXML;
        if (!SaveAllowingLinkSplit([&](const TSaveOptions &options) {
                TagJpgPicture(*FPicture, fileName, text, progress->Callback(), options);
            }))
            return Refused(TFileGroup::JPG);
    }
    // The picture is written; a new save needs the picture opened again.
    FPicture.reset();
    UpdateGroup(TFileGroup::JPG, [](TGroupState &g) {
        g.CanSave = g.CanSaveAs = false;
        g.Ready = true;
    });
    FView.SetStatusPanel(5, QStringLiteral("... JPG save complete"));
    return true;
}

TStationSession::TMediaGroup TStationSession::JpgGroup()
{
    TMediaGroup jpg;
    jpg.Open.Title = QStringLiteral("JPG FIle to Open");
    jpg.Open.Filter = QStringLiteral("JPG Files (*.jpg)|*.jpg");
    jpg.Open.InitialDir = QStringLiteral("user");
    jpg.SaveAs.Filter = QStringLiteral("JPG Files (*.JPG)|*.jpg");
    jpg.SaveAs.DefaultExt = QStringLiteral("jpg");
    jpg.Cancelled = QStringLiteral("No JPG Selected");
    return jpg;
}
