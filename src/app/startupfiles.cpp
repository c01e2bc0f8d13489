#include "app/startupfiles.h"

#include "app/venalis.h"
#include "core/app/commandline.h"
#include "app/datafilecommands.h"
#include "windows/splashwindow.h"
#include "app/picturecommand.h"

#include <QFileInfo>

void openFiles(Venalis &app, const QStringList &files)
{
    for (const QString &file : files) {
        if (commandline::fileKind(file) == commandline::FileKind::DataFile)
            commands::openDataFileAt(app, file);
        else
            commands::openPictureAt(app, file);
    }
}

void openFilesAfterSplash(Venalis &app, const QStringList &files)
{
    if (files.isEmpty())
        return;
    QStringList absolute;
    for (const QString &file : files)
        absolute << QFileInfo(file).absoluteFilePath();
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
