/*
 * Shows the --help text in a modeless dialog: an unwrapped, read-only, fixed-width view above a
 * Close button. The size is set before FitToScreen, so that explicit resize counts as the wanted
 * size and the screen can only shrink it.
 */
#include "app/TManualWindow.h"

#include "app/CommandLine.h"
#include "app/ScreenFit.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

TManualWindow::TManualWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmManual"));
    setWindowTitle(QStringLiteral("Orvane manual"));
    setModal(false);
    auto *text = new QPlainTextEdit(OrvaneHelpText(), this);
    text->setObjectName(QStringLiteral("moManual"));
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The text is laid out in columns, as a terminal shows it.
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(buttons);
    // As wide as its longest line, 30 lines high; smaller only where the screen is.
    const QFontMetrics metrics(text->font());
    int longest = 0;
    for (const QString &line : text->toPlainText().split(QLatin1Char('\n')))
        longest = std::max(longest, metrics.horizontalAdvance(line));
    // The width beside the text: both frame edges, both document margins rounded up, the cursor
    // and a vertical scroll bar, so the longest line shows without horizontal scrolling.
    const int chrome = 2 * text->frameWidth() +
                       2 * static_cast<int>(std::ceil(text->document()->documentMargin())) +
                       text->cursorWidth() +
                       text->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, text);
    const QMargins margins = layout->contentsMargins();
    // The height counts only 30 text lines; the button row and layout margins come out of it.
    resize(longest + chrome + margins.left() + margins.right(), metrics.lineSpacing() * 30);
    FitToScreen(*this);
}
