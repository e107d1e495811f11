/*
 * Builds the title-block editor of the Station page: group boxes for target, database IDs,
 * version, operating mode, personnel, location and the WAV and JPG files, each control carrying
 * its control name as object name and most carrying a hint. Once every control exists, the
 * constructor builds the binding rows into FFields, and both directions go through them:
 * TitleSMLToControls shows a TitleBlock element, and TitleControlsToSML first stores the three
 * file names it is given, then collects. The single-field setters and getters touch only controls,
 * never the document. ShowPicture fills the picture box and SetHintsCaption the hints label.
 */
#include "editor/TStationPage.h"

#include "editor/Hint.h"
#include "editor/PageBinding.h"
#include "editor/PageControls.h"
#include "editor/TIndicatorLight.h"
#include "editor/TNumericEntry.h"
#include "sml/FloatText.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace
{

// A label with its text and its object name set, used for every caption and shown value of the
// page.
QLabel *label(const QString &text, const char *name)
{
    return Named(new QLabel(text), name);
}

// A line edit with its starting text, its object name and an optional hint; with an empty hint the
// box gets the empty text passed to Hinted.
QLineEdit *edit(const QString &initial, const char *name, const QString &hint = QString())
{
    return Hinted(Named(new QLineEdit(initial), name), hint);
}

// A file name box is read-only: the name it shows is set by the window, never typed by the user.
QLineEdit *fileNameBox(const QString &initial, const char *name, const QString &hint)
{
    QLineEdit *box = edit(initial, name, hint);
    box->setReadOnly(true);
    return box;
}

// A push button with caption, object name and hint; its starting enabled state is given by the
// caller, so Open starts enabled and the save buttons as each Build step chooses.
QPushButton *button(const QString &caption, const char *name, const QString &hint, bool enabled)
{
    QPushButton *b = Hinted(Named(new QPushButton(caption), name), hint);
    b->setEnabled(enabled);
    return b;
}

// A group box with its caption, object name and an optional hint.
QGroupBox *group(const QString &caption, const char *name, const QString &hint = QString())
{
    return Hinted(Named(new QGroupBox(caption), name), hint);
}

// A number field of the page: format, increment 1, no limits, value 0.
TNumericEntry *numberField(const QString &format, const char *name, bool typing,
                           const QString &hint = QString())
{
    // Every number field of this page is made here; with typing false the editor is disabled, as
    // for the five database IDs, while latitude and longitude pass true.
    auto *field = Hinted(Named(new TNumericEntry, name), hint);
    field->SetFormatStr(format);
    field->SetIncrement(1);
    field->SetEditorEnabled(typing);
    return field;
}

// A position attribute as the document writes it (not rounded, so that a position left alone
// is written back as it was); 0 when it is missing, not a number or out of the single range,
// so that a document without a position still shows completely.
double positionOf(const TXMLNode &location, const QString &name)
{
    // A missing attribute gives no text, and text that does not parse gives no value; either way
    // the result falls to 0.
    const std::optional<QString> text = location.GetAttribute(name);
    const std::optional<double> value = text ? XMLTextToDouble(*text) : std::nullopt;
    // Examples: "12.5" gives 12.5; "1e39" is above the largest float and gives 0; a NaN fails the
    // comparison and also gives 0.
    const bool fits = value && std::fabs(*value) <= std::numeric_limits<float>::max();
    return fits ? *value : 0.0;
}

} // namespace

