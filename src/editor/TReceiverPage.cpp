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

const QString kIIR = QStringLiteral("IIR");
const QString kFIR = QStringLiteral("FIR");
const QString kOneBlank = QStringLiteral(" ");

enum TChannels { chMono = 0, chStereo = 1 };

// Clears a flag when the scope ends, also on the error path.
class TFlagGuard
{
public:
    explicit TFlagGuard(bool &flag) : FFlag(flag) { FFlag = true; }
    ~TFlagGuard() { FFlag = false; }
    TFlagGuard(const TFlagGuard &) = delete;
    TFlagGuard &operator=(const TFlagGuard &) = delete;

private:
    bool &FFlag;
};

} // namespace

TReceiverPage::TReceiverPage(QWidget *parent) : QWidget(parent)
{
    lblReceivingSystem = MakePageTitle(QStringLiteral("Receiving System"), false, this);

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
    page->addStretch();
    FFields = Fields();
}

QWidget *TReceiverPage::BuildReceiver()
{
    gbReceiver = MakeGroup(QStringLiteral("Receiver"), QString(), this);
    auto *grid = MakeGrid(gbReceiver);
    lblRecvMfg = MakeLabel(QStringLiteral("Mfg:"), gbReceiver);
    edReceiverManufacture = MakeEdit(QStringLiteral("|Manufacture of receiver"), gbReceiver);
    lblRcvModel = MakeLabel(QStringLiteral("Model:"), gbReceiver);
    edReceiverModel = MakeEdit(QStringLiteral("Mfg. Model"), gbReceiver);
    lblReceiverMode = MakeLabel(QStringLiteral("Receiver Mode"), gbReceiver);
    edReceiverMode = MakeEdit(QStringLiteral("|Any note about your ET"), gbReceiver, kOneBlank);
    lblRcvNote = MakeLabel(QStringLiteral("Note:"), gbReceiver);
    ApplyHint(*lblRcvNote, QStringLiteral("Note:"));
    edReceiverNote = MakeEdit(QStringLiteral("|Any note about the receiver"), gbReceiver);
    AddRow(grid, 0, lblRecvMfg, edReceiverManufacture);
    AddRow(grid, 1, lblRcvModel, edReceiverModel);
    AddRow(grid, 2, lblReceiverMode, edReceiverMode);
    AddRow(grid, 3, lblRcvNote, edReceiverNote);
    return gbReceiver;
}

QWidget *TReceiverPage::BuildTuning()
{
    gbTuning = MakeGroup(QStringLiteral("Tuning"),
                         QStringLiteral("ET Params|Parameters of ET - AutoFilled"), this);
    auto *grid = MakeGrid(gbTuning);
    const auto field = [this](const char *format, const char *hint) {
        return MakeEntry({QString::fromUtf8(format), 1, 0, QString::fromUtf8(hint)}, gbTuning);
    };
    const char *binHint = "BIN|FFT Bin that contains the hit";
    lblFrequency = MakeLabel(QStringLiteral("Freq. of Hit:"), gbTuning);
    neFrequency = field("#0.#", "");
    lblCenterFreq = MakeLabel(QStringLiteral("Center Freq:"), gbTuning);
    neCenterFrequency = field("#,#", "Base|Tuning of primary receiver (Hz)");
    Label4 = MakeLabel(QStringLiteral("ET Bin:"), gbTuning);
    neBin = field("#,#", binHint);
    lblETAmplitude = MakeLabel(QStringLiteral("Amplitude:"), gbTuning);
    neAmplitude = field("#,#", binHint);
    lblAmplitude = MakeLabel(QStringLiteral("Ambiant:"), gbTuning);
    neAmbiant = field("#,#", binHint);
    lblReceiverBandwidth = MakeLabel(QStringLiteral("BandWidth:"), gbTuning);
    neReceiverBandwidth = field("#,#", binHint);
    lblChirp = MakeLabel(QStringLiteral("Chirp(Hz/Sec))"), gbTuning);
    neChirp = field("#.00#", "Chirp|Receiving system chirp value in Hz/Sec");
    lblReceiverNote = MakeLabel(QStringLiteral("Note:"), gbTuning);
    edETNote = MakeEdit(QStringLiteral("|Any note about your ET"), gbTuning, kOneBlank);
    int row = 0;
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
    connect(neFrequency, &TNumericEntry::OnValueChanged, this,
            &TReceiverPage::neFrequencyValueChanged);
    return gbTuning;
}

