/*
 * Tests for TStationPage, the form that shows a KOVA station title block and writes edits back
 * into it. Doc loads an XML text and keeps its typed title block. Each test passes that block to
 * TitleSMLToControls to fill the widgets, then to TitleControlsToSML, through collect, to write
 * them back. The checks cover the starting texts and states, each shown item and its fallback,
 * which elements the show step creates, how positions keep their digits, and where a document
 * error stops the show step.
 */
#include "editor/TIndicatorLight.h"
#include "editor/TNumericEntry.h"
#include "editor/TStationPage.h"
#include "support/Controls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// Holds every item the page maps. The escaped ampersand in Note must come out as a plain "&",
// HitID is negative and KOVADataID is the largest int. The position test swaps the exact texts
// Latitude="51.5" and Longitude="-0.25", so those spellings must stay as written here.
const char *const kFullTitleBlock = R"(<KOVA_Station><TitleBlock>
<Version XML="1.0" SML="2.1" KOVA="3.2" CreatedOn="09/12/2026 22:00:00"/>
<Target ConstellationName="Lyra" ConstID="7" TargetName="Vega" TargetID="42" ScanID="1001" HitID="-5" KOVADataID="2147483647" Falsified="true" Note="strong &amp; narrow"/>
<CreatedOn Date="2026-12-09" Time="22:00"/>
<OperatingMode>Stare</OperatingMode>
<Location GridSquare="JO01" Latitude="51.5" Longitude="-0.25"/>
<Personel><SysOp>Ann</SysOp><Observers>Bo, Cy</Observers></Personel>
<Files SML="/data/obs/a.sml" JPG="/data/obs/a.jpg" WAV="/data/obs/a.wav"/>
</TitleBlock></KOVA_Station>)";

// A document and its typed title block.
struct Doc {
    // The document is loaded first because the title block is looked up in the tree that the load
    // builds.
    explicit Doc(const char *xml)
    {
        document.LoadFromXML(QString::fromUtf8(xml));
        title = GetKOVA_Station(document)->Get_TitleBlock();
    }
    // Serializes only the title block, which the round-trip test compares before and after a
    // collect.
    QString xml() const { return title->XML(); }

    TXMLDocument document;
    IXMLKOVA_Station_TitleBlock title;
};

class StationPage : public ::testing::Test
{
protected:
    // Every numeric entry gets the C locale, so a typed or shown "51.5" uses a dot on any system.
    // The loop only reaches entries that already exist when the page is built.
    StationPage()
    {
        page.setLocale(QLocale::c());
        for (TNumericEntry *field : page.findChildren<TNumericEntry *>())
            field->setLocale(QLocale::c());
        page.InstallSMLGroup(new QGroupBox(QStringLiteral("SML")));
    }

    // The default SML path and the fixed JPG and WAV paths match kFullTitleBlock, so a collect on
    // that block leaves its Files element as it was.
    void collect(Doc &doc, const QString &sml = QStringLiteral("/data/obs/a.sml"))
    {
        page.TitleControlsToSML(doc.title, sml, QStringLiteral("/data/obs/a.jpg"),
                                QStringLiteral("/data/obs/a.wav"));
    }

    TStationPage page;
};

