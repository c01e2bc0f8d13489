// Recording a clicked junction: a press on the wing picture becomes the x and y of the
// junction under the table's cursor.
#pragma once

class Venalis;

namespace commands {
// A mouse press on the picture, any button, at (x, y) twips from the picture's top-left
// corner: the picture pixel under the pointer times the desktop's twips per pixel, so that
// the value recorded is that pixel whatever the scrolling or the screen's scaling. Asks
// before a filled junction is written over and says so when the last row is full.
void recordJunction(Venalis &app, float xTwips, float yTwips);
} // namespace commands
