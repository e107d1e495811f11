/*
 * The Antenna System page builds its controls in groups (antenna with mount, shape, pointing, LNA,
 * horn, and the chain L1–BPF–L2–RF amp–L3) and binds them to the antenna element of the SML
 * document. The constructor builds all widgets before calling Fields, because the binding table
 * copies the control pointers the Build methods assign. AntennaSMLToControls and
 * AntennaControlsToSML run that one table in its show and collect directions. The mount and shape
 * rows are written by hand, since their kind is a choice of child element: on show it is read
 * through FirstChildName, and on collect it is rebuilt from the radio groups. The set methods push
 * outside values into the controls only.
 */
#include "editor/TAntennaPage.h"

#include "editor/Hint.h"
#include "editor/PageControls.h"
#include "editor/TIndicatorLight.h"
#include "editor/TNumericEntry.h"
#include "editor/TNumericSpin.h"
#include "editor/TRadioGroup.h"
#include "sml/FloatText.h"
#include "sml/TXMLNodeList.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <tuple>

namespace
{

// Cream, the editing colour of the band-pass filter edges.
const QColor kCream(0xFF, 0xFB, 0xF0);

// Width of a spin field showing a few digits of a loss or gain in dB.
int SpinWidth(const TNumericSpin &spin)
{
    // The width fits "000.0" in the spin's own font plus a fixed 28 pixels, so it follows the font
    // size rather than a pixel constant.
    return spin.fontMetrics().horizontalAdvance(QStringLiteral("000.0")) + 28;
}

// A line loss L1, L2 or L3: a framed panel with its box, its field and the unit.
QFrame *MakeLossPanel(const QString &caption, const QString &checkHint, const QString &lossHint,
                      QCheckBox *&check, TNumericSpin *&loss, QLabel *&unit, QWidget *parent)
{
    // Each loss panel is a self-contained frame; the pointers it creates reach the caller through
    // the reference parameters.
    auto *panel = new QFrame(parent);
    panel->setFrameShape(QFrame::StyledPanel);
    auto *grid = MakeGrid(panel);
    check = MakeCheck(caption, checkHint, panel);
    // The spec is format "#0.#", step 0.1, starting value 0.1, lower limit 0 and no upper limit,
    // so a loss cannot be entered below zero.
    loss = MakeSpin({QStringLiteral("#0.#"), 0.1f, 0.1, lossHint, 0.0, {}}, panel);
    unit = MakeLabel(QStringLiteral("dB"), panel);
    // The box spans both columns, above the field and its unit.
    grid->addWidget(check, 0, 0, 1, 2);
    grid->addWidget(loss, 1, 0);
    grid->addWidget(unit, 1, 1);
    // The stretch row under the contents keeps the box and field at the top when the chain row
    // makes the panel taller.
    grid->setRowStretch(2, 1);
    // A narrow column of the chain: the filter and the amplifier take the width.
    loss->setMaximumWidth(SpinWidth(*loss));
    // With a Maximum horizontal policy the panel never grows wider than its contents, so spare
    // width goes to the filter and amplifier groups.
    panel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    return panel;
}

} // namespace

TAntennaPage::TAntennaPage(QWidget *parent) : QWidget(parent)
{
    lblAntennaSystem =
        Named(MakePageTitle(QStringLiteral("Antenna System"), true, this), "lblAntennaSystem");

    // There are two equal columns: antenna and shape on the left, pointing, LNA and horn on the
    // right.
    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(BuildAntenna());
    left->addWidget(BuildShape());
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(BuildPointing());
    right->addWidget(BuildLNA());
    right->addWidget(BuildHorn());
    right->addStretch();
    // Equal stretch factors of 1 split the spare width evenly between the two columns.
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(6, 0, 6, 2);
    page->setSpacing(2);
    page->addWidget(lblAntennaSystem);
    page->addLayout(columns);
    // The chain spans the full page width under both columns.
    page->addWidget(BuildChain());
    page->addStretch();
    // This must come after every Build call. The table's lambdas copy each control pointer when
    // they are built, so running it earlier would bind null pointers.
    FFields = Fields();
}

QWidget *TAntennaPage::BuildAntenna()
{
    // gbAntenna must exist before BuildMount runs at the end of this method, because the mount
    // group is created as its child.
    gbAntenna = Named(MakeGroup(QStringLiteral("Antenna"), QString(), this), "gbAntenna");
    auto *grid = MakeGrid(gbAntenna);
    lblAntMfg = Named(MakeLabel(QStringLiteral("Mfg:"), gbAntenna), "lblAntMfg");
    edAntennaManufacture =
        Named(MakeEdit(QStringLiteral("|Antenna Manufacture"), gbAntenna), "edAntennaManufacture");
    lblAntModel = Named(MakeLabel(QStringLiteral("Model:"), gbAntenna), "lblAntModel");
    edAntennaModel = Named(MakeEdit(QStringLiteral("|Antenna Model"), gbAntenna), "edAntennaModel");
    lblAntNote = Named(MakeLabel(QStringLiteral("Antenna Note:"), gbAntenna), "lblAntNote");
    edAntennaNote = Named(MakeEdit(QStringLiteral("Note|any note on your antenna"), gbAntenna),
                          "edAntennaNote");
    grid->addWidget(lblAntMfg, 0, 0);
    grid->addWidget(edAntennaManufacture, 0, 1);
    grid->addWidget(lblAntModel, 0, 2);
    grid->addWidget(edAntennaModel, 0, 3);
    grid->addWidget(lblAntNote, 1, 0);
    // The note spans columns 1 to 3, under both the manufacturer and the model fields.
    grid->addWidget(edAntennaNote, 1, 1, 1, 3);
    // The mount group spans all four columns of the antenna grid.
    grid->addWidget(BuildMount(), 2, 0, 1, 4);
    return gbAntenna;
}

