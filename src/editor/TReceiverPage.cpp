/*
 * Builds the receiving-system page: a title, three columns of groups, then a row with the
 * weighting-window, DSP and digital-filter groups, and each control gets an object name through
 * Named. Once every control exists, Fields ties the controls to the receiver element through the
 * binding rows (Text, Integer, Single, Int64, Child, Optional). ReceiverSMLToControls shows a
 * receiver through ShowFields while FShowing is set, and ReceiverControlsToSML writes the controls
 * back through CollectFields. A committed change of the hit frequency runs FCollectRequest, but
 * only outside a show and only when a request is set. The set methods at the end fill single
 * fields from program code without writing the document.
 */
#include "editor/TReceiverPage.h"

#include "editor/Hint.h"
#include "editor/PageControls.h"
#include "editor/TNumericEntry.h"
#include "editor/TNumericSpin.h"
#include "editor/TRadioGroup.h"
#include "sml/FloatText.h"
#include "sml/TXMLNodeList.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace
{

// The same texts label the radio items and are written to the document, so the shown item and the
// stored filter type always use one spelling.
const QString kIIR = QStringLiteral("IIR");
const QString kFIR = QStringLiteral("FIR");
const QString kOneBlank = QStringLiteral(" ");

// Item indices of rgChannels, in the order its items are listed.
enum TChannels { chMono = 0, chStereo = 1 };

// Clears a flag when the scope ends, also on the error path.
class TFlagGuard
{
public:
    // Sets the flag for the guard's lifetime. The destructor clears it also when an exception
    // leaves the scope, so a failed show never leaves FShowing set, which would silence the
    // frequency handler for good.
    explicit TFlagGuard(bool &flag) : FFlag(flag) { FFlag = true; }
    ~TFlagGuard() { FFlag = false; }
    // Not copyable: a copy would clear the flag a second time when it ends.
    TFlagGuard(const TFlagGuard &) = delete;
    TFlagGuard &operator=(const TFlagGuard &) = delete;

private:
    bool &FFlag;
};

} // namespace

TReceiverPage::TReceiverPage(QWidget *parent) : QWidget(parent)
{
    // The second argument of each Named call repeats the member's name as the object name.
    lblReceivingSystem =
        Named(MakePageTitle(QStringLiteral("Receiving System"), false, this), "lblReceivingSystem");

    // Three columns of groups sit side by side, and the row of the three optional parts goes below
    // them.
    auto *columns = new QHBoxLayout;
    auto *first = new QVBoxLayout;
    first->addWidget(BuildReceiver());
    first->addWidget(BuildTuning());
    first->addStretch();
    auto *second = new QVBoxLayout;
    second->addWidget(BuildSpectrumAnalyzer());
    second->addWidget(BuildTimeKeeping());
    second->addWidget(BuildAnalogFilter());
    second->addStretch();
    auto *third = new QVBoxLayout;
    third->addWidget(BuildA_To_D());
    third->addStretch();
    // Equal stretch factors share the width evenly among the three columns; the options row does
    // the same.
    columns->addLayout(first, 1);
    columns->addLayout(second, 1);
    columns->addLayout(third, 1);

    auto *options = new QHBoxLayout;
    options->addWidget(BuildWeightingWindow(), 1);
    options->addWidget(BuildDSP(), 1);
    options->addWidget(BuildDigitalFilter(), 1);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(6, 0, 6, 2);
    page->setSpacing(2);
    page->addWidget(lblReceivingSystem);
    page->addLayout(columns);
    page->addLayout(options);
    // The stretch keeps the groups at the top; InstallRecordingPanel adds its panel below it.
    page->addStretch();
    // Must run last: the rows take the control pointers when they are built, so every Build call
    // has to come first.
    FFields = Fields();
}

// Appends the panel to the page's vertical box. The cast depends on the box layout set in the
// constructor, so this is valid only after construction, and each call adds one more widget at the
// bottom.
void TReceiverPage::InstallRecordingPanel(QWidget *panel)
{
    // Below the stretch: the groups above keep their places.
    static_cast<QBoxLayout *>(layout())->addWidget(panel);
}

QWidget *TReceiverPage::BuildReceiver()
{
    gbReceiver = Named(MakeGroup(QStringLiteral("Receiver"), QString(), this), "gbReceiver");
    auto *grid = MakeGrid(gbReceiver);
    lblRecvMfg = Named(MakeLabel(QStringLiteral("Mfg:"), gbReceiver), "lblRecvMfg");
    edReceiverManufacture = Named(MakeEdit(QStringLiteral("|Manufacture of receiver"), gbReceiver),
                                  "edReceiverManufacture");
    lblRcvModel = Named(MakeLabel(QStringLiteral("Model:"), gbReceiver), "lblRcvModel");
    edReceiverModel = Named(MakeEdit(QStringLiteral("Mfg. Model"), gbReceiver), "edReceiverModel");
    lblReceiverMode =
        Named(MakeLabel(QStringLiteral("Receiver Mode"), gbReceiver), "lblReceiverMode");
    edReceiverMode =
        Named(MakeEdit(QStringLiteral("|Any note about your ET"), gbReceiver, kOneBlank),
              "edReceiverMode");
    lblRcvNote = Named(MakeLabel(QStringLiteral("Note:"), gbReceiver), "lblRcvNote");
    ApplyHint(*lblRcvNote, QStringLiteral("Note:"));
    edReceiverNote = Named(MakeEdit(QStringLiteral("|Any note about the receiver"), gbReceiver),
                           "edReceiverNote");
    // Rows from top to bottom: maker, model, mode, note.
    AddRow(grid, 0, lblRecvMfg, edReceiverManufacture);
    AddRow(grid, 1, lblRcvModel, edReceiverModel);
    AddRow(grid, 2, lblReceiverMode, edReceiverMode);
    AddRow(grid, 3, lblRcvNote, edReceiverNote);
    return gbReceiver;
}

