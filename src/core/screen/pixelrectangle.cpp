#include "core/screen/pixelrectangle.h"

#include "core/units/units.h"

QRect pixelRectangle(const QRectF &twips, double twipsPerPixelX, double twipsPerPixelY)
{
    // Each side is rounded on its own (not right = x + width), as the window system takes
    // a position and a size.
    return {roundToInt32(twips.x() / twipsPerPixelX), roundToInt32(twips.y() / twipsPerPixelY),
        roundToInt32(twips.width() / twipsPerPixelX), roundToInt32(twips.height() / twipsPerPixelY)};
}
