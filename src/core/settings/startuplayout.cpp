/*
 * Places each window at the first start from the work area in twips. The main window sits at the
 * top-left, the picture window starts at half the work area's height, the navigation window takes
 * the right third, and the guide is placed at fixed offsets with no size. firstStartLayoutTwips
 * finds one window's entry by name, in any case.
 */
#include "core/settings/startuplayout.h"

#include "core/settings/settingskeys.h"
#include "core/units/units.h"

QList<WindowLayout> firstStartLayouts(double top, double left, double width, double height)
{
    // For example, a work area of 19200 x 10800 twips gives the main window a width of 9760 and a
    // height of 5400.
    const auto r = [](double v) { return roundToInt32(v); };
    // The first start writes every name in lower case.
    return {
        {settingskeys::mainWindow().toLower(), r(top), r(left), r(width / 2 + 160), r(height / 2)},
        {settingskeys::pictureWindow().toLower(), r(height / 2), r(left), r(width), r(height / 2)},
        {settingskeys::navigationWindow().toLower(), r(top), r((width / 3) * 2), r(width / 3), r(height / 2)},
        {settingskeys::guideWindow().toLower(), r(height / 2 - 2790), r(width - 4770), 0, 0},
    };
}

std::optional<QRectF> firstStartLayoutTwips(const QString &name, const QRectF &workAreaTwips)
{
    const QList<WindowLayout> layouts = firstStartLayouts(
        workAreaTwips.y(), workAreaTwips.x(), workAreaTwips.width(), workAreaTwips.height());
    for (const WindowLayout &layout : layouts) {
        if (layout.name.compare(name, Qt::CaseInsensitive) == 0)
            return QRectF(layout.left, layout.top, layout.width, layout.height);
    }
    return std::nullopt;
}
