// How the station sheet shows an element's items: one labelled row per attribute the
// element holds, its text shown after its kind. Nothing here creates an item.
#pragma once

#include "sheet/SheetContent.h"

#include "sml/TXMLNode.h"

#include <initializer_list>

namespace sheetfields
{

using TName = QString (*)();

// How an attribute's text is shown: as it is, as a decimal number (single precision: seven
// significant digits say all it holds), as a whole number, or as yes/no.
enum class TKind { Text, Decimal, Whole, YesNo };

struct TField {
    TName Name; // the vocabulary's name function, e.g. TXMLKOVA_..._LNA::Name_Gain
    const char *Label;
    TKind Kind = TKind::Text;
    const char *Unit = ""; // "°" follows the number, every other unit after a space
};

// The attribute text as the sheet shows it: "—" for empty text; text that does not read
// as its kind as it stands.
QString Shown(const QString &text, const TField &field);

// A section with a row for every attribute of fields the element holds, in that order.
TSheetSection Section(const char *heading, const TXMLNode &element,
                      std::initializer_list<TField> fields);

// Adds rows for the attributes of fields the element holds.
void AddFields(TSheetSection &section, const TXMLNode &element,
               std::initializer_list<TField> fields);

// Adds a row.
void AddRow(TSheetSection &section, const char *label, const QString &value);

// Adds a row for the text of the parent's text-only child element, when it has one.
void AddChildText(TSheetSection &section, TXMLNode &parent, const QString &name, const char *label);

// Appends the section, with the row "no values given" when it has none.
void Add(std::vector<TSheetSection> &sections, TSheetSection section);

} // namespace sheetfields
