// The picture box `Picture2`: draws the wing picture at one screen pixel per picture pixel,
// scrolled by whole picture pixels, and reports presses as picture positions in twips.
#pragma once

#include "core/picture/wingpicture.h"

#include <QPoint>
#include <QWidget>

class PictureBox : public QWidget
{
    Q_OBJECT

public:
    PictureBox(double twipsPerPixelX, double twipsPerPixelY, QWidget *parent = nullptr);

    void setPicture(SharedWingPicture picture);
    const SharedWingPicture &picture() const { return m_picture; }

    // Picture pixels scrolled off the left and top edges.
    void setScroll(QPoint scroll);
    QPoint scroll() const { return m_scroll; }

Q_SIGNALS:
    // Any mouse button, at the picture pixel under the pointer, in twips from the picture's
    // top-left corner.
    void pressed(float xTwips, float yTwips);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    SharedWingPicture m_picture;
    QPoint m_scroll;
    double m_twipsPerPixelX;
    double m_twipsPerPixelY;
};
