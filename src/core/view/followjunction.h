// Following the next junction: the view scrolls to a junction's predicted place only when it
// lies outside the middle part of the view, so that the picture stays still while the user
// works in the middle of it.
#pragma once

#include <QPointF>

class PictureViewport;

// Whether a picture point lies in the middle part of the view: the middle half of its width
// and of its height.
bool liesInMiddle(const PictureViewport &viewport, QPointF picturePoint);

// Scrolls so that the picture point lies at the centre of the view, as far as the scroll
// ranges allow, unless it already lies in the middle part. True when it scrolled.
bool followPoint(PictureViewport &viewport, QPointF picturePoint);
