#include "app/foldercommands.h"

#include "app/picturecommand.h"
#include "app/venalis.h"
#include "core/document/measurementdocument.h"
#include "core/document/pictureloading.h"
#include "core/exchange/picturefolder.h"
#include "core/measure/recordingrule.h"
#include "core/desktop/desktop.h"
#include "core/settings/settingskeys.h"
#include "core/settings/settingsstore.h"
#include "core/view/pictureviewport.h"

#include <QFileInfo>

namespace commands {

namespace {
QString fileNames(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names << QFileInfo(path).fileName();
    return names.join(QStringLiteral(", "));
}
} // namespace

void stepPicture(Venalis &app, int step)
{
    Desktop &desktop = app.desktop();
    const QString current = app.document().picturePath();
    if (current.isEmpty()) {
        desktop.message(QStringLiteral("Open a picture first; the next one is taken from its folder."),
            QString(), Desktop::Buttons::Ok, Desktop::Icon::Information);
        return;
    }
    const exchange::NeighbourPicture neighbour = exchange::neighbourPicture(current, step);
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
    moveToFreshWing(app.document());
    // The user measures a folder at one magnification: stepping keeps it.
    const double zoom = app.viewport().zoom();
    app.document().pictureLoading().open(neighbour.path, PictureLoading::Zoom::Kept);
    if (app.viewport().zoom() != zoom)
        app.viewport().setZoom(zoom);
    if (!neighbour.skipped.isEmpty()) {
        desktop.message(QStringLiteral("Skipped, these files cannot be read as pictures: %1")
                            .arg(fileNames(neighbour.skipped)),
            QString(), Desktop::Buttons::Ok, Desktop::Icon::Information);
    }
}

void nextPicture(Venalis &app)
{
    stepPicture(app, 1);
}

void previousPicture(Venalis &app)
{
    stepPicture(app, -1);
}

bool nextAfterJunctionG(const Venalis &app)
{
    Failure failure;
    return readBoolean(app.settings(), settingskeys::nextAfterJunctionG(), &failure).value_or(false);
}

void setNextAfterJunctionG(Venalis &app, bool on)
{
    if (const auto failure = app.settings().write(
            settingskeys::nextAfterJunctionG(), on ? QStringLiteral("True") : QStringLiteral("False")))
        reportFailure(app.desktop(), *failure);
}

} // namespace commands
