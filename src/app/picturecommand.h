// The open-picture command of the main window.
#pragma once

#include <QString>

class Venalis;

namespace commands {
void openPictureFile(Venalis &app);

// The file dialog's filter for wing pictures.
QString pictureFilter();
} // namespace commands
