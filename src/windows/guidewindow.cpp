#include "windows/guidewindow.h"

#include "core/desktop/desktop.h"
#include "core/desktop/failure.h"
#include "core/document/measurementdocument.h"
#include "core/guide/guidedrawing.h"
#include "core/measure/measurementtable.h"
#include "core/screen/screenfit.h"
#include "core/settings/settingskeys.h"
#include "core/settings/settingsstore.h"
#include "core/settings/startuplayout.h"
#include "core/units/units.h"
#include "windows/windowcontext.h"
#include "windows/windowgeometry.h"
#include "windows/wingpointlabel.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>

namespace {
constexpr int markerWidth = 49;
constexpr int firstMarkerWidth = 193;
constexpr int markerHeight = 33;

// The arrow's tip aims at the centre of the junction's pixel.
constexpr QPointF arrowTipInMarker = QPointF(guidedrawing::arrowTipInMarker) + QPointF(0.5, 0.5);

// Where the guide sits when no stored position can be read: its client area at 6825, 435
// twips from the screen's corner.
constexpr double designLeftTwips = 6825;
constexpr double designTopTwips = 435;

// The frame of the desktop the guide was drawn for: 6 pixels wider and 26 taller than the
// client area. Counted with only while the window manager has not framed the window yet.
constexpr int classicFrameWidth = 6;
constexpr int classicFrameHeight = 26;

int toPixels(double twips, double twipsPerPixel)
{
    // A garbled stored value must not overflow the conversion.
    return int(roundHalfEven(std::clamp(twips / twipsPerPixel, -1e6, 1e6)));
}

// A regular sans-serif face at the size that keeps the text 24 pixels high at any
// resolution; faces with the metrics of the classic one come first, so the captions keep
// their proportions against the drawing.
QFont markerFont(double twipsPerPixelX)
{
    QFont font;
    font.setFamilies({QStringLiteral("Microsoft Sans Serif"), QStringLiteral("MS Sans Serif"),
        QStringLiteral("Arial"), QStringLiteral("Helvetica"), QStringLiteral("Liberation Sans"),
        QStringLiteral("Arimo"), QStringLiteral("Nimbus Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setPointSizeF(18 * twipsPerPixelX / 15);
    return font;
}
} // namespace

GuideWindow::GuideWindow(WindowContext &context)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_context(context)
{
    setObjectName(QStringLiteral("Frmguide"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Guide - Next point to select"));
    setWindowIcon(QIcon(QStringLiteral(":/logo/venalis.svg")));

    const Desktop &desktop = m_context.desktop;
    setGeometry(toPixels(designLeftTwips, desktop.twipsPerPixelX()),
        toPixels(designTopTwips, desktop.twipsPerPixelY()), ClientWidth, ClientHeight);
    setFixedSize(ClientWidth, ClientHeight);

    m_drawing = new QSvgRenderer(QStringLiteral(":/guide/wing.svg"), this);

    // The drawing is always light, so the captions stay dark whatever the desktop's colours,
    // and without a box of their own: also under a style sheet that gives labels a dark box
    // and light text, which would cover the drawing round the junction.
    QPalette captionColours = palette();
    captionColours.setColor(QPalette::WindowText, Qt::black);
    const QString captionStyle = QStringLiteral("background: transparent; color: black;");
    for (int junction = 1; junction <= wing::Junctions; ++junction) {
        auto *label = new WingpointLabel(markerCaption(junction), this);
        label->setObjectName(QStringLiteral("Wingpoint%1").arg(junction));
        label->setToolTip(QStringLiteral("Next vein junction to click"));
        label->setPalette(captionColours);
        label->setStyleSheet(captionStyle);
        label->hide();
        m_wingpoints[junction - 1] = label;
    }
}

QString GuideWindow::markerCaption(int junction)
{
    if (junction < 1 || junction > wing::Junctions)
        return {};
    return guidedrawing::markerCaption(junction);
}

QPoint GuideWindow::junctionPoint(int junction)
{
    if (junction < 1 || junction > wing::Junctions)
        return {};
    return guidedrawing::junctionPoint(junction);
}

QLabel *GuideWindow::wingpoint(int junction) const
{
    if (junction < 1 || junction > wing::Junctions)
        return nullptr;
    return m_wingpoints[junction - 1];
}

void GuideWindow::load()
{
    restorePosition();
    sizeMarkers();
    placeMarkers();
    clearwingpoints();
    // Only the cursor's junction at creation; the markers are switched from then on.
    if (QLabel *marker = wingpoint(m_context.document.cursorJunction()))
        marker->show();
}

void GuideWindow::restorePosition()
{
    Desktop &desktop = m_context.desktop;
    const SettingsStore &settings = m_context.settings;
    // Each coordinate on its own; one that cannot be read is reported (once a session) and
    // replaced by the first start's.
    const auto first = firstStartLayoutTwips(settingskeys::guideWindow(), workAreaTwips(desktop));
    Failure failure;
    if (const auto top
        = readTwips(settings, settingskeys::top(settingskeys::guideWindow().toLower()), &failure)) {
        move(x(), toPixels(float(*top), desktop.twipsPerPixelY()));
    } else {
        reportSettingsFailure(settings, desktop, failure);
        if (first)
            move(x(), toPixels(first->y(), desktop.twipsPerPixelY()));
    }
    if (const auto left
        = readTwips(settings, settingskeys::left(settingskeys::guideWindow().toLower()), &failure)) {
        move(toPixels(float(*left), desktop.twipsPerPixelX()), y());
    } else {
        reportSettingsFailure(settings, desktop, failure);
        if (first)
            move(toPixels(first->x(), desktop.twipsPerPixelX()), y());
    }
    // Whole on the nearest screen.
    const QRect outer(pos(), QSize(ClientWidth, ClientHeight));
    const QRect fitted = fitOntoScreens(outer, desktop.screenGeometries());
    if (fitted.topLeft() != outer.topLeft())
        move(fitted.topLeft());
}

void GuideWindow::sizeMarkers()
{
    const QFont font = markerFont(m_context.desktop.twipsPerPixelX());
    for (WingpointLabel *label : m_wingpoints) {
        label->resize(markerWidth, markerHeight);
        label->setFont(font);
    }
}

void GuideWindow::placeMarkers()
{
    m_wingpoints[0]->resize(firstMarkerWidth, markerHeight);
    for (int junction = 1; junction <= wing::Junctions; ++junction) {
        WingpointLabel *label = m_wingpoints[junction - 1];
        label->move(guidedrawing::markerCorner(junction));
        label->aimAt(arrowTipInMarker);
    }
}

void GuideWindow::clearwingpoints()
{
    for (WingpointLabel *label : m_wingpoints)
        label->hide();
}

void GuideWindow::showMarker(int junction)
{
    clearwingpoints();
    if (QLabel *marker = wingpoint(junction))
        marker->show();
}

void GuideWindow::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    if (m_rendered.isNull() || m_rendered.devicePixelRatio() != ratio) {
        // Rendered at the screen's own resolution, one drawing pixel per logical pixel.
        m_rendered = QPixmap(QSize(ClientWidth, ClientHeight) * ratio);
        m_rendered.setDevicePixelRatio(ratio);
        m_rendered.fill(Qt::white);
        QPainter painter(&m_rendered);
        painter.setRenderHint(QPainter::Antialiasing);
        m_drawing->render(&painter, QRectF(0, 0, ClientWidth, ClientHeight));
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_rendered);
}

void GuideWindow::closeEvent(QCloseEvent *event)
{
    if (isNormalState(this))
        saveLayout();
    Q_EMIT closed();
    event->accept();
}

void GuideWindow::saveLayout()
{
    Desktop &desktop = m_context.desktop;
    const double tx = desktop.twipsPerPixelX();
    const double ty = desktop.twipsPerPixelY();
    const QRect frame = frameGeometry();
    QSize outer = frame.size();
    if (frame == geometry())
        outer = QSize(ClientWidth + classicFrameWidth, ClientHeight + classicFrameHeight);
    const QList<Failure> failures = savescreen(m_context.settings, settingskeys::guideWindow(),
        roundToInt32(frame.y() * ty), roundToInt32(frame.x() * tx), roundToInt32(outer.width() * tx),
        roundToInt32(outer.height() * ty));
    for (const Failure &failure : failures)
        reportFailure(desktop, failure);
}
