/*
 * Decides where a stored window goes, given the rectangles of the screens. fitOntoScreens leaves
 * the window alone when titleBarReachable finds enough of its title bar on one screen. Otherwise
 * it picks the screen that shares the largest area with the window, or the screen nearest the
 * window's centre when none overlaps. It then shrinks the window to fit that screen and clamps its
 * corner inside it.
 */
#include "core/screen/screenfit.h"

#include <algorithm>
#include <limits>

namespace {
qint64 area(const QRect &r)
{
    // The area is computed in qint64, so the product of two large int sides cannot overflow.
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

// Squared distance between the rectangle's centre and the nearest point of the screen.
qint64 distance(const QRect &outer, const QRect &screen)
{
    const QPoint c = outer.center();
    const qint64 dx = c.x() < screen.left() ? screen.left() - c.x()
        : c.x() > screen.right()            ? c.x() - screen.right()
                                            : 0;
    const qint64 dy = c.y() < screen.top() ? screen.top() - c.y()
        : c.y() > screen.bottom()          ? c.y() - screen.bottom()
                                           : 0;
    return dx * dx + dy * dy;
}
} // namespace

bool titleBarReachable(const QRect &outer, const QList<QRect> &screens, int grip, int reach)
{
    if (outer.isEmpty())
        return false;
    // The bar is never taller than the window itself.
    const QRect titleBar(outer.left(), outer.top(), outer.width(), std::min(grip, outer.height()));
    // A window narrower than `reach` needs its whole width on the screen.
    const int wanted = std::min(reach, outer.width());
    for (const QRect &screen : screens) {
        const QRect shown = titleBar.intersected(screen);
        // The whole height of the bar, so that its top edge is not above the screen.
        if (shown.width() >= wanted && shown.height() == titleBar.height())
            return true;
    }
    return false;
}

QRect fitOntoScreens(const QRect &outer, const QList<QRect> &screens)
{
    if (screens.isEmpty() || titleBarReachable(outer, screens))
        return outer;
    const QRect *best = nullptr;
    qint64 bestArea = 0;
    for (const QRect &screen : screens) {
        const qint64 shared = area(outer.intersected(screen));
        // The comparison is strictly greater, so on a tie the first screen in the list wins, and a
        // screen with no overlap is never picked here.
        if (shared > bestArea) {
            bestArea = shared;
            best = &screen;
        }
    }
    if (!best) {
        qint64 nearest = std::numeric_limits<qint64>::max();
        for (const QRect &screen : screens) {
            if (const qint64 d = distance(outer, screen); d < nearest) {
                nearest = d;
                best = &screen;
            }
        }
    }
    const QRect &screen = *best;
    const int width = std::clamp(outer.width(), 1, std::max(1, screen.width()));
    const int height = std::clamp(outer.height(), 1, std::max(1, screen.height()));
    // The width was already cut to the screen's width, so the upper bound is never below the lower
    // one. For example, on a screen covering 0 to 1919, a window at x 1800 with width 400 moves to
    // 1520.
    const int left = std::clamp(outer.left(), screen.left(), screen.left() + screen.width() - width);
    const int top = std::clamp(outer.top(), screen.top(), screen.top() + screen.height() - height);
    return {left, top, width, height};
}
