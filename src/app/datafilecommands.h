// The data file commands of the main window: save, open, and the spreadsheet export.
#pragma once

#include <memory>

struct CommandContext;
class DataFileHold;
class MainWindow;
class QString;
class QTemporaryDir;

namespace commands {
// Saves the table's complete rows to a data file the user chooses.
void savedatafile(const CommandContext &context);
// Asks for the file name and writes it; savedatafile runs it once there is data to save.
void writedatafile(const CommandContext &context);
// Starts a new table (the main window's, which asks about unsaved work) and fills it from a
// data file the user chooses; hold tells of files another running program holds (none: not
// known).
void Getdatafile(const CommandContext &context, MainWindow &main, const DataFileHold *hold);
// The same for a file named on the command line: no dialog.
void openDataFileAt(
    const CommandContext &context, MainWindow &main, const DataFileHold *hold, const QString &path);
// Puts the table's text on the clipboard and opens a copy of the template workbook in the
// session's private folder, made on first use.
void Export(const CommandContext &context, std::unique_ptr<QTemporaryDir> &exportFolder);
} // namespace commands