TEST_F(StationPage, StartsWithTheListedTextsAndHints)
{
    // The leading spaces in the WAV name and button text are part of the expected text. "&&" is
    // the button text as stored, not as drawn.
    const std::pair<QWidget *, const char *> texts[] = {
        {Ctl<QLabel>(page, "lblTitleBlock"), "KOVA Station"},
        {Ctl<QLabel>(page, "LblHints"), "LblHints"},
        {Ctl<QLineEdit>(page, "edObserverNames"), "none"},
        {Ctl<QLineEdit>(page, "edGridSquare"), "text"},
        {Ctl<TNumericEntry>(page, "neDecLat"), "0.0"},
        {Ctl<TNumericEntry>(page, "neConstID"), "0"},
        {Ctl<QLabel>(page, "lblXMLVersion"), "[no doc. loaded]"},
        {Ctl<QLineEdit>(page, "edWAVFileName"), " {WAV file Name - auto set}"},
        {Ctl<QLineEdit>(page, "edJPGFileName"), "{JPG file Name - auto set}"},
        {Ctl<QGroupBox>(page, "gbStationLocation"), "Station Location and Grid Square  Identifier"},
        {Ctl<QPushButton>(page, "btnSaveWAV"), " Tag && Save"},
        {Ctl<QPushButton>(page, "btnSaveAsJPG"), "Tag && SaveAs"},
    };
    for (const auto &[widget, text] : texts) {
        QString shown;
        // Each widget class gives its text through a different getter. Numeric entries are read
        // through the QLineEdit branch.
        if (auto *l = qobject_cast<QLabel *>(widget))
            shown = l->text();
        else if (auto *e = qobject_cast<QLineEdit *>(widget))
            shown = e->text();
        else if (auto *g = qobject_cast<QGroupBox *>(widget))
            shown = g->title();
        else if (auto *b = qobject_cast<QPushButton *>(widget))
            shown = b->text();
        // The object name is added to the message so a failure names its widget.
        EXPECT_EQ(shown.toStdString(), text) << widget->objectName().toStdString();
    }
    // Short text as tooltip, long text as status tip; a hint without "|" is both.
    EXPECT_EQ(Ctl<QLineEdit>(page, "edConstellationName")->toolTip(), "Constellation");
    EXPECT_EQ(Ctl<QLineEdit>(page, "edConstellationName")->statusTip(), "Location of the Target");
    EXPECT_EQ(Ctl<QLineEdit>(page, "edTargetName")->toolTip(), "Star:Star name or other target");
    EXPECT_EQ(Ctl<QLineEdit>(page, "edTargetName")->statusTip(), "Star:Star name or other target");
    EXPECT_EQ(Ctl<QGroupBox>(page, "gbFiles")->toolTip(), "");
    EXPECT_EQ(Ctl<QGroupBox>(page, "gbFiles")->statusTip(), "Select *.SML and *.WAV files");

    // Falsified and HitID start locked while the latitude entry is editable. Only the WAV save
    // button starts disabled.
    EXPECT_FALSE(Ctl<QCheckBox>(page, "cbFalsified")->isEnabled());
    EXPECT_FALSE(Ctl<TNumericEntry>(page, "neHitID")->EditorEnabled());
    EXPECT_TRUE(Ctl<TNumericEntry>(page, "neDecLat")->EditorEnabled());
    EXPECT_EQ(Ctl<QLabel>(page, "JvImage1")->size(), QSize(181, 137));
    EXPECT_FALSE(Ctl<QPushButton>(page, "btnSaveWAV")->isEnabled());
    EXPECT_TRUE(Ctl<QPushButton>(page, "btnSaveJPG")->isEnabled());
    EXPECT_FALSE(Ctl<TIndicatorLight>(page, "ledWAVOpen")->Lit());
    EXPECT_TRUE(Ctl<QLineEdit>(page, "edWAVFileName")->isReadOnly());
}

