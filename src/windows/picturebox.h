// The picture box `Picture2`: draws the wing picture at one screen pixel per picture pixel,
// scrolled as the picture viewport says, and reports presses as the picture pixels under them.
#pragma once

#include "core/picture/wingpicture.h"

#include <QPoint>
#include <QWidget>

class PictureViewport;

class PictureBox : public QWidget
{
    Q_OBJECT

public:
    PictureBox(PictureViewport &viewport, QWidget *parent = nullptr);

    void setPicture(SharedWingPicture picture);
    const SharedWingPicture &picture() const { return m_picture; }

    // Picture pixels scrolled off the left and top edges.
    QPoint scroll() const;

    // A picture still being decoded, shown from its top-left corner in place of the picture
    // in its first `rows` rows; presses are ignored until it is taken away again.
    void setArriving(const QImage &image, int rows);
    void clearArriving();
    bool isArriving() const { return !m_arriving.isNull(); }

Q_SIGNALS:
    // Any mouse button, at the picture pixel under the pointer.
    void pressed(QPoint pixel);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    PictureViewport &m_viewport;
    SharedWingPicture m_picture;
    QPoint m_shownScroll;
    QImage m_arriving;
    int m_arrivingRows = 0;
};