QWidget *TReceiverPage::BuildSpectrumAnalyzer()
{
    gbSpectrumAnalyzerInstance =
        MakeGroup(QStringLiteral("Spectrum Analyzer "),
                  QStringLiteral("SpecAna|Hit setting of SpecAna - Autofilled"), this);
    QGroupBox *group = gbSpectrumAnalyzerInstance;
    auto *grid = MakeGrid(group);
    // Read-only unless typing is allowed: these values come from the analyser.
    const auto field = [group](const char *format, const char *hint, bool typing = false) {
        TNumericEntry *entry =
            MakeEntry({QString::fromUtf8(format), 1, 0, QString::fromUtf8(hint)}, group);
        entry->SetEditorEnabled(typing);
        return entry;
    };
    const char *segmentHint = "Segment|Size of detection neighborhood";
    const char *thresholdHint = "Threshold|Setting of Spec Ana detection threshold";
    lblVertical = MakeLabel(QStringLiteral("Vertical Range"), group);
    edVerticalRange = MakeEdit(QString(), group, kOneBlank);
    lblVerticalRangeMv = MakeLabel(QStringLiteral("mv"), group);
    lblSpectrumSize = MakeLabel(QStringLiteral("FFT Size"), group);
    edSpectrumSize = MakeEdit(QString(), group, kOneBlank);
    lblInt = MakeLabel(QStringLiteral("Integration"), group);
    neIntegeration = field("#0", "Integration|Integration setting in seconds", true);
    lblThreshold = MakeLabel(QStringLiteral("Threshold"), group);
    neThreshold = field("#0#", thresholdHint);
    lblThresholdPerCent = MakeLabel(QStringLiteral("%"), group);
    lblSegment = MakeLabel(QStringLiteral("Segment Size"), group);
    neSegmentSize = field("#0#", segmentHint);
    lblBinCount = MakeLabel(QStringLiteral("Bin Count"), group);
    neBinCount = field("#0#", segmentHint);
    lblBinWidth = MakeLabel(QStringLiteral("Bin Width (Hz/Bin)"), group);
    neBinWidth = field("#0.00#", segmentHint);
    lblLinesPerFrame = MakeLabel(QStringLiteral("Lines Per Frame"), group);
    neLinesPerFrame = field("#0#", thresholdHint);
    AddRow(grid, 0, lblVertical, edVerticalRange, lblVerticalRangeMv);
    AddRow(grid, 1, lblSpectrumSize, edSpectrumSize);
    AddRow(grid, 2, lblInt, neIntegeration);
    AddRow(grid, 3, lblThreshold, neThreshold, lblThresholdPerCent);
    AddRow(grid, 4, lblSegment, neSegmentSize);
    AddRow(grid, 5, lblBinCount, neBinCount);
    AddRow(grid, 6, lblBinWidth, neBinWidth);
    AddRow(grid, 7, lblLinesPerFrame, neLinesPerFrame);
    grid->setColumnStretch(1, 1);
    return group;
}

