#include "app/companioncommands.h"

#include "app/venalis.h"
#include "windows/guidewindow.h"
#include "windows/mainwindow.h"
#include "windows/windowpin.h"
#include "windows/navigationwindow.h"

namespace {
// Minimising the main window minimises its companions, hidden ones too, and restoring it
// leaves them minimised. A window shown in that state would come up as an icon the user
// cannot find (companions have no task-bar entry), so showing one also restores it.
void showRestored(QWidget *window)
{
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
}

// The check mark is the truth: the window is pinned or unpinned against it, never against
// what the window or the button say.
void togglePin(MainWindow *main, QWidget *companion, bool pinned, void (MainWindow::*setCheckMark)(bool))
{
    // The About box disables the companions; choosing a pin is a way back to a usable window.
    companion->setEnabled(true);
    setStaysOnTop(companion, !pinned);
    (main->*setCheckMark)(!pinned);
    // The user goes on measuring: the keyboard stays with the table.
    main->activateWindow();
}
} // namespace

namespace commands {
void Showguide(Venalis &app)
{
    MainWindow *main = app.mainWindow();
    // The guide is only hidden, never closed here: it keeps its place and its pin.
    GuideWindow *guide = app.guideWindow();
    if (guide->isVisible()) {
        guide->hide();
        main->setShowGuideCaption(QStringLiteral("Show guide"));
    } else {
        showRestored(guide);
        main->setShowGuideCaption(QStringLiteral("Hide guide"));
    }
}

void Guideontop(Venalis &app)
{
    MainWindow *main = app.mainWindow();
    togglePin(main, app.guideWindow(), main->guideOnTop(), &MainWindow::setGuideOnTop);
}

void navigationwindow(Venalis &app)
{
    MainWindow *main = app.mainWindow();
    NavigationWindow *navi = app.naviWindow();
    if (navi->isVisible()) {
        // Closing destroys the window; its unload stores the layout and puts the caption back.
        navi->close();
    } else {
        main->setNavigationCaption(QStringLiteral("Close navigation window"));
        showRestored(navi);
    }
}

void navitop(Venalis &app)
{
    MainWindow *main = app.mainWindow();
    togglePin(main, app.naviWindow(), main->naviOnTop(), &MainWindow::setNaviOnTop);
}
} // namespace commands
