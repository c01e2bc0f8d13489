#include "core/measure/recordingrule.h"

#include "core/document/measurementdocument.h"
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

RecordingResult recordPixel(MeasurementDocument &document, QPointF pixel, const OverwriteQuestion &mayOverwrite)
{
    RecordingResult result;

    // Keyboard moves can leave the cursor on a y cell: the press is for that junction all
    // the same.
    if (MeasurementTable::isYColumn(document.col()))
        document.setCursor(document.row(), document.col() - 1);
    result.row = document.row();
    result.junction = MeasurementTable::junctionOfColumn(document.col());

    // Only the x cell decides: a junction is written in pairs.
    if (!document.text(document.row(), document.col()).isEmpty() && !(mayOverwrite && mayOverwrite()))
        return result;

    const int row = document.row();
    const int col = document.col();
    result.x = coordinateText(float(pixel.x()));
    document.setText(row, col, result.x);
    document.setCursor(row, col + 1);
    result.y = coordinateText(float(pixel.y()));
    document.setText(row, col + 1, result.y);
    document.setDatasaved(false);
    document.markJunction(0);

    if (col + 1 == MeasurementTable::Columns) {
        document.setCursor(row, 1);
        if (row == MeasurementTable::Rows) {
            result.outcome = RecordingResult::Outcome::NoMoreSpace;
            return result;
        }
        document.setCursor(row + 1, 1);
    } else {
        document.setCursor(row, col + 2);
    }

    result.outcome = RecordingResult::Outcome::Recorded;
    result.marker = document.cursorJunction();
    document.markJunction(result.marker);
    return result;
}

RecordingResult recordPress(MeasurementDocument &document, float xTwips, float yTwips, const ScreenScale &scale,
    const OverwriteQuestion &mayOverwrite)
{
    return recordPixel(document,
        QPointF(picturePixel(xTwips, scale.twipsPerPixelX), picturePixel(yTwips, scale.twipsPerPixelY)),
        mayOverwrite);
}
