/*
 * Steps through the folder of the shown picture: exchange::neighbourPicture finds the readable
 * neighbour in the given direction, the document moves to a fresh wing, and the neighbour opens at
 * the zoom the viewport had. Files passed over as unreadable are named in a message whether or not
 * a neighbour was found. The junction G setting is read and written as text through the settings
 * store.
 */
#include "app/foldercommands.h"

#include "app/commandcontext.h"
#include "app/picturecommand.h"
#include "core/desktop/desktop.h"
#include "core/document/measurementdocument.h"
#include "core/document/pictureloading.h"
#include "core/exchange/picturefolder.h"
#include "core/measure/recordingrule.h"
#include "core/settings/settingskeys.h"
#include "core/settings/settingsstore.h"
#include "core/view/pictureviewport.h"

#include <QFileInfo>

namespace commands {

namespace {
// Keeps only the file names, without folders: "/scans/a.tif" and "/scans/b.jpg" give "a.tif,
// b.jpg".
QString fileNames(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names << QFileInfo(path).fileName();
    return names.join(QStringLiteral(", "));
}
} // namespace

void stepPicture(const CommandContext &context, int step)
{
    Desktop &desktop = context.desktop;
    const QString current = context.document.picturePath();
    // With no picture shown there is no folder to step through.
    if (current.isEmpty()) {
        desktop.message(QStringLiteral("Open a picture first; the next one is taken from its folder."),
            QString(), Desktop::Buttons::Ok, Desktop::Icon::Information);
        return;
    }
    const exchange::NeighbourPicture neighbour = exchange::neighbourPicture(current, step);
    // An empty path means no readable picture lies beyond the current one in that direction, so
    // the document is left untouched.
    if (neighbour.path.isEmpty()) {
        QString text = step > 0 ? QStringLiteral("This is the last picture in the folder.")
                                : QStringLiteral("This is the first picture in the folder.");
        if (!neighbour.skipped.isEmpty())
            text += QStringLiteral("\nThese files cannot be read as pictures: %1")
                        .arg(fileNames(neighbour.skipped));
        desktop.message(text, QString(), Desktop::Buttons::Ok, Desktop::Icon::Information);
        return;
    }
    // A new picture is a new wing, never more of one already measured.
    moveToFreshWing(context.document);
    // The user measures a folder at one magnification: stepping keeps it.
    const double zoom = context.viewport.zoom();
    context.document.pictureLoading().open(neighbour.path, PictureLoading::Zoom::Kept);
    if (context.viewport.zoom() != zoom)
        context.viewport.setZoom(zoom);
    // Named after the load has been started, so the skipped files are told even though a picture
    // was found.
    if (!neighbour.skipped.isEmpty()) {
        desktop.message(QStringLiteral("Skipped, these files cannot be read as pictures: %1")
                            .arg(fileNames(neighbour.skipped)),
            QString(), Desktop::Buttons::Ok, Desktop::Icon::Information);
    }
}

void nextPicture(const CommandContext &context)
{
    stepPicture(context, 1);
}

void previousPicture(const CommandContext &context)
{
    stepPicture(context, -1);
}

bool nextAfterJunctionG(const SettingsStore &settings)
{
    Failure failure;
    // A missing or unreadable value counts as off, and its failure is not reported here.
    return readBoolean(settings, settingskeys::nextAfterJunctionG(), &failure).value_or(false);
}

void setNextAfterJunctionG(SettingsStore &settings, Desktop &desktop, bool on)
{
    // Stored as the text True or False; a failed write is reported to the user through the
    // desktop.
    if (const auto failure = settings.write(
            settingskeys::nextAfterJunctionG(), on ? QStringLiteral("True") : QStringLiteral("False")))
        reportFailure(desktop, *failure);
}

} // namespace commands
