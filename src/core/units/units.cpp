#include "core/units/units.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>

std::int64_t roundHalfEven(double value)
{
    // A value beyond the integer's range (a garbled stored number) must not make the
    // conversion undefined: it stops at the range's end, and NaN counts as zero.
    if (std::isnan(value))
        return 0;
    // 2^63 is the first double above the range; the largest double below it fits.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (value < -limit)
        return std::numeric_limits<std::int64_t>::min();
    // nearbyint honours the current rounding mode, which is to-nearest-even by default.
    return static_cast<std::int64_t>(std::nearbyint(value));
}

std::int32_t roundToInt32(double value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(roundHalfEven(value),
        std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::optional<std::int16_t> roundToInt16(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double rounded = std::nearbyint(value);
    if (rounded < std::numeric_limits<std::int16_t>::min()
        || rounded > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

QString coordinateText(float value, const QLocale &locale)
{
    // 'g' with seven digits gives the shortest form up to seven significant digits and
    // drops trailing zeros, so a whole number has no decimal point. The digits are always
    // the Latin ones, and only a separator that a single-byte data file can hold is taken
    // from the locale: an Arabic locale's digits and separator could never be saved.
    QString text = QString::number(static_cast<double>(value), 'g', 7);
    const QString separator = locale.decimalPoint();
    if (separator.size() == 1 && separator.at(0).unicode() < 0x100 && separator != QLatin1String("."))
        text.replace(QLatin1Char('.'), separator);
    return text;
}

std::optional<double> parseNumber(const QString &text, const QLocale &locale)
{
    // A whole number of a few plain digits (what recording writes) reads alike in every
    // locale; reading it here spares the locale's parser, which the shape check would call
    // for every cell after every click.
    if (const qsizetype length = text.size(); length > 0 && length <= 9) {
        const bool negative = text.front() == QLatin1Char('-');
        qint64 whole = 0;
        qsizetype i = negative ? 1 : 0;
        for (; i < length && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i)
            whole = whole * 10 + (text.at(i).unicode() - u'0');
        if (i == length && length > (negative ? 1 : 0))
            return negative ? -double(whole) : double(whole);
    }
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    double value = locale.toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<bool> parseBoolean(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

QString booleanText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}