QWidget *TAntennaPage::BuildMount()
{
    // The parent is gbAntenna, so this method depends on BuildAntenna having set that pointer
    // first.
    gbMount = Named(MakeGroup(QStringLiteral("Mount"), QString(), gbAntenna), "gbMount");
    auto *grid = MakeGrid(gbMount);
    lblMountMfg = Named(MakeLabel(QStringLiteral("Mfg:"), gbMount), "lblMountMfg");
    edMountManufacture =
        Named(MakeEdit(QStringLiteral("|Mount Manufacture"), gbMount), "edMountManufacture");
    lblMountModel = Named(MakeLabel(QStringLiteral("Model:"), gbMount), "lblMountModel");
    edMountModel = Named(MakeEdit(QStringLiteral("| Model of the mount"), gbMount), "edMountModel");
    grid->addWidget(lblMountMfg, 0, 0);
    grid->addWidget(edMountManufacture, 0, 1);
    grid->addWidget(lblMountModel, 0, 2);
    grid->addWidget(edMountModel, 0, 3);

    gbMoutSettings =
        Named(MakeGroup(QStringLiteral("Mout Settings"),
                        QStringLiteral("Mount Prams|Mount parameters - Autoilled"), gbMount),
              "gbMoutSettings");
    // The type radio group sits on the left and the limits grid on the right; the grid gets the
    // stretch.
    auto *settings = new QHBoxLayout(gbMoutSettings);
    settings->setContentsMargins(6, 2, 6, 4);
    rgMountType = Named(new TRadioGroup(QStringLiteral("Type"),
                                        {QStringLiteral("Drift Scan"), QStringLiteral("Bird Bath"),
                                         QStringLiteral("Az El")},
                                        gbMoutSettings),
                        "rgMountType");
    // The page starts on mtAzEl until ShowMountKind reads a document's mount kind.
    rgMountType->SetItemIndex(mtAzEl);
    ApplyHint(*rgMountType, QStringLiteral("Type|Type of mount"));
    settings->addWidget(rgMountType);

    // The spec is format "#0.0#", step 1, starting value 0 and limits from 0 to max. Azimuth
    // fields get 360 and elevation fields 90.
    const auto limit = [this](double max, const char *hint) {
        return MakeSpin({QStringLiteral("#0.0#"), 1, 0, QString::fromUtf8(hint), 0.0, max},
                        gbMoutSettings);
    };
    nsAzMin = Named(limit(360, "Min Az| Minimum Azimith of the mount in degrees"), "nsAzMin");
    nsAzMax = Named(limit(360, "Azmith|Maximum Azmith of the mount in degrees"), "nsAzMax");
    nsElMin = Named(limit(90, "Min El|Minimum Elevation of the mount in degrees"), "nsElMin");
    nsElMax = Named(limit(90, "Max EL|Maximum Elevation of the mount in degrees"), "nsElMax");
    lblAzMin = Named(MakeLabel(QStringLiteral("MIN"), gbMoutSettings), "lblAzMin");
    lblAzMax = Named(MakeLabel(QStringLiteral("MAX"), gbMoutSettings), "lblAzMax");
    lblMountAz = Named(MakeLabel(QStringLiteral("AZ"), gbMoutSettings), "lblMountAz");
    lblMountEl = Named(MakeLabel(QStringLiteral("EL"), gbMoutSettings), "lblMountEl");
    // The limits grid has a header row with MIN and MAX over columns 1 and 2, then one row each
    // for AZ and EL.
    auto *limits = new QGridLayout;
    limits->setVerticalSpacing(3);
    // The MIN and MAX captions are centred over their columns of fields.
    limits->addWidget(lblAzMin, 0, 1, Qt::AlignHCenter);
    limits->addWidget(lblAzMax, 0, 2, Qt::AlignHCenter);
    limits->addWidget(lblMountAz, 1, 0);
    limits->addWidget(nsAzMin, 1, 1);
    limits->addWidget(nsAzMax, 1, 2);
    limits->addWidget(lblMountEl, 2, 0);
    limits->addWidget(nsElMin, 2, 1);
    limits->addWidget(nsElMax, 2, 2);
    // The stretch row under the limits keeps them at the top of the settings box.
    limits->setRowStretch(3, 1);
    settings->addLayout(limits, 1);
    grid->addWidget(gbMoutSettings, 1, 0, 1, 4);
    return gbMount;
}

QWidget *TAntennaPage::BuildShape()
{
    gbShape =
        Named(MakeGroup(QStringLiteral("Shape"), QStringLiteral("Shape usually is circular"), this),
              "gbShape");
    auto *grid = MakeGrid(gbShape);
    // Index 0 is Circular and index 1 is the other kind; rgKindClick, ShowShapeKind and
    // CollectShapeKind all rely on this order.
    rgKind =
        Named(new TRadioGroup(QStringLiteral("Kind"),
                              {QStringLiteral("Circular"), QStringLiteral("(other)")}, gbShape),
              "rgKind");
    rgKind->SetItemIndex(0);
    ApplyHint(*rgKind, QStringLiteral("Shape Kind| Shape of antenna"));
    // A click changes which fields show and, when the owner has set FCollectRequest, asks for a
    // collect.
    rgKind->OnClick = [this] { rgKindClick(); };

    // The diameter starts at 0.1 with a lower limit of 0.1 and no upper limit.
    nsReflectorDiameter =
        Named(MakeSpin({QStringLiteral("#0.0"),
                        0.1f,
                        0.1,
                        QStringLiteral("Dia|Reflector Diameter (meters) -Required"),
                        0.1,
                        {}},
                       gbShape),
              "nsReflectorDiameter");
    // The focal length starts at 1.19 with a lower limit of 0.1.
    nsFocalLength =
        Named(MakeSpin({QStringLiteral("#0.0#"),
                        0.1f,
                        1.19,
                        QStringLiteral("Focal Length|Focal Length in meters (Required)"),
                        0.1,
                        {}},
                       gbShape),
              "nsFocalLength");
    nsReflectorDepth = Named(MakeSpin({QStringLiteral("#0.00#"),
                                       1,
                                       0.1,
                                       QStringLiteral("Depth|Reflector Depth (meters) - Required"),
                                       0.1,
                                       {}},
                                      gbShape),
                             "nsReflectorDepth");
    // The shape gain may go down to 0, while the other shape fields stop at 0.1.
    nsShapeGain = Named(MakeSpin({QStringLiteral("#0.0#"),
                                  0.1f,
                                  0.1,
                                  QStringLiteral("Gain|Gain of this shape in dB (Required)"),
                                  0.0,
                                  {}},
                                 gbShape),
                        "nsShapeGain");
    nsHPBW = Named(MakeSpin({QStringLiteral("#0.0#"),
                             0.1f,
                             0.1,
                             QStringLiteral("Beam|Half Power Beam Width in degrees (Required)"),
                             0.1,
                             {}},
                            gbShape),
                   "nsHPBW");
    lblDia = Named(MakeLabel(QStringLiteral("Dia"), gbShape), "lblDia");
    lblFl = Named(MakeLabel(QStringLiteral("FL"), gbShape), "lblFl");
    lblRD = Named(MakeLabel(QStringLiteral("RD"), gbShape), "lblRD");
    lblShapeGain = Named(MakeLabel(QStringLiteral("Gain"), gbShape), "lblShapeGain");
    lblHPBW = Named(MakeLabel(QStringLiteral("HPBW"), gbShape), "lblHPBW");
    lblShapeNote = Named(MakeLabel(QStringLiteral("Note:"), gbShape), "lblShapeNote");
    // The note starts holding a single space, which is non-empty text for the KeepEmpty row bound
    // to it in Fields.
    edShapeNote =
        Named(MakeEdit(QStringLiteral("Short note"), gbShape, QStringLiteral(" ")), "edShapeNote");

    // Circular fields in the first row, the other kind's below; one row shows at a time.
    grid->addWidget(rgKind, 0, 0, 3, 1);
    grid->addWidget(lblDia, 0, 1);
    grid->addWidget(nsReflectorDiameter, 0, 2);
    grid->addWidget(lblFl, 0, 3);
    grid->addWidget(nsFocalLength, 0, 4);
    grid->addWidget(lblRD, 0, 5);
    grid->addWidget(nsReflectorDepth, 0, 6);
    // The other kind's gain and HPBW share columns with the circular fields in the row below;
    // ShowKindFields hides one set.
    grid->addWidget(lblShapeGain, 1, 1);
    grid->addWidget(nsShapeGain, 1, 2);
    grid->addWidget(lblHPBW, 1, 3);
    grid->addWidget(nsHPBW, 1, 4);
    grid->addWidget(lblShapeNote, 2, 1);
    grid->addWidget(edShapeNote, 2, 2, 1, 5);
    // Only the field columns stretch; label columns keep their natural width.
    for (int column : {2, 4, 6})
        grid->setColumnStretch(column, 1);
    // Before the first document: the circular fields show without their labels.
    for (QWidget *hidden : {static_cast<QWidget *>(lblDia), static_cast<QWidget *>(lblFl),
                            static_cast<QWidget *>(lblRD), static_cast<QWidget *>(nsShapeGain),
                            static_cast<QWidget *>(lblShapeGain), static_cast<QWidget *>(nsHPBW),
                            static_cast<QWidget *>(lblHPBW)})
        hidden->setVisible(false);
    // ShowShapeKind or a kind click later sets the real visibility.
    return gbShape;
}

