/*
 * A tool window showing the shared picture viewport: a plain viewport widget holds the PictureBox,
 * with two scroll bars beside it that scroll the zoomed picture. A new document picture goes
 * through showDocumentPicture (take picture and zoom, drop any arriving rows, scroll to the
 * origin, lay out, announce the frame), while loading progress goes through followLoading, which
 * shows or removes the rows still being decoded. Scrolls flow both ways: committed bar values
 * reach the viewport through scrolled, and zooms or scrolls made elsewhere reach the bars through
 * viewportChanged. The m_following flag stops each direction from echoing back into the other, and
 * frameChanged is emitted after every layout or scroll that moves the shown part.
 */
#include "windows/picturewindow.h"

#include "core/desktop/desktop.h"
#include "core/document/measurementdocument.h"
#include "core/document/pictureloading.h"
#include "core/settings/settingskeys.h"
#include "core/units/units.h"
#include "core/view/pictureviewport.h"
#include "windows/picturebox.h"
#include "windows/windowcontext.h"
#include "windows/windowgeometry.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QNativeGestureEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWindowStateChangeEvent>
#include <cmath>

namespace {
// Before any picture is loaded the box keeps this size (twips).
constexpr double builtInBoxWidth = 4935;
constexpr double builtInBoxHeight = 3255;

// Makes a bar with an empty range; initialise later sets its range and page step from the window's
// layout, so until then the value can only be 0.
QScrollBar *scrollBar(Qt::Orientation orientation, const char *name, QWidget *parent)
{
    auto *bar = new QScrollBar(orientation, parent);
    bar->setObjectName(QLatin1String(name));
    bar->setRange(0, 0);
    bar->setSingleStep(1);
    bar->setPageStep(500);
    // The picture follows a committed value (arrow, trough, or the thumb's release), not the
    // thumb while it is being dragged.
    bar->setTracking(false);
    return bar;
}
} // namespace

