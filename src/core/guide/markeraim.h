// Placing a junction marker's text so that the tip of its ">" lands on the junction, whatever
// face the desktop puts in for the marker font.
#pragma once

#include <QFont>
#include <QPointF>
#include <QString>

struct MarkerAim
{
    int stretch = 0; // the font's horizontal stretch in percent, 0 when left as it is
    QPointF offset; // where the text's top-left corner goes, from the label's top-left

    bool operator==(const MarkerAim &) const = default;
};

// The tip of the first ">" of the caption, drawn with its top-left corner at (0, 0).
QPointF arrowTip(const QFont &font, const QString &caption);

// Where to draw the caption so that the tip of its ">" lies on the point `target` (label
// coordinates). A face too wide to reach the point without cutting off the caption's first
// letter is narrowed; the text never starts left of or above the label.
MarkerAim aimMarker(const QFont &font, const QString &caption, QPointF target);
