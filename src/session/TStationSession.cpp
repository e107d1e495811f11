#include "session/TStationSession.h"

#include "io/EFileError.h"
#include "io/FileKind.h"
#include "io/FilePaths.h"
#include "io/NativePath.h"
#include "io/TFileIdentity.h"
#include "media/EMediaError.h"
#include "media/EmbeddedText.h"
#include "media/MediaKind.h"
#include "sml/EVariantError.h"
#include "sml/EXMLDocError.h"
#include "sml/FormatXMLData.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <climits>
#include <cstdlib>

namespace
{

const QString SMLFilter = QStringLiteral("XML Files (*.xml)|*.xml|SML Files (*.sml)|*.sml");
constexpr int MaxRecentFiles = 6;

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

// What the file layer refused a save for, and the file (the media layer passes both on);
// Failed for any other error.
std::pair<EFileError::TKind, QString> RefusalOf(const std::exception &e)
{
    if (const auto *media = dynamic_cast<const EMediaError *>(&e))
        return {media->Kind(), media->FileName()};
    if (const auto *file = dynamic_cast<const EFileError *>(&e))
        return {file->Kind(), file->FileName()};
    return {EFileError::TKind::Failed, QString()};
}

// The one name of a file: absolute, with "." and ".." and every symbolic link resolved, so
// that two names of one file compare equal. A file that does not exist (yet) keeps its
// absolute, cleaned name.
QString CanonicalFileName(const QString &fileName)
{
    const QString absolute = AbsolutePath(fileName);
    char resolved[PATH_MAX];
    if (::realpath(NativePath(absolute).constData(), resolved) == nullptr)
        return absolute;
    return PathFromNative(QByteArray(resolved));
}

EFileError ChangedOnDiskError(const std::exception &e, const QString &advice)
{
    const auto [kind, file] = RefusalOf(e);
    return EFileError(QString::fromUtf8(e.what()) + QStringLiteral(".\r\n") + advice, kind, file);
}

const QString SMLChangedAdvice = QStringLiteral(
    "Use Save As to keep this version in another file, or reload the file to see the other "
    "program's.");
const QString MediaChangedAdvice =
    QStringLiteral("Open the file again to tag it as it is now, or use Tag & SaveAs to write "
                   "this document into a copy.");

} // namespace

TStationSession::TStationSession(IUserDialogs &dialogs, IStationView &view)
    : FDialogs(dialogs), FView(view), FDocument(NewDocument()), FMedia{WavGroup(), JpgGroup()}
{
    // Nothing is loaded yet: no group offers a save, and the recording and picture menus
    // wait for a document.
    for (const TFileGroup group : {TFileGroup::WAV, TFileGroup::JPG}) {
        FGroups[size_t(group)].MenuEnabled = false;
        SetMediaFile(group, QString());
    }
    for (const TFileGroup group : {TFileGroup::SML, TFileGroup::WAV, TFileGroup::JPG})
        FView.SetGroupState(group, Group(group));
    Connect(*FDocument);
}

TStationSession::~TStationSession()
{
    Disconnect(*FDocument);
}

std::unique_ptr<TXMLDocument> TStationSession::NewDocument()
{
    // The session asks before anything is written back, so the document never writes
    // itself when it closes.
    return std::make_unique<TXMLDocument>(StationDocumentOptions &
                                          ~TXMLDocOptions(TXMLDocOption::doAutoSave));
}

void TStationSession::Connect(TXMLDocument &document)
{
    document.AfterOpen = [this](TXMLDocument &) { DocumentOpened(); };
    document.BeforeClose = [this](TXMLDocument &) { DocumentClosing(); };
    document.AfterClose = [this](TXMLDocument &) { DocumentClosed(); };
    document.AfterNodeChange = [this](const IXMLNode &, TNodeChange) { NodeChanged(); };
}

void TStationSession::Disconnect(TXMLDocument &document)
{
    document.BeforeOpen = nullptr;
    document.AfterOpen = nullptr;
    document.BeforeClose = nullptr;
    document.AfterClose = nullptr;
    document.BeforeNodeChange = nullptr;
    document.AfterNodeChange = nullptr;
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
        FView.CollectTitle(FTitleBlock, FSMLFileName, JPGFileName(), WAVFileName());
        FView.CollectAntenna(FEquipmentSetup->Get_Antenna());
        FView.CollectReceiver(FEquipmentSetup->Get_Receiver());
    });
    UpdateModifiedMarker();
}

