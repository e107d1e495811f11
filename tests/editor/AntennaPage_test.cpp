/*
 * Drives the editor's antenna page through the TPageTest fixture. A test builds an <Antenna>
 * element with antennaXml and shows it so that AntennaSMLToControls fills the controls. It then
 * changes controls directly or by mouse clicks, collects with AntennaControlsToSML and reads node
 * back. The checks cover each numeric field's format, step and limits, fall-backs for missing
 * attributes, which mount or shape kind child survives a collect, optional chain elements tied to
 * check boxes, 64-bit filter edges, and the default document's round trip. Tests expect collects
 * to stay 0 where a step must not write the document.
 */
#include "PageTestSupport.h"
#include "support/Controls.h"

#include "editor/TAntennaPage.h"
#include "editor/TIndicatorLight.h"
#include "editor/TNumericSpin.h"
#include "editor/TRadioGroup.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace pagetest;

namespace
{

// The AzEl limits lie inside their ranges (azimuth 10 to 350, elevation 5 to 80), so showing this
// mount clamps nothing.
const QString kAzElMount = QStringLiteral(
    R"(<Mount Manufacture="MountCo" Model="MX"><AzEl MaximumAzimuth="350" MinimumAzimuth="10" MaximumElevation="80" MinimumElevation="5"/></Mount>)");
const QString kCircularShape = QStringLiteral(
    R"(<Shape Note="dish"><Circular ReflectorDiameter="3" FocalLength="1.25" ReflectorDepth="0.5"/></Shape>)");
// Every pointing attribute is present and SkyMapLock is true. The "missing" case below keeps only
// Az and El.
const QString kFullPointing = QStringLiteral(
    R"(<PointingCoordinates Az="12.5" El="40" DEC="-5.5" Ra="201.25" SkyMapLock="true"/>)");
// The diameter 0.25 shows as 0.3 under the horn field's #0.# format.
const QString kFullHorn =
    QStringLiteral(R"(<Horn Shape="Conical" Feed="Vertical" Diameter="0.25" Note="horn note"/>)");

// An <Antenna> with the items the show step reads unconditionally, and the given parts.
QString antennaXml(const QString &mount = kAzElMount, const QString &shape = kCircularShape,
                   const QString &chain = QString(),
                   const QString &attributes = R"(Manufacture="Acme" Model="A1" Note="roof")",
                   const QString &pointing = kFullPointing, const QString &horn = kFullHorn)
{
    // Children come in the order pointing, mount, shape, horn, then the chain parts, which are
    // left out unless given.
    return QStringLiteral("<Antenna %1>%2%3%4%5%6</Antenna>")
        .arg(attributes, pointing, mount, shape, horn, chain);
}

// Binds the fixture to the antenna child of the equipment setup and to the page's two transfer
// methods, so that show and collect move values between node and the controls.
class AntennaPage : public TPageTest<TAntennaPage, IXMLKOVA_Station_EquipmentSetup_Antenna>
{
protected:
    AntennaPage()
        : TPageTest(
              [](const IXMLKOVA_Station_EquipmentSetup &setup) { return setup->Get_Antenna(); },
              &TAntennaPage::AntennaSMLToControls, &TAntennaPage::AntennaControlsToSML)
    {
    }
    // Collects into the shown antenna and gives the compact XML of its child name.
    QString collectedChild(const QString &parent, const QString &child)
    {
        collect();
        // Only the child may be missing, and it is reported as the text <absent> so that a removed
        // kind child compares like any other result.
        const IXMLNode element =
            node->ChildNodes()->FindNode(parent)->ChildNodes()->FindNode(child);
        return element ? compact(element->XML()) : QStringLiteral("<absent>");
    }
    static void click(TRadioGroup *group, int index)
    {
        // The index-th radio button found under the group is clicked with the mouse, so the page's
        // click handling runs, which SetItemIndex alone would skip. The order of findChildren is
        // taken as the order of the items.
        QTest::mouseClick(group->findChildren<QRadioButton *>().at(index), Qt::LeftButton);
    }
};

// Each numeric field starts with the name, format, step and shown text in its TFieldStart, and
// with its min and max flags. A limit's value is compared only when its flag is set. For example,
// nsAzMin is held to 0 to 360, nsReflectorDiameter has only a 0.1 minimum, and neHiCutoff has no
// limits.
TEST_F(AntennaPage, NumericFieldsStartWithTheirFormatsStepsAndLimits)
{
    struct Case {
        TFieldStart start;
        bool limitMin;
        double min;
        bool limitMax;
        double max;
    };
    const Case cases[] = {
        {{"nsAzMin", "#0.0#", 1, "0.0"}, true, 0, true, 360},
        {{"nsAzMax", "#0.0#", 1, "0.0"}, true, 0, true, 360},
        {{"nsElMin", "#0.0#", 1, "0.0"}, true, 0, true, 90},
        {{"nsElMax", "#0.0#", 1, "0.0"}, true, 0, true, 90},
        {{"nsReflectorDiameter", "#0.0", 0.1f, "0.1"}, true, 0.1, false, 0},
        {{"nsFocalLength", "#0.0#", 0.1f, "1.19"}, true, 0.1, false, 0},
        {{"nsReflectorDepth", "#0.00#", 1, "0.10"}, true, 0.1, false, 0},
        {{"nsShapeGain", "#0.0#", 0.1f, "0.1"}, true, 0, false, 0},
        {{"nsHPBW", "#0.0#", 0.1f, "0.1"}, true, 0.1, false, 0},
        {{"neHornDiameter", "#0.#", 1, "0"}, false, 0, false, 0},
        {{"nsLNAGain", "#0.00#", 0.1f, "0.00"}, true, 0, false, 0},
        {{"nsLNANF", "#0.00#", 0.1f, "0.00"}, true, 0, false, 0},
        {{"nsL1", "#0.#", 0.1f, "0.1"}, true, 0, false, 0},
        {{"nsL2", "#0.#", 0.1f, "0.1"}, true, 0, false, 0},
        {{"nsL3", "#0.#", 0.1f, "0.1"}, true, 0, false, 0},
        {{"nsBPFLoss", "#0.#", 0.1f, "0.1"}, true, 0, false, 0},
        {{"neHiCutoff", "#,#", 1, ""}, false, 0, false, 0},
        {{"neLoCutoff", "#,#", 1, ""}, false, 0, false, 0},
        {{"nsRFAmpGain", "#00.#", 0.1f, "20"}, true, 0, false, 0},
        {{"neDEC", "#0.00#", 1, "0.00"}, false, 0, false, 0},
        {{"neRa", "#0.00#", 1, "0.00"}, false, 0, false, 0},
        {{"neAz", "#0.00#", 1, "0.00"}, false, 0, false, 0},
        {{"neEl", "#0.00#", 1, "0.00"}, false, 0, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start.name);
        const TNumericEntry *field = expectFieldStart(page, c.start);
        EXPECT_EQ(field->Options().testFlag(TNumericEntry::eoLimitMin), c.limitMin);
        EXPECT_EQ(field->Options().testFlag(TNumericEntry::eoLimitMax), c.limitMax);
        if (c.limitMin) {
            EXPECT_DOUBLE_EQ(field->MinValue(), c.min);
        }
        if (c.limitMax) {
            EXPECT_DOUBLE_EQ(field->MaxValue(), c.max);
        }
    }
    // Only neHiCutoff's editing colour is checked.
    EXPECT_EQ(Ctl<TNumericEntry>(page, "neHiCutoff")->ColorEditing(), QColor(255, 251, 240));
}

TEST_F(AntennaPage, StartsWithTheListedSelectionsBoxesAndTexts)
{
    // AzEl is the starting mount type, and the first shape kind, whose fields show below, is the
    // starting kind.
    EXPECT_EQ(Ctl<TRadioGroup>(page, "rgMountType")->ItemIndex(), mtAzEl);
    EXPECT_EQ(Ctl<TRadioGroup>(page, "rgKind")->ItemIndex(), 0);
    for (QCheckBox *box : {Ctl<QCheckBox>(page, "cbLNAInSystem"), Ctl<QCheckBox>(page, "ckL1"),
                           Ctl<QCheckBox>(page, "ckL2"), Ctl<QCheckBox>(page, "ckL3"),
                           Ctl<QCheckBox>(page, "ckBPFInSys"), Ctl<QCheckBox>(page, "ckRFAmp")})
        EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
    EXPECT_FALSE(Ctl<TIndicatorLight>(page, "ledSkyMapLocked")->Lit());
    // These two edits start with a single space, not empty.
    EXPECT_EQ(Ctl<QLineEdit>(page, "edShapeNote")->text(), " ");
    EXPECT_EQ(Ctl<QLineEdit>(page, "edRFAmpModel")->text(), " ");
    EXPECT_EQ(Ctl<QLineEdit>(page, "edHornShape")->maxLength(), 256);
    // The circular fields show, their labels and the other kind's fields do not.
    EXPECT_TRUE(Ctl<TNumericSpin>(page, "nsReflectorDiameter")->isVisible());
    EXPECT_FALSE(Ctl<QLabel>(page, "lblDia")->isVisible());
    EXPECT_FALSE(Ctl<TNumericSpin>(page, "nsShapeGain")->isVisible());
    EXPECT_FALSE(Ctl<QLabel>(page, "lblHPBW")->isVisible());
    // Hints: short text as tooltip, long text for the status bar.
    EXPECT_EQ(Ctl<TNumericSpin>(page, "nsAzMin")->toolTip(), "Min Az");
    EXPECT_EQ(Ctl<TNumericSpin>(page, "nsAzMin")->statusTip(),
              " Minimum Azimith of the mount in degrees");
    EXPECT_EQ(Ctl<QLineEdit>(page, "edAntennaManufacture")->toolTip(), "");
    EXPECT_EQ(Ctl<QLineEdit>(page, "edAntennaManufacture")->statusTip(), "Antenna Manufacture");
}

TEST_F(AntennaPage, ShowFallsBackForMissingTestedItems)
{
    struct Case {
        const char *name;
        QString attributes, pointing, horn, shape;
        const char *manufacture, *note, *dec, *ra, *hornShape, *hornDiameter, *shapeNote;
        bool locked;
    };
    const Case cases[] = {
        {"present", R"(Manufacture="Acme" Model="A1" Note="roof")", kFullPointing, kFullHorn,
         kCircularShape, "Acme", "roof", "-5.50", "201.25", "Conical", "0.3", "dish", true},
        {"missing", "", R"(<PointingCoordinates Az="1" El="2"/>)", "<Horn/>",
         R"(<Shape><Circular ReflectorDiameter="3" FocalLength="1" ReflectorDepth="1"/></Shape>)",
         "", "", "0.00", "0.00", "", "0", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier texts must be replaced by the fall-backs, not kept.
        Ctl<QLineEdit>(page, "edAntennaManufacture")->setText("old");
        Ctl<QLineEdit>(page, "edShapeNote")->setText("old");
        Ctl<TNumericEntry>(page, "neDEC")->SetValue(7);
        show(antennaXml(kAzElMount, c.shape, {}, c.attributes, c.pointing, c.horn));
        EXPECT_EQ(Ctl<QLineEdit>(page, "edAntennaManufacture")->text(), c.manufacture);
        EXPECT_EQ(Ctl<QLineEdit>(page, "edAntennaNote")->text(), c.note);
        EXPECT_EQ(Ctl<TNumericEntry>(page, "neDEC")->text(), c.dec);
        EXPECT_EQ(Ctl<TNumericEntry>(page, "neRa")->text(), c.ra);
        EXPECT_EQ(Ctl<TIndicatorLight>(page, "ledSkyMapLocked")->Lit(), c.locked);
        EXPECT_EQ(Ctl<QLineEdit>(page, "edHornShape")->text(), c.hornShape);
        EXPECT_EQ(Ctl<TNumericEntry>(page, "neHornDiameter")->text(), c.hornDiameter);
        EXPECT_EQ(Ctl<QLineEdit>(page, "edShapeNote")->text(), c.shapeNote);
    }
}

// For each mount kind, checks the radio selection, the four limit fields and what <Mount> holds
// after a collect. AzEl's 400 and 95 are clamped to 360 and 90, both on screen and in the
// collected child. DriftScan's single azimuth and elevation fill both min and max. BirdBath shows
// azimuth 0 to 0 and elevation 90 to 90 and keeps its text. A mount with no kind or an unknown
// kind keeps the preset selection and collects that kind, and an unknown child stays in front of
// it.
TEST_F(AntennaPage, MountKindsShowTheirLimitsAndCollectOneKindChild)
{
    struct Case {
        const char *name;
        QString mount;
        int preset; // selection before the show step
        int index;
        const char *azMin, *azMax, *elMin, *elMax;
        QString collected; // the kind child after the collect step
    };
    const Case cases[] = {
        {"AzEl clamped",
         R"(<Mount><AzEl MaximumAzimuth="400" MinimumAzimuth="10" MaximumElevation="95" MinimumElevation="5"/></Mount>)",
         mtDrift, mtAzEl, "10.0", "360.0", "5.0", "90.0",
         R"(<AzEl MaximumAzimuth="360" MinimumAzimuth="10" MaximumElevation="90" MinimumElevation="5"/>)"},
        {"DriftScan mirrored", R"(<Mount><DriftScan Azimuth="180" Elevation="45.5"/></Mount>)",
         mtAzEl, mtDrift, "180.0", "180.0", "45.5", "45.5",
         R"(<DriftScan Azimuth="180" Elevation="45.5"/>)"},
        {"BirdBath keeps its note", R"(<Mount><BirdBath>roof, fixed at zenith</BirdBath></Mount>)",
         mtAzEl, mtBirdBath, "0.0", "0.0", "90.0", "90.0",
         "<BirdBath>roof, fixed at zenith</BirdBath>"},
        {"empty BirdBath", R"(<Mount><BirdBath/></Mount>)", mtAzEl, mtBirdBath, "0.0", "0.0",
         "90.0", "90.0", "<BirdBath/>"},
        {"no kind keeps the selection", "<Mount/>", mtDrift, mtDrift, "0.0", "0.0", "0.0", "0.0",
         R"(<DriftScan Azimuth="0" Elevation="0"/>)"},
        {"unknown kind keeps the selection", "<Mount><Tripod/></Mount>", mtBirdBath, mtBirdBath,
         "0.0", "0.0", "0.0", "0.0", "<Tripod/><BirdBath/>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fields are zeroed first, so values left from the previous case cannot pass for the
        // ones this show should set.
        for (TNumericSpin *f :
             {Ctl<TNumericSpin>(page, "nsAzMin"), Ctl<TNumericSpin>(page, "nsAzMax"),
              Ctl<TNumericSpin>(page, "nsElMin"), Ctl<TNumericSpin>(page, "nsElMax")})
            f->SetValue(0);
        // For a known kind the preset differs from the expected index, so a match proves that the
        // show step chose it. For a kindless mount the preset is what must survive.
        Ctl<TRadioGroup>(page, "rgMountType")->SetItemIndex(c.preset);
        show(antennaXml(c.mount));
        EXPECT_EQ(Ctl<TRadioGroup>(page, "rgMountType")->ItemIndex(), c.index);
        EXPECT_EQ(Ctl<TNumericSpin>(page, "nsAzMin")->text(), c.azMin);
        EXPECT_EQ(Ctl<TNumericSpin>(page, "nsAzMax")->text(), c.azMax);
        EXPECT_EQ(Ctl<TNumericSpin>(page, "nsElMin")->text(), c.elMin);
        EXPECT_EQ(Ctl<TNumericSpin>(page, "nsElMax")->text(), c.elMax);
        page.AntennaControlsToSML(node);
        // Everything inside <Mount>: exactly one kind child.
        const QString mount = compact(node->ChildNodes()->FindNode("Mount")->XML());
        // Drops the <Mount ...> start tag and the 8 characters of </Mount>, leaving only the
        // children.
        EXPECT_EQ(mount.mid(mount.indexOf('>') + 1).chopped(8), c.collected);
    }
}

// Clicking another mount kind changes only the controls. The next collect replaces DriftScan with
// AzEl built from the shown values, so 180 azimuth and 30 elevation become both minimum and
// maximum.
TEST_F(AntennaPage, ChoosingAnotherMountKindReplacesTheKindChild)
{
    show(antennaXml(R"(<Mount><DriftScan Azimuth="180" Elevation="30"/></Mount>)"));
    click(Ctl<TRadioGroup>(page, "rgMountType"), mtAzEl);
    EXPECT_EQ(collects, 0) << "a new mount type waits for the next collect step";
    EXPECT_EQ(collectedChild("Mount", "DriftScan"), "<absent>");
    EXPECT_EQ(
        collectedChild("Mount", "AzEl"),
        R"(<AzEl MaximumAzimuth="180" MinimumAzimuth="180" MaximumElevation="30" MinimumElevation="30"/>)");
    // Choosing Bird Bath over another kind starts an empty note.
    click(Ctl<TRadioGroup>(page, "rgMountType"), mtBirdBath);
    // Coming from AzEl, BirdBath has no earlier note, so it is collected as an empty element.
    EXPECT_EQ(collectedChild("Mount", "BirdBath"), "<BirdBath/>");
}

// Showing a shape selects the kind from the child that is present and switches the Circular and
// Other field groups. With no kind child, the preset Other item stays selected and both groups are
// hidden. In every case the Shape XML must stay as it was and nothing is collected.
TEST_F(AntennaPage, ShapeKindsShowTheirFieldsWithoutWritingTheDocument)
{
    struct Case {
        const char *name;
        QString shape;
        int preset;
        int index;
        bool circularShown, otherShown;
    };
    const Case cases[] = {
        {"Circular", kCircularShape, 1, 0, true, false},
        {"Other", R"(<Shape><Other ShapeGain="-3.5" HPBW="0"/></Shape>)", 0, 1, false, true},
        {"no kind", "<Shape/>", 1, 1, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Ctl<TRadioGroup>(page, "rgKind")->SetItemIndex(c.preset);
        // The document is built with setupDoc and shown directly, not through show, so Shape's XML
        // can be kept between building and showing.
        doc = setupDoc(antennaXml(kAzElMount, c.shape));
        node = doc->setup->Get_Antenna();
        const QString before = node->Get_Shape()->XML();
        page.AntennaSMLToControls(node);
        EXPECT_EQ(node->Get_Shape()->XML(), before);
        EXPECT_EQ(Ctl<TRadioGroup>(page, "rgKind")->ItemIndex(), c.index);
        for (QWidget *w : std::initializer_list<QWidget *>{
                 Ctl<TNumericSpin>(page, "nsReflectorDiameter"), Ctl<QLabel>(page, "lblDia"),
                 Ctl<TNumericSpin>(page, "nsFocalLength"), Ctl<QLabel>(page, "lblFl"),
                 Ctl<TNumericSpin>(page, "nsReflectorDepth"), Ctl<QLabel>(page, "lblRD")})
            EXPECT_EQ(w->isVisible(), c.circularShown);
        for (QWidget *w : std::initializer_list<QWidget *>{
                 Ctl<TNumericSpin>(page, "nsShapeGain"), Ctl<QLabel>(page, "lblShapeGain"),
                 Ctl<TNumericSpin>(page, "nsHPBW"), Ctl<QLabel>(page, "lblHPBW")})
            EXPECT_EQ(w->isVisible(), c.otherShown);
    }
    EXPECT_EQ(collects, 0);
    // Other's values bypass the limits (HPBW 0 under a 0.1 minimum).
    show(antennaXml(kAzElMount, R"(<Shape><Other ShapeGain="-3.5" HPBW="0"/></Shape>)"));
    EXPECT_EQ(Ctl<TNumericSpin>(page, "nsShapeGain")->text(), "-3.5");
    // The HPBW of 0 shows as 0.0, below the field's 0.1 minimum.
    EXPECT_EQ(Ctl<TNumericSpin>(page, "nsHPBW")->text(), "0.0");
}

// A ReflectorDiameter of 0 is raised to the 0.1 minimum when shown. The collect rewrites Circular
// with its three attributes in the page's order, diameter, focal length and depth, whatever order
// the document had.
TEST_F(AntennaPage, CircularValuesKeepTheirMinimumAndAreRewritten)
{
    show(antennaXml(
        kAzElMount,
        R"(<Shape Note="dish"><Circular ReflectorDepth="0.5" ReflectorDiameter="0" FocalLength="1.25"/></Shape>)"));
    EXPECT_EQ(Ctl<TNumericSpin>(page, "nsReflectorDiameter")->text(), "0.1");
    EXPECT_EQ(collectedChild("Shape", "Circular"),
              R"(<Circular ReflectorDiameter="0.1" FocalLength="1.25" ReflectorDepth="0.5"/>)");
}

// Unlike a mount kind, a click on a shape kind collects at once. Shape loses the other kind's
// child right away, and Other takes the ShapeGain of 12.5 set before the click. Going back
// rebuilds Circular with diameter 3 from its fields.
TEST_F(AntennaPage, ClickingAShapeKindCollectsAtOnce)
{
    show(antennaXml());
    Ctl<TNumericSpin>(page, "nsShapeGain")->SetValue(12.5);
    click(Ctl<TRadioGroup>(page, "rgKind"), 1);
    EXPECT_FALSE(Ctl<TNumericSpin>(page, "nsReflectorDiameter")->isVisible());
    EXPECT_FALSE(Ctl<QLabel>(page, "lblDia")->isVisible());
    EXPECT_TRUE(Ctl<TNumericSpin>(page, "nsShapeGain")->isVisible());
    EXPECT_TRUE(Ctl<QLabel>(page, "lblHPBW")->isVisible());
    // The same Shape node is kept across both clicks, and each click is expected to swap its
    // child.
    const IXMLNode shape = node->ChildNodes()->FindNode("Shape");
    EXPECT_EQ(shape->ChildNodes()->FindNode("Circular"), nullptr);
    EXPECT_EQ(attr(shape, "Other", "ShapeGain"), "12.5");

    click(Ctl<TRadioGroup>(page, "rgKind"), 0);
    EXPECT_TRUE(Ctl<TNumericSpin>(page, "nsReflectorDiameter")->isVisible());
    EXPECT_EQ(shape->ChildNodes()->FindNode("Other"), nullptr);
    EXPECT_EQ(attr(shape, "Circular", "ReflectorDiameter"), "3");
}

// The default document is shown once, and each case then works on the same node in turn, so
// changes from earlier cases stay. After each case the antenna's last child must still be a text
// node.
TEST_F(AntennaPage, OptionalChainElementsFollowTheirBoxes)
{
    struct Case {
        const char *name;
        const char *box;
    };
    const Case cases[] = {{"LNA", "cbLNAInSystem"}, {"L1", "ckL1"},       {"BPF", "ckBPFInSys"},
                          {"L2", "ckL2"},           {"RFAmp", "ckRFAmp"}, {"L3", "ckL3"}};
    doc = defaultDoc();
    showDoc();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectOptionalFollowsItsBox(QString::fromLatin1(c.name), c.box);
        EXPECT_EQ(node->ChildNodes()->Last()->NodeType(), TNodeType::ntText); // indentation
    }
}

// Checking the three line-loss boxes on a document without L1 to L3 writes those elements.
// Untouched ones take the field's start text 0.1, while L2, set to 3.14159, is written in full and
// not in its #0.# shown form.
TEST_F(AntennaPage, LineLossesKeepTheirTextOrAreWrittenWhole)
{
    show(antennaXml());
    for (QCheckBox *box :
         {Ctl<QCheckBox>(page, "ckL1"), Ctl<QCheckBox>(page, "ckL2"), Ctl<QCheckBox>(page, "ckL3")})
        box->setChecked(true);
    Ctl<TNumericSpin>(page, "nsL2")->SetValue(3.14159);
    page.AntennaControlsToSML(node);
    EXPECT_EQ(attr(node, "L1", "InsertionLoss"), "0.1");
    EXPECT_EQ(attr(node, "L2", "InsertionLoss"), "3.14159");
    EXPECT_EQ(attr(node, "L3", "InsertionLoss"), "0.1");
}

// Clearing the antenna's Manufacture and the Shape Note leaves the document's Acme and dish in
// place, while the cleared mount Manufacture is written as empty text.
TEST_F(AntennaPage, EmptyAntennaTextsKeepTheDocumentsButMountTextsAreWritten)
{
    show(antennaXml());
    Ctl<QLineEdit>(page, "edAntennaManufacture")->clear();
    Ctl<QLineEdit>(page, "edMountManufacture")->clear();
    Ctl<QLineEdit>(page, "edShapeNote")->clear();
    page.AntennaControlsToSML(node);
    EXPECT_EQ(attr(node, "", "Manufacture"), "Acme");
    EXPECT_EQ(attr(node, "Mount", "Manufacture"), "");
    EXPECT_EQ(attr(node, "Shape", "Note"), "dish");
}

// Filter edges wider than 32 bits, up to the signed 64-bit extremes, are shown with thousands
// separators under #,# and written back with exactly their original digits.
TEST_F(AntennaPage, MicrowaveFilterEdgesSurviveShowAndCollect)
{
    const struct {
        const char *hi, *lo, *shown;
    } cases[] = {
        {"10000000000", "9500000000", "10,000,000,000"},
        {"9223372036854775807", "-9223372036854775808", "9,223,372,036,854,775,807"},
        {"2147483648", "0", "2,147,483,648"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hi);
        show(antennaXml(
            kAzElMount, kCircularShape,
            QStringLiteral(R"(<BPF HiCutOff="%1" LoCutOff="%2" InsertionLoss="1" Note=""/>)")
                .arg(c.hi, c.lo)));
        // Only the high edge's shown text is checked. Both edges are compared after the collect.
        EXPECT_EQ(Ctl<TNumericEntry>(page, "neHiCutoff")->text(), c.shown);
        page.AntennaControlsToSML(node);
        EXPECT_EQ(attr(node, "BPF", "HiCutOff"), c.hi);
        EXPECT_EQ(attr(node, "BPF", "LoCutOff"), c.lo);
    }
}

// Showing and collecting the default document changes the antenna only where the Circular child is
// rebuilt. There 3.14159E0 becomes 3.1415901184082, the nearest single-precision value printed in
// full.
TEST_F(AntennaPage, DefaultDocumentChangesOnlyByTheKindRebuild)
{
    doc = defaultDoc();
    const QString before = compact(doc->setup->Get_Antenna()->XML());
    showDoc();
    // The default document's mount kind is BirdBath, and its SkyMapLock is set.
    EXPECT_EQ(Ctl<TRadioGroup>(page, "rgMountType")->ItemIndex(), mtBirdBath);
    EXPECT_TRUE(Ctl<TIndicatorLight>(page, "ledSkyMapLocked")->Lit());
    page.AntennaControlsToSML(node);

    // Values left alone keep their text; the Circular child is rebuilt with its attributes in
    // the page's order, in the general float text; the Bird Bath note stays.
    QString expected = before;
    expected.replace(
        R"(<Circular ReflectorDepth="3.14159E0" ReflectorDiameter="3.14159E0" FocalLength="3.14159E0"/>)",
        R"(<Circular ReflectorDiameter="3.1415901184082" FocalLength="3.1415901184082" ReflectorDepth="3.1415901184082"/>)");
    EXPECT_EQ(compact(node->XML()), expected);
    EXPECT_TRUE(expected.contains("<BirdBath>text</BirdBath>"));
}

// The page's setters only fill controls: a 400 azimuth is clamped to 360, a -3 elevation is raised
// to 0, and collects stays 0.
TEST_F(AntennaPage, PropertiesFillFieldsWithoutCollecting)
{
    page.setMountType(mtDrift);
    page.setAzimuthMaximum(400); // through SetValue: the limit applies
    page.setElevationMinimum(-3);
    page.setSkyMapLocked(true);
    page.setBPFInSystem(true);
    page.setRightAscension(12.345f);
    EXPECT_EQ(Ctl<TRadioGroup>(page, "rgMountType")->ItemIndex(), mtDrift);
    EXPECT_EQ(Ctl<TNumericSpin>(page, "nsAzMax")->text(), "360.0");
    EXPECT_EQ(Ctl<TNumericSpin>(page, "nsElMin")->text(), "0.0");
    EXPECT_TRUE(Ctl<TIndicatorLight>(page, "ledSkyMapLocked")->Lit());
    EXPECT_TRUE(Ctl<QCheckBox>(page, "ckBPFInSys")->isChecked());
    EXPECT_EQ(Ctl<TNumericEntry>(page, "neRa")->text(), "12.345");
    EXPECT_EQ(collects, 0);
}

TEST_F(AntennaPage, LabelsAreNotClippedAtTheWindowsPageSize)
{
    expectTheDefaultDocumentFits(QStringLiteral("antenna"));
}

} // namespace
