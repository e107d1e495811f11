// Node layer: lookups that create, indentation of added elements, the single-text rule,
// attribute writes and the change notifications they send.
#include "sml/EIntfCastError.h"
#include "sml/EXMLDocError.h"
#include "sml/TXMLDocument.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// These options turn on automatic creation, indentation and null reads of absent attributes, as
// the tests below rely on.
const TXMLDocOptions allOptions = StationDocumentOptions;

// A document loaded from xml, recording every AfterNodeChange.
struct Loaded {
    explicit Loaded(const QString &xml, TXMLDocOptions options = allOptions)
        : doc(std::make_unique<TXMLDocument>(options))
    {
        doc->LoadFromXML(xml);
        // The handler is installed after the load, so changes records only what the test itself
        // changes.
        doc->AfterNodeChange = [this](const IXMLNode &node, TNodeChange change) {
            changes.push_back({node->NodeName(), change});
        };
    }
    IXMLNode root() { return doc->DocumentElement(); }
    std::string xml() { return doc->SaveToXML().toStdString(); }

    std::unique_ptr<TXMLDocument> doc;
    // Each entry pairs the name of the node reported by AfterNodeChange with the kind of change.
    std::vector<std::pair<QString, TNodeChange>> changes;
};

using testsupport::errorOf;

class TMount;
class TAzEl : public TXMLNode
{
public:
    float Get_Azimuth() { return GetAttrSingle("Azimuth"); }
};
class TMount : public TXMLNode
{
public:
    // The child comes back as TAzEl because AfterConstruction registers that class for the name
    // "AzEl".
    std::shared_ptr<TAzEl> Get_AzEl() { return GetChildAs<TAzEl>("AzEl"); }
    // As the TypedNodes test shows, reading a missing Name creates an empty Name element.
    QString Get_Name() { return GetChildText("Name"); }
    int Get_Count() { return GetAttrInteger("Count"); }

protected:
    void AfterConstruction() override
    {
        // The registration links the child name "AzEl" to TAzEl, so wrappers made for AzEl
        // children are of that class.
        RegisterChildNode<TAzEl>("AzEl");
        TXMLNode::AfterConstruction();
    }
};

} // namespace

TEST(NodeLookup, MissingChildrenAndAttributesAreCreatedAtTheEnd)
{
    Loaded d("<r><a x=\"1\"/><b/></r>");
    // Looking up an element that exists changes nothing.
    const IXMLNode a = d.root()->ChildNodes()->Nodes("a");
    EXPECT_FALSE(d.doc->Modified());

    // Looking up a missing attribute creates it empty and marks the document modified.
    EXPECT_EQ(a->AttributeNodes()->Nodes("y")->Text(), QString());
    EXPECT_TRUE(d.doc->Modified());
    const IXMLNode c = d.root()->ChildNodes()->Nodes("c");
    // The created <c/> is appended last, with "  " before it and "\n" after it, because r already
    // has element children.
    EXPECT_EQ(d.xml(), "<r><a x=\"1\" y=\"\"/><b/>  <c/>\n</r>\r\n");
    // The lookup finds what it created, without creating it twice.
    EXPECT_EQ(d.root()->ChildNodes()->Nodes("c"), c);
    // The count is 2: x, which was loaded, and y, which the lookup created.
    EXPECT_EQ(a->AttributeNodes()->Count(), 2);
    // Element names: qualified or local name, letter case counts.
    EXPECT_EQ(d.root()->ChildNodes()->FindNode("A"), nullptr);
}

TEST(NodeLookup, WithoutAutoCreateMissingItemsFail)
{
    // With only doAttrNull, lookups never create. Missing names and out-of-range indexes throw,
    // both past the end (3) and below zero (-1).
    Loaded d("<r><a/></r>", TXMLDocOption::doAttrNull);
    EXPECT_EQ(errorOf([&] { d.root()->ChildNodes()->Nodes("b"); }), "Node \"b\" not found");
    EXPECT_EQ(errorOf([&] { d.root()->AttributeNodes()->Nodes("x"); }), "Node \"x\" not found");
    EXPECT_EQ(errorOf([&] { d.root()->ChildNodes()->Nodes(3); }), "List index out of bounds (3)");
    EXPECT_EQ(errorOf([&] { d.root()->ChildNodes()->Nodes(-1); }), "List index out of bounds (-1)");
    // The failed lookups leave the document unmodified.
    EXPECT_FALSE(d.doc->Modified());
}

