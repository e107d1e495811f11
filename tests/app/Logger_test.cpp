// The logger: entries, their line format, handler order, the two output handlers and the
// text helpers.
#include "app/LogLineText.h"
#include "app/TLogger.h"
#include "app/TLoggerConsoleOutputHandler.h"
#include "app/TLoggerEventLogOutputHandler.h"

#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <sstream>
#include <syslog.h>

namespace
{

// Keeps every entry it is handed, and the names of the handlers in the order they ran.
class CaptureHandler : public TLoggerBaseOutputHandler
{
public:
    // The order list and name are optional. When a list is given, each entry appends this
    // handler's name, which records the run order across several handlers.
    explicit CaptureHandler(QStringList *order = nullptr, QString name = {})
        : FOrder(order), FName(std::move(name))
    {
    }
    std::vector<TLoggerOutputInformation> Entries;
    int Clears = 0;
    // Counts Clear calls, so tests can see TLogger::Clear reach this handler.
    void Clear() override { ++Clears; }

protected:
    void LogOutput(const TLoggerOutputInformation &entry) override
    {
        Entries.push_back(entry);
        if (FOrder != nullptr)
            FOrder->append(FName);
    }

private:
    QStringList *FOrder;
    QString FName;
};

struct ReportedEvent {
    int priority;
    int identifier;
    QString message;
};

// Records each priority, identifier and message passed to ReportEvent, so the event-log mapping
// can be checked from the test.
class CaptureEventLog : public TLoggerEventLogOutputHandler
{
public:
    std::vector<ReportedEvent> Events;

protected:
    void ReportEvent(int priority, int identifier, const QString &message) override
    {
        Events.push_back({priority, identifier, message});
    }
};

// A logger whose own console handler is switched off, with a capture handler attached.
class LoggerTest : public ::testing::Test
{
protected:
    // A new logger already owns a console handler. It is switched off before the capture handler
    // is attached, so tests write nothing to the console.
    LoggerTest()
    {
        logger.FindOutputHandlerClass<TLoggerConsoleOutputHandler>()->Active = false;
        logger.RegisterOutputHandler(capture);
    }

    // Expects exactly one captured entry and returns the last one.
    const TLoggerOutputInformation &only() const
    {
        EXPECT_EQ(capture.Entries.size(), 1u);
        return capture.Entries.back();
    }