QWidget *TReceiverPage::BuildTuning()
{
    gbTuning = Named(MakeGroup(QStringLiteral("Tuning"),
                               QStringLiteral("ET Params|Parameters of ET - AutoFilled"), this),
                     "gbTuning");
    auto *grid = MakeGrid(gbTuning);
    // All tuning entries are built the same way and differ only in format and hint.
    const auto field = [this](const char *format, const char *hint) {
        return MakeEntry({QString::fromUtf8(format), 1, 0, QString::fromUtf8(hint)}, gbTuning);
    };
    // One hint shared by the bin, amplitude, ambient and bandwidth entries.
    const char *binHint = "BIN|FFT Bin that contains the hit";
    lblFrequency = Named(MakeLabel(QStringLiteral("Freq. of Hit:"), gbTuning), "lblFrequency");
    neFrequency = Named(field("#0.#", ""), "neFrequency");
    lblCenterFreq = Named(MakeLabel(QStringLiteral("Center Freq:"), gbTuning), "lblCenterFreq");
    neCenterFrequency =
        Named(field("#,#", "Base|Tuning of primary receiver (Hz)"), "neCenterFrequency");
    Label4 = Named(MakeLabel(QStringLiteral("ET Bin:"), gbTuning), "Label4");
    neBin = Named(field("#,#", binHint), "neBin");
    lblETAmplitude = Named(MakeLabel(QStringLiteral("Amplitude:"), gbTuning), "lblETAmplitude");
    neAmplitude = Named(field("#,#", binHint), "neAmplitude");
    lblAmplitude = Named(MakeLabel(QStringLiteral("Ambiant:"), gbTuning), "lblAmplitude");
    neAmbiant = Named(field("#,#", binHint), "neAmbiant");
    lblReceiverBandwidth =
        Named(MakeLabel(QStringLiteral("BandWidth:"), gbTuning), "lblReceiverBandwidth");
    neReceiverBandwidth = Named(field("#,#", binHint), "neReceiverBandwidth");
    lblChirp = Named(MakeLabel(QStringLiteral("Chirp(Hz/Sec))"), gbTuning), "lblChirp");
    neChirp = Named(field("#.00#", "Chirp|Receiving system chirp value in Hz/Sec"), "neChirp");
    lblReceiverNote = Named(MakeLabel(QStringLiteral("Note:"), gbTuning), "lblReceiverNote");
    edETNote =
        Named(MakeEdit(QStringLiteral("|Any note about your ET"), gbTuning, kOneBlank), "edETNote");
    int row = 0;
    // Rows are numbered in list order, so reordering the list reorders the group.
    for (auto [label, edit] : std::initializer_list<std::pair<QLabel *, QWidget *>>{
             {lblFrequency, neFrequency},
             {lblCenterFreq, neCenterFrequency},
             {Label4, neBin},
             {lblETAmplitude, neAmplitude},
             {lblAmplitude, neAmbiant},
             {lblReceiverBandwidth, neReceiverBandwidth},
             {lblChirp, neChirp},
             {lblReceiverNote, edETNote}})
        AddRow(grid, row++, label, edit);
    // Only the hit frequency is watched; OnValueChanged follows a committed change of its shown
    // text, and never while the field is loading.
    connect(neFrequency, &TNumericEntry::OnValueChanged, this,
            &TReceiverPage::neFrequencyValueChanged);
    return gbTuning;
}

