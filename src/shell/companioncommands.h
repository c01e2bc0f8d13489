// The commands of the "Window" menu: show, hide and pin the guide and navigation windows.
#pragma once

class Venalis;

namespace commands {
void Showguide(Venalis &app);
void Guideontop(Venalis &app);
void navigationwindow(Venalis &app);
void navitop(Venalis &app);
} // namespace commands
