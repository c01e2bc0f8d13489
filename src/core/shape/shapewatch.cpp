/*
 * Ties a ShapeWatch to its document's signals so that each change reruns the check, and reads the
 * document to predict and mark junctions. During a batch the per-cell recheck is held back, and
 * one recheck runs when the batch finishes. recheck stores the new Check, refreshes the row
 * warnings and emits checked. Cursor moves only refresh the warnings, which hide an incomplete
 * verdict on the cursor's own row.
 */
#include "core/shape/shapewatch.h"

#include "core/document/measurementdocument.h"
#include "core/shape/junctionprediction.h"

#include <QLocale>

ShapeWatch::ShapeWatch(MeasurementDocument &document, QObject *parent)
    : QObject(parent)
    , m_document(document)
{
    connect(&document, &MeasurementDocument::batchStarted, this, [this] { m_inBatch = true; });
    connect(&document, &MeasurementDocument::batchFinished, this, [this] {
        m_inBatch = false;
        recheck();
    });
    connect(&document, &MeasurementDocument::cellChanged, this, [this] {
        if (!m_inBatch)
            recheck();
    });
    connect(&document, &MeasurementDocument::tableReset, this, &ShapeWatch::recheck);
    // Sizes in millimetres follow the rows' pictures.
    connect(&document, &MeasurementDocument::rowPicturesChanged, this, &ShapeWatch::recheck);
    // The row being measured is not yet incomplete: its mark waits until the cursor leaves.
    connect(&document, &MeasurementDocument::cursorMoved, this, &ShapeWatch::showWarnings);
    // One check at construction fills m_check before any signal arrives.
    recheck();
}

void ShapeWatch::recheck()
{
    QList<shape::WingInput> wings;
    // Every row is passed, empty ones too; checkWings skips rows that hold no value.
    for (int row = 1; row <= wing::Rows; ++row)
        wings << shape::WingInput {row, m_document.rowValues(row), m_document.rowPictureRecord(row)};
    m_check = shape::checkWings(wings, QLocale());
    showWarnings();
    Q_EMIT checked();
}

void ShapeWatch::showWarnings()
{
    for (int row = 1; row <= wing::Rows; ++row) {
        const shape::Verdict *v = m_check.verdict(row);
        const bool beingMeasured = v && v->status == shape::Status::Incomplete && row == m_document.row();
        // A row without a verdict, with an ok verdict, or still being measured gets an empty
        // reason.
        m_document.setRowWarning(row, v && v->flagged() && !beingMeasured ? v->reason : QString());
    }
}

std::optional<QPointF> ShapeWatch::predictedNext() const
{
    const QSize picture = m_document.pictureSize();
    // A prediction needs an open picture with a nonzero size.
    if (!m_document.picture() || picture.isEmpty())
        return std::nullopt;
    const int row = m_document.row();
    QList<QStringList> earlier;
    for (int other = 1; other <= wing::Rows; ++other) {
        const auto record = m_document.rowPictureRecord(other);
        // Only other rows measured on pictures of the same size serve as earlier wings, so that
        // their pixel coordinates compare.
        if (other != row && record && record->size == picture)
            earlier << m_document.rowValues(other);
    }
    return shape::predictJunction(
        m_document.rowValues(row), m_document.cursorJunction(), m_check.reference, earlier, QLocale());
}

QList<QPointF> ShapeWatch::namedJunctionPoints(int row) const
{
    QList<QPointF> points;
    const shape::Verdict *v = verdict(row);
    if (!v)
        return points;
    const QStringList values = m_document.rowValues(row);
    for (int junction : v->junctions) {
        if (const auto point = wing::junctionPoint(values, junction, QLocale()))
            points << *point;
    }
    return points;
}

ShapeMarks ShapeWatch::marks() const
{
    ShapeMarks marks;
    if (!m_document.picture())
        return marks;
    const int row = m_document.row();
    // The prediction is offered only while the cursor's junction has no valid point.
    if (!wing::junctionPoint(m_document.rowValues(row), m_document.cursorJunction(), QLocale()))
        marks.next = predictedNext();
    for (int other = 1; other <= wing::Rows; ++other) {
        // Named junctions are collected from every row measured on the open picture, not only from
        // the cursor's row.
        if (m_document.rowOnOpenPicture(other))
            marks.named << namedJunctionPoints(other);
    }
    return marks;
}
