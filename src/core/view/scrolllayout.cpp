#include "core/view/scrolllayout.h"

#include "core/shell/units.h"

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

std::optional<QPoint> picturePixelAt(QPointF position, qreal devicePixelRatio, QPoint scroll, QSize picture)
{
    const double x = std::floor(position.x() * devicePixelRatio + 1e-6);
    const double y = std::floor(position.y() * devicePixelRatio + 1e-6);
    if (x < 0 || y < 0)
        return std::nullopt;
    const QPoint pixel(int(x) + scroll.x(), int(y) + scroll.y());
    if (pixel.x() >= picture.width() || pixel.y() >= picture.height())
        return std::nullopt;
    return pixel;
}

std::optional<QPointF> pressTwips(QPointF position, qreal devicePixelRatio, QPoint scroll, QSize picture,
    double twipsPerPixelX, double twipsPerPixelY)
{
    const auto pixel = picturePixelAt(position, devicePixelRatio, scroll, picture);
    if (!pixel)
        return std::nullopt;
    return QPointF(pixel->x() * twipsPerPixelX, pixel->y() * twipsPerPixelY);
}
