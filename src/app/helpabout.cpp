/*
 * Finds the HTML manual by trying fixed places relative to the program's folder, then opens the
 * first existing one with the desktop's associated program. When none exists, a FileNotFound
 * failure names the first place tried. When the viewer cannot be started, the general error text
 * is shown with the reason and the manual's path.
 */
#include "app/helpabout.h"

#include "core/desktop/desktop.h"
#include "core/desktop/failure.h"

#include <QDir>
#include <QFileInfo>

QStringList manualLocations(const QString &programFolder)
{
    // Forward slashes first so a Windows folder joins the relative paths; cleanPath resolves "..":
    // "/opt/venalis/bin" gives "/opt/venalis/share/venalis/help/index.html".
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
        // isFile rejects a folder of the same name.
        if (QFileInfo(location).isFile())
            return location;
    }
    return {};
}

namespace commands {
void Contents(Desktop &desktop)
{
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
    // A failure reported by the desktop takes this route, with noProgram turned into its own
    // sentence; a false return below reaches the same box.
    const auto failed = [cannotStart](const Desktop::OpenFailure &failure) {
        cannotStart(failure.noProgram ? QStringLiteral("No web browser is set to open the manual.") : failure.reason);
    };
    if (!desktop.openWithAssociatedProgram(manual, failed))
        cannotStart(QStringLiteral("The desktop could not start a program to show the manual."));
}

} // namespace commands