    TLogger logger;
    CaptureHandler capture;
};

TEST_F(LoggerTest, StartsActiveWithEveryLevelTheDefaultOutputsAndAConsoleHandler)
{
    EXPECT_TRUE(logger.Active);
    EXPECT_TRUE(logger.LevelFilter.all());
    EXPECT_EQ(logger.Outputs, 241);
    EXPECT_NE(logger.FindOutputHandlerClass<TLoggerConsoleOutputHandler>(), nullptr);
    EXPECT_EQ(logger.FindOutputHandlerClass<TLoggerEventLogOutputHandler>(), nullptr);
}

TEST_F(LoggerTest, InfoEntryHasTimeStampLevelValueAndTypeParts)
{
    // The logger's Indent is copied into the entry. The first entry's ID is the counter value "0".
    logger.Indent = 2;
    logger.Info(QStringLiteral("Start Logging"));
    const TLoggerOutputInformation &entry = only();

    EXPECT_EQ(entry.LogLevel, TLoggerLogLevel::Info);
    EXPECT_EQ(entry.Values, QVariantList{QStringLiteral("Start Logging")});
    EXPECT_EQ(entry.ValueNames, QStringList{QString()});
    EXPECT_EQ(entry.Indent, 2);
    EXPECT_TRUE(entry.Format.isEmpty());
    EXPECT_EQ(entry.ID, QStringLiteral("0"));
    EXPECT_EQ(entry.TimeStampOutput, QStringLiteral("[%1]").arg(LogDateTimeText(entry.TimeStamp)));
    EXPECT_EQ(entry.LogLevelOutput, QStringLiteral("[Info]"));
    EXPECT_EQ(entry.ValueOutput, QStringLiteral("[Value: Start Logging]"));
    EXPECT_EQ(entry.TypeOutput, QStringLiteral("[Type: string]"));
    // The name, process, thread and memory parts are empty even though ProcessID and ThreadID are
    // filled in, so only their output texts are switched off.
    EXPECT_TRUE(entry.NameOutput.isEmpty());
    EXPECT_TRUE(entry.ProcessIDOutput.isEmpty());
    EXPECT_TRUE(entry.ThreadIDOutput.isEmpty());
    EXPECT_TRUE(entry.MemoryUsageOutput.isEmpty());
    EXPECT_GT(entry.ProcessID, 0u);
    EXPECT_GT(entry.ThreadID, 0u);
    // Without indentation, the line is the timestamp, level, value and type parts joined with no
    // separator.
    EXPECT_EQ(GetConcatenatedLogMessage(entry, false),
              entry.TimeStampOutput + QStringLiteral("[Info][Value: Start Logging][Type: string]"));
}

// System information is logged at level All, with no level part and no value names. In a format,
// "{%s}" is replaced by the description: "OS {%s}." gives "OS <description>.", and an empty format
// gives the bare description.
TEST_F(LoggerTest, SystemInformationEntryHasNoLevelPartAndFillsItsFormat)
{
    const QString description = TLogger::SystemDescription();
    ASSERT_FALSE(description.isEmpty());
    const struct {
        QString format;
        QString value;
    } cases[] = {
        {QString(), QStringLiteral("[Value: %1]").arg(description)},
        {QStringLiteral("OS {%s}."), QStringLiteral("[Value: OS %1.]").arg(description)},
    };
    for (const auto &c : cases) {
        // The entries are cleared for each case, so only() sees just this case's entry.
        capture.Entries.clear();
        logger.LogSystemInformation(c.format);
        const TLoggerOutputInformation &entry = only();
        EXPECT_EQ(entry.LogLevel, TLoggerLogLevel::All);
        EXPECT_TRUE(entry.LogLevelOutput.isEmpty());
        EXPECT_TRUE(entry.ValueNames.isEmpty());
        EXPECT_EQ(entry.ValueOutput, c.value);
        EXPECT_EQ(GetConcatenatedLogMessage(entry, false),
                  entry.TimeStampOutput + c.value + QStringLiteral("[Type: string]"));
    }
}

// An inactive logger and a filtered-out level both skip the handlers, the notification and the
// entry counter. Resetting only the All bit blocks the system information while the Info entry "b"
// still gets through.
TEST_F(LoggerTest, InactiveOrFilteredOutProducesNothing)
{
    QStringList notified;
    logger.BindOnOutput([&](TLogger &, const TLoggerOutputInformation &) { notified << "x"; },
                        this);
    logger.Active = false;
    logger.Info(QStringLiteral("a"));
    logger.LogSystemInformation();
    logger.Active = true;
    logger.LevelFilter.reset(static_cast<std::size_t>(TLoggerLogLevel::All));
    logger.LogSystemInformation();
    EXPECT_TRUE(capture.Entries.empty());
    EXPECT_TRUE(notified.isEmpty());
    EXPECT_EQ(logger.EntryCount(), 0);

    logger.Info(QStringLiteral("b"));
    EXPECT_EQ(capture.Entries.size(), 1u);
    EXPECT_EQ(notified.size(), 1);
}

// An empty text drops the value part completely but still writes the type part.
TEST_F(LoggerTest, EmptyTextHasNoValuePart)
{
    logger.Info(QString());
    EXPECT_TRUE(only().ValueOutput.isEmpty());
    EXPECT_EQ(only().TypeOutput, QStringLiteral("[Type: string]"));
}

// The handler registered by reference runs before the class-registered one, even though it was
// registered later. The inactive handler never runs. The notification comes last and carries each
// entry's ID, 0 and then 1.
TEST_F(LoggerTest, HandlersRunInRegistrationOrderThenTheNotification)
{
    QStringList order;
    CaptureHandler plainFirst(&order, QStringLiteral("plain 1"));
    CaptureHandler plainInactive(&order, QStringLiteral("inactive"));
    plainInactive.Active = false;
    logger.UnregisterOutputHandler(capture);
    // The arguments are forwarded to the CaptureHandler constructor, so this managed handler
    // records its name into the same order list.
    logger.RegisterOutputHandlerClass<CaptureHandler>(&order, QStringLiteral("managed"));
    logger.RegisterOutputHandler(plainFirst);
    logger.RegisterOutputHandler(plainInactive);
    logger.BindOnOutput(
        [&](TLogger &sender, const TLoggerOutputInformation &entry) {
            EXPECT_EQ(&sender, &logger);
            order << QStringLiteral("notified ") + entry.ID;
        },
        this);

    logger.Info(QStringLiteral("one"));
    logger.Info(QStringLiteral("two"));
    EXPECT_EQ(order, (QStringList{"plain 1", "managed", "notified 0", "plain 1", "managed",
                                  "notified 1"}));
}

// Clear reaches both the reference-registered and the class-registered handler once, and restarts
// the ID counter, so the next entry is "0" again.
TEST_F(LoggerTest, ClearRestartsTheCounterAndClearsEveryHandler)
{
    auto &managed = logger.RegisterOutputHandlerClass<CaptureHandler>();
    logger.Info(QStringLiteral("a"));
    logger.Info(QStringLiteral("b"));
    logger.Clear();
    EXPECT_EQ(capture.Clears, 1);
    EXPECT_EQ(managed.Clears, 1);
    logger.Info(QStringLiteral("c"));
    EXPECT_EQ(capture.Entries.back().ID, QStringLiteral("0"));
}

// UnbindOnOutput removes only bindings made with the given owner address. Unbinding otherOwner
// leaves this binding in place, so "a" notifies and "b" does not, giving 1 call.
TEST_F(LoggerTest, UnbindingLeavesAnotherOwnersBindingAlone)
{
    int calls = 0;
    const int otherOwner = 0;
    logger.BindOnOutput([&](TLogger &, const TLoggerOutputInformation &) { ++calls; }, this);
    logger.UnbindOnOutput(&otherOwner);
    logger.Info(QStringLiteral("a"));
    logger.UnbindOnOutput(this);
    logger.Info(QStringLiteral("b"));
    EXPECT_EQ(calls, 1);
}

// Only Warning and Error map to their own syslog priorities; every other level, including
// Exception and All, maps to LOG_INFO. The identifiers run from 1 to 7 in the table's level order.
TEST_F(LoggerTest, EventLogMapsLevelsToPrioritiesAndWritesTheLineWithoutIndentation)
{
    const struct {
        TLoggerLogLevel level;
        int priority;
        int identifier;
    } cases[] = {
        {TLoggerLogLevel::Trace, LOG_INFO, 1}, {TLoggerLogLevel::Debug, LOG_INFO, 2},
        {TLoggerLogLevel::Info, LOG_INFO, 3},  {TLoggerLogLevel::Warning, LOG_WARNING, 4},
        {TLoggerLogLevel::Error, LOG_ERR, 5},  {TLoggerLogLevel::Exception, LOG_INFO, 6},
        {TLoggerLogLevel::All, LOG_INFO, 7},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TLoggerEventLogOutputHandler::Priority(c.level), c.priority);
        EXPECT_EQ(TLoggerEventLogOutputHandler::EventIdentifier(c.level), c.identifier);
    }

