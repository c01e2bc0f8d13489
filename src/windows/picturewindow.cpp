#include "windows/picturewindow.h"

#include "app/venalis.h"
#include "app/recording.h"
#include "core/shell/desktop.h"
#include "core/shell/units.h"
#include "windows/windowgeometry.h"
#include "windows/navigationwindow.h"
#include "core/view/navigationframe.h"
#include "windows/picturebox.h"
#include "core/view/scrolllayout.h"

#include <QCloseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

namespace {
// Before any picture is loaded the box keeps this size (twips).
constexpr double builtInBoxWidth = 4935;
constexpr double builtInBoxHeight = 3255;

QScrollBar *scrollBar(Qt::Orientation orientation, const char *name, QWidget *parent)
{
    auto *bar = new QScrollBar(orientation, parent);
    bar->setObjectName(QLatin1String(name));
    bar->setRange(0, 0);
    bar->setSingleStep(1);
    bar->setPageStep(500);
    // The picture follows a committed value (arrow, trough, or the thumb's release), not the
    // thumb while it is being dragged.
    bar->setTracking(false);
    return bar;
}
} // namespace

frmwing::frmwing(Venalis &app)
    : QWidget(nullptr, Qt::Tool)
    , m_app(app)
{
    setObjectName(QStringLiteral("frmwing"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Quillet"));

    const Desktop &desktop = app.desktop();
    m_viewport = new QWidget(this);
    m_viewport->setObjectName(QStringLiteral("Pictureout"));
    m_picture = new PictureBox(desktop.twipsPerPixelX(), desktop.twipsPerPixelY(), m_viewport);
    m_horizontal = scrollBar(Qt::Horizontal, "HScroll1", this);
    m_vertical = scrollBar(Qt::Vertical, "VScroll1", this);
    connect(m_horizontal, &QScrollBar::valueChanged, this, &frmwing::scrolled);
    connect(m_vertical, &QScrollBar::valueChanged, this, &frmwing::scrolled);
    connect(m_picture, &PictureBox::pressed, this,
        [this](float xTwips, float yTwips) { commands::recordJunction(m_app, xTwips, yTwips); });

    setOuterGeometryTwips(this, QRectF(120, 4080, 11550, 4290), desktop);
}

void frmwing::load()
{
    const QSize bars = barThickness();
    m_horizontal->resize(m_horizontal->width(), bars.height());
    m_vertical->resize(bars.width(), m_vertical->height());
    setMinimumSize(minimumClientSize(bars));
    restoreWindowLayout(this, QStringLiteral("frmwing"), m_app.settings(), m_app.desktop());
    resetscroll();
    initialise();
    setframe();
}

QSize frmwing::barThickness() const
{
    const Desktop &desktop = m_app.desktop();
    const int twips = m_app.scrollbarsize();
    if (twips <= 0) {
        const int extent = desktop.scrollBarExtent();
        return {extent, extent};
    }
    return {int(roundHalfEven(twips / desktop.twipsPerPixelX())),
        int(roundHalfEven(twips / desktop.twipsPerPixelY()))};
}

void frmwing::resetscroll()
{
    m_horizontal->setValue(0);
    m_vertical->setValue(0);
}

void frmwing::initialise()
{
    if (windowState() & Qt::WindowMinimized)
        return;
    const QSize bars(m_vertical->width(), m_horizontal->height());
    const QSize picture = pictureBoxPixels();
    const qreal ratio = devicePixelRatioF();
    const ScrollLayout layout = scrollLayout(size(), bars, picture, ratio);
    m_viewportPixels = layout.viewportPixels;

    m_viewport->setGeometry(layout.viewport);
    m_horizontal->setGeometry(layout.horizontalBar);
    m_vertical->setGeometry(layout.verticalBar);
    // A bar's range never goes below 0: a picture that fits holds the value 0.
    m_horizontal->setRange(0, std::max(0, layout.horizontal.max));
    m_vertical->setRange(0, std::max(0, layout.vertical.max));
    m_horizontal->setPageStep(layout.horizontal.pageStep);
    m_vertical->setPageStep(layout.vertical.pageStep);
    m_vertical->setVisible(layout.vertical.visible);
    m_horizontal->setVisible(layout.horizontal.visible);

    // The box covers the part of the viewport that shows picture.
    const QSize shown(std::min(picture.width(), layout.viewportPixels.width()),
        std::min(picture.height(), layout.viewportPixels.height()));
    m_picture->setGeometry(
        0, 0, int(std::ceil(shown.width() / ratio - 1e-6)), int(std::ceil(shown.height() / ratio - 1e-6)));
    m_picture->setScroll(QPoint(m_horizontal->value(), m_vertical->value()));
}

void frmwing::scrolled()
{
    m_picture->setScroll(QPoint(m_horizontal->value(), m_vertical->value()));
    setframe();
}

void frmwing::setframe()
{
    Frmnavi *navi = m_app.naviWindow();
    const ScrollState scroll {
        m_horizontal->value(), m_horizontal->maximum(), m_vertical->value(), m_vertical->maximum()};
    navi->placeFrame(navigationFrame(scroll, navi->thumbnailSize(), viewportPixels(), pictureBoxPixels()));
}

void frmwing::setPicture(SharedWingPicture picture)
{
    m_picture->setPicture(std::move(picture));
}

const SharedWingPicture &frmwing::picture() const
{
    return m_picture->picture();
}

QSize frmwing::viewportPixels() const
{
    return m_viewportPixels;
}

QSize frmwing::pictureBoxPixels() const
{
    if (const SharedWingPicture &shown = m_picture->picture())
        return shown->size();
    const Desktop &desktop = m_app.desktop();
    return {int(roundHalfEven(builtInBoxWidth / desktop.twipsPerPixelX())),
        int(roundHalfEven(builtInBoxHeight / desktop.twipsPerPixelY()))};
}

QPoint frmwing::picturePlace() const
{
    return -m_picture->scroll();
}

void frmwing::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (windowState() & Qt::WindowMinimized)
        return;
    initialise();
    setframe();
    if (isNormalState(this))
        writeWindowLayout(this, QStringLiteral("frmwing"), m_app.settings(), m_app.desktop());
}

void frmwing::closeEvent(QCloseEvent *event)
{
    // The thumbnail goes with the picture, also from a hidden navigation window, so that it
    // neither shows a closed picture later nor keeps it in memory.
    if (Frmnavi *navi = m_app.existingNaviWindow())
        navi->clearThumbnail();
    if (isNormalState(this))
        writeWindowLayout(this, QStringLiteral("frmwing"), m_app.settings(), m_app.desktop());
    event->accept();
}

void frmwing::wheelEvent(QWheelEvent *event)
{
    // A notch moves the picture by a quarter of the viewport; Shift or a sideways wheel scrolls
    // across. Fine-grained wheels move proportionally less.
    QPoint delta = event->angleDelta();
    if (event->modifiers() & Qt::ShiftModifier)
        delta = QPoint(delta.y(), delta.x());
    const auto move = [](QScrollBar *bar, int angle) {
        const int step = std::max(1, bar->pageStep() / 2);
        const int pixels = int(roundHalfEven(angle * step / 120.0));
        if (pixels != 0)
            bar->setValue(bar->value() - pixels);
    };
    move(m_horizontal, delta.x());
    move(m_vertical, delta.y());
    event->accept();
}
