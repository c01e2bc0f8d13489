/*
 * Moves the view to a predicted junction only when its point falls outside the middle half of the
 * viewport, measured in screen pixels.
 */
#include "core/view/followjunction.h"

#include "core/view/pictureviewport.h"

#include <cmath>

bool liesInMiddle(const PictureViewport &viewport, QPointF picturePoint)
{
    // In screen pixels, where the viewport's size is kept.
    const QPointF screen = picturePoint * viewport.zoom() - QPointF(viewport.scroll());
    const QSizeF size(viewport.viewportPixels());
    // With a viewport 400 pixels wide, x passes from 100 to 300, a quarter width either side of
    // 200.
    return std::abs(screen.x() - size.width() / 2) <= size.width() / 4
        && std::abs(screen.y() - size.height() / 2) <= size.height() / 4;
}

bool followPoint(PictureViewport &viewport, QPointF picturePoint)
{
    if (viewport.viewportPixels().isEmpty() || liesInMiddle(viewport, picturePoint))
        return false;
    const QPoint before = viewport.scroll();
    viewport.centreOn(picturePoint);
    // Centring can leave the scroll unchanged where a range ends.
    return viewport.scroll() != before;
}