// The box and bars exist before any signal is connected, and the document is handed to the box
// before the first picture is taken, so its placed junctions can be drawn from the first paint.
PictureWindow::PictureWindow(WindowContext &context)
    : QWidget(nullptr, Qt::Tool)
    , m_context(context)
{
    setObjectName(QStringLiteral("frmwing"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title({}, 1.0));

    m_viewport = new QWidget(this);
    m_viewport->setObjectName(QStringLiteral("Pictureout"));
    m_picture = new PictureBox(context.viewport, m_viewport);
    m_horizontal = scrollBar(Qt::Horizontal, "HScroll1", this);
    m_vertical = scrollBar(Qt::Vertical, "VScroll1", this);
    connect(m_horizontal, &QScrollBar::valueChanged, this, &PictureWindow::scrolled);
    connect(m_vertical, &QScrollBar::valueChanged, this, &PictureWindow::scrolled);
    connect(m_picture, &PictureBox::pressed, this, &PictureWindow::pressed);
    connect(m_picture, &PictureBox::junctionMoved, this, &PictureWindow::junctionMoved);
    m_picture->setDocument(&context.document);
    connect(&context.viewport, &PictureViewport::changed, this, &PictureWindow::viewportChanged);
    connect(
        &context.document, &MeasurementDocument::pictureChanged, this, &PictureWindow::showDocumentPicture);
    const PictureLoading &loading = context.document.pictureLoading();
    connect(&loading, &PictureLoading::stateChanged, this, &PictureWindow::followLoading);
    connect(&loading, &PictureLoading::rowsArrived, this, &PictureWindow::followLoading);

    // The starting outer size is given in twips and converted through the desktop; load() then
    // replaces it with the saved layout.
    setOuterGeometryTwips(this, QRectF(120, 4080, 11550, 4290), context.desktop);
    takeDocumentPicture();
    // A window made while a picture's rows arrive shows them at once.
    followLoading();
}

// Sets only the picture, zoom and picture size; scroll position and widget layout are left to the
// callers (showDocumentPicture, the constructor).
void PictureWindow::takeDocumentPicture()
{
    const MeasurementDocument &document = m_context.document;
    m_picture->setPicture(document.picture());
    // Every picture opens at actual size, but for the next one of a folder (or the one an undo
    // goes back to), which keeps the zoom, or fits the window again when the user chose to fit.
    PictureViewport &view = m_context.viewport;
    const PictureLoading &loading = document.pictureLoading();
    // The zoom is kept only when there is a picture, the loading asked to keep it, and the path
    // loaded is the one the document now holds.
    const bool kept = document.picture() && loading.keepsZoom() && loading.path() == document.picturePath();
    if (!kept)
        view.setZoom(1.0);
    // The picture size must be set before fitPicture, since the fit is worked out from
    // view.pictureSize().
    view.setPictureSize(pictureBoxPixels());
    if (kept && view.fitting())
        fitPicture();
    updateTitle();
}

// endArriving runs before the scroll is reset and the window laid out, so the box leaves its
// whole-viewport arriving geometry before initialise sizes it to the new picture.
void PictureWindow::showDocumentPicture()
{
    takeDocumentPicture();
    endArriving();
    resetscroll();
    initialise();
    setframe();
}

void PictureWindow::followLoading()
{
    const PictureLoading &loading = m_context.document.pictureLoading();
    switch (loading.state()) {
    case PictureLoading::State::Arriving:
        showArriving(loading.arrivingImage(), loading.rows());
        break;
    case PictureLoading::State::Failed:
    case PictureLoading::State::Cancelled:
        // Nothing of the new picture stays: the old one, its title and its place come back.
        endArriving();
        break;
    default:
        break;
    }
    updateTitle();
}

// Example: loadingName "wing.png", percent 40, arriving gives "Loading wing.png... 40% (clicks are
// not recorded until the picture is whole)"; a percent of -1 leaves the percentage out. With no
// loading, zoom 1.0 shows just the native path, and any other zoom adds its percent text in
// brackets.
QString PictureWindow::title(
    const QString &picturePath, double zoom, const QString &loadingName, int percent, bool arriving)
{
    if (!loadingName.isEmpty()) {
        QString title = QStringLiteral("Loading %1...").arg(loadingName);
        if (percent >= 0)
            title += QStringLiteral(" %1%").arg(percent);
        if (arriving)
            title += QStringLiteral(" (clicks are not recorded until the picture is whole)");
        return title;
    }
    if (picturePath.isEmpty())
        return QStringLiteral("Quillet");
    const QString path = QDir::toNativeSeparators(picturePath);
    if (zoom == 1.0)
        return path;
    return QStringLiteral("%1 (%2)").arg(path, zoomsteps::percentText(zoom));
}

void PictureWindow::updateTitle()
{
    const MeasurementDocument &document = m_context.document;
    const PictureLoading &loading = document.pictureLoading();
    const bool loads = loading.isLoading();
    setWindowTitle(title(document.picture() ? document.picturePath() : QString(), m_context.viewport.zoom(),
        loads ? QFileInfo(loading.path()).fileName() : QString(), loads ? loading.percent() : -1,
        isArriving()));
}

// Setting the bars below fires valueChanged, and initialise moves the viewport too; m_following
// makes scrolled and any nested call of this method return at once, so the viewport is not written
// back from half-updated bars.
void PictureWindow::viewportChanged()
{
    if (m_following)
        return;
    m_following = true;
    PictureViewport &view = m_context.viewport;
    const QPoint scroll = view.scroll();
    // Only a zoom or a scroll that came from elsewhere (the navigation window, a zoom about
    // a point) moves the bars and the frame; the window's own layout steps place the frame
    // themselves.
    bool moved = false;
    if (view.zoom() != m_laidOutZoom) {
        // New scroll ranges for the zoomed picture; the viewport's scroll position stands.
        initialise();
        // initialise ends by setting the viewport from the old bar values, so the scroll captured
        // before it is put back here.
        view.setScroll(scroll);
        updateTitle();
        moved = true;
    }
    // Compared with the viewport's scroll as it stands after the steps above; setValue clamps each
    // bar to its range.
    if (m_horizontal->value() != view.scroll().x() || m_vertical->value() != view.scroll().y()) {
        m_horizontal->setValue(view.scroll().x());
        m_vertical->setValue(view.scroll().y());
        moved = true;
    }
    m_following = false;
    if (moved)
        setframe();
}

void PictureWindow::zoomIn()
{
    m_context.viewport.zoomAboutCentre(zoomsteps::above(m_context.viewport.zoom()));
}

void PictureWindow::zoomOut()
{
    m_context.viewport.zoomAboutCentre(zoomsteps::below(m_context.viewport.zoom()));
}

void PictureWindow::actualSize()
{
    m_context.viewport.zoomAboutCentre(1.0);
}

// The fit zooms about the view's origin, so the picture's top-left corner stays in place.
void PictureWindow::fitPicture()
{
    PictureViewport &view = m_context.viewport;
    view.zoomAbout(zoomsteps::fit(view.pictureSize(), view.viewportPixels()), QPointF(0, 0));
    view.setFitting(true);
}

void PictureWindow::setShowPlacedJunctions(bool show)
{
    m_picture->setShowPlacedJunctions(show);
}

void PictureWindow::setShapeMarks(const ShapeMarks &marks)
{
    m_picture->setShapeMarks(marks);
}

// The bars' thickness is set before the minimum size and the saved layout, since both depend on
// it; the layout then runs with the restored size.
void PictureWindow::load()
{
    const QSize bars = barThickness();
    m_horizontal->resize(m_horizontal->width(), bars.height());
    m_vertical->resize(bars.width(), m_vertical->height());
    setMinimumSize(minimumClientSize(bars));
    restoreWindowLayout(this, settingskeys::pictureWindow(), m_context.settings, m_context.desktop);
    resetscroll();
    initialise();
    setframe();
}

// A scrollbarsize of 0 or less means the desktop's own bar extent; otherwise twips are converted
// per axis, e.g. 255 twips at 15 twips per pixel gives 17 pixels.
QSize PictureWindow::barThickness() const
{
    const Desktop &desktop = m_context.desktop;
    const int twips = m_context.scrollbarsize;
    if (twips <= 0) {
        const int extent = desktop.scrollBarExtent();
        return {extent, extent};
    }
    return {int(roundHalfEven(twips / desktop.twipsPerPixelX())),
        int(roundHalfEven(twips / desktop.twipsPerPixelY()))};
}

void PictureWindow::resetscroll()
{
    m_horizontal->setValue(0);
    m_vertical->setValue(0);
    m_context.viewport.setScroll(QPoint(0, 0));
}

// Skipped while minimized; changeEvent lays the window out again when it is restored.
void PictureWindow::initialise()
{
    if (windowState() & Qt::WindowMinimized)
        return;
    PictureViewport &view = m_context.viewport;
    const QSize bars(m_vertical->width(), m_horizontal->height());
    const bool following = m_following;
    // Changing ranges can clamp a bar's value and fire valueChanged; with m_following set,
    // scrolled ignores it. The caller's flag is put back afterwards rather than cleared.
    m_following = true;
    const qreal ratio = devicePixelRatioF();
    view.setDevicePixelRatio(ratio);
    view.setPictureSize(pictureBoxPixels());
    // The bars scroll the zoomed picture.
    const QSize picture = view.contentPixels();
    m_laidOutZoom = view.zoom();
    const ScrollLayout layout = scrollLayout(size(), bars, picture, ratio);
    view.setViewportPixels(layout.viewportPixels);

    m_viewport->setGeometry(layout.viewport);
    m_horizontal->setGeometry(layout.horizontalBar);
    m_vertical->setGeometry(layout.verticalBar);
    // A bar's range never goes below 0: a picture that fits holds the value 0.
    m_horizontal->setRange(0, std::max(0, layout.horizontal.max));
    m_vertical->setRange(0, std::max(0, layout.vertical.max));
    m_horizontal->setPageStep(layout.horizontal.pageStep);
    m_vertical->setPageStep(layout.vertical.pageStep);
    m_vertical->setVisible(layout.vertical.visible);
    m_horizontal->setVisible(layout.horizontal.visible);

    // The box covers the part of the viewport that shows picture.
    const QSize shown(std::min(picture.width(), layout.viewportPixels.width()),
        std::min(picture.height(), layout.viewportPixels.height()));
    // While rows arrive the box covers the whole viewport. Otherwise the device pixels shown are
    // turned into widget pixels rounding up, e.g. 1001 at ratio 2 gives 501, and the 1e-6 keeps an
    // exact 1000 at ratio 2 at 500 despite rounding error.
    if (m_picture->isArriving())
        m_picture->setGeometry(m_viewport->rect());
    else
        m_picture->setGeometry(0, 0, int(std::ceil(shown.width() / ratio - 1e-6)),
            int(std::ceil(shown.height() / ratio - 1e-6)));
    m_following = following;
    // The bars hold clamped values by now, so the viewport takes the scroll the layout allows.
    view.setScroll(QPoint(m_horizontal->value(), m_vertical->value()));
}

// With tracking off this runs only for committed values; it is ignored while the window itself is
// moving the bars.
void PictureWindow::scrolled()
{
    if (m_following)
        return;
    m_context.viewport.setScroll(QPoint(m_horizontal->value(), m_vertical->value()));
    setframe();
}

void PictureWindow::setframe()
{
    Q_EMIT frameChanged();
}

const SharedWingPicture &PictureWindow::picture() const
{
    return m_picture->picture();
}

// The bars are disabled once, when the first rows arrive; the box is stretched over the viewport
// on every call, as the window may have been resized meanwhile.
void PictureWindow::showArriving(const QImage &image, int rows)
{
    if (!m_picture->isArriving()) {
        m_horizontal->setEnabled(false);
        m_vertical->setEnabled(false);
    }
    m_picture->setGeometry(m_viewport->rect());
    m_picture->setArriving(image, rows);
}

// Does nothing when no rows are shown; otherwise the bars come back and the window is laid out
// again, undoing the whole-viewport geometry showArriving set.
void PictureWindow::endArriving()
{
    if (!m_picture->isArriving())
        return;
    m_picture->clearArriving();
    m_horizontal->setEnabled(true);
    m_vertical->setEnabled(true);
    updateTitle();
    initialise();
}

bool PictureWindow::isArriving() const
{
    return m_picture->isArriving();
}

void PictureWindow::setPressesRecorded(bool recorded)
{
    m_picture->setCursor(recorded ? Qt::CrossCursor : Qt::BusyCursor);
}

QSize PictureWindow::viewportPixels() const
{
    return m_context.viewport.viewportPixels();
}

// With no picture the built-in size is converted per axis, e.g. 4935 twips at 15 twips per pixel
// is 329 pixels wide.
QSize PictureWindow::pictureBoxPixels() const
{
    if (const SharedWingPicture &shown = m_picture->picture())
        return shown->size();
    const Desktop &desktop = m_context.desktop;
    return {int(roundHalfEven(builtInBoxWidth / desktop.twipsPerPixelX())),
        int(roundHalfEven(builtInBoxHeight / desktop.twipsPerPixelY()))};
}

// The picture's top-left corner sits at minus the scroll, e.g. a scroll of (30, 40) places it at
// (-30, -40).
QPoint PictureWindow::picturePlace() const
{
    return -m_context.viewport.scroll();
}

// Layout comes before the fit so the fit uses the new viewport size. The layout is saved only in
// the normal state, so a maximized size is not stored.
void PictureWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (windowState() & Qt::WindowMinimized)
        return;
    initialise();
    // A picture fitted to the window stays fitted as the window changes size.
    if (m_context.viewport.fitting() && m_picture->picture() && !isArriving())
        fitPicture();
    setframe();
    if (isNormalState(this))
        writeWindowLayout(this, settingskeys::pictureWindow(), m_context.settings, m_context.desktop);
}

