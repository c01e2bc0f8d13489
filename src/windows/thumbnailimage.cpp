/*
 * Keeps the shared picture's reduced copy scaled to the widget's size in device pixels, rebuilding
 * it only when that size changes. setPicture drops the cached copy, painting asks scaledPicture,
 * and levelsMade repaints only if a paint found no reduced copy.
 */
#include "windows/thumbnailimage.h"

#include <QPainter>
#include <cmath>
#include <utility>

ThumbnailImage::ThumbnailImage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Image1"));
}

void ThumbnailImage::setPicture(SharedWingPicture picture)
{
    m_picture = std::move(picture);
    // Cleared so that the next paint rescales the new picture, even at an unchanged size.
    m_scaled = QImage();
    update();
}

QImage ThumbnailImage::scaledPicture()
{
    if (!m_picture || width() <= 0 || height() <= 0)
        return {};
    const qreal ratio = devicePixelRatioF();
    // Rounded up: a width of 101 at ratio 1.5 gives 152 device pixels, so the image covers the
    // whole widget.
    const QSize target(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    if (m_scaled.size() != target) {
        const QImage reduced = m_picture->reducedIfMade();
        m_waiting = reduced.isNull();
        if (m_waiting)
            return {};
        m_scaled = reduced.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaled.setDevicePixelRatio(ratio);
    }
    return m_scaled;
}

void ThumbnailImage::levelsMade()
{
    if (std::exchange(m_waiting, false))
        update();
}

void ThumbnailImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QImage scaled = scaledPicture();
    if (!scaled.isNull())
        painter.drawImage(QPointF(0, 0), scaled);
}