void TStationSession::RawXMLRefresh()
{
    FRawXML =
        FDocument->Active() ? FormatXMLData(FDocument->XML().join(QLatin1Char('\n'))) : QString();
    FView.SetRawXML(FRawXML);
    ShowRecording();
}

void TStationSession::CollectAntennaNow()
{
    // Without a bound document there is nothing to write into.
    if (!FEquipmentSetup)
        return;
    FView.CollectAntenna(FEquipmentSetup->Get_Antenna());
    UpdateModifiedMarker();
}

void TStationSession::CollectReceiverNow()
{
    if (!FEquipmentSetup)
        return;
    FView.CollectReceiver(FEquipmentSetup->Get_Receiver());
    UpdateModifiedMarker();
}

// --- The unchanged state ---

QString TStationSession::PagesWrittenInto(const QString &documentText)
{
    // The pages' collect steps run on a copy, with fixed file names: a value the pages hold
    // is written the one way they write it, whatever text the copy had for it.
    const std::unique_ptr<TXMLDocument> copy = NewDocument();
    copy->LoadFromXML(documentText);
    const IXMLKOVA_Station station = GetKOVA_Station(*copy);
    const IXMLKOVA_Station_EquipmentSetup setup = station->Get_EquipmentSetup();
    FView.CollectTitle(station->Get_TitleBlock(), QString(), QString(), QString());
    FView.CollectAntenna(setup->Get_Antenna());
    FView.CollectReceiver(setup->Get_Receiver());
    return copy->SaveToXML();
}

void TStationSession::MarkSaved()
{
    // The pages show the document now: what they write into it is its values, in the text
    // the pages give them.
    FSavedValues.clear();
    FReloadDeclined.reset();
    if (FDocument->Active()) {
        try {
            FSavedValues = PagesWrittenInto(FDocument->SaveToXML());
        } catch (const std::exception &) {
            // A document the pages cannot write counts as changed until it is saved.
            FSavedValues.clear();
        }
    }
    UpdateModifiedMarker();
}

bool TStationSession::DiffersFromSaved()
{
    if (!FDocument->Active())
        return false;
    if (FSavedValues.isEmpty())
        return true;
    // Both sides through the same collect steps: the document's changes and the pages'
    // edits show, a number's text or a file name does not.
    try {
        return PagesWrittenInto(FDocument->SaveToXML()) != FSavedValues;
    } catch (const std::exception &) {
        return true;
    }
}

bool TStationSession::HasUnsavedChanges()
{
    if (!FDocument->Active())
        return false;
    FView.CommitTyping();
    const bool changed = DiffersFromSaved();
    FView.ShowModified(changed);
    return changed;
}

void TStationSession::UpdateModifiedMarker()
{
    FView.ShowModified(DiffersFromSaved());
}

bool TStationSession::SaveChangesFirst()
{
    if (!HasUnsavedChanges())
        return true;
    const QString name =
        FSMLFileName.isEmpty() ? QStringLiteral("<default>") : FView.ShortName(FSMLFileName);
    switch (FDialogs.MessageDlg(QStringLiteral("Save changes to %1?").arg(name),
                                TMsgDlgButtons::YesNoCancel)) {
    case TModalResult::Yes:
        return SaveBeforeLeaving();
    case TModalResult::No:
        return true;
    default:
        return false;
    }
}

bool TStationSession::SaveBeforeLeaving()
{
    QString target = FSMLFileName;
    while (true) {
        if (target.isEmpty()) {
            TFileDialogSpec spec;
            spec.Filter = SMLFilter;
            spec.DefaultExt = QStringLiteral("xml");
            target = FDialogs.SaveFileName(spec);
            if (target.isEmpty())
                return false;
        }
        try {
            return SaveSML(target);
        } catch (const std::exception &e) {
            FView.ReportError(e);
        }
        switch (FDialogs.MessageDlg(QStringLiteral("Save to another file?"),
                                    TMsgDlgButtons::YesNoCancel)) {
        case TModalResult::Yes:
            target.clear();
            break;
        case TModalResult::No:
            return true;
        default:
            return false;
        }
    }
}

