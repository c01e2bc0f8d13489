// How the measurement grid fits the main window's client area (all values in twips).
#pragma once

#include <optional>

struct GridSizing
{
    double left = 0;
    double top = 0;
    double width = 0;
    int columnWidth = 0; // each of the 14 data columns
    std::optional<double> height; // none: keep the grid's height
};

// clientWidth and clientHeight are the window's client area, toolbarHeight the toolbar's,
// column0Width the row-number column's. The data columns share the width left over after
// the row numbers, the scroll bar and 88 twips; a width that would be negative is 0.
GridSizing sizegrid(
    double clientWidth, double clientHeight, double toolbarHeight, int column0Width, int scrollbarsize);