QWidget *TReceiverPage::BuildSpectrumAnalyzer()
{
    gbSpectrumAnalyzerInstance =
        Named(MakeGroup(QStringLiteral("Spectrum Analyzer "),
                        QStringLiteral("SpecAna|Hit setting of SpecAna - Autofilled"), this),
              "gbSpectrumAnalyzerInstance");
    QGroupBox *group = gbSpectrumAnalyzerInstance;
    auto *grid = MakeGrid(group);
    // Read-only unless typing is allowed: these values come from the analyser.
    const auto field = [group](const char *format, const char *hint, bool typing = false) {
        TNumericEntry *entry =
            MakeEntry({QString::fromUtf8(format), 1, 0, QString::fromUtf8(hint)}, group);
        // With typing off, the field still steps with the keys and shows values set by code.
        entry->SetEditorEnabled(typing);
        return entry;
    };
    const char *segmentHint = "Segment|Size of detection neighborhood";
    const char *thresholdHint = "Threshold|Setting of Spec Ana detection threshold";
    lblVertical = Named(MakeLabel(QStringLiteral("Vertical Range"), group), "lblVertical");
    edVerticalRange = Named(MakeEdit(QString(), group, kOneBlank), "edVerticalRange");
    lblVerticalRangeMv = Named(MakeLabel(QStringLiteral("mv"), group), "lblVerticalRangeMv");
    lblSpectrumSize = Named(MakeLabel(QStringLiteral("FFT Size"), group), "lblSpectrumSize");
    edSpectrumSize = Named(MakeEdit(QString(), group, kOneBlank), "edSpectrumSize");
    lblInt = Named(MakeLabel(QStringLiteral("Integration"), group), "lblInt");
    // The only field in this group that accepts typing.
    neIntegeration =
        Named(field("#0", "Integration|Integration setting in seconds", true), "neIntegeration");
    lblThreshold = Named(MakeLabel(QStringLiteral("Threshold"), group), "lblThreshold");
    neThreshold = Named(field("#0#", thresholdHint), "neThreshold");
    lblThresholdPerCent = Named(MakeLabel(QStringLiteral("%"), group), "lblThresholdPerCent");
    lblSegment = Named(MakeLabel(QStringLiteral("Segment Size"), group), "lblSegment");
    neSegmentSize = Named(field("#0#", segmentHint), "neSegmentSize");
    lblBinCount = Named(MakeLabel(QStringLiteral("Bin Count"), group), "lblBinCount");
    neBinCount = Named(field("#0#", segmentHint), "neBinCount");
    lblBinWidth = Named(MakeLabel(QStringLiteral("Bin Width (Hz/Bin)"), group), "lblBinWidth");
    neBinWidth = Named(field("#0.00#", segmentHint), "neBinWidth");
    lblLinesPerFrame =
        Named(MakeLabel(QStringLiteral("Lines Per Frame"), group), "lblLinesPerFrame");
    neLinesPerFrame = Named(field("#0#", thresholdHint), "neLinesPerFrame");
    AddRow(grid, 0, lblVertical, edVerticalRange, lblVerticalRangeMv);
    AddRow(grid, 1, lblSpectrumSize, edSpectrumSize);
    AddRow(grid, 2, lblInt, neIntegeration);
    AddRow(grid, 3, lblThreshold, neThreshold, lblThresholdPerCent);
    AddRow(grid, 4, lblSegment, neSegmentSize);
    AddRow(grid, 5, lblBinCount, neBinCount);
    AddRow(grid, 6, lblBinWidth, neBinWidth);
    AddRow(grid, 7, lblLinesPerFrame, neLinesPerFrame);
    // Column 1 takes all spare width, so the fields grow while the labels keep their size.
    grid->setColumnStretch(1, 1);
    return group;
}

