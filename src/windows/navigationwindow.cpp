/*
 * Shows the document's picture as a thumbnail with a frame round the part the picture viewport
 * shows. The window follows the document's picture changes and the viewport's moves through its
 * own connections, so callers need not update it. Resizes refit the height to the picture's
 * proportions and store the layout. Presses and drags on the thumbnail become steered picture
 * points, with m_grab holding the pointer-to-frame offset while a button is down. load must follow
 * construction to restore the layout and take up a picture already open.
 */
#include "windows/navigationwindow.h"

#include "core/desktop/desktop.h"
#include "core/document/measurementdocument.h"
#include "core/screen/pixelrectangle.h"
#include "core/settings/settingskeys.h"
#include "core/units/units.h"
#include "core/view/pictureviewport.h"
#include "windows/frameshape.h"
#include "windows/thumbnailimage.h"
#include "windows/windowcontext.h"
#include "windows/windowgeometry.h"

#include <QCloseEvent>
#include <QMouseEvent>

namespace {
QRect pixels(const QRectF &twips, const Desktop &desktop)
{
    // Each axis uses its own twips-per-pixel from the desktop, since the two can differ.
    return pixelRectangle(twips, desktop.twipsPerPixelX(), desktop.twipsPerPixelY());
}
} // namespace

NavigationWindow::NavigationWindow(WindowContext &context)
    : QWidget(nullptr,
        Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_context(context)
{
    setObjectName(QStringLiteral("Frmnavi"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Navigation"));

    const Desktop &desktop = context.desktop;
    m_thumbnail = new ThumbnailImage(this);
    connect(&context.document, &MeasurementDocument::pictureLevelsMade, m_thumbnail, &ThumbnailImage::levelsMade);
    connect(&context.document, &MeasurementDocument::pictureChanged, this,
        &NavigationWindow::showDocumentPicture);
    // The frame follows the part in view, however it moved.
    connect(&context.viewport, &PictureViewport::changed, this, &NavigationWindow::setframe);
    // Starting sizes in twips; load's stored layout can replace the window's outer geometry set
    // below.
    m_thumbnail->setGeometry(pixels(QRectF(0, 0, 4695, 4455), desktop));
    m_frame = new FrameShape(this);
    m_frame->setGeometry(pixels(QRectF(1200, 600, 495, 615), desktop));
    m_frame->raise();

    // Small enough to tuck away, large enough to see the wing and drag its frame.
    setMinimumSize(120, 60);
    setOuterGeometryTwips(this, QRectF(1965, 2190, 5565, 5505), desktop);
}

void NavigationWindow::load()
{
    restoreWindowLayout(this, settingskeys::navigationWindow(), m_context.settings, m_context.desktop);
    // The frame stays hidden until aspect places it, which it does only with a picture and a
    // normal window state.
    m_frame->hide();
    if (m_context.document.picture())
        showDocumentPicture();
}

void NavigationWindow::showDocumentPicture()
{
    // The thumbnail goes with the picture, also from a hidden window, so that it neither shows
    // a closed picture later nor keeps it in memory.
    if (!m_context.document.picture()) {
        clearThumbnail();
        return;
    }
    setThumbnailPicture(m_context.document.picture());
    aspect();
}

void NavigationWindow::aspect()
{
    // Minimised or maximised windows, or no picture, leave size and frame as they are.
    if (!m_thumbnail->picture() || !isNormalState(this))
        return;
    m_frame->hide();

    const Desktop &desktop = m_context.desktop;
    const double tx = desktop.twipsPerPixelX();
    const double ty = desktop.twipsPerPixelY();
    // The frame's real allowances, so that the client area takes the picture's proportions
    // whatever the window manager's decoration; none before the window has a frame.
    const QRect outer = frameGeometry();
    const QRect client = geometry();
    // The decoration allowances in twips; before the window has a frame, outer and client match
    // and both are zero.
    const double across = (outer.width() - client.width()) * tx;
    const double down = (outer.height() - client.height()) * ty;
    const double outerHeight
        = aspectOuterHeight(outer.width() * tx, m_thumbnail->picture()->size(), across, down);
    // Example: an outer height of 6000 twips, 300 twips of decoration and 15 twips per pixel give
    // a client height of 380 pixels; the floor of 1 keeps the height from reaching zero.
    const int clientHeight = std::max(1, int(roundHalfEven((outerHeight - down) / ty)));
    // Resizing comes back through resizeEvent into aspect; the second pass finds the height equal
    // and stops there.
    if (clientHeight != height())
        resize(width(), clientHeight);

    m_thumbnail->setGeometry(0, 0, width(), height());
    setframe();
    m_frame->show();
}

void NavigationWindow::setframe()
{
    if (!m_thumbnail->picture())
        return;
    // The viewport works out the frame in the thumbnail's own pixels from the thumbnail's size.
    placeFrame(m_context.viewport.frame(QSizeF(thumbnailSize())));
}

void NavigationWindow::setThumbnailPicture(SharedWingPicture picture)
{
    m_thumbnail->setPicture(std::move(picture));
}

SharedWingPicture NavigationWindow::thumbnailPicture() const
{
    return m_thumbnail->picture();
}

void NavigationWindow::clearThumbnail()
{
    m_thumbnail->setPicture(nullptr);
    // A zero-size frame leaves no outline of a closed picture behind.
    m_frame->setGeometry(0, 0, 0, 0);
}

QSize NavigationWindow::thumbnailSize() const
{
    return m_thumbnail->size();
}

void NavigationWindow::placeFrame(const QRectF &frame)
{
    // Each value rounds on its own, halves to even: 10.5 becomes 10 and 11.5 becomes 12.
    m_frame->setGeometry(int(roundHalfEven(frame.x())), int(roundHalfEven(frame.y())),
        int(roundHalfEven(frame.width())), int(roundHalfEven(frame.height())));
}

void NavigationWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only a normal window's geometry is fitted and stored; a maximised or minimised one would
    // overwrite the usable layout.
    if (!isNormalState(this))
        return;
    aspect();
    writeWindowLayout(this, settingskeys::navigationWindow(), m_context.settings, m_context.desktop);
}

void NavigationWindow::closeEvent(QCloseEvent *event)
{
    // The same rule as on resize: only a normal window's layout is written.
    if (isNormalState(this))
        writeWindowLayout(this, settingskeys::navigationWindow(), m_context.settings, m_context.desktop);
    Q_EMIT closed();
    event->accept();
}

void NavigationWindow::steerTo(QPointF thumbnailPoint)
{
    const SharedWingPicture &picture = m_thumbnail->picture();
    if (!picture)
        return;
    // The point scales by the ratio of picture size to thumbnail size into picture pixels.
    Q_EMIT steered(thumbnailToPicture(thumbnailPoint, QSizeF(thumbnailSize()), QSizeF(picture->size())));
}

void NavigationWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_thumbnail->picture())
        return;
    // Pointer position relative to the thumbnail's top-left corner.
    const QPointF at = event->position() - QPointF(m_thumbnail->pos());
    // A press inside the frame grabs it where it was pressed; elsewhere the view centres on
    // the press and the frame follows the pointer from there.
    const QRectF frame(m_frame->geometry());
    // Example: frame centre (50, 40), press at (45, 38) gives a grab of (5, 2), so the first steer
    // aims at the frame's own centre and the view does not jump.
    m_grab = frame.contains(at) ? frame.center() - at : QPointF();
    steerTo(at + *m_grab);
}

void NavigationWindow::mouseMoveEvent(QMouseEvent *event)
{
    // Moves with no press on a picture steer nothing.
    if (!m_grab)
        return;
    steerTo(event->position() - QPointF(m_thumbnail->pos()) + *m_grab);
}

void NavigationWindow::mouseReleaseEvent(QMouseEvent *)
{
    // Any button's release ends the drag.
    m_grab.reset();
}
