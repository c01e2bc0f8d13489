// The navigation window: the whole picture reduced, with a frame round the part in view. The
// frame follows the shared picture viewport.
#pragma once

#include "core/picture/wingpicture.h"

#include <QWidget>

class FrameShape;
class ThumbnailImage;
struct WindowContext;

class NavigationWindow : public QWidget
{
    Q_OBJECT

public:
    explicit NavigationWindow(WindowContext &context);

    // The load steps: the stored layout. Whoever creates the window then pins it and gives it
    // the picture of a shown picture window.
    void load();

    // Fits the window's height and the thumbnail to the picture and places the frame.
    void aspect();
    // Places the frame round the part of the picture that the picture viewport shows.
    void setframe();

    // The thumbnail's picture: the picture window's own, shared. Without one the frame hides.
    void setThumbnailPicture(SharedWingPicture picture);
    SharedWingPicture thumbnailPicture() const;
    // Empties the thumbnail and collapses the frame; the window stays as it is.
    void clearThumbnail();

    // The thumbnail's size, in this window's pixels.
    QSize thumbnailSize() const;
    // Moves the frame, given in this window's pixels; whole pixels, halves to even.
    void placeFrame(const QRectF &frame);

Q_SIGNALS:
    void closed();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    WindowContext &m_context;
    ThumbnailImage *m_thumbnail = nullptr;
    FrameShape *m_frame = nullptr;
};
