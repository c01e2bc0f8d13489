/*
 * Reads wing table rows given as cell texts: turns junction letters into numbers, says how full a
 * row is, and parses a junction's point from its two cells.
 */
#include "core/wing/wingtable.h"

#include "core/units/units.h"

#include <QLocale>

namespace wing {

int junctionOfLetter(QChar letter)
{
    // 'A' gives 1 and 'c' gives 3; a number that isJunction rejects gives 0.
    const int junction = letter.toUpper().unicode() - u'A' + 1;
    return isJunction(junction) ? junction : 0;
}

Filled filled(const QStringList &values)
{
    int count = 0;
    for (int i = 0; i < Columns && i < values.size(); ++i)
        count += values.at(i).isEmpty() ? 0 : 1;
    if (count == 0)
        return Filled::Empty;
    return count == Columns ? Filled::Complete : Filled::Partly;
}

std::optional<QPointF> junctionPoint(const QStringList &values, int junction,
                                     const QLocale &locale)
{
    // Column numbers count from 1, so the row must hold yColumn cells and each index below drops
    // by one.
    if (!isJunction(junction) || values.size() < yColumn(junction))
        return std::nullopt;
    const auto x = parseNumber(values.at(xColumn(junction) - 1), locale);
    const auto y = parseNumber(values.at(yColumn(junction) - 1), locale);
    if (!x || !y)
        return std::nullopt;
    return QPointF(*x, *y);
}

} // namespace wing