QWidget *TAntennaPage::BuildHorn()
{
    gbHorn = Named(MakeGroup(QStringLiteral("Horn"), QString(), this), "gbHorn");
    auto *grid = MakeGrid(gbHorn);
    lblHornShape = Named(MakeLabel(QStringLiteral("Shape"), gbHorn), "lblHornShape");
    edHornShape = Named(MakeEdit(QStringLiteral("Shape|Horn Setup note"), gbHorn), "edHornShape");
    lblFeed = Named(MakeLabel(QStringLiteral("Feed"), gbHorn), "lblFeed");
    edHornFeed = Named(MakeEdit(QStringLiteral("Shape|Horn Feed note"), gbHorn), "edHornFeed");
    lblHornDia = Named(MakeLabel(QStringLiteral("Dia:"), gbHorn), "lblHornDia");
    neHornDiameter = Named(
        MakeEntry({QStringLiteral("#0.#"), 1, 0, QStringLiteral("Diameter|Horn Diameter meters")},
                  gbHorn),
        "neHornDiameter");
    edHornNote = Named(MakeEdit(QStringLiteral("note|Horn Setup note"), gbHorn), "edHornNote");
    // QLineEdit truncates even text set by code at this limit, so a longer document value is shown
    // cut to 256 characters and collected back that way.
    for (QLineEdit *edit : {edHornShape, edHornFeed, edHornNote})
        edit->setMaxLength(256);
    grid->addWidget(lblHornShape, 0, 0);
    grid->addWidget(edHornShape, 0, 1);
    grid->addWidget(lblFeed, 0, 2);
    grid->addWidget(edHornFeed, 0, 3);
    grid->addWidget(lblHornDia, 1, 0);
    grid->addWidget(neHornDiameter, 1, 1);
    // The note shares row 1 with the diameter and spans the two right-hand columns.
    grid->addWidget(edHornNote, 1, 2, 1, 2);
    return gbHorn;
}

QWidget *TAntennaPage::BuildPointing()
{
    gbPointingCoordinates =
        Named(MakeGroup(QStringLiteral("Pointing Coordinates"),
                        QStringLiteral("Antenna Pointing|AutoFilled - Az/El and DEC/Ra"), this),
              "gbPointingCoordinates");
    auto *grid = MakeGrid(gbPointingCoordinates);
    ledSkyMapLocked =
        Named(new TIndicatorLight(QStringLiteral(" Sky Map Locked"), gbPointingCoordinates),
              "ledSkyMapLocked");
    ApplyHint(*ledSkyMapLocked,
              QStringLiteral("Locked|Antenna locked to target position and tracking"));
    grid->addWidget(ledSkyMapLocked, 0, 0, 1, 2);

    // The spec is format "#0.00#", step 1, starting value 0 and no limits, so any angle can be
    // entered.
    const auto angle = [](const char *hint, QWidget *parent) {
        return MakeEntry({QStringLiteral("#0.00#"), 1, 0, QString::fromUtf8(hint)}, parent);
    };
    // A sub-group of two angle rows, each with its "deg" unit.
    const auto pair = [](QGroupBox *group, QLabel *first, TNumericEntry *firstField, QLabel *second,
                         TNumericEntry *secondField) {
        // Each call creates its own pair of unnamed "deg" labels inside the given group.
        auto *rows = MakeGrid(group);
        rows->addWidget(first, 0, 0);
        rows->addWidget(firstField, 0, 1);
        rows->addWidget(MakeLabel(QStringLiteral("deg"), group), 0, 2);
        rows->addWidget(second, 1, 0);
        rows->addWidget(secondField, 1, 1);
        rows->addWidget(MakeLabel(QStringLiteral("deg"), group), 1, 2);
        return group;
    };
    gbDecRa = Named(MakeGroup(QStringLiteral(" Dec/Ra "),
                              QStringLiteral("These entries are Optional"), gbPointingCoordinates),
                    "gbDecRa");
    lblDec = Named(MakeLabel(QStringLiteral("Dec"), gbDecRa), "lblDec");
    // An empty hint string reaches Configure, which applies no hint for an empty text.
    neDEC = Named(angle("", gbDecRa), "neDEC");
    lblRa = Named(MakeLabel(QStringLiteral("Ra"), gbDecRa), "lblRa");
    neRa = Named(angle("", gbDecRa), "neRa");
    gbAzEl = Named(
        MakeGroup(QStringLiteral("AZ / EL"), QStringLiteral("|Optional"), gbPointingCoordinates),
        "gbAzEl");
    lblAz = Named(MakeLabel(QStringLiteral("Az"), gbAzEl), "lblAz");
    neAz = Named(angle("Azimuth|Current mount pointing angel", gbAzEl), "neAz");
    lblEl = Named(MakeLabel(QStringLiteral("El"), gbAzEl), "lblEl");
    neEl = Named(angle("Elevation|Current mount pointing angel", gbAzEl), "neEl");
    // The Dec/Ra and Az/El sub-groups sit side by side in row 1, under the lock light.
    grid->addWidget(pair(gbDecRa, lblDec, neDEC, lblRa, neRa), 1, 0);
    grid->addWidget(pair(gbAzEl, lblAz, neAz, lblEl, neEl), 1, 1);
    return gbPointingCoordinates;
}

