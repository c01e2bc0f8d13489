// Where a stored window may go: whole on the screen it mostly lies on (or the nearest one when
// it lies on none, as after a monitor was removed), and no larger than that screen.
#pragma once

#include <QList>
#include <QRect>

// The outer rectangle moved, and shrunk where needed, to lie within one of the screens' work
// areas; the rectangle as it is when no screen is known.
QRect fitOntoScreens(const QRect &outer, const QList<QRect> &screens);
