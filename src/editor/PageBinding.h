// How a page's fields are bound to the document: each page lists its fields once, as a
// table of rows, and its show and collect steps run the table. A row knows its control,
// the typed getter and setter of its item and its policy: kept when empty, shown with a
// fall-back when the item is absent (never creating it), an optional element that
// exists exactly when its box is ticked, a child element with rows of its own.
//
//   FFields = {
//       binding::Text(edModel, &TXMLAntenna::Get_Model, &TXMLAntenna::Set_Model,
//                     binding::Tested(&TXMLAntenna::Has_Model), binding::TCollect::KeepEmpty),
//       binding::Child(&TXMLAntenna::Get_Horn, THornFields{...}),
//   };
//   ShowFields(FFields, *antenna);
#pragma once

#include "editor/PageControls.h"
#include "editor/TIndicatorLight.h"
#include "editor/TNumericEntry.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One field of a page, bound to one item of the typed node N.
template <class N> struct TField {
    std::function<void(N &)> Show;
    std::function<void(N &)> Collect;
};
template <class N> using TFields = std::vector<TField<N>>;

// The show step of a table: each row in order; an error of the document layer ends it
// (the rows before have been shown).
template <class N> void ShowFields(const TFields<N> &fields, N &node)
{
    for (const TField<N> &field : fields)
        if (field.Show)
            field.Show(node);
}

// The collect step of a table: each row in order; an error ends it likewise.
template <class N> void CollectFields(const TFields<N> &fields, N &node)
{
    for (const TField<N> &field : fields)
        if (field.Collect)
            field.Collect(node);
}

namespace binding
{

// Whether a row writes an empty text: Always, or KeepEmpty (the document keeps its value).
enum class TCollect { Always, KeepEmpty };

// How a float is put into a numeric field: Limited (SetValue, the field's limits apply)
// or Exact (SetValueAsSingle, without limits).
enum class TShow { Limited, Exact };

// An item that may be absent: Has tells, and Fallback is shown then; the item is not
// created by the show step. Without Has the item is always read (and created when missing).
template <class N, class T> struct TTested {
    bool (N::*Has)() const = nullptr;
    T Fallback{};
};
template <class N, class T = QString> TTested<N, T> Tested(bool (N::*has)() const, T fallback = T())
{
    return {has, std::move(fallback)};
}

template <class N, class T, class Get> T ShownValue(N &node, Get get, const TTested<N, T> &tested)
{
    if (tested.Has && !(node.*(tested.Has))())
        return tested.Fallback;
    return (node.*get)();
}

// A one-line edit showing a text item.
template <class N>
TField<N> Text(QLineEdit *edit, QString (N::*get)(), void (N::*set)(const QString &),
               TTested<N, QString> tested = {}, TCollect collect = TCollect::Always)
{
    return {[=](N &node) { ShowLineText(*edit, ShownValue(node, get, tested)); },
            [=](N &node) {
                if (collect == TCollect::Always || !edit->text().isEmpty())
                    (node.*set)(edit->text());
            }};
}

// A label showing a text item, written back as it shows.
template <class N>
TField<N> Label(QLabel *label, QString (N::*get)(), void (N::*set)(const QString &),
                TTested<N, QString> tested = {})
{
    return {[=](N &node) { label->setText(ShownValue(node, get, tested)); },
            [=](N &node) { (node.*set)(label->text()); }};
}

// A check box showing a Boolean item.
template <class N> TField<N> Check(QCheckBox *box, bool (N::*get)(), void (N::*set)(bool))
{
    return {[=](N &node) { box->setChecked((node.*get)()); },
            [=](N &node) { (node.*set)(box->isChecked()); }};
}

// An indicator light showing a Boolean item.
template <class N>
TField<N> Light(TIndicatorLight *light, bool (N::*get)(), void (N::*set)(bool),
                TTested<N, bool> tested = {})
{
    return {[=](N &node) { light->SetLit(ShownValue(node, get, tested)); },
            [=](N &node) { (node.*set)(light->Lit()); }};
}

// A numeric field showing a single-precision item.
template <class N>
TField<N> Single(TNumericEntry *field, TShow show, float (N::*get)(), void (N::*set)(double),
                 TTested<N, float> tested = {})
{
    return {[=](N &node) {
                const float value = ShownValue(node, get, tested);
                if (show == TShow::Exact)
                    field->SetValueAsSingle(value);
                else
                    field->SetValue(value);
            },
            [=](N &node) { (node.*set)(field->Value()); }};
}

// A numeric field showing an integer item: Exact through its integer view (without limits),
// Limited as a value within the field's limits; written back through the integer view.
template <class N>
TField<N> Integer(TNumericEntry *field, TShow show, int (N::*get)(), void (N::*set)(int),
                  TTested<N, int> tested = {})
{
    return {[=](N &node) {
                const int value = ShownValue(node, get, tested);
                if (show == TShow::Exact)
                    field->SetValueAsInt(value);
                else
                    field->SetValue(value);
            },
            [=](N &node) { (node.*set)(field->ValueAsInt()); }};
}

// A numeric field showing a 64-bit item exactly (frequencies above 2^31 Hz).
template <class N> TField<N> Int64(TNumericEntry *field, qint64 (N::*get)(), void (N::*set)(qint64))
{
    return {[=](N &node) { field->SetValueAsInt64((node.*get)()); },
            [=](N &node) { (node.*set)(field->ValueAsInt64()); }};
}

// The rows of a child element: shown from it and collected into it (the getter creates it
// when missing).
template <class N, class C> TField<N> Child(std::shared_ptr<C> (N::*get)(), TFields<C> rows)
{
    return {[=](N &node) { ShowFields(rows, *(node.*get)()); },
            [=](N &node) { CollectFields(rows, *(node.*get)()); }};
}

// An optional child element that exists exactly when its box is ticked: shown (box
// ticked) when present, else the box is cleared and its fields keep what they show;
// collected into it when ticked, removed otherwise.
template <class N, class C>
TField<N> Optional(QCheckBox *box, bool (N::*has)() const, std::shared_ptr<C> (N::*get)(),
                   void (N::*remove)(), TFields<C> rows)
{
    return {[=](N &node) {
                const bool present = (node.*has)();
                if (present)
                    ShowFields(rows, *(node.*get)());
                box->setChecked(present);
            },
            [=](N &node) {
                if (box->isChecked())
                    CollectFields(rows, *(node.*get)());
                else
                    (node.*remove)();
            }};
}

} // namespace binding
