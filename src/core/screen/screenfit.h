// Where a stored window may go: whole on the screen it mostly lies on (or the nearest one when
// it lies on none, as after a monitor was removed), and no larger than that screen.
#pragma once

#include <QList>
#include <QRect>

// The outer rectangle as it is while the user can still reach its title bar on a screen (a
// window a little beyond an edge stays where it was put); otherwise moved, and shrunk where
// needed, to lie within one of the screens' work areas. As it is when no screen is known.
QRect fitOntoScreens(const QRect &outer, const QList<QRect> &screens);

// Whether enough of the title bar (the top `grip` pixels of the outer rectangle, at least
// `reach` pixels of its width) lies on one screen for the user to drag the window back.
bool titleBarReachable(const QRect &outer, const QList<QRect> &screens, int grip = 24, int reach = 64);
