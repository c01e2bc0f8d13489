// The navigation thumbnail `Image1`: the wing picture stretched to the widget's size, drawn
// from the picture's reduced copy (never the whole picture) and rebuilt only when the size
// changes.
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

    // The picture as drawn now, in screen pixels; built on demand. Null while the picture's
    // reduced copy is still being made: the thumbnail stays empty until levelsMade().
    QImage scaledPicture();
    // More of the picture's reduced copies are made.
    void levelsMade();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SharedWingPicture m_picture;
    QImage m_scaled;
    bool m_waiting = false;
};
