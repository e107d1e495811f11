#include "session/TStationSession.h"

#include "io/EFileError.h"
#include "io/FilePaths.h"
#include "io/TFileIdentity.h"
#include "media/EMediaError.h"
#include "sml/FormatXMLData.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace
{

const QString SMLFilter = QStringLiteral("XML Files (*.xml)|*.xml|SML Files (*.sml)|*.sml");

// The user's short date, a blank and the long time (without time zone); the time is left
// out at exactly midnight.
QString DateTimeText(const QDateTime &when)
{
    const QLocale locale;
    QString text = locale.toString(when.date(), QLocale::ShortFormat);
    if (when.time() != QTime(0, 0)) {
        QString timeFormat = locale.timeFormat(QLocale::LongFormat);
        timeFormat.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));
        text += QLatin1Char(' ') + locale.toString(when.time(), timeFormat.trimmed());
    }
    return text;
}

// The file a save was refused for because it has other names; empty for any other error.
QString HardLinkedFile(const std::exception &e)
{
    if (const auto *media = dynamic_cast<const EMediaError *>(&e))
        return media->Kind() == EFileError::TKind::HardLinks ? media->FileName() : QString();
    if (const auto *file = dynamic_cast<const EFileError *>(&e))
        return file->Kind() == EFileError::TKind::HardLinks ? file->FileName() : QString();
    return QString();
}

} // namespace

TStationSession::TStationSession(IUserDialogs &dialogs, IStationView &view)
    : FDialogs(dialogs), FView(view),
      FDocument(std::make_unique<TXMLDocument>(StationDocumentOptions))
{
    // Nothing is loaded yet: no group offers a save, and the recording and picture menus
    // wait for a document.
    for (const TFileGroup group : {TFileGroup::WAV, TFileGroup::JPG})
        FGroups[size_t(group)].MenuEnabled = false;
    for (const TFileGroup group : {TFileGroup::SML, TFileGroup::WAV, TFileGroup::JPG})
        FView.SetGroupState(group, Group(group));

    FDocument->AfterOpen = [this](TXMLDocument &) { DocumentOpened(); };
    FDocument->BeforeClose = [this](TXMLDocument &) { DocumentClosing(); };
    FDocument->AfterClose = [this](TXMLDocument &) { DocumentClosed(); };
    FDocument->AfterNodeChange = [this](const IXMLNode &, TNodeChange) { NodeChanged(); };
}

TStationSession::~TStationSession()
{
    // The document may still auto-save while it dies; the session must not hear of it.
    FDocument->BeforeOpen = nullptr;
    FDocument->AfterOpen = nullptr;
    FDocument->BeforeClose = nullptr;
    FDocument->AfterClose = nullptr;
    FDocument->BeforeNodeChange = nullptr;
    FDocument->AfterNodeChange = nullptr;
}

void TStationSession::UpdateGroup(TFileGroup group,
                                  const std::function<void(TGroupState &)> &change)
{
    change(FGroups[size_t(group)]);
    FView.SetGroupState(group, Group(group));
}

// --- The shared sequences ---

void TStationSession::Batched(const std::function<void()> &steps)
{
    ++FBatchDepth;
    try {
        steps();
    } catch (const std::exception &) {
        // The page shows what the steps changed before the error, then the error goes on.
        EndBatch();
        throw;
    }
    EndBatch();
}

void TStationSession::EndBatch()
{
    if (--FBatchDepth == 0 && FRefreshPending) {
        FRefreshPending = false;
        RawXMLRefresh();
    }
}

void TStationSession::RebindSequence()
{
    Batched([this] {
        FStation = GetKOVA_Station(*FDocument);
        FTitleBlock = FStation->Get_TitleBlock();
        FEquipmentSetup = FStation->Get_EquipmentSetup();
    });
}

void TStationSession::ShowPages()
{
    Batched([this] {
        FView.ShowTitle(FTitleBlock);
        FView.ShowAntenna(FEquipmentSetup->Get_Antenna());
        FView.ShowReceiver(FEquipmentSetup->Get_Receiver());
    });
}

void TStationSession::ShowSequence()
{
    ShowPages();
    RawXMLRefresh();
}

void TStationSession::CollectSequence()
{
    // A save from a menu or a shortcut takes no focus: a number still being typed is
    // committed first, or the document would get the old value while the field shows
    // the new one.
    FView.CommitTyping();
    Batched([this] {
        FView.CollectTitle(FTitleBlock, FSMLFileName, FJPGFileName, FWAVFileName);
        FView.CollectAntenna(FEquipmentSetup->Get_Antenna());
        FView.CollectReceiver(FEquipmentSetup->Get_Receiver());
    });
}

void TStationSession::RawXMLRefresh()
{
    FRawXML =
        FDocument->Active() ? FormatXMLData(FDocument->XML().join(QLatin1Char('\n'))) : QString();
    FView.SetRawXML(FRawXML);
}

void TStationSession::CollectAntennaNow()
{
    // Without a bound document there is nothing to write into.
    if (FEquipmentSetup)
        FView.CollectAntenna(FEquipmentSetup->Get_Antenna());
}