QWidget *TAntennaPage::BuildLNA()
{
    gbLNA = Named(MakeGroup(QStringLiteral("LNA"), QString(), this), "gbLNA");
    auto *grid = MakeGrid(gbLNA);
    // Through its Optional row in Fields, this box decides whether the document has an LNA element
    // at all.
    cbLNAInSystem =
        Named(MakeCheck(QStringLiteral("LNA In System"),
                        QStringLiteral("LNA In Use|Check if using a Low Noise Amplifier"), gbLNA),
              "cbLNAInSystem");
    lblLNAMfg = Named(MakeLabel(QStringLiteral("Mfg"), gbLNA), "lblLNAMfg");
    edLNAManufacture =
        Named(MakeEdit(QStringLiteral("Manufacture|Mfg name or ID"), gbLNA), "edLNAManufacture");
    lblLNAModel = Named(MakeLabel(QStringLiteral("Model"), gbLNA), "lblLNAModel");
    edLNAModel =
        Named(MakeEdit(QStringLiteral("Model|LNA Model number or name"), gbLNA), "edLNAModel");
    lblLNAGain = Named(MakeLabel(QStringLiteral("Gain"), gbLNA), "lblLNAGain");
    // The gain starts at 0 with a lower limit of 0, and the noise figure below does the same.
    nsLNAGain = Named(MakeSpin({QStringLiteral("#0.00#"),
                                0.1f,
                                0,
                                QStringLiteral("Gain|LNA Gain (dB) - Required"),
                                0.0,
                                {}},
                               gbLNA),
                      "nsLNAGain");
    lblLNAdB = Named(MakeLabel(QStringLiteral("dB,"), gbLNA), "lblLNAdB");
    lblNF = Named(MakeLabel(QStringLiteral("NF"), gbLNA), "lblNF");
    nsLNANF = Named(
        MakeSpin(
            {QStringLiteral("#0.00#"),
             0.1f,
             0,
             QStringLiteral("Noise Figure | Noise Figure dB = log10(noise_factor)*10 - Required"),
             0.0,
             {}},
            gbLNA),
        "nsLNANF");
    lblLNANFdB = Named(MakeLabel(QStringLiteral("dB"), gbLNA), "lblLNANFdB");
    lblLNANote = Named(MakeLabel(QStringLiteral("Note:"), gbLNA), "lblLNANote");
    edAntennaLNANote =
        Named(MakeEdit(QStringLiteral("Note|Any note about the LNA you care to enter"), gbLNA),
              "edAntennaLNANote");

    // The box spans three columns of row 0. Column 1 and column 4 carry the stretch, so the two
    // fields in each row share the spare width.
    grid->addWidget(cbLNAInSystem, 0, 0, 1, 3);
    grid->addWidget(lblLNAMfg, 1, 0);
    grid->addWidget(edLNAManufacture, 1, 1, 1, 2);
    grid->addWidget(lblLNAModel, 1, 3);
    grid->addWidget(edLNAModel, 1, 4, 1, 2);
    grid->addWidget(lblLNAGain, 2, 0);
    grid->addWidget(nsLNAGain, 2, 1);
    grid->addWidget(lblLNAdB, 2, 2);
    grid->addWidget(lblNF, 2, 3);
    grid->addWidget(nsLNANF, 2, 4);
    grid->addWidget(lblLNANFdB, 2, 5);
    grid->addWidget(lblLNANote, 3, 0);
    grid->addWidget(edAntennaLNANote, 3, 1, 1, 5);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    return gbLNA;
}

QWidget *TAntennaPage::BuildChain()
{
    gbBandPassFIlterandRFAmp =
        Named(MakeGroup(QStringLiteral("Band Pass Filter and RF Amp"), QString(), this),
              "gbBandPassFIlterandRFAmp");
    auto *row = new QHBoxLayout(gbBandPassFIlterandRFAmp);
    row->setContentsMargins(6, 2, 6, 3);
    row->setSpacing(4);
    // Left to right in signal order: L1, BPF, L2, RF amplifier, L3.
    const struct {
        QFrame *&panel;
        QCheckBox *&check;
        TNumericSpin *&loss;
        QLabel *&unit;
        const char *checkHint;
        const char *lossHint;
    } losses[] = {
        {pnlL1, ckL1, nsL1, lblL1dB, "Loss|Check if defining L1 loss (see Block Diagram)",
         "Loss|LI Insertion loss (dB) - Required"},
        {pnlL2, ckL2, nsL2, lblL2dB, "Loss|ck if defining L2 loss (dB) - See Block Diagram",
         "Loss|L2 Insertion loss  (dB) - Required"},
        {pnlL3, ckL3, nsL3, lblL3dB, "Loss|ck if defining L3 loss (db) ( see Block Diagram)",
         "Loss|L3 insertion loss (dB) - Required "},
    };
    // n numbers the panels in array order. For example, the first pass gives "L1" and the object
    // names pnlL1, ckL1, nsL1 and lblL1dB.
    int n = 0;
    for (const auto &l : losses) {
        const QString name = QStringLiteral("L%1").arg(++n);
        l.panel = MakeLossPanel(name, QString::fromUtf8(l.checkHint), QString::fromUtf8(l.lossHint),
                                l.check, l.loss, l.unit, gbBandPassFIlterandRFAmp);
        // The names are set here rather than through Named, because they are built from the same
        // "L%1" caption.
        l.panel->setObjectName(QStringLiteral("pnl") + name);
        l.check->setObjectName(QStringLiteral("ck") + name);
        l.loss->setObjectName(QStringLiteral("ns") + name);
        l.unit->setObjectName(QStringLiteral("lbl") + name + QStringLiteral("dB"));
    }
    // The order matches the signal path. Filter and amplifier take stretch 3, and the loss panels
    // stay as narrow as their Maximum policy allows.
    row->addWidget(pnlL1);
    row->addWidget(BuildBandPassFilter(), 3);
    row->addWidget(pnlL2);
    row->addWidget(BuildRFAmp(), 3);
    row->addWidget(pnlL3);
    return gbBandPassFIlterandRFAmp;
}

