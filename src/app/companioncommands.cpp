#include "app/companioncommands.h"

#include "windows/guidewindow.h"
#include "windows/mainwindow.h"
#include "windows/windowpin.h"
#include "windows/navigationwindow.h"
#include "windows/windowgeometry.h"

namespace {
// The check mark is the truth: the window is pinned or unpinned against it, never against
// what the window or the button say.
void togglePin(MainWindow &main, QWidget &companion, bool pinned, void (MainWindow::*setCheckMark)(bool))
{
    // The About box disables the companions; choosing a pin is a way back to a usable window.
    companion.setEnabled(true);
    setStaysOnTop(&companion, !pinned);
    (main.*setCheckMark)(!pinned);
    // The user goes on measuring: the keyboard stays with the table.
    main.activateWindow();
}
} // namespace

namespace commands {
void Showguide(MainWindow &main, GuideWindow &guide)
{
    // The guide is only hidden, never closed here: it keeps its place and its pin.
    if (guide.isVisible()) {
        guide.hide();
        main.setShowGuideCaption(QStringLiteral("Show guide"));
    } else {
        showRestored(&guide);
        main.setShowGuideCaption(QStringLiteral("Hide guide"));
    }
}

void Guideontop(MainWindow &main, GuideWindow &guide)
{
    togglePin(main, guide, main.guideOnTop(), &MainWindow::setGuideOnTop);
}

void navigationwindow(MainWindow &main, NavigationWindow &navi)
{
    if (navi.isVisible()) {
        // Closing destroys the window; its unload stores the layout and puts the caption back.
        navi.close();
    } else {
        main.setNavigationCaption(QStringLiteral("Close navigation window"));
        showRestored(&navi);
    }
}

void navitop(MainWindow &main, NavigationWindow &navi)
{
    togglePin(main, navi, main.naviOnTop(), &MainWindow::setNaviOnTop);
}
} // namespace commands