// --- Start-up and close ---

void TStationSession::OpenFirstDocument(const QString &storedFile, const QStringList &recentFiles)
{
    SetRecentSMLFiles(recentFiles);
    if (!QFileInfo(storedFile).isAbsolute() || !IsRegularFile(storedFile)) {
        LoadDefaultSML();
        return;
    }
    try {
        OpenSML(storedFile);
    } catch (const std::exception &) {
        // Never current unread: Save would write another document over it.
        LoadDefaultSML();
        RememberSMLFile(storedFile);
        throw;
    }
}

bool TStationSession::QueryClose()
{
    return SaveChangesFirst();
}

void TStationSession::Close()
{
    if (FDocument->Active())
        FDocument->SetActive(false);
    for (const TFileGroup group : {TFileGroup::WAV, TFileGroup::JPG})
        ReleaseMedia(group);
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
    UpdateGroup(TFileGroup::SML, [](TGroupState &g) { g.Ready = g.Lit = true; });
    UpdateSmlCommands();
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
    UpdateSmlCommands();
}

void TStationSession::NodeChanged()
{
    if (FBatchDepth > 0)
        FRefreshPending = true;
    else
        RawXMLRefresh();
}

// --- Bringing a document in ---

namespace
{

// Throws, naming source and the root element it has, unless document is a station
// document (or empty: it becomes one).
void RefuseOtherDocuments(TXMLDocument &document, const QString &source)
{
    const IXMLNode root = document.DocumentElement();
    if (!root ||
        (root->LocalName() == QLatin1String("KOVA_Station") && root->NamespaceURI().isEmpty()))
        return;
    const QString found =
        root->NamespaceURI().isEmpty()
            ? root->NodeName()
            : QStringLiteral("%1 xmlns=\"%2\"").arg(root->NodeName(), root->NamespaceURI());
    throw EXMLDocError(
        QStringLiteral("%1: not a station document: its root element is <%2>, not <KOVA_Station>")
            .arg(source, found));
}

// Runs a load; its error names source first (the file layer's errors already do).
void LoadNaming(const QString &source, const std::function<void()> &load)
{
    try {
        load();
    } catch (const EXMLDocError &e) {
        const QString message = QString::fromUtf8(e.what());
        if (message.contains(source))
            throw;
        throw EXMLDocError(QStringLiteral("%1: %2").arg(source, message));
    }
}

} // namespace

void TStationSession::ShowOrRestore(TXMLDocument &document, const QString &source)
{
    try {
        Batched([&] {
            const IXMLKOVA_Station station = GetKOVA_Station(document);
            const IXMLKOVA_Station_EquipmentSetup setup = station->Get_EquipmentSetup();
            FView.ShowTitle(station->Get_TitleBlock());
            FView.ShowAntenna(setup->Get_Antenna());
            FView.ShowReceiver(setup->Get_Receiver());
        });
    } catch (const std::exception &e) {
        // The pages go back to the current document, so nothing shows half of each.
        if (FDocument->Active()) {
            RebindSequence();
            ShowPages();
        }
        QString what = QString::fromUtf8(e.what());
        if (const auto *value = dynamic_cast<const EVariantError *>(&e);
            value && !value->Attribute().isEmpty())
            what = QStringLiteral("%1 %2=\"%3\": %4")
                       .arg(value->Element(), value->Attribute(), value->Text(), what);
        throw EXMLDocError(QStringLiteral("%1: %2").arg(source, what));
    }
}

void TStationSession::Adopt(std::unique_ptr<TXMLDocument> document)
{
    if (FDocument->Active())
        FDocument->SetActive(false);
    Disconnect(*FDocument);
    FDocument = std::move(document);
    Connect(*FDocument);
    DocumentOpened();
    RebindSequence();
}