QWidget *TAntennaPage::BuildBandPassFilter()
{
    gbBandPassFilter =
        Named(MakeGroup(QStringLiteral("Band Pass Filter"), QString(), gbBandPassFIlterandRFAmp),
              "gbBandPassFilter");
    auto *grid = MakeGrid(gbBandPassFilter);
    // The frame holds only the box, so the box can span two columns of the filter grid as one
    // widget.
    pnlBPFInSystem = Named(new QFrame(gbBandPassFilter), "pnlBPFInSystem");
    auto *panel = new QHBoxLayout(pnlBPFInSystem);
    panel->setContentsMargins(0, 0, 0, 0);
    ckBPFInSys = Named(MakeCheck(QStringLiteral("BPF In System"),
                                 QStringLiteral("BPF In Use|Check if using a Band Pass Filter"),
                                 pnlBPFInSystem),
                       "ckBPFInSys");
    panel->addWidget(ckBPFInSys);

    lblInsLoss = Named(MakeLabel(QStringLiteral("Ins. Loss:"), gbBandPassFilter), "lblInsLoss");
    // The insertion loss starts at 0.1 with a lower limit of 0 and no upper limit.
    nsBPFLoss = Named(MakeSpin({QStringLiteral("#0.#"),
                                0.1f,
                                0.1,
                                QStringLiteral("Loss|L2 Insertion loss (dB) - Required"),
                                0.0,
                                {}},
                               gbBandPassFilter),
                      "nsBPFLoss");
    lblBPFdb = Named(MakeLabel(QStringLiteral("dB"), gbBandPassFilter), "lblBPFdb");
    // Each edge field uses the grouped format "#,#", starts at 0, has no limits, and gets the
    // cream editing colour.
    const auto edge = [this](const char *hint) {
        TNumericEntry *field =
            MakeEntry({QStringLiteral("#,#"), 1, 0, QString::fromUtf8(hint)}, gbBandPassFilter);
        field->SetColorEditing(kCream);
        // Room for microwave edges: "10,000,000,000".
        field->setMinimumWidth(
            field->fontMetrics().horizontalAdvance(QStringLiteral("00,000,000,000")) + 12);
        return field;
    };
    // Each call makes a new bold "Hz" label, so each edge row has its own.
    const auto boldUnit = [this] {
        QLabel *unit = MakeLabel(QStringLiteral("Hz"), gbBandPassFilter);
        QFont font = unit->font();
        font.setBold(true);
        unit->setFont(font);
        return unit;
    };
    lblHighFreq = Named(MakeLabel(QStringLiteral("High Freq:"), gbBandPassFilter), "lblHighFreq");
    neHiCutoff = Named(edge("Top End|-3 dB point high end (hZ) - Required"), "neHiCutoff");
    lblHiFreqHz = Named(boldUnit(), "lblHiFreqHz");
    lblLowerFreq = Named(MakeLabel(QStringLiteral("Low Freq:"), gbBandPassFilter), "lblLowerFreq");
    neLoCutoff = Named(edge("Bottom End|-3 dB point low end (hZ) - Required"), "neLoCutoff");
    lblHz = Named(boldUnit(), "lblHz");
    lblBPFNote = Named(MakeLabel(QStringLiteral("Note:"), gbBandPassFilter), "lblBPFNote");
    edBPFNote = Named(MakeEdit(QStringLiteral("Note|Band Pass Filter note"), gbBandPassFilter),
                      "edBPFNote");

    // A minimum width (not a maximum, as on the loss panels) keeps the loss digits readable while
    // the group stretches.
    nsBPFLoss->setMinimumWidth(SpinWidth(*nsBPFLoss));
    // The box shares its row with the insertion loss: the chain must fit the window.
    grid->addWidget(pnlBPFInSystem, 0, 0, 1, 2);
    grid->addWidget(lblInsLoss, 0, 2, Qt::AlignRight);
    grid->addWidget(nsBPFLoss, 0, 3);
    grid->addWidget(lblBPFdb, 0, 4);
    grid->addWidget(lblHighFreq, 1, 0);
    // The edge fields span columns 1 to 3, wide enough for eleven-digit frequencies.
    grid->addWidget(neHiCutoff, 1, 1, 1, 3);
    grid->addWidget(lblHiFreqHz, 1, 4);
    grid->addWidget(lblLowerFreq, 2, 0);
    grid->addWidget(neLoCutoff, 2, 1, 1, 3);
    grid->addWidget(lblHz, 2, 4);
    grid->addWidget(lblBPFNote, 3, 0);
    grid->addWidget(edBPFNote, 3, 1, 1, 4);
    grid->setColumnStretch(1, 1);
    return gbBandPassFilter;
}