    auto &eventLog = logger.RegisterOutputHandlerClass<CaptureEventLog>();
    EXPECT_EQ(eventLog.Source, QStringLiteral("test_app_logger"));
    EXPECT_TRUE(eventLog.Server.isEmpty());
    logger.Indent = 3;
    // The event message has its markup stripped and no indentation despite Indent 3. It reuses the
    // captured entry's timestamp. The system-information entry reports identifier 7, the level
    // All.
    logger.Info(QStringLiteral("<b>Start</b> Logging"));
    logger.LogSystemInformation();
    ASSERT_EQ(eventLog.Events.size(), 2u);
    EXPECT_EQ(eventLog.Events[0].priority, LOG_INFO);
    EXPECT_EQ(eventLog.Events[0].identifier, 3);
    EXPECT_EQ(eventLog.Events[0].message,
              capture.Entries[0].TimeStampOutput +
                  QStringLiteral("[Info][Value: Start Logging][Type: string]"));
    EXPECT_EQ(eventLog.Events[1].identifier, 7);
    EXPECT_FALSE(eventLog.Events[1].message.startsWith(QLatin1Char(' ')));
}

TEST_F(LoggerTest, ConsoleWritesTheLineIndentedAndWithoutMarkup)
{
    // The console handler is given the stream to write to. Indent 2 becomes six spaces, <BR>
    // becomes "\r\n", and each line ends with "\n".
    std::ostringstream out;
    logger.RegisterOutputHandlerClass<TLoggerConsoleOutputHandler>(out);
    logger.Indent = 2;
    logger.Info(QStringLiteral("a<BR>b"));
    EXPECT_EQ(QString::fromStdString(out.str()),
              QStringLiteral("      ") + capture.Entries[0].TimeStampOutput +
                  QStringLiteral("[Info][Value: a\r\nb][Type: string]\n"));
}

