// The station data sheet read back as people and scripts read it: the PDF's text through
// pdftotext, its pages through pdftoppm. Every value the document sets is on the sheet,
// the optional parts exactly when the document has them, long texts wrap and continue
// instead of being cut, and reading the document changes nothing.
#include "sheet/StationSheet.h"

#include "sml/FloatText.h"
#include "sml/GeneratedSML.h"
#include "sml/KOVA_SML.h"

#include "support/PdfTools.h"
#include "support/TestSupport.h"

#include <QPageSize>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace
{

std::unique_ptr<TXMLDocument> DefaultDocument()
{
    auto document = std::make_unique<TXMLDocument>(StationDocumentReadOptions);
    LoadGeneratedSML(*document);
    return document;
}

IXMLNode Find(TXMLDocument &document, const QStringList &path)
{
    IXMLNode node = document.DocumentElement();
    for (const QString &name : path)
        node = node ? node->ChildNodes()->FindNode(name) : IXMLNode();
    return node;
}

class StationSheet : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    void SetUp() override { ORVANE_REQUIRE_PDF_TOOLS(); }

    // The sheet of the document as a PDF file.
    QString Pdf(TXMLDocument &document, QPageSize::PageSizeId size = QPageSize::A4)
    {
        const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
        testsupport::writeFile(pdf, StationSheetPdf(document, QPageSize(size)));
        return pdf;
    }
};

// Gives every attribute below the root a value of its own (numbers 1001, 1002, ..., other
// texts w1x, w2x, ...; booleans keep theirs), and every text-only element too. Returns
// the values given.
void GiveOwnValues(const IXMLNode &element, QStringList &values)
{
    QStringList names;
    for (int i = 0; i < element->AttributeNodes()->Count(); ++i)
        names << element->AttributeNodes()->Nodes(i)->NodeName();
    for (const QString &name : names) {
        const QString text = element->GetAttribute(name).value_or(QString());
        if (name.contains(QLatin1Char(':')) || !text.compare(QLatin1String("true")) ||
            !text.compare(QLatin1String("false")))
            continue;
        // Numbers with more digits than a float holds: the sheet must not round them.
        values << (XMLTextToDouble(text) ? QStringLiteral("%1.123456789").arg(1001 + values.size())
                                         : QStringLiteral("w%1x").arg(values.size() + 1));
        element->SetAttribute(name, values.last());
    }
    for (int i = 0; i < element->ChildNodes()->Count(); ++i) {
        const IXMLNode child = element->ChildNodes()->Nodes(i);
        if (child->NodeType() != TNodeType::ntElement)
            continue;
        if (child->IsTextElement() && child->AttributeNodes()->Count() == 0) {
            values << QStringLiteral("w%1x").arg(values.size() + 1);
            child->SetText(values.last());
        } else {
            GiveOwnValues(child, values);
        }
    }
}

// The word stands alone (or before the degree sign that follows an angle).
bool HasWord(const QString &text, const QString &word)
{
    return text.contains(QRegularExpression(
        QStringLiteral("(^|\\s)%1(\\s|$|\u00B0)").arg(QRegularExpression::escape(word))));
}

} // namespace

TEST_F(StationSheet, EveryValueTheDocumentSetsIsOnTheSheet)
{
    const auto document = DefaultDocument();
    QStringList values;
    GiveOwnValues(document->DocumentElement(), values);
    Find(*document, {"TitleBlock", "Location"})->SetText(QStringLiteral("Station7x"));
    Find(*document, {"TitleBlock", "Target"})->SetAttribute(QStringLiteral("Falsified"), "false");
    values << QStringLiteral("Station7x");
    ASSERT_GT(values.size(), 90) << "every attribute of the default document, below the root";

    const QString text = pdftools::Text(Pdf(*document));
    for (const QString &value : values)
        EXPECT_TRUE(HasWord(text, value)) << value << " is missing";
    // Yes-or-no values, and numbers with their units.
    for (const char *line : {"Falsified no", "Locked to the sky map yes", "Stereo yes",
                             "Sampling rate 10", "Bandwidth 10", "Latitude 10"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line;
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Sampling rate [\\d.]+ Hz"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Latitude [\\d.]+\u00B0"))));
}