TEST(NodeLookup, TheDocumentNodeCreatesOnlyAMissingRoot)
{
    Loaded d("<r/>");
    // At document level, a lookup creates a root only when there is none. With r present, "other"
    // fails.
    EXPECT_EQ(errorOf([&] { d.doc->ChildNodes()->Nodes("other"); }), "Node \"other\" not found");
    TXMLDocument empty(allOptions);
    empty.SetActive(true);
    // An activated empty document has no root, so this lookup creates "top".
    EXPECT_EQ(empty.ChildNodes()->Nodes("top")->NodeName(), "top");
    EXPECT_EQ(empty.SaveToXML(), "<top/>\r\n"); // never indented at document level
}

TEST(NodeLookup, AttributeOperationsOnOtherNodesFail)
{
    Loaded d("<r>text</r>");
    // Index 0 of r is its text child "text".
    const IXMLNode text = d.root()->ChildNodes()->Nodes(0);
    EXPECT_EQ(text->NodeType(), TNodeType::ntText);
    const std::string message = "Attributes are not supported on this node type";
    EXPECT_EQ(errorOf([&] { text->AttributeNodes(); }), message);
    EXPECT_EQ(errorOf([&] { text->SetAttribute("a", 1); }), message);
    EXPECT_EQ(errorOf([&] { text->HasAttribute("a"); }), message);
}

TEST(AddChild, IndentsAnEmptyParentOneElementPerLine)
{
    Loaded d("<Station>\r\n  <Antenna>\r\n    <Mount/>\r\n  </Antenna>\r\n</Station>");
    const IXMLNode mount = d.root()->ChildNodes()->Nodes("Antenna")->ChildNodes()->Nodes("Mount");
    // Passing -1 appends. The whitespace in the loaded text was dropped, so Mount starts with no
    // children.
    const IXMLNode azel = mount->AddChild("AzEl", -1);

    const IXMLNodeList children = mount->ChildNodes();
    ASSERT_EQ(children->Count(), 4);
    EXPECT_EQ(children->Nodes(0)->NodeType(), TNodeType::ntText);
    // Mount sits two levels down, so its closing tag is indented by "\n    " (4 spaces). The new
    // child gets that plus "  ", which is 6 spaces, and a trailing "\n    " keeps </Mount> at 4
    // spaces.
    EXPECT_EQ(children->Nodes(0)->Text(), "\n    ");
    EXPECT_EQ(children->Nodes(1)->Text(), "  ");
    EXPECT_EQ(children->Nodes(2), azel);
    EXPECT_EQ(children->Nodes(3)->Text(), "\n    ");
    // Each inserted node is one change of Mount, the element itself among them.
    EXPECT_EQ(d.changes.size(), 4u);
    for (const auto &change : d.changes)
        EXPECT_EQ(change, std::make_pair(QString("Mount"), TNodeChange::ncInsertChild));

    mount->AddChild("DriftScan", -1);
    mount->AddChild("First", 0);
    // DriftScan, appended last, gets the same 6-space indentation. First, inserted at index 0,
    // goes in before the leading whitespace and gets none of its own.
    EXPECT_EQ(d.xml(), "<Station><Antenna><Mount><First/>\n      <AzEl/>\n      "
                       "<DriftScan/>\n    </Mount></Antenna></Station>\r\n");
}

TEST(AddChild, AppendsBesideTheSiblingsOfAParentLoadedWithoutWhitespace)
{
    Loaded d("<r>\n  <a/>\n</r>");
    d.root()->AddChild("b");
    // The whitespace loaded around <a/> was dropped. The new element gets only "  " before it and
    // "\n" after it.
    EXPECT_EQ(d.xml(), "<r><a/>  <b/>\n</r>\r\n");
}

TEST(AddChild, WithoutAutoIndentAddsOnlyTheElement)
{
    Loaded d("<r><a/></r>", TXMLDocOption::doNodeAutoCreate);
    d.root()->ChildNodes()->Nodes("a")->AddChild("b");
    d.root()->AddChild("c", 0);
    // With doNodeAutoCreate alone, no whitespace is added.
    EXPECT_EQ(d.xml(), "<r><c/><a><b/></a></r>\r\n");
    // After adding c, r has two children, so index 9 is out of range.
    EXPECT_EQ(errorOf([&] { d.root()->AddChild("x", 9); }), "List index out of bounds (9)");
}