void TStationSession::CollectReceiverNow()
{
    if (FEquipmentSetup)
        FView.CollectReceiver(FEquipmentSetup->Get_Receiver());
}

// --- Start-up and close ---

void TStationSession::OpenFirstDocument()
{
    if (!FSMLFileName.isEmpty() && QFileInfo(FSMLFileName).isFile())
        OpenSML(FSMLFileName);
    else
        LoadDefaultSML();
}

void TStationSession::Close()
{
    if (FDocument->Active())
        FDocument->SetActive(false);
    if (FRecording)
        FRecording->Clear();
}

// --- Document notifications ---

void TStationSession::ShowActiveState()
{
    FView.SetStatusPanel(1, FDocument->Active() ? QStringLiteral("SML is Active")
                                                : QStringLiteral("SML NOT Active"));
}

void TStationSession::DocumentOpened()
{
    FView.SetStatusPanel(1, QStringLiteral("Doc Now Open"));
    for (const TFileGroup group : {TFileGroup::WAV, TFileGroup::JPG})
        UpdateGroup(group, [](TGroupState &g) {
            g.Enabled = g.Ready = g.MenuEnabled = g.CanOpen = true;
            g.CanSave = g.CanSaveAs = false;
        });
    UpdateGroup(TFileGroup::SML, [](TGroupState &g) { g.Ready = g.CanSaveAs = g.Lit = true; });
}

void TStationSession::DocumentClosing()
{
    FView.SetStatusPanel(1, QStringLiteral("Doc about to close"));
    for (const TFileGroup group : {TFileGroup::WAV, TFileGroup::JPG})
        UpdateGroup(group, [](TGroupState &g) { g.Ready = g.MenuEnabled = false; });
    UpdateGroup(TFileGroup::SML, [](TGroupState &g) { g.Ready = g.Lit = false; });
}

void TStationSession::DocumentClosed()
{
    UpdateGroup(TFileGroup::SML, [](TGroupState &g) { g.Lit = false; });
    for (const TFileGroup group : {TFileGroup::WAV, TFileGroup::JPG})
        UpdateGroup(group, [](TGroupState &g) { g.Enabled = g.MenuEnabled = false; });
}

void TStationSession::NodeChanged()
{
    if (FBatchDepth > 0)
        FRefreshPending = true;
    else
        RawXMLRefresh();
}

// --- SML file workflow ---

bool TStationSession::LoadDefaultSML()
{
    UpdateGroup(TFileGroup::SML, [](TGroupState &g) { g.CanSave = g.CanSaveAs = false; });
    LoadGeneratedSML(*FDocument);
    ShowActiveState();
    RebindSequence();
    const IXMLKOVA_Station_TitleBlock_Files files = FTitleBlock->Get_Files();
    files->Set_SML(QStringLiteral("<default>"));
    files->Set_WAV(FWAVFileName);
    files->Set_JPG(FJPGFileName);
    ShowSequence();
    UpdateGroup(TFileGroup::SML, [](TGroupState &g) {
        g.CanSave = false;
        g.CanSaveAs = true;
    });
    FSMLFileName.clear();
    return FDocument->Active();
}

void TStationSession::DefaultSMLCommand()
{
    if (FDialogs.MessageDlg(QStringLiteral("Default SML will overwrite any current. Continue?"),
                            TMsgDlgButtons::YesCancel) != TModalResult::Yes)
        return;
    const bool active = LoadDefaultSML();
    FView.SetStatusPanel(1, active ? QStringLiteral("SML is Active")
                                   : QStringLiteral("SML NOT Active"));
}

void TStationSession::OpenSML(const QString &fileName)
{
    if (fileName.isEmpty()) {
        FDialogs.MessageDlg(QStringLiteral("Orvane SML File is blank. Select and restart KOVA"),
                            TMsgDlgButtons::OK);
        return;
    }
    FDocument->LoadFromFile(fileName);
    ShowActiveState();
    RebindSequence();
    ShowPages();
    FView.SetFileNameBox(TFileGroup::SML, FView.ShortName(fileName));
    RawXMLRefresh();
}

void TStationSession::OpenSMLCommand()
{
    UpdateGroup(TFileGroup::SML, [](TGroupState &g) { g.CanSave = true; });
    TFileDialogSpec spec;
    spec.Title = QStringLiteral("SML File To Open");
    spec.Filter = SMLFilter;
    spec.InitialDir = FOpenedSML.isEmpty() ? QDir::homePath() : QFileInfo(FOpenedSML).path();
    spec.FileName = FOpenedSML;
    const QString chosen = FDialogs.OpenFileName(spec);
    if (chosen.isEmpty())
        return;
    FOpenedSML = chosen;
    FSMLFileName = chosen;
    OpenSML(chosen);
    UpdateGroup(TFileGroup::SML, [](TGroupState &g) { g.CanSave = g.CanSaveAs = true; });
}

