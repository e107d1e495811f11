// What the open recording says about itself, beside the document: shown when it opens
// (with and without recorder chunks), following the document, gone with the recording;
// and its values taken into the document only after the operator has seen each change and
// said Yes (Cancel changes nothing; Yes exactly the listed values, shown on the pages, and
// the document counts as changed).
#include "SessionTest.h"

#include "media/RecordingBytes.h"
#include "sml/GeneratedSML.h"

#include "support/RiffBytes.h"

#include <vector>

using namespace recordingbytes;
using testsupport::writeFile;

namespace
{

// A recording of 44100 samples/s, 16 bits, two channels, with the recorder chunks given.
QByteArray Recording(const std::vector<riffbytes::Chunk> &recorder, quint32 rate = 44100)
{
    std::vector<riffbytes::Chunk> chunks = {{"fmt ", Fmt(1, 2, rate, 16)}};
    chunks.insert(chunks.end(), recorder.begin(), recorder.end());
    chunks.push_back({"data", riffbytes::Pattern(64)});
    return riffbytes::Riff("WAVE", chunks);
}

// The default document with values replaced, as file bytes.
QByteArray Document(const std::vector<std::pair<QByteArray, QByteArray>> &changes)
{
    QByteArray bytes = GeneratedSML();
    for (const auto &[from, to] : changes)
        bytes.replace(from, to);
    return bytes;
}

// The default document states the sample rate 0, 0 bits, stereo, the centre frequency
// 2147483647 Hz and the bandwidth 0 Hz.
const QString SampleRateQuestion =
    QStringLiteral(" - sample rate (A_To_D SamplingRate): 0 Hz \u2192 44100 Hz");
const QString BitsQuestion =
    QStringLiteral(" - bits per sample (A_To_D EncodingBits): 0 bits \u2192 16 bits");
const QString CentreQuestion = QStringLiteral(
    " - centre frequency (Tuning CenterFrequency): 2147483647 Hz \u2192 1420405751 Hz");
const QString BandwidthQuestion =
    QStringLiteral(" - bandwidth (Receiver Bandwidth): 0 Hz \u2192 2000000 Hz");

class RecordingValues : public SessionTest
{
protected:
    QString WriteRecording(const QByteArray &bytes, const QString &name = "night.wav")
    {
        const QString path = PathOf(name);
        writeFile(path, bytes);
        return path;
    }
    void Open(const QString &path, std::optional<TModalResult> answer = {})
    {
        OpenMedia(TFileGroup::WAV, path, answer);
    }
    void Take()
    {
        Run([&] { session->TakeRecordingValuesCommand(); });
    }
    QString Xml() const { return session->Document().SaveToXML(); }
    // The recording's texts, in the order shown.
    QStringList RecordingTexts() const
    {
        QStringList texts;
        for (const TRecordingItem &item : view.Recording.Items)
            texts << item.Recording;
        return texts;
    }
    // name: document text, for the items that differ.
    QStringList Differences() const
    {
        QStringList texts;
        for (const TRecordingItem &item : view.Recording.Items)
            if (item.Differs())
                texts << item.Name + QStringLiteral(": ") + item.Document;
        return texts;
    }
    bool CanTake() const { return session->Group(TFileGroup::WAV).CanTakeValues; }
};

} // namespace