QWidget *TReceiverPage::BuildA_To_D()
{
    gbA_To_D = MakeGroup(QStringLiteral("A_To_D"), QString(), this);
    auto *grid = MakeGrid(gbA_To_D);
    lblMfg = MakeLabel(QStringLiteral("Mfg:"), gbA_To_D);
    edA_To_DManfacture =
        MakeEdit(QStringLiteral("A to D|Analog To Digital (usually Sound Blaster)"), gbA_To_D);
    lblATODModel = MakeLabel(QStringLiteral("Model:"), gbA_To_D);
    edA_To_DModel = MakeEdit(QStringLiteral("||Mfg's model or name"), gbA_To_D);
    rgChannels = new TRadioGroup(QStringLiteral("Channels"),
                                 {QStringLiteral("Mono"), QStringLiteral("Stereo")}, gbA_To_D);
    rgChannels->SetItemIndex(chMono);
    ApplyHint(*rgChannels, QStringLiteral("Stereo/Mono|one or two channel"));
    lblContentLeft = MakeLabel(QStringLiteral("Content Left"), gbA_To_D);
    edA_To_DContentLeft = MakeEdit(QStringLiteral("Left Pgm|source of left channel"), gbA_To_D);
    lblContentRight = MakeLabel(QStringLiteral("Content Right"), gbA_To_D);
    edA_To_DContentRight = MakeEdit(QStringLiteral("Pgm Right|Source connected to right channel"),
                                    gbA_To_D, kOneBlank);
    lblSampleRate = MakeLabel(QStringLiteral("Sample Rate"), gbA_To_D);
    nsA_To_DSamplingRate = MakeSpin(
        {QStringLiteral("#,#"), 1, 44000, QStringLiteral("Samples|Usually 44000 (hZ)")}, gbA_To_D);
    lblBits = MakeLabel(QStringLiteral("Bits"), gbA_To_D);
    nsA_To_DEncodingBits =
        MakeSpin({QStringLiteral("#0.#"), 1, 1, QStringLiteral("BPS|Bits per sample (usually 8)")},
                 gbA_To_D);
    lblADNote = MakeLabel(QStringLiteral("Note:"), gbA_To_D);
    edA_To_DNote = MakeEdit(QStringLiteral("|Any A-To-D note"), gbA_To_D);

    gbCalibration = MakeGroup(
        QStringLiteral("Calibration"),
        QStringLiteral("Any gain/offset used to calibrate the incomming signal"), gbA_To_D);
    auto *calibration = MakeGrid(gbCalibration);
    lblCalGain = MakeLabel(QStringLiteral("Gain"), gbCalibration);
    nsCalibrationGain =
        MakeSpin({QStringLiteral("#0.#"), 1, 1, QStringLiteral("Gain|Any DC gain into the  A/D")},
                 gbCalibration);
    lblOffset = MakeLabel(QStringLiteral("Offset"), gbCalibration);
    nsCalibrationOffset =
        MakeSpin({QStringLiteral("#0.#"), 0.1f, 0,
                  QStringLiteral("Off Set voltage|Input DC offset voltage (if used)")},
                 gbCalibration);
    AddRow(calibration, 0, lblCalGain, nsCalibrationGain);
    AddRow(calibration, 1, lblOffset, nsCalibrationOffset);

    AddRow(grid, 0, lblMfg, edA_To_DManfacture);
    AddRow(grid, 1, lblATODModel, edA_To_DModel);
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
    gbWeightingWindow = MakeGroup(QStringLiteral("Weighting Window"), QString(), this);
    auto *grid = MakeGrid(gbWeightingWindow);
    ckWeightingWindow = MakeCheck(QStringLiteral("Check if in use"),
                                  QStringLiteral("Ck If In Use|Check if using a software window"),
                                  gbWeightingWindow);
    lblWeightType = MakeLabel(QStringLiteral("Type:"), gbWeightingWindow);
    edWeightingWindowType =
        MakeEdit(QStringLiteral("|Any windowing note here"), gbWeightingWindow, kOneBlank);
    lblWindowNote = MakeLabel(QStringLiteral("Note:"), gbWeightingWindow);
    edWeightingWindowNote =
        MakeEdit(QStringLiteral("|Any windowing note here"), gbWeightingWindow, kOneBlank);
    grid->addWidget(ckWeightingWindow, 0, 0, 1, 3);
    AddRow(grid, 1, lblWeightType, edWeightingWindowType);
    AddRow(grid, 2, lblWindowNote, edWeightingWindowNote);
    grid->setRowStretch(3, 1);
    return gbWeightingWindow;
}

