// What the picture window marks for the shape check, in picture pixels: where the next
// junction is predicted, and the junctions the check names on the wings of the picture shown.
#pragma once

#include <QList>
#include <QPointF>
#include <optional>

struct ShapeMarks
{
    std::optional<QPointF> next;
    QList<QPointF> named;

    bool operator==(const ShapeMarks &) const = default;
};
