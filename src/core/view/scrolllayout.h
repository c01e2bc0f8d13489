// The picture window's layout maths: where the viewport and the scroll bars go, how far the
// picture scrolls and by how much a page click moves it, and which picture pixel lies under
// a press. Picture positions are in screen pixels, which are picture pixels (one device pixel
// each, also on high-density screens); window geometry is in the window's own pixels.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <optional>

struct ScrollAxis
{
    // Picture pixels that do not fit the viewport; 0 or negative when the picture fits.
    int max = 0;
    // Half the viewport, never less than 1.
    int pageStep = 1;
    bool visible = false;

    bool operator==(const ScrollAxis &) const = default;
};

struct ScrollLayout
{
    // In the window's pixels. The viewport always leaves room for both bars, shown or not.
    QRect viewport;
    QRect horizontalBar;
    QRect verticalBar;
    // The viewport in screen pixels.
    QSize viewportPixels;
    ScrollAxis horizontal;
    ScrollAxis vertical;
};

// clientSize and the bars' thickness (width of the vertical bar, height of the horizontal
// one) are in the window's pixels; the picture in picture pixels.
ScrollLayout scrollLayout(QSize clientSize, QSize barThickness, QSize picture, qreal devicePixelRatio = 1.0);

// The value a bar holds once its range is 0..max: it follows a lowered range down, and a bar
// whose max is 0 or less holds 0.
int boundedScrollValue(int value, int max);

// The smallest client area that keeps the viewport usable: room for both bars and a viewport
// in which each bar can show its arrows and thumb, so that page steps stay at least 1.
QSize minimumClientSize(QSize barThickness);

// The picture pixel under a position on the picture box (the box's own pixels from its top-left
// corner, where the picture is drawn scrolled by `scroll` picture pixels); none beyond the
// picture's edges.
std::optional<QPoint> picturePixelAt(QPointF position, qreal devicePixelRatio, QPoint scroll, QSize picture);

// What a press at that position records: the picture pixel under it in twips from the
// picture's top-left corner, independent of scrolling.
std::optional<QPointF> pressTwips(QPointF position, qreal devicePixelRatio, QPoint scroll, QSize picture,
    double twipsPerPixelX, double twipsPerPixelY);