void TStationSession::Take(std::unique_ptr<TXMLDocument> document, const QString &source,
                           bool rawLines)
{
    RefuseOtherDocuments(*document, source);
    ShowOrRestore(*document, source);
    Adopt(std::move(document));
    if (rawLines) {
        FRawXML = FDocument->XML().join(QLatin1Char('\n'));
        FView.SetRawXML(FRawXML);
        ShowRecording();
    } else {
        RawXMLRefresh();
    }
    MarkSaved();
}

void TStationSession::SetCurrentSMLFile(const QString &fileName)
{
    FSMLFileName = fileName.isEmpty() ? QString() : CanonicalFileName(fileName);
    FView.SetFileNameBox(TFileGroup::SML, FSMLFileName.isEmpty() ? QStringLiteral("<default>")
                                                                 : FView.ShortName(FSMLFileName));
    FView.ShowDocumentName(FSMLFileName.isEmpty() ? QStringLiteral("<default>")
                                                  : DisplayPath(BaseNameOf(FSMLFileName)));
    FView.WatchSMLFile(FSMLFileName);
    UpdateSmlCommands();
    if (!FSMLFileName.isEmpty())
        RememberSMLFile(FSMLFileName);
}

void TStationSession::UpdateSmlCommands()
{
    const bool active = FDocument->Active();
    const bool file = !FSMLFileName.isEmpty();
    UpdateGroup(TFileGroup::SML, [active, file](TGroupState &g) {
        g.CanSave = active && file;
        g.CanSaveAs = g.CanPrint = active;
    });
}

// --- SML file workflow ---

bool TStationSession::LoadDefaultSML()
{
    std::unique_ptr<TXMLDocument> document = NewDocument();
    LoadGeneratedSML(*document);
    {
        // The default document records the files of the session, not a file of its own.
        const IXMLKOVA_Station_TitleBlock_Files files =
            GetKOVA_Station(*document)->Get_TitleBlock()->Get_Files();
        files->Set_SML(QStringLiteral("<default>"));
        files->Set_WAV(WAVFileName());
        files->Set_JPG(JPGFileName());
    }
    Take(std::move(document), QStringLiteral("<default>"), false);
    SetCurrentSMLFile(QString());
    ShowActiveState();
    return FDocument->Active();
}

void TStationSession::DefaultSMLCommand()
{
    if (FDialogs.MessageDlg(QStringLiteral("Default SML will overwrite any current. Continue?"),
                            TMsgDlgButtons::YesCancel) != TModalResult::Yes)
        return;
    if (!SaveChangesFirst())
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
    // Read and parsed apart from the current document: a file that fails changes nothing.
    const QString file = CanonicalFileName(fileName);
    std::unique_ptr<TXMLDocument> document = NewDocument();
    LoadNaming(file, [&] { document->LoadFromFile(file); });
    Take(std::move(document), file, false);
    SetCurrentSMLFile(file);
    ShowActiveState();
}

void TStationSession::OpenSMLCommand()
{
    if (!SaveChangesFirst())
        return;
    TFileDialogSpec spec;
    spec.Title = QStringLiteral("SML File To Open");
    spec.Filter = SMLFilter;
    spec.InitialDir = QDir::homePath();
    const QString chosen = ChooseFileToOpen(spec, FSMLFileName);
    if (chosen.isEmpty())
        return;
    OpenSML(chosen);
}

QString TStationSession::ChooseFileToOpen(TFileDialogSpec spec, const QString &current)
{
    if (!current.isEmpty()) {
        spec.InitialDir = QFileInfo(current).path();
        spec.FileName = current;
    }
    return FDialogs.OpenFileName(spec);
}

void TStationSession::OpenSMLFile(const QString &fileName)
{
    if (SaveChangesFirst())
        OpenSML(fileName);
}

// --- Recent files ---

void TStationSession::OpenRecentSMLFile(const QString &fileName)
{
    // Reported by the open below, a file that has gone is not offered again.
    if (IsGone(fileName)) {
        FRecentFiles.removeAll(fileName);
        FForgottenFiles << fileName;
        FView.ShowRecentSMLFiles(FRecentFiles);
    }
    OpenSMLFile(fileName);
}

