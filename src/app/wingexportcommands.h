// The Spreadsheet menu's exports for morphometrics programs: the complete wings as a TPS or
// a CSV file the user names.
#pragma once

struct CommandContext;

namespace commands {
void exportTpsFile(const CommandContext &context);
void exportCsvFile(const CommandContext &context);
} // namespace commands
