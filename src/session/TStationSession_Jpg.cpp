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
    FOpenedJPG = fileName;
    FJPGFileName = fileName;
    FView.ShowPreview(QImage());
    UpdateGroup(TFileGroup::JPG, [](TGroupState &g) { g.CanSave = g.CanSaveAs = false; });
    try {
        // Held shared while it is open (when no writer holds it): readers go on at once,
        // another Orvane that would tag it waits; a save holds it exclusively.
        TJpgSource picture;
        picture.File =
            TSourceFile::Open(fileName, {TLockMode::Shared, std::chrono::milliseconds(0), false});
        picture.Bytes = picture.File.ReadAll();
        FPicture = std::move(picture);
    } catch (const std::exception &) {
        FDialogs.MessageDlg(QFileInfo(fileName).fileName() +
                                QStringLiteral(" is invalid or not a recognized JPG format"),
                            TMsgDlgButtons::OK);
        UpdateGroup(TFileGroup::JPG, [](TGroupState &g) { g.Lit = false; });
        return;
    }
    const QString shortName = FView.ShortName(fileName);
    FView.SetFileNameBox(TFileGroup::JPG, shortName);
    QImage preview;
    try {
        preview = DecodeJpeg(FPicture->Bytes, PreviewSize);
    } catch (const std::exception &) {
        // A file that is no picture is not tagged either.
        FPicture.reset();
        UpdateGroup(TFileGroup::JPG, [](TGroupState &g) { g.Lit = false; });
        throw;
    }
    FView.ShowPreview(preview.scaled(PreviewSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));

    const auto ready = [this] {
        UpdateGroup(TFileGroup::JPG,
                    [](TGroupState &g) { g.Lit = g.CanSave = g.CanSaveAs = true; });
    };
    const std::optional<TJpgStationDocument> found = FindStationDocument(FPicture->Bytes);
    if (!found) {
        FView.SetStatusPanel(5, shortName + QStringLiteral(" No SML"));
        ready();
        return;
    }
    switch (AskTakeOver(shortName)) {
    case TModalResult::Yes:
        // A document that cannot be taken over leaves the current one, and the picture
        // stays ready to be tagged with it.
        try {
            TakeOver([&] { return found->Text; }, fileName);
        } catch (const std::exception &) {
            ready();
            throw;
        }
        ready();
        break;
    case TModalResult::No:
        ready();
        break;
    default:
        FView.SetFileNameBox(TFileGroup::JPG, QStringLiteral("No JPG Selected"));
        FPicture.reset();
        UpdateGroup(TFileGroup::JPG, [](TGroupState &g) { g.Lit = false; });
        break;
    }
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

void TStationSession::OpenJPGCommand()
{
    TFileDialogSpec spec;
    spec.Title = QStringLiteral("JPG FIle to Open");
    spec.Filter = QStringLiteral("JPG Files (*.jpg)|*.jpg");
    spec.InitialDir = FOpenedJPG.isEmpty() ? QStringLiteral("user") : QFileInfo(FOpenedJPG).path();
    spec.FileName = FOpenedJPG;
    const QString chosen = FDialogs.OpenFileName(spec);
    if (chosen.isEmpty())
        return;
    OpenJPG(chosen);
}

void TStationSession::SaveJPGCommand()
{
    SaveMediaCommand(TFileGroup::JPG);
}

void TStationSession::SaveJPGAsCommand()
{
    TFileDialogSpec spec;
    spec.Filter = QStringLiteral("JPG Files (*.JPG)|*.jpg");
    spec.DefaultExt = QStringLiteral("jpg");
    SaveMediaAsCommand(TFileGroup::JPG, spec);
}