void TStationSession::RememberSMLFile(const QString &fileName)
{
    // Absolute: the next start may run in another folder.
    const QString canonical = CanonicalFileName(fileName);
    FUsedFiles.removeAll(canonical);
    FUsedFiles.prepend(canonical);
    FForgottenFiles.removeAll(canonical);
    QStringList files = FRecentFiles;
    files.prepend(canonical);
    SetRecentSMLFiles(files);
}

void TStationSession::SetRecentSMLFiles(const QStringList &files)
{
    FRecentFiles = KeptRecentFiles(files);
    FView.ShowRecentSMLFiles(FRecentFiles);
}

QStringList TStationSession::KeptRecentFiles(const QStringList &files)
{
    // A relative name meant a folder nobody knows now.
    QStringList kept;
    for (const QString &file : files) {
        if (!QFileInfo(file).isAbsolute())
            continue;
        const QString canonical = CanonicalFileName(file);
        if (!kept.contains(canonical) && kept.size() < MaxRecentFiles)
            kept << canonical;
    }
    return kept;
}

QStringList TStationSession::RecentSMLFilesMergedWith(const QStringList &stored) const
{
    QStringList files = FUsedFiles + stored + FRecentFiles;
    for (const QString &gone : FForgottenFiles)
        files.removeAll(gone);
    return KeptRecentFiles(files);
}

void TStationSession::OpenFile(const QString &fileName)
{
    switch (MediaKindOfFile(fileName)) {
    case TMediaKind::Wav:
        OpenWAVfile(fileName);
        break;
    case TMediaKind::Jpg:
        OpenJPG(fileName);
        break;
    case TMediaKind::Unknown:
        OpenSMLFile(fileName);
        break;
    }
}

namespace
{

// Whether OpenFile takes the file for an SML file: by content, or because it cannot be read.
bool OpensAsSML(const QString &fileName)
{
    try {
        return MediaKindOfFile(fileName) == TMediaKind::Unknown;
    } catch (const EMediaError &) {
        return true;
    }
}

} // namespace

void TStationSession::OpenStartFiles(const QStringList &files)
{
    const QString lastSession = FSMLFileName;
    for (const QString &file : files) {
        try {
            OpenFile(file);
        } catch (const std::exception &e) {
            FView.ReportError(e);
            if (!lastSession.isEmpty() && FSMLFileName == lastSession && OpensAsSML(file) &&
                !HasUnsavedChanges())
                LoadDefaultSML();
        }
    }
}

bool TStationSession::SaveSML(const QString &fileName)
{
    if (!FDocument->Active()) {
        FView.SetStatusPanel(5, QStringLiteral("... No SML saved."));
        return false;
    }
    // Whatever happens below, the group's commands (Open and Default SML among them) come
    // back.
    const TSaveRunning running(*this, TFileGroup::SML);
    RebindSequence();
    CollectSequence();
    if (!TargetIsFree(fileName, {{FRecording ? FRecording->SourceFileName() : QString(),
                                  QStringLiteral("the open WAV recording")},
                                 {FPicture ? FPicture->File.Name() : QString(),
                                  QStringLiteral("the open JPG picture")}}))
        return false;
    try {
        if (!SaveAllowingLinkSplit(
                [&](const TSaveOptions &options) { FDocument->SaveToFile(fileName, options); }))
            return false;
    } catch (const EFileError &e) {
        if (e.Kind() != EFileError::TKind::Changed)
            throw;
        throw ChangedOnDiskError(e, SMLChangedAdvice);
    }
    UpdateGroup(TFileGroup::SML, [](TGroupState &g) { g.Ready = true; });
    MarkSaved();
    SetCurrentSMLFile(fileName);
    return true;
}

void TStationSession::RunSaveCommand(const QString &working, const QString &complete,
                                     const std::function<bool()> &save)
{
    FView.SetStatusPanel(1, working);
    bool saved = false;
    try {
        saved = save();
    } catch (const std::exception &) {
        FView.SetStatusPanel(1, QStringLiteral("Not saved"));
        throw;
    }
    FView.SetStatusPanel(1, saved ? complete : QStringLiteral("Not saved"));
}

