// The open-picture command of the main window.
#pragma once

class Venalis;

namespace commands {
void openPictureFile(Venalis &app);
}
