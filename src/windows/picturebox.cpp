#include "windows/picturebox.h"

#include "core/document/measurementdocument.h"
#include "core/measure/measurementtable.h"
#include "core/units/units.h"
#include "core/view/pictureviewport.h"
#include "core/wing/wingtable.h"
#include "windows/shapemarkpainter.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleHints>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// A placed junction within this many of the window's pixels of a press is grabbed.
constexpr double grabRadius = 7;

// Draws the part `exposed` (screen pixels of the viewport) of the picture zoomed in, each
// picture pixel a sharp square, by the same mapping a press follows.
QImage zoomedIn(const QImage &image, const QRect &exposed, QPoint scroll, double zoom)
{
    const QImage source = image.depth() == 32 ? image : image.convertToFormat(QImage::Format_RGB32);
    QImage out(exposed.size(), source.format());
    std::vector<int> xs(size_t(exposed.width()));
    for (int i = 0; i < exposed.width(); ++i)
        xs[size_t(i)] = std::clamp(
            pictureIndexOfScreenPixel(exposed.left() + i, scroll.x(), zoom), 0, source.width() - 1);
    int lastY = -1;
    for (int j = 0; j < exposed.height(); ++j) {
        const int y = std::clamp(
            pictureIndexOfScreenPixel(exposed.top() + j, scroll.y(), zoom), 0, source.height() - 1);
        auto *target = reinterpret_cast<QRgb *>(out.scanLine(j));
        if (y == lastY) {
            std::memcpy(target, out.constScanLine(j - 1), size_t(exposed.width()) * 4);
            continue;
        }
        lastY = y;
        const auto *line = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        for (int i = 0; i < exposed.width(); ++i)
            target[i] = line[xs[size_t(i)]];
    }
    return out;
}
} // namespace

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
    connect(&viewport, &PictureViewport::changed, this, &PictureBox::viewportChanged);
}

void PictureBox::viewportChanged()
{
    const QPoint now = scroll();
    if (m_viewport.zoom() != m_shownZoom) {
        update();
        return;
    }
    if (now == m_shownScroll)
        return;
    // One scroll step shifts what is shown and draws only the strip that comes into view. The
    // shift must be whole pixels of the window, so only on whole-number screen scales.
    const qreal ratio = devicePixelRatioF();
    const QPoint delta = now - m_shownScroll;
    const bool whole
        = ratio == std::floor(ratio) && delta.x() % int(ratio) == 0 && delta.y() % int(ratio) == 0;
    const QSize shown = size() * ratio;
    if (whole && isVisible() && std::abs(delta.x()) < shown.width() && std::abs(delta.y()) < shown.height()) {
        m_shownScroll = now;
        QWidget::scroll(-delta.x() / int(ratio), -delta.y() / int(ratio));
    } else {
        update();
    }
}

void PictureBox::setPicture(SharedWingPicture picture)
{
    m_picture = std::move(picture);
    m_drag.reset();
    update();
}

void PictureBox::setDocument(const MeasurementDocument *document)
{
    m_document = document;
    if (!document)
        return;
    const auto redraw = [this] {
        if (m_showJunctions)
            update();
    };
    connect(document, &MeasurementDocument::cellChanged, this, redraw);
    connect(document, &MeasurementDocument::rowPictureChanged, this, redraw);
    connect(document, &MeasurementDocument::cursorMoved, this, redraw);
    connect(document, &MeasurementDocument::tableReset, this, redraw);
    connect(document, &MeasurementDocument::pictureLevelsMade, this, [this] {
        if (std::exchange(m_waitingForLevel, false))
            update();
    });
}

void PictureBox::setShowPlacedJunctions(bool show)
{
    if (show == m_showJunctions)
        return;
    m_showJunctions = show;
    m_drag.reset();
    update();
}

void PictureBox::setShapeMarks(const ShapeMarks &marks)
{
    if (marks == m_shapeMarks)
        return;
    m_shapeMarks = marks;
    if (m_showJunctions)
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
    // Work in screen pixels so that each picture pixel lands where the press maths says,
    // whatever the screen's scale; only the exposed part of the picture is drawn.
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
    m_shownScroll = scroll();
    m_shownZoom = m_viewport.zoom();
    drawPicture(painter, exposed);
    if (m_showJunctions && m_document) {
        drawJunctions(painter, exposed);
        paintShapeMarks(painter, m_shapeMarks, m_shownZoom, QPointF(m_shownScroll), ratio);
    }
}