QWidget *TReceiverPage::BuildA_To_D()
{
    gbA_To_D = Named(MakeGroup(QStringLiteral("A_To_D"), QString(), this), "gbA_To_D");
    auto *grid = MakeGrid(gbA_To_D);
    lblMfg = Named(MakeLabel(QStringLiteral("Mfg:"), gbA_To_D), "lblMfg");
    edA_To_DManfacture = Named(
        MakeEdit(QStringLiteral("A to D|Analog To Digital (usually Sound Blaster)"), gbA_To_D),
        "edA_To_DManfacture");
    lblATODModel = Named(MakeLabel(QStringLiteral("Model:"), gbA_To_D), "lblATODModel");
    edA_To_DModel =
        Named(MakeEdit(QStringLiteral("||Mfg's model or name"), gbA_To_D), "edA_To_DModel");
    rgChannels =
        Named(new TRadioGroup(QStringLiteral("Channels"),
                              {QStringLiteral("Mono"), QStringLiteral("Stereo")}, gbA_To_D),
              "rgChannels");
    // Shows Mono until a document is shown.
    rgChannels->SetItemIndex(chMono);
    ApplyHint(*rgChannels, QStringLiteral("Stereo/Mono|one or two channel"));
    lblContentLeft = Named(MakeLabel(QStringLiteral("Content Left"), gbA_To_D), "lblContentLeft");
    edA_To_DContentLeft =
        Named(MakeEdit(QStringLiteral("Left Pgm|source of left channel"), gbA_To_D),
              "edA_To_DContentLeft");
    lblContentRight =
        Named(MakeLabel(QStringLiteral("Content Right"), gbA_To_D), "lblContentRight");
    edA_To_DContentRight =
        Named(MakeEdit(QStringLiteral("Pgm Right|Source connected to right channel"), gbA_To_D,
                       kOneBlank),
              "edA_To_DContentRight");
    lblSampleRate = Named(MakeLabel(QStringLiteral("Sample Rate"), gbA_To_D), "lblSampleRate");
    nsA_To_DSamplingRate = Named(
        MakeSpin({QStringLiteral("#,#"), 1, 44000, QStringLiteral("Samples|Usually 44000 (hZ)")},
                 gbA_To_D),
        "nsA_To_DSamplingRate");
    lblBits = Named(MakeLabel(QStringLiteral("Bits"), gbA_To_D), "lblBits");
    nsA_To_DEncodingBits = Named(
        MakeSpin({QStringLiteral("#0.#"), 1, 1, QStringLiteral("BPS|Bits per sample (usually 8)")},
                 gbA_To_D),
        "nsA_To_DEncodingBits");
    lblADNote = Named(MakeLabel(QStringLiteral("Note:"), gbA_To_D), "lblADNote");
    edA_To_DNote = Named(MakeEdit(QStringLiteral("|Any A-To-D note"), gbA_To_D), "edA_To_DNote");

    gbCalibration =
        Named(MakeGroup(QStringLiteral("Calibration"),
                        QStringLiteral("Any gain/offset used to calibrate the incomming signal"),
                        gbA_To_D),
              "gbCalibration");
    auto *calibration = MakeGrid(gbCalibration);
    lblCalGain = Named(MakeLabel(QStringLiteral("Gain"), gbCalibration), "lblCalGain");
    nsCalibrationGain = Named(
        MakeSpin({QStringLiteral("#0.#"), 1, 1, QStringLiteral("Gain|Any DC gain into the  A/D")},
                 gbCalibration),
        "nsCalibrationGain");
    lblOffset = Named(MakeLabel(QStringLiteral("Offset"), gbCalibration), "lblOffset");
    nsCalibrationOffset =
        Named(MakeSpin({QStringLiteral("#0.#"), 0.1f, 0,
                        QStringLiteral("Off Set voltage|Input DC offset voltage (if used)")},
                       gbCalibration),
              "nsCalibrationOffset");
    AddRow(calibration, 0, lblCalGain, nsCalibrationGain);
    AddRow(calibration, 1, lblOffset, nsCalibrationOffset);

    AddRow(grid, 0, lblMfg, edA_To_DManfacture);
    AddRow(grid, 1, lblATODModel, edA_To_DModel);
    // The channel choice and the calibration group share row 2 across all three columns, and the
    // calibration group takes the spare width.
    auto *channels = new QHBoxLayout;
    channels->addWidget(rgChannels);
    channels->addWidget(gbCalibration, 1);
    grid->addLayout(channels, 2, 0, 1, 3);
    AddRow(grid, 3, lblContentLeft, edA_To_DContentLeft);
    AddRow(grid, 4, lblContentRight, edA_To_DContentRight);
    AddRow(grid, 5, lblSampleRate, nsA_To_DSamplingRate);
    AddRow(grid, 6, lblBits, nsA_To_DEncodingBits);
    AddRow(grid, 7, lblADNote, edA_To_DNote);
    grid->setColumnStretch(1, 1);
    return gbA_To_D;
}

QWidget *TReceiverPage::BuildWeightingWindow()
{
    gbWeightingWindow =
        Named(MakeGroup(QStringLiteral("Weighting Window"), QString(), this), "gbWeightingWindow");
    auto *grid = MakeGrid(gbWeightingWindow);
    ckWeightingWindow =
        Named(MakeCheck(QStringLiteral("Check if in use"),
                        QStringLiteral("Ck If In Use|Check if using a software window"),
                        gbWeightingWindow),
              "ckWeightingWindow");
    lblWeightType = Named(MakeLabel(QStringLiteral("Type:"), gbWeightingWindow), "lblWeightType");
    edWeightingWindowType =
        Named(MakeEdit(QStringLiteral("|Any windowing note here"), gbWeightingWindow, kOneBlank),
              "edWeightingWindowType");
    lblWindowNote = Named(MakeLabel(QStringLiteral("Note:"), gbWeightingWindow), "lblWindowNote");
    edWeightingWindowNote =
        Named(MakeEdit(QStringLiteral("|Any windowing note here"), gbWeightingWindow, kOneBlank),
              "edWeightingWindowNote");
    // The tick box spans all three columns above the rows.
    grid->addWidget(ckWeightingWindow, 0, 0, 1, 3);
    AddRow(grid, 1, lblWeightType, edWeightingWindowType);
    AddRow(grid, 2, lblWindowNote, edWeightingWindowNote);
    // The empty row below takes any spare height, so the rows stay at the top when the group is
    // taller than its contents.
    grid->setRowStretch(3, 1);
    return gbWeightingWindow;
}