bool TStationSession::SaveSML(const QString &fileName)
{
    if (!FDocument->Active()) {
        FView.SetStatusPanel(5, QStringLiteral("... No SML saved."));
        return false;
    }
    UpdateGroup(TFileGroup::SML, [](TGroupState &g) { g.Ready = g.Enabled = false; });
    FView.LetPaint();
    // Whatever happens below, the group's commands (Open and Default SML among them) come
    // back.
    struct TRestoreGroup {
        TStationSession &Session;
        ~TRestoreGroup()
        {
            Session.UpdateGroup(TFileGroup::SML, [](TGroupState &g) { g.Enabled = true; });
        }
    } restore{*this};
    // The typed nodes are taken afresh, as the WAV and JPG saves do: after a load whose
    // re-bind failed (a document that is no station document) they still belong to the
    // previous document, and the pages would be collected into it while the foreign
    // document went to the file. The re-bind refuses such a document before anything is
    // written.
    RebindSequence();
    CollectSequence();
    if (!TargetIsFree(fileName, {{FRecording ? FRecording->SourceFileName() : QString(),
                                  QStringLiteral("the open WAV recording")},
                                 {FPicture ? FPicture->File.Name() : QString(),
                                  QStringLiteral("the open JPG picture")}}))
        return false;
    if (!SaveAllowingLinkSplit(
            [&](const TSaveOptions &options) { FDocument->SaveToFile(fileName, options); }))
        return false;
    FView.SetFileNameBox(TFileGroup::SML, FView.ShortName(fileName));
    UpdateGroup(TFileGroup::SML, [](TGroupState &g) { g.Ready = true; });
    return true;
}

void TStationSession::SaveSMLCommand()
{
    const QString target = FOpenedSML;
    if (target.isEmpty())
        return;
    FView.SetStatusPanel(1, QStringLiteral("... SAVE working..."));
    if (!SaveSML(target))
        return;
    FSMLFileName = target;
    FView.SetStatusPanel(1, QStringLiteral("Save Complete"));
}

void TStationSession::SaveSMLAsCommand()
{
    UpdateGroup(TFileGroup::SML, [](TGroupState &g) { g.CanSave = true; });
    FView.SetStatusPanel(1, QStringLiteral("... SaveAs working..."));
    TFileDialogSpec spec;
    spec.Filter = SMLFilter;
    spec.DefaultExt = QStringLiteral("xml");
    const QString chosen = FDialogs.SaveFileName(spec);
    if (chosen.isEmpty())
        return;
    FView.SetCreatedOn(DateTimeText(QDateTime::currentDateTimeUtc()));
    if (!SaveSML(chosen))
        return;
    FSMLFileName = chosen;
    FView.SetStatusPanel(1, QStringLiteral("SaveAs Complete"));
}

void TStationSession::RefreshSMLCommand()
{
    if (!FDocument->Active())
        return;
    Batched([this] {
        FView.Log(QStringLiteral("Before TitleControlsToSML "));
        FView.CollectTitle(FTitleBlock, FSMLFileName, FJPGFileName, FWAVFileName);
        FView.Log(QStringLiteral("After TitleControlsToSML "));
        FView.Log(QStringLiteral("Before ReceiverControlsToSML; "));
        FView.CollectReceiver(FEquipmentSetup->Get_Receiver());
        FView.Log(QStringLiteral("After ReceiverControlsToSML; "));
        FView.Log(QStringLiteral("Before  AntennaControlsToSML ; "));
        FView.CollectAntenna(FEquipmentSetup->Get_Antenna());
        FView.Log(QStringLiteral("After  AntennaControlsToSML; "));
    });
}

void TStationSession::RawXMLEntered()
{
    RawXMLRefresh();
}

// --- Saves that meet other files ---

bool TStationSession::SaveAllowingLinkSplit(const std::function<void(const TSaveOptions &)> &save)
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
            .arg(FView.ShortName(linked));
    if (FDialogs.MessageDlg(question, TMsgDlgButtons::YesCancel) != TModalResult::Yes)
        return false;
    TSaveOptions options;
    options.BreakLinks = true;
    save(options);
    return true;
}

bool TStationSession::TargetIsFree(const QString &target,
                                   const std::vector<std::pair<QString, QString>> &others)
{
    for (const auto &[file, what] : others) {
        if (file.isEmpty() || !SameFile(target, file))
            continue;
        FDialogs.MessageDlg(
            QStringLiteral("%1 is %2.\r\nNothing was saved.").arg(BaseNameOf(target), what),
            TMsgDlgButtons::OK);
        return false;
    }
    return true;
}

TModalResult TStationSession::AskTakeOver(const QString &shortName)
{
    return FDialogs.MessageDlg(QStringLiteral("File: '") + shortName +
                                   QStringLiteral("' Contains SML \r\n") +
                                   QStringLiteral(" - Yes to Overwrite current SML from this "
                                                  "file. \r\n - No Don't change current SML"),
                               TMsgDlgButtons::YesNoCancel);
}

void TStationSession::ShowTakenOver()
{
    FRawXML = FDocument->XML().join(QLatin1Char('\n'));
    FView.SetRawXML(FRawXML);
    RebindSequence();
    ShowPages();
}
