// The export run from the command line: a data file and its companion in, a TPS or CSV file
// out, without any window.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace exchange {

struct CommandLineExport
{
    // One line for standard error when nothing was written.
    std::optional<QString> error;
    // What the user should know about a file that was written (wings left out, pictures not
    // paired); one line each.
    QStringList notes;
};

// Writes outputPath as TPS or CSV by its extension (any letter case) from the data file at
// dataFilePath and the pictures its companion names.
CommandLineExport exportDataFile(const QString &outputPath, const QString &dataFilePath);

struct CommandLineCheck
{
    // One line for standard error when the data file could not be read.
    std::optional<QString> error;
    // The shape check as CSV, for standard output.
    QByteArray csv;
    // What the user should know about the check (a companion ignored, lines left out).
    QStringList notes;
};

// The shape check of the wings in the data file dataFileName, with the pictures and
// resolutions its companion names; wings are numbered by their line in the file.
CommandLineCheck checkDataFile(const QString &dataFileName);

} // namespace exchange
