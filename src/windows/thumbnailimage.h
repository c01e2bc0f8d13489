// The navigation thumbnail `Image1`: the wing picture stretched to the widget's size, drawn
// from the picture's reduced copy and rebuilt only when the size changes.
#pragma once

#include "core/picture/wingpicture.h"

#include <QImage>
#include <QWidget>

class ThumbnailImage : public QWidget
{
    Q_OBJECT

public:
    explicit ThumbnailImage(QWidget *parent = nullptr);

    void setPicture(SharedWingPicture picture);
    const SharedWingPicture &picture() const { return m_picture; }

    // The picture as drawn now, in screen pixels; built on demand.
    QImage scaledPicture();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SharedWingPicture m_picture;
    QImage m_scaled;
};
