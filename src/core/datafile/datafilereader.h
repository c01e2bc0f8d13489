// Reading a data file: one line per wing, values separated by TAB, into at most 50 rows of
// at most 14 values, each value kept as the file's bytes (single-byte text) without conversion.
#pragma once

#include "core/datafile/filefailures.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace datafile {

constexpr int MaxRows = 50;
constexpr int MaxValues = 14;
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
};

// The rows of a data file's leading bytes. Lines end in LF or CR LF; a line end after the
// last line adds no row; lines after the 50th are not looked at. A line longer than
// MaxLineLength or holding control characters other than TAB makes the whole file invalid:
// such a file was not written as a data file, and loading part of it would mislead.
ReadResult parseDataFile(const QByteArray &bytes);

// Reads the data file at path; never more than the 50 lines it can use.
ReadResult readDataFile(const QString &path);

} // namespace datafile