void TStationSession::SaveSMLCommand()
{
    if (FSMLFileName.isEmpty() || !FDocument->Active())
        return;
    RunSaveCommand(QStringLiteral("... SAVE working..."), QStringLiteral("Save Complete"),
                   [this] { return SaveSML(FSMLFileName); });
}

void TStationSession::SaveSMLAsCommand()
{
    if (!FDocument->Active()) {
        FView.SetStatusPanel(5, QStringLiteral("... No SML saved."));
        return;
    }
    RunSaveCommand(QStringLiteral("... SaveAs working..."), QStringLiteral("SaveAs Complete"),
                   [this] {
                       TFileDialogSpec spec;
                       spec.Filter = SMLFilter;
                       spec.DefaultExt = QStringLiteral("xml");
                       const QString chosen = FDialogs.SaveFileName(spec);
                       if (chosen.isEmpty())
                           return false;
                       // Save writes the copy from now on.
                       return SaveStamped(chosen);
                   });
}

bool TStationSession::SaveStamped(const QString &fileName)
{
    // The creation time the pages hold before the stamp, to put back when nothing is written.
    RebindSequence();
    CollectSequence();
    const QString previous = FTitleBlock->Get_Version()->Get_CreatedOn();
    FView.SetCreatedOn(DateTimeText(QDateTime::currentDateTimeUtc()));
    bool saved = false;
    try {
        saved = SaveSML(fileName);
    } catch (const std::exception &) {
        Unstamp(previous);
        throw;
    }
    if (!saved)
        Unstamp(previous);
    return saved;
}

void TStationSession::Unstamp(const QString &createdOn)
{
    FView.SetCreatedOn(createdOn);
    FTitleBlock->Get_Version()->Set_CreatedOn(createdOn);
    UpdateModifiedMarker();
}

void TStationSession::RefreshSMLCommand()
{
    if (!FDocument->Active())
        return;
    Batched([this] {
        FView.Log(QStringLiteral("Before TitleControlsToSML "));
        FView.CollectTitle(FTitleBlock, FSMLFileName, JPGFileName(), WAVFileName());
        FView.Log(QStringLiteral("After TitleControlsToSML "));
        FView.Log(QStringLiteral("Before ReceiverControlsToSML; "));
        FView.CollectReceiver(FEquipmentSetup->Get_Receiver());
        FView.Log(QStringLiteral("After ReceiverControlsToSML; "));
        FView.Log(QStringLiteral("Before  AntennaControlsToSML ; "));
        FView.CollectAntenna(FEquipmentSetup->Get_Antenna());
        FView.Log(QStringLiteral("After  AntennaControlsToSML; "));
    });
    UpdateModifiedMarker();
}

void TStationSession::RawXMLEntered()
{
    RawXMLRefresh();
}

bool TStationSession::CheckSMLFileOnDisk()
{
    // A question's own event loop brings more notices, and a save lets the window paint
    // while the document is being written.
    const auto saving = [this] {
        for (const TGroupState &g : FGroups)
            if (!g.Enabled && FDocument->Active())
                return true;
        return false;
    };
    if (FDialogs.AnyOpen() || saving())
        return false;
    if (FSMLFileName.isEmpty() || !FDocument->Active())
        return true;
    if (IsGone(FSMLFileName)) {
        SMLFileDeleted();
        return true;
    }
    if (!FDocument->SourceChanged())
        return true;
    const std::optional<TFileIdentity> now = TFileIdentity::OfPath(FSMLFileName);
    if (FReloadDeclined && now && now->SameState(*FReloadDeclined))
        return true;
    const QString question =
        HasUnsavedChanges()
            ? QStringLiteral("%1 was changed by another program.\r\nReload it and lose the "
                             "changes made here?")
            : QStringLiteral("%1 was changed by another program.\r\nReload it?");
    const TModalResult answer =
        FDialogs.MessageDlg(question.arg(FView.ShortName(FSMLFileName)), TMsgDlgButtons::YesNo);
    if (answer == TModalResult::Yes)
        OpenSML(FSMLFileName);
    else
        FReloadDeclined = TFileIdentity::OfPath(FSMLFileName);
    return true;
}

