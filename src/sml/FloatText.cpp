#include "FloatText.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <limits>

namespace
{

// The text of a number given by to_chars in scientific notation ("-d.ddde+x"): trailing zeros
// dropped, fixed notation for decimal exponents -4..14, otherwise "E" notation.
QString FromScientific(const char *begin, const char *end)
{
    const QString text = QString::fromLatin1(begin, int(end - begin));
    const int e = text.indexOf(QLatin1Char('e'));
    const int exponent = text.mid(e + 1).toInt();
    const bool negative = text.startsWith(QLatin1Char('-'));
    QString digits = text.left(e);
    digits.remove(QLatin1Char('-'));
    digits.remove(QLatin1Char('.'));
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);

    QString result;
    if (exponent >= -4 && exponent <= 14) {
        if (exponent < 0) {
            result = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
        } else if (digits.size() > exponent + 1) {
            result = digits.left(exponent + 1) + QLatin1Char('.') + digits.mid(exponent + 1);
        } else {
            result = digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
        }
    } else {
        result = digits.left(1);
        if (digits.size() > 1)
            result += QLatin1Char('.') + digits.mid(1);
        result += QLatin1Char('E') + QString::number(exponent);
    }
    return negative ? QLatin1Char('-') + result : result;
}

// The words of a value that is no finite number, and of zero; nullopt for the others.
std::optional<QString> SpecialText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");
    return std::nullopt;
}

// The text of value, from to_chars in scientific notation with the precision given (none:
// the fewest digits that read back as this double). to_chars, unlike printf, ignores the C
// locale, which the application sets to the user's (whose decimal separator may be a
// comma).
template <typename... TPrecision> QString numberText(double value, TPrecision... precision)
{
    if (const auto special = SpecialText(value))
        return *special;
    char buffer[40];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                       std::chars_format::scientific, precision...);
    return FromScientific(buffer, written.ptr);
}

} // namespace

QString DoubleToXMLText(double value)
{
    // 15 significant digits; the exponent is that of the rounded value.
    return numberText(value, 14);
}

QString ExactDoubleToXMLText(double value)
{
    return numberText(value);
}

QString FloatToXMLText(float value)
{
    return DoubleToXMLText(static_cast<double>(value));
}

std::optional<double> XMLTextToDouble(const QString &text)
{
    const QString trimmed = text.trimmed();
    const QChar separator = QLocale().decimalPoint().at(0);
    // Accept only sign, digits, one decimal separator ("." or the user's) and an exponent.
    QByteArray ascii;
    ascii.reserve(trimmed.size());
    bool digitSeen = false;
    bool pointSeen = false;
    bool exponentSeen = false;
    bool exponentDigit = false;
    for (int i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            (exponentSeen ? exponentDigit : digitSeen) = true;
            ascii += char(c.unicode());
        } else if ((c == QLatin1Char('+') || c == QLatin1Char('-')) &&
                   (i == 0 || (exponentSeen && ascii.endsWith('E')))) {
            ascii += char(c.unicode());
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',') || c == separator) &&
                   !pointSeen && !exponentSeen) {
            pointSeen = true;
            ascii += '.';
        } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && digitSeen && !exponentSeen) {
            exponentSeen = true;
            ascii += 'E';
        } else {
            return std::nullopt;
        }
    }
    if (!digitSeen || (exponentSeen && !exponentDigit))
        return std::nullopt;
    // from_chars ignores the C locale (Qt sets the user's) and takes no leading "+".
    const char *begin = ascii.constData() + (ascii.startsWith('+') ? 1 : 0);
    const char *end = ascii.constData() + ascii.size();
    double value = 0;
    const auto [ptr, error] = std::from_chars(begin, end, value);
    if (error == std::errc::result_out_of_range) {
        // Too large gives infinity, too small gives zero; the exponent's sign tells which.
        const int e = ascii.indexOf('E');
        const bool tiny = e >= 0 && ascii.at(e + 1) == '-';
        const double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        return ascii.startsWith('-') ? -magnitude : magnitude;
    }
    if (error != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

bool XMLTextReadsAs(const QString &text, double value)
{
    const std::optional<double> number = XMLTextToDouble(text);
    if (!number)
        return false;
    if (*number == value)
        return true;
    const bool fits = std::fabs(*number) <= std::numeric_limits<float>::max();
    return HoldsAsSingle(value) && fits && static_cast<float>(*number) == static_cast<float>(value);
}

bool HoldsAsSingle(double value)
{
    return std::fabs(value) <= std::numeric_limits<float>::max() &&
           static_cast<double>(static_cast<float>(value)) == value;
}
