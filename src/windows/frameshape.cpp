/*
 * Paints a one-pixel outline in the window-text colour along the widget's edge; the widget draws
 * no background and lets mouse events through to what lies below.
 */
#include "windows/frameshape.h"

#include <QPainter>

FrameShape::FrameShape(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("picture1"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void FrameShape::paintEvent(QPaintEvent *)
{
    if (width() < 1 || height() < 1)
        return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(0, 0, width() - 1, height() - 1));
}
