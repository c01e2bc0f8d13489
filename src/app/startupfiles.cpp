#include "app/startupfiles.h"

#include "app/datafilecommands.h"
#include "app/picturecommand.h"
#include "app/pictureopening.h"
#include "app/venalis.h"
#include "core/cli/commandline.h"
#include "core/document/measurementdocument.h"
#include "core/document/pictureloading.h"
#include "core/files/userpath.h"
#include "windows/splashwindow.h"

void openFiles(Venalis &app, const QStringList &files)
{
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString &file = files.at(i);
        if (commandline::fileKind(file) == commandline::FileKind::DataFile) {
            commands::openDataFileAt(app.commandContext(), *app.mainWindow(), app.dataFileHold(), file);
            continue;
        }
        commands::openPictureAt(app.commandContext(), file);
        PictureOpening &opening = app.pictureOpening();
        if (app.document().pictureLoading().isLoading() && i + 1 < files.size()) {
            // The files open in their order: the next waits until this picture is in (or
            // has failed), as it would have had the user opened them one after the other.
            const QStringList rest = files.mid(i + 1);
            auto *waiting = new QObject(&opening);
            QObject::connect(&opening, &PictureOpening::loadEnded, waiting, [&app, rest, waiting] {
                waiting->deleteLater();
                openFiles(app, rest);
            });
            return;
        }
    }
}

void preloadFirstPicture(PictureLoading &loading, const QStringList &files)
{
    for (const QString &file : files) {
        if (commandline::fileKind(file) != commandline::FileKind::DataFile) {
            loading.preload(files::absoluteUserPath(file));
            return;
        }
    }
}

void openFilesAfterSplash(Venalis &app, const QStringList &files)
{
    if (files.isEmpty())
        return;
    QStringList absolute;
    for (const QString &file : files)
        absolute << files::absoluteUserPath(file);
    SplashWindow *splash = app.existingSplash();
    if (!splash) {
        openFiles(app, absolute);
        return;
    }
    // The splash shows the main window as it closes and is deleted soon after. The files
    // open from the event loop, not from inside that deletion: a message box about a bad
    // file runs an event loop of its own.
    QObject::connect(
        splash, &QObject::destroyed, &app, [&app, absolute] { openFiles(app, absolute); },
        Qt::QueuedConnection);
}
