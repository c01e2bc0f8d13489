// Recording a clicked junction: a press on the wing picture becomes the x and y of the
// junction under the table's cursor.
#pragma once

#include <QPoint>

struct CommandContext;

namespace commands {
// A mouse press on the picture, any button, on the picture pixel given: the value recorded is
// that pixel whatever the scrolling or the screen's scaling. Asks before a filled junction is
// written over and says so when the last row is full.
void recordJunction(const CommandContext &context, QPoint pixel);
} // namespace commands
