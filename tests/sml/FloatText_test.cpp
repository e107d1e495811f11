// Number text written into documents, and typed reading of attribute text.
#include "sml/EVariantError.h"
#include "sml/FloatText.h"
#include "sml/XMLValueConversion.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <limits>

namespace
{

// Sets the user's locale for one test and restores the previous one.
class LocaleGuard
{
public:
    // QLocale() built here is the default locale in force before the swap, so the destructor puts
    // back whatever was there, even when an expectation in the test fails.
    explicit LocaleGuard(const QLocale &locale) : FPrevious(QLocale())
    {
        QLocale::setDefault(locale);
    }
    ~LocaleGuard() { QLocale::setDefault(FPrevious); }

private:
    QLocale FPrevious;
};

// Runs f and gives back the text of the EVariantError it throws, which the tests compare with the
// strings built by convert and overflow.
std::string errorOf(const std::function<void()> &f)
{
    return testsupport::errorOf<EVariantError>(f);
}

// The expected message for text that cannot be read as the type: convert("Null", "Integer") gives
// "Could not convert variant of type (Null) into type (Integer)".
std::string convert(const char *from, const char *to)
{
    return std::string("Could not convert variant of type (") + from + ") into type (" + to + ")";
}

// The source type is always OleStr, because every overflow tested here starts from text.
std::string overflow(const char *to)
{
    return std::string("Overflow while converting variant of type (OleStr) into type (") + to + ")";
}

} // namespace