TStationPage::TStationPage(QWidget *parent) : QWidget(parent)
{
    // The title uses a 29-pixel bold Arial font and the page title colour.
    lblTitleBlock = label(QStringLiteral("KOVA Station"), "lblTitleBlock");
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPixelSize(29);
    titleFont.setBold(true);
    lblTitleBlock->setFont(titleFont);
    SetPageTitleColour(*lblTitleBlock);
    // The hints label shows its own name until SetHintsCaption first sets "Hints On" or "Hints
    // Off".
    LblHints = label(QStringLiteral("LblHints"), "LblHints");

    auto *heading = new QHBoxLayout;
    heading->addWidget(lblTitleBlock);
    heading->addStretch();
    heading->addWidget(LblHints, 0, Qt::AlignBottom);

    JvImage1 = label(QString(), "JvImage1");
    // The picture box has a fixed 181 by 137 size; ShowPicture scales each picture to fit inside
    // its contents rectangle.
    JvImage1->setFixedSize(181, 137);
    JvImage1->setAlignment(Qt::AlignCenter);
    JvImage1->setFrameShape(QFrame::StyledPanel);

    auto *pictureColumn = new QVBoxLayout;
    pictureColumn->addWidget(JvImage1);
    pictureColumn->addWidget(BuildOpMode());
    pictureColumn->addStretch();

    // Row 0 holds Target, Version and the picture column; row 1 holds Personell and Location,
    // which spans the Version and picture columns. The first two columns stretch in the ratio 3 to
    // 2.
    auto *grid = new QGridLayout;
    grid->addWidget(BuildTarget(), 0, 0);
    grid->addWidget(BuildVersion(), 0, 1);
    grid->addLayout(pictureColumn, 0, 2);
    grid->addWidget(BuildPersonell(), 1, 0);
    grid->addWidget(BuildLocation(), 1, 1, 1, 2);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);

    // The files group sits below the grid, and the final stretch keeps the page packed at the top.
    auto *page = new QVBoxLayout(this);
    page->addLayout(heading);
    page->addLayout(grid);
    page->addWidget(BuildFiles());
    page->addStretch();
    // Must come after every Build step: each row's lambdas capture the control pointers by value,
    // so built earlier they would hold pointers that are not yet set.
    FFields = Fields();
}

QWidget *TStationPage::BuildTarget()
{
    gbTarget = group(QStringLiteral("Target"), "gbTarget",
                     QStringLiteral("Target|Target Information - AutoFIlled"));
    lblConst = label(QStringLiteral("Constellation:"), "lblConst");
    edConstellationName = edit(QString(), "edConstellationName",
                               QStringLiteral("Constellation|Location of the Target"));
    lblTarget = label(QStringLiteral("Target:"), "lblTarget");
    edTargetName =
        edit(QString(), "edTargetName", QStringLiteral("Star:Star name or other target"));
    cbFalsified =
        Hinted(Named(new QCheckBox(QStringLiteral("Falsified")), "cbFalsified"),
               QStringLiteral("Not ET|Shows that this hit as been examined and rejected"));
    // Shown, never changed by the user: the verdict comes from the database.
    cbFalsified->setEnabled(false);
    lblHitNote = label(QStringLiteral("Note:"), "lblHitNote");
    edTargetNote = edit(QString(), "edTargetNote",
                        QStringLiteral("Title Note|Add any note about this hit here"));

    gbID = group(QStringLiteral("dB ID's"), "gbID");
    // The two pointer members are references, so the loop below assigns the page's own members,
    // not copies.
    struct IdField {
        TNumericEntry *&field;
        QLabel *&caption;
        const char *fieldName;
        const char *captionName;
        const char *text;
        const char *hint;
    };
    const IdField ids[] = {
        {neConstID, lblConstID, "neConstID", "lblConstID", "Constellation", "Index|dB index"},
        {neTargetID, lblTargetID, "neTargetID", "lblTargetID", "Target", "Index|dB index"},
        {neScanID, lblScanID, "neScanID", "lblScanID", "Scan", "ScanID|dB index"},
        {neHitID, lblHitID, "neHitID", "lblHitID", "Hit", "HitID|dB index"},
        {neKOVADataID, lblKOVADataID, "neKOVADataID", "lblKOVADataID", "KOVA Data",
         "KOVA_DataIdB index"},
    };
    // One column per ID, caption in row 0 and field in row 1, in the order of the table above.
    auto *idGrid = new QGridLayout(gbID);
    idGrid->setHorizontalSpacing(4);
    int column = 0;
    for (const IdField &id : ids) {
        id.caption = label(QString::fromLatin1(id.text), id.captionName);
        id.field =
            numberField(QStringLiteral("#0.#"), id.fieldName, false, QString::fromLatin1(id.hint));
        idGrid->addWidget(id.caption, 0, column);
        // Each ID field is kept at least five digits wide, measured in the field's own font.
        id.field->setMinimumWidth(
            id.field->fontMetrics().horizontalAdvance(QStringLiteral("00000")));
        idGrid->addWidget(id.field, 1, column);
        ++column;
    }

    auto *layout = new QGridLayout(gbTarget);
    layout->addWidget(lblConst, 0, 0);
    layout->addWidget(edConstellationName, 0, 1, 1, 2);
    layout->addWidget(lblTarget, 1, 0);
    layout->addWidget(edTargetName, 1, 1);
    layout->addWidget(cbFalsified, 1, 2);
    layout->addWidget(gbID, 2, 0, 1, 3);
    layout->addWidget(lblHitNote, 3, 0);
    layout->addWidget(edTargetNote, 3, 1, 1, 2);
    layout->setColumnStretch(1, 1);
    return gbTarget;
}