QWidget *TReceiverPage::BuildDSP()
{
    gbDSP = Named(MakeGroup(QStringLiteral("Digital Signal Processing"), QString(), this), "gbDSP");
    auto *grid = MakeGrid(gbDSP);
    ckDSP = Named(MakeCheck(QStringLiteral("Check if using DSP"),
                            QStringLiteral("DSP in Use| Set if using Digital Signal Processing"),
                            gbDSP),
                  "ckDSP");
    lblDSPMfg = Named(MakeLabel(QStringLiteral("Mfg:"), gbDSP), "lblDSPMfg");
    edDSPManfacture =
        Named(MakeEdit(QStringLiteral("|Who built the DSP"), gbDSP), "edDSPManfacture");
    lblDSMModel = Named(MakeLabel(QStringLiteral("Model:"), gbDSP), "lblDSMModel");
    edDSPModel = Named(MakeEdit(QStringLiteral("|DSP Model"), gbDSP, kOneBlank), "edDSPModel");
    lblAlgorithm = Named(MakeLabel(QStringLiteral("Algorithm:"), gbDSP), "lblAlgorithm");
    edDSPAlgorithm = Named(
        MakeEdit(QStringLiteral("|What DSP algorithm is in use - Required"), gbDSP, kOneBlank),
        "edDSPAlgorithm");
    lblDSPNote = Named(MakeLabel(QStringLiteral("Note:"), gbDSP), "lblDSPNote");
    edDSPNote = Named(MakeEdit(QString(), gbDSP, kOneBlank), "edDSPNote");
    grid->addWidget(ckDSP, 0, 0, 1, 3);
    AddRow(grid, 1, lblDSPMfg, edDSPManfacture);
    AddRow(grid, 2, lblDSMModel, edDSPModel);
    AddRow(grid, 3, lblAlgorithm, edDSPAlgorithm);
    AddRow(grid, 4, lblDSPNote, edDSPNote);
    return gbDSP;
}

QWidget *TReceiverPage::BuildDigitalFilter()
{
    gbDigitalFilter =
        Named(MakeGroup(QStringLiteral("Digital Filter"), QString(), this), "gbDigitalFilter");
    auto *grid = MakeGrid(gbDigitalFilter);
    ckDigitalFilter = Named(
        MakeCheck(QStringLiteral("Check if Digital Filter in use"),
                  QStringLiteral("Dig Filter in Use|Ck if using digital filter"), gbDigitalFilter),
        "ckDigitalFilter");
    rgDSPFilterType =
        Named(new TRadioGroup(QStringLiteral("Filter Type"), {kIIR, kFIR}, gbDigitalFilter),
              "rgDSPFilterType");
    // Shows IIR until a document selects a type.
    rgDSPFilterType->SetItemIndex(0);
    ApplyHint(*rgDSPFilterType, QStringLiteral("Fltr Type|Infinite or Finite response filter"));
    // Both skirt entries use the same format and build.
    const auto skirt = [this](const char *hint) {
        return MakeEntry({QStringLiteral("#00000#"), 1, 0, QString::fromUtf8(hint)},
                         gbDigitalFilter);
    };
    lblSkirt = Named(MakeLabel(QStringLiteral("Skirt:"), gbDigitalFilter), "lblSkirt");
    lblLower = Named(MakeLabel(QStringLiteral("Lower"), gbDigitalFilter), "lblLower");
    neDSPFilterLowerSkirt = Named(skirt("Low Side|Lower Skirt (hZ)"), "neDSPFilterLowerSkirt");
    lblUpper = Named(MakeLabel(QStringLiteral("Upper"), gbDigitalFilter), "lblUpper");
    neDSPFilterUpperSkirt =
        Named(skirt("Upper Roll off|Upper Skirt (hZ)"), "neDSPFilterUpperSkirt");
    lblDifFilNote = Named(MakeLabel(QStringLiteral("Note:"), gbDigitalFilter), "lblDifFilNote");
    edDSPFilterNote =
        Named(MakeEdit(QStringLiteral("|Notes about this filter"), gbDigitalFilter, kOneBlank),
              "edDSPFilterNote");

    // The skirt label and its two entries sit in a nested grid next to the filter type.
    auto *skirts = new QGridLayout;
    skirts->setVerticalSpacing(3);
    skirts->addWidget(lblSkirt, 0, 0, 1, 2);
    AddRow(skirts, 1, lblLower, neDSPFilterLowerSkirt);
    AddRow(skirts, 2, lblUpper, neDSPFilterUpperSkirt);
    skirts->setColumnStretch(1, 1);
    grid->addWidget(ckDigitalFilter, 0, 0, 1, 3);
    grid->addWidget(rgDSPFilterType, 1, 0, 1, 1);
    // The nested grid fills columns 1 and 2 of row 1, next to the radio group in column 0.
    grid->addLayout(skirts, 1, 1, 1, 2);
    AddRow(grid, 2, lblDifFilNote, edDSPFilterNote);
    grid->setColumnStretch(2, 1);
    return gbDigitalFilter;
}

QWidget *TReceiverPage::BuildTimeKeeping()
{
    gbTimeKeeping = Named(MakeGroup(QStringLiteral("Time Keeping"),
                                    QStringLiteral("How the Date/Time is created"), this),
                          "gbTimeKeeping");
    auto *grid = MakeGrid(gbTimeKeeping);
    lblDescription =
        Named(MakeLabel(QStringLiteral("Description:"), gbTimeKeeping), "lblDescription");
    edTimeKeepingDescription = Named(
        MakeEdit(QStringLiteral("Describe the time keeping system if not a standard PC - Required"),
                 gbTimeKeeping),
        "edTimeKeepingDescription");
    AddRow(grid, 0, lblDescription, edTimeKeepingDescription);
    return gbTimeKeeping;
}

