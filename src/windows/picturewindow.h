// The wing picture window: the scanned wing, at actual size or zoomed, with
// scroll bars; the surface on which junctions are clicked. It shows the document's picture
// and keeps the shared picture viewport in step with its scroll bars and its size.
#pragma once

#include "core/picture/wingpicture.h"

#include <QWidget>

class QScrollBar;
struct ShapeMarks;
class PictureBox;
struct WindowContext;

class PictureWindow : public QWidget
{
    Q_OBJECT

public:
    explicit PictureWindow(WindowContext &context);

    // The load steps: scroll bar thickness, stored layout, first layout and frame.
    void load();

    // Scrolls back to the picture's top-left corner.
    void resetscroll();
    // Lays out the viewport and the scroll bars for the window's size and the picture's.
    void initialise();
    // Asks for the navigation window's frame to be placed round the part in view.
    void setframe();

    // The picture shown in `Picture2`.
    const SharedWingPicture &picture() const;

    // A picture being decoded, shown from its top-left corner over the whole viewport in
    // place of the document's picture, its first `rows` rows only. The scroll bars and the
    // viewport keep the document picture's values and wait; presses are ignored.
    void showArriving(const QImage &image, int rows);
    // Back to the document's picture, its title and its place, as before the arrival.
    void endArriving();
    bool isArriving() const;
    // Whether presses on the picture are recorded now; while they are not (a picture loads),
    // the pointer over the picture shows that the program is busy.
    void setPressesRecorded(bool recorded);
    // The title for the picture shown: its path, and its zoom when not 100%.
    void updateTitle();

    // In screen pixels: the viewport, the picture box, and the box's place relative to the
    // viewport (the scroll values, negated).
    QSize viewportPixels() const;
    QSize pictureBoxPixels() const;
    QPoint picturePlace() const;

    // Zoom steps about the viewport's centre, back to actual size, and the zoom at which the
    // whole picture fits.
    void zoomIn();
    void zoomOut();
    void actualSize();
    void fitPicture();
    // Whether the junctions placed on the picture are drawn (and can be dragged).
    void setShowPlacedJunctions(bool show);
    // The shape check's marks on the picture (shown with the placed junctions).
    void setShapeMarks(const ShapeMarks &marks);

    // The window's title, made here alone: while a picture loads, its name, the progress and,
    // while its rows arrive, that presses are not recorded; otherwise the path of the picture
    // shown, with the zoom when not at actual size, or "Quillet" before any picture.
    static QString title(const QString &picturePath, double zoom, const QString &loadingName = {},
        int percent = -1, bool arriving = false);

Q_SIGNALS:
    // Any mouse button on the picture, at the picture pixel under the pointer.
    void pressed(QPoint pixel);
    // A junction (1 to 7) of the cursor's row was dragged onto another pixel.
    void junctionMoved(int row, int junction, QPoint pixel);
    // The part in view changed: the navigation window's frame should follow.
    void frameChanged();
    void closed();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Takes the document's picture at the zoom it opens with.
    void takeDocumentPicture();
    // A new picture (or none) in the document: taken, and shown from its top-left corner.
    void showDocumentPicture();
    // Shows a picture's rows as they arrive, and what the title says of its load.
    void followLoading();
    void viewportChanged();
    void scrolled();
    QSize barThickness() const;

    WindowContext &m_context;
    QWidget *m_viewport = nullptr;
    PictureBox *m_picture = nullptr;
    QScrollBar *m_horizontal = nullptr;
    QScrollBar *m_vertical = nullptr;
    // Set while the bars and the viewport are being brought in step, so that neither
    // answers the other.
    bool m_following = false;
    double m_laidOutZoom = 1.0;
};
