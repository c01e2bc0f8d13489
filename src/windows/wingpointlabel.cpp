/*
 * A transparent plain-text label that draws its caption at an origin computed by aimMarker for the
 * current font, text and tip. aimAt stores the tip and aims. When the aim asks for another font
 * stretch, the label sets that font, and the FontChange event that follows aims again. paintEvent
 * draws the text from the stored origin.
 */
#include "windows/wingpointlabel.h"

#include "core/guide/markeraim.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

WingpointLabel::WingpointLabel(const QString &caption, QWidget *parent)
    : QLabel(caption, parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(false);
}

void WingpointLabel::aimAt(QPointF tip)
{
    m_tip = tip;
    aim();
}

void WingpointLabel::aim()
{
    const MarkerAim aim = aimMarker(font(), text(), m_tip);
    // A stretch of zero asks for no change. Otherwise setFont raises FontChange, and changeEvent
    // calls aim again with the narrower font.
    if (aim.stretch && font().stretch() != aim.stretch) {
        QFont narrower = font();
        narrower.setStretch(aim.stretch);
        setFont(narrower); // aims again through the font change
        return;
    }
    m_textOrigin = aim.offset;
    update();
}

void WingpointLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // A tip at (0,0) counts as not yet aimed, so font changes before aimAt do nothing.
    if (event->type() == QEvent::FontChange && !m_tip.isNull())
        aim();
}

void WingpointLabel::paintEvent(QPaintEvent *)
{
    // The caption from its aimed origin, one line, left-aligned; the drawing shows through.
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    // drawText takes a baseline point, so adding the ascent makes m_textOrigin the top-left corner
    // of the text.
    painter.drawText(m_textOrigin + QPointF(0, QFontMetricsF(font()).ascent()), text());
}
