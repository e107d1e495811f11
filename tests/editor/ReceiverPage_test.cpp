/*
 * Tests the Receiver page. Each test builds a <Receiver> element from the fixed parts below, shows
 * it through the fixture's show step (ReceiverSMLToControls) and checks the controls. It then
 * usually calls the collect step (ReceiverControlsToSML) directly and reads the written attributes
 * back with attr, where "" means present but empty and "<absent>" means missing. The fixture
 * counts collect requests: frequency edits and setFrequency raise one, while showing and the other
 * setters must leave the count unchanged. Table cases share one page, so each case meets the
 * controls the previous case left, which some tests set on purpose before showing.
 */
#include "PageTestSupport.h"
#include "support/Controls.h"

#include "editor/TNumericSpin.h"
#include "editor/TRadioGroup.h"
#include "editor/TReceiverPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace pagetest;

namespace
{

// A Tuning element with every attribute the page reads. Its Frequency is what later tests expect
// neFrequency to show again after loading this receiver.
const QString kTuning = QStringLiteral(
    R"(<Tuning Frequency="1420405752" CenterFrequency="1420000000" Chirp="0.25" Bin="812" Amplitude="37.5" Ambiant="2.5" Note="hit"/>)");
// The same SpectrumAnalyzer goes into every receiverXml. BinWidthShowsTheDocumentsValue removes `
// BinWidth="10.7666"` by exact text, so that spelling must stay.
const QString kAnalyzer = QStringLiteral(
    R"(<SpectrumAnalyzer VerticalRange="500" SpectrumSize="4096" Integration="3" Threshold="12" SegmentSize="16" LinesPerFrame="64" BinWidth="10.7666"/>)");
// MonoConvertersWriteNoRightChannel replaces the literal Stereo="true", so the attribute must stay
// written exactly so.
const QString kConverter = QStringLiteral(
    R"(<A_To_D Manufacture="SoundCo" Model="AD2" SamplingRate="48000" EncodingBits="16" Stereo="true" ContentLeft="IF" ContentRight="Noise ref" CalibrationGain="2" CalibrationOffset="0.5" Note="adc"/>)");
// The optional elements. OptionalElementsFollowTheirBoxes expects the texts Hann, FFT, f and "LPF
// 3 kHz" from here.
const QString kOptional = QStringLiteral(
    R"(<WeightingWindow WinType="Hann" Note="w"/><DSP Manufacture="Me" Model="D1" Algorithm="FFT" Note="d"/><DigitalFilter FilterType="FIR" LowerSkirtFreq="1000" UpperSkirtFreq="3000" Note="f"/>)"
    R"(<TimeKeeping Description="GPS"/><AnalogFilter Description="LPF 3 kHz"/>)");

// A <Receiver> with the items the show step reads unconditionally, and the given parts.
QString receiverXml(const QString &converter = kConverter, const QString &optional = kOptional,
                    const QString &tuning = kTuning,
                    const QString &attributes =
                        R"(Manufacture="RxCo" Model="R1" Mode="USB" Bandwidth="2700" Note="rx")")
{
    // The arguments fill %1 to %5 in order: the attributes go into the start tag, and tuning,
    // analyzer, converter and optional follow as children in that fixed order.
    return QStringLiteral("<Receiver %1>%2%3%4%5</Receiver>")
        .arg(attributes, tuning, kAnalyzer, converter, optional);
}

// Binds the generic fixture to the Receiver page and the Receiver element of an equipment setup.
class ReceiverPage : public TPageTest<TReceiverPage, IXMLKOVA_Station_EquipmentSetup_Receiver>
{
protected:
    // The pick lambda returns the setup's Receiver. The two member pointers become the fixture's
    // show and collect steps.
    ReceiverPage()
        : TPageTest(
              [](const IXMLKOVA_Station_EquipmentSetup &setup) { return setup->Get_Receiver(); },
              &TReceiverPage::ReceiverSMLToControls, &TReceiverPage::ReceiverControlsToSML)
    {
    }
};

// Checks the page as constructed, before any show.
TEST_F(ReceiverPage, NumericFieldsStartWithTheirFormatsAndTyping)
{
    struct Case {
        TFieldStart start;
        // Whether the field accepts typed input, compared with EditorEnabled.
        bool typing;
    };
    // Names starting "ns" must be TNumericSpin fields, which expectFieldStart checks. Names such
    // as neIntegeration are the page's control names as they stand.
    const Case cases[] = {
        {{"neFrequency", "#0.#", 1, "0"}, true},
        {{"neCenterFrequency", "#,#", 1, ""}, true},
        {{"neBin", "#,#", 1, ""}, true},
        {{"neAmplitude", "#,#", 1, ""}, true},
        {{"neAmbiant", "#,#", 1, ""}, true},
        {{"neReceiverBandwidth", "#,#", 1, ""}, true},
        {{"neChirp", "#.00#", 1, ".00"}, true},
        {{"neIntegeration", "#0", 1, "0"}, true},
        {{"neThreshold", "#0#", 1, "00"}, false},
        {{"neSegmentSize", "#0#", 1, "00"}, false},
        {{"neBinCount", "#0#", 1, "00"}, false},
        {{"neBinWidth", "#0.00#", 1, "0.00"}, false},
        {{"neLinesPerFrame", "#0#", 1, "00"}, false},
        {{"nsA_To_DSamplingRate", "#,#", 1, "44,000"}, true},
        {{"nsA_To_DEncodingBits", "#0.#", 1, "1"}, true},
        {{"nsCalibrationGain", "#0.#", 1, "1"}, true},
        {{"nsCalibrationOffset", "#0.#", 0.1f, "0"}, true},
        {{"neDSPFilterLowerSkirt", "#00000#", 1, "000000"}, true},
        {{"neDSPFilterUpperSkirt", "#00000#", 1, "000000"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start.name);
        const TNumericEntry *field = expectFieldStart(page, c.start);
        // expectFieldStart has already checked the format, increment, start text and spin type.
        // This adds the typing flag and the absence of both limit options.
        EXPECT_EQ(field->EditorEnabled(), c.typing);
        // No field on this page enforces a limit.
        EXPECT_EQ(field->Options() & (TNumericEntry::eoLimitMin | TNumericEntry::eoLimitMax),
                  TNumericEntry::TEditOptions());
    }
    // Both radio groups start on their first item.
    EXPECT_EQ(Ctl<TRadioGroup>(page, "rgChannels")->ItemIndex(), 0);
    EXPECT_EQ(Ctl<TRadioGroup>(page, "rgDSPFilterType")->ItemIndex(), 0);
    // These line edits start holding a single space, not an empty text.
    for (QLineEdit *blank :
         {Ctl<QLineEdit>(page, "edReceiverMode"), Ctl<QLineEdit>(page, "edETNote"),
          Ctl<QLineEdit>(page, "edVerticalRange"), Ctl<QLineEdit>(page, "edSpectrumSize"),
          Ctl<QLineEdit>(page, "edA_To_DContentRight"), Ctl<QLineEdit>(page, "edAnalogFilter")})
        EXPECT_EQ(blank->text(), " ");
    EXPECT_EQ(Ctl<TNumericEntry>(page, "neSegmentSize")->toolTip(), "Segment");
    EXPECT_EQ(Ctl<TNumericEntry>(page, "neSegmentSize")->statusTip(),
              "Size of detection neighborhood");
}

// Before each case the texts are set to "old" and two numbers to 9, so an expected empty text or
// default can only come from the show step's fall-back. The earlier case's texts cannot carry
// over.
TEST_F(ReceiverPage, ShowFallsBackForMissingTestedItems)
{
    struct Case {
        const char *name;
        QString attributes, tuning, converter, optional;
        const char *model, *bandwidth, *ambiant, *etNote, *adModel, *gain, *offset, *windowNote,
            *dspModel, *filterNote;
    };
    // Worked values for "present": Bandwidth 2700 under "#,#" shows "2,700", and Ambiant 2.5 shows
    // "3". For "missing", the gain falls back to "1", the offset to "0" and the texts to empty.
    const Case cases[] = {
        {"present", R"(Manufacture="RxCo" Model="R1" Mode="USB" Bandwidth="2700" Note="rx")",
         kTuning, kConverter, kOptional, "R1", "2,700", "3", "hit", "AD2", "2", "0.5", "w", "D1",
         "f"},
        {"missing", R"(Manufacture="RxCo")",
         R"(<Tuning Frequency="1" CenterFrequency="2" Chirp="0" Bin="0" Amplitude="0"/>)",
         R"(<A_To_D SamplingRate="8000" EncodingBits="8" Stereo="false"/>)",
         R"(<WeightingWindow WinType="Hann"/><DSP/><DigitalFilter FilterType="IIR" LowerSkirtFreq="1" UpperSkirtFreq="2"/><TimeKeeping/>)",
         "", "", "", "", "", "1", "0", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (QLineEdit *e :
             {Ctl<QLineEdit>(page, "edReceiverModel"), Ctl<QLineEdit>(page, "edETNote"),
              Ctl<QLineEdit>(page, "edA_To_DModel"), Ctl<QLineEdit>(page, "edWeightingWindowNote"),
              Ctl<QLineEdit>(page, "edDSPModel"), Ctl<QLineEdit>(page, "edDSPFilterNote")})
            e->setText("old");
        Ctl<TNumericEntry>(page, "neAmbiant")->SetValue(9);
        Ctl<TNumericSpin>(page, "nsCalibrationGain")->SetValue(9);
        show(receiverXml(c.converter, c.optional, c.tuning, c.attributes));
        EXPECT_EQ(Ctl<QLineEdit>(page, "edReceiverModel")->text(), c.model);
        EXPECT_EQ(Ctl<TNumericEntry>(page, "neReceiverBandwidth")->text(), c.bandwidth);
        EXPECT_EQ(Ctl<TNumericEntry>(page, "neAmbiant")->text(), c.ambiant);
        EXPECT_EQ(Ctl<QLineEdit>(page, "edETNote")->text(), c.etNote);
        EXPECT_EQ(Ctl<QLineEdit>(page, "edA_To_DModel")->text(), c.adModel);
        EXPECT_EQ(Ctl<TNumericSpin>(page, "nsCalibrationGain")->text(), c.gain);
        EXPECT_EQ(Ctl<TNumericSpin>(page, "nsCalibrationOffset")->text(), c.offset);
        EXPECT_EQ(Ctl<QLineEdit>(page, "edWeightingWindowNote")->text(), c.windowNote);
        EXPECT_EQ(Ctl<QLineEdit>(page, "edDSPModel")->text(), c.dspModel);
        EXPECT_EQ(Ctl<QLineEdit>(page, "edDSPFilterNote")->text(), c.filterNote);
    }
    // The fall-backs are what the next collect step writes.
    page.ReceiverControlsToSML(node);
    // The loop ends on the "missing" case, so this collect writes its fall-backs. The gain is "1",
    // and the empty bandwidth field is written as "0".
    EXPECT_EQ(attr(node, "A_To_D", "CalibrationGain"), "1");
    EXPECT_EQ(attr(node, "", "Bandwidth"), "0");
}

// In the stereo case, rgChannels shows item 1 and the typed right content is written. In the mono
// case, it shows item 0, the right field shows empty, and the typed text is dropped. ContentRight
// is still written, as an empty attribute.
TEST_F(ReceiverPage, MonoConvertersWriteNoRightChannel)
{
    struct Case {
        const char *name;
        const char *stereo;
        int channels;
        const char *shownRight;
        const char *typedRight;
        const char *writtenRight;
        const char *writtenStereo;
    };
    const Case cases[] = {
        {"stereo", "true", 1, "Noise ref", "Sky ref", "Sky ref", "true"},
        {"mono", "false", 0, "", "typed while mono", "", "false"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString converter = kConverter;
        // replace edits the local copy and returns it, so the converter passed in is the changed
        // one.
        show(receiverXml(
            converter.replace(R"(Stereo="true")", QStringLiteral(R"(Stereo="%1")").arg(c.stereo))));
        EXPECT_EQ(Ctl<TRadioGroup>(page, "rgChannels")->ItemIndex(), c.channels);
        EXPECT_EQ(Ctl<QLineEdit>(page, "edA_To_DContentLeft")->text(), "IF");
        EXPECT_EQ(Ctl<QLineEdit>(page, "edA_To_DContentRight")->text(), c.shownRight);
        Ctl<QLineEdit>(page, "edA_To_DContentRight")->setText(c.typedRight);
        page.ReceiverControlsToSML(node);
        EXPECT_EQ(attr(node, "A_To_D", "ContentLeft"), "IF");
        EXPECT_EQ(attr(node, "A_To_D", "ContentRight"), c.writtenRight);
        EXPECT_EQ(attr(node, "A_To_D", "Stereo"), c.writtenStereo);
    }
}

// The preset is set before the show, so each case shows whether a type text picks an item or
// leaves the earlier selection. "IIR" selects item 0 and "FIR" selects item 1. Lower-case "iir"
// keeps the preset and is written as that item's text. With no selection (-1), "Bessel" is written
// back unchanged.
TEST_F(ReceiverPage, FilterTypeIsComparedExactly)
{
    struct Case {
        const char *type;
        int preset;
        int shown;
        const char *written;
    };
    const Case cases[] = {
        {"IIR", 1, 0, "IIR"}, {"FIR", 0, 1, "FIR"},         {"iir", 1, 1, "FIR"},
        {"iir", 0, 0, "IIR"}, {"Bessel", -1, -1, "Bessel"}, // no selection leaves the text
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " preset " + std::to_string(c.preset));
        Ctl<TRadioGroup>(page, "rgDSPFilterType")->SetItemIndex(c.preset);
        show(receiverXml(
            kConverter,
            QStringLiteral(
                R"(<DigitalFilter FilterType="%1" LowerSkirtFreq="1" UpperSkirtFreq="2"/><TimeKeeping/>)")
                .arg(c.type)));
        EXPECT_EQ(Ctl<TRadioGroup>(page, "rgDSPFilterType")->ItemIndex(), c.shown);
        page.ReceiverControlsToSML(node);
        EXPECT_EQ(attr(node, "DigitalFilter", "FilterType"), c.written);
    }
}

TEST_F(ReceiverPage, OptionalElementsFollowTheirBoxesAndFieldsKeepTheirText)
{
    struct Case {
        const char *name;
        const char *box;
        const char *field;
        const char *attribute;
        const char *text;
    };
    const Case cases[] = {
        {"WeightingWindow", "ckWeightingWindow", "edWeightingWindowType", "WinType", "Hann"},
        {"DSP", "ckDSP", "edDSPAlgorithm", "Algorithm", "FFT"},
        {"DigitalFilter", "ckDigitalFilter", "edDSPFilterNote", "Note", "f"},
        {"AnalogFilter", "ckAnalogFilter", "edAnalogFilter", "Description", "LPF 3 kHz"},
    };
    // One show serves every case, so each case works on the Receiver the previous case reordered.
    // attr finds children by name, so the new order does not matter.
    show(receiverXml());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Appended as the Receiver's last element, with the text its field kept.
        expectOptionalFollowsItsBox(QString::fromLatin1(c.name), c.box, [&] {
            EXPECT_EQ(Ctl<QLineEdit>(page, c.field)->text(), c.text);
        });
        EXPECT_EQ(attr(node, c.name, c.attribute), c.text);
    }
}

// The first show fills edAnalogFilter. The second show has an AnalogFilter with an empty
// Description and no WeightingWindow, DSP or DigitalFilter. It must clear the field, and the
// collect must write an empty Description rather than "LPF 3 kHz".
TEST_F(ReceiverPage, AnEmptyAnalogFilterDescriptionIsNotTakenFromTheLastDocument)
{
    show(receiverXml());
    EXPECT_EQ(Ctl<QLineEdit>(page, "edAnalogFilter")->text(), "LPF 3 kHz");
    show(receiverXml(kConverter, R"(<TimeKeeping/><AnalogFilter Description=""/>)"));
    EXPECT_EQ(Ctl<QLineEdit>(page, "edAnalogFilter")->text(), "");
    page.ReceiverControlsToSML(node);
    EXPECT_EQ(attr(node, "AnalogFilter", "Description"), "");
}

// The fixture's collect request runs the whole collect step into the last part shown. So a
// committed frequency edit also writes the note typed before it.
TEST_F(ReceiverPage, FrequencyEditsCollectThePageAtOnce)
{
    show(receiverXml());
    EXPECT_EQ(collects, 0) << "the show step never collects";
    Ctl<QLineEdit>(page, "edReceiverNote")->setText("edited note");

    Ctl<TNumericEntry>(page, "neFrequency")->setFocus();
    Ctl<TNumericEntry>(page, "neFrequency")->selectAll();
    // selectAll makes the typed digits replace the shown frequency, and Return commits them.
    QTest::keyClicks(Ctl<TNumericEntry>(page, "neFrequency"), "1420406000");
    QTest::keyClick(Ctl<TNumericEntry>(page, "neFrequency"), Qt::Key_Return);
    EXPECT_EQ(collects, 1);
    EXPECT_EQ(attr(node, "Tuning", "Frequency"), "1420406000");
    EXPECT_EQ(attr(node, "", "Note"), "edited note") << "the whole page is collected";

    // A Return without a change raises no request.
    QTest::keyClick(Ctl<TNumericEntry>(page, "neFrequency"), Qt::Key_Return);
    EXPECT_EQ(collects, 1) << "an unchanged value writes nothing";

    // Key_Up steps by the field's increment of 1: 1420406000 becomes 1420406001.
    QTest::keyClick(Ctl<TNumericEntry>(page, "neFrequency"), Qt::Key_Up);
    EXPECT_EQ(collects, 2);
    EXPECT_EQ(attr(node, "Tuning", "Frequency"), "1420406001");

    // setFrequency raises a request like a typed edit does, and a value beyond 32 bits is written
    // whole.
    page.setFrequency(10'000'000'000);
    EXPECT_EQ(collects, 3);
    EXPECT_EQ(attr(node, "Tuning", "Frequency"), "10000000000");

    // Loading another hit frequency changes the field but writes nothing.
    const QString before = node->XML();
    // This goes straight to the show step with another document's Receiver, so the fixture's node
    // stays the edited one. Its XML must stay unchanged because the show raises no request.
    page.ReceiverSMLToControls(setupDoc(receiverXml())->setup->Get_Receiver());
    EXPECT_EQ(Ctl<TNumericEntry>(page, "neFrequency")->text(), "1420405752");
    EXPECT_EQ(collects, 3);
    EXPECT_EQ(node->XML(), before);
}

// These are values beyond 32 bits, the int64 limits, 2^53 + 1 (which a double cannot hold exactly)
// and 2^31. Each must come back unchanged through the show and the collect.
TEST_F(ReceiverPage, SixtyFourBitFrequenciesSurviveShowAndCollect)
{
    const struct {
        const char *frequency, *center, *lower, *upper;
    } cases[] = {
        {"10000000000", "9999999999", "10000000001", "10000002000"},
        {"9223372036854775807", "-9223372036854775808", "9007199254740993", "2147483648"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.frequency);
        show(receiverXml(
            kConverter,
            QStringLiteral(
                R"(<DigitalFilter FilterType="IIR" LowerSkirtFreq="%1" UpperSkirtFreq="%2"/><TimeKeeping/>)")
                .arg(c.lower, c.upper),
            QStringLiteral(
                R"(<Tuning Frequency="%1" CenterFrequency="%2" Chirp="0" Bin="0" Amplitude="0"/>)")
                .arg(c.frequency, c.center)));
        // neFrequency, with format "#0.#", shows the digits without grouping.
        EXPECT_EQ(Ctl<TNumericEntry>(page, "neFrequency")->text(), c.frequency);
        page.ReceiverControlsToSML(node);
        EXPECT_EQ(attr(node, "Tuning", "Frequency"), c.frequency);
        EXPECT_EQ(attr(node, "Tuning", "CenterFrequency"), c.center);
        EXPECT_EQ(attr(node, "DigitalFilter", "LowerSkirtFreq"), c.lower);
        EXPECT_EQ(attr(node, "DigitalFilter", "UpperSkirtFreq"), c.upper);
    }
}

TEST_F(ReceiverPage, IntegerBandwidthsStayExact)
{
    // 16777217 is 2^24 + 1, which a float cannot hold exactly, 2147483647 is the largest int32,
    // and -5 is negative. Each must be written back as given.
    for (const char *bandwidth : {"0", "16777217", "2147483647", "-5"}) {
        SCOPED_TRACE(bandwidth);
        show(receiverXml(kConverter, kOptional, kTuning,
                         QStringLiteral(R"(Manufacture="RxCo" Bandwidth="%1")").arg(bandwidth)));
        page.ReceiverControlsToSML(node);
        EXPECT_EQ(attr(node, "", "Bandwidth"), bandwidth);
    }
    // The field keeps the last case's value. With "#,#", a negative number shows its sign and
    // needs no grouping.
    EXPECT_EQ(Ctl<TNumericEntry>(page, "neReceiverBandwidth")->text(), "-5");
}

// The generated default document has FilterType="String", which matches no item. So the page's
// starting selection, item 0 ("IIR"), is written instead, and the compacted XML must match in
// every other byte.
TEST_F(ReceiverPage, DefaultDocumentChangesOnlyByTheFilterType)
{
    doc = defaultDoc();
    const QString before = compact(doc->setup->Get_Receiver()->XML());
    showDoc();
    page.ReceiverControlsToSML(node);
    // The filter type takes the page's selection ("IIR" at start); everything else (decimal
    // values as the document writes them, stereo content, 64-bit frequencies, texts) stays.
    QString expected = before;
    expected.replace(R"(FilterType="String")", R"(FilterType="IIR")");
    EXPECT_EQ(compact(node->XML()), expected);
    // The collects here were direct calls, so no request was counted.
    EXPECT_EQ(collects, 0);
}

// Each show must replace a value set earlier with setBinWidth.
TEST_F(ReceiverPage, BinWidthShowsTheDocumentsValue)
{
    // Set by a program before, the field keeps no value the document does not hold.
    page.setBinWidth(99.5f);
    show(receiverXml());
    // With format "#0.00#", 10.7666 shows as "10.767". The collect must still write the document's
    // 10.7666, not the shown rounding.
    EXPECT_EQ(Ctl<TNumericEntry>(page, "neBinWidth")->text(), "10.767");
    page.ReceiverControlsToSML(node);
    EXPECT_FLOAT_EQ(node->Get_SpectrumAnalyzer()->Get_BinWidth(), 10.7666f);

    // A document without one shows 0, and the collect writes it.
    page.setBinWidth(99.5f);
    show(receiverXml().remove(QStringLiteral(R"( BinWidth="10.7666")")));
    // A missing BinWidth shows "0.00" and is written as "0".
    EXPECT_EQ(Ctl<TNumericEntry>(page, "neBinWidth")->text(), "0.00");
    page.ReceiverControlsToSML(node);
    EXPECT_EQ(attr(node, "SpectrumAnalyzer", "BinWidth"), "0");
}

// Bin="many" makes the show step throw std::runtime_error while reading Bin.
TEST_F(ReceiverPage, ADocumentErrorEndsTheShowStepAtItsItem)
{
    Ctl<QLineEdit>(page, "edVerticalRange")->setText("before");
    EXPECT_THROW(
        show(receiverXml(
            kConverter, kOptional,
            R"(<Tuning Frequency="1" CenterFrequency="2" Chirp="0" Bin="many" Amplitude="0"/>)")),
        std::runtime_error);
    // The Receiver's own attributes were read before Bin, so the model shows "R1". Chirp 0 shows
    // ".00", the field's start text.
    EXPECT_EQ(Ctl<QLineEdit>(page, "edReceiverModel")->text(), "R1")
        << "items before the error are shown";
    EXPECT_EQ(Ctl<TNumericEntry>(page, "neChirp")->text(), ".00");
    // VerticalRange comes after the failing item, so the text set before the show stays.
    EXPECT_EQ(Ctl<QLineEdit>(page, "edVerticalRange")->text(), "before")
        << "items after it keep their state";
    EXPECT_EQ(collects, 0);
}

TEST_F(ReceiverPage, PropertiesFillFields)
{
    // These setters only fill fields. Unlike setFrequency, none raises a collect request.
    page.setCenterFrequency(12'000'000'000);
    page.setVerticalRange(0.1f);
    page.setFFTSize(4096);
    page.setThreshold(15);
    page.setBinWidth(10.7666f);
    page.setBandWidth(2700);
    EXPECT_EQ(Ctl<TNumericEntry>(page, "neCenterFrequency")->text(), "12,000,000,000");
    // The float 0.1 widened to double shows its binary error at fifteen significant digits.
    EXPECT_EQ(Ctl<QLineEdit>(page, "edVerticalRange")->text(), "0.100000001490116");
    EXPECT_EQ(Ctl<QLineEdit>(page, "edSpectrumSize")->text(), "4096");
    EXPECT_EQ(Ctl<TNumericEntry>(page, "neThreshold")->text(), "15");
    EXPECT_EQ(Ctl<TNumericEntry>(page, "neBinWidth")->text(), "10.767");
    EXPECT_EQ(Ctl<TNumericEntry>(page, "neReceiverBandwidth")->text(), "2,700");
    EXPECT_EQ(collects, 0);
}

TEST_F(ReceiverPage, LabelsAreNotClippedAtTheWindowsPageSize)
{
    // With ORVANE_PAGE_GRAB set, this also saves the page as receiver.png.
    expectTheDefaultDocumentFits(QStringLiteral("receiver"));
}

} // namespace
