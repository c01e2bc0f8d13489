// The measured wings as files for morphometrics programs: a TPS file (MorphoJ, R's geomorph)
// and a CSV table. Both are UTF-8 with "." as decimal point, whatever the user's locale wrote
// into the table.
#pragma once

#include "core/exchange/companionfile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class MeasurementTable;
class QLocale;

namespace exchange {

// A complete wing: its row (or data file line), its fourteen values A(x) to G(y) as the table
// holds them, and its picture when known.
struct Wing
{
    int row = 0;
    QStringList values;
    std::optional<PictureRecord> picture;
};

QList<Wing> wingsOfTable(const MeasurementTable &table, const RowPictures &byRow);
// Rows of a data file as the reader gives them (line i is rows[i - 1]); incomplete ones are
// left out.
QList<Wing> wingsOfDataFile(const QList<QStringList> &rows, const RowPictures &byLine);

// A coordinate text as the table holds it: "." or "," (or the locale's separator) as decimal
// point, an exponent allowed. decimals is how many digits it has after the point, so that
// arithmetic on it can be written back without binary noise (1000 - 412.3 is 587.7).
struct Coordinate
{
    double value = 0;
    int decimals = 0;
};
std::optional<Coordinate> parseCoordinate(const QString &text, const QLocale &locale);

struct WingExport
{
    QByteArray bytes;
    QList<int> exportedRows;
    // Wings left out of a TPS file: no known picture, so no height to turn y around.
    QList<int> withoutPicture;
    // Exported wings whose junctions came from two pictures (named by the later one).
    QList<int> mixed;
    // Wings left out because a value is not a number.
    QList<int> notNumbers;
    // Set in a TPS file when every exported wing's picture states its resolution.
    bool scaled = false;
};

// LM=7, seven lines "x y" with y counted up from the bottom edge, IMAGE=, ID= and, when every
// wing's picture states a resolution, SCALE= in millimetres per pixel. LF line ends.
WingExport tpsExport(const QList<Wing> &wings, const QLocale &locale);

// A heading line, then per wing: picture file name, row, the fourteen values (y from the top),
// picture width, height and pixels per millimetre (empty when unknown). RFC 4180: commas,
// fields quoted where they must be, CR LF line ends.
WingExport csvExport(const QList<Wing> &wings, const QLocale &locale);

// Sentences for the user on what an export left out or could not place; empty when none.
QStringList exportNotes(const WingExport &result);

} // namespace exchange