void TStationSession::SMLFileDeleted()
{
    // As text editors do: the document is all that is left of the file, so it counts as
    // changed and the close asks before it goes; Save writes the file again.
    FView.SetStatusPanel(5, QStringLiteral("... %1 was deleted by another program; Save "
                                           "writes it again")
                                .arg(DisplayPath(BaseNameOf(FSMLFileName))));
    FSavedValues.clear();
    UpdateModifiedMarker();
}

// --- Saves that meet other files ---

bool TStationSession::SaveAllowingLinkSplit(const std::function<void(const TSaveOptions &)> &save)
{
    // Refusals the user may overrule, each asked about once: a file with other names
    // (hard links), and a file whose owner a new file would not keep.
    TSaveOptions options;
    options.Owner = TOwnerPolicy::Refuse;
    for (;;) {
        std::pair<EFileError::TKind, QString> refusal;
        try {
            save(options);
            return true;
        } catch (const std::exception &e) {
            refusal = RefusalOf(e);
            const bool askable =
                (refusal.first == EFileError::TKind::HardLinks && !options.BreakLinks) ||
                (refusal.first == EFileError::TKind::OwnerChange &&
                 options.Owner == TOwnerPolicy::Refuse);
            if (!askable)
                throw;
        }
        if (!AskToOverrule(refusal.first, FView.ShortName(refusal.second), options))
            return false;
    }
}

