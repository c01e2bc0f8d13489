// Recording a clicked junction: a press on the wing picture becomes the x and y of the
// junction under the table's cursor.
#pragma once

class Venalis;

namespace commands {
// A mouse press on the picture, any button, at (x, y) twips from the picture's top-left
// corner.
void recordJunction(Venalis &app, float xTwips, float yTwips);
} // namespace commands
