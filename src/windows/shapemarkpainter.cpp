#include "windows/shapemarkpainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

void paintShapeMarks(QPainter &painter, const ShapeMarks &marks, double zoom, QPointF scroll, double ratio)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // Placed junctions sit on the centre of their pixel; so do the marks.
    const auto onScreen
        = [&](QPointF picturePoint) { return (picturePoint + QPointF(0.5, 0.5)) * zoom - scroll; };

    for (const QPointF &named : marks.named) {
        const QPointF at = onScreen(named);
        const double radius = 11 * ratio;
        painter.setPen(QPen(QColor(0, 0, 0, 200), 4.5 * ratio));
        painter.drawEllipse(at, radius, radius);
        painter.setPen(QPen(QColor(255, 96, 32), 2 * ratio));
        painter.drawEllipse(at, radius, radius);
    }

    if (marks.next) {
        const QPointF at = onScreen(*marks.next);
        const double radius = 9 * ratio;
        // Hollow and dashed, with nothing at its centre, so that the pixel to press stays visible
        // and the ring never passes for a placed junction's cross.
        painter.setPen(QPen(QColor(0, 0, 0, 110), 3 * ratio));
        painter.drawEllipse(at, radius, radius);
        QPen dashes(QColor(255, 255, 255, 190), 1.4 * ratio);
        dashes.setDashPattern({3, 2.5});
        painter.setPen(dashes);
        painter.drawEllipse(at, radius, radius);
    }
    painter.restore();
}
