// A window's outer rectangle in twips as whole screen pixels: the rectangle the pin of a
// companion window hands the window system, so that pinning leaves the window in place.
#pragma once

#include <QRect>
#include <QRectF>

// x = left / tx, y = top / ty, width = width / tx, height = height / ty, each rounded to the
// nearest integer, halves to even.
QRect pixelRectangle(const QRectF &twips, double twipsPerPixelX, double twipsPerPixelY);
