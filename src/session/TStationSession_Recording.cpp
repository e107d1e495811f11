// What the open recording says about itself, beside the document: read when the recording
// opens, shown with the document's values where they differ whenever either changes, and
// taken into the document only when the user has seen the changes and said Yes.
#include "session/TStationSession.h"

#include "io/FilePaths.h"
#include "media/RecordingFacts.h"

#include <QDateTime>

#include <algorithm>

namespace
{

QString Number(const std::optional<qint64> &value, const char *format)
{
    return value ? QString::fromUtf8(format).arg(*value) : QString();
}

QString Channels(const std::optional<qint64> &value)
{
    if (!value)
        return {};
    return *value == 1 ? QStringLiteral("1 channel") : QStringLiteral("%1 channels").arg(*value);
}

// "2026-12-13 04:05:06", with " UTC" when the recording says so; the text as the recording
// gives it when it does not read as a time.
QString StartTime(const std::optional<QString> &value)
{
    if (!value)
        return {};
    const QDateTime time = QDateTime::fromString(*value, Qt::ISODateWithMs);
    if (!time.isValid())
        return *value;
    return time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
           (time.timeSpec() == Qt::UTC ? QStringLiteral(" UTC") : QString());
}

// The items the window shows, in their order: the name, the field of the document it is
// compared with (none for the start time, which the document has no place for), and the
// recording's text.
struct TItemRow {
    const char *Name;
    std::optional<TRecordingField> Field;
    QString (*Text)(const TRecordingFacts &);
};

const TItemRow ItemRows[] = {
    {"sample rate", TRecordingField::SamplingRate,
     [](const TRecordingFacts &f) { return Number(f.SampleRate, "%1 samples/s"); }},
    {"bits per sample", TRecordingField::EncodingBits,
     [](const TRecordingFacts &f) { return Number(f.BitsPerSample, "%1 bits"); }},
    {"channels", TRecordingField::Stereo,
     [](const TRecordingFacts &f) { return Channels(f.Channels); }},
    {"centre frequency", TRecordingField::CenterFrequency,
     [](const TRecordingFacts &f) { return Number(f.CenterFrequency, "centre %1 Hz"); }},
    {"bandwidth", TRecordingField::Bandwidth,
     [](const TRecordingFacts &f) { return Number(f.Bandwidth, "bandwidth %1 Hz"); }},
    {"start time", std::nullopt, [](const TRecordingFacts &f) { return StartTime(f.StartTime); }},
};

TRecordingShown Shown(const QString &file, const TRecordingFacts &facts,
                      const std::vector<TRecordingDifference> &differences, bool compared)
{
    TRecordingShown shown;
    shown.File = file;
    shown.Notes = facts.Notes;
    shown.Compared = compared;
    for (const TItemRow &row : ItemRows) {
        TRecordingItem item{QString::fromUtf8(row.Name), row.Text(facts), {}, {}};
        const auto difference =
            std::find_if(differences.begin(), differences.end(),
                         [&](const TRecordingDifference &d) { return row.Field == d.Field; });
        if (difference != differences.end()) {
            item.Document = difference->Document;
            item.Difference = difference->Text();
        }
        shown.Items.push_back(item);
    }
    return shown;
}

bool AnyTakeable(const std::vector<TRecordingDifference> &differences)
{
    return std::any_of(differences.begin(), differences.end(),
                       [](const TRecordingDifference &d) { return d.Value.has_value(); });
}

// "Take these values from night.wav into the document?" with a line per change, and the
// values the document cannot hold, which stay as they are.
QString ChangesQuestion(const QString &file, const std::vector<TRecordingDifference> &changes)
{
    QString taken, kept;
    for (const TRecordingDifference &d : changes) {
        const QString line = QStringLiteral("\r\n - %1 (%2 %3): %4 \u2192 %5")
                                 .arg(d.Name, d.Element, d.Attribute, d.Document, d.Recording);
        (d.Value ? taken : kept) += line;
    }
    QString text = QStringLiteral("Take these values from %1 into the document?").arg(file) + taken;
    if (!kept.isEmpty())
        text += QStringLiteral("\r\nThe document cannot hold these; they stay as they are:") + kept;
    return text;
}

} // namespace

void TStationSession::LearnRecordingFacts()
{
    try {
        FRecordingFacts = ReadRecordingFacts(*FRecording);
    } catch (const std::exception &e) {
        // The recording opens all the same; the panel says why it shows nothing of it.
        FRecordingFacts = TRecordingFacts();
        FRecordingFacts->Notes << QStringLiteral("what the recording says could not be read: %1")
                                      .arg(QString::fromUtf8(e.what()));
    }
    ShowRecording();
}

void TStationSession::ForgetRecordingFacts()
{
    FRecordingFacts.reset();
    ShowRecording();
}

std::vector<TRecordingDifference> TStationSession::RecordingDifferences()
{
    if (!FRecordingFacts || !FDocument->Active())
        return {};
    return CompareWithRecording(*FDocument, *FRecordingFacts);
}

void TStationSession::ShowRecording()
{
    const std::vector<TRecordingDifference> differences = RecordingDifferences();
    FView.ShowRecording(FRecordingFacts ? Shown(BaseNameOf(WAVFileName()), *FRecordingFacts,
                                                differences, FDocument->Active())
                                        : TRecordingShown());
    const bool takeable = AnyTakeable(differences);
    if (Group(TFileGroup::WAV).CanTakeValues != takeable)
        UpdateGroup(TFileGroup::WAV, [takeable](TGroupState &g) { g.CanTakeValues = takeable; });
}

void TStationSession::TakeRecordingValuesCommand()
{
    if (!FRecordingFacts || !FDocument->Active())
        return;
    // Compared with the pages as they are (a value typed but not yet saved counts), so the
    // question lists exactly what changes on them.
    FView.CommitTyping();
    const std::unique_ptr<TXMLDocument> pages = NewDocument();
    pages->LoadFromXML(PagesWrittenInto(FDocument->SaveToXML()));
    const std::vector<TRecordingDifference> changes =
        CompareWithRecording(*pages, *FRecordingFacts);
    const QString file = BaseNameOf(WAVFileName());
    if (!AnyTakeable(changes)) {
        FDialogs.MessageDlg(
            QStringLiteral("The pages already hold every value %1 gives.").arg(file),
            TMsgDlgButtons::OK);
        return;
    }
    if (FDialogs.MessageDlg(ChangesQuestion(file, changes), TMsgDlgButtons::YesCancel) !=
        TModalResult::Yes)
        return;
    // The pages go into the document first, so their other edits stay.
    RebindSequence();
    CollectSequence();
    Batched([&] {
        TakeRecordingValues(*FDocument, changes);
        ShowPages();
    });
    UpdateModifiedMarker();
    FView.SetStatusPanel(5, QStringLiteral("... Values taken from ") + file);
}