QWidget *TReceiverPage::BuildDSP()
{
    gbDSP = MakeGroup(QStringLiteral("Digital Signal Processing"), QString(), this);
    auto *grid = MakeGrid(gbDSP);
    ckDSP = MakeCheck(QStringLiteral("Check if using DSP"),
                      QStringLiteral("DSP in Use| Set if using Digital Signal Processing"), gbDSP);
    lblDSPMfg = MakeLabel(QStringLiteral("Mfg:"), gbDSP);
    edDSPManfacture = MakeEdit(QStringLiteral("|Who built the DSP"), gbDSP);
    lblDSMModel = MakeLabel(QStringLiteral("Model:"), gbDSP);
    edDSPModel = MakeEdit(QStringLiteral("|DSP Model"), gbDSP, kOneBlank);
    lblAlgorithm = MakeLabel(QStringLiteral("Algorithm:"), gbDSP);
    edDSPAlgorithm =
        MakeEdit(QStringLiteral("|What DSP algorithm is in use - Required"), gbDSP, kOneBlank);
    lblDSPNote = MakeLabel(QStringLiteral("Note:"), gbDSP);
    edDSPNote = MakeEdit(QString(), gbDSP, kOneBlank);
    grid->addWidget(ckDSP, 0, 0, 1, 3);
    AddRow(grid, 1, lblDSPMfg, edDSPManfacture);
    AddRow(grid, 2, lblDSMModel, edDSPModel);
    AddRow(grid, 3, lblAlgorithm, edDSPAlgorithm);
    AddRow(grid, 4, lblDSPNote, edDSPNote);
    return gbDSP;
}

QWidget *TReceiverPage::BuildDigitalFilter()
{
    gbDigitalFilter = MakeGroup(QStringLiteral("Digital Filter"), QString(), this);
    auto *grid = MakeGrid(gbDigitalFilter);
    ckDigitalFilter =
        MakeCheck(QStringLiteral("Check if Digital Filter in use"),
                  QStringLiteral("Dig Filter in Use|Ck if using digital filter"), gbDigitalFilter);
    rgDSPFilterType = new TRadioGroup(QStringLiteral("Filter Type"), {kIIR, kFIR}, gbDigitalFilter);
    rgDSPFilterType->SetItemIndex(0);
    ApplyHint(*rgDSPFilterType, QStringLiteral("Fltr Type|Infinite or Finite response filter"));
    const auto skirt = [this](const char *hint) {
        return MakeEntry({QStringLiteral("#00000#"), 1, 0, QString::fromUtf8(hint)},
                         gbDigitalFilter);
    };
    lblSkirt = MakeLabel(QStringLiteral("Skirt:"), gbDigitalFilter);
    lblLower = MakeLabel(QStringLiteral("Lower"), gbDigitalFilter);
    neDSPFilterLowerSkirt = skirt("Low Side|Lower Skirt (hZ)");
    lblUpper = MakeLabel(QStringLiteral("Upper"), gbDigitalFilter);
    neDSPFilterUpperSkirt = skirt("Upper Roll off|Upper Skirt (hZ)");
    lblDifFilNote = MakeLabel(QStringLiteral("Note:"), gbDigitalFilter);
    edDSPFilterNote =
        MakeEdit(QStringLiteral("|Notes about this filter"), gbDigitalFilter, kOneBlank);

    auto *skirts = new QGridLayout;
    skirts->setVerticalSpacing(3);
    skirts->addWidget(lblSkirt, 0, 0, 1, 2);
    AddRow(skirts, 1, lblLower, neDSPFilterLowerSkirt);
    AddRow(skirts, 2, lblUpper, neDSPFilterUpperSkirt);
    skirts->setColumnStretch(1, 1);
    grid->addWidget(ckDigitalFilter, 0, 0, 1, 3);
    grid->addWidget(rgDSPFilterType, 1, 0, 1, 1);
    grid->addLayout(skirts, 1, 1, 1, 2);
    AddRow(grid, 2, lblDifFilNote, edDSPFilterNote);
    grid->setColumnStretch(2, 1);
    return gbDigitalFilter;
}

