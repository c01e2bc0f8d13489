// The picture box `Picture2`: draws the wing picture at the viewport's zoom, scrolled as the
// picture viewport says, with the junctions placed on it; reports presses as the picture
// pixels under them and drags of the placed junctions as moves.
#pragma once

#include "core/picture/wingpicture.h"
#include "core/shape/shapemarks.h"

#include <QHash>
#include <QPainterPath>
#include <QPoint>
#include <QWidget>
#include <optional>

class MeasurementDocument;
class PictureViewport;

class PictureBox : public QWidget
{
    Q_OBJECT

public:
    PictureBox(PictureViewport &viewport, QWidget *parent = nullptr);

    void setPicture(SharedWingPicture picture);
    const SharedWingPicture &picture() const { return m_picture; }

    // The document whose junctions are drawn on the picture, and whether they are.
    void setDocument(const MeasurementDocument *document);
    void setShowPlacedJunctions(bool show);
    bool showPlacedJunctions() const { return m_showJunctions; }

    // The shape check's marks, drawn with the placed junctions.
    void setShapeMarks(const ShapeMarks &marks);

    // Screen pixels of the zoomed picture scrolled off the left and top edges.
    QPoint scroll() const;

    // A picture still being decoded, shown from its top-left corner in place of the picture
    // in its first `rows` rows; presses are ignored until it is taken away again.
    void setArriving(const QImage &image, int rows);
    void clearArriving();
    bool isArriving() const { return !m_arriving.isNull(); }

Q_SIGNALS:
    // Any mouse button, at the picture pixel under the pointer.
    void pressed(QPoint pixel);
    // A placed junction (row, junction from 1) was dragged onto another pixel.
    void junctionMoved(int row, int junction, QPoint pixel);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void viewportChanged();
    void drawPicture(QPainter &painter, const QRect &exposed);
    void drawJunctions(QPainter &painter, const QRect &exposed);
    // A junction's label as it is drawn (the letter or the wing's number): its glyphs and the
    // dark outline under them, at the origin. Made once for each text, size and screen scale:
    // turning glyphs into outlines costs far more than filling them, and a wing's picture
    // shows up to 350 labels.
    QPointF viewPosition(const QMouseEvent *event) const;
    // The placed junction drawn under a point of the view (the window's pixels): the
    // nearest of any wing measured on this picture, the cursor's wing first on a tie.
    struct PlacedJunction
    {
        int row = 0;
        int junction = 0;
    };
    std::optional<PlacedJunction> junctionAt(QPointF viewPoint) const;

    PictureViewport &m_viewport;
    const MeasurementDocument *m_document = nullptr;
    SharedWingPicture m_picture;
    QPoint m_shownScroll;
    QImage m_arriving;
    int m_arrivingRows = 0;
    double m_shownZoom = 1.0;
    // The last paint drew from a larger halving than the zoom asks for, not yet made then.
    bool m_waitingForLevel = false;
    bool m_showJunctions = true;
    ShapeMarks m_shapeMarks;
    struct LabelShape
    {
        QPainterPath glyphs;
        QPainterPath outline;
    };
    const LabelShape &labelShape(const QString &text, const QFont &font, qreal outlineWidth);
    QHash<QString, LabelShape> m_labelShapes;
    // The last press here was released here too, with no question box in between: a
    // double-click that follows it is one click, not two.
    bool m_clickEnded = false;
    // The last press of a double-click taken as one click: presses that follow it within the
    // double-click time and distance (a triple-click) are part of the same click.
    struct Burst
    {
        quint64 time = 0;
        QPointF at; // on the screen
    };
    std::optional<Burst> m_burst;
    bool continuesBurst(const QMouseEvent *event) const;

    // A press on a placed junction: a click until the pointer has gone the drag distance.
    struct Drag
    {
        int row = 0;
        int junction = 0;
        QPointF pressedAt; // the window's pixels
        QPointF now;
        std::optional<QPoint> pressedPixel;
        bool moving = false;
    };
    std::optional<Drag> m_drag;
};