// Each part is one letter, so the order of the concatenation shows directly. Indent 2 gives six
// leading spaces whenever indentation is requested.
TEST(LogLineText, ConcatenationFollowsTheOutputsWithIndentAndDelimiter)
{
    TLoggerOutputInformation entry;
    entry.TimeStampOutput = "T";
    entry.ProcessIDOutput = "P";
    entry.ThreadIDOutput = "H";
    entry.MemoryUsageOutput = "M";
    entry.LogLevelOutput = "L";
    entry.NameOutput = "N";
    entry.ValueOutput = "V";
    entry.TypeOutput = "Y";
    entry.Indent = 2;
    const struct {
        TLoggerOutputs outputs;
        bool indent;
        QChar delimiter;
        const char *expected;
    } cases[] = {
        {DefaultLoggerOutputs, false, QChar(), "TLNVY"},
        {DefaultLoggerOutputs, true, QChar(), "      TLNVY"},
        {0xFF, false, QChar(), "TPHMLNVY"},
        {0xFF, false, QLatin1Char('|'), "T|P|H|M|L|N|V|Y"},
        {loValue | loType, true, QLatin1Char(';'), "      V;Y"},
        {loTimeStamp, false, QLatin1Char(';'), "T;"},
        {0, true, QChar(), "      "},
    };
    // A null QChar means no separator. Otherwise the delimiter follows every included part except
    // the type part, so a lone timestamp gives "T;" while value plus type gives "V;Y". With no
    // outputs, only the indent remains.
    for (const auto &c : cases) {
        entry.Outputs = c.outputs;
        EXPECT_EQ(GetConcatenatedLogMessage(entry, c.indent, c.delimiter),
                  QString::fromLatin1(c.expected))
            << c.expected;
    }
}

// BR and HR tags, in any case and with or without a slash, become "\r\n", and other tags are
// removed. A "<" with no closing ">" stays, as in "a < b", and "<>" vanishes as an empty tag.
TEST(LogLineText, StripHTMLTurnsBreaksIntoLineEndsAndDropsTags)
{
    const struct {
        const char *text;
        const char *expected;
    } cases[] = {
        {"Start Logging", "Start Logging"},
        {"one<BR>two", "one\r\ntwo"},
        {"one<br/>two<Hr>three", "one\r\ntwo\r\nthree"},
        {"<b>bold</b> text", "bold text"},
        {"<font color=\"red\">x</font>", "x"},
        {"a < b", "a < b"},
        {"<b>x</b> and a < b", "x and a < b"},
        {"a > b", "a > b"},
        {"<>", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StripHTML(QString::fromLatin1(c.text)), QString::fromLatin1(c.expected))
            << c.text;
}

// At midnight only the short date is written. Otherwise the date is followed by a space and the
// time, with minutes and seconds shown. Three capital letters in a row would mean a zone
// abbreviation slipped through. An invalid date-time gives an empty string.
TEST(LogLineText, DateTimeLeavesOutTheTimeAtMidnightAndTheTimeZoneAlways)
{
    const QDate date(2026, 3, 14);
    const QString dateText = QLocale::system().toString(date, QLocale::ShortFormat);
    EXPECT_EQ(LogDateTimeText(QDateTime(date, QTime(0, 0))), dateText);
    const QString withTime = LogDateTimeText(QDateTime(date, QTime(21, 7, 5)));
    EXPECT_TRUE(withTime.startsWith(dateText + QLatin1Char(' '))) << withTime.toStdString();
    EXPECT_TRUE(withTime.contains(QStringLiteral("07"))) << withTime.toStdString();
    EXPECT_TRUE(withTime.contains(QStringLiteral("05"))) << withTime.toStdString();
    EXPECT_FALSE(withTime.contains(QRegularExpression(QStringLiteral("[A-Z]{3}"))))
        << withTime.toStdString();
    EXPECT_TRUE(LogDateTimeText(QDateTime()).isEmpty());
}

// For each locale, the expected text is the short date, a space and the time alone. No zone text
// and no bracket or comma around it may remain. The en_US case keeps its 12-hour "9:07:05 PM"
// form.
TEST(LogLineText, DateTimeDropsTheZoneWithTheBracketsOrSeparatorAroundIt)
{
    // Long time formats that put the zone in brackets, after a comma or in front.
    const struct {
        const char *locale;
        const char *time;
    } cases[] = {
        {"es_ES", "21:07:05"}, {"hr_HR", "21:07:05"},   {"be_BY", "21:07:05"},
        {"zh_CN", "21:07:05"}, {"en_US", "9:07:05 PM"}, {"C", "21:07:05"},
    };
    const QDate date(2026, 3, 14);
    for (const auto &c : cases) {
        const QLocale locale(QLatin1String(c.locale));
        EXPECT_EQ(LogDateTimeText(QDateTime(date, QTime(21, 7, 5)), locale),
                  locale.toString(date, QLocale::ShortFormat) + QLatin1Char(' ') +
                      QString::fromUtf8(c.time))
            << c.locale;
    }
}

} // namespace
