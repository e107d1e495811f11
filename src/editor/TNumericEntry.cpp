/*
 * Keeps a committed value, FValue with an optional exact 64-bit integer FExact, next to FOldText,
 * the text that value was last shown as. Every set operation and every commit ends in Apply, which
 * stores the value, refreshes the limit flags, shows the formatted text, returns to the Normal
 * state and emits the signals. Typing reaches CheckText through textChanged, which derives Normal,
 * Editing or Error from the text, and UpdateColor paints that state. Return and leaving the field
 * commit through Commit, and Escape reverts. FApplying marks the field's own setText calls so that
 * CheckText skips them.
 */
#include "editor/TNumericEntry.h"

#include "editor/NumberText.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// A value at or past this size in either direction clamps to +-2147483647, so the 32-bit view
// never returns -2147483648.
constexpr double kInt32Limit = 2147483647.0;
// A double holds 2^63 exactly, so a value at or above it would overflow the cast and is clamped
// instead.
constexpr double kInt64Bound = 9223372036854775808.0; // 2^63

// Decides which keys a field with typing switched off refuses: keys that carry text, Delete, and
// the paste, cut, undo and redo shortcuts. Copy and Select All are let through before the text
// test, which could otherwise refuse them.
bool refusedWhileReadOnlyTyping(const QKeyEvent &event)
{
    if (event.matches(QKeySequence::Copy) || event.matches(QKeySequence::SelectAll))
        return false;
    return !event.text().isEmpty() || event.key() == Qt::Key_Delete ||
           event.matches(QKeySequence::Paste) || event.matches(QKeySequence::Cut) ||
           event.matches(QKeySequence::Undo) || event.matches(QKeySequence::Redo);
}

} // namespace

TNumericEntry::TNumericEntry(QWidget *parent) : QLineEdit(parent)
{
    FColorDefault = palette().color(QPalette::Base);
    setText(FOldText);
    // textEdited comes only from user edits and never from setText, so the field's own formatting
    // never reaches this handler.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!FEditorEnabled) {
            // Paste or drop on a field that refuses typing: put the value back.
            QApplication::beep();
            Revert();
        }
    });
    // Runs on every text change, the field's own included; CheckText returns at once while
    // FApplying is set.
    connect(this, &QLineEdit::textChanged, this, [this] { CheckText(); });
}

QSize TNumericEntry::minimumSizeHint() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    // The line edit keeps two pixels of air on each side of its text; the text margins hold
    // what is drawn beside it (a spin field's buttons).
    const QMargins margins = textMargins();
    // Measured on the committed text, not on the text being typed.
    const qreal text = QFontMetricsF(font()).horizontalAdvance(FOldText);
    const QSize contents(static_cast<int>(std::ceil(text)) + 4 + margins.left() + margins.right(),
                         fontMetrics().height());
    const QSize needed = style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, this);
    // Only the width is raised; the height stays that of the base hint.
    return QLineEdit::minimumSizeHint().expandedTo(QSize(needed.width(), 0));
}

std::int32_t TNumericEntry::ValueAsInt() const
{
    // An exact integer is clamped the same way on both sides: 3000000000 gives 2147483647 and
    // -3000000000 gives -2147483647.
    if (FExact)
        return static_cast<std::int32_t>(
            std::clamp<std::int64_t>(*FExact, -2147483647, 2147483647));
    if (std::isnan(FValue))
        return 0;
    if (FValue >= kInt32Limit)
        return 2147483647;
    if (FValue <= -kInt32Limit)
        return -2147483647;
    // In the default rounding mode nearbyint rounds halves to even: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<std::int32_t>(std::nearbyint(FValue));
}

float TNumericEntry::ValueAsSingle() const
{
    constexpr double largest = std::numeric_limits<float>::max();
    // Infinities come out as the largest finite single of their sign.
    return static_cast<float>(std::clamp(FValue, -largest, largest));
}

std::int64_t TNumericEntry::ValueAsInt64() const
{
    // Returned unrounded, so integers above 2^53, which a double cannot hold, come back unchanged.
    if (FExact)
        return *FExact;
    if (std::isnan(FValue))
        return 0;
    if (FValue >= kInt64Bound)
        return std::numeric_limits<std::int64_t>::max();
    if (FValue <= -kInt64Bound)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::nearbyint(FValue));
}

bool TNumericEntry::HoldsValue(double x) const
{
    // The text must also be untouched, so a call with the current value still throws away
    // uncommitted typing. A NaN value never compares equal, so it is always applied again.
    return FState == TState::Normal && text() == FOldText && FValue == x;
}

