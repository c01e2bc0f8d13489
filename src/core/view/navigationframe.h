// The navigation window's maths: the frame round the part of the picture that the picture
// window shows, and the window height that gives the thumbnail the picture's proportions.
#pragma once

#include <QRectF>
#include <QSize>
#include <QSizeF>

struct ScrollState
{
    int horizontalValue = 0;
    int horizontalMax = 0;
    int verticalValue = 0;
    int verticalMax = 0;
};

// The frame in the thumbnail's units. Its size is the viewport's share of the picture applied
// to the thumbnail; its offset is the scrolled share of the room the frame leaves, 0 along an
// axis whose range is 0 or less. The viewport and the picture may be in any one unit.
QRectF navigationFrame(const ScrollState &scroll, QSizeF thumbnail, QSizeF viewport, QSizeF picture);

// The outer height (twips) that gives a window of this outer width (twips) a client area in the
// picture's proportions, given the frame's allowances across and down (twips).
double aspectOuterHeight(double outerWidth, QSize picture, double frameAcross = 120, double frameDown = 405);