QWidget *TStationPage::BuildPersonell()
{
    gbPersonell = group(QStringLiteral("Personell"), "gbPersonell");
    lblOperatorName = label(QStringLiteral("SysOp:"), "lblOperatorName");
    edSysOpName = edit(QString(), "edSysOpName",
                       QStringLiteral(" Operator|Station Operator (usually your name )"));
    lblObserverName = label(QStringLiteral("Observer:"), "lblObserverName");
    edObserverNames = edit(QStringLiteral("none"), "edObserverNames",
                           QStringLiteral("Observers|List of observers during the scan"));
    auto *layout = new QFormLayout(gbPersonell);
    layout->addRow(lblOperatorName, edSysOpName);
    layout->addRow(lblObserverName, edObserverNames);
    return gbPersonell;
}

QWidget *TStationPage::BuildLocation()
{
    gbStationLocation =
        group(QStringLiteral("Station Location and Grid Square  Identifier"), "gbStationLocation",
              QStringLiteral("Location|Filled from Mount - autofill"));
    lblStationID = label(QStringLiteral("Station ID (Grid Square)"), "lblStationID");
    edGridSquare = edit(QStringLiteral("text"), "edGridSquare",
                        QStringLiteral("Station|Stations Grid Square - from Mount"));
    // The grid square is shown in a 16-pixel font, larger than the page's other edits.
    QFont gridFont = edGridSquare->font();
    gridFont.setPixelSize(16);
    edGridSquare->setFont(gridFont);
    lblLat = label(QStringLiteral("Lat:"), "lblLat");
    neDecLat = numberField(QStringLiteral("#0.0#"), "neDecLat", true);
    lblLon = label(QStringLiteral("Lon:"), "lblLon");
    neDecLon = numberField(QStringLiteral("#0.0#"), "neDecLon", true);

    auto *layout = new QGridLayout(gbStationLocation);
    layout->addWidget(lblStationID, 0, 0, 1, 4);
    layout->addWidget(edGridSquare, 1, 0, 1, 4);
    layout->addWidget(lblLat, 2, 0);
    layout->addWidget(neDecLat, 2, 1);
    layout->addWidget(lblLon, 2, 2);
    layout->addWidget(neDecLon, 2, 3);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(3, 1);
    return gbStationLocation;
}

QWidget *TStationPage::BuildVersion()
{
    gbVersion = group(QStringLiteral("Version Info"), "gbVersion",
                      QStringLiteral("Creation|Date SML Created - Autofilled"));
    lblCreatedOn = label(QStringLiteral("This SML Created On (UTC)"), "lblCreatedOn");
    edDateTimeUTC =
        edit(QString(), "edDateTimeUTC", QStringLiteral("SML Date|Updated when you SaveAs"));

    gbTitleSML = group(QStringLiteral("SML"), "gbTitleSML",
                       QStringLiteral("Vers|Version of internal workings"));
    // The three version labels show this text until a document is shown.
    const QString notLoaded = QStringLiteral("[no doc. loaded]");
    lblXMLVers = label(QStringLiteral("XML Version:"), "lblXMLVers");
    lblXMLVersion = label(notLoaded, "lblXMLVersion");
    lblSMLVers = label(QStringLiteral("SML Version:"), "lblSMLVers");
    lblSMLVersion = label(notLoaded, "lblSMLVersion");
    lblKOVAVers = label(QStringLiteral("KOVA Version:"), "lblKOVAVers");
    lblKOVAVersion = label(notLoaded, "lblKOVAVersion");
    // The version labels show document text: markup in it is shown, never rendered.
    for (QLabel *shown : {lblXMLVersion, lblSMLVersion, lblKOVAVersion})
        shown->setTextFormat(Qt::PlainText);
    auto *versions = new QFormLayout(gbTitleSML);
    versions->addRow(lblXMLVers, lblXMLVersion);
    versions->addRow(lblSMLVers, lblSMLVersion);
    versions->addRow(lblKOVAVers, lblKOVAVersion);

    auto *layout = new QVBoxLayout(gbVersion);
    layout->addWidget(lblCreatedOn);
    layout->addWidget(edDateTimeUTC);
    layout->addWidget(gbTitleSML);
    return gbVersion;
}