TEST(SingleText, ElementTextNeedsNoneOrOneTextChild)
{
    Loaded d("<r><empty/><one>v</one><cdata><![CDATA[a<b]]></cdata><mixed>x<i/></mixed></r>");
    const IXMLNodeList items = d.root()->ChildNodes();
    EXPECT_EQ(items->Nodes("empty")->Text(), "");
    // An empty element reads as "" through Text but as nullopt through NodeValue. Neither read
    // creates a text node.
    EXPECT_EQ(items->Nodes("empty")->NodeValue(), std::nullopt);
    EXPECT_FALSE(d.doc->Modified()); // reading the empty element is no change
    EXPECT_EQ(items->Nodes("cdata")->Text(), "a<b");
    // An element mixing text with an element refuses both reading and writing its text.
    EXPECT_EQ(errorOf([&] { items->Nodes("mixed")->Text(); }),
              "Element \"mixed\" does not contain a single text node");
    EXPECT_EQ(errorOf([&] { items->Nodes("mixed")->SetText("y"); }),
              "Element \"mixed\" does not contain a single text node");

    items->Nodes("one")->SetNodeValue(QString("w & <z>"));
    items->Nodes("empty")->SetNodeValue(12);
    items->Nodes("cdata")->SetNodeValue(TXMLValue::Null());
    // Writing escapes & and < (and >) in the text. The value 12 creates a text node in the empty
    // element. Null empties the CDATA section but keeps it.
    EXPECT_EQ(d.xml(), "<r><empty>12</empty><one>w &amp; &lt;z&gt;</one><cdata><![CDATA[]]></cdata>"
                       "<mixed>x<i/></mixed></r>\r\n");
    // Three writes give three changes. The first is an ncUpdateValue on "one".
    EXPECT_EQ(d.changes.size(), 3u);
    EXPECT_EQ(d.changes[0], std::make_pair(QString("one"), TNodeChange::ncUpdateValue));
}

TEST(Attributes, ValuesAreWrittenAsTextInPlaceOrLast)
{
    // Floats are written as doubles with 15 significant digits and trailing zeros dropped.
    // 3.14159f is 3.141590118408203... as a double and prints as 3.1415901184082. 0.0001f prints
    // as 9.99999974737875E-5 with a capital E. Quote, <, &, > are escaped, and newline, tab and CR
    // become character references so that they survive the reload.
    const struct {
        TXMLValue value;
        const char *xml;
    } cases[] = {
        {QString("text"), "<r a=\"1\" b=\"text\" c=\"3\"/>"},
        {QString(""), "<r a=\"1\" b=\"\" c=\"3\"/>"},
        {-5, "<r a=\"1\" b=\"-5\" c=\"3\"/>"},
        {qint64(-9000000000), "<r a=\"1\" b=\"-9000000000\" c=\"3\"/>"},
        {true, "<r a=\"1\" b=\"true\" c=\"3\"/>"},
        {3.14159f, "<r a=\"1\" b=\"3.1415901184082\" c=\"3\"/>"},
        {0.0001f, "<r a=\"1\" b=\"9.99999974737875E-5\" c=\"3\"/>"},
        {TXMLValue::Null(), "<r a=\"1\" c=\"3\"/>"},
        {QString("q\"<&>\n\t\r"), "<r a=\"1\" b=\"q&quot;&lt;&amp;&gt;&#10;&#9;&#13;\" c=\"3\"/>"},
    };
    for (const auto &c : cases) {
        Loaded d("<r a=\"1\" b=\"2\" c=\"3\"/>");
        // Overwriting the existing b keeps its place between a and c.
        d.root()->SetAttribute("b", c.value);
        EXPECT_EQ(d.xml(), std::string(c.xml) + "\r\n");
        // Null reports ncRemoveAttribute. Every other value reports ncAddAttribute, even when it
        // replaces b.
        const TNodeChange kind =
            c.value.IsNull() ? TNodeChange::ncRemoveAttribute : TNodeChange::ncAddAttribute;
        ASSERT_EQ(d.changes.size(), 1u);
        EXPECT_EQ(d.changes[0], std::make_pair(QString("r"), kind));
        // What is written reads back unchanged.
        Loaded back(QString::fromStdString(d.xml()));
        // A reload must give back exactly ToText of the written value, or no attribute at all for
        // Null.
        EXPECT_EQ(back.root()->GetAttribute("b"),
                  c.value.IsNull() ? std::nullopt : std::optional(c.value.ToText()));
    }
    Loaded d("<r a=\"1\"/>");
    d.root()->SetAttribute("z", 7);
    // A new attribute is appended after the existing ones.
    EXPECT_EQ(d.xml(), "<r a=\"1\" z=\"7\"/>\r\n");
}

