#include "core/view/navigationframe.h"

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