QWidget *TReceiverPage::BuildTimeKeeping()
{
    gbTimeKeeping = MakeGroup(QStringLiteral("Time Keeping"),
                              QStringLiteral("How the Date/Time is created"), this);
    auto *grid = MakeGrid(gbTimeKeeping);
    lblDescription = MakeLabel(QStringLiteral("Description:"), gbTimeKeeping);
    edTimeKeepingDescription =
        MakeEdit(QStringLiteral("Describe the time keeping system if not a standard PC - Required"),
                 gbTimeKeeping);
    AddRow(grid, 0, lblDescription, edTimeKeepingDescription);
    return gbTimeKeeping;
}

QWidget *TReceiverPage::BuildAnalogFilter()
{
    gbAnalogFilter = MakeGroup(QStringLiteral("   Analog Filter"), QString(), this);
    auto *grid = MakeGrid(gbAnalogFilter);
    ckAnalogFilter =
        MakeCheck(QStringLiteral("In Use"), QStringLiteral("In Use?|Check if using audio filter"),
                  gbAnalogFilter);
    edAnalogFilter = MakeEdit(QStringLiteral("|Describe the filter if used - Required"),
                              gbAnalogFilter, kOneBlank);
    grid->addWidget(ckAnalogFilter, 0, 0);
    grid->addWidget(edAnalogFilter, 0, 1);
    grid->setColumnStretch(1, 1);
    return gbAnalogFilter;
}

void TReceiverPage::neFrequencyValueChanged()
{
    if (!FShowing && OnCollectRequested)
        OnCollectRequested();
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
    const TShow limited = TShow::Limited;
    const TShow exact = TShow::Exact;
    // Mono shows and keeps no right channel.
    const TField<TConverter> channels = {
        [this](TConverter &converter) {
            const bool stereo = converter.Get_Stereo();
            rgChannels->SetItemIndex(stereo ? chStereo : chMono);
            edA_To_DContentLeft->setText(converter.Get_ContentLeft());
            if (stereo)
                edA_To_DContentRight->setText(converter.Get_ContentRight());
            else
                edA_To_DContentRight->clear();
        },
        [this](TConverter &converter) {
            const bool mono = rgChannels->ItemIndex() == chMono;
            converter.Set_Stereo(!mono);
            converter.Set_ContentLeft(edA_To_DContentLeft->text());
            converter.Set_ContentRight(mono ? QString() : edA_To_DContentRight->text());
        }};
    const TField<TFilter> filterType = {[this](TFilter &filter) {
                                            const QString type = filter.Get_FilterType();
                                            if (type == kIIR)
                                                rgDSPFilterType->SetItemIndex(0);
                                            else if (type == kFIR)
                                                rgDSPFilterType->SetItemIndex(1);
                                        },
                                        [this](TFilter &filter) {
                                            if (rgDSPFilterType->ItemIndex() == 0)
                                                filter.Set_FilterType(kIIR);
                                            else if (rgDSPFilterType->ItemIndex() == 1)
                                                filter.Set_FilterType(kFIR);
                                        }};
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
    const TFlagGuard showing(FShowing);
    ShowFields(FFields, *receiver);
}

void TReceiverPage::ReceiverControlsToSML(const IXMLKOVA_Station_EquipmentSetup_Receiver &receiver)
{
    CollectFields(FFields, *receiver);
}

void TReceiverPage::setFrequency(qint64 value)
{
    neFrequency->SetValueAsInt64(value);
}
void TReceiverPage::setCenterFrequency(qint64 value)
{
    neCenterFrequency->SetValueAsInt64(value);
}
void TReceiverPage::setChirp(float value)
{
    neChirp->SetValue(value);
}
void TReceiverPage::setETBin(int value)
{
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
    neReceiverBandwidth->SetValueAsInt(value);
}
void TReceiverPage::setVerticalRange(float value)
{
    edVerticalRange->setText(FloatToXMLText(value));
}
void TReceiverPage::setFFTSize(int value)
{
    edSpectrumSize->setText(QString::number(value));
}
void TReceiverPage::setIntegration(int value)
{
    neIntegeration->SetValueAsInt(value);
}
void TReceiverPage::setThreshold(int value)
{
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
    neBinWidth->SetValue(value);
}
