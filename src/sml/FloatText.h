// Number text as written into and read from SML documents.
#pragma once

#include <QString>

#include <optional>

// General float text of a single-precision value widened to double: 15 significant digits,
// trailing zeros dropped, fixed notation for decimal exponents -4..14, otherwise "E" notation
// ("9.99999974737875E-5"). Always "." as decimal separator; zero is "0". NaN and infinities give
// "NAN", "INF" and "-INF".
QString FloatToXMLText(float value);

// Same rules for a double value (15 significant digits).
QString DoubleToXMLText(double value);

// Same notation with the fewest significant digits (at most 17) that read back as exactly
// this double: 51.47793212 is written as "51.47793212", 0.1 as "0.1".
QString ExactDoubleToXMLText(double value);

// Reads a decimal number written with ".", "," or the user's decimal separator (documents tagged
// on machines with a decimal comma hold such numbers), optional sign, fraction and exponent,
// surrounded by optional blanks. No group separators. Returns nullopt when the text is not such
// a number (also for NaN/infinity words); an out-of-range exponent gives +-inf.
std::optional<double> XMLTextToDouble(const QString &text);

// Whether the text reads as the value: as exactly this double, or, for a value single
// precision holds, as a number that rounds to this single (the text a field showing the single
// was filled from).
bool XMLTextReadsAs(const QString &text, double value);

// Whether single precision holds exactly this finite value.
bool HoldsAsSingle(double value);
