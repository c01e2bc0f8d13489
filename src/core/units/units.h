// Units and number text: twips and pixels, rounding, the text of a recorded coordinate,
// and reading numbers and Booleans back from text.
#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>

// Rounds to the nearest integer, halves to even, as every conversion of a computed number
// to an integer in this program does. A value beyond the result's range gives the range's
// nearest end, NaN gives 0: callers that must tell such a value apart check it first.
std::int64_t roundHalfEven(double value);
std::int32_t roundToInt32(double value);

// A 16-bit conversion fails (overflow) when the rounded value does not fit.
std::optional<std::int16_t> roundToInt16(double value);

// The text of a recorded coordinate: a 32-bit float in its shortest decimal form of up to
// seven significant digits, no decimal point for a whole number, Latin digits and the
// locale's decimal separator (where a single-byte data file can hold it).
QString coordinateText(float value, const QLocale &locale = QLocale());

// A number from text: the locale's form or the plain C form, surrounding blanks allowed.
std::optional<double> parseNumber(const QString &text, const QLocale &locale = QLocale());

// "True" or "False" in any letter case.
std::optional<bool> parseBoolean(const QString &text);
QString booleanText(bool value);
