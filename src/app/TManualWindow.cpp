#include "app/TManualWindow.h"

#include "app/CommandLine.h"
#include "app/ScreenFit.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QVBoxLayout>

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
    const QFontMetrics metrics(text->font());
    resize(metrics.horizontalAdvance(QLatin1Char('M')) * 86, metrics.lineSpacing() * 30);
    FitToScreen(*this);
}
