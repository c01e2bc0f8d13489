// The Spreadsheet menu's exports for morphometrics programs: the complete wings as a TPS or
// a CSV file the user names.
#pragma once

class Venalis;

namespace commands {
void exportTpsFile(Venalis &app);
void exportCsvFile(Venalis &app);
} // namespace commands