TEST_F(StationSheet, ShowsExactlyTheOptionalPartsAndTheKindsTheDocumentHas)
{
    struct Part {
        QStringList Path;
        const char *Heading;
    };
    const Part antenna[] = {{{"LNA"}, "LNA \u00B7 low-noise amplifier"},
                            {{"L1"}, "L1 \u00B7 line loss"},
                            {{"BPF"}, "BPF \u00B7 band-pass filter"},
                            {{"L2"}, "L2 \u00B7 line loss"},
                            {{"RFAmp"}, "RF amplifier"},
                            {{"L3"}, "L3 \u00B7 line loss"}};
    const Part receiver[] = {{{"AnalogFilter"}, "Analogue filter"},
                             {{"WeightingWindow"}, "Weighting window"},
                             {{"DSP"}, "DSP \u00B7 signal processing"},
                             {{"DigitalFilter"}, "Digital filter"}};
    // Two documents, each without every other optional part, so that each part is seen
    // both present and absent; one with a steerable mount and another shape, one with a
    // drift-scan mount and a dish.
    for (int half = 0; half < 2; ++half) {
        SCOPED_TRACE(half);
        const auto document = DefaultDocument();
        std::vector<std::pair<QString, bool>> expected;
        int index = 0;
        const auto take = [&](const QStringList &owner, const Part &part) {
            const bool keep = index++ % 2 == half;
            if (!keep)
                Find(*document, owner)->ChildNodes()->Delete(part.Path.first());
            expected.emplace_back(QString::fromUtf8(part.Heading), keep);
        };
        for (const Part &part : antenna)
            take({"EquipmentSetup", "Antenna"}, part);
        for (const Part &part : receiver)
            take({"EquipmentSetup", "Receiver"}, part);
        const IXMLNode mount = Find(*document, {"EquipmentSetup", "Antenna", "Mount"});
        const IXMLNode shape = Find(*document, {"EquipmentSetup", "Antenna", "Shape"});
        mount->ChildNodes()->Delete(QStringLiteral("BirdBath"));
        mount->AddChild(half ? QStringLiteral("DriftScan") : QStringLiteral("AzEl"))
            ->SetAttribute(half ? QStringLiteral("Azimuth") : QStringLiteral("MaximumAzimuth"),
                           "271.5");
        if (half == 0) {
            shape->ChildNodes()->Delete(QStringLiteral("Circular"));
            shape->AddChild(QStringLiteral("Other"))->SetAttribute(QStringLiteral("HPBW"), "7.25");
        }
        expected.emplace_back(QStringLiteral("Kind bird bath (fixed, pointing up)"), false);
        expected.emplace_back(QStringLiteral("Kind azimuth-elevation"), half == 0);
        expected.emplace_back(QStringLiteral("Azimuth to 271.5\u00B0"), half == 0);
        expected.emplace_back(QStringLiteral("Kind drift scan"), half == 1);
        expected.emplace_back(QStringLiteral("Azimuth 271.5\u00B0"), half == 1);
        expected.emplace_back(QStringLiteral("Kind other shape"), half == 0);
        expected.emplace_back(QStringLiteral("Half-power beam width 7.25\u00B0"), half == 0);
        expected.emplace_back(QStringLiteral("Kind circular dish"), half == 1);

        const QStringList lines = pdftools::Text(Pdf(*document)).split(QLatin1Char('\n'));
        for (const auto &[line, present] : expected)
            EXPECT_EQ(lines.contains(line), present) << line;
    }
}

