/*
 * Turns a station document into the data sheet's content. ReadSheetContent finds the station root.
 * It hands the title block to ReadTitle, and the equipment setup's antenna and receiver to
 * ReadAntenna and ReadReceiver. Each of these builds sections through the sheetfields helpers,
 * which add one row for each attribute or child text the element holds. Sections appended with Add
 * get a placeholder row when they are empty, while the Target and Files sections are assigned
 * directly and may stay without rows. Every Get_ here comes after a matching Has_ test, so only
 * elements the document holds are read.
 */
#include "sheet/SheetContent.h"

#include "sheet/SheetFields.h"

#include "sml/KOVA_SML.h"

using namespace sheetfields;

namespace
{

using TTitle = TXMLKOVA_Station_TitleBlock;
using TTarget = TXMLKOVA_Station_TitleBlock_Target;
using TCreatedOn = TXMLKOVA_Station_TitleBlock_CreatedOn;
using TLocation = TXMLKOVA_Station_TitleBlock_Location;
using TPersonel = TXMLKOVA_Station_TitleBlock_Personel;
using TVersion = TXMLKOVA_Station_TitleBlock_Version;
using TFiles = TXMLKOVA_Station_TitleBlock_Files;
using TAntenna = TXMLKOVA_Station_EquipmentSetup_Antenna;
using TPointing = TXMLKOVA_Station_EquipmentSetup_Antenna_PointingCoordinates;
using TMount = TXMLKOVA_Station_EquipmentSetup_Antenna_Mount;
using TAzEl = TXMLKOVA_Station_EquipmentSetup_Antenna_Mount_AzEl;
using TDriftScan = TXMLKOVA_Station_EquipmentSetup_Antenna_Mount_DriftScan;
using TShape = TXMLKOVA_Station_EquipmentSetup_Antenna_Shape;
using TCircular = TXMLKOVA_Station_EquipmentSetup_Antenna_Shape_Circular;
using TOther = TXMLKOVA_Station_EquipmentSetup_Antenna_Shape_Other;
using THorn = TXMLKOVA_Station_EquipmentSetup_Antenna_Horn;
using TLNA = TXMLKOVA_Station_EquipmentSetup_Antenna_LNA;
using TL1 = TXMLKOVA_Station_EquipmentSetup_Antenna_L1;
using TL2 = TXMLKOVA_Station_EquipmentSetup_Antenna_L2;
using TL3 = TXMLKOVA_Station_EquipmentSetup_Antenna_L3;
using TBPF = TXMLKOVA_Station_EquipmentSetup_Antenna_BPF;
using TRFAmp = TXMLKOVA_Station_EquipmentSetup_Antenna_RFAmp;
using TReceiver = TXMLKOVA_Station_EquipmentSetup_Receiver;
using TTuning = TXMLKOVA_Station_EquipmentSetup_Receiver_Tuning;
using TAnalyzer = TXMLKOVA_Station_EquipmentSetup_Receiver_SpectrumAnalyzer;
using TAToD = TXMLKOVA_Station_EquipmentSetup_Receiver_A_To_D;
using TWindow = TXMLKOVA_Station_EquipmentSetup_Receiver_WeightingWindow;
using TDSP = TXMLKOVA_Station_EquipmentSetup_Receiver_DSP;
using TDigitalFilter = TXMLKOVA_Station_EquipmentSetup_Receiver_DigitalFilter;
using TTimeKeeping = TXMLKOVA_Station_EquipmentSetup_Receiver_TimeKeeping;
using TAnalogFilter = TXMLKOVA_Station_EquipmentSetup_Receiver_AnalogFilter;

// Short names for the field kinds keep the long field tables below readable; a field given no kind
// is shown as plain text.
constexpr TKind Decimal = TKind::Decimal;
constexpr TKind Whole = TKind::Whole;
constexpr TKind YesNo = TKind::YesNo;
// The degree sign. WithUnit puts exactly this unit straight after the number, so 12.5 reads
// "12.5°", while other units get a space, as in "0.5 m".
const char *const Degrees = "\u00B0";

// Fills the Target section and, when the target's name has non-blank text, TargetName; otherwise
// TargetName keeps the dash set by ReadSheetContent. Without a Target element the section stays
// default-constructed, with an empty heading and no rows, and TSheetColumn::Section skips such a
// section.
void ReadTarget(TSheetContent &content, TTitle &title)
{
    if (!title.Has_Target())
        return;
    const auto target = title.Get_Target();
    // Assigned directly rather than through Add, so a Target element with none of these attributes
    // gives a headed section with no rows and no placeholder row.
    content.Target = Section("Target", *target,
                             {{TTarget::Name_TargetName, "Target"},
                              {TTarget::Name_ConstellationName, "Constellation"},
                              {TTarget::Name_TargetID, "Target ID", Whole},
                              {TTarget::Name_ConstID, "Constellation ID", Whole},
                              {TTarget::Name_ScanID, "Scan ID", Whole},
                              {TTarget::Name_HitID, "Hit ID", Whole},
                              {TTarget::Name_KOVADataID, "KOVA data ID", Whole},
                              {TTarget::Name_Falsified, "Falsified", YesNo},
                              {TTarget::Name_Note, "Note"}});
    // The test is on the trimmed name, but the stored name is the untrimmed text; a name made only
    // of blanks leaves the dash in place.
    if (target->Has_TargetName() && !target->Get_TargetName().trimmed().isEmpty())
        content.TargetName = target->Get_TargetName();
}

// The date and time attributes of CreatedOn come first, then the operating mode, operator and
// observers, taken as the text of child elements; each row appears only when its item is present.
TSheetSection Observation(TTitle &title)
{
    TSheetSection section{QStringLiteral("Observation"), {}};
    if (title.Has_CreatedOn())
        AddFields(section, *title.Get_CreatedOn(),
                  {{TCreatedOn::Name_Date, "Created on"}, {TCreatedOn::Name_Time, "Created at"}});
    // Name_OperatingMode is called here because AddChildText takes the element name as a string,
    // whereas the field tables take the name function itself.
    AddChildText(section, title, TTitle::Name_OperatingMode(), "Operating mode");
    if (title.Has_Personel()) {
        const auto people = title.Get_Personel();
        AddChildText(section, *people, TPersonel::Name_SysOp(), "Operator");
        AddChildText(section, *people, TPersonel::Name_Observers(), "Observers");
    }
    return section;
}

// Observation is always appended, Station only when there is a Location element, and Document only
// when there is a Version element. Add gives any of these that has no values the row "no values
// given".
void ReadTitle(TSheetContent &content, TTitle &title)
{
    ReadTarget(content, title);
    Add(content.Observation, Observation(title));
    if (title.Has_Location()) {
        const auto location = title.Get_Location();
        TSheetSection station{QStringLiteral("Station"), {}};
        // A Location that is a text element with non-blank text names the station; its trimmed
        // text becomes both StationName and the first row. Otherwise StationName stays empty.
        if (location->IsTextElement() && !location->Text().trimmed().isEmpty()) {
            content.StationName = location->Text().trimmed();
            AddRow(station, "Name", content.StationName);
        }
        // The coordinates are attributes of the same Location element, so the section can hold a
        // name row and coordinate rows together.
        AddFields(station, *location,
                  {{TLocation::Name_GridSquare, "Grid square"},
                   {TLocation::Name_Latitude, "Latitude", Decimal, Degrees},
                   {TLocation::Name_Longitude, "Longitude", Decimal, Degrees}});
        Add(content.Observation, std::move(station));
    }
    if (title.Has_Version())
        Add(content.Observation, Section("Document", *title.Get_Version(),
                                         {{TVersion::Name_SML, "SML version"},
                                          {TVersion::Name_KOVA, "KOVA version"},
                                          {TVersion::Name_XML, "XML version"},
                                          {TVersion::Name_CreatedOn, "Written"}}));
    // Like Target, Files is assigned without Add, so it gets no placeholder row; without a Files
    // element it keeps an empty heading and the layout skips it.
    if (title.Has_Files())
        content.Files = Section("Files", *title.Get_Files(),
                                {{TFiles::Name_SML, "SML file"},
                                 {TFiles::Name_WAV, "WAV file"},
                                 {TFiles::Name_JPG, "JPG file"}});
    // Created joins date and time with a space and trims the result. With only a time the leading
    // space is dropped, and with neither the result is empty. CreatedOn is read a second time here
    // so the sheet can show it apart from the Observation rows.
    if (title.Has_CreatedOn()) {
        const auto created = title.Get_CreatedOn();
        const QString date = created->Has_Date() ? created->Get_Date() : QString();
        const QString time = created->Has_Time() ? created->Get_Time() : QString();
        content.Created = (date + QLatin1Char(' ') + time).trimmed();
    }
}

// Manufacturer and model come first, then a Kind row for each mount form the element holds. The
// three forms are tested one after another, so a mount holding two forms shows two Kind rows, each
// followed by its own values.
TSheetSection MountSection(TMount &mount)
{
    TSheetSection section =
        Section("Mount", mount,
                {{TMount::Name_Manufacture, "Manufacturer"}, {TMount::Name_Model, "Model"}});
    if (mount.Has_BirdBath()) {
        AddRow(section, "Kind", QStringLiteral("bird bath (fixed, pointing up)"));
        // Only the bird-bath child's text is read, shown as a note when the child is text-only.
        AddChildText(section, mount, TMount::Name_BirdBath(), "Note");
    }
    if (mount.Has_AzEl()) {
        AddRow(section, "Kind", QStringLiteral("azimuth-elevation"));
        AddFields(section, *mount.Get_AzEl(),
                  {{TAzEl::Name_MinimumAzimuth, "Azimuth from", Decimal, Degrees},
                   {TAzEl::Name_MaximumAzimuth, "Azimuth to", Decimal, Degrees},
                   {TAzEl::Name_MinimumElevation, "Elevation from", Decimal, Degrees},
                   {TAzEl::Name_MaximumElevation, "Elevation to", Decimal, Degrees}});
    }
    if (mount.Has_DriftScan()) {
        AddRow(section, "Kind", QStringLiteral("drift scan"));
        AddFields(section, *mount.Get_DriftScan(),
                  {{TDriftScan::Name_Azimuth, "Azimuth", Decimal, Degrees},
                   {TDriftScan::Name_Elevation, "Elevation", Decimal, Degrees}});
    }
    return section;
}

// The reflector follows the same pattern: its note attribute, then a Kind row with values for a
// circular dish and for another shape, each only when present.
TSheetSection ShapeSection(TShape &shape)
{
    TSheetSection section = Section("Reflector", shape, {{TShape::Name_Note, "Note"}});
    if (shape.Has_Circular()) {
        AddRow(section, "Kind", QStringLiteral("circular dish"));
        // Decimal fields go through Shown, which rewrites a number it can parse in its shortest
        // form before the unit, so "1.20" is shown as "1.2 m".
        AddFields(section, *shape.Get_Circular(),
                  {{TCircular::Name_ReflectorDiameter, "Diameter", Decimal, "m"},
                   {TCircular::Name_FocalLength, "Focal length", Decimal, "m"},
                   {TCircular::Name_ReflectorDepth, "Depth", Decimal, "m"}});
    }
    if (shape.Has_Other()) {
        AddRow(section, "Kind", QStringLiteral("other shape"));
        AddFields(section, *shape.Get_Other(),
                  {{TOther::Name_ShapeGain, "Gain", Decimal, "dB"},
                   {TOther::Name_HPBW, "Half-power beam width", Decimal, Degrees}});
    }
    return section;
}

// The antenna, its pointing, mount, reflector and feed, then the optional parts in the
// order the signal passes them.
void ReadAntenna(std::vector<TSheetSection> &out, TAntenna &antenna)
{
    // The antenna's own section is always appended; with none of its three attributes it shows "no
    // values given".
    Add(out, Section("Antenna", antenna,
                     {{TAntenna::Name_Manufacture, "Manufacturer"},
                      {TAntenna::Name_Model, "Model"},
                      {TAntenna::Name_Note, "Note"}}));
    // Both horizontal (azimuth, elevation) and equatorial (right ascension, declination) values
    // are shown in degrees when held; the sky-map lock is shown as yes or no.
    if (antenna.Has_PointingCoordinates())
        Add(out, Section("Pointing", *antenna.Get_PointingCoordinates(),
                         {{TPointing::Name_SkyMapLock, "Locked to the sky map", YesNo},
                          {TPointing::Name_Az, "Azimuth", Decimal, Degrees},
                          {TPointing::Name_El, "Elevation", Decimal, Degrees},
                          {TPointing::Name_Ra, "Right ascension", Decimal, Degrees},
                          {TPointing::Name_DEC, "Declination", Decimal, Degrees}}));
    if (antenna.Has_Mount())
        Add(out, MountSection(*antenna.Get_Mount()));
    if (antenna.Has_Shape())
        Add(out, ShapeSection(*antenna.Get_Shape()));
    if (antenna.Has_Horn())
        Add(out, Section("Feed horn", *antenna.Get_Horn(),
                         {{THorn::Name_Shape, "Shape"},
                          {THorn::Name_Feed, "Feed"},
                          {THorn::Name_Diameter, "Diameter", Decimal, "m"},
                          {THorn::Name_Note, "Note"}}));
    // The middle dot separates each abbreviation from its meaning in the heading.
    if (antenna.Has_LNA())
        Add(out, Section("LNA \u00B7 low-noise amplifier", *antenna.Get_LNA(),
                         {{TLNA::Name_Manufacture, "Manufacturer"},
                          {TLNA::Name_Model, "Model"},
                          {TLNA::Name_Gain, "Gain", Decimal, "dB"},
                          {TLNA::Name_NoiseFigure, "Noise figure", Decimal, "dB"},
                          {TLNA::Name_Note, "Note"}}));
    // Sections come out in the order of these tests, so L1 lands between the LNA and the band-pass
    // filter, L2 before the RF amplifier, and L3 last.
    if (antenna.Has_L1())
        Add(out, Section("L1 \u00B7 line loss", *antenna.Get_L1(),
                         {{TL1::Name_InsertionLoss, "Insertion loss", Decimal, "dB"}}));
    // Cut-off frequencies are Whole fields: Shown gives the trimmed text with "Hz" and does not
    // check that the text is a number.
    if (antenna.Has_BPF())
        Add(out, Section("BPF \u00B7 band-pass filter", *antenna.Get_BPF(),
                         {{TBPF::Name_LoCutOff, "Lower cut-off", Whole, "Hz"},
                          {TBPF::Name_HiCutOff, "Upper cut-off", Whole, "Hz"},
                          {TBPF::Name_InsertionLoss, "Insertion loss", Decimal, "dB"},
                          {TBPF::Name_Note, "Note"}}));
    if (antenna.Has_L2())
        Add(out, Section("L2 \u00B7 line loss", *antenna.Get_L2(),
                         {{TL2::Name_InsertionLoss, "Insertion loss", Decimal, "dB"}}));
    if (antenna.Has_RFAmp())
        Add(out, Section("RF amplifier", *antenna.Get_RFAmp(),
                         {{TRFAmp::Name_Manufacture, "Manufacturer"},
                          {TRFAmp::Name_Model, "Model"},
                          {TRFAmp::Name_Gain, "Gain", Decimal, "dB"},
                          {TRFAmp::Name_Note, "Note"}}));
    if (antenna.Has_L3())
        Add(out, Section("L3 \u00B7 line loss", *antenna.Get_L3(),
                         {{TL3::Name_InsertionLoss, "Insertion loss", Decimal, "dB"}}));
}

// The receiver and its tuning, then the chain from the analogue filter to the digital
// filter (optional parts only when present), the spectrum analyser and time keeping.
void ReadReceiver(std::vector<TSheetSection> &out, TReceiver &receiver)
{
    // The receiver's own section is always appended, so an empty Receiver element still gets a
    // placeholder row.
    Add(out, Section("Receiver", receiver,
                     {{TReceiver::Name_Manufacture, "Manufacturer"},
                      {TReceiver::Name_Model, "Model"},
                      {TReceiver::Name_Mode, "Mode"},
                      {TReceiver::Name_Bandwidth, "Bandwidth", Whole, "Hz"},
                      {TReceiver::Name_Note, "Note"}}));
    // Each tuning attribute is optional; only those present become rows, in the order listed.
    if (receiver.Has_Tuning())
        Add(out, Section("Tuning", *receiver.Get_Tuning(),
                         {{TTuning::Name_CenterFrequency, "Centre frequency", Whole, "Hz"},
                          {TTuning::Name_Frequency, "Hit frequency", Whole, "Hz"},
                          {TTuning::Name_Chirp, "Chirp", Decimal, "Hz/s"},
                          {TTuning::Name_Bin, "Bin", Whole},
                          {TTuning::Name_Amplitude, "Amplitude", Decimal},
                          {TTuning::Name_Ambiant, "Ambient level", Decimal},
                          {TTuning::Name_Note, "Note"}}));
    if (receiver.Has_AnalogFilter())
        Add(out, Section("Analogue filter", *receiver.Get_AnalogFilter(),
                         {{TAnalogFilter::Name_Description, "Description"}}));
    // Stereo goes through the yes/no reading, so "true", "1" or any non-zero number reads yes, and
    // text that is neither a boolean word nor a number is shown as written.
    if (receiver.Has_A_To_D())
        Add(out, Section("A/D converter", *receiver.Get_A_To_D(),
                         {{TAToD::Name_Manufacture, "Manufacturer"},
                          {TAToD::Name_Model, "Model"},
                          {TAToD::Name_SamplingRate, "Sampling rate", Whole, "Hz"},
                          {TAToD::Name_EncodingBits, "Bits per sample", Whole},
                          {TAToD::Name_Stereo, "Stereo", YesNo},
                          {TAToD::Name_ContentLeft, "Left channel"},
                          {TAToD::Name_ContentRight, "Right channel"},
                          {TAToD::Name_CalibrationGain, "Calibration gain", Decimal},
                          {TAToD::Name_CalibrationOffset, "Calibration offset", Decimal, "V"},
                          {TAToD::Name_Note, "Note"}}));
    if (receiver.Has_WeightingWindow())
        Add(out, Section("Weighting window", *receiver.Get_WeightingWindow(),
                         {{TWindow::Name_WinType, "Window"}, {TWindow::Name_Note, "Note"}}));
    if (receiver.Has_DSP())
        Add(out, Section("DSP \u00B7 signal processing", *receiver.Get_DSP(),
                         {{TDSP::Name_Manufacture, "Manufacturer"},
                          {TDSP::Name_Model, "Model"},
                          {TDSP::Name_Algorithm, "Algorithm"},
                          {TDSP::Name_Note, "Note"}}));
    if (receiver.Has_DigitalFilter())
        Add(out, Section("Digital filter", *receiver.Get_DigitalFilter(),
                         {{TDigitalFilter::Name_FilterType, "Filter"},
                          {TDigitalFilter::Name_LowerSkirtFreq, "Lower skirt", Whole, "Hz"},
                          {TDigitalFilter::Name_UpperSkirtFreq, "Upper skirt", Whole, "Hz"},
                          {TDigitalFilter::Name_Note, "Note"}}));
    // FFT size and vertical range are plain text fields, shown exactly as the document writes
    // them, while the other analyser values get number formatting and units.
    if (receiver.Has_SpectrumAnalyzer())
        Add(out, Section("Spectrum analyser", *receiver.Get_SpectrumAnalyzer(),
                         {{TAnalyzer::Name_SpectrumSize, "FFT size"},
                          {TAnalyzer::Name_BinWidth, "Bin width", Decimal, "Hz"},
                          {TAnalyzer::Name_Integration, "Integration", Whole, "s"},
                          {TAnalyzer::Name_Threshold, "Threshold", Decimal, "%"},
                          {TAnalyzer::Name_SegmentSize, "Segment size", Whole},
                          {TAnalyzer::Name_LinesPerFrame, "Lines per frame", Whole},
                          {TAnalyzer::Name_VerticalRange, "Vertical range (mV)"}}));
    if (receiver.Has_TimeKeeping())
        Add(out, Section("Time keeping", *receiver.Get_TimeKeeping(),
                         {{TTimeKeeping::Name_Description, "Description"}}));
}

} // namespace

// Starts from empty content with the dash as TargetName, then reads the title block and the
// equipment setup's antenna and receiver, each only if present. A document holding none of them
// gives empty chains and sections without headings.
TSheetContent ReadSheetContent(TXMLDocument &document)
{
    TSheetContent content;
    content.TargetName = QStringLiteral("\u2014");
    // Nothing here catches exceptions, so anything GetKOVA_Station throws reaches the caller.
    const auto station = GetKOVA_Station(document);
    if (station->Has_TitleBlock())
        ReadTitle(content, *station->Get_TitleBlock());
    if (station->Has_EquipmentSetup()) {
        const auto setup = station->Get_EquipmentSetup();
        if (setup->Has_Antenna())
            ReadAntenna(content.Antenna, *setup->Get_Antenna());
        if (setup->Has_Receiver())
            ReadReceiver(content.Receiver, *setup->Get_Receiver());
    }
    return content;
}