QWidget *TAntennaPage::BuildRFAmp()
{
    gbRFAmp =
        Named(MakeGroup(QStringLiteral("RF Amp"), QString(), gbBandPassFIlterandRFAmp), "gbRFAmp");
    auto *grid = MakeGrid(gbRFAmp);
    pnlRFAmp = Named(new QFrame(gbRFAmp), "pnlRFAmp");
    auto *panel = new QHBoxLayout(pnlRFAmp);
    panel->setContentsMargins(0, 0, 0, 0);
    // Through its Optional row in Fields, this box decides whether the document has an RFAmp
    // element.
    ckRFAmp = Named(
        MakeCheck(QStringLiteral("In"),
                  QStringLiteral("RF Amp In Use|Check if using Amp (See Block Diagram)"), pnlRFAmp),
        "ckRFAmp");
    panel->addWidget(ckRFAmp);
    lblRFGain = Named(MakeLabel(QStringLiteral("Gain:"), gbRFAmp), "lblRFGain");
    // The gain starts at 20 with a lower limit of 0.
    nsRFAmpGain = Named(MakeSpin({QStringLiteral("#00.#"),
                                  0.1f,
                                  20,
                                  QStringLiteral("Gain|Amp Gain (dB) - Required"),
                                  0.0,
                                  {}},
                                 gbRFAmp),
                        "nsRFAmpGain");
    lblGainDB = Named(MakeLabel(QStringLiteral("dB"), gbRFAmp), "lblGainDB");
    lblRFAmpMfg = Named(MakeLabel(QStringLiteral("Mfg"), gbRFAmp), "lblRFAmpMfg");
    edRFAmpManufacture = Named(MakeEdit(QStringLiteral("RFAmp|Amplifier manufacture"), gbRFAmp),
                               "edRFAmpManufacture");
    lblRFAmpModel = Named(MakeLabel(QStringLiteral("Model"), gbRFAmp), "lblRFAmpModel");
    // The model edit starts holding a single space.
    edRFAmpModel =
        Named(MakeEdit(QStringLiteral("|Amp model"), gbRFAmp, QStringLiteral(" ")), "edRFAmpModel");
    lblRFAmpNote = Named(MakeLabel(QStringLiteral("Note:"), gbRFAmp), "lblRFAmpNote");
    edRFAmpNote = Named(MakeEdit(QStringLiteral("Note"), gbRFAmp), "edRFAmpNote");

    nsRFAmpGain->setMinimumWidth(SpinWidth(*nsRFAmpGain));
    grid->addWidget(pnlRFAmp, 0, 0);
    grid->addWidget(lblRFGain, 0, 1, Qt::AlignRight);
    grid->addWidget(nsRFAmpGain, 0, 2);
    grid->addWidget(lblGainDB, 0, 3);
    grid->addWidget(lblRFAmpMfg, 1, 0);
    grid->addWidget(edRFAmpManufacture, 1, 1, 1, 3);
    grid->addWidget(lblRFAmpModel, 2, 0);
    grid->addWidget(edRFAmpModel, 2, 1, 1, 3);
    grid->addWidget(lblRFAmpNote, 3, 0);
    grid->addWidget(edRFAmpNote, 3, 1, 1, 3);
    // Column 2, the gain field's column, takes the spare width.
    grid->setColumnStretch(2, 1);
    return gbRFAmp;
}

// Exactly one set shows: the diameter, focal length and depth with their labels when circular,
// otherwise the gain and HPBW with theirs.
void TAntennaPage::ShowKindFields(bool circular)
{
    for (QWidget *w : std::initializer_list<QWidget *>{nsReflectorDiameter, nsFocalLength,
                                                       nsReflectorDepth, lblDia, lblFl, lblRD})
        w->setVisible(circular);
    for (QWidget *w : std::initializer_list<QWidget *>{nsShapeGain, nsHPBW, lblShapeGain, lblHPBW})
        w->setVisible(!circular);
}

void TAntennaPage::rgKindClick()
{
    // Visibility changes before the collect request, so a collect run from it already sees the new
    // kind in rgKind.
    ShowKindFields(rgKind->ItemIndex() == 0);
    // Without a handler set, a click only switches the visible fields and the document is
    // untouched until the next collect.
    if (FCollectRequest)
        FCollectRequest();
}

