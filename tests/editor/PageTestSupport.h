// What the Antenna and Receiver page tests share: literal XML loaded with the main
// window's document options and the typed equipment-setup nodes of it, and one fixture
// over a page, its show and collect steps and the part of the document it edits.
#pragma once

#include "editor/TNumericEntry.h"
#include "editor/TNumericSpin.h"
#include "sml/KOVA_SML.h"
#include "support/Controls.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QRegularExpression>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace pagetest
{

// A loaded document with its typed equipment setup.
struct TDoc {
    explicit TDoc(const QString &xml) : document(StationDocumentReadOptions)
    {
        if (xml.isEmpty())
            LoadGeneratedSML(document);
        else
            document.LoadFromXML(xml);
        setup = GetKOVA_Station(document)->Get_EquipmentSetup();
    }

    TXMLDocument document;
    IXMLKOVA_Station_EquipmentSetup setup;
};

// The default document.
inline std::unique_ptr<TDoc> defaultDoc()
{
    return std::make_unique<TDoc>(QString());
}

// A document whose equipment setup holds the given XML.
inline std::unique_ptr<TDoc> setupDoc(const QString &equipment)
{
    return std::make_unique<TDoc>(QStringLiteral("<KOVA_Station><EquipmentSetup>") + equipment +
                                  QStringLiteral("</EquipmentSetup></KOVA_Station>"));
}

// The XML of a node without the indentation between elements.
inline QString compact(const QString &xml)
{
    static const QRegularExpression blanks(QStringLiteral(">\\s+<"));
    return QString(xml).replace(blanks, QStringLiteral("><")).trimmed();
}

// The text of an attribute of the named child of node ("<absent>" for either missing).
inline QString attr(const IXMLNode &node, const QString &child, const QString &name)
{
    const IXMLNode element = child.isEmpty() ? node : node->ChildNodes()->FindNode(child);
    if (!element)
        return QStringLiteral("<absent>");
    return element->GetAttribute(name).value_or(QStringLiteral("<absent>"));
}

// How a numeric field of a page (a TNumericEntry or TNumericSpin) starts.
struct TFieldStart {
    const char *name; // its control name
    const char *format;
    float increment;
    const char *text;
};

// Checks that the page's numeric field starts with its format, step and text, and is a
// spin field exactly when its name says so ("ns…"); returns it.
inline TNumericEntry *expectFieldStart(const QWidget &page, const TFieldStart &start)
{
    auto *field = Ctl<TNumericEntry>(page, start.name);
    EXPECT_EQ(dynamic_cast<TNumericSpin *>(field) != nullptr,
              QByteArray(start.name).startsWith("ns"));
    EXPECT_EQ(field->FormatStr(), QString::fromUtf8(start.format));
    EXPECT_FLOAT_EQ(field->Increment(), start.increment);
    EXPECT_EQ(field->text(), QString::fromUtf8(start.text));
    return field;
}

// The last element among node's children; null when it has none.
inline IXMLNode lastElement(const IXMLNode &node)
{
    for (int i = node->ChildNodes()->Count() - 1; i >= 0; --i)
        if (node->ChildNodes()->Nodes(i)->NodeType() == TNodeType::ntElement)
            return node->ChildNodes()->Nodes(i);
    return nullptr;
}

// Checks that a page, shown with a document, fits the main window's tab area at the
// window's client size of 768 x 611 and that no visible label is cut off. With
// ORVANE_PAGE_GRAB set to a folder, the page is also saved there as NAME.png.
inline void expectFitsTheWindowsPageArea(QWidget &page, const QString &name)
{
    if (qEnvironmentVariableIsSet("ORVANE_PAGE_GRAB"))
        page.grab().save(qEnvironmentVariable("ORVANE_PAGE_GRAB") + "/" + name + ".png");
    ASSERT_LE(page.minimumSizeHint().width(), 745);
    ASSERT_LE(page.minimumSizeHint().height(), 545);
    for (QLabel *label : page.findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_GE(label->width(), label->sizeHint().width());
        const QRect onPage(label->mapTo(&page, QPoint(0, 0)), label->size());
        EXPECT_TRUE(page.rect().contains(onPage));
    }
}

// The fixture of a page test: the page at the size of the window's page area, shown,
// the document it shows last and the part of it the page edits. The page's collect
// request is counted and collects into that part at once, as the window's does.
template <class Page, class Part> class TPageTest : public ::testing::Test
{
protected:
    // part picks the page's element from an equipment setup; showStep and collectStep
    // are the page's show and collect steps.
    using TPick = Part (*)(const IXMLKOVA_Station_EquipmentSetup &setup);
    using TStep = void (Page::*)(const Part &part);
    TPageTest(TPick part, TStep showStep, TStep collectStep)
        : FPart(part), FShow(showStep), FCollect(collectStep)
    {
    }

    void SetUp() override
    {
        page.resize(745, 545); // the page area of the window's tab
        page.show();
        page.SetCollectRequest([this] {
            ++collects;
            if (node)
                collect();
        });
    }

    // Loads an equipment setup holding xml (the page's element) and shows it.
    Part show(const QString &xml)
    {
        doc = setupDoc(xml);
        return showDoc();
    }
    // Shows the page's part of doc.
    Part showDoc()
    {
        node = FPart(doc->setup);
        (page.*FShow)(node);
        return node;
    }
    // The collect step into the part shown last.
    void collect() { (page.*FCollect)(node); }
    // Checks that the optional element name of the part shown follows the ticked box
    // boxName: unticked, the collect removes it and the show clears the box (whileAbsent
    // runs then); ticked again, the collect appends it as the part's last element.
    void expectOptionalFollowsItsBox(const QString &name, const char *boxName,
                                     const std::function<void()> &whileAbsent = {})
    {
        QCheckBox *box = Ctl<QCheckBox>(page, boxName);
        EXPECT_TRUE(box->isChecked());
        box->setChecked(false);
        collect();
        EXPECT_EQ(node->ChildNodes()->FindNode(name), nullptr);
        (page.*FShow)(node);
        EXPECT_FALSE(box->isChecked());
        if (whileAbsent)
            whileAbsent();
        box->setChecked(true);
        collect();
        const IXMLNode last = lastElement(node);
        ASSERT_TRUE(last);
        EXPECT_EQ(last->NodeName(), name);
    }
    // Shows the default document and checks that the page fits the window's page area.
    void expectTheDefaultDocumentFits(const QString &name)
    {
        doc = defaultDoc();
        showDoc();
        expectFitsTheWindowsPageArea(page, name);
    }

    Page page;
    std::unique_ptr<TDoc> doc;
    Part node;
    int collects = 0; // collect requests

private:
    const TPick FPart;
    const TStep FShow;
    const TStep FCollect;
};

} // namespace pagetest
