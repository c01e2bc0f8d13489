// The data file commands of the main window: save, open, and the spreadsheet export.
#pragma once

class Venalis;

namespace commands {
void savedatafile(Venalis &app);
void Getdatafile(Venalis &app);
void Export(Venalis &app);
} // namespace commands