// Show and collect both run these rows in this order. Child and Optional rows call the element
// getter on both steps, and Tested rows show their fallback ("" or 0 or false) when the item is
// absent, without reading it.
TFields<TXMLKOVA_Station_EquipmentSetup_Antenna> TAntennaPage::Fields()
{
    using namespace binding;
    using TAntenna = TXMLKOVA_Station_EquipmentSetup_Antenna;
    using TPointing = TXMLKOVA_Station_EquipmentSetup_Antenna_PointingCoordinates;
    using TMountNode = TXMLKOVA_Station_EquipmentSetup_Antenna_Mount;
    using TShape = TXMLKOVA_Station_EquipmentSetup_Antenna_Shape;
    using THorn = TXMLKOVA_Station_EquipmentSetup_Antenna_Horn;
    using TLNA = TXMLKOVA_Station_EquipmentSetup_Antenna_LNA;
    using TL1 = TXMLKOVA_Station_EquipmentSetup_Antenna_L1;
    using TL2 = TXMLKOVA_Station_EquipmentSetup_Antenna_L2;
    using TL3 = TXMLKOVA_Station_EquipmentSetup_Antenna_L3;
    using TBPF = TXMLKOVA_Station_EquipmentSetup_Antenna_BPF;
    using TRFAmp = TXMLKOVA_Station_EquipmentSetup_Antenna_RFAmp;
    // exact shows through SetValueAsSingle and limited through SetValue; the pointing angles use
    // exact, the horn and chain values limited.
    const TShow limited = TShow::Limited;
    const TShow exact = TShow::Exact;
    // Only the antenna texts and the shape note are KeepEmpty. The mount, horn, LNA, BPF and RF
    // amp texts write an empty edit through as an empty value.
    return {
        // Empty antenna texts and an empty shape note leave the document's value.
        Text(edAntennaManufacture, &TAntenna::Get_Manufacture, &TAntenna::Set_Manufacture,
             Tested(&TAntenna::Has_Manufacture), TCollect::KeepEmpty),
        Text(edAntennaModel, &TAntenna::Get_Model, &TAntenna::Set_Model,
             Tested(&TAntenna::Has_Model), TCollect::KeepEmpty),
        Text(edAntennaNote, &TAntenna::Get_Note, &TAntenna::Set_Note, Tested(&TAntenna::Has_Note),
             TCollect::KeepEmpty),
        Child(&TAntenna::Get_PointingCoordinates,
              TFields<TPointing>{
                  Light(ledSkyMapLocked, &TPointing::Get_SkyMapLock, &TPointing::Set_SkyMapLock,
                        Tested(&TPointing::Has_SkyMapLock, false)),
                  Single(neAz, exact, &TPointing::Get_Az, &TPointing::Set_Az),
                  Single(neEl, exact, &TPointing::Get_El, &TPointing::Set_El),
                  Single(neDEC, exact, &TPointing::Get_DEC, &TPointing::Set_DEC,
                         Tested(&TPointing::Has_DEC, 0.0f)),
                  Single(neRa, exact, &TPointing::Get_Ra, &TPointing::Set_Ra,
                         Tested(&TPointing::Has_Ra, 0.0f)),
              }),
        Child(&TAntenna::Get_Mount,
              TFields<TMountNode>{
                  {[this](TMountNode &mount) { ShowMountKind(mount); },
                   [this](TMountNode &mount) { CollectMountKind(mount); }},
                  Text(edMountManufacture, &TMountNode::Get_Manufacture,
                       &TMountNode::Set_Manufacture, Tested(&TMountNode::Has_Manufacture)),
                  Text(edMountModel, &TMountNode::Get_Model, &TMountNode::Set_Model,
                       Tested(&TMountNode::Has_Model)),
              }),
        Child(&TAntenna::Get_Shape,
              TFields<TShape>{
                  {[this](TShape &shape) { ShowShapeKind(shape); },
                   [this](TShape &shape) { CollectShapeKind(shape); }},
                  Text(edShapeNote, &TShape::Get_Note, &TShape::Set_Note, Tested(&TShape::Has_Note),
                       TCollect::KeepEmpty),
              }),
        Child(
            &TAntenna::Get_Horn,
            TFields<THorn>{
                Text(edHornShape, &THorn::Get_Shape, &THorn::Set_Shape, Tested(&THorn::Has_Shape)),
                Text(edHornFeed, &THorn::Get_Feed, &THorn::Set_Feed, Tested(&THorn::Has_Feed)),
                Single(neHornDiameter, limited, &THorn::Get_Diameter, &THorn::Set_Diameter,
                       Tested(&THorn::Has_Diameter, 0.0f)),
                Text(edHornNote, &THorn::Get_Note, &THorn::Set_Note, Tested(&THorn::Has_Note)),
            }),
        // The optional chain parts exist exactly when their box is ticked.
        Optional(cbLNAInSystem, &TAntenna::Has_LNA, &TAntenna::Get_LNA, &TAntenna::Remove_LNA,
                 TFields<TLNA>{
                     Text(edLNAManufacture, &TLNA::Get_Manufacture, &TLNA::Set_Manufacture),
                     Text(edLNAModel, &TLNA::Get_Model, &TLNA::Set_Model),
                     Single(nsLNAGain, limited, &TLNA::Get_Gain, &TLNA::Set_Gain),
                     Single(nsLNANF, limited, &TLNA::Get_NoiseFigure, &TLNA::Set_NoiseFigure),
                     Text(edAntennaLNANote, &TLNA::Get_Note, &TLNA::Set_Note),
                 }),
        Optional(
            ckL1, &TAntenna::Has_L1, &TAntenna::Get_L1, &TAntenna::Remove_L1,
            TFields<TL1>{Single(nsL1, limited, &TL1::Get_InsertionLoss, &TL1::Set_InsertionLoss)}),
        // The edges go through exact 64-bit integers: microwave filters lie above 2^31 Hz.
        Optional(ckBPFInSys, &TAntenna::Has_BPF, &TAntenna::Get_BPF, &TAntenna::Remove_BPF,
                 TFields<TBPF>{
                     Int64(neHiCutoff, &TBPF::Get_HiCutOff, &TBPF::Set_HiCutOff),
                     Int64(neLoCutoff, &TBPF::Get_LoCutOff, &TBPF::Set_LoCutOff),
                     Single(nsBPFLoss, limited, &TBPF::Get_InsertionLoss, &TBPF::Set_InsertionLoss),
                     Text(edBPFNote, &TBPF::Get_Note, &TBPF::Set_Note),
                 }),
        Optional(
            ckL2, &TAntenna::Has_L2, &TAntenna::Get_L2, &TAntenna::Remove_L2,
            TFields<TL2>{Single(nsL2, limited, &TL2::Get_InsertionLoss, &TL2::Set_InsertionLoss)}),
        Optional(ckRFAmp, &TAntenna::Has_RFAmp, &TAntenna::Get_RFAmp, &TAntenna::Remove_RFAmp,
                 TFields<TRFAmp>{
                     Text(edRFAmpManufacture, &TRFAmp::Get_Manufacture, &TRFAmp::Set_Manufacture),
                     Text(edRFAmpModel, &TRFAmp::Get_Model, &TRFAmp::Set_Model),
                     Text(edRFAmpNote, &TRFAmp::Get_Note, &TRFAmp::Set_Note),
                     Single(nsRFAmpGain, limited, &TRFAmp::Get_Gain, &TRFAmp::Set_Gain),
                 }),
        Optional(
            ckL3, &TAntenna::Has_L3, &TAntenna::Get_L3, &TAntenna::Remove_L3,
            TFields<TL3>{Single(nsL3, limited, &TL3::Get_InsertionLoss, &TL3::Set_InsertionLoss)}),
    };
}

// The table runs on the node the interface points to. A row that throws stops the show step,
// leaving the earlier rows shown.
void TAntennaPage::AntennaSMLToControls(const IXMLKOVA_Station_EquipmentSetup_Antenna &antenna)
{
    ShowFields(FFields, *antenna);
}

// This writes every row back in table order. Unticked optional parts are removed during this step.
void TAntennaPage::AntennaControlsToSML(const IXMLKOVA_Station_EquipmentSetup_Antenna &antenna)
{
    CollectFields(FFields, *antenna);
}

// The kind is the first child's local name. A name matching none of the three leaves the radio
// group and the limit fields as they were.
void TAntennaPage::ShowMountKind(TXMLKOVA_Station_EquipmentSetup_Antenna_Mount &mount)
{
    using TMountNode = TXMLKOVA_Station_EquipmentSetup_Antenna_Mount;
    // shared_from_this supplies the IXMLNode that FirstChildName takes; it relies on the node
    // being owned by a shared pointer.
    const QString kind = FirstChildName(mount.shared_from_this());
    if (kind == TMountNode::Name_AzEl()) {
        const auto limits = mount.Get_AzEl();
        rgMountType->SetItemIndex(mtAzEl);
        nsAzMax->SetValue(limits->Get_MaximumAzimuth());
        nsAzMin->SetValue(limits->Get_MinimumAzimuth());
        nsElMax->SetValue(limits->Get_MaximumElevation());
        nsElMin->SetValue(limits->Get_MinimumElevation());
    } else if (kind == TMountNode::Name_DriftScan()) {
        // A drift-scan antenna points one way: both limits show that pointing.
        const auto pointing = mount.Get_DriftScan();
        rgMountType->SetItemIndex(mtDrift);
        nsAzMax->SetValue(pointing->Get_Azimuth());
        // The minimum takes what the maximum field now holds rather than the raw document value.
        // For example, a drift scan at azimuth 180 and elevation 45 shows 180 in both Az fields
        // and 45 in both El fields.
        nsAzMin->SetValue(nsAzMax->ValueAsSingle());
        nsElMax->SetValue(pointing->Get_Elevation());
        nsElMin->SetValue(nsElMax->ValueAsSingle());
    } else if (kind == TMountNode::Name_BirdBath()) {
        // Bird Bath carries no limits in the document, so the page shows azimuth 0 and elevation
        // 90 in both columns.
        rgMountType->SetItemIndex(mtBirdBath);
        nsAzMax->SetValue(0);
        nsAzMin->SetValue(0);
        nsElMax->SetValue(90);
        nsElMin->SetValue(90);
    }
}