TEST_F(StationPage, ShowsEveryMappedItem)
{
    Doc doc(kFullTitleBlock);
    page.TitleSMLToControls(doc.title);
    const std::pair<QWidget *, const char *> texts[] = {
        {Ctl<QLabel>(page, "lblXMLVersion"), "1.0"},
        {Ctl<QLabel>(page, "lblSMLVersion"), "2.1"},
        {Ctl<QLabel>(page, "lblKOVAVersion"), "3.2"},
        {Ctl<QLineEdit>(page, "edDateTimeUTC"), "09/12/2026 22:00:00"},
        {Ctl<QLineEdit>(page, "edConstellationName"), "Lyra"},
        {Ctl<QLineEdit>(page, "edTargetName"), "Vega"},
        {Ctl<QLineEdit>(page, "edTargetNote"), "strong & narrow"},
        {Ctl<QLineEdit>(page, "edOpMode"), "Stare"},
        {Ctl<QLineEdit>(page, "edGridSquare"), "JO01"},
        {Ctl<QLineEdit>(page, "edSysOpName"), "Ann"},
        {Ctl<QLineEdit>(page, "edObserverNames"), "Bo, Cy"},
        {Ctl<TNumericEntry>(page, "neDecLat"), "51.5"},
        {Ctl<TNumericEntry>(page, "neDecLon"), "-0.25"},
    };
    for (const auto &[widget, text] : texts) {
        const auto *label = qobject_cast<QLabel *>(widget);
        // Anything that is not a label is read as a line edit, which includes the numeric entries
        // in the table.
        const QString shown = label ? label->text() : qobject_cast<QLineEdit *>(widget)->text();
        EXPECT_EQ(shown.toStdString(), text) << widget->objectName().toStdString();
    }
    // Identifiers are checked as ints. The largest int, 2147483647, must come through unchanged.
    EXPECT_EQ(Ctl<TNumericEntry>(page, "neConstID")->ValueAsInt(), 7);
    EXPECT_EQ(Ctl<TNumericEntry>(page, "neTargetID")->ValueAsInt(), 42);
    EXPECT_EQ(Ctl<TNumericEntry>(page, "neScanID")->ValueAsInt(), 1001);
    EXPECT_EQ(Ctl<TNumericEntry>(page, "neHitID")->ValueAsInt(), -5);
    EXPECT_EQ(Ctl<TNumericEntry>(page, "neKOVADataID")->ValueAsInt(), 2147483647);
    EXPECT_TRUE(Ctl<QCheckBox>(page, "cbFalsified")->isChecked());
    EXPECT_EQ(Ctl<TNumericEntry>(page, "neDecLat")->Value(), 51.5);
}

TEST_F(StationPage, ShowThenCollectLeavesACompleteTitleBlockAsItWas)
{
    Doc doc(kFullTitleBlock);
    const QString before = doc.xml();
    page.TitleSMLToControls(doc.title);
    collect(doc);
    // Equal XML means a show followed by a collect rewrites each mapped item with its own value.
    EXPECT_EQ(doc.xml().toStdString(), before.toStdString());
}

TEST_F(StationPage, PositionsKeepEveryDigitTheDocumentOrTheOperatorGaveThem)
{
    // A position left alone keeps its text, however many digits single precision would
    // drop; one typed is written with every digit its double holds.
    const struct {
        const char *latitude, *longitude; // in the document
        const char *typed;                // into neDecLat, or nullptr
        const char *written;              // the Location element after the collect
    } cases[] = {
        {"51.47793212", "-0.00148762", nullptr,
         R"(<Location GridSquare="JO01" Latitude="51.47793212" Longitude="-0.00148762"/>)"},
        {"5.147793212E1", "-1.48762e-3", nullptr,
         R"(<Location GridSquare="JO01" Latitude="5.147793212E1" Longitude="-1.48762e-3"/>)"},
        {"51.5", "-0.00148762", "51.47793212",
         R"(<Location GridSquare="JO01" Latitude="51.47793212" Longitude="-0.00148762"/>)"},
        {"51.47793212", "-0.25", "40.5",
         R"(<Location GridSquare="JO01" Latitude="40.5" Longitude="-0.25"/>)"},
    };
    // The one fixture page serves every case. Each show overwrites what the case before it left in
    // the entries.
    for (const auto &c : cases) {
        QString xml = QString::fromUtf8(kFullTitleBlock);
        xml.replace(QStringLiteral("Latitude=\"51.5\""),
                    QStringLiteral("Latitude=\"%1\"").arg(QLatin1String(c.latitude)));
        xml.replace(QStringLiteral("Longitude=\"-0.25\""),
                    QStringLiteral("Longitude=\"%1\"").arg(QLatin1String(c.longitude)));
        Doc doc(xml.toUtf8().constData());
        page.TitleSMLToControls(doc.title);
        // selectAll followed by typing replaces the whole text, and Return commits it. Without
        // typing, the shown text is kept exactly, including the "5.147793212E1" spelling.
        if (c.typed) {
            auto *field = Ctl<TNumericEntry>(page, "neDecLat");
            field->selectAll();
            QTest::keyClicks(field, c.typed);
            QTest::keyClick(field, Qt::Key_Return);
        }
        collect(doc);
        // Only the Location element is compared. The latitude text in the message names the case
        // that failed.
        EXPECT_EQ(doc.title->Get_Location()->XML().toStdString(), c.written) << c.latitude;
    }
}

