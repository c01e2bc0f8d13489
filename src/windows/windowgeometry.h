// Window placement in twips, as the settings store keeps it: the outer (frame) position and
// size, converted once at this edge with the screen's twips per pixel.
#pragma once

#include <QRectF>
#include <QString>

class QWidget;
class Desktop;
class SettingsStore;
struct Failure;

// The window's outer position and size in twips.
QRectF outerGeometryTwips(const QWidget *window, const Desktop &desktop);

// Moves the window so that its frame has this position and size (twips). Before the window
// manager has framed the window its frame is not known yet; the size is then corrected once
// the frame appears, so a stored layout does not grow by the frame at every start.
void setOuterGeometryTwips(QWidget *window, const QRectF &twips, const Desktop &desktop);

// Neither minimised nor maximised (nor full screen).
bool isNormalState(const QWidget *window);

// Shows the window, restored if it was minimised (a maximised one stays maximised). Minimising
// the main window minimises its companions, hidden ones too; shown in that state a companion
// would come up as an icon the user cannot find, since companions have no task-bar entry.
void showRestored(QWidget *window);

// Writes the window's layout under its name, each value rounded to whole twips (half to
// even); a failed write is reported and the next one is still made.
void writeWindowLayout(QWidget *window, const QString &name, SettingsStore &store, Desktop &desktop);

// Reads the four layout keys of a window and moves it there; a missing or unparsable value
// leaves the window where it is, after one general error report, and a value beyond any
// screen puts the window at its first-start layout after that report.
void restoreWindowLayout(QWidget *window, const QString &name, const SettingsStore &store, Desktop &desktop);

// The desktop's work area in twips (x = left, y = top).
QRectF workAreaTwips(const Desktop &desktop);

// Reports a value of the settings store that could not be used: the first such failure of a
// session only.
void reportSettingsFailure(const SettingsStore &store, Desktop &desktop, const Failure &failure);

// A stored outer rectangle (twips) moved and shrunk to lie whole on the nearest screen.
QRectF placeOnScreen(const QRectF &twips, const Desktop &desktop);