TEST(Attributes, ReadingNeverCreates)
{
    Loaded d("<r a=\"\"/>");
    EXPECT_TRUE(d.root()->HasAttribute("a"));
    EXPECT_FALSE(d.root()->HasAttribute("b"));
    EXPECT_EQ(d.root()->GetAttribute("a"), QString(""));
    // With allOptions a missing attribute reads as nullopt.
    EXPECT_EQ(d.root()->GetAttribute("b"), std::nullopt);
    Loaded plain("<r/>", TXMLDocOption::doNodeAutoCreate);
    // Without doAttrNull a missing attribute reads as "", yet it is still not created.
    EXPECT_EQ(plain.root()->GetAttribute("b"), QString(""));
    EXPECT_FALSE(d.doc->Modified());
    EXPECT_FALSE(plain.doc->Modified());
}

TEST(Delete, RemovesOnlyTheElementOrNothing)
{
    Loaded d("<Mount><AzEl/></Mount>");
    // Deleting a missing name returns -1, reports no change, and leaves Modified false.
    EXPECT_EQ(d.root()->ChildNodes()->Delete("DriftScan"), -1);
    EXPECT_FALSE(d.doc->Modified());
    EXPECT_TRUE(d.changes.empty());

    d.root()->AddChild("DriftScan");
    const IXMLNode kept = d.root()->ChildNodes()->Nodes("DriftScan");
    // After AddChild the children are AzEl, "  ", DriftScan and "\n", so DriftScan is at index 2.
    // Only the element goes, and its whitespace stays, as the saved "  \n" shows.
    EXPECT_EQ(d.root()->ChildNodes()->Delete("DriftScan"), 2);
    EXPECT_EQ(d.xml(), "<Mount><AzEl/>  \n</Mount>\r\n");
    EXPECT_EQ(d.changes.back(), std::make_pair(QString("Mount"), TNodeChange::ncRemoveChild));
    // A wrapper of the removed element still works on the detached element.
    kept->SetAttribute("a", 1);
    // XML() of the detached node renders that node alone.
    EXPECT_EQ(kept->XML(), "<DriftScan a=\"1\"/>");
}

TEST(Whitespace, LayoutBetweenNodesIsDroppedButAWhitespaceValueStays)
{
    Loaded d("<r>\r\n\t<a> </a>\r\n  <!-- c -->\n  <b>\n</b>  <c>  x  </c>\n</r>");
    // The four children are a, the comment, b and c. The whitespace between them was dropped,
    // while the whitespace inside a, b and c stays as their text.
    EXPECT_EQ(d.root()->ChildNodes()->Count(), 4);
    EXPECT_EQ(d.root()->ChildNodes()->Nodes("a")->Text(), " ");
    EXPECT_EQ(d.root()->ChildNodes()->Nodes("b")->Text(), "\n");
    EXPECT_EQ(d.root()->ChildNodes()->Nodes("c")->Text(), "  x  ");
}

TEST(TypedNodes, RegisteredChildrenAreWrappedWithTheirClass)
{
    Loaded d("<Mount Count=\"3\"><AzEl Azimuth=\"181.5\"/><Other/></Mount>");
    // XMLNodeAs turns the binding into the TMount that the registration made for the root.
    const auto mount = XMLNodeAs<TMount>(d.doc->GetDocBinding<TMount>("Mount"));
    EXPECT_EQ(mount->Get_Count(), 3);
    EXPECT_EQ(mount->Get_AzEl()->Get_Azimuth(), 181.5f);
    // Wrappers are reused while alive, so a typed node keeps its identity.
    EXPECT_EQ(mount->Get_AzEl(), mount->Get_AzEl());
    // The root comes back as the same wrapper object as the typed binding.
    EXPECT_EQ(d.doc->DocumentElement(), mount);
    // Other has no registered class, so its wrapper is a plain node and the cast fails.
    EXPECT_EQ(errorOf([&] { XMLNodeAs<TAzEl>(mount->ChildNodes()->Nodes("Other")); }),
              "Interface not supported");
    EXPECT_EQ(mount->Get_Name(), "");
    // The Name created on read is appended with the usual "  " and "\n", and is saved as
    // <Name></Name>.
    EXPECT_EQ(d.xml(), "<Mount Count=\"3\"><AzEl Azimuth=\"181.5\"/><Other/>  <Name></Name>\n"
                       "</Mount>\r\n");

    Loaded other("<Other/>");
    // With an existing root named Other, the binding returns that root untyped, so the cast to
    // TMount fails.
    const IXMLNode root = other.doc->GetDocBinding<TMount>("Mount");
    EXPECT_EQ(root->NodeName(), "Other");
    EXPECT_EQ(errorOf([&] { XMLNodeAs<TMount>(root); }), "Interface not supported");
}