void PictureWindow::closeEvent(QCloseEvent *event)
{
    if (isNormalState(this))
        writeWindowLayout(this, settingskeys::pictureWindow(), m_context.settings, m_context.desktop);
    Q_EMIT closed();
    event->accept();
}

// With Ctrl the pointer is taken relative to the viewport widget, matching the viewport's
// coordinates; wheels are ignored while rows arrive.
void PictureWindow::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Zoom about the pointer: the picture point under it stays under it.
        const int angle = event->angleDelta().y();
        if (angle != 0 && m_picture->picture()) {
            PictureViewport &view = m_context.viewport;
            const QPointF at = event->position() - QPointF(m_viewport->pos());
            view.zoomAbout(angle > 0 ? zoomsteps::above(view.zoom()) : zoomsteps::below(view.zoom()), at);
        }
        event->accept();
        return;
    }
    // A notch moves the picture by a quarter of the viewport; Shift or a sideways wheel scrolls
    // across. Fine-grained wheels move proportionally less.
    if (m_picture->isArriving()) {
        event->accept();
        return;
    }
    QPoint delta = event->angleDelta();
    if (event->modifiers() & Qt::ShiftModifier)
        delta = QPoint(delta.y(), delta.x());
    // Each 120 of angle moves half a page step, e.g. page step 400 and angle 120 moves 200 pixels,
    // a fine angle of 15 moves 25. A positive angle (wheel away) lowers the value, and setValue
    // clamps it and reaches scrolled.
    const auto move = [](QScrollBar *bar, int angle) {
        const int step = std::max(1, bar->pageStep() / 2);
        const int pixels = int(roundHalfEven(angle * step / 120.0));
        if (pixels != 0)
            bar->setValue(bar->value() - pixels);
    };
    move(m_horizontal, delta.x());
    move(m_vertical, delta.y());
    event->accept();
}

// Only the change from minimized to not minimized lays the window out; other state changes are
// left to the base class.
void PictureWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A window brought back from the taskbar lays out what changed while it was down there
    // (a picture opened meanwhile, say): no resize need come with it.
    if (event->type() == QEvent::WindowStateChange
        && (static_cast<QWindowStateChangeEvent *>(event)->oldState() & Qt::WindowMinimized)
        && !(windowState() & Qt::WindowMinimized)) {
        initialise();
        setframe();
    }
}

// A zoom gesture's value is a relative change, e.g. zoom 2.0 and value 0.1 give 2.2, about the
// gesture's point in the viewport. Other gestures, or any with no picture, go to the base class.
bool PictureWindow::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture && m_picture->picture()) {
            PictureViewport &view = m_context.viewport;
            const QPointF at = gesture->position() - QPointF(m_viewport->pos());
            view.zoomAbout(view.zoom() * (1.0 + gesture->value()), at);
            return true;
        }
    }
    return QWidget::event(event);
}
