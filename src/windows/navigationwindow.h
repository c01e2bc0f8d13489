// The navigation window: the whole picture reduced, with a frame round the part in view.
#pragma once

#include "core/picture/wingpicture.h"

#include <QWidget>

class FrameShape;
class ThumbnailImage;
class Venalis;

class Frmnavi : public QWidget
{
    Q_OBJECT

public:
    explicit Frmnavi(Venalis &app);

    // The load steps: stored layout, the pin when "Navigation always on top" is checked, and
    // the picture of a shown picture window.
    void load();

    // Fits the window's height and the thumbnail to the picture and places the frame.
    void aspect();

    // The thumbnail's picture: the picture window's own, shared.
    void setThumbnailPicture(SharedWingPicture picture);
    SharedWingPicture thumbnailPicture() const;
    // Empties the thumbnail and collapses the frame; the window stays as it is.
    void clearThumbnail();

    // The thumbnail's size, in this window's pixels.
    QSize thumbnailSize() const;
    // Moves the frame, given in this window's pixels; whole pixels, halves to even.
    void placeFrame(const QRectF &frame);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Venalis &m_app;
    ThumbnailImage *m_thumbnail = nullptr;
    FrameShape *m_frame = nullptr;
};
