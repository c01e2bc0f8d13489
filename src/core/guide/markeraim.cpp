#include "core/guide/markeraim.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <algorithm>

namespace {
// The inked box of the caption up to and including its ">".
QRectF inkUpToArrow(const QFont &font, const QString &caption)
{
    const qsizetype arrow = caption.indexOf(QLatin1Char('>'));
    QPainterPath path;
    path.addText(0, QFontMetricsF(font).ascent(), font, caption.left(arrow + 1));
    return path.boundingRect();
}
} // namespace

QPointF arrowTip(const QFont &font, const QString &caption)
{
    const qsizetype arrow = caption.indexOf(QLatin1Char('>'));
    if (arrow < 0)
        return {};
    const QFontMetricsF metrics(font);
    QPainterPath glyph;
    glyph.addText(
        metrics.horizontalAdvance(caption.left(arrow)), metrics.ascent(), font, QStringLiteral(">"));
    const QRectF box = glyph.boundingRect();
    return {box.right(), box.center().y()};
}

MarkerAim aimMarker(const QFont &font, const QString &caption, QPointF target)
{
    MarkerAim aim;
    if (!caption.contains(QLatin1Char('>')))
        return aim;

    QFont face = font;
    QPointF tip = arrowTip(face, caption);
    QRectF ink = inkUpToArrow(face, caption);
    // Narrow a wide face step by step: a synthetic stretch only roughly follows the number.
    // A pixel's room at the label's left and top edges keeps every stroke whole.
    const qreal room = 1;
    const int given = face.stretch() > 0 ? face.stretch() : 100;
    for (int stretch = given - 1; tip.x() - ink.left() > target.x() - room && stretch >= 60; --stretch) {
        face.setStretch(stretch);
        aim.stretch = stretch;
        tip = arrowTip(face, caption);
        ink = inkUpToArrow(face, caption);
    }

    aim.offset.setX(std::max(target.x() - tip.x(), room - ink.left()));
    aim.offset.setY(std::max(target.y() - tip.y(), room - ink.top()));
    return aim;
}