bool TStationSession::AskToOverrule(EFileError::TKind refusal, const QString &name,
                                    TSaveOptions &options)
{
    if (refusal == EFileError::TKind::HardLinks) {
        const QString question =
            QStringLiteral("'%1' also has other names (hard links).\r\n"
                           "Saving gives this name a new file; the other names keep the old "
                           "contents. Save anyway?")
                .arg(name);
        options.BreakLinks =
            FDialogs.MessageDlg(question, TMsgDlgButtons::YesCancel) == TModalResult::Yes;
        return options.BreakLinks;
    }
    const QString question =
        QStringLiteral("'%1' belongs to another user or group, which a new file would not "
                       "keep.\r\nYes: write over it in place, so that it keeps its owner (its "
                       "old contents are kept beside it until the new ones are complete).\r\n"
                       "No: save it as a new file that belongs to you.")
            .arg(name);
    switch (FDialogs.MessageDlg(question, TMsgDlgButtons::YesNoCancel)) {
    case TModalResult::Yes:
        options.Owner = TOwnerPolicy::KeepInPlace;
        return true;
    case TModalResult::No:
        options.Owner = TOwnerPolicy::TakeOver;
        return true;
    default:
        return false;
    }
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

TStationSession::TSaveRunning::TSaveRunning(TStationSession &session, TFileGroup group)
    : FSession(session), FGroup(group)
{
    FSession.UpdateGroup(FGroup, [](TGroupState &g) { g.Enabled = g.Ready = false; });
    FSession.FView.LetPaint();
}

TStationSession::TSaveRunning::~TSaveRunning()
{
    // Whatever the end, the group is usable again: a refused or failed save left the file
    // as it was, and the message says what happened.
    const bool active = FSession.FDocument->Active();
    FSession.UpdateGroup(FGroup, [active](TGroupState &g) { g.Enabled = g.Ready = active; });
}

bool TStationSession::Refused(TFileGroup group)
{
    UpdateGroup(group, [](TGroupState &g) { g.Ready = true; });
    return false;
}

// --- The recording and picture groups ---

TStationSession::TMediaGroup &TStationSession::Media(TFileGroup group)
{
    return FMedia[group == TFileGroup::WAV ? 0 : 1];
}

const TStationSession::TMediaGroup &TStationSession::Media(TFileGroup group) const
{
    return FMedia[group == TFileGroup::WAV ? 0 : 1];
}

void TStationSession::SetMediaFile(TFileGroup group, const QString &fileName)
{
    Media(group).File = fileName;
    FView.SetFileNameBox(group, FView.ShortName(fileName));
}

void TStationSession::OpenMedia(TFileGroup group, const QString &fileName)
{
    if (group == TFileGroup::WAV)
        OpenWAVfile(fileName);
    else
        OpenJPG(fileName);
}

bool TStationSession::SaveMedia(TFileGroup group, const QString &fileName)
{
    // A save that writes nothing leaves no working status behind, and a file another
    // program changed is refused with what to do.
    const QString notSaved = group == TFileGroup::WAV ? QStringLiteral("... WAV not saved")
                                                      : QStringLiteral("... JPG not saved");
    bool saved = false;
    try {
        saved = group == TFileGroup::WAV ? SaveWAV(fileName) : SaveJPG(fileName);
    } catch (const std::exception &e) {
        FView.SetStatusPanel(5, notSaved);
        if (RefusalOf(e).first != EFileError::TKind::Changed)
            throw;
        throw ChangedOnDiskError(e, MediaChangedAdvice);
    }
    if (!saved)
        FView.SetStatusPanel(5, notSaved);
    return saved;
}

void TStationSession::ReleaseMedia(TFileGroup group)
{
    if (group == TFileGroup::JPG) {
        FPicture.reset();
        return;
    }
    if (FRecording)
        FRecording->Clear();
    ForgetRecordingFacts();
}

void TStationSession::OpenMediaCommand(TFileGroup group)
{
    const QString chosen = ChooseFileToOpen(Media(group).Open, Media(group).File);
    if (!chosen.isEmpty())
        OpenMedia(group, chosen);
}

void TStationSession::SaveMediaCommand(TFileGroup group)
{
    const QString target = Media(group).File;
    if (target.isEmpty())
        return;
    SaveMedia(group, target);
}

void TStationSession::SaveMediaAsCommand(TFileGroup group)
{
    const QString chosen = FDialogs.SaveFileName(Media(group).SaveAs);
    if (chosen.isEmpty())
        return;
    // The document records the copy it is written into, and Save writes the copy from now
    // on; until the copy is written, the name box and Save keep the file they had.
    const QString previous = Media(group).File;
    SetMediaFile(group, chosen);
    bool saved = false;
    try {
        saved = SaveMedia(group, chosen);
    } catch (const std::exception &) {
        SetMediaFile(group, previous);
        throw;
    }
    if (!saved)
        SetMediaFile(group, previous);
}

void TStationSession::OfferDocument(TFileGroup group, const QString &fileName,
                                    const std::function<QString()> &text)
{
    const QString shortName = FView.ShortName(fileName);
    const auto ready = [this, group] {
        UpdateGroup(group, [](TGroupState &g) { g.Lit = g.CanSave = g.CanSaveAs = true; });
    };
    if (!text) {
        FView.SetStatusPanel(5, shortName + QStringLiteral(" No SML"));
        ready();
        return;
    }
    switch (AskTakeOver(shortName)) {
    case TModalResult::Yes:
        // A document that cannot be taken over leaves the current one, and the file stays
        // ready to be tagged with it.
        try {
            TakeOver(text, fileName);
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
        ReleaseMedia(group);
        UpdateGroup(group, [](TGroupState &g) { g.Lit = g.CanSave = g.CanSaveAs = false; });
        if (!Media(group).Cancelled.isEmpty())
            FView.SetFileNameBox(group, Media(group).Cancelled);
        break;
    }
}

TModalResult TStationSession::AskTakeOver(const QString &shortName)
{
    return FDialogs.MessageDlg(QStringLiteral("File: '") + shortName +
                                   QStringLiteral("' Contains SML \r\n") +
                                   QStringLiteral(" - Yes to Overwrite current SML from this "
                                                  "file. \r\n - No Don't change current SML"),
                               TMsgDlgButtons::YesNoCancel);
}

bool TStationSession::TakeOver(const std::function<QString()> &text, const QString &source)
{
    // Read before anything changes: a document that does not load leaves the current one.
    std::unique_ptr<TXMLDocument> document = NewDocument();
    LoadNaming(source, [&] { LoadEmbeddedDocument(*document, text()); });
    if (!SaveChangesFirst())
        return false;
    // Save keeps writing the current SML file, whatever file the taken document names; that
    // file still holds the values last loaded or saved, so where the taken document differs
    // from them it is a change, and a close asks before it is dropped.
    const QString savedValues = FSavedValues;
    Take(std::move(document), source, true);
    FSavedValues = savedValues;
    UpdateModifiedMarker();
    return true;
}