TEST_F(StationPage, ShowingADocumentKeepsItsPositionThroughTheNextSave)
{
    // The position of a shown document must be what the next save writes, not the
    // previous document's position or 0.
    Doc first(kFullTitleBlock);
    page.TitleSMLToControls(first.title);
    Doc second(
        R"(<KOVA_Station><TitleBlock><Target ConstID="1" TargetID="1" ScanID="1" HitID="1" KOVADataID="1" Falsified="false"/>
<Location GridSquare="IO91" Latitude="51.4778" Longitude="-0.0015"/></TitleBlock></KOVA_Station>)");
    page.TitleSMLToControls(second.title);
    // The display rounds to two decimals, so 51.4778 shows as "51.48".
    EXPECT_EQ(Ctl<TNumericEntry>(page, "neDecLat")->text(), "51.48");
    collect(second);
    const auto location = second.title->Get_Location();
    // Reading 51.4778 back shows the collect wrote the second document's value, not the first's
    // 51.5 and not the rounded display text.
    EXPECT_EQ(location->Get_Latitude(), 51.4778f);
    EXPECT_EQ(location->Get_Longitude(), -0.0015f);
    // Falsified="false" clears the check set by the first document.
    EXPECT_FALSE(Ctl<QCheckBox>(page, "cbFalsified")->isChecked());
}

TEST_F(StationPage, MissingItemsShowTheirFallBacksAndTheCollectWritesThem)
{
    // Version has no XML, SML or KOVA attribute, Location has no position, Personel has no
    // Observers and Target has no Note.
    Doc doc(R"(<KOVA_Station><TitleBlock><Version CreatedOn="x"/>
<Target ConstID="1" TargetID="2" ScanID="3" HitID="4" KOVADataID="5" Falsified="false"/>
<Location GridSquare="JO01"/><Personel><SysOp>Ann</SysOp></Personel></TitleBlock></KOVA_Station>)");
    // Stale values are placed first so the checks prove the show step resets them rather than
    // keeping them.
    Ctl<TNumericEntry>(page, "neDecLat")->SetValue(12);
    Ctl<QLineEdit>(page, "edTargetNote")->setText(QStringLiteral("old note"));
    page.TitleSMLToControls(doc.title);
    EXPECT_EQ(Ctl<QLabel>(page, "lblXMLVersion")->text(), "unknown");
    EXPECT_EQ(Ctl<QLabel>(page, "lblSMLVersion")->text(), "unknown");
    EXPECT_EQ(Ctl<QLabel>(page, "lblKOVAVersion")->text(), "unknown");
    EXPECT_EQ(Ctl<QLineEdit>(page, "edObserverNames")->text(), "No Observers");
    EXPECT_EQ(Ctl<QLineEdit>(page, "edTargetNote")->text(), "");
    EXPECT_EQ(Ctl<TNumericEntry>(page, "neDecLat")->Value(), 0);

    // The collect writes the fallbacks into the document: "unknown" versions, "No Observers" and
    // an empty Note attribute.
    collect(doc);
    const auto version = doc.title->Get_Version();
    EXPECT_EQ(version->GetAttribute("SML"), QStringLiteral("unknown"));
    EXPECT_EQ(version->GetAttribute("KOVA"), QStringLiteral("unknown"));
    EXPECT_EQ(doc.title->Get_Personel()->Get_Observers(), "No Observers");
    EXPECT_TRUE(doc.title->Get_Target()->HasAttribute("Note"));
    EXPECT_EQ(doc.title->Get_Target()->Get_Note(), "");

    // Markup in a version is shown as typed, not rendered as a bold "2".
    doc.title->Get_Version()->SetAttribute(QStringLiteral("SML"), QStringLiteral("<b>2</b>"));
    page.TitleSMLToControls(doc.title);
    // A rendered bold "2" would be narrower than the literal "<b>2". A wider size hint means the
    // markup is laid out as plain characters.
    EXPECT_GT(Ctl<QLabel>(page, "lblSMLVersion")->sizeHint().width(),
              Ctl<QLabel>(page, "lblSMLVersion")
                  ->fontMetrics()
                  .horizontalAdvance(QStringLiteral("<b>2")));
}