QWidget *TReceiverPage::BuildAnalogFilter()
{
    gbAnalogFilter =
        Named(MakeGroup(QStringLiteral("   Analog Filter"), QString(), this), "gbAnalogFilter");
    auto *grid = MakeGrid(gbAnalogFilter);
    ckAnalogFilter =
        Named(MakeCheck(QStringLiteral("In Use"),
                        QStringLiteral("In Use?|Check if using audio filter"), gbAnalogFilter),
              "ckAnalogFilter");
    edAnalogFilter = Named(MakeEdit(QStringLiteral("|Describe the filter if used - Required"),
                                    gbAnalogFilter, kOneBlank),
                           "edAnalogFilter");
    // The tick box and the description share one row, and the description takes the spare width.
    grid->addWidget(ckAnalogFilter, 0, 0);
    grid->addWidget(edAnalogFilter, 0, 1);
    grid->setColumnStretch(1, 1);
    return gbAnalogFilter;
}

void TReceiverPage::neFrequencyValueChanged()
{
    // FShowing is set while a document is shown, so showing never runs the collect request. A
    // committed change made by the user, or by a setFrequency call, does run it.
    if (!FShowing && FCollectRequest)
        FCollectRequest();
}

TFields<TXMLKOVA_Station_EquipmentSetup_Receiver> TReceiverPage::Fields()
{
    using namespace binding;
    using TReceiver = TXMLKOVA_Station_EquipmentSetup_Receiver;
    using TTuning = TXMLKOVA_Station_EquipmentSetup_Receiver_Tuning;
    using TAnalyzer = TXMLKOVA_Station_EquipmentSetup_Receiver_SpectrumAnalyzer;
    using TConverter = TXMLKOVA_Station_EquipmentSetup_Receiver_A_To_D;
    using TWindow = TXMLKOVA_Station_EquipmentSetup_Receiver_WeightingWindow;
    using TDSP = TXMLKOVA_Station_EquipmentSetup_Receiver_DSP;
    using TFilter = TXMLKOVA_Station_EquipmentSetup_Receiver_DigitalFilter;
    using TTimeKeeping = TXMLKOVA_Station_EquipmentSetup_Receiver_TimeKeeping;
    using TAnalog = TXMLKOVA_Station_EquipmentSetup_Receiver_AnalogFilter;
    // Short names for the two display modes used by the numeric rows below.
    const TShow limited = TShow::Limited;
    const TShow exact = TShow::Exact;
    // Mono shows and keeps no right channel.
    const TField<TConverter> channels = {
        [this](TConverter &converter) {
            // The show half selects the item from the Stereo flag; the left content is always
            // shown.
            const bool stereo = converter.Get_Stereo();
            rgChannels->SetItemIndex(stereo ? chStereo : chMono);
            ShowLineText(*edA_To_DContentLeft, converter.Get_ContentLeft());
            // With Stereo false, the right edit is cleared whatever the document holds.
            if (stereo)
                ShowLineText(*edA_To_DContentRight, converter.Get_ContentRight());
            else
                edA_To_DContentRight->clear();
        },
        [this](TConverter &converter) {
            // The collect half writes Stereo and both contents on every save. With Mono, the right
            // content is written empty, so right-channel text left over from an earlier stereo
            // document is not saved.
            const bool mono = rgChannels->ItemIndex() == chMono;
            converter.Set_Stereo(!mono);
            converter.Set_ContentLeft(edA_To_DContentLeft->text());
            converter.Set_ContentRight(mono ? QString() : edA_To_DContentRight->text());
        }};
    // A type text other than exactly IIR or FIR, for example one that differs only in case, leaves
    // the radio selection as it was.
    const TField<TFilter> filterType = {[this](TFilter &filter) {
                                            const QString type = filter.Get_FilterType();
                                            if (type == kIIR)
                                                rgDSPFilterType->SetItemIndex(0);
                                            else if (type == kFIR)
                                                rgDSPFilterType->SetItemIndex(1);
                                        },
                                        [this](TFilter &filter) {
                                            // An index other than 0 or 1 leaves the document's
                                            // filter type unchanged.
                                            if (rgDSPFilterType->ItemIndex() == 0)
                                                filter.Set_FilterType(kIIR);
                                            else if (rgDSPFilterType->ItemIndex() == 1)
                                                filter.Set_FilterType(kFIR);
                                        }};
    // Rows are shown and collected in list order, and each Child or Optional row applies its
    // nested rows to the element its getter returns. The hit, tuning and skirt frequencies go
    // through Int64 rows, counts such as bin and segment size through Integer rows, and measured
    // levels through Single rows.
    return {
        Text(edReceiverManufacture, &TReceiver::Get_Manufacture, &TReceiver::Set_Manufacture),
        Text(edReceiverModel, &TReceiver::Get_Model, &TReceiver::Set_Model,
             Tested(&TReceiver::Has_Model)),
        Text(edReceiverMode, &TReceiver::Get_Mode, &TReceiver::Set_Mode,
             Tested(&TReceiver::Has_Mode)),
        // An integer: through the integer view, as a single would round bandwidths above 2^24.
        Integer(neReceiverBandwidth, exact, &TReceiver::Get_Bandwidth, &TReceiver::Set_Bandwidth,
                Tested(&TReceiver::Has_Bandwidth, 0)),
        Text(edReceiverNote, &TReceiver::Get_Note, &TReceiver::Set_Note,
             Tested(&TReceiver::Has_Note)),
        // Exact 64-bit integers: hit and tuning frequencies lie above 2^31 Hz on microwave bands.
        Child(
            &TReceiver::Get_Tuning,
            TFields<TTuning>{
                Int64(neFrequency, &TTuning::Get_Frequency, &TTuning::Set_Frequency),
                Int64(neCenterFrequency, &TTuning::Get_CenterFrequency,
                      &TTuning::Set_CenterFrequency),
                Single(neChirp, limited, &TTuning::Get_Chirp, &TTuning::Set_Chirp),
                Integer(neBin, exact, &TTuning::Get_Bin, &TTuning::Set_Bin),
                Single(neAmplitude, limited, &TTuning::Get_Amplitude, &TTuning::Set_Amplitude),
                Single(neAmbiant, limited, &TTuning::Get_Ambiant, &TTuning::Set_Ambiant,
                       Tested(&TTuning::Has_Ambiant, 0.0f)),
                Text(edETNote, &TTuning::Get_Note, &TTuning::Set_Note, Tested(&TTuning::Has_Note)),
            }),
        Child(
            &TReceiver::Get_SpectrumAnalyzer,
            TFields<TAnalyzer>{
                Text(edVerticalRange, &TAnalyzer::Get_VerticalRange, &TAnalyzer::Set_VerticalRange),
                Text(edSpectrumSize, &TAnalyzer::Get_SpectrumSize, &TAnalyzer::Set_SpectrumSize),
                Integer(neIntegeration, exact, &TAnalyzer::Get_Integration,
                        &TAnalyzer::Set_Integration),
                Single(neThreshold, exact, &TAnalyzer::Get_Threshold, &TAnalyzer::Set_Threshold),
                Integer(neSegmentSize, exact, &TAnalyzer::Get_SegmentSize,
                        &TAnalyzer::Set_SegmentSize),
                Integer(neLinesPerFrame, exact, &TAnalyzer::Get_LinesPerFrame,
                        &TAnalyzer::Set_LinesPerFrame),
                // Shown from the document, so the field never shows another bin width than
                // the one a save writes.
                Single(neBinWidth, exact, &TAnalyzer::Get_BinWidth, &TAnalyzer::Set_BinWidth,
                       Tested(&TAnalyzer::Has_BinWidth, 0.0f)),
            }),
        Child(&TReceiver::Get_A_To_D,
              TFields<TConverter>{
                  Text(edA_To_DManfacture, &TConverter::Get_Manufacture,
                       &TConverter::Set_Manufacture, Tested(&TConverter::Has_Manufacture)),
                  Text(edA_To_DModel, &TConverter::Get_Model, &TConverter::Set_Model,
                       Tested(&TConverter::Has_Model)),
                  Integer(nsA_To_DSamplingRate, limited, &TConverter::Get_SamplingRate,
                          &TConverter::Set_SamplingRate),
                  Integer(nsA_To_DEncodingBits, limited, &TConverter::Get_EncodingBits,
                          &TConverter::Set_EncodingBits),
                  channels,
                  Single(nsCalibrationGain, limited, &TConverter::Get_CalibrationGain,
                         &TConverter::Set_CalibrationGain,
                         Tested(&TConverter::Has_CalibrationGain, 1.0f)),
                  Single(nsCalibrationOffset, limited, &TConverter::Get_CalibrationOffset,
                         &TConverter::Set_CalibrationOffset,
                         Tested(&TConverter::Has_CalibrationOffset, 0.0f)),
                  Text(edA_To_DNote, &TConverter::Get_Note, &TConverter::Set_Note,
                       Tested(&TConverter::Has_Note)),
              }),
        // The optional parts exist exactly when their box is ticked.
        Optional(ckWeightingWindow, &TReceiver::Has_WeightingWindow,
                 &TReceiver::Get_WeightingWindow, &TReceiver::Remove_WeightingWindow,
                 TFields<TWindow>{
                     Text(edWeightingWindowType, &TWindow::Get_WinType, &TWindow::Set_WinType),
                     Text(edWeightingWindowNote, &TWindow::Get_Note, &TWindow::Set_Note,
                          Tested(&TWindow::Has_Note)),
                 }),
        Optional(ckDSP, &TReceiver::Has_DSP, &TReceiver::Get_DSP, &TReceiver::Remove_DSP,
                 TFields<TDSP>{
                     Text(edDSPManfacture, &TDSP::Get_Manufacture, &TDSP::Set_Manufacture,
                          Tested(&TDSP::Has_Manufacture)),
                     Text(edDSPModel, &TDSP::Get_Model, &TDSP::Set_Model, Tested(&TDSP::Has_Model)),
                     Text(edDSPAlgorithm, &TDSP::Get_Algorithm, &TDSP::Set_Algorithm,
                          Tested(&TDSP::Has_Algorithm)),
                     Text(edDSPNote, &TDSP::Get_Note, &TDSP::Set_Note, Tested(&TDSP::Has_Note)),
                 }),
        Optional(ckDigitalFilter, &TReceiver::Has_DigitalFilter, &TReceiver::Get_DigitalFilter,
                 &TReceiver::Remove_DigitalFilter,
                 TFields<TFilter>{
                     filterType,
                     Int64(neDSPFilterLowerSkirt, &TFilter::Get_LowerSkirtFreq,
                           &TFilter::Set_LowerSkirtFreq),
                     Int64(neDSPFilterUpperSkirt, &TFilter::Get_UpperSkirtFreq,
                           &TFilter::Set_UpperSkirtFreq),
                     Text(edDSPFilterNote, &TFilter::Get_Note, &TFilter::Set_Note,
                          Tested(&TFilter::Has_Note)),
                 }),
        Child(&TReceiver::Get_TimeKeeping,
              TFields<TTimeKeeping>{Text(edTimeKeepingDescription, &TTimeKeeping::Get_Description,
                                         &TTimeKeeping::Set_Description)}),
        // An empty description shows empty: the field must not carry the previous
        // document's filter into this one at the next save.
        Optional(ckAnalogFilter, &TReceiver::Has_AnalogFilter, &TReceiver::Get_AnalogFilter,
                 &TReceiver::Remove_AnalogFilter,
                 TFields<TAnalog>{
                     Text(edAnalogFilter, &TAnalog::Get_Description, &TAnalog::Set_Description)}),
    };
}