TEST(TypedNodes, AMissingTypedAttributeIsAddedEmptyAndFailsEachTime)
{
    Loaded d("<Mount/>");
    const auto mount = XMLNodeAs<TMount>(d.doc->GetDocBinding<TMount>("Mount"));
    const std::string message = "Could not convert variant of type (Null) into type (Integer)";
    // The first read creates an empty Count attribute and then fails to convert it.
    EXPECT_EQ(errorOf([&] { mount->Get_Count(); }), message);
    // The second read finds the empty attribute, which again reads as Null and fails the same way.
    EXPECT_EQ(errorOf([&] { mount->Get_Count(); }), message);
    EXPECT_EQ(d.xml(), "<Mount Count=\"\"/>\r\n");
    // Only the creation was reported, so changes holds one entry.
    EXPECT_EQ(d.changes.size(), 1u);
}

TEST(Wrappers, NodesTakenBeforeALoadStaySafeToUse)
{
    Loaded d("<r><a>x</a></r>");
    const IXMLNode old = d.root()->ChildNodes()->Nodes("a");
    d.doc->LoadFromXML("<s/>");
    // After a reload, an old wrapper no longer belongs to any document.
    EXPECT_EQ(old->OwnerDocument(), nullptr);
    EXPECT_EQ(old->Text(), "x");
    // Still keeps the old tree, so Text reads "x" and ParentNode still reaches r.
    old->SetText("y"); // changes the old tree only, without notifying the document
    EXPECT_FALSE(d.doc->Modified());
    EXPECT_EQ(d.xml(), "<s/>\r\n");
    EXPECT_EQ(old->ParentNode()->NodeName(), "r");
}

// Every operation of a wrapper whose node was taken out of the document: it acts on the
// detached node or raises an error, and never reaches for a parent that is gone.
TEST(Wrappers, DetachedNodesNeverCrash)
{
    Loaded d("<r a=\"1\" b=\"2\" xmlns:x=\"urn:x\" x:c=\"3\"><e f=\"4\">text<g/></e></r>");
    const IXMLNode root = d.root();
    const IXMLNode a = root->AttributeNodes()->Nodes("a");
    const IXMLNode c = root->AttributeNodes()->Nodes("x:c");
    const IXMLNode e = root->ChildNodes()->Nodes("e");
    const IXMLNode text = e->ChildNodes()->Nodes(0);
    // Null removes a, x:c is deleted by name, and e is deleted with its text child, which stays
    // inside the detached e.
    root->SetAttribute("a", TXMLValue::Null());
    root->AttributeNodes()->Delete("x:c");
    root->ChildNodes()->Delete("e");
    EXPECT_EQ(d.xml(), "<r b=\"2\" xmlns:x=\"urn:x\"/>\r\n");

    for (const IXMLNode &node : {a, c, e, text}) {
        SCOPED_TRACE(node->NodeName().toStdString());
        // Each operation may throw a std::exception. Anything else, including a crash, fails the
        // test.
        const auto tryIt = [](const std::function<void()> &operation) {
            try {
                operation();
            } catch (const std::exception &) {
                // Refusing is fine; crashing is not.
            }
        };
        tryIt([&] { node->SetText("new"); });
        tryIt([&] { node->SetNodeValue(TXMLValue(7)); });
        tryIt([&] { (void)node->Text(); });
        tryIt([&] { (void)node->NodeValue(); });
        tryIt([&] { (void)node->XML(); });
        tryIt([&] { (void)node->ParentNode(); });
        tryIt([&] { (void)node->NodeName(); });
        tryIt([&] { (void)node->NamespaceURI(); });
        tryIt([&] { (void)node->HasChildNodes(); });
        tryIt([&] { (void)node->ChildNodes()->Count(); });
        tryIt([&] { (void)node->AttributeNodes()->Count(); });
        tryIt([&] { node->SetAttribute("h", TXMLValue(5)); });
        tryIt([&] { node->SetAttribute("f", TXMLValue::Null()); });
        tryIt([&] { node->AttributeNodes()->Delete(0); });
        tryIt([&] { (void)node->GetAttribute("x:c"); });
        tryIt([&] { node->AddChild("k"); });
        tryIt([&] { node->ChildNodes()->Delete(0); });
    }
    // What was written went to the detached nodes: the document did not change.
    EXPECT_EQ(a->Text(), "7");
    EXPECT_EQ(d.xml(), "<r b=\"2\" xmlns:x=\"urn:x\"/>\r\n");
}
