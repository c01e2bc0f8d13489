// Stepping through a folder of scans: the next or previous picture beside the one shown, also
// by itself once a wing's last junction is in.
#pragma once

struct CommandContext;
class SettingsStore;
class Desktop;

namespace commands {
// Opens the next (step > 0) or previous (step < 0) readable picture in the folder of the one
// shown. Pictures that cannot be read are passed over and named; at either end of the folder
// the user is told so and nothing changes.
void stepPicture(const CommandContext &context, int step);
void nextPicture(const CommandContext &context);
void previousPicture(const CommandContext &context);

// Whether the next picture opens by itself after junction G, as the settings store keeps it.
bool nextAfterJunctionG(const SettingsStore &settings);
void setNextAfterJunctionG(SettingsStore &settings, Desktop &desktop, bool on);
} // namespace commands
