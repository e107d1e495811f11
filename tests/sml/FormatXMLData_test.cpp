// Re-indentation of XML text for display.
#include "sml/EXMLDocError.h"
#include "sml/FormatXMLData.h"
#include "sml/TXMLDocument.h"

#include <gtest/gtest.h>

// The expected text uses two line endings. The declaration, the comment, the processing
// instruction and the closing root tag end in "\r\n". Lines inside the root end in "\n", and each
// level below the root adds two spaces. The empty <Empty></Empty> comes back as <Empty/>.
TEST(FormatXMLData, IndentsTwoSpacesPerLevelBelowTheRoot)
{
    const QString input = "<?xml version=\"1.0\" standalone=\"yes\"?><!-- station --><?app mode?>"
                          "<KOVA_Station a=\"1\" b=\"\"><TitleBlock><Version SML=\"1\"/><SysOp>Ann"
                          "</SysOp><Empty></Empty></TitleBlock><EquipmentSetup/></KOVA_Station>";
    EXPECT_EQ(FormatXMLData(input).toStdString(), "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n"
                                                  "<!-- station -->\r\n"
                                                  "<?app mode?>\r\n"
                                                  "<KOVA_Station a=\"1\" b=\"\">\n"
                                                  "  <TitleBlock>\n"
                                                  "    <Version SML=\"1\"/>\n"
                                                  "    <SysOp>Ann</SysOp>\n"
                                                  "    <Empty/>\n"
                                                  "  </TitleBlock>\n"
                                                  "  <EquipmentSetup/>\n"
                                                  "</KOVA_Station>\r\n");
}

TEST(FormatXMLData, Declarations)
{
    // An empty input gives an empty output. An "encoding" attribute on an element, or in a
    // processing instruction other than the declaration, is kept. A declared UTF-8 or windows-1252
    // encoding is removed from the declaration, and UTF-16 is kept. The "\r\n" already after the
    // declaration is not doubled.
    const struct {
        const char *input;
        const char *output;
    } cases[] = {
        {"", ""},
        {"<r/>", "<r/>\r\n"},
        {"<r encoding=\"x\"/>", "<r encoding=\"x\"/>\r\n"},
        {"<?xmlpi encoding=\"x\"?><r/>", "<?xmlpi encoding=\"x\"?>\r\n<r/>\r\n"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>", "<?xml version=\"1.0\"?>\r\n<r/>\r\n"},
        {"<?xml version=\"1.0\" encoding='windows-1252'?>\r\n<r/>",
         "<?xml version=\"1.0\"?>\r\n<r/>\r\n"},
        {"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/>",
         "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<r/>\r\n"},
    };
    // Streaming c.input after a failed expectation names the case that failed.
    for (const auto &c : cases)
        EXPECT_EQ(FormatXMLData(QString::fromUtf8(c.input)).toStdString(), c.output) << c.input;
}

TEST(FormatXMLData, MixedContentKeepsItsTextAndAlreadyFormattedTextIsStable)
{
    // The text pieces of mixed content stay as they are, with "a" right after the opening tag. The
    // element and the CDATA section each get two spaces before them and a newline after them.
    EXPECT_EQ(FormatXMLData("<r>a<b/>c<![CDATA[d]]></r>").toStdString(),
              "<r>a  <b/>\nc  <![CDATA[d]]>\n</r>\r\n");
    // The input holds entity references in an attribute value and in text. A second formatting
    // pass must leave the first result unchanged, references included.
    const QString once = FormatXMLData("<r><a><b x=\"&amp;&lt;\">t &gt; u</b></a><c/></r>");
    EXPECT_EQ(FormatXMLData(once), once);
}

TEST(FormatXMLData, TheResultLoadsBackToTheSameTree)
{
    // The input covers a prefixed namespace whose URI holds '?' and an escaped '&', a prefixed
    // attribute, an element whose whole text is one space, and a non-ASCII character.
    const QString input =
        "<?xml version=\"1.0\"?><!--c--><r xmlns:p=\"urn:x?a&amp;b\" p:k=\"v\"><p:a "
        "q=\"1\">x</p:a><b> </b><c><d>é</d><e/></c></r>";
    TXMLDocument original;
    original.LoadFromXML(input);
    TXMLDocument formatted;
    formatted.LoadFromXML(FormatXMLData(input));
    // Both documents must save the same text. So the indentation added by the formatter is dropped
    // again on load, while the single-space value of b survives.
    EXPECT_EQ(formatted.SaveToXML(), original.SaveToXML());
    // The round trip must decode the &amp; in the xmlns value to a plain '&' in the namespace URI.
    EXPECT_EQ(formatted.DocumentElement()->ChildNodes()->Nodes("p:a")->NamespaceURI(), "urn:x?a&b");
}

TEST(FormatXMLData, MalformedTextThrowsTheParseError)
{
    // The message has three parts joined by "\r\n": the parser's reason, "Line: " with the line
    // number, and the source line.
    try {
        FormatXMLData("<r><a></r>");
        // FAIL is reached only when FormatXMLData returns instead of throwing.
        FAIL() << "no error";
    } catch (const EXMLDocError &e) {
        EXPECT_STREQ(e.what(),
                     "Opening and ending tag mismatch: a line 1 and r\r\nLine: 1\r\n<r><a></r>");
    }
}

TEST(FormatXMLData, KeepsAttributesAndNamespaceDeclarationsInDocumentOrder)
{
    // Besides the order, the expected outputs show more. A single-quoted value comes back
    // double-quoted. A '>' inside an attribute value is written as &gt;. Comment and CDATA text is
    // copied as written.
    const struct {
        const char *input;
        const char *output;
    } cases[] = {
        // The default document's root: the schema location comes before its declaration.
        {"<KOVA_Station xsi:noNamespaceSchemaLocation=\"s.xsd\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/>",
         "<KOVA_Station xsi:noNamespaceSchemaLocation=\"s.xsd\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/>\r\n"},
        {"<r xmlns:a=\"urn:a\" x=\"1\" xmlns:b=\"urn:b\" y='2'><c z=\"3\" xmlns=\"urn:c\"/></r>",
         "<r xmlns:a=\"urn:a\" x=\"1\" xmlns:b=\"urn:b\" y=\"2\">\n"
         "  <c z=\"3\" xmlns=\"urn:c\"/>\n</r>\r\n"},
        // Markup-like text in comments, values and CDATA does not confuse the order.
        {"<!-- <q xmlns:z=\"u\"/> --><r a=\"&lt;s xmlns:n='x'>\" xmlns:m=\"urn:m\">"
         "<![CDATA[<t b='1'>]]></r>",
         "<!-- <q xmlns:z=\"u\"/> -->\r\n<r a=\"&lt;s xmlns:n='x'&gt;\" "
         "xmlns:m=\"urn:m\">\n  <![CDATA[<t b='1'>]]>\n</r>\r\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatXMLData(QString::fromUtf8(c.input)).toStdString(), c.output) << c.input;

    // Saved as loaded, also through a document.
    TXMLDocument document;
    // Loading into a TXMLDocument and saving must also keep the schema-location attribute ahead of
    // its xmlns:xsi declaration.
    document.LoadFromXML(QString::fromUtf8(cases[0].input));
    EXPECT_EQ(document.SaveToXML().toStdString(), cases[0].output);
}
