// The Log page: the logging switch, the memo with the newest line first, and "Clear Log".
#include "app/LogLineText.h"
#include "app/TLogPage.h"
#include "app/TLogger.h"
#include "app/TLoggerConsoleOutputHandler.h"
#include "app/TLoggerEventLogOutputHandler.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>

namespace
{

// Counts every entry the logger hands it, which shows whether anything was logged at all while the
// system outputs are switched off.
class CountingHandler : public TLoggerBaseOutputHandler
{
public:
    int Entries = 0;

protected:
    void LogOutput(const TLoggerOutputInformation &) override { ++Entries; }
};

// A page on its own logger, set up as at start-up, with the system outputs switched off and a
// counting handler standing in for them.
class LogPageTest : public ::testing::Test
{
protected:
    // SetUpLogger must run before the event-log handler is looked up, since the lookup result is
    // dereferenced unchecked.
    LogPageTest() : page(std::make_unique<TLogPage>(logger))
    {
        logger.RegisterOutputHandler(outputs);
        page->SetUpLogger();
        logger.FindOutputHandlerClass<TLoggerConsoleOutputHandler>()->Active = false;
        logger.FindOutputHandlerClass<TLoggerEventLogOutputHandler>()->Active = false;
    }
    // The destructor body runs before any member is destroyed, so the counting handler is
    // unregistered while both it and the logger are still alive.
    ~LogPageTest() override { logger.UnregisterOutputHandler(outputs); }

    QPushButton *button(const char *name) const
    {
        return page->findChild<QPushButton *>(QLatin1String(name));
    }
    QString caption() const { return button("btnStartLogging")->text(); }

    TLogger logger;
    CountingHandler outputs;
    std::unique_ptr<TLogPage> page;
};

const char *const refreshLines[] = {
    "Before TitleControlsToSML ",      "After TitleControlsToSML ",
    "Before ReceiverControlsToSML; ",  "After ReceiverControlsToSML; ",
    "Before  AntennaControlsToSML ; ", "After  AntennaControlsToSML; ",
};

TEST_F(LogPageTest, StartsWithLoggingOffAndAnEmptyMemo)
{
    EXPECT_FALSE(logger.Active);
    EXPECT_TRUE(page->LogLines().isEmpty());
    // Both captions begin with a space; the comparisons include it.
    EXPECT_EQ(caption(), QStringLiteral(" Start / Stop Logging"));
    EXPECT_EQ(button("btnClearLog")->text(), QStringLiteral(" Clear Log"));
    // The design's place and size on a page with room for it; on a smaller page the memo
    // shrinks to stay on it.
    auto *memo = page->findChild<QPlainTextEdit *>(QStringLiteral("moLog"));
    // At 720 by 580 the memo gets exactly 673 by 521 at (16, 32). At 400 by 300 it must fit inside
    // the page while keeping the same top-left corner.
    page->resize(720, 580);
    page->show();
    EXPECT_EQ(memo->geometry(), QRect(16, 32, 673, 521));
    page->resize(400, 300);
    EXPECT_TRUE(page->rect().contains(memo->geometry()));
    EXPECT_EQ(memo->geometry().topLeft(), QPoint(16, 32));

    // With logging off, the six refresh lines reach neither the memo nor the counting handler.
    for (const char *line : refreshLines)
        logger.Info(QLatin1String(line));
    EXPECT_TRUE(page->LogLines().isEmpty());
    EXPECT_EQ(outputs.Entries, 0);
}

TEST_F(LogPageTest, SwitchingOnAddsStartLoggingAboveTheSystemInformation)
{
    // Switching on produces two entries, and both reach the counting handler. In the memo, Start
    // Logging comes first and carries an [Info] part. The system-information line below it has no
    // level part.
    button("btnStartLogging")->click();
    EXPECT_TRUE(logger.Active);
    EXPECT_EQ(caption(), QStringLiteral("Logging ON"));
    EXPECT_EQ(outputs.Entries, 2);

    const QStringList lines = page->LogLines();
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral("^\\[[^\\]]+\\]\\[Info\\]\\[Value: Start Logging\\]\\[Type: string\\]$"))
            .match(lines[0])
            .hasMatch())
        << lines[0].toStdString();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\[[^\\]]+\\]\\[Value: %1\\]\\[Type: string\\]$")
                               .arg(QRegularExpression::escape(TLogger::SystemDescription())))
            .match(lines[1])
            .hasMatch())
        << lines[1].toStdString();

    // Switching off writes nothing, so both counts stay at 2. Switching on again adds another
    // pair, making four memo lines.
    button("btnStartLogging")->click();
    EXPECT_FALSE(logger.Active);
    EXPECT_EQ(caption(), QStringLiteral("Logging OFF"));
    EXPECT_EQ(page->LogLines().size(), 2);
    EXPECT_EQ(outputs.Entries, 2);

    button("btnStartLogging")->click();
    EXPECT_EQ(caption(), QStringLiteral("Logging ON"));
    EXPECT_EQ(page->LogLines().size(), 4);
}

TEST_F(LogPageTest, NewestLineIsFirst)
{
    page->btnStartLoggingClick();
    for (const char *line : refreshLines)
        logger.Info(QLatin1String(line));
    const QStringList lines = page->LogLines();
    ASSERT_EQ(lines.size(), 8);
    // The memo reverses the logging order, so line i holds refreshLines[5 - i]; for example, i = 0
    // is the last one logged.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(lines[i].contains(QStringLiteral("[Value: %1]").arg(refreshLines[5 - i])))
            << lines[i].toStdString();
}

TEST_F(LogPageTest, ClearLogEmptiesTheMemoAndLeavesTheSwitchAlone)
{
    // Each pass sets Active to the opposite of on, so the toggle leaves it at on. Clear Log must
    // then empty the memo without changing that state.
    for (const bool on : {true, false}) {
        logger.Active = !on;
        page->btnStartLoggingClick();
        logger.Info(QStringLiteral("line"));
        button("btnClearLog")->click();
        EXPECT_TRUE(page->LogLines().isEmpty()) << on;
        EXPECT_EQ(logger.Active, on);
    }
}

// The <BR> splits one entry into two memo lines and the <b> tags are dropped. Only the first line
// carries the timestamp and level, and only the second ends with the type part.
TEST_F(LogPageTest, MarkupIsRemovedFromMemoLines)
{
    logger.Active = true;
    logger.Info(QStringLiteral("<b>first</b><BR>second"));
    const QStringList lines = page->LogLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("[Value: first"))) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("second][Type: string]"));
}

// Once the page is destroyed, an entry still reaches the counting handler but must not reach the
// page. The count of exactly 1 shows the logger kept running normally.
TEST_F(LogPageTest, ALoggerOutlivingThePageNoLongerWritesToIt)
{
    logger.Active = true;
    page.reset();
    logger.Info(QStringLiteral("after the page is gone"));
    EXPECT_EQ(outputs.Entries, 1);
}

// After a second SetUpLogger, the event-log handler that is found is still the one switched off by
// the fixture. The single memo line shows the page's own output is also attached only once.
TEST_F(LogPageTest, SettingUpAgainKeepsOneEventLogHandler)
{
    page->SetUpLogger();
    logger.Active = true;
    logger.Info(QStringLiteral("once"));
    // The first event-log handler is off; a second one would have been registered active.
    EXPECT_FALSE(logger.FindOutputHandlerClass<TLoggerEventLogOutputHandler>()->Active);
    EXPECT_EQ(page->LogLines().size(), 1);
}

} // namespace