QWidget *TStationPage::BuildOpMode()
{
    gbOpMode = group(QStringLiteral("Operating Mode"), "gbOpMode",
                     QStringLiteral("Mode|Operating Mode - Autofilled"));
    edOpMode = edit(QString(), "edOpMode",
                    QStringLiteral("OpMode|Mode of operation (Normal, Drive By, Stare etc)"));
    auto *layout = new QVBoxLayout(gbOpMode);
    layout->addWidget(edOpMode);
    return gbOpMode;
}

QWidget *TStationPage::BuildFiles()
{
    gbFiles = group(QString(), "gbFiles", QStringLiteral("|Select *.SML and *.WAV files"));
    // Kept as a member so InstallSMLGroup can later put a group in front of the WAV and JPG
    // groups; both of those take an equal share of the width.
    FFilesLayout = new QHBoxLayout(gbFiles);
    FFilesLayout->addWidget(BuildWavGroup(), 1);
    FFilesLayout->addWidget(BuildJPGGroup(), 1);
    return gbFiles;
}

QWidget *TStationPage::BuildWavGroup()
{
    gbWavFile = group(QStringLiteral("Inspect or Change SML in Wav"), "gbWavFile");
    ledWAVOpen = Named(new TIndicatorLight(QStringLiteral("WAV Open")), "ledWAVOpen");
    edWAVFileName = fileNameBox(QStringLiteral(" {WAV file Name - auto set}"), "edWAVFileName",
                                QStringLiteral("Wav File | Truncated Wav file name and location"));
    // The WAV Open button starts enabled and both WAV save buttons start disabled.
    btnWaveFileOpen = button(QStringLiteral("Open "), "btnWaveFileOpen",
                             QStringLiteral("Open WAV | Loads an existing Wav file "), true);
    btnSaveWAV = button(QStringLiteral(" Tag && Save"), "btnSaveWAV",
                        QStringLiteral("Save|Adds tags and saves the file"), false);
    btnSaveAsWAV = button(QStringLiteral(" Tag && SaveAs"), "btnSaveAsWAV",
                          QStringLiteral("SaveAs|Tag and save the file in a new location"), false);
    auto *layout = new QGridLayout(gbWavFile);
    layout->addWidget(ledWAVOpen, 0, 0);
    layout->addWidget(btnWaveFileOpen, 0, 1);
    layout->addWidget(edWAVFileName, 1, 0, 1, 2);
    layout->addWidget(btnSaveWAV, 2, 0);
    layout->addWidget(btnSaveAsWAV, 2, 1);
    return gbWavFile;
}

QWidget *TStationPage::BuildJPGGroup()
{
    gbJPGFile = group(QStringLiteral("Inspect or Change SML in JPG"), "gbJPGFile");
    ledJPGOpen = Named(new TIndicatorLight(QStringLiteral("JPG Open")), "ledJPGOpen");
    btnJPGFileOpen = button(QStringLiteral("Open"), "btnJPGFileOpen",
                            QStringLiteral("Load JPG | Open an existing JPG file"), true);
    edJPGFileName =
        fileNameBox(QStringLiteral("{JPG file Name - auto set}"), "edJPGFileName",
                    QStringLiteral("Name & Location | Truncated JPG file name and location"));
    // On the JPG side, Open and Tag && Save start enabled and Tag && SaveAs starts disabled.
    btnSaveJPG = button(QStringLiteral("Tag && Save "), "btnSaveJPG",
                        QStringLiteral("Save JPG| Tag and Save your current JPG"), true);
    btnSaveAsJPG = button(QStringLiteral("Tag && SaveAs"), "btnSaveAsJPG",
                          QStringLiteral("SaveAs JPG|Tag and save to new location"), false);
    auto *layout = new QGridLayout(gbJPGFile);
    layout->addWidget(ledJPGOpen, 0, 0);
    layout->addWidget(btnJPGFileOpen, 0, 1);
    layout->addWidget(edJPGFileName, 1, 0, 1, 2);
    layout->addWidget(btnSaveJPG, 2, 0);
    layout->addWidget(btnSaveAsJPG, 2, 1);
    return gbJPGFile;
}