void PictureBox::drawPicture(QPainter &painter, const QRect &exposed)
{
    const QPoint scrolled = m_shownScroll;
    const double zoom = m_shownZoom;
    const QImage &image = m_picture->image();
    // The zoomed picture's place in the viewport's screen pixels.
    const QRect content(-scrolled, m_viewport.contentPixels());
    const QRect target = exposed.intersected(content);
    if (zoom == 1.0) {
        const QRect source = target.translated(scrolled);
        if (!source.isEmpty())
            painter.drawImage(source.topLeft() - scrolled, image, source);
    } else if (zoom > 1.0) {
        if (!target.isEmpty())
            painter.drawImage(target.topLeft(), zoomedIn(image, target, scrolled, zoom));
    } else if (!target.isEmpty()) {
        // Zoomed out: from the smallest halving still at least as large as the view, smoothed,
        // so the cost follows the screen, not the picture.
        // Until that halving is made (on a helper thread), a larger one stands in; the
        // document says when more are made.
        const int level = std::max(0, int(std::floor(std::log2(1.0 / zoom) + 1e-9)));
        int made = 0;
        const QImage &reduced = m_picture->halvedSoFar(level, &made);
        if (made < level)
            m_waitingForLevel = true;
        const double sx = zoom * image.width() / reduced.width();
        const double sy = zoom * image.height() / reduced.height();
        const QRectF wanted = QRectF(target.translated(scrolled));
        const QRectF source(wanted.left() / sx, wanted.top() / sy, wanted.width() / sx, wanted.height() / sy);
        painter.save();
        // A stand-in far larger than the view is sampled, not smoothed: smoothing it would
        // cost what its size costs, and it shows only until its halving is made.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, made + 1 >= level);
        painter.setClipRect(target);
        painter.drawImage(QRectF(target), reduced, source);
        painter.restore();
    }
    // Past the picture's edge (a fractional scale can leave part of a pixel there).
    const QRegion rest = QRegion(exposed) - QRegion(target);
    for (const QRect &r : rest)
        painter.fillRect(r, palette().window());
}

const PictureBox::LabelShape &PictureBox::labelShape(const QString &text, const QFont &font, qreal outlineWidth)
{
    const QString key = QStringLiteral("%1/%2/%3/%4")
                            .arg(text)
                            .arg(font.pixelSize())
                            .arg(font.bold() ? 1 : 0)
                            .arg(outlineWidth);
    auto found = m_labelShapes.constFind(key);
    if (found == m_labelShapes.constEnd()) {
        LabelShape shape;
        shape.glyphs.addText(QPointF(0, 0), font, text);
        QPainterPathStroker stroker;
        stroker.setWidth(outlineWidth);
        shape.outline = stroker.createStroke(shape.glyphs);
        found = m_labelShapes.insert(key, shape);
    }
    return *found;
}

