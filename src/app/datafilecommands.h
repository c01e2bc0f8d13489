// The data file commands of the main window: save, open, and the spreadsheet export.
#pragma once

class Venalis;

namespace commands {
// Saves the table's complete rows to a data file the user chooses.
void savedatafile(Venalis &app);
// Asks for the file name and writes it; savedatafile runs it once there is data to save.
void writedatafile(Venalis &app);
// Starts a new table and fills it from a data file the user chooses.
void Getdatafile(Venalis &app);
// Puts the table's text on the clipboard and opens a copy of the template workbook.
void Export(Venalis &app);
} // namespace commands
