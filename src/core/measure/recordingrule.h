// What a press on the wing picture does to the measurement table: the junction under the
// cursor takes the picture pixel that was pressed, and the cursor moves on to the next one.
#pragma once

#include <QPoint>
#include <QString>
#include <functional>

class MeasurementDocument;

// The screen's twips per pixel, horizontally and vertically (15 at 96 dots per inch).
struct ScreenScale
{
    double twipsPerPixelX = 15;
    double twipsPerPixelY = 15;
};

struct RecordingResult
{
    enum class Outcome {
        Recorded, // both values written; the cursor is on the next junction, whose marker shows
        Cancelled, // the user kept the filled cell: nothing was written
        NoMoreSpace, // junction G of the last row was written; the cursor is back on its
                     // column 1 and no marker shows
    };

    Outcome outcome = Outcome::Cancelled;
    int row = 0; // the row and junction (1 = A ... 7 = G) the press was meant for
    int junction = 0;
    QString x; // the texts written, empty when cancelled
    QString y;
    int marker = 0; // the marker shown afterwards, 0 for none

    bool operator==(const RecordingResult &) const = default;
};

// Asked before a filled x cell is written over; true goes on.
using OverwriteQuestion = std::function<bool()>;

// The picture pixel under a press given in twips from the picture's top-left corner. The
// press is a whole pixel times the twips per pixel; whatever a float quotient makes of that
// is put back on the pixel, and a position inside a pixel (a pointer finer than the picture)
// gives the pixel it lies in.
float picturePixel(float twips, double twipsPerPixel);

// Records a press on a picture pixel into the junction under the document's cursor. Asks the
// document for marker changes on the way: all markers off once the values are in, then the
// next junction's marker.
RecordingResult recordPixel(
    MeasurementDocument &document, QPointF pixel, const OverwriteQuestion &mayOverwrite);

// Moves junction 1 to 7 of a row to another pixel, as one undoable change; false when it is
// there already.
bool moveJunction(MeasurementDocument &document, int row, int junction, QPoint pixel);
// Empties the x and y of the junction whose x or y lies in a column, as one undoable change;
// false when both are empty already.
bool clearJunction(MeasurementDocument &document, int row, int col);

// On to a new picture: when the cursor's wing is complete (the user went back to put an
// earlier wing right), the cursor goes to junction A of the first wing with no junction, so
// the new picture's wing does not land on a measured one. False when the cursor stays.
bool moveToFreshWing(MeasurementDocument &document);

// recordPixel for a press at (xTwips, yTwips) from the picture's top-left corner.
RecordingResult recordPress(MeasurementDocument &document, float xTwips, float yTwips,
    const ScreenScale &scale, const OverwriteQuestion &mayOverwrite);
