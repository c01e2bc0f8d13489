#include "view/picturecommand.h"

#include "app/venalis.h"
#include "measure/frmdata.h"
#include "shell/desktop.h"
#include "shell/failure.h"
#include "view/frmnavi.h"
#include "view/frmwing.h"
#include "view/pictureloader.h"

#include <QDir>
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
    Desktop &desktop = app.desktop();
    frmdata *main = app.mainWindow();
    main->picturefilename.clear();
    const auto chosen = desktop.openFileName(pictureFilter(), QString());
    if (!chosen)
        return; // cancelled: nothing changes
    main->picturefilename = *chosen;
    if (main->picturefilename.isEmpty())
        return;
    main->picturepath = main->picturefilename;

    std::optional<BusyCursor> busy(std::in_place);
    PictureLoad load = loadPicture(main->picturepath);
    if (load.failure) {
        busy.reset();
        // A picture that could not be read changes nothing that is on screen.
        reportLoadFailure(desktop, *load.failure);
        return;
    }
    const auto picture = std::make_shared<const WingPicture>(std::move(load.image));

    frmwing *wing = app.wingWindow();
    wing->setPicture(picture);
    wing->setWindowTitle(QDir::toNativeSeparators(main->picturepath));
    // A picture window minimised along with the main window comes back, so the user sees the
    // picture just opened; a maximised one stays maximised.
    if (wing->windowState() & Qt::WindowMinimized)
        wing->setWindowState(wing->windowState() & ~Qt::WindowMinimized);
    wing->show();
    wing->raise();

    Frmnavi *navi = app.naviWindow();
    navi->setThumbnailPicture(picture);

    wing->resetscroll();
    wing->initialise();
    navi->aspect();
    wing->setframe();
}
} // namespace commands
