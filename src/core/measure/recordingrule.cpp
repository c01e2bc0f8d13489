#include "core/measure/recordingrule.h"

#include "core/document/measurementdocument.h"
#include "core/document/tableeditcommand.h"
#include "core/units/units.h"
#include "core/wing/wingtable.h"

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

RecordingResult recordPixel(
    MeasurementDocument &document, QPointF pixel, const OverwriteQuestion &mayOverwrite)
{
    RecordingResult result;

    // Keyboard moves can leave the cursor on a y cell: the press is for that junction all
    // the same.
    if (wing::isYColumn(document.col()))
        document.setCursor(document.row(), document.col() - 1);
    result.row = document.row();
    result.junction = wing::junctionOfColumn(document.col());

    // Only the x cell decides: a junction is written in pairs.
    if (!document.text(document.row(), document.col()).isEmpty() && !(mayOverwrite && mayOverwrite()))
        return result;

    const int row = document.row();
    const int col = document.col();
    result.x = coordinateText(float(pixel.x()));
    result.y = coordinateText(float(pixel.y()));
    auto *change = new TableEditCommand(document, junctionCaption(row, result.junction));
    change->addCell(row, col, result.x);
    change->addCell(row, wing::yColumn(result.junction), result.y);
    // The wing now belongs to the picture open; one that held values from another picture is
    // marked as measured on more than one.
    if (const auto picture = document.pictureRecord()) {
        const bool rowHadValues = wing::filled(document.rowValues(row)) != wing::Filled::Empty;
        change->setRowPicture(
            row, exchange::rowPictureAfterJunction(document.rowPictureRecord(row), rowHadValues, *picture));
        change->setMadeOnPicture(picture->path);
    }

    if (col + 1 == wing::Columns && row == wing::Rows) {
        change->moveCursor(row, 1, 0);
        document.apply(change);
        result.outcome = RecordingResult::Outcome::NoMoreSpace;
        return result;
    }
    const int nextRow = col + 1 == wing::Columns ? row + 1 : row;
    const int nextCol = col + 1 == wing::Columns ? 1 : col + 2;
    result.outcome = RecordingResult::Outcome::Recorded;
    result.marker = wing::junctionOfColumn(nextCol);
    change->moveCursor(nextRow, nextCol, result.marker);
    document.apply(change);
    return result;
}

bool moveJunction(MeasurementDocument &document, int row, int junction, QPoint pixel)
{
    const int col = wing::xColumn(junction);
    const QString x = coordinateText(float(pixel.x()));
    const QString y = coordinateText(float(pixel.y()));
    if (document.text(row, col) == x && document.text(row, wing::yColumn(junction)) == y)
        return false;
    auto *change
        = new TableEditCommand(document, QStringLiteral("move of ") + junctionCaption(row, junction));
    change->addCell(row, col, x);
    change->addCell(row, wing::yColumn(junction), y);
    // A junction is dragged on the picture shown.
    if (const auto picture = document.pictureRecord())
        change->setMadeOnPicture(picture->path);
    document.apply(change);
    return true;
}

bool clearJunction(MeasurementDocument &document, int row, int col)
{
    const int junction = wing::junctionOfColumn(col);
    const int x = wing::xColumn(junction);
    const int y = wing::yColumn(junction);
    if (document.text(row, x).isEmpty() && document.text(row, y).isEmpty())
        return false;
    auto *change
        = new TableEditCommand(document, QStringLiteral("clearing of ") + junctionCaption(row, junction));
    change->addCell(row, x, QString());
    change->addCell(row, y, QString());
    document.apply(change);
    return true;
}

bool moveToFreshWing(MeasurementDocument &document)
{
    if (!wing::isComplete(document.rowValues(document.row())))
        return false;
    for (int row = 1; row <= wing::Rows; ++row) {
        if (wing::filled(document.rowValues(row)) == wing::Filled::Empty) {
            document.setCursor(row, wing::xColumn(1));
            return true;
        }
    }
    return false;
}

RecordingResult recordPress(MeasurementDocument &document, float xTwips, float yTwips,
    const ScreenScale &scale, const OverwriteQuestion &mayOverwrite)
{
    return recordPixel(document,
        QPointF(picturePixel(xTwips, scale.twipsPerPixelX), picturePixel(yTwips, scale.twipsPerPixelY)),
        mayOverwrite);
}