void TNumericEntry::SetValue(double x)
{
    if (HoldsValue(x))
        return;
    Apply(Limited(x), std::nullopt);
}

void TNumericEntry::SetValueAsInt(std::int32_t n)
{
    // The exact check matters: a value 5 set through SetValue has no exact integer, so
    // SetValueAsInt(5) applies again to record one, and since the text stays the same no
    // OnValueChanged follows.
    if (HoldsValue(n) && (!FExact || *FExact == n))
        return;
    Apply(n, n);
}

void TNumericEntry::SetValueAsSingle(float s)
{
    if (HoldsValue(s))
        return;
    Apply(s, std::nullopt);
}

void TNumericEntry::SetValueAsInt64(std::int64_t n)
{
    // Above 2^53, different integers can give the same double (2^53 and 2^53+1 do), so the exact
    // integer is compared as well; an empty FExact never equals n.
    if (HoldsValue(static_cast<double>(n)) && FExact == n)
        return;
    Apply(static_cast<double>(n), n);
}

void TNumericEntry::SetFormatStr(const QString &format)
{
    FFormatStr = format;
    Reformat();
}

void TNumericEntry::Reformat()
{
    // Rebuilt from the committed value, so any uncommitted typing is dropped, and no
    // OnValueChanged is emitted.
    FOldText = FExact ? FormatInteger(*FExact, FFormatStr, locale())
                      : FormatNumber(FValue, FFormatStr, locale());
    FApplying = true;
    setText(FOldText);
    FApplying = false;
    SetState(TState::Normal);
    // The minimum width depends on FOldText.
    updateGeometry();
}

void TNumericEntry::SetColorDefault(const QColor &c)
{
    FColorDefault = c;
    UpdateColor();
}

void TNumericEntry::SetColorEditing(const QColor &c)
{
    FColorEditing = c;
    UpdateColor();
}

void TNumericEntry::SetColorError(const QColor &c)
{
    FColorError = c;
    UpdateColor();
}

void TNumericEntry::Apply(double x, std::optional<std::int64_t> exact)
{
    FValue = x;
    FExact = exact;
    // The limit flags describe the value now held, also after a set operation that
    // bypasses the limits: a value back inside them can be stepped again.
    if (FOptions.testFlag(eoLimitMin))
        FAtLowerLimit = x <= FMinValue;
    if (FOptions.testFlag(eoLimitMax))
        FAtUpperLimit = x >= FMaxValue;
    const QString shown =
        exact ? FormatInteger(*exact, FFormatStr, locale()) : FormatNumber(x, FFormatStr, locale());
    FApplying = true;
    // Leaving an equal text alone avoids a textChanged round and a reset of the cursor.
    if (text() != shown)
        setText(shown);
    FApplying = false;
    SetState(TState::Normal);
    const bool changed = shown != FOldText;
    // The old text is brought up to date first, so that a handler that sets the
    // value again compares against what is now shown.
    FOldText = shown;
    updateGeometry();
    // Loading silences only OnValueChanged; StateChanged still goes out.
    if (changed && !FLoading)
        emit OnValueChanged();
    emit StateChanged();
}

// Clamps x into whichever limits are switched on and sets their flags; the flag of a limit that is
// off keeps its last value. With both limits on, a minimum of 0 and a maximum of 100, x = 120 sets
// AtUpperLimit and returns 100.
double TNumericEntry::Limited(double x)
{
    if (FOptions.testFlag(eoLimitMin)) {
        FAtLowerLimit = x <= FMinValue;
        if (FAtLowerLimit)
            x = FMinValue;
    }
    if (FOptions.testFlag(eoLimitMax)) {
        FAtUpperLimit = x >= FMaxValue;
        if (FAtUpperLimit)
            x = FMaxValue;
    }
    // Emitted every time, because either flag may have changed.
    emit StateChanged();
    return x;
}

