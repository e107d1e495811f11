// The Log page inside the main window: logging is off after start-up, and "Refresh SML" logs
// its six progress lines only while logging is on.
#include "app/TLogPage.h"
#include "app/TLogger.h"
#include "app/TLoggerConsoleOutputHandler.h"
#include "app/TLoggerEventLogOutputHandler.h"
#include "app/TfrmOrvane.h"
#include "support/Controls.h"
#include "support/TScriptedDialogs.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace
{

// Fixture that builds the whole main window on a config file inside a temporary directory. Members
// are initialised in declaration order, so dir must stay declared before window, because the
// window's constructor already uses dir.filePath.
class LogPageInMainWindow : public ::testing::Test
{
protected:
    // The FindOutputHandlerClass results are dereferenced without a check, so this relies on
    // building the window having registered both a console and an event-log handler on the
    // process-wide Logger().
    LogPageInMainWindow()
        : window(std::make_unique<TScriptedDialogs>(), dir.filePath(QStringLiteral("Orvane.conf")))
    {
        // The process-wide logger would otherwise write the test's lines to the system log.
        Logger().FindOutputHandlerClass<TLoggerConsoleOutputHandler>()->Active = false;
        Logger().FindOutputHandlerClass<TLoggerEventLogOutputHandler>()->Active = false;
    }

    // Both helpers look their control up by object name on every call, so a renamed control fails
    // here rather than in the tests.
    TLogPage &page() { return *Ctl<TLogPage>(window, "tsLog"); }
    QPushButton *refresh() { return Ctl<QPushButton>(window, "btnRefreshSML"); }

    QTemporaryDir dir;
    TfrmOrvane window;
};

// The document is asserted active before the click, so the empty memo afterwards is checked with a
// document in place and not merely because there was nothing to refresh.
TEST_F(LogPageInMainWindow, StartsWithLoggingOffAndRefreshLogsNothing)
{
    EXPECT_FALSE(Logger().Active);
    const QTabWidget *pages = Ctl<QTabWidget>(window, "pcOrvane");
    EXPECT_EQ(pages->tabText(pages->indexOf(&page())), QStringLiteral("Log"));
    EXPECT_TRUE(page().LogLines().isEmpty());
    ASSERT_TRUE(window.Session().Document().Active());
    refresh()->click();
    EXPECT_TRUE(page().LogLines().isEmpty());
}

TEST_F(LogPageInMainWindow, RefreshWithLoggingOnAddsSixLinesNewestFirst)
{
    // Switching on already logs two lines, Start Logging and the system information, so the six
    // refresh lines bring the total to eight.
    page().findChild<QPushButton *>(QStringLiteral("btnStartLogging"))->click();
    ASSERT_EQ(page().LogLines().size(), 2);
    refresh()->click();
    const QStringList lines = page().LogLines();
    ASSERT_EQ(lines.size(), 8);
    // Index 0 is the last step logged. The odd spaces and semicolons must match exactly, because
    // endsWith compares the tail character for character.
    const char *const newestFirst[] = {
        "After  AntennaControlsToSML; ", "Before  AntennaControlsToSML ; ",
        "After ReceiverControlsToSML; ", "Before ReceiverControlsToSML; ",
        "After TitleControlsToSML ",     "Before TitleControlsToSML ",
    };
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(lines[i].endsWith(
            QStringLiteral("[Info][Value: %1][Type: string]").arg(QLatin1String(newestFirst[i]))))
            << lines[i].toStdString();
    EXPECT_TRUE(lines[6].contains(QStringLiteral("[Value: Start Logging]")));
}

} // namespace