TEST_F(StationSheet, LongTextsWrapInsideThePageAndContinueOnTheNext)
{
    // A note of many words, one far longer than a page, and a file name without a blank:
    // every word is on the sheet, in order, on several lines, and no word reaches past
    // the margins.
    struct Case {
        int Words;
        int LeastLines;
    } cases[] = {{120, 3}, {4000, 200}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Words);
        const auto document = DefaultDocument();
        QStringList note;
        for (int i = 0; i < c.Words; ++i)
            note << QStringLiteral("n%1o").arg(i);
        Find(*document, {"TitleBlock", "Target"})
            ->SetAttribute(QStringLiteral("Note"), note.join(QLatin1Char(' ')));
        const QString path = QStringLiteral("/srv/station/recordings/") + QString(180, 'p') +
                             QStringLiteral("/night.wav");
        Find(*document, {"TitleBlock", "Files"})->SetAttribute(QStringLiteral("WAV"), path);
        const QString pdf = Pdf(*document);

        std::vector<pdftools::TPage> pages;
        const std::vector<pdftools::TWord> words = pdftools::Words(pdf, &pages);
        int next = 0;
        std::set<std::pair<int, int>> lines;
        const double margin = 15 / 25.4 * 72 - 0.5;
        for (const pdftools::TWord &word : words) {
            EXPECT_GE(word.XMin, margin) << word.Text;
            EXPECT_LE(word.XMax, pages[word.Page].Width - margin) << word.Text;
            EXPECT_LE(word.YMax, pages[word.Page].Height - margin) << word.Text;
            if (next < note.size() && word.Text == note[next]) {
                ++next;
                lines.insert({word.Page, int(word.YMin)});
            }
        }
        EXPECT_EQ(next, note.size()) << "the note stops at word " << next;
        EXPECT_GE(int(lines.size()), c.LeastLines);
        QString all = pdftools::Text(pdf);
        all.remove(QRegularExpression(QStringLiteral("\\s")));
        EXPECT_TRUE(all.contains(path)) << "the file name is cut";
    }
}

TEST_F(StationSheet, FillsTwoPagesOfEitherSizeWithTheDiagramDrawn)
{
    const auto document = DefaultDocument();
    struct Case {
        QPageSize::PageSizeId Size;
        double Width, Height;
    } cases[] = {{QPageSize::A4, 595.3, 841.9}, {QPageSize::Letter, 612, 792}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Width);
        const QString pdf = Pdf(*document, c.Size);
        std::vector<pdftools::TPage> pages;
        pdftools::Words(pdf, &pages);
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_NEAR(pages[0].Width, c.Width, 0.5);
        EXPECT_NEAR(pages[0].Height, c.Height, 0.5);
        EXPECT_TRUE(pdftools::Text(pdf).contains(QStringLiteral("page 2 of 2")));
        // The diagram's boxes in their colours (the feed's light blue, the receiver's green).
        const QImage page = pdftools::Page(pdf, 2, 40);
        ASSERT_FALSE(page.isNull());
        int blue = 0, green = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                blue += page.pixel(x, y) == qRgb(0xd7, 0xe6, 0xf5);
                green += page.pixel(x, y) == qRgb(0xcf, 0xe8, 0xc6);
            }
        EXPECT_GT(blue, 50);
        EXPECT_GT(green, 50);
    }
}

TEST_F(StationSheet, ReadingTheDocumentChangesNothingAndAddsNothing)
{
    // A sparse document: the sheet shows what it has and creates none of what it lacks.
    TXMLDocument document(StationDocumentReadOptions);
    document.LoadFromXML(QStringLiteral(
        "<KOVA_Station><TitleBlock><Target TargetName=\"Cas A\"/><Personel><SysOp/></Personel>"
        "</TitleBlock><EquipmentSetup><Receiver><A_To_D SamplingRate=\"48000\"/></Receiver>"
        "</EquipmentSetup></KOVA_Station>"));
    const QString before = document.SaveToXML();
    const QString text = pdftools::Text(Pdf(document));
    EXPECT_EQ(document.SaveToXML(), before);
    EXPECT_FALSE(document.Modified());
    for (const char *shown :
         {"Cas A", "Operator \u2014", "Receiver chain", "Sampling rate 48000 Hz"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown;
    for (const char *absent : {"Antenna chain", "Observers", "Tuning", "Files"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << absent;
}
