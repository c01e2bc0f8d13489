#include "core/measure/recordingrule.h"

#include "core/measure/measurementtable.h"
#include "core/shell/units.h"

#include <cmath>

float picturePixel(float twips, double twipsPerPixel)
{
    const double pixels = double(twips) / twipsPerPixel;
    // A float carries about seven digits, so a pixel times an odd scale (1440 / 110 dots per
    // inch) comes back a little off the whole number: up to a few thousandths of a pixel on
    // the widest scans, far less than any real position inside a pixel.
    const double whole = std::nearbyint(pixels);
    if (std::abs(pixels - whole) < 0.01)
        return float(whole);
    return float(std::floor(pixels));
}

RecordingResult recordPress(MeasurementTable &table, float xTwips, float yTwips, const ScreenScale &scale,
    const OverwriteQuestion &mayOverwrite)
{
    RecordingResult result;

    // Keyboard moves can leave the cursor on a y cell: the press is for that junction all
    // the same.
    if (MeasurementTable::isYColumn(table.col()))
        table.setCol(table.col() - 1);
    result.row = table.row();
    result.junction = MeasurementTable::junctionOfColumn(table.col());

    // Only the x cell decides: a junction is written in pairs.
    if (!table.currentText().isEmpty() && !(mayOverwrite && mayOverwrite()))
        return result;

    result.x = coordinateText(picturePixel(xTwips, scale.twipsPerPixelX));
    table.setCurrentText(result.x);
    table.setCol(table.col() + 1);
    result.y = coordinateText(picturePixel(yTwips, scale.twipsPerPixelY));
    table.setCurrentText(result.y);
    table.setDatasaved(false);
    table.markJunction(0);

    if (table.col() == MeasurementTable::Columns) {
        table.setCol(1);
        if (table.row() == MeasurementTable::Rows) {
            result.outcome = RecordingResult::Outcome::NoMoreSpace;
            return result;
        }
        table.setRow(table.row() + 1);
    } else {
        table.setCol(table.col() + 1);
    }

    result.outcome = RecordingResult::Outcome::Recorded;
    result.marker = MeasurementTable::junctionOfColumn(table.col());
    table.markJunction(result.marker);
    return result;
}
