// The data file commands of the main window: save, open, and the spreadsheet export.
#pragma once

class QString;
class Venalis;

namespace commands {
// Saves the table's complete rows to a data file the user chooses.
void savedatafile(Venalis &app);
// Asks for the file name and writes it; savedatafile runs it once there is data to save.
void writedatafile(Venalis &app);
// Starts a new table and fills it from a data file the user chooses.
void Getdatafile(Venalis &app);
// The same for a file named on the command line: no dialog.
void openDataFileAt(Venalis &app, const QString &path);
// Puts the table's text on the clipboard and opens a copy of the template workbook.
void Export(Venalis &app);
} // namespace commands
