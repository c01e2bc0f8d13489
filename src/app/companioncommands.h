// The commands of the "Window" menu: show, hide and pin the guide and navigation windows.
// The check marks of the main window decide whether a window is pinned; the window, the
// check mark and the toolbar button are then set to agree.
#pragma once

class GuideWindow;
class MainWindow;
class NavigationWindow;

namespace commands {
void Showguide(MainWindow &main, GuideWindow &guide);
void Guideontop(MainWindow &main, GuideWindow &guide);
void navigationwindow(MainWindow &main, NavigationWindow &navi);
void navitop(MainWindow &main, NavigationWindow &navi);
} // namespace commands
