/*
 * Places the measurement grid below the toolbar and gives each data column an equal share of the
 * width.
 */
#include "core/measure/gridsizing.h"

#include "core/measure/measurementtable.h"
#include "core/units/units.h"

#include <cmath>

GridSizing sizegrid(
    double clientWidth, double clientHeight, double toolbarHeight, int column0Width, int scrollbarsize)
{
    GridSizing result;
    const float width = static_cast<float>(clientWidth - 60);
    const int allowance = scrollbarsize + 88;
    // With 14 columns, clientWidth 9303, column0Width 500 and scrollbarsize 255, spare is 8400,
    // each column is 600 and width is 9243; height stays unset when the toolbar is at least as
    // tall as the client area.
    const double spare = std::floor(double(width) - column0Width - allowance);
    result.columnWidth = std::max(0, roundToInt32(spare / MeasurementTable::Columns));
    result.width
        = static_cast<float>(MeasurementTable::Columns * result.columnWidth + column0Width + allowance);
    if (toolbarHeight < clientHeight)
        result.height = clientHeight - toolbarHeight;
    result.top = toolbarHeight;
    return result;
}
