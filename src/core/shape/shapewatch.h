// Keeps the shape check of the document's table current: after every change to its wings it
// checks them all again (a fraction of a millisecond), puts its findings on the rows' headings
// and says so, and it predicts where the next junction of the cursor's wing lies on the open
// picture. It never changes a wing.
#pragma once

#include "core/shape/shapemarks.h"
#include "core/shape/wingcheck.h"

#include <QObject>
#include <QPointF>
#include <optional>

class MeasurementDocument;

class ShapeWatch : public QObject
{
    Q_OBJECT

public:
    explicit ShapeWatch(MeasurementDocument &document, QObject *parent = nullptr);

    const shape::Check &check() const { return m_check; }
    // The verdict on a row's wing; none for an empty row.
    const shape::Verdict *verdict(int row) const { return m_check.verdict(row); }

    // Where the junction under the cursor is likely to lie on the open picture (picture
    // pixels); none without a picture or without enough to go on.
    std::optional<QPointF> predictedNext() const;
    // The places of the junctions the check names for a row (the swapped pair, the junction
    // out of place), for marking them on the picture.
    QList<QPointF> namedJunctionPoints(int row) const;

    // What the picture window marks on the open picture: the predicted place of the cursor's
    // junction while it is not placed yet, and the named junctions of the wings measured on it.
    ShapeMarks marks() const;

    // Checks the table again now.
    void recheck();

Q_SIGNALS:
    // The verdicts may have changed.
    void checked();

private:
    void showWarnings();

    MeasurementDocument &m_document;
    shape::Check m_check;
    bool m_inBatch = false;
};
