// The commands of the "Window" menu: show, hide and pin the guide and navigation windows.
// The check marks of the main window decide whether a window is pinned; the window, the
// check mark and the toolbar button are then set to agree.
#pragma once

class Venalis;

namespace commands {
void Showguide(Venalis &app);
void Guideontop(Venalis &app);
void navigationwindow(Venalis &app);
void navitop(Venalis &app);
} // namespace commands