// All ten shape widgets are hidden first, so a shape whose first child is neither kind shows no
// fields while rgKind keeps its index.
void TAntennaPage::ShowShapeKind(TXMLKOVA_Station_EquipmentSetup_Antenna_Shape &shape)
{
    using TShape = TXMLKOVA_Station_EquipmentSetup_Antenna_Shape;
    for (QWidget *w : std::initializer_list<QWidget *>{nsReflectorDiameter, nsFocalLength,
                                                       nsReflectorDepth, nsShapeGain, nsHPBW,
                                                       lblDia, lblFl, lblRD, lblShapeGain, lblHPBW})
        w->setVisible(false);
    const QString kind = FirstChildName(shape.shared_from_this());
    if (kind == TShape::Name_Circular()) {
        rgKind->SetItemIndex(0);
        ShowKindFields(true);
        const auto circular = shape.Get_Circular();
        // Circular values go through SetValue, the limited path; the other kind's values go
        // through SetValueAsSingle.
        nsReflectorDiameter->SetValue(circular->Get_ReflectorDiameter());
        nsFocalLength->SetValue(circular->Get_FocalLength());
        nsReflectorDepth->SetValue(circular->Get_ReflectorDepth());
    } else if (kind == TShape::Name_Other()) {
        rgKind->SetItemIndex(1);
        ShowKindFields(false);
        const auto other = shape.Get_Other();
        nsShapeGain->SetValueAsSingle(other->Get_ShapeGain());
        nsHPBW->SetValueAsSingle(other->Get_HPBW());
    }
}

// The three mount kinds are removed and only the selected one is rebuilt, so after a collect the
// mount holds at most one kind element. An index matching no kind leaves none.
void TAntennaPage::CollectMountKind(TXMLKOVA_Station_EquipmentSetup_Antenna_Mount &mount)
{
    using TMountNode = TXMLKOVA_Station_EquipmentSetup_Antenna_Mount;
    // The Bird Bath element's text is the operator's note: it stays while the kind does.
    QString birdBathNote;
    // The note is read before the removals below, because removing the Bird Bath element would
    // lose its text. Only a text-only element gives a note.
    if (rgMountType->ItemIndex() == mtBirdBath) {
        const IXMLNode old = mount.ChildNodes()->FindNode(TMountNode::Name_BirdBath());
        if (old && old->IsTextElement())
            birdBathNote = old->Text();
    }
    mount.Remove_DriftScan();
    mount.Remove_BirdBath();
    mount.Remove_AzEl();

    switch (rgMountType->ItemIndex()) {
    case mtDrift: {
        const auto drift = mount.Get_DriftScan();
        // A drift scan stores only the maximum fields. For example, with AzMax 200 and AzMin 10,
        // Azimuth becomes 200 and the minimum is dropped.
        drift->Set_Azimuth(nsAzMax->Value());
        drift->Set_Elevation(nsElMax->Value());
        break;
    }
    case mtBirdBath: {
        // The element is added through AddChild rather than a typed getter, and gets the saved
        // note as its text when there was one.
        const IXMLNode birdBath = mount.AddChild(TMountNode::Name_BirdBath(), -1);
        if (!birdBathNote.isEmpty())
            birdBath->SetText(birdBathNote);
        break;
    }
    case mtAzEl: {
        const auto limits = mount.Get_AzEl();
        limits->Set_MaximumAzimuth(nsAzMax->Value());
        limits->Set_MinimumAzimuth(nsAzMin->Value());
        limits->Set_MaximumElevation(nsElMax->Value());
        limits->Set_MinimumElevation(nsElMin->Value());
        break;
    }
    default:
        break;
    }
}

// Both kinds are removed first, so exactly one shape kind remains. Index 0 writes Circular and any
// other index writes Other.
void TAntennaPage::CollectShapeKind(TXMLKOVA_Station_EquipmentSetup_Antenna_Shape &shape)
{
    shape.Remove_Circular();
    shape.Remove_Other();
    if (rgKind->ItemIndex() == 0) {
        const auto circular = shape.Get_Circular();
        circular->Set_ReflectorDiameter(nsReflectorDiameter->Value());
        circular->Set_FocalLength(nsFocalLength->Value());
        circular->Set_ReflectorDepth(nsReflectorDepth->Value());
    } else {
        const auto other = shape.Get_Other();
        other->Set_ShapeGain(nsShapeGain->Value());
        other->Set_HPBW(nsHPBW->Value());
    }
}

// This sets only the radio group: the limit fields and the document are untouched until the next
// collect writes the mount kind.
void TAntennaPage::setMountType(TMount value)
{
    rgMountType->SetItemIndex(value);
}
// Like the other set methods, this changes a control only; the value reaches the document when the
// page is next collected.
void TAntennaPage::setAzimuth(float value)
{
    neAz->SetValue(value);
}
void TAntennaPage::setElevation(float value)
{
    neEl->SetValue(value);
}
void TAntennaPage::setDeclination(float value)
{
    neDEC->SetValue(value);
}
void TAntennaPage::setRightAscension(float value)
{
    neRa->SetValue(value);
}
void TAntennaPage::setAzimuthMinimum(float value)
{
    nsAzMin->SetValue(value);
}
void TAntennaPage::setAzimuthMaximum(float value)
{
    nsAzMax->SetValue(value);
}
void TAntennaPage::setElevationMinimum(float value)
{
    nsElMin->SetValue(value);
}
void TAntennaPage::setElevationMaximum(float value)
{
    nsElMax->SetValue(value);
}
void TAntennaPage::setSkyMapLocked(bool value)
{
    ledSkyMapLocked->SetLit(value);
}
// Ticking the box here means the next collect creates the BPF element when missing and writes the
// filter fields into it.
void TAntennaPage::setBPFInSystem(bool value)
{
    ckBPFInSys->setChecked(value);
}
