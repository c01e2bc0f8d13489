// Writing a data file: the name it is saved under and the table's grid text as single-byte
// text. The bytes are written with files::writeDurably, so a save that fails leaves the
// previous file whole.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class MeasurementTable;

namespace datafile {

// The name the save dialog proposes: the data file last opened; otherwise the picture's name
// without its extension, followed by ".bee", in the picture's folder; without a picture, the
// folder of the last data file used (the empty text when there is none either).
QString proposedFileName(
    const QString &datafilename, const QString &picturePath, const QString &lastDataFolder);

// A name typed without an extension gets ".bee"; one that ends in ".bee" in any letter case,
// or has an extension of its own, stays as typed. A name ending in a dot gets "bee".
QString withBeeExtension(const QString &name);

// A cell of a complete row, the first in reading order, that holds a character a
// single-byte data file cannot store; none when the grid text can be written as it is.
struct Cell
{
    int row = 0;
    int col = 0;
    bool operator==(const Cell &) const = default;
};
std::optional<Cell> unstorableCell(const MeasurementTable &table);

// The bytes of a data file holding this grid text; nothing when a character has no
// single-byte form.
std::optional<QByteArray> fileBytes(const QString &gridText);

} // namespace datafile
