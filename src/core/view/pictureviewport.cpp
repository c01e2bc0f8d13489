#include "core/view/pictureviewport.h"

#include "core/units/units.h"

#include <algorithm>
#include <cmath>

namespace {
// A length in the window's pixels as whole screen pixels. A fractional ratio can leave part of
// a screen pixel at the edge; only whole pixels count as shown. The small allowance keeps
// 0.6666... x 1.5 from falling to the pixel below.
int screenPixels(int length, qreal devicePixelRatio)
{
    return int(std::floor(length * devicePixelRatio + 1e-6));
}

ScrollAxis axis(int viewport, int picture)
{
    ScrollAxis result;
    result.max = picture - viewport;
    result.pageStep = std::max<int>(1, int(roundHalfEven(viewport / 2.0)));
    result.visible = viewport < picture;
    return result;
}
} // namespace

ScrollLayout scrollLayout(QSize clientSize, QSize barThickness, QSize picture, qreal devicePixelRatio)
{
    const int bv = barThickness.width();
    const int bh = barThickness.height();
    const int wv = std::max(0, clientSize.width() - bv);
    const int hv = std::max(0, clientSize.height() - bh);

    ScrollLayout layout;
    layout.viewport = QRect(0, 0, wv, hv);
    layout.horizontalBar = QRect(0, hv, wv, bh);
    layout.verticalBar = QRect(wv, 0, bv, hv);
    layout.viewportPixels = QSize(screenPixels(wv, devicePixelRatio), screenPixels(hv, devicePixelRatio));
    layout.horizontal = axis(layout.viewportPixels.width(), picture.width());
    layout.vertical = axis(layout.viewportPixels.height(), picture.height());
    return layout;
}

int boundedScrollValue(int value, int max)
{
    return std::clamp(value, 0, std::max(0, max));
}

QSize minimumClientSize(QSize barThickness)
{
    // A bar needs its two arrows and a thumb; three bar thicknesses give it that.
    const int side = 3 * std::max({barThickness.width(), barThickness.height(), 1});
    return {barThickness.width() + side, barThickness.height() + side};
}

QRectF navigationFrame(const ScrollState &scroll, QSizeF thumbnail, QSizeF viewport, QSizeF picture)
{
    const double width = picture.width() > 0 ? viewport.width() / picture.width() * thumbnail.width() : 0;
    const double height
        = picture.height() > 0 ? viewport.height() / picture.height() * thumbnail.height() : 0;
    // The offset uses the frame's new size, so the frame is in step at once after the viewport
    // changed size, not only from the next scroll on.
    const double left = scroll.horizontalMax > 0
        ? double(scroll.horizontalValue) / scroll.horizontalMax * (thumbnail.width() - width)
        : 0;
    const double top = scroll.verticalMax > 0
        ? double(scroll.verticalValue) / scroll.verticalMax * (thumbnail.height() - height)
        : 0;
    return {left, top, width, height};
}

double aspectOuterHeight(double outerWidth, QSize picture, double frameAcross, double frameDown)
{
    if (picture.width() <= 0)
        return frameDown;
    return (outerWidth - frameAcross) * double(picture.height()) / double(picture.width()) + frameDown;
}

PictureViewport::PictureViewport(QObject *parent)
    : QObject(parent)
{ }

void PictureViewport::setPictureSize(QSize picture)
{
    if (picture == m_picture)
        return;
    m_picture = picture;
    clampScroll();
    Q_EMIT changed();
}

void PictureViewport::setViewportPixels(QSize viewport)
{
    if (viewport == m_viewport)
        return;
    m_viewport = viewport;
    clampScroll();
    Q_EMIT changed();
}

void PictureViewport::setDevicePixelRatio(qreal ratio)
{
    if (ratio <= 0 || ratio == m_ratio)
        return;
    m_ratio = ratio;
    Q_EMIT changed();
}

void PictureViewport::setZoom(double zoom)
{
    if (!(zoom > 0) || zoom == m_zoom)
        return;
    m_fitting = false;
    m_zoom = zoom;
    clampScroll();
    Q_EMIT changed();
}

QSize PictureViewport::contentPixels() const
{
    if (m_zoom == 1.0)
        return m_picture;
    return {int(std::ceil(m_picture.width() * m_zoom - 1e-9)),
        int(std::ceil(m_picture.height() * m_zoom - 1e-9))};
}

ScrollAxis PictureViewport::horizontal() const
{
    return axis(m_viewport.width(), contentPixels().width());
}

ScrollAxis PictureViewport::vertical() const
{
    return axis(m_viewport.height(), contentPixels().height());
}

void PictureViewport::setScroll(QPoint scroll)
{
    const QPoint before = m_scroll;
    m_scroll = scroll;
    clampScroll();
    if (m_scroll != before)
        Q_EMIT changed();
}

void PictureViewport::clampScroll()
{
    m_scroll = QPoint(
        boundedScrollValue(m_scroll.x(), horizontal().max), boundedScrollValue(m_scroll.y(), vertical().max));
}

