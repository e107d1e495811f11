// A station document beside its recording: which fields differ and how that reads, what
// counts as a contradiction, and taking the recording's values into the document only
// when asked (nothing changes before).
#include "media/RecordingComparison.h"

#include "sml/KOVA_SML.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{

// Rate, bits and channels must be passed, but any of them may be {} to stand for a recording that
// does not state that value. Centre and bandwidth may be left off entirely. Every field not set
// here keeps the default of a fresh TRecordingFacts, so Notes stays empty.
TRecordingFacts Facts(std::optional<qint64> rate, std::optional<qint64> bits,
                      std::optional<qint64> channels, std::optional<qint64> centre = {},
                      std::optional<qint64> bandwidth = {})
{
    TRecordingFacts facts;
    facts.SampleRate = rate;
    facts.BitsPerSample = bits;
    facts.Channels = channels;
    facts.CenterFrequency = centre;
    facts.Bandwidth = bandwidth;
    return facts;
}

// A document whose receiver holds the given attributes (text as written).
void Load(TXMLDocument &document, const char *receiver, const char *aToD, const char *tuning)
{
    // %3 comes before %2 in the text, but the multi-argument arg fills markers by number, not by
    // position. So aToD still lands in A_To_D and tuning in Tuning. An empty string leaves that
    // element with no attributes.
    document.LoadFromXML(
        QStringLiteral("<KOVA_Station><EquipmentSetup><Receiver %1>"
                       "<Tuning %3/><A_To_D %2/></Receiver></EquipmentSetup>"
                       "</KOVA_Station>")
            .arg(QString::fromUtf8(receiver), QString::fromUtf8(aToD), QString::fromUtf8(tuning)));
}

// "name: text" of each difference, "!" in front of a contradiction.
QStringList Shown(const std::vector<TRecordingDifference> &differences)
{
    QStringList out;
    // The "!" comes only from Contradicts() on each difference. The test below joins the expected
    // lines and looks for it, which works because no expected text contains "!" anywhere else.
    for (const TRecordingDifference &d : differences)
        out << (d.Contradicts() ? QStringLiteral("!") : QString()) + d.Name + QStringLiteral(": ") +
                   d.Text();
    return out;
}

} // namespace