void TStationPage::InstallSMLGroup(QWidget *group)
{
    // Index 0 places the group left of the WAV and JPG groups; the layout exists only once the
    // constructor has run BuildFiles.
    FFilesLayout->insertWidget(0, group);
}

TFields<TXMLKOVA_Station_TitleBlock> TStationPage::Fields()
{
    using namespace binding;
    using TTitle = TXMLKOVA_Station_TitleBlock;
    using TVersion = TXMLKOVA_Station_TitleBlock_Version;
    using TTarget = TXMLKOVA_Station_TitleBlock_Target;
    using TLocation = TXMLKOVA_Station_TitleBlock_Location;
    using TPersonel = TXMLKOVA_Station_TitleBlock_Personel;
    using TFiles = TXMLKOVA_Station_TitleBlock_Files;
    // Passed to Tested for the three version rows, as the text used when that attribute is
    // missing.
    const QString unknown = QStringLiteral("unknown");
    // The position is shown too, since the collect step writes it back: leaving the
    // fields alone would carry the previous document's position (or 0) into this one at
    // the next save.
    const auto position = [](TNumericEntry *field, void (TLocation::*set)(double),
                             const QString &name) -> TField<TLocation> {
        return {[=](TLocation &location) { field->SetValue(positionOf(location, name)); },
                [=](TLocation &location) { (location.*set)(field->Value()); }};
    };
    return {
        Child(&TTitle::Get_Version,
              TFields<TVersion>{
                  Label(lblXMLVersion, &TVersion::Get_XML, &TVersion::Set_XML,
                        Tested(&TVersion::Has_XML, unknown)),
                  Label(lblSMLVersion, &TVersion::Get_SML, &TVersion::Set_SML,
                        Tested(&TVersion::Has_SML, unknown)),
                  Label(lblKOVAVersion, &TVersion::Get_KOVA, &TVersion::Set_KOVA,
                        Tested(&TVersion::Has_KOVA, unknown)),
                  Text(edDateTimeUTC, &TVersion::Get_CreatedOn, &TVersion::Set_CreatedOn),
              }),
        Child(&TTitle::Get_Target,
              TFields<TTarget>{
                  Text(edConstellationName, &TTarget::Get_ConstellationName,
                       &TTarget::Set_ConstellationName),
                  Integer(neConstID, TShow::Exact, &TTarget::Get_ConstID, &TTarget::Set_ConstID),
                  Text(edTargetName, &TTarget::Get_TargetName, &TTarget::Set_TargetName),
                  Integer(neTargetID, TShow::Exact, &TTarget::Get_TargetID, &TTarget::Set_TargetID),
                  Integer(neScanID, TShow::Exact, &TTarget::Get_ScanID, &TTarget::Set_ScanID),
                  Integer(neHitID, TShow::Exact, &TTarget::Get_HitID, &TTarget::Set_HitID),
                  Integer(neKOVADataID, TShow::Exact, &TTarget::Get_KOVADataID,
                          &TTarget::Set_KOVADataID),
                  Check(cbFalsified, &TTarget::Get_Falsified, &TTarget::Set_Falsified),
                  Text(edTargetNote, &TTarget::Get_Note, &TTarget::Set_Note,
                       Tested(&TTarget::Has_Note)),
              }),
        Text(edOpMode, &TTitle::Get_OperatingMode, &TTitle::Set_OperatingMode),
        Child(&TTitle::Get_Location,
              TFields<TLocation>{
                  Text(edGridSquare, &TLocation::Get_GridSquare, &TLocation::Set_GridSquare),
                  position(neDecLat, &TLocation::Set_Latitude, TLocation::Name_Latitude()),
                  position(neDecLon, &TLocation::Set_Longitude, TLocation::Name_Longitude()),
              }),
        Child(&TTitle::Get_Personel,
              TFields<TPersonel>{
                  Text(edSysOpName, &TPersonel::Get_SysOp, &TPersonel::Set_SysOp),
                  Text(edObserverNames, &TPersonel::Get_Observers, &TPersonel::Set_Observers,
                       Tested(&TPersonel::Has_Observers, QStringLiteral("No Observers"))),
              }),
        // The document records the window's current files. The name boxes show those
        // files too, as the window sets them: the show step only reads the recorded names,
        // which adds a missing one empty as every read of a text attribute does.
        Child(&TTitle::Get_Files, TFields<TFiles>{{[](TFiles &files) {
                                                       files.Get_SML();
                                                       files.Get_JPG();
                                                       files.Get_WAV();
                                                   },
                                                   [this](TFiles &files) {
                                                       // FCollectedFiles is filled by TitleControlsToSML
                                                       // just before collecting, so these writes carry the
                                                       // names given to that call, not any text in the name
                                                       // boxes.
                                                       files.Set_SML(FCollectedFiles.SML);
                                                       files.Set_JPG(FCollectedFiles.JPG);
                                                       files.Set_WAV(FCollectedFiles.WAV);
                                                   }}}),
    };
}

