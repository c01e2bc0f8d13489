// Reading a data file: one line per wing, values separated by TAB, into at most wing::Rows
// rows of at most wing::Columns values, each value kept as the file's bytes (single-byte
// text) without conversion.
#pragma once

#include "core/datafile/filefailures.h"
#include "core/wing/wingtable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace datafile {

// The longest line a data file may hold, in characters without its line end.
constexpr int MaxLineLength = 32765;

struct ReadResult
{
    // Line i of the file is rows[i - 1]; value j of a line is rows[i - 1][j - 1].
    QList<QStringList> rows;
    // Values after the fourteenth on a line, which no column can hold.
    int droppedValues = 0;
    // Set when the file could not be read at all; rows is then empty.
    std::optional<Failure> failure;
    // Lines after the 50th, which the table has no row for: not loaded.
    qint64 linesBeyondTable = 0;
    // The numbers (from 1) of the loaded lines that hold fewer than 14 values: their rows
    // are loaded incomplete, and a save or export leaves them out.
    QList<int> shortLines;
};

// The rows of a data file's leading bytes. Lines end in LF or CR LF; a line end after the
// last line adds no row; lines after the 50th are only counted. A line longer than
// MaxLineLength or holding control characters other than TAB makes the whole file invalid:
// such a file was not written as a data file, and loading part of it would mislead.
ReadResult parseDataFile(const QByteArray &bytes);

// Reads the data file at path; never more than the 50 lines it can use, though the lines
// after them are counted.
ReadResult readDataFile(const QString &path);

// What the user should know of a file read only in part: the lines beyond the table and the
// lines that fill incomplete rows, one sentence each; the empty text for a whole file.
QString notLoadedText(const ReadResult &result);

} // namespace datafile
