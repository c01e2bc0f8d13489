// The layout of the four working windows written at the very first start, computed from the
// desktop's work area.
#pragma once

#include <QList>
#include <QString>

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
