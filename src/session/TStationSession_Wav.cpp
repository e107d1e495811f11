// The session's WAV tagging: open a recording, take over the SML document it carries,
// write the current document into it as its last "SML " chunk.
#include "session/TStationSession.h"

#include "Riff/ERiffError.h"
#include "media/EmbeddedText.h"
#include "media/WavTagging.h"

#include <QDir>

namespace
{

const TFourCC FormatId("fmt ");
const TFourCC DataId("data");
const QString WavFilter = QStringLiteral("Wav Files (*.wav)|*.wav");

bool IsRecording(const IRiffRW &riff)
{
    return riff && riff->IndexOf(FormatId) >= 0 && riff->IndexOf(DataId) >= 0;
}

// Why a recording did not load, for people: the container's check without its position.
QString ReasonOf(const std::exception &e)
{
    if (const auto *riff = dynamic_cast<const ERiffError *>(&e))
        return riff->Reason();
    return QString::fromUtf8(e.what());
}

} // namespace

void TStationSession::OpenWAVfile(const QString &fileName)
{
    const QString shortName = FView.ShortName(fileName);
    ForgetRecordingFacts();
    SetMediaFile(TFileGroup::WAV, fileName);
    UpdateGroup(TFileGroup::WAV, [](TGroupState &g) { g.Lit = false; });

    // Whatever is not loaded completely below leaves no recording to save into.
    const auto emptyContainer = [this] {
        FRecording->Clear();
        UpdateGroup(TFileGroup::WAV, [](TGroupState &g) { g.CanSave = g.CanSaveAs = false; });
    };
    FRecording = CreateRiffRW();
    // Held shared while it is open (when no writer holds it): programs that only read it
    // go on at once, another Orvane that would tag it waits for this one; a save holds
    // it exclusively while it runs.
    FRecording->SetLockRequest({TLockMode::Shared, std::chrono::milliseconds(0), false});
    try {
        FRecording->LoadFromFile(fileName);
    } catch (const std::exception &e) {
        const QString reason = ReasonOf(e);
        FView.SetStatusPanel(5, QStringLiteral("Error Loading file. ") + reason);
        FView.Log(QStringLiteral("Error Loading file %1: %2").arg(fileName, reason));
        emptyContainer();
        return;
    }
    if (!IsRecording(FRecording)) {
        FView.SetStatusPanel(5, QStringLiteral("Corrupt file: ") + shortName);
        emptyContainer();
        FDialogs.MessageDlg(QStringLiteral("This WAV File is corrupt..."), TMsgDlgButtons::OK);
        return;
    }
    LearnRecordingFacts();
    const int sml = StationChunkIndex(*FRecording);
    std::function<QString()> text;
    if (sml >= 0)
        // Decoded as every embedded text is (a picture comment too).
        text = [this, sml] { return DecodeEmbeddedText(ReadStationBytes(*FRecording, sml)); };
    OfferDocument(TFileGroup::WAV, fileName, text);
}

bool TStationSession::SaveWAV(const QString &fileName)
{
    FView.SetStatusPanel(5, QStringLiteral("Start Saving WAV file"));
    const TSaveRunning running(*this, TFileGroup::WAV);

    RebindSequence();
    CollectSequence();
    if (!IsRecording(FRecording)) {
        FDialogs.MessageDlg(QStringLiteral("No WAVRiff..."), TMsgDlgButtons::OK);
        return false;
    }
    // The raw XML page shows exactly the document, whatever was typed into it.
    RawXMLRefresh();
    if (!TargetIsFree(fileName, {{FSMLFileName, QStringLiteral("the open SML file")},
                                 {FPicture ? FPicture->File.Name() : QString(),
                                  QStringLiteral("the open JPG picture")}}))
        return Refused(TFileGroup::WAV);
    {
        const auto progress = FView.BeginSaveProgress(QStringLiteral("Saving WAV file"));
        const QString text = FRawXML;
        if (!SaveAllowingLinkSplit([&](const TSaveOptions &options) {
                TagWavRiff(*FRecording, fileName, text, progress->Callback(), options);
            }))
            return Refused(TFileGroup::WAV);
    }
    UpdateGroup(TFileGroup::WAV, [](TGroupState &g) { g.Ready = true; });
    FView.SetStatusPanel(5, QStringLiteral("... WAV save complete"));
    return true;
}

TStationSession::TMediaGroup TStationSession::WavGroup()
{
    TMediaGroup wav;
    wav.Open.Title = QStringLiteral("WAV File to modify");
    wav.Open.Filter = WavFilter;
    wav.Open.DefaultExt = QStringLiteral("WAV");
    wav.Open.InitialDir = QDir::homePath();
    wav.SaveAs.Filter = WavFilter;
    wav.SaveAs.DefaultExt = QStringLiteral("WAV");
    return wav;
}
