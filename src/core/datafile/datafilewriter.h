// Writing a data file: the table's grid text as single-byte text, written so that a save
// that fails leaves the previous file whole.
#pragma once

#include "core/datafile/filefailures.h"

#include <QByteArray>
#include <QString>
#include <optional>

class MeasurementTable;

namespace datafile {

// The name the save dialog proposes: the data file last opened, otherwise the wing
// picture window's caption without its last four characters (the picture's extension when
// it has three letters) followed by ".bee".
QString proposedFileName(const QString &datafilename, const QString &wingCaption);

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

// Writes the bytes to path, replacing any file of that name only once they are all safely
// written. A missing folder is reported as File not found.
std::optional<Failure> writeWholeFile(const QString &path, const QByteArray &bytes);

} // namespace datafile
