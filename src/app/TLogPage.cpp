/*
 * Builds the Log page by hand, placing its buttons and memo in resizeEvent instead of through a
 * layout. SetUpLogger binds the logger's output to DoOutput, keyed by this page, and the
 * destructor unbinds that key. Each entry reaches the memo stripped of markup, at its top.
 */
#include "app/TLogPage.h"

#include "app/LogLineText.h"
#include "app/TLoggerEventLogOutputHandler.h"

#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

TLogPage::TLogPage(QWidget *parent) : TLogPage(Logger(), parent) {}

TLogPage::TLogPage(TLogger &logger, QWidget *parent)
    : QWidget(parent), FLogger(logger), btnStartLogging(new QPushButton(this)),
      btnClearLog(new QPushButton(this)), moLog(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("tsLog"));

    btnStartLogging->setObjectName(QStringLiteral("btnStartLogging"));
    btnStartLogging->setText(QStringLiteral(" Start / Stop Logging"));
    connect(btnStartLogging, &QPushButton::clicked, this, &TLogPage::btnStartLoggingClick);

    btnClearLog->setObjectName(QStringLiteral("btnClearLog"));
    btnClearLog->setText(QStringLiteral(" Clear Log"));
    connect(btnClearLog, &QPushButton::clicked, this, &TLogPage::btnClearLogClick);

    moLog->setObjectName(QStringLiteral("moLog"));
    moLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    moLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    moLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = moLog->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::Text, palette.color(QPalette::ToolTipText));
    moLog->setPalette(palette);
    // Until SetUpLogger clears it, the memo shows its own object name as text.
    moLog->setPlainText(QStringLiteral("moLog"));
}

void TLogPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The design's places and sizes, buttons wide enough for their captions in the desktop's
    // font; the memo shrinks with a page smaller than the design, never below a few lines.
    const int height = std::max(25, btnStartLogging->sizeHint().height());
    const int start = std::max(121, btnStartLogging->sizeHint().width());
    btnStartLogging->setGeometry(16, 1, start, height);
    btnClearLog->setGeometry(16 + start + 6, 3, std::max(66, btnClearLog->sizeHint().width()),
                             height);
    // Buttons whose hints are 23 by 110 give height 25 and start 121, so Clear Log sits at x 143
    // and the memo at y 32, as designed.
    const int top = std::max(32, 3 + height + 4);
    // A 500 by 400 page gives a memo 480 wide and 364 high; the clamps keep it between 160 by 80
    // and 673 by 521.
    moLog->setGeometry(16, top, std::clamp(width() - 16 - 4, 160, 673),
                       std::clamp(this->height() - top - 4, 80, 521));
}

TLogPage::~TLogPage()
{
    FLogger.UnbindOnOutput(this);
}

void TLogPage::SetUpLogger()
{
    // The check keeps a second call, or a second page on the same logger, from registering the
    // handler class twice.
    if (FLogger.FindOutputHandlerClass<TLoggerEventLogOutputHandler>() == nullptr)
        FLogger.RegisterOutputHandlerClass<TLoggerEventLogOutputHandler>();
    FLogger.BindOnOutput(
        [this](TLogger &sender, const TLoggerOutputInformation &entry) { DoOutput(sender, entry); },
        this);
    FLogger.Active = false;
    FLogger.Clear();
    moLog->clear();
}

QStringList TLogPage::LogLines() const
{
    // Splitting an empty text would give one empty line, so the empty case is answered first.
    if (moLog->document()->isEmpty())
        return {};
    return moLog->toPlainText().split(QLatin1Char('\n'));
}

void TLogPage::btnStartLoggingClick()
{
    FLogger.Active = !FLogger.Active;
    if (FLogger.Active) {
        FLogger.LogSystemInformation(QString());
        FLogger.Info(QStringLiteral("Start Logging"));
        btnStartLogging->setText(QStringLiteral("Logging ON"));
    } else {
        btnStartLogging->setText(QStringLiteral("Logging OFF"));
    }
}

void TLogPage::btnClearLogClick()
{
    moLog->clear();
}

void TLogPage::DoOutput(TLogger & /*sender*/, const TLoggerOutputInformation &entry)
{
    // Line breaks made from markup start new memo lines, as in a text file.
    QString line = StripHTML(GetConcatenatedLogMessage(entry, false));
    // A CRLF inside the message becomes a single break, so each line of a multi-line entry is its
    // own memo line.
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The first line goes in without a trailing newline, so no empty last line appears; later ones
    // carry one and go in at the start.
    if (moLog->document()->isEmpty()) {
        moLog->setPlainText(line);
        return;
    }
    QTextCursor cursor(moLog->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.insertText(line + QLatin1Char('\n'));
}