// The single is widened to double first, then written with 15 significant digits and trailing
// zeros dropped: 3.14159f widens to 3.14159011840820..., which gives 3.1415901184082. Very small
// or large values switch to an E exponent (0.0001f, 1e16f), 1e15f still fits in fixed notation,
// and -0.0f loses its sign.
TEST(FloatText, SingleValuesAreWidenedAndWrittenWith15Digits)
{
    const struct {
        float value;
        const char *text;
    } cases[] = {
        {3.14159f, "3.1415901184082"},
        {0.1f, "0.100000001490116"},
        {0.0001f, "9.99999974737875E-5"},
        {40.5f, "40.5"},
        {-73.25f, "-73.25"},
        {12.0f, "12"},
        {51.4779f, "51.4779014587402"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {1e16f, "1.00000002725642E16"},
        {1e15f, "999999986991104"},
        {0.00025f, "0.000250000011874363"},
        {-1.5e-7f, "-1.50000005305628E-7"},
        {FLT_MAX, "3.40282346638529E38"},
        {1e-45f, "1.40129846432482E-45"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FloatToXMLText(c.value).toStdString(), c.text) << c.text;
}

// Rounding to 15 digits happens before the notation is chosen: 999999999999999.9 carries into
// 1.00000000000000E15, which has exponent 15 and so is written in scientific notation.
TEST(FloatText, DoubleRoundingCanMoveTheExponentIntoScientificNotation)
{
    EXPECT_EQ(DoubleToXMLText(999999999999999.9).toStdString(), "1E15");
    EXPECT_EQ(DoubleToXMLText(0.000099999999999999999).toStdString(), "0.0001");
    EXPECT_EQ(DoubleToXMLText(123456789012345678.0).toStdString(), "1.23456789012346E17");
}

// The shortest digits that read back to the same double are kept, up to 17 for 0.1 + 0.2. The
// notation switches between 0.0001 and 0.00001, and at 1e15. The second check proves each text
// reads back exactly.
TEST(FloatText, ExactDoublesKeepEveryDigitTheyHoldInTheSameNotation)
{
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {51.47793212, "51.47793212"},
        {-0.00148762, "-0.00148762"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {1e15, "1E15"},
        {123456789012345.6, "123456789012345.6"},
        {-1.5e300, "-1.5E300"},
        {0.0, "0"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ExactDoubleToXMLText(c.value).toStdString(), c.text) << c.text;
        EXPECT_EQ(XMLTextToDouble(ExactDoubleToXMLText(c.value)), c.value) << c.text;
    }
}

// A text matches when it reads as the double itself or when it rounds to the same single. "1e300"
// is false because rounding it to a single gives infinity, and that does not count as a match.
TEST(FloatText, ATextReadsAsTheDoubleItHoldsOrTheSingleItRoundsTo)
{
    const struct {
        const char *text;
        double value;
        bool reads;
    } cases[] = {
        {"51.47793212", 51.47793212, true},
        {"5.147793212E1", 51.47793212, true},
        {"51.47793212", double(51.47793212f), true}, // a field showing the single
        {"51.47793212", 51.4779321, false},
        {"51.4779319763184", 51.47793212, false},
        {"0.1", double(0.1f), true},
        {"0.1", 0.1000001, false},
        {"1e300", double(std::numeric_limits<float>::infinity()), false},
        {"north", 0, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(XMLTextReadsAs(QString::fromUtf8(c.text), c.value), c.reads) << c.text;
}

TEST(FloatText, WritingIgnoresTheUserLocaleAndReadingAcceptsBothSeparators)
{
    // The German default locale stays in force for this whole test.
    const LocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FloatToXMLText(40.5f).toStdString(), "40.5");
    EXPECT_EQ(XMLTextToDouble(QStringLiteral("40,5")), 40.5);
    EXPECT_EQ(XMLTextToDouble(QStringLiteral("40.5")), 40.5);
    // A comma and an exponent together still read.
    EXPECT_EQ(XMLTextToSingle(QStringLiteral("-1,25e2")), -125.0f);
    // A group separator is not a decimal separator a second time.
    EXPECT_FALSE(XMLTextToDouble(QStringLiteral("1.000,5")));
}

// Sets LC_NUMERIC to a locale with a decimal comma: an installed one, or else one compiled into
// dir from the system's locale sources. The name, or null when there is none.
const char *setCommaLocale(const QString &dir)
{
    // Installed locales are tried first, so nothing is compiled when the system already has one.
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        if (std::setlocale(LC_NUMERIC, name))
            return name;
    // A localedef that starts but fails is not caught here; it ends in the failing setlocale check
    // below and gives null.
    if (!QFile::exists("/usr/share/i18n/locales/de_DE") ||
        QProcess::execute("localedef", {"-i", "de_DE", "-f", "UTF-8", dir + "/de_DE.UTF-8"}) < 0)
        return nullptr;
    // LOCPATH makes the C library look for locales in dir, where localedef wrote the compiled one.
    qputenv("LOCPATH", dir.toLocal8Bit());
    return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") ? "de_DE.UTF-8 (compiled)" : nullptr;
}

// The application runs in the user's C locale too (set at start-up); a comma there must not
// reach the document.
TEST(FloatText, WritingIgnoresTheCLocale)
{
    // The old name is copied into a std::string, since the pointer setlocale returns can be
    // overwritten by the next setlocale call.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const QTemporaryDir dir;
    const char *comma = setCommaLocale(dir.path());
    // Every value is written while the comma locale is active. The locale is then restored before
    // any expectation or skip, so no later test in the process runs under a decimal comma.
    const QString written[] = {FloatToXMLText(40.5f), FloatToXMLText(3.14159f),
                               FloatToXMLText(0.0001f)};
    std::setlocale(LC_NUMERIC, previous.c_str());
    qunsetenv("LOCPATH");
    if (!comma)
        GTEST_SKIP() << "no locale with a decimal comma is installed or can be compiled";
    EXPECT_EQ(written[0], "40.5") << comma;
    EXPECT_EQ(written[1], "3.1415901184082") << comma;
    EXPECT_EQ(written[2], "9.99999974737875E-5") << comma;
}

// Only plain decimal numbers are read, with an optional exponent. Surrounding blanks and a leading
// plus sign are allowed.
TEST(FloatText, ReadingRejectsWhatIsNoPlainNumber)
{
    for (const char *text :
         {"", " ", "abc", "1.2.3", "1,2.3", "1e", "e5", "--1", "1-", "nan", "inf", "0x10", "12 34"})
        EXPECT_FALSE(XMLTextToDouble(QString::fromLatin1(text))) << text;
    EXPECT_EQ(XMLTextToDouble(QStringLiteral("  +7.5E-1 ")), 0.75);
    // A double that is too large reads as infinity, unlike XMLTextToSingle, which reports an
    // overflow for the same case.
    EXPECT_EQ(XMLTextToDouble(QStringLiteral("1e400")), std::numeric_limits<double>::infinity());
}

// Documents tagged on machines with a decimal comma hold numbers written with one; they
// read the same under any locale.
TEST(FloatText, ReadingAcceptsADecimalCommaInEveryLocale)
{
    // The C locale is included, so the decimal comma is accepted even where the locale knows no
    // comma.
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        const LocaleGuard guard(locale);
        EXPECT_EQ(XMLTextToSingle(QStringLiteral("51,4779014587402")), 51.4779014587402f)
            << locale.name().toStdString();
        EXPECT_EQ(XMLTextToDouble(QStringLiteral("-0,5")), -0.5);
        EXPECT_EQ(XMLTextToInteger(QStringLiteral("2,5")), 2); // rounded half to even
        // The mirror image of "1.000,5": a comma before a point is a group separator and is
        // rejected.
        EXPECT_FALSE(XMLTextToDouble(QStringLiteral("1,000.5")));
    }
}

// Fifteen digits of the widened value are enough to recover every single, including the denormal
// 1e-45f and both infinities. NaN is checked with isnan because NaN never equals itself.
TEST(FloatText, ReadingBackAWrittenSingleGivesTheSameSingle)
{
    for (float value :
         {3.14159f, 0.1f, 0.0001f, 51.4779f, -73.25f, FLT_MAX, FLT_MIN, 1e-45f,
          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()})
        EXPECT_EQ(XMLTextToSingle(FloatToXMLText(value)), value) << value;
    EXPECT_TRUE(std::isnan(XMLTextToSingle(FloatToXMLText(std::nanf("")))));
}

// Hex reads with $, 0x or x. Booleans read as 1 or 0, and fractions round half to even: "2.5"
// gives 2 and "3.5" gives 4.
TEST(TypedValues, IntegerReading)
{
    const struct {
        const char *text;
        int value;
    } good[] = {{"-5", -5},    {" 42", 42},  {"2147483647", 2147483647},
                {"$1F", 31},   {"0x1f", 31}, {"x10", 16},
                {"-$10", -16}, {"True", 1},  {"FALSE", 0},
                {"2.5", 2},    {"3.5", 4},   {"1e3", 1000}};
    for (const auto &c : good)
        EXPECT_EQ(XMLTextToInteger(QString::fromLatin1(c.text)), c.value) << c.text;

    // A missing value and an empty string both report the Null type; any other unreadable text
    // reports OleStr.
    EXPECT_EQ(errorOf([] { XMLTextToInteger(std::nullopt); }), convert("Null", "Integer"));
    EXPECT_EQ(errorOf([] { XMLTextToInteger(QString()); }), convert("Null", "Integer"));
    EXPECT_EQ(errorOf([] { XMLTextToInteger(QStringLiteral("String")); }),
              convert("OleStr", "Integer"));
    EXPECT_EQ(errorOf([] { XMLTextToInteger(QStringLiteral("yes")); }),
              convert("OleStr", "Integer"));
    // Anything outside the 32-bit signed range is an overflow, not a failed conversion;
    // "$80000000" is one past the largest Integer.
    for (const char *text : {"2147483648", "-2147483649", "1e10", "$80000000"})
        EXPECT_EQ(errorOf([&] { XMLTextToInteger(QString::fromLatin1(text)); }),
                  overflow("Integer"))
            << text;
}

// The same rules as Integer over the 64-bit range; "1.5" rounds half to even up to 2.
TEST(TypedValues, Int64Reading)
{
    const struct {
        const char *text;
        qint64 value;
    } good[] = {{"2147483648", 2147483648LL},
                {"-9223372036854775808", std::numeric_limits<qint64>::min()},
                {"9223372036854775807", std::numeric_limits<qint64>::max()},
                {"$7FFFFFFFFFFFFFFF", std::numeric_limits<qint64>::max()},
                {"1.5", 2},
                {"true", 1}};
    for (const auto &c : good)
        EXPECT_EQ(XMLTextToInt64(QString::fromLatin1(c.text)), c.value) << c.text;
    EXPECT_EQ(errorOf([] { XMLTextToInt64(std::nullopt); }), convert("Null", "Int64"));
    EXPECT_EQ(errorOf([] { XMLTextToInt64(QStringLiteral("1 2")); }), convert("OleStr", "Int64"));
    EXPECT_EQ(errorOf([] { XMLTextToInt64(QStringLiteral("9223372036854775808")); }),
              overflow("Int64"));
}

// Any nonzero number is true, -1 and 2.5 included, and "0.0" is false; words other than true and
// false fail.
TEST(TypedValues, BooleanReading)
{
    for (const char *text : {"true", "True", "TRUE", "1", "-1", "2.5"})
        EXPECT_TRUE(XMLTextToBoolean(QString::fromLatin1(text))) << text;
    for (const char *text : {"false", "False", "0", "0.0"})
        EXPECT_FALSE(XMLTextToBoolean(QString::fromLatin1(text))) << text;
    EXPECT_EQ(errorOf([] { XMLTextToBoolean(QStringLiteral("yes")); }),
              convert("OleStr", "Boolean"));
    EXPECT_EQ(errorOf([] { XMLTextToBoolean(std::nullopt); }), convert("Null", "Boolean"));
}

// Errors from single reading name the Double type. "1e39" is a finite double but too large for a
// single, so it is an overflow rather than infinity.
TEST(TypedValues, SingleReading)
{
    EXPECT_EQ(XMLTextToSingle(QStringLiteral("3.1415901184082")), 3.14159f);
    EXPECT_EQ(errorOf([] { XMLTextToSingle(std::nullopt); }), convert("Null", "Double"));
    EXPECT_EQ(errorOf([] { XMLTextToSingle(QStringLiteral("north")); }),
              convert("OleStr", "Double"));
    EXPECT_EQ(errorOf([] { XMLTextToSingle(QStringLiteral("1e39")); }), overflow("Double"));
    EXPECT_EQ(errorOf([] { XMLTextToSingle(QStringLiteral("-1e400")); }), overflow("Double"));
}