QPointF PictureViewport::origin() const
{
    return QPointF(m_scroll) / m_zoom;
}

int pictureIndexOfScreenPixel(int screenPixel, int scroll, double zoom)
{
    return int(std::floor((screenPixel + 0.5 + scroll) / zoom));
}

QPoint PictureViewport::screenPixelAt(QPointF viewPoint) const
{
    // The window system reports a pointer on screen pixel s as s / ratio; the allowance keeps
    // that from falling back to the pixel before at a fractional ratio.
    return {int(std::floor(viewPoint.x() * m_ratio + 1e-6)), int(std::floor(viewPoint.y() * m_ratio + 1e-6))};
}

std::optional<QPoint> PictureViewport::pixelAt(QPointF viewPoint) const
{
    const QPoint screen = screenPixelAt(viewPoint);
    if (screen.x() < 0 || screen.y() < 0)
        return std::nullopt;
    const int x = pictureIndexOfScreenPixel(screen.x(), m_scroll.x(), m_zoom);
    const int y = pictureIndexOfScreenPixel(screen.y(), m_scroll.y(), m_zoom);
    if (x >= m_picture.width() || y >= m_picture.height())
        return std::nullopt;
    return QPoint(x, y);
}

QPointF PictureViewport::viewPoint(QPointF picturePoint) const
{
    return (picturePoint * m_zoom - QPointF(m_scroll)) / m_ratio;
}

QRectF PictureViewport::frame(QSizeF thumbnail) const
{
    const ScrollAxis h = horizontal();
    const ScrollAxis v = vertical();
    return navigationFrame(
        {m_scroll.x(), h.max, m_scroll.y(), v.max}, thumbnail, QSizeF(m_viewport), QSizeF(contentPixels()));
}

namespace zoomsteps {
namespace {
// Steps are 2^(k/2) for k from -10 to 10; a zoom within this of a step counts as that step.
constexpr double tolerance = 1e-9;

double step(int k)
{
    return std::pow(2.0, k / 2.0);
}

int stepIndexAtOrBelow(double zoom)
{
    return int(std::floor(2 * std::log2(zoom) + tolerance));
}
} // namespace

double above(double zoom)
{
    if (!(zoom > 0))
        return 1;
    int k = stepIndexAtOrBelow(zoom) + 1;
    return std::clamp(step(k), minimum, maximum);
}

double below(double zoom)
{
    if (!(zoom > 0))
        return 1;
    int k = stepIndexAtOrBelow(zoom);
    // A zoom that is a step itself goes one further down.
    if (std::abs(step(k) - zoom) <= tolerance * zoom)
        --k;
    return std::clamp(step(k), minimum, maximum);
}

double fit(QSize picture, QSize viewport)
{
    if (picture.isEmpty() || viewport.isEmpty())
        return 1;
    const double zoom
        = std::min(double(viewport.width()) / picture.width(), double(viewport.height()) / picture.height());
    return std::clamp(zoom, minimum, maximum);
}

QString percentText(double zoom)
{
    return QString::number(qint64(roundHalfEven(zoom * 100))) + QLatin1Char('%');
}
} // namespace zoomsteps

QPointF thumbnailToPicture(QPointF thumbnailPoint, QSizeF thumbnail, QSizeF picture)
{
    if (thumbnail.isEmpty())
        return {};
    return {thumbnailPoint.x() / thumbnail.width() * picture.width(),
        thumbnailPoint.y() / thumbnail.height() * picture.height()};
}

void PictureViewport::zoomAbout(double zoom, QPointF viewPoint)
{
    zoom = std::clamp(zoom, zoomsteps::minimum, zoomsteps::maximum);
    // The picture point under the view point, in picture pixels, before and after.
    const QPointF screen = viewPoint * m_ratio;
    const QPointF picturePoint = (screen + QPointF(m_scroll)) / m_zoom;
    const QPointF scroll = picturePoint * zoom - screen;
    const QPoint before = m_scroll;
    const double zoomBefore = m_zoom;
    m_fitting = false;
    m_zoom = zoom;
    m_scroll = QPoint(int(roundHalfEven(scroll.x())), int(roundHalfEven(scroll.y())));
    clampScroll();
    if (m_scroll != before || m_zoom != zoomBefore)
        Q_EMIT changed();
}

void PictureViewport::zoomAboutCentre(double zoom)
{
    zoomAbout(zoom, QPointF(m_viewport.width(), m_viewport.height()) / 2 / m_ratio);
}

void PictureViewport::centreOn(QPointF picturePoint)
{
    const QPointF scroll = picturePoint * m_zoom - QPointF(m_viewport.width(), m_viewport.height()) / 2;
    setScroll(QPoint(int(roundHalfEven(scroll.x())), int(roundHalfEven(scroll.y()))));
}

QPointF PictureViewport::centre() const
{
    return (QPointF(m_scroll) + QPointF(m_viewport.width(), m_viewport.height()) / 2) / m_zoom;
}
