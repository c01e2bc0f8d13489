// What a wing is in this program: seven junctions A to G, an x and a y value each, in a
// table of 50 wings. Every count, column and "complete" test in the program comes from here,
// so that an eighth junction is one change.
#pragma once

#include <QChar>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <optional>

class QLocale;

namespace wing {

// Junctions are counted from 1 (A) to Junctions (G); rows and columns from 1, as the user
// sees them.
constexpr int Junctions = 7;
constexpr int Columns = 2 * Junctions;
constexpr int Rows = 50;

constexpr int xColumn(int junction)
{
    return 2 * junction - 1;
}
constexpr int yColumn(int junction)
{
    return 2 * junction;
}
// The junction whose x or y lies in a column.
constexpr int junctionOfColumn(int col)
{
    return (col + 1) / 2;
}
constexpr bool isYColumn(int col)
{
    return col % 2 == 0;
}
constexpr bool isJunction(int junction)
{
    return junction >= 1 && junction <= Junctions;
}

// "A" for 1 ... "G" for 7.
inline QChar junctionLetter(int junction)
{
    return QChar(u'A' + (junction - 1));
}
// 1 for "A" ... 7 for "G" (either case); 0 for anything else.
int junctionOfLetter(QChar letter);

// How much of a wing is measured, judged from its values in column order (cells 1 to
// Columns; a shorter list lacks the rest).
enum class Filled { Empty, Partly, Complete };
Filled filled(const QStringList &values);
// A complete wing has a value in every one of its cells: only complete wings are saved,
// exported, checked and counted as lines of a data file.
inline bool isComplete(const QStringList &values)
{
    return filled(values) == Filled::Complete;
}

// A junction's point from its two cell texts (values as above, junction from 1); nothing
// when either is empty or not a number.
std::optional<QPointF> junctionPoint(const QStringList &values, int junction,
                                     const QLocale &locale);

} // namespace wing