void PictureBox::drawJunctions(QPainter &painter, const QRect &exposed)
{
    const MeasurementDocument &document = *m_document;
    const QString path = document.picturePath();
    if (path.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    const double zoom = m_shownZoom;
    const QPointF scrolled(m_shownScroll);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    for (int row = 1; row <= MeasurementTable::Rows; ++row) {
        if (!document.rowOnOpenPicture(row))
            continue;
        const bool current = row == document.row();
        // The same size on screen at every zoom: sizes in the window's pixels times the ratio.
        const double arm = (current ? 6 : 4) * ratio;
        const QColor colour = current ? QColor(255, 210, 0) : QColor(80, 200, 255, 170);
        font.setPixelSize(int((current ? 12 : 9) * ratio));
        font.setBold(current);
        painter.setFont(font);
        for (int junction = 1; junction <= wing::Junctions; ++junction) {
            const auto x = parseNumber(document.text(row, wing::xColumn(junction)));
            const auto y = parseNumber(document.text(row, wing::yColumn(junction)));
            if (!x || !y)
                continue;
            QPointF at = QPointF(*x + 0.5, *y + 0.5) * zoom - scrolled;
            if (m_drag && m_drag->moving && m_drag->row == row && m_drag->junction == junction)
                at = m_drag->now * ratio;
            const QString label = current ? QString(wing::junctionLetter(junction)) : QString::number(row);
            const QPointF labelAt = at + QPointF(arm + 2 * ratio, -arm / 2);
            const LabelShape &shape = labelShape(label, font, 3 * ratio);
            // Only marks that reach the part being painted are drawn.
            const QRectF cross(at - QPointF(arm, arm), QSizeF(2 * arm, 2 * arm));
            const QRectF bounds = cross.united(shape.outline.boundingRect().translated(labelAt))
                                      .adjusted(-2 * ratio, -2 * ratio, 2 * ratio, 2 * ratio);
            if (!bounds.toAlignedRect().intersects(exposed))
                continue;
            QPainterPath arms;
            arms.moveTo(at - QPointF(arm, 0));
            arms.lineTo(at + QPointF(arm, 0));
            arms.moveTo(at - QPointF(0, arm));
            arms.lineTo(at + QPointF(0, arm));
            // A dark outline under a light stroke shows on light and dark wings alike.
            const QColor dark(0, 0, 0, current ? 220 : 150);
            painter.strokePath(arms, QPen(dark, 3.5 * ratio));
            painter.fillPath(shape.outline.translated(labelAt), dark);
            painter.strokePath(arms, QPen(colour, 1.5 * ratio));
            painter.fillPath(shape.glyphs.translated(labelAt), colour);
        }
    }
}

QPointF PictureBox::viewPosition(const QMouseEvent *event) const
{
    // Qt 6.4 rounds a widget's event position to whole logical pixels, which on a screen
    // scaled by two loses every other device pixel; the window's scene position keeps the
    // fraction, and the widget's own offset in the window is whole.
    return event->scenePosition() - QPointF(mapTo(window(), QPoint(0, 0)));
}

std::optional<PictureBox::PlacedJunction> PictureBox::junctionAt(QPointF viewPoint) const
{
    if (!m_document || !m_showJunctions)
        return std::nullopt;
    // Any mark drawn can be grabbed: after junction G the cursor is on the next wing, and the
    // wing just finished is the one the user wants to put right. The cursor's wing is looked
    // at first and wins a tie.
    const int cursorRow = m_document->row();
    QList<int> rows {cursorRow};
    for (int row = 1; row <= wing::Rows; ++row) {
        if (row != cursorRow)
            rows << row;
    }
    std::optional<PlacedJunction> nearest;
    double best = grabRadius;
    for (const int row : std::as_const(rows)) {
        if (!m_document->rowOnOpenPicture(row))
            continue;
        for (int junction = 1; junction <= wing::Junctions; ++junction) {
            const auto x = parseNumber(m_document->text(row, wing::xColumn(junction)));
            const auto y = parseNumber(m_document->text(row, wing::yColumn(junction)));
            if (!x || !y)
                continue;
            const QPointF at = m_viewport.viewPoint(QPointF(*x + 0.5, *y + 0.5));
            const double distance = std::hypot(at.x() - viewPoint.x(), at.y() - viewPoint.y());
            if (distance < best || (!nearest && distance <= best)) {
                best = distance;
                nearest = PlacedJunction {row, junction};
            }
        }
    }
    return nearest;
}

bool PictureBox::continuesBurst(const QMouseEvent *event) const
{
    if (!m_burst || !m_clickEnded || event->timestamp() < m_burst->time)
        return false;
    const QStyleHints *hints = QGuiApplication::styleHints();
    const QPointF travel = event->globalPosition() - m_burst->at;
    return event->timestamp() - m_burst->time <= quint64(hints->mouseDoubleClickInterval())
        && std::abs(travel.x()) <= hints->mouseDoubleClickDistance()
        && std::abs(travel.y()) <= hints->mouseDoubleClickDistance();
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    if (continuesBurst(event)) {
        m_burst->time = event->timestamp();
        m_clickEnded = false;
        event->accept();
        return;
    }
    m_burst.reset();
    m_clickEnded = false;
    if (!m_picture || isArriving())
        return;
    const QPointF position = viewPosition(event);
    const auto pixel = m_viewport.pixelAt(position);
    if (event->button() == Qt::LeftButton) {
        if (const auto placed = junctionAt(position)) {
            // Wait for the release: a short drag is still a click.
            m_drag = Drag {placed->row, placed->junction, position, position, pixel, false};
            return;
        }
    }
    if (pixel)
        Q_EMIT pressed(*pixel);
}

void PictureBox::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_drag)
        return;
    m_drag->now = viewPosition(event);
    const QPointF travel = m_drag->now - m_drag->pressedAt;
    if (!m_drag->moving && std::hypot(travel.x(), travel.y()) >= QApplication::startDragDistance())
        m_drag->moving = true;
    if (m_drag->moving)
        update();
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    m_clickEnded = true;
    if (!m_drag)
        return;
    const Drag drag = *m_drag;
    m_drag.reset();
    const QPointF position = viewPosition(event);
    const QPointF travel = position - drag.pressedAt;
    if (drag.moving || std::hypot(travel.x(), travel.y()) >= QApplication::startDragDistance()) {
        update();
        if (const auto pixel = m_viewport.pixelAt(position))
            Q_EMIT junctionMoved(drag.row, drag.junction, *pixel);
        return;
    }
    if (drag.pressedPixel)
        Q_EMIT pressed(*drag.pressedPixel);
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double-click marks nothing, nor do quick presses after it: a hand
    // that clicks two or three times on one spot means one junction. A press that opened a question (its
    // release went to the box) is not the first half of a double-click, so a quick click after answering
    // still counts.
    if (m_clickEnded) {
        m_burst = Burst {event->timestamp(), event->globalPosition()};
        m_clickEnded = false;
        event->accept();
        return;
    }
    mousePressEvent(event);
}
