#include "app/helpabout.h"

#include "app/venalis.h"
#include "windows/guidewindow.h"
#include "windows/mainwindow.h"
#include "core/desktop/desktop.h"
#include "core/desktop/failure.h"
#include "windows/splashwindow.h"
#include "windows/navigationwindow.h"
#include "windows/picturewindow.h"

#include <QDir>
#include <QFileInfo>

QStringList manualLocations(const QString &programFolder)
{
    const QDir folder(QDir::fromNativeSeparators(programFolder));
    const char *const relative[] = {
        "help/index.html",
        "../share/venalis/help/index.html",
        "../Resources/help/index.html",
    };
    QStringList locations;
    for (const char *path : relative)
        locations << QDir::toNativeSeparators(QDir::cleanPath(folder.filePath(QLatin1String(path))));
    return locations;
}

QString findManual(const QString &programFolder)
{
    const QStringList locations = manualLocations(programFolder);
    for (const QString &location : locations) {
        if (QFileInfo(location).isFile())
            return location;
    }
    return {};
}

namespace commands {
void Contents(Venalis &app)
{
    Desktop &desktop = app.desktop();
    const QString manual = findManual(desktop.programFolder());
    // A browser handed a missing file often shows nothing at all; say so here instead.
    if (manual.isEmpty()) {
        reportFailure(desktop,
            {Failure::FileNotFound,
                QStringLiteral("Help file not found: ")
                    + manualLocations(desktop.programFolder()).constFirst()});
        return;
    }
    // The general error report, with what failed and where the manual is under it.
    const auto cannotStart = [&desktop, manual](const QString &reason) {
        desktop.message(generalErrorText(), QStringLiteral("Cannot start the help viewer"), Desktop::Buttons::Ok,
            Desktop::Icon::None,
            {std::nullopt,
                reason + QStringLiteral("\n\nThe manual is a web page; open it in a web browser:\n") + manual});
    };
    const auto failed = [cannotStart](const Desktop::OpenFailure &failure) {
        cannotStart(failure.noProgram ? QStringLiteral("No web browser is set to open the manual.") : failure.reason);
    };
    if (!desktop.openWithAssociatedProgram(manual, failed))
        cannotStart(QStringLiteral("The desktop could not start a program to show the manual."));
}

void About(Venalis &app)
{
    // Windows that do not exist yet are created here, hidden; they stay hidden.
    app.setWindowsEnabled(false);
    // With the main window visible the splash waits for a click or a key; its closing
    // enables every window again.
    SplashWindow *splash = app.splash();
    // Disabled windows still take the window manager's close request on some desktops; a
    // main window closed behind the About box would leave the box alone on the screen and
    // come back empty when the box closes. Blocking the other windows for as long as the box
    // is up keeps them all as they were.
    splash->setWindowModality(Qt::ApplicationModal);
    splash->show();
    splash->raise();
    // It is the one window that takes input now, so it takes the keyboard too.
    splash->activateWindow();
}
} // namespace commands
