#include "windows/picturebox.h"

#include "core/view/pictureviewport.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

PictureBox::PictureBox(PictureViewport &viewport, QWidget *parent)
    : QWidget(parent)
    , m_viewport(viewport)
{
    setObjectName(QStringLiteral("Picture2"));
    setCursor(Qt::CrossCursor);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, QColor(255, 0, 0));
    setPalette(colours);
    // Every pixel is painted from the picture; nothing needs clearing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&viewport, &PictureViewport::changed, this, [this] {
        if (scroll() != m_shownScroll)
            update();
    });
}

void PictureBox::setPicture(SharedWingPicture picture)
{
    m_picture = std::move(picture);
    update();
}

void PictureBox::setArriving(const QImage &image, int rows)
{
    const int before = m_arriving.cacheKey() == image.cacheKey() ? m_arrivingRows : 0;
    m_arriving = image;
    m_arrivingRows = std::clamp(rows, 0, image.height());
    if (before == 0) {
        update();
        return;
    }
    // Only the rows that came since the last paint; in screen pixels, rounded outwards.
    const qreal ratio = devicePixelRatioF();
    update(QRectF(0, before / ratio, width(), (m_arrivingRows - before) / ratio).toAlignedRect());
}

void PictureBox::clearArriving()
{
    m_arriving = QImage();
    m_arrivingRows = 0;
    update();
}

QPoint PictureBox::scroll() const
{
    return m_viewport.scroll();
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
    if (isArriving()) {
        // Unscrolled, and only the rows already final: the others may change under the
        // painter.
        // A picture over the final rows alone, sharing their memory: whatever the painter
        // does with its source, it cannot reach a row still being written.
        const QImage ready(m_arriving.constBits(), m_arriving.width(), m_arrivingRows,
            m_arriving.bytesPerLine(), m_arriving.format());
        const QRect source = exposed.intersected(ready.rect());
        if (!source.isEmpty())
            painter.drawImage(source.topLeft(), ready, source);
        for (const QRect &r : QRegion(exposed) - QRegion(source))
            painter.fillRect(r, palette().window());
        return;
    }
    if (!m_picture) {
        painter.fillRect(exposed, palette().window());
        return;
    }
    const QPoint scrolled = scroll();
    m_shownScroll = scrolled;
    const QImage &image = m_picture->image();
    const QRect source = exposed.translated(scrolled).intersected(image.rect());
    if (!source.isEmpty())
        painter.drawImage(source.topLeft() - scrolled, image, source);
    // Past the picture's edge (a fractional scale can leave part of a pixel there).
    const QRegion rest = QRegion(exposed) - QRegion(source.translated(-scrolled));
    for (const QRect &r : rest)
        painter.fillRect(r, palette().window());
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    if (!m_picture || isArriving())
        return;
    // Qt 6.4 rounds a widget's event position to whole logical pixels, which on a screen
    // scaled by two loses every other device pixel; the window's scene position keeps the
    // fraction, and the widget's own offset in the window is whole.
    const QPointF position = event->scenePosition() - QPointF(mapTo(window(), QPoint(0, 0)));
    if (const auto pixel = m_viewport.pixelAt(position))
        Q_EMIT pressed(*pixel);
}