void TReceiverPage::ReceiverSMLToControls(const IXMLKOVA_Station_EquipmentSetup_Receiver &receiver)
{
    // Held for the whole show and released on every way out.
    const TFlagGuard showing(FShowing);
    // Any exception from ShowFields passes to the caller, after the guard has cleared FShowing;
    // controls shown before the failure keep their new values.
    ShowFields(FFields, *receiver);
}

void TReceiverPage::ReceiverControlsToSML(const IXMLKOVA_Station_EquipmentSetup_Receiver &receiver)
{
    // Writes the rows in list order into the receiver element; nothing here catches an exception,
    // so any failure passes to the caller.
    CollectFields(FFields, *receiver);
}

void TReceiverPage::setFrequency(qint64 value)
{
    // Exact and without limits. When the shown text changes and the field is not loading,
    // OnValueChanged follows, and outside a show that runs the collect request.
    neFrequency->SetValueAsInt64(value);
}
void TReceiverPage::setCenterFrequency(qint64 value)
{
    // Also exact and without limits; nothing watches this field, so no collect follows.
    neCenterFrequency->SetValueAsInt64(value);
}
void TReceiverPage::setChirp(float value)
{
    // Goes through SetValue, so any limits switched on for the field apply, unlike with the
    // integer setters; the float widens to double exactly.
    neChirp->SetValue(value);
}
void TReceiverPage::setETBin(int value)
{
    // Through the integer view: exact and without limits.
    neBin->SetValueAsInt(value);
}
void TReceiverPage::setAmplitude(float value)
{
    neAmplitude->SetValue(value);
}
void TReceiverPage::setAmbiant(float value)
{
    neAmbiant->SetValue(value);
}
void TReceiverPage::setBandWidth(int value)
{
    // Through the integer view, so the bandwidth keeps its exact integer for the Integer row that
    // saves it.
    neReceiverBandwidth->SetValueAsInt(value);
}
void TReceiverPage::setVerticalRange(float value)
{
    // A plain line edit: the text is set in the form FloatToXMLText gives, and it reaches the
    // document only at the next collect.
    edVerticalRange->setText(FloatToXMLText(value));
}
void TReceiverPage::setFFTSize(int value)
{
    // QString::number writes plain digits and ignores the widget's locale.
    edSpectrumSize->setText(QString::number(value));
}
void TReceiverPage::setIntegration(int value)
{
    neIntegeration->SetValueAsInt(value);
}
void TReceiverPage::setThreshold(int value)
{
    // Set through the integer view, which records an exact integer, although Fields saves this
    // entry through a Single row.
    neThreshold->SetValueAsInt(value);
}
void TReceiverPage::setSegmentSize(int value)
{
    neSegmentSize->SetValueAsInt(value);
}
void TReceiverPage::setLinesPerFrame(int value)
{
    neLinesPerFrame->SetValueAsInt(value);
}
void TReceiverPage::setBinWidth(float value)
{
    // Goes through SetValue like the chirp, so any limits switched on for the field apply.
    neBinWidth->SetValue(value);
}
