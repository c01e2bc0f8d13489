// The layout of the four working windows written at the very first start, computed from the
// desktop's work area.
#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <optional>

struct WindowLayout
{
    QString name;
    qint32 top = 0;
    qint32 left = 0;
    qint32 width = 0;
    qint32 height = 0;

    bool operator==(const WindowLayout &) const = default;
};

// The work area's top, left, width and height in twips. The main window takes the upper left
// quarter (and 160 twips more), the picture window the lower half, the navigation window
// the upper right third, and the guide sits near the right edge above the middle.
QList<WindowLayout> firstStartLayouts(double top, double left, double width, double height);

// One window's first-start layout for a work area given in twips (x = left, y = top), the
// name compared without regard to letter case; x = left and y = top in the result. This is
// where a window goes when its stored layout lies beyond any screen.
std::optional<QRectF> firstStartLayoutTwips(const QString &name, const QRectF &workAreaTwips);
