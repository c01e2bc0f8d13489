// The wing picture window: the scanned wing at one screen pixel per picture pixel, with
// scroll bars; the surface on which junctions are clicked.
#pragma once

#include "core/picture/wingpicture.h"

#include <QWidget>

class QScrollBar;
class PictureBox;
class Venalis;

class frmwing : public QWidget
{
    Q_OBJECT

public:
    explicit frmwing(Venalis &app);

    // The load steps: scroll bar thickness, stored layout, first layout and frame.
    void load();

    // Scrolls back to the picture's top-left corner.
    void resetscroll();
    // Lays out the viewport and the scroll bars for the window's size and the picture's.
    void initialise();
    // Places the navigation window's frame round the part of the picture in view (creating the
    // navigation window, hidden, if it does not exist yet).
    void setframe();

    // The picture shown in `Picture2`; the box takes its size.
    void setPicture(SharedWingPicture picture);
    const SharedWingPicture &picture() const;

    // In screen pixels: the viewport, the picture box, and the box's place relative to the
    // viewport (the scroll values, negated).
    QSize viewportPixels() const;
    QSize pictureBoxPixels() const;
    QPoint picturePlace() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void scrolled();
    QSize barThickness() const;

    Venalis &m_app;
    QWidget *m_viewport = nullptr;
    PictureBox *m_picture = nullptr;
    QScrollBar *m_horizontal = nullptr;
    QScrollBar *m_vertical = nullptr;
    QSize m_viewportPixels;
};
