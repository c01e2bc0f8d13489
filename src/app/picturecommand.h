// The open-picture command of the main window.
#pragma once

#include <QString>

class Venalis;

namespace commands {
void openPictureFile(Venalis &app);
// The same for a picture named on the command line: no dialog.
void openPictureAt(Venalis &app, const QString &path);

// The file dialog's filter for wing pictures.
QString pictureFilter();
} // namespace commands