TEST_F(RecordingValues, TheOpenRecordingIsShownBesideTheDocument)
{
    const struct Case {
        const char *Name;
        std::vector<riffbytes::Chunk> Recorder;
        QStringList Texts;
        QStringList Differences;
        const char *Note; // a note the recording gives, "" for none
    } cases[] = {
        {"auxi",
         {{"auxi", Auxi(1420405751, 2000000)}},
         {"44100 samples/s", "16 bits", "2 channels", "centre 1420405751 Hz",
          "bandwidth 2000000 Hz", "2026-12-13 04:05:06"},
         {"sample rate: 0 Hz", "bits per sample: 0 bits", "centre frequency: 2147483647 Hz",
          "bandwidth: 0 Hz"},
         ""},
        {"rcvr, which gives no bandwidth",
         {{"rcvr", Rcvr(1420000000)}},
         {"44100 samples/s", "16 bits", "2 channels", "centre 1420000000 Hz", "",
          "2025-12-13 04:05:06 UTC"},
         {"sample rate: 0 Hz", "bits per sample: 0 bits", "centre frequency: 2147483647 Hz"},
         "\"rcvr\" gives no bandwidth"},
        {"no recorder chunks",
         {},
         {"44100 samples/s", "16 bits", "2 channels", "", "", ""},
         {"sample rate: 0 Hz", "bits per sample: 0 bits"},
         "no \"auxi\" or \"rcvr\" chunk: no centre frequency, bandwidth or start time"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString before = Xml();
        Open(WriteRecording(Recording(c.Recorder)));
        EXPECT_EQ(view.Recording.File, QStringLiteral("night.wav"));
        EXPECT_TRUE(view.Recording.Compared);
        EXPECT_EQ(RecordingTexts(), c.Texts);
        EXPECT_EQ(Differences(), c.Differences);
        EXPECT_EQ(view.Recording.Items[0].Difference,
                  QStringLiteral("document 0 Hz, recording 44100 Hz"));
        if (*c.Note)
            EXPECT_TRUE(view.Recording.Notes.contains(QString::fromUtf8(c.Note)))
                << view.Recording.Notes.join('|').toStdString();
        else
            EXPECT_TRUE(view.Recording.Notes.isEmpty());
        EXPECT_TRUE(CanTake());
        // Showing it changed nothing in the document.
        EXPECT_EQ(Xml(), before);
    }

    // A tagged recording let go at the take-over question, and a file that is no
    // recording, leave nothing shown and nothing to take.
    const QByteArray tagged = riffbytes::Riff("WAVE", {{"fmt ", Fmt(1, 2, 44100, 16)},
                                                       {"data", riffbytes::Pattern(64)},
                                                       {"SML ", GeneratedSML()}});
    Open(WriteRecording(tagged, QStringLiteral("tagged.wav")), TModalResult::Cancel);
    EXPECT_FALSE(view.Recording.Open());
    EXPECT_FALSE(CanTake());
    Open(WriteRecording(Recording({})));
    ASSERT_TRUE(view.Recording.Open());
    Open(WriteRecording(QByteArray("RIFF\x04\0\0\0WAVE", 12), QStringLiteral("empty.wav")),
         TModalResult::OK);
    EXPECT_FALSE(view.Recording.Open());
    EXPECT_FALSE(CanTake());
}

TEST_F(RecordingValues, TheDifferencesFollowTheDocument)
{
    Open(WriteRecording(Recording({{"auxi", Auxi(1420405751, 2000000)}})));
    ASSERT_EQ(Differences().size(), 4);

    // A document that says what the recording says: nothing differs, nothing to take.
    const QString agreeing = PathOf("agreeing.sml");
    writeFile(agreeing,
              Document({{R"(SamplingRate="0")", R"(SamplingRate="44100")"},
                        {R"(EncodingBits="0")", R"(EncodingBits="16")"},
                        {R"(CenterFrequency="2147483647")", R"(CenterFrequency="1420405751")"},
                        {R"(Bandwidth="0")", R"(Bandwidth="2000000")"}}));
    script.ChooseOpen(agreeing);
    Run([&] { session->OpenSMLCommand(); });
    EXPECT_EQ(Differences(), QStringList());
    EXPECT_TRUE(view.Recording.Compared);
    EXPECT_FALSE(CanTake());

    // A document that leaves the centre frequency out differs on it, and it can be taken.
    const QString without = PathOf("without.sml");
    writeFile(without, Document({{R"(SamplingRate="0")", R"(SamplingRate="44100")"},
                                 {R"(EncodingBits="0")", R"(EncodingBits="16")"},
                                 {R"(CenterFrequency="2147483647")", ""},
                                 {R"(Bandwidth="0")", R"(Bandwidth="2000000")"}}));
    script.ChooseOpen(without);
    Run([&] { session->OpenSMLCommand(); });
    EXPECT_EQ(Differences(), QStringList{QStringLiteral("centre frequency: not set")});
    EXPECT_TRUE(CanTake());
}

TEST_F(RecordingValues, NothingChangesUntilTheOperatorTakesTheValues)
{
    Run([&] { session->RefreshSMLCommand(); });
    Open(WriteRecording(Recording({{"auxi", Auxi(1420405751, 2000000)}})));
    // The file names current now are in the document, as any collect leaves them.
    Run([&] { session->RefreshSMLCommand(); });
    const QString before = Xml();
    ASSERT_FALSE(session->HasUnsavedChanges());

    script.Answer(TModalResult::Cancel);
    Take();
    const QString question =
        QStringLiteral("Take these values from %1 into the document?\r\n").arg("night.wav") +
        QStringList{SampleRateQuestion, BitsQuestion, CentreQuestion, BandwidthQuestion}.join(
            QStringLiteral("\r\n"));
    EXPECT_EQ(NewMessages(), std::vector<QString>{question});
    EXPECT_EQ(Xml(), before);
    EXPECT_EQ(view.SamplingRate, QStringLiteral("0"));
    EXPECT_FALSE(session->HasUnsavedChanges());
    EXPECT_TRUE(CanTake());

    script.Answer(TModalResult::Yes);
    Take();
    EXPECT_EQ(NewMessages(), std::vector<QString>{question});
    EXPECT_TRUE(errors.empty()) << LastError().toStdString();
    // Exactly the listed values changed.
    TXMLDocument expected(StationDocumentReadOptions);
    expected.LoadFromXML(before);
    const IXMLNode receiver = GetKOVA_Station(expected)->Get_EquipmentSetup()->Get_Receiver();
    receiver->SetAttribute(QStringLiteral("Bandwidth"), QStringLiteral("2000000"));
    const IXMLNode aToD = receiver->ChildNodes()->FindNode(QStringLiteral("A_To_D"));
    aToD->SetAttribute(QStringLiteral("SamplingRate"), QStringLiteral("44100"));
    aToD->SetAttribute(QStringLiteral("EncodingBits"), QStringLiteral("16"));
    receiver->ChildNodes()
        ->FindNode(QStringLiteral("Tuning"))
        ->SetAttribute(QStringLiteral("CenterFrequency"), QStringLiteral("1420405751"));
    // (The copy has options of its own, so its XML declaration differs.)
    EXPECT_EQ(Xml().section(QLatin1Char('\n'), 1),
              expected.SaveToXML().section(QLatin1Char('\n'), 1));
    // The pages show them, nothing is left to take, and the document counts as changed.
    EXPECT_EQ(view.SamplingRate, QStringLiteral("44100"));
    EXPECT_TRUE(view.RawXML.contains(QStringLiteral("SamplingRate=\"44100\"")));
    EXPECT_EQ(Differences(), QStringList());
    EXPECT_FALSE(CanTake());
    EXPECT_TRUE(session->HasUnsavedChanges());
    script.Answer(TModalResult::Cancel);
    EXPECT_FALSE(session->QueryClose());
    EXPECT_EQ(NewMessages(), std::vector<QString>{QStringLiteral("Save changes to <default>?")});
}

TEST_F(RecordingValues, TheQuestionListsWhatChangesOnThePagesAndWhatCannotBeTaken)
{
    // A sample rate beyond what SamplingRate holds is listed, and stays as it is.
    Open(WriteRecording(Recording({{"auxi", Auxi(1420405751, 2000000)}}, 3000000000u)));
    // A sample rate typed on the Receiver page and not yet saved counts as the page's.
    view.SamplingRate = QStringLiteral("123");
    script.Answer(TModalResult::Yes);
    Take();
    const std::vector<QString> messages = NewMessages();
    ASSERT_EQ(messages.size(), 1u);
    const QString taken =
        QStringList{BitsQuestion, CentreQuestion, BandwidthQuestion}.join(QStringLiteral("\r\n"));
    EXPECT_EQ(messages[0],
              QStringLiteral("Take these values from %1 into the document?\r\n").arg("night.wav") +
                  taken +
                  QStringLiteral("\r\nThe document cannot hold these; they stay as "
                                 "they are:\r\n - sample rate (A_To_D "
                                 "SamplingRate): 123 Hz \u2192 3000000000 Hz"));
    EXPECT_EQ(view.SamplingRate, QStringLiteral("123"));
    EXPECT_TRUE(view.RawXML.contains(QStringLiteral("SamplingRate=\"123\"")));
    // Only the sample rate is left, which cannot be taken.
    EXPECT_EQ(Differences(), QStringList{QStringLiteral("sample rate: 123 Hz")});
    EXPECT_FALSE(CanTake());

    // Pages that already hold every value the recording gives: nothing is asked or changed.
    Open(WriteRecording(Recording({{"auxi", Auxi(1420405751, 2000000)}}), "second.wav"));
    ASSERT_TRUE(CanTake());
    view.SamplingRate = QStringLiteral("44100");
    const QString before = Xml();
    script.Answer(TModalResult::OK);
    Take();
    const std::vector<QString> notice = {
        QStringLiteral("The pages already hold every value %1 gives.").arg("second.wav")};
    EXPECT_EQ(NewMessages(), notice);
    EXPECT_EQ(Xml(), before);
}