TEST_F(StationPage, APositionThatIsNotANumberShowsZeroAndStopsNothing)
{
    // "north" is not a number, and "1e99" also shows as 0 according to the checks below.
    Doc doc(
        R"(<KOVA_Station><TitleBlock><Target ConstID="0" TargetID="0" ScanID="0" HitID="0" KOVADataID="0" Falsified="false"/>
<Location Latitude="north" Longitude="1e99"/><Personel><SysOp>Ann</SysOp></Personel></TitleBlock></KOVA_Station>)");
    // Nonzero starting values make a shown 0 prove the show step reset them.
    Ctl<TNumericEntry>(page, "neDecLat")->SetValue(5);
    Ctl<TNumericEntry>(page, "neDecLon")->SetValue(6);
    page.TitleSMLToControls(doc.title);
    EXPECT_EQ(Ctl<TNumericEntry>(page, "neDecLat")->Value(), 0);
    EXPECT_EQ(Ctl<TNumericEntry>(page, "neDecLon")->Value(), 0);
    // The SysOp name is shown even though the positions before it failed to parse, so the show
    // step carries on.
    EXPECT_EQ(Ctl<QLineEdit>(page, "edSysOpName")->text(), "Ann");
}

TEST_F(StationPage, ShowCreatesTheElementsItReads)
{
    Doc doc(
        R"(<KOVA_Station><TitleBlock><Target ConstID="0" TargetID="0" ScanID="0" HitID="0" KOVADataID="0" Falsified="false"/></TitleBlock></KOVA_Station>)");
    page.TitleSMLToControls(doc.title);
    // Reading Personel and SysOp adds both elements. Observers and CreatedOn stay absent, so the
    // show step does not create them.
    const IXMLNode personel = doc.title->ChildNodes()->FindNode("Personel");
    ASSERT_TRUE(personel);
    EXPECT_TRUE(personel->ChildNodes()->FindNode("SysOp"));
    EXPECT_FALSE(personel->ChildNodes()->FindNode("Observers"));
    EXPECT_FALSE(doc.title->ChildNodes()->FindNode("CreatedOn"));
}

TEST_F(StationPage, TheNameBoxesAreTheWindowsAndTheCollectRecordsItsFiles)
{
    // The window shows its current files in the name boxes; the show step leaves them
    // alone, whatever names the document records.
    Doc doc(
        R"(<KOVA_Station><TitleBlock><Target ConstID="0" TargetID="0" ScanID="0" HitID="0" KOVADataID="0" Falsified="false"/>
<Files SML="&lt;default&gt;" WAV="/a/very/long/folder/name/for/the/recordings/of/this/station/hit.wav"/></TitleBlock></KOVA_Station>)");
    page.TitleSMLToControls(doc.title);
    EXPECT_EQ(Ctl<QLineEdit>(page, "edWAVFileName")->text(), " {WAV file Name - auto set}");
    EXPECT_EQ(Ctl<QLineEdit>(page, "edJPGFileName")->text(), "{JPG file Name - auto set}");
    // A missing name is added empty by the show step, as every read of a text item adds it.
    EXPECT_EQ(doc.title->Get_Files()->GetAttribute("JPG"), QString());
    // An empty SML path overwrites the stored "<default>" with "". JPG and WAV come from the
    // collect's own paths.
    collect(doc, QString());
    const auto files = doc.title->Get_Files();
    EXPECT_EQ(files->Get_SML(), "");
    EXPECT_EQ(files->Get_JPG(), "/data/obs/a.jpg");
    EXPECT_EQ(files->Get_WAV(), "/data/obs/a.wav");
}

