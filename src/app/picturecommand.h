// The open-picture command of the main window.
#pragma once

#include <QString>

struct CommandContext;

namespace commands {
void openPictureFile(const CommandContext &context);
// The same for a picture named on the command line: no dialog.
void openPictureAt(const CommandContext &context, const QString &path);

// The file dialog's filter for wing pictures.
QString pictureFilter();
} // namespace commands
