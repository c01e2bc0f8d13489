/*
 * Converts a window's frame rectangle between pixels and twips, and stores it in or restores it
 * from the settings store, keeping a restored rectangle on a screen. A window can be placed before
 * the window manager has framed it, when its frame margins are still zero; setOuterGeometryTwips
 * then gives the client the whole outer size, stores that size as a dynamic property and installs
 * the shared FrameWatcher. The watcher shrinks the client by the real margins on the first Show,
 * Move or Resize that finds them, then clears the property. restoreWindowLayout reads the layout,
 * falls back to the first-start layout, fits it onto a screen and hands it to
 * setOuterGeometryTwips.
 */
#include "windows/windowgeometry.h"

#include "core/screen/pixelrectangle.h"
#include "core/screen/screenfit.h"

#include "core/desktop/desktop.h"
#include "core/desktop/failure.h"
#include "core/settings/settingsstore.h"
#include "core/settings/startuplayout.h"
#include "core/units/units.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {
// Dynamic property shared by setOuterGeometryTwips and FrameWatcher; while it is set on a window,
// a size correction is still owed.
const char pendingOuterSize[] = "venalisPendingOuterSize";

// Each side is the gap between frame and client rectangle; e.g. frame (100,80)-(900,700) and
// client (108,110)-(892,692) give 8, 30, 8, 8. All four are zero while the two rectangles
// coincide, as before the window is framed.
QMargins frameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
        frame.bottom() - client.bottom()};
}

// Applies a remembered outer size as soon as the window manager has put a frame round the
// window.
class FrameWatcher : public QObject
{
public:
    using QObject::QObject;

    // Always returns false, so the window still gets every event; it only acts on a visible window
    // that has a pending size and a known frame.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto type = event->type();
        if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize)
            return false;
        auto *window = qobject_cast<QWidget *>(watched);
        if (!window || !window->isVisible())
            return false;
        const QVariant pending = window->property(pendingOuterSize);
        if (!pending.isValid())
            return false;
        const QMargins margins = frameMargins(window);
        // Not framed yet: the property stays set and a later event tries again.
        if (margins.isNull())
            return false;
        // Cleared before resizing, because the resize raises another Resize event on this filter,
        // which must then find nothing to do.
        window->setProperty(pendingOuterSize, QVariant());
        const QSize outer = pending.toSize();
        // E.g. a pending 800x600 with margins 8, 30, 8, 8 gives a client of 784x562; the minimum
        // of 1 covers margins larger than the stored size.
        window->resize(std::max(1, outer.width() - margins.left() - margins.right()),
            std::max(1, outer.height() - margins.top() - margins.bottom()));
        return false;
    }
};

// One lazily created watcher owned by the application object; the QPointer turns null if it is
// deleted, so the next call makes a new one. It stays installed on windows afterwards and does
// nothing where the property is absent.
FrameWatcher *watcher()
{
    static QPointer<FrameWatcher> instance;
    if (!instance)
        instance = new FrameWatcher(qApp);
    return instance;
}
} // namespace

// Uses the frame, not the client area, so title bar and borders are included; e.g. frame x 100 at
// 15 twips per pixel gives 1500 twips.
QRectF outerGeometryTwips(const QWidget *window, const Desktop &desktop)
{
    const QRect frame = window->frameGeometry();
    const double tx = desktop.twipsPerPixelX();
    const double ty = desktop.twipsPerPixelY();
    return {frame.x() * tx, frame.y() * ty, frame.width() * tx, frame.height() * ty};
}

// move() places the frame's top-left corner, while resize() sets the client size, so the margins
// are taken off the outer size. Unframed, the client first gets the full outer size and the
// watcher corrects it later.
void setOuterGeometryTwips(QWidget *window, const QRectF &twips, const Desktop &desktop)
{
    const QRect outer = pixelRectangle(twips, desktop.twipsPerPixelX(), desktop.twipsPerPixelY());
    const QMargins margins = frameMargins(window);
    window->move(outer.topLeft());
    window->resize(std::max(1, outer.width() - margins.left() - margins.right()),
        std::max(1, outer.height() - margins.top() - margins.bottom()));
    if (margins.isNull()) {
        window->setProperty(pendingOuterSize, outer.size());
        window->installEventFilter(watcher());
    }
}

bool isNormalState(const QWidget *window)
{
    // Tests the three state bits together, so a maximised window that is also minimised is not
    // normal either.
    return !(window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

void showRestored(QWidget *window)
{
    // Clears only the minimised bit, so a maximised window comes back maximised.
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
}

void writeWindowLayout(QWidget *window, const QString &name, SettingsStore &store, Desktop &desktop)
{
    const QRectF twips = outerGeometryTwips(window, desktop);
    // savescreen takes top before left, so y is passed before x. Every returned failure is
    // reported, not only the first.
    const QList<Failure> failures = savescreen(store, name, roundToInt32(twips.y()), roundToInt32(twips.x()),
        roundToInt32(twips.width()), roundToInt32(twips.height()));
    for (const Failure &failure : failures)
        reportFailure(desktop, failure);
}

void reportSettingsFailure(const SettingsStore &store, Desktop &desktop, const Failure &failure)
{
    // The report depends on the store's own firstReadFailure(), so it is the store that limits
    // reports to one a session.
    if (store.firstReadFailure())
        reportFailure(desktop, failure);
}

QRectF placeOnScreen(const QRectF &twips, const Desktop &desktop)
{
    const double tx = desktop.twipsPerPixelX();
    const double ty = desktop.twipsPerPixelY();
    const QRect outer = pixelRectangle(twips, tx, ty);
    const QRect fitted = fitOntoScreens(outer, desktop.screenGeometries());
    // A rectangle already on screen is returned as given, so its twips do not pick up the rounding
    // of the round trip through pixels.
    if (fitted == outer)
        return twips;
    return {fitted.x() * tx, fitted.y() * ty, fitted.width() * tx, fitted.height() * ty};
}

// If the stored layout is missing and no first-start layout exists for the name, the window is
// left untouched.
void restoreWindowLayout(QWidget *window, const QString &name, const SettingsStore &store, Desktop &desktop)
{
    const LayoutRead layout = readLayout(store, name);
    std::optional<QRectF> twips = layout.twips;
    if (!twips) {
        // A missing or damaged layout is reported once a session, and the window goes where
        // the first start puts it.
        reportSettingsFailure(store, desktop, layout.failure);
        twips = firstStartLayoutTwips(name, workAreaTwips(desktop));
        if (!twips)
            return;
    }
    // A place stored for another screen, or for a monitor since removed, is brought whole onto
    // the nearest screen.
    setOuterGeometryTwips(window, placeOnScreen(*twips, desktop), desktop);
}

QRectF workAreaTwips(const Desktop &desktop)
{
    // availableGeometry() is the work area, so the task bar's space is left out.
    const QRect area = desktop.availableGeometry();
    const double tx = desktop.twipsPerPixelX();
    const double ty = desktop.twipsPerPixelY();
    return {area.x() * tx, area.y() * ty, area.width() * tx, area.height() * ty};
}