TEST_F(StationPage, EditsReachTheDocumentAtTheNextCollect)
{
    Doc doc(kFullTitleBlock);
    page.TitleSMLToControls(doc.title);
    // Identifiers refuse typing but step with the arrow keys.
    QTest::keyClicks(Ctl<TNumericEntry>(page, "neScanID"), "9");
    QTest::keyClick(Ctl<TNumericEntry>(page, "neScanID"), Qt::Key_Up);
    EXPECT_EQ(Ctl<TNumericEntry>(page, "neScanID")->text(), "1002");
    // The display rounds only the text: 51.4778 shows as 51.48 and is written whole.
    Ctl<TNumericEntry>(page, "neDecLat")->selectAll();
    QTest::keyClicks(Ctl<TNumericEntry>(page, "neDecLat"), "51.4778");
    QTest::keyClick(Ctl<TNumericEntry>(page, "neDecLat"), Qt::Key_Return);
    EXPECT_EQ(Ctl<TNumericEntry>(page, "neDecLat")->text(), "51.48");
    // An emptied SysOp field is written as an empty name, not skipped.
    Ctl<QLineEdit>(page, "edSysOpName")->setText(QString());
    collect(doc);
    EXPECT_EQ(doc.title->Get_Target()->Get_ScanID(), 1002);
    EXPECT_EQ(doc.title->Get_Location()->Get_Latitude(), 51.4778f);
    EXPECT_EQ(doc.title->Get_Personel()->Get_SysOp(), "");
}

TEST_F(StationPage, ADocumentErrorEndsTheShowStepAtThatItem)
{
    // ConstID="seven" cannot be read as a number. ConstellationName is shown before it and
    // TargetName after it.
    Doc doc(R"(<KOVA_Station><TitleBlock><Version XML="9"/>
<Target ConstellationName="Orion" ConstID="seven" TargetName="Rigel"/></TitleBlock></KOVA_Station>)");
    // A preset text lets the test see that items after the failing one were never shown.
    Ctl<QLineEdit>(page, "edTargetName")->setText(QStringLiteral("before"));
    // The thrown error reaches the caller as std::runtime_error.
    EXPECT_THROW(page.TitleSMLToControls(doc.title), std::runtime_error);
    EXPECT_EQ(Ctl<QLabel>(page, "lblXMLVersion")->text(), "9");
    EXPECT_EQ(Ctl<QLineEdit>(page, "edConstellationName")->text(), "Orion");
    EXPECT_EQ(Ctl<QLineEdit>(page, "edTargetName")->text(), "before");
}

} // namespace

TEST_F(StationPage, LongValuesShowTheirStart)
{
    // A one-line field too narrow for its value shows where the value begins.
    QByteArray xml(kFullTitleBlock);
    // 300 filler characters make the note far wider than the field. It has no markup characters,
    // so it can go into the XML unescaped.
    const QByteArray note = "Begins here, " + QByteArray(300, 'x') + " and ends here";
    xml.replace("strong &amp; narrow", note);
    Doc doc(xml.constData());
    // Showing the page at a fixed size gives the line edit a real width narrower than its value.
    page.resize(745, 545);
    page.show();
    page.TitleSMLToControls(doc.title);
    QLineEdit *shown = Ctl<QLineEdit>(page, "edTargetNote");
    EXPECT_EQ(shown->text(), QString::fromUtf8(note));
    // A cursor at position 0 keeps the start of the value in view.
    EXPECT_EQ(shown->cursorPosition(), 0);
}
