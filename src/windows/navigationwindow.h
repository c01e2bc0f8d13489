// The navigation window: the whole picture reduced, with a frame round the part in view. It
// follows the document's picture and the shared picture viewport on its own.
#pragma once

#include "core/picture/wingpicture.h"

#include <QPointF>
#include <QWidget>
#include <optional>

class FrameShape;
class ThumbnailImage;
struct WindowContext;

class NavigationWindow : public QWidget
{
    Q_OBJECT

public:
    explicit NavigationWindow(WindowContext &context);

    // The load steps: the stored layout, and the picture open now. Whoever creates the window
    // then pins it.
    void load();

    // Fits the window's height and the thumbnail to the picture and places the frame.
    void aspect();
    // Places the frame round the part of the picture that the picture viewport shows.
    void setframe();

    // The thumbnail's picture: the document's, which the picture window shows. Without one the
    // frame hides.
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
    // The user asks for this picture point in the middle of the picture window's view: a
    // click on the thumbnail, or the frame dragged there.
    void steered(QPointF picturePoint);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showDocumentPicture();

    WindowContext &m_context;
    ThumbnailImage *m_thumbnail = nullptr;
    FrameShape *m_frame = nullptr;
    void steerTo(QPointF thumbnailPoint);
    // While the frame is dragged: from the pointer to the frame's centre, in this window's
    // pixels; none when no button is down.
    std::optional<QPointF> m_grab;
};
