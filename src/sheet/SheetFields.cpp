/*
 * Formats attribute and child-element text into sheet rows. Section and AddFields walk a field
 * table, and for each attribute the element holds they pass its text through Shown, which chooses
 * the form by the field's kind. AddChildText does the same for a text-only child, and Add appends
 * a finished section, giving it a placeholder row when it is empty.
 */
#include "sheet/SheetFields.h"

#include "sml/FloatText.h"
#include "sml/TXMLNodeList.h"

#include <QLocale>

#include <cmath>
#include <optional>

namespace sheetfields
{

namespace
{

const QString Dash = QStringLiteral("\u2014");

// An empty unit leaves the value bare. The degree sign follows the number directly ("45°"); any
// other unit comes after a space ("3 dB").
QString WithUnit(const QString &value, const char *unit)
{
    const QString u = QString::fromUtf8(unit);
    if (u.isEmpty())
        return value;
    return u == QStringLiteral("\u00B0") ? value + u : value + QLatin1Char(' ') + u;
}

// The words are matched case-insensitively, so "TRUE" reads yes. Any other number reads yes unless
// it is zero ("0.0" reads no). nullopt lets Shown keep the text as it is.
std::optional<bool> YesNo(const QString &text)
{
    if (!text.compare(QLatin1String("true"), Qt::CaseInsensitive))
        return true;
    if (!text.compare(QLatin1String("false"), Qt::CaseInsensitive))
        return false;
    if (const auto number = XMLTextToDouble(text))
        return *number != 0;
    return std::nullopt;
}

// The text of a text-only child element; nullopt when there is no such child (or it holds
// more than text).
std::optional<QString> ChildText(TXMLNode &parent, const QString &name)
{
    const IXMLNode child = parent.ChildNodes()->FindNode(name);
    if (!child || (child->HasChildNodes() && !child->IsTextElement()))
        return std::nullopt;
    // A child with no children at all is an empty element; it is returned as empty text, which
    // AddChildText shows as a dash.
    return child->HasChildNodes() ? child->Text() : QString();
}

} // namespace

QString Shown(const QString &text, const TField &field)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return Dash;
    switch (field.Kind) {
    case TKind::Text:
        // Only the blank test uses the trimmed text; plain text is returned with its surrounding
        // blanks.
        return text;
    case TKind::Decimal:
        // The value exactly as the document holds it (the fewest digits that give the same
        // number back): a filed sheet must not round a station's position.
        if (const auto number = XMLTextToDouble(trimmed); number && std::isfinite(*number))
            return WithUnit(QString::number(*number, 'g', QLocale::FloatingPointShortest),
                            field.Unit);
        // Text that does not parse, or that parses to infinity or NaN, is shown unchanged and
        // without its unit.
        return text;
    case TKind::Whole:
        return WithUnit(trimmed, field.Unit);
    case TKind::YesNo:
        if (const auto value = YesNo(trimmed))
            return *value ? QStringLiteral("yes") : QStringLiteral("no");
        return text;
    }
    return text;
}

void AddRow(TSheetSection &section, const char *label, const QString &value)
{
    section.Rows.push_back({QString::fromUtf8(label), value});
}

void AddFields(TSheetSection &section, const TXMLNode &element,
               std::initializer_list<TField> fields)
{
    for (const TField &field : fields)
        if (element.HasAttribute(field.Name()))
            AddRow(section, field.Label,
                   Shown(element.GetAttribute(field.Name()).value_or(QString()), field));
}

TSheetSection Section(const char *heading, const TXMLNode &element,
                      std::initializer_list<TField> fields)
{
    TSheetSection section{QString::fromUtf8(heading), {}};
    AddFields(section, element, fields);
    return section;
}

void AddChildText(TSheetSection &section, TXMLNode &parent, const QString &name, const char *label)
{
    if (const auto text = ChildText(parent, name))
        AddRow(section, label, text->trimmed().isEmpty() ? Dash : *text);
}

void Add(std::vector<TSheetSection> &sections, TSheetSection section)
{
    // The placeholder row has an empty label, so the layout draws only its value.
    if (section.Rows.empty())
        AddRow(section, "", QStringLiteral("no values given"));
    sections.push_back(std::move(section));
}

} // namespace sheetfields
