// Every key the program keeps in its settings store, in one place. A window's layout is kept
// under its name followed by "top", "left", "width" and "height"; keys are compared without
// regard to case, so "Frmnavi" and "frmnavi" name the same window.
#pragma once

#include <QString>

namespace settingskeys {
inline QString mainWindow()
{
    return QStringLiteral("frmdata");
}
inline QString pictureWindow()
{
    return QStringLiteral("frmwing");
}
inline QString navigationWindow()
{
    return QStringLiteral("Frmnavi");
}
inline QString guideWindow()
{
    return QStringLiteral("Frmguide");
}

inline QString top(const QString &window)
{
    return window + QStringLiteral("top");
}
inline QString left(const QString &window)
{
    return window + QStringLiteral("left");
}
inline QString width(const QString &window)
{
    return window + QStringLiteral("width");
}
inline QString height(const QString &window)
{
    return window + QStringLiteral("height");
}

inline QString guideOnTop()
{
    return QStringLiteral("guideontop");
}
inline QString naviOnTop()
{
    return QStringLiteral("navitop");
}
// Whether the picture window draws the junctions placed on the picture it shows.
inline QString showPlacedJunctions()
{
    return QStringLiteral("showplacedjunctions");
}
// "True" scrolls the picture window to the predicted place of the next junction when it lies
// outside the middle of the view.
inline QString followNextJunction()
{
    return QStringLiteral("follownextjunction");
}
// "True" opens the next picture of the folder once junction G of a wing is recorded.
inline QString nextAfterJunctionG()
{
    return QStringLiteral("nextafterg");
}
// "True" when the guide, or the navigation window, was on screen as the program ended: it
// shows again at the next start. Missing (the first start) means hidden.
inline QString guideShown()
{
    return QStringLiteral("guideshown");
}
inline QString naviShown()
{
    return QStringLiteral("navishown");
}
} // namespace settingskeys