void TNumericEntry::Commit()
{
    QString typed = text();
    if (typed.isEmpty())
        typed = QStringLiteral("0");
    if (FState == TState::Normal && text() == FOldText) {
        // The text still shows the committed value: committing it again must not
        // replace the value by its rounded display (51.4778 shown as "51.48").
        const double limited = Limited(FValue);
        // The exact integer is kept only when the limits left the value alone.
        Apply(limited, limited == FValue ? FExact : std::nullopt);
        return;
    }
    const TParsedNumber parsed = ParseNumber(typed, locale());
    if (!parsed.Valid) {
        SetState(TState::Error);
        QApplication::beep();
        // Takes the focus back so the user corrects the bad text in place.
        setFocus(Qt::OtherFocusReason);
        const int first = std::min(parsed.FirstBad, static_cast<int>(text().size()));
        // The start is clamped to the text length and at least one character is selected: FirstBad
        // 2 and LastBad 4 select three characters from index 2.
        setSelection(first, std::max(1, parsed.LastBad - parsed.FirstBad + 1));
        return;
    }
    const double limited = Limited(parsed.Value);
    // Typing "5000000000" with an upper limit of 1000000 commits 1000000 and drops the exact
    // integer.
    Apply(limited, limited == parsed.Value ? parsed.Exact : std::nullopt);
}

void TNumericEntry::Revert()
{
    // The old text is restored under FApplying, so CheckText does not run, and the state is set
    // here directly.
    FApplying = true;
    setText(FOldText);
    FApplying = false;
    SetState(TState::Normal);
    updateGeometry();
}

void TNumericEntry::StepUp()
{
    Step(true);
}

void TNumericEntry::StepDown()
{
    Step(false);
}

void TNumericEntry::Step(bool up)
{
    if (isReadOnly()) {
        QApplication::beep();
        return;
    }
    // The flags come from the last Limited or Apply call; a field at its upper limit refuses steps
    // up but can still step down.
    if (up ? FAtUpperLimit : FAtLowerLimit)
        return;
    const double inc = FIncrement;
    double next = 0;
    // When multiplying, a value of 10 with an increment of 2 steps up to 20 and down to 5. A zero
    // value or a zero increment falls back to adding, so the value can move away from 0.
    if (FOptions.testFlag(eoMultiply) && inc != 0 && FValue != 0)
        next = up ? FValue * inc : FValue / inc;
    else
        next = up ? FValue + inc : FValue - inc;
    // Goes through SetValue, so a step past a limit stops at that limit and sets its flag.
    SetValue(next);
}

void TNumericEntry::CheckText()
{
    if (FApplying)
        return;
    const QString shown = text();
    // Text that does not parse is Error; text that parses is Editing unless it matches the
    // committed text exactly.
    if (!ParseNumber(shown, locale()).Valid)
        SetState(TState::Error);
    else
        SetState(shown == FOldText ? TState::Normal : TState::Editing);
}

void TNumericEntry::SetState(TState state)
{
    // The colour is refreshed on every call, but StateChanged is emitted only on a real change.
    const bool changed = state != FState;
    FState = state;
    UpdateColor();
    if (changed)
        emit StateChanged();
}

void TNumericEntry::UpdateColor()
{
    const QColor color = FState == TState::Normal    ? FColorDefault
                         : FState == TState::Editing ? FColorEditing
                                                     : FColorError;
    QPalette pal = palette();
    // Skips setPalette, and the palette change event it brings, when the colour is already right.
    if (pal.color(QPalette::Base) == color)
        return;
    pal.setColor(QPalette::Base, color);
    setPalette(pal);
}

void TNumericEntry::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // With any modifier other than the keypad one, the key goes to the base class, where for
        // example Shift+Up selects text.
        if (event->modifiers() & ~Qt::KeypadModifier)
            break;
        Step(event->key() == Qt::Key_Up);
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Accepted and not passed on, so QLineEdit's own Return handling does not run.
        Commit();
        event->accept();
        return;
    case Qt::Key_Escape:
        if (FState != TState::Normal) {
            Revert();
            event->accept();
            return;
        }
        break;
    default:
        if (!FEditorEnabled && refusedWhileReadOnlyTyping(*event)) {
            QApplication::beep();
            event->accept();
            return;
        }
        break;
    }
    QLineEdit::keyPressEvent(event);
}

void TNumericEntry::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Only leaving the field commits; a window losing activation or a popup
    // opening does not. A programmatic focus change commits without the error
    // state pulling the focus back, so two fields never fight over it.
    switch (event->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        return;
    // Leaving by keyboard or mouse commits even from Error; Commit then beeps and calls setFocus
    // to pull the focus back.
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
        Commit();
        return;
    default:
        // In Error the typed text stays and only a beep is given.
        if (FState == TState::Error) {
            QApplication::beep();
            return;
        }
        Commit();
        return;
    }
}

void TNumericEntry::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    // The separators come from the locale: show the value in the new one.
    if (event->type() == QEvent::LocaleChange)
        Reformat();
}