// The cases show the rules. A value the document sets that the recording states differently
// contradicts. So does an unreadable one such as Stereo="maybe". A value that is missing or empty
// is listed without "!". Other spellings such as " 4.41E4 ", "16.0" and "FALSE" agree. A recording
// value that is not stated, or a channel count Stereo cannot express, yields no difference.
TEST(RecordingComparison, DifferencesAndHowTheyRead)
{
    struct Case {
        const char *Name;
        const char *Receiver, *AToD, *Tuning;
        TRecordingFacts Recording;
        QStringList Expected;
    } cases[] = {
        {"agreeing",
         "Bandwidth=\"10000\"",
         "SamplingRate=\"48000\" EncodingBits=\"16\" Stereo=\"true\"",
         "CenterFrequency=\"1420405751\"",
         Facts(48000, 16, 2, 1420405751, 10000),
         {}},
        {"every field differs",
         "Bandwidth=\"0\"",
         "SamplingRate=\"48000\" EncodingBits=\"16\" Stereo=\"true\"",
         "CenterFrequency=\"2147483647\"",
         Facts(44100, 24, 1, 1420405751, 2000000),
         {"!sample rate: document 48000 Hz, recording 44100 Hz",
          "!bits per sample: document 16 bits, recording 24 bits",
          "!channels: document stereo, recording mono",
          "!centre frequency: document 2147483647 Hz, recording 1420405751 Hz",
          "!bandwidth: document 0 Hz, recording 2000000 Hz"}},
        {"not set, empty, unreadable",
         "",
         "SamplingRate=\"\" Stereo=\"maybe\"",
         "",
         Facts(44100, 16, 2),
         {"sample rate: document not set, recording 44100 Hz",
          "bits per sample: document not set, recording 16 bits",
          "!channels: document \"maybe\", recording stereo"}},
        {"other spellings of the same values",
         "",
         "SamplingRate=\" 4.41E4 \" EncodingBits=\"16.0\" Stereo=\"FALSE\"",
         "",
         Facts(44100, 16, 1),
         {}},
        {"not stated by the recording",
         "Bandwidth=\"1\"",
         "SamplingRate=\"1\" Stereo=\"true\"",
         "CenterFrequency=\"1\"",
         Facts({}, {}, {}),
         {}},
        {"channels Stereo cannot say", "", "Stereo=\"true\"", "", Facts({}, {}, 3), {}},
        {"beyond what the document holds",
         "",
         "SamplingRate=\"48000\"",
         "",
         Facts(4294967295LL, {}, {}, 4294967295LL, 4294967295LL),
         {"!sample rate: document 48000 Hz, recording 4294967295 Hz (more than the document's "
          "SamplingRate can hold)",
          "centre frequency: document not set, recording 4294967295 Hz",
          "bandwidth: document not set, recording 4294967295 Hz (more than the document's "
          "Bandwidth can hold)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets a fresh document, so nothing one comparison or load leaves behind reaches
        // the next case.
        TXMLDocument document(StationDocumentReadOptions);
        Load(document, c.Receiver, c.AToD, c.Tuning);
        const auto differences = CompareWithRecording(document, c.Recording);
        EXPECT_EQ(Shown(differences), c.Expected);
        // Contradicts over the whole list must be true exactly when at least one expected line is
        // marked.
        EXPECT_EQ(Contradicts(differences), c.Expected.join(QString()).contains('!'));
    }
}

TEST(RecordingComparison, NothingChangesUntilTheValuesAreTaken)
{
    // A document without the receiver's parts: comparing adds nothing; taking the values
    // creates what is missing, writes what fits (and only that), and then the document
    // agrees with the recording.
    TXMLDocument document(StationDocumentReadOptions);
    // With no EquipmentSetup, Receiver, Tuning or A_To_D, all five fields read as not set in the
    // document.
    document.LoadFromXML(QStringLiteral("<KOVA_Station><TitleBlock/></KOVA_Station>"));
    const QString before = document.SaveToXML();
    // The bandwidth 4294967295 is picked so that it cannot be written, as the check on
    // Has_Bandwidth below states.
    const TRecordingFacts recording = Facts(96000, 24, 1, 1420405751, 4294967295LL);

    // All five differences are "document not set", so none of them contradicts.
    const auto differences = CompareWithRecording(document, recording);
    ASSERT_EQ(differences.size(), 5u);
    EXPECT_FALSE(Contradicts(differences));
    // Comparing must leave both the saved text and the modified flag exactly as they were.
    EXPECT_EQ(document.SaveToXML(), before);
    EXPECT_FALSE(document.Modified());

    // The return value 4 counts rate, bits, channels and centre. The bandwidth is the one
    // difference that is not written.
    EXPECT_EQ(TakeRecordingValues(document, differences), 4);
    const auto receiver = GetKOVA_Station(document)->Get_EquipmentSetup()->Get_Receiver();
    EXPECT_EQ(receiver->Get_A_To_D()->Get_SamplingRate(), 96000);
    EXPECT_EQ(receiver->Get_A_To_D()->Get_EncodingBits(), 24);
    // One channel is written as Stereo=false.
    EXPECT_EQ(receiver->Get_A_To_D()->Get_Stereo(), false);
    EXPECT_EQ(receiver->Get_Tuning()->Get_CenterFrequency(), 1420405751);
    EXPECT_FALSE(receiver->Has_Bandwidth()) << "4294967295 Hz does not fit a 32-bit attribute";

    // Only the unwritten bandwidth is still a difference.
    const auto after = CompareWithRecording(document, recording);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].Field, TRecordingField::Bandwidth);
    // Only the two stated values, 44100 Hz and 2 channels, are counted. The 96000 Hz already held
    // is replaced, as the empty comparison after it confirms.
    EXPECT_EQ(FillFromRecording(document, Facts(44100, {}, 2)), 2);
    EXPECT_TRUE(CompareWithRecording(document, Facts(44100, 24, 2)).empty());
}
