// Draws the shape check's marks over the picture: a faint dashed ring where the next junction
// is predicted, and a warning ring round each junction the check names. Both read on light
// and dark scans: a dark halo under a light stroke.
#pragma once

#include "core/shape/shapemarks.h"

class QPainter;

// The painter works in screen pixels; zoom and scroll are the viewport's, ratio the screen's
// device pixels per window pixel (marks keep one size on screen).
void paintShapeMarks(QPainter &painter, const ShapeMarks &marks, double zoom, QPointF scroll, double ratio);