void TStationPage::TitleSMLToControls(const IXMLKOVA_Station_TitleBlock &title)
{
    // Shows every row of FFields in order on the element the interface refers to.
    ShowFields(FFields, *title);
}

void TStationPage::TitleControlsToSML(const IXMLKOVA_Station_TitleBlock &title,
                                      const QString &smlFileName, const QString &jpgFileName,
                                      const QString &wavFileName)
{
    // Must come before CollectFields: the Files row reads these names while collecting, so any
    // other order would write the names from the previous call.
    FCollectedFiles = {smlFileName, jpgFileName, wavFileName};
    CollectFields(FFields, *title);
}

// --- Single fields from program code ---

void TStationPage::setStationConstellation(const QString &value)
{
    // Text setters go through ShowLineText; number setters below call SetValue on their fields,
    // and none of them writes the document.
    ShowLineText(*edConstellationName, value);
}
void TStationPage::setStationTarget(const QString &value)
{
    ShowLineText(*edTargetName, value);
}
void TStationPage::setConstellationID(qint32 value)
{
    neConstID->SetValue(value);
}
void TStationPage::setTargetID(qint32 value)
{
    neTargetID->SetValue(value);
}
void TStationPage::setScanID(qint32 value)
{
    neScanID->SetValue(value);
}
void TStationPage::setHitID(qint32 value)
{
    neHitID->SetValue(value);
}
void TStationPage::setKOVA_Data(qint32 value)
{
    neKOVADataID->SetValue(value);
}
void TStationPage::setFalsified(bool value)
{
    // Sets the disabled Falsified box from program code, the only way its state changes besides
    // showing a document.
    cbFalsified->setChecked(value);
}
void TStationPage::setOperatingMode(const QString &value)
{
    ShowLineText(*edOpMode, value);
}
void TStationPage::setStationGridSquare(const QString &value)
{
    ShowLineText(*edGridSquare, value);
}
void TStationPage::setLatitude(float value)
{
    // The float is passed straight to the field; the document gets it only at the next
    // TitleControlsToSML.
    neDecLat->SetValue(value);
}
void TStationPage::setLongitude(float value)
{
    neDecLon->SetValue(value);
}
QString TStationPage::getSysOpName() const
{
    // Both getters read what the box shows now, which may differ from the document until the next
    // collect.
    return edSysOpName->text();
}
QString TStationPage::getObserversNames() const
{
    return edObserverNames->text();
}
void TStationPage::setSMLCreateDateTime(const QString &value)
{
    ShowLineText(*edDateTimeUTC, value);
}

void TStationPage::ShowPicture(const QImage &picture)
{
    // A null image clears the box instead of scaling.
    if (picture.isNull()) {
        JvImage1->setPixmap(QPixmap());
        return;
    }
    // As large as the box allows without changing its proportions, centred in it, in the
    // screen's own pixels.
    const qreal ratio = JvImage1->devicePixelRatioF();
    // Room is measured in device pixels; for example, with a 179 by 135 contents rectangle at
    // ratio 2 the room is 358 by 270, and a 1000 by 500 picture scales to 358 by 179.
    const QSize room = (QSizeF(JvImage1->contentsRect().size()) * ratio).toSize();
    QPixmap shown =
        QPixmap::fromImage(picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // With the ratio set, the label draws that pixmap at its logical size, here 179 by 89.5, sharp
    // on a high-density screen.
    shown.setDevicePixelRatio(ratio);
    JvImage1->setPixmap(shown);
}

void TStationPage::SetHintsCaption(bool on)
{
    // Only the caption changes here; the hints themselves live on each control as tooltip and
    // status tip.
    LblHints->setText(on ? QStringLiteral("Hints On") : QStringLiteral("Hints Off"));
}
