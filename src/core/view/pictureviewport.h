// Which part of the wing picture is in view, without any widget: the picture window's layout
// maths (where the viewport and the scroll bars go, how far the picture scrolls and by how
// much a page click moves it), the picture pixel under a point of the view, and the frame
// that the navigation window draws round the part in view. Picture positions are in screen
// pixels, which at zoom 1 are picture pixels (one device pixel each, also on high-density
// screens); window geometry is in the window's own pixels.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <optional>
#include <utility>

struct ScrollAxis
{
    // Picture pixels that do not fit the viewport; 0 or negative when the picture fits.
    int max = 0;
    // Half the viewport, never less than 1.
    int pageStep = 1;
    bool visible = false;

    bool operator==(const ScrollAxis &) const = default;
};

struct ScrollLayout
{
    // In the window's pixels. The viewport always leaves room for both bars, shown or not.
    QRect viewport;
    QRect horizontalBar;
    QRect verticalBar;
    // The viewport in screen pixels.
    QSize viewportPixels;
    ScrollAxis horizontal;
    ScrollAxis vertical;
};

// clientSize and the bars' thickness (width of the vertical bar, height of the horizontal
// one) are in the window's pixels; the picture in picture pixels.
ScrollLayout scrollLayout(QSize clientSize, QSize barThickness, QSize picture, qreal devicePixelRatio = 1.0);

// The value a bar holds once its range is 0..max: it follows a lowered range down, and a bar
// whose max is 0 or less holds 0.
int boundedScrollValue(int value, int max);

// The smallest client area that keeps the viewport usable: room for both bars and a viewport
// in which each bar can show its arrows and thumb, so that page steps stay at least 1.
QSize minimumClientSize(QSize barThickness);

// The navigation window's maths: the frame round the part of the picture that the picture
// window shows, and the window height that gives the thumbnail the picture's proportions.
struct ScrollState
{
    int horizontalValue = 0;
    int horizontalMax = 0;
    int verticalValue = 0;
    int verticalMax = 0;
};

// The frame in the thumbnail's units. Its size is the viewport's share of the picture applied
// to the thumbnail; its offset is the scrolled share of the room the frame leaves, 0 along an
// axis whose range is 0 or less. The viewport and the picture may be in any one unit.
QRectF navigationFrame(const ScrollState &scroll, QSizeF thumbnail, QSizeF viewport, QSizeF picture);

// The outer height (twips) that gives a window of this outer width (twips) a client area in the
// picture's proportions, given the frame's allowances across and down (twips).
double aspectOuterHeight(double outerWidth, QSize picture, double frameAcross = 120, double frameDown = 405);

// Zoom steps are powers of the square root of two, from 1/32 to 32 (3% to 3200%).
namespace zoomsteps {
constexpr double minimum = 1.0 / 32;
constexpr double maximum = 32;
// The next step strictly above or below a zoom (which need not be a step itself), held
// within the range.
double above(double zoom);
double below(double zoom);
// The largest zoom at which the whole picture fits the viewport (both in screen pixels at
// zoom 1), held within the range; 1 without a picture or viewport.
double fit(QSize picture, QSize viewport);
// The zoom as the title shows it: a whole percentage, halves to even ("50%", "3200%").
QString percentText(double zoom);
} // namespace zoomsteps

// The one mapping from the screen to the picture, used both by the painting and by a press:
// screen pixel `screenPixel` of the viewport (counted from its edge, with `scroll` screen
// pixels of the zoomed picture scrolled off that edge) shows the picture pixel that its centre
// lies in. PictureViewport::viewPoint() is the same mapping the other way.
int pictureIndexOfScreenPixel(int screenPixel, int scroll, double zoom);

// The picture point under a point of a thumbnail that shows the whole picture.
QPointF thumbnailToPicture(QPointF thumbnailPoint, QSizeF thumbnail, QSizeF picture);

// The view of one picture: its size, the viewport's size in screen pixels and their ratio to
// the window's pixels, the zoom (screen pixels per picture pixel) and the scroll position (the
// screen pixels of the zoomed picture scrolled off the left and top edges). Shared by the
// picture window, which sets it, and the navigation window, which follows it.
class PictureViewport : public QObject
{
    Q_OBJECT

public:
    explicit PictureViewport(QObject *parent = nullptr);

    QSize pictureSize() const { return m_picture; }
    void setPictureSize(QSize picture);
    QSize viewportPixels() const { return m_viewport; }
    void setViewportPixels(QSize viewport);
    qreal devicePixelRatio() const { return m_ratio; }
    void setDevicePixelRatio(qreal ratio);
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // Whether the zoom is the fit of the picture to the viewport, kept as such for the next
    // picture of a folder until the user zooms otherwise: a change of zoom ends it.
    bool fitting() const { return m_fitting; }
    void setFitting(bool fitting) { m_fitting = fitting; }

    // The zoomed picture's size in screen pixels.
    QSize contentPixels() const;
    // The scroll ranges and page steps; the scroll position, always within them.
    ScrollAxis horizontal() const;
    ScrollAxis vertical() const;
    QPoint scroll() const { return m_scroll; }
    void setScroll(QPoint scroll);

    // The picture point at the viewport's top-left corner.
    QPointF origin() const;
    // The screen pixel under a point of the view (the window's pixels from the viewport's
    // top-left corner): the one whose square holds the point.
    QPoint screenPixelAt(QPointF viewPoint) const;
    // The whole picture pixel drawn on the screen pixel under a point of the view; none
    // beyond the picture's edges.
    std::optional<QPoint> pixelAt(QPointF viewPoint) const;
    // Where a picture point lies in the view, in the window's pixels.
    QPointF viewPoint(QPointF picturePoint) const;
    // The frame round the part in view, for a thumbnail of that size.
    QRectF frame(QSizeF thumbnail) const;

    // Changes the zoom keeping the picture point under a point of the view (the window's
    // pixels from the viewport's top-left corner) where it is, as far as the scroll ranges
    // allow.
    void zoomAbout(double zoom, QPointF viewPoint);
    // The same about the viewport's centre.
    void zoomAboutCentre(double zoom);
    // Scrolls so that a picture point lies in the middle of the viewport, as far as the
    // scroll ranges allow.
    void centreOn(QPointF picturePoint);
    // The picture point at the middle of the viewport.
    QPointF centre() const;

Q_SIGNALS:
    // The part in view or its size changed.
    void changed();

private:
    void clampScroll();

    QSize m_picture;
    QSize m_viewport;
    qreal m_ratio = 1.0;
    double m_zoom = 1.0;
    bool m_fitting = false;
    QPoint m_scroll;
};
