/*
 * Builds the widgets the editing pages share and gives them one look. Each factory creates its
 * widget under the given parent, applies a "short|long" hint when one is given, and returns the
 * widget for the caller to name and place. Configure turns a TFieldSpec into a numeric field's
 * format, step, limits and starting value, and serves both entry and spin fields.
 */
#include "editor/PageControls.h"

#include "editor/Hint.h"
#include "editor/TNumericEntry.h"
#include "editor/TNumericSpin.h"
#include "sml/TXMLNodeList.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace
{

// Only the bounds the spec gives are turned on: a missing Min or Max leaves that side of the field
// open. The limits are set before SetValue places the starting value.
template <class Field> Field *Configure(Field *field, const TFieldSpec &spec)
{
    field->SetFormatStr(spec.Format);
    field->SetIncrement(spec.Increment);
    TNumericEntry::TEditOptions options;
    if (spec.Min) {
        options |= TNumericEntry::eoLimitMin;
        field->SetMinValue(*spec.Min);
    }
    if (spec.Max) {
        options |= TNumericEntry::eoLimitMax;
        field->SetMaxValue(*spec.Max);
    }
    field->SetOptions(options);
    // The starting value goes through SetValue, the limited path, not SetValueAsSingle.
    field->SetValue(spec.Value);
    if (!spec.Hint.isEmpty())
        ApplyHint(*field, spec.Hint);
    return field;
}

} // namespace

QLabel *MakePageTitle(const QString &caption, bool bold, QWidget *parent)
{
    auto *title = new QLabel(caption, parent);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(29);
    font.setBold(bold);
    title->setFont(font);
    SetPageTitleColour(*title);
    return title;
}

void SetPageTitleColour(QLabel &title)
{
    // Maroon; on a dark theme's background a light red, as dark maroon would vanish there.
    QPalette palette = title.palette();
    // A window colour with lightness below 0.5 counts as a dark theme.
    const bool dark = palette.color(QPalette::Window).lightnessF() < 0.5;
    palette.setColor(QPalette::WindowText, dark ? QColor(0xff, 0x80, 0x80) : QColor(0x80, 0, 0));
    title.setPalette(palette);
}

QGroupBox *MakeGroup(const QString &caption, const QString &hint, QWidget *parent)
{
    auto *group = new QGroupBox(caption, parent);
    if (!hint.isEmpty())
        ApplyHint(*group, hint);
    return group;
}

QLabel *MakeLabel(const QString &caption, QWidget *parent)
{
    return new QLabel(caption, parent);
}

void ShowLineText(QLineEdit &edit, const QString &text)
{
    edit.setText(text);
    // Putting the cursor at 0 is what makes a long value show its beginning rather than its tail.
    edit.setCursorPosition(0);
}

QLineEdit *MakeEdit(const QString &hint, QWidget *parent, const QString &text)
{
    auto *edit = new QLineEdit(text, parent);
    if (!hint.isEmpty())
        ApplyHint(*edit, hint);
    return edit;
}

QCheckBox *MakeCheck(const QString &caption, const QString &hint, QWidget *parent)
{
    auto *check = new QCheckBox(caption, parent);
    // Unlike MakeGroup and MakeEdit, this applies the hint even when it is empty.
    ApplyHint(*check, hint);
    return check;
}

TNumericEntry *MakeEntry(const TFieldSpec &spec, QWidget *parent)
{
    return Configure(new TNumericEntry(parent), spec);
}

TNumericSpin *MakeSpin(const TFieldSpec &spec, QWidget *parent)
{
    return Configure(new TNumericSpin(parent), spec);
}

QGridLayout *MakeGrid(QWidget *owner)
{
    auto *grid = new QGridLayout(owner);
    grid->setContentsMargins(6, 2, 6, 3);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    return grid;
}

void AddRow(QGridLayout *grid, int row, QWidget *label, QWidget *field, QWidget *unit)
{
    grid->addWidget(label, row, 0);
    // Without a unit the field spans columns 1 and 2, so fields in rows with and without units end
    // at the same right edge.
    grid->addWidget(field, row, 1, 1, unit ? 1 : 2);
    if (unit)
        grid->addWidget(unit, row, 2);
}

QString FirstChildName(const IXMLNode &node)
{
    const IXMLNodeList children = node->ChildNodes();
    // The first child node of any type counts. A text or comment child in first place therefore
    // gives its own name, not an element name.
    return children->Count() == 0 ? QString() : children->Nodes(0)->LocalName();
}
