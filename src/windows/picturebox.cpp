#include "windows/picturebox.h"

#include "core/view/scrolllayout.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

PictureBox::PictureBox(double twipsPerPixelX, double twipsPerPixelY, QWidget *parent)
    : QWidget(parent)
    , m_twipsPerPixelX(twipsPerPixelX)
    , m_twipsPerPixelY(twipsPerPixelY)
{
    setObjectName(QStringLiteral("Picture2"));
    setCursor(Qt::CrossCursor);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, QColor(255, 0, 0));
    setPalette(colours);
    // Every pixel is painted from the picture; nothing needs clearing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::setPicture(SharedWingPicture picture)
{
    m_picture = std::move(picture);
    update();
}

void PictureBox::setScroll(QPoint scroll)
{
    if (scroll == m_scroll)
        return;
    m_scroll = scroll;
    update();
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    // Work in screen pixels so that each picture pixel lands on exactly one of them, whatever
    // the screen's scale; only the exposed part of the picture is drawn.
    const QRect exposed
        = QRectF(QPointF(event->rect().topLeft()) * ratio, QSizeF(event->rect().size()) * ratio)
              .toAlignedRect();
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    if (!m_picture) {
        painter.fillRect(exposed, palette().window());
        return;
    }
    const QImage &image = m_picture->image();
    const QRect source = exposed.translated(m_scroll).intersected(image.rect());
    if (!source.isEmpty())
        painter.drawImage(source.topLeft() - m_scroll, image, source);
    // Past the picture's edge (a fractional scale can leave part of a pixel there).
    const QRegion rest = QRegion(exposed) - QRegion(source.translated(-m_scroll));
    for (const QRect &r : rest)
        painter.fillRect(r, palette().window());
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    if (!m_picture)
        return;
    // Qt 6.4 rounds a widget's event position to whole logical pixels, which on a screen
    // scaled by two loses every other device pixel; the window's scene position keeps the
    // fraction, and the widget's own offset in the window is whole.
    const QPointF position = event->scenePosition() - QPointF(mapTo(window(), QPoint(0, 0)));
    const auto twips = pressTwips(position, devicePixelRatioF(), m_scroll, m_picture->size(),
        m_twipsPerPixelX, m_twipsPerPixelY);
    if (twips)
        Q_EMIT pressed(float(twips->x()), float(twips->y()));
}
