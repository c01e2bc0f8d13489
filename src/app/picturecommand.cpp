#include "app/picturecommand.h"

#include "app/venalis.h"
#include "core/document/measurementdocument.h"
#include "core/shell/desktop.h"
#include "core/shell/failure.h"
#include "windows/navigationwindow.h"
#include "windows/picturewindow.h"
#include "core/picture/pictureloader.h"

#include <QGuiApplication>
#include <optional>

namespace {
// The busy cursor while a picture is read and laid out.
class BusyCursor
{
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

void reportLoadFailure(Desktop &desktop, const Failure &failure)
{
    QString text;
    switch (failure.code) {
    case Failure::FileNotFound:
        text = QStringLiteral("File not found.");
        break;
    case Failure::InvalidPicture:
        text = QStringLiteral("Invalid Picture Format");
        break;
    default:
        text = QStringLiteral("The file cannot be read.");
        break;
    }
    desktop.message(text, failure.description, Desktop::Buttons::Ok, Desktop::Icon::None);
}
} // namespace

namespace commands {
QString pictureFilter()
{
    // Every type the loader opens comes first, so that a PNG, TIFF or WebP scan shows at once;
    // the entries after it are the classic ones.
    return QStringLiteral("all pictures|*.jpg;*.jpeg;*.bmp;*.png;*.tif;*.tiff;*.webp|"
                          "jpeg;bmp|*.jpg;*.bmp|all files|*.*");
}

void openPictureFile(Venalis &app)
{
    const auto chosen = app.desktop().openFileName(pictureFilter(), QString());
    if (!chosen)
        return; // cancelled: nothing changes
    openPictureAt(app, *chosen);
}

void openPictureAt(Venalis &app, const QString &path)
{
    if (path.isEmpty())
        return;
    std::optional<BusyCursor> busy(std::in_place);
    PictureLoad load = loadPicture(path);
    if (load.failure) {
        busy.reset();
        // A picture that could not be read changes nothing that is on screen.
        reportLoadFailure(app.desktop(), *load.failure);
        return;
    }
    const auto picture = std::make_shared<const WingPicture>(std::move(load.image));

    PictureWindow *wing = app.wingWindow();
    app.document().setPicture(path, picture);
    // A picture window minimised along with the main window comes back, so the user sees the
    // picture just opened; a maximised one stays maximised.
    if (wing->windowState() & Qt::WindowMinimized)
        wing->setWindowState(wing->windowState() & ~Qt::WindowMinimized);
    wing->show();
    wing->raise();

    NavigationWindow *navi = app.naviWindow();
    navi->setThumbnailPicture(picture);

    wing->resetscroll();
    wing->initialise();
    navi->aspect();
    wing->setframe();
}
} // namespace commands
