#include "windows/navigationwindow.h"

#include "app/venalis.h"
#include "windows/mainwindow.h"
#include "core/shell/desktop.h"
#include "core/shell/units.h"
#include "windows/windowgeometry.h"
#include "windows/windowpin.h"
#include "windows/frameshape.h"
#include "windows/picturewindow.h"
#include "core/view/navigationframe.h"
#include "windows/thumbnailimage.h"

#include <QCloseEvent>

namespace {
QRect pixels(const QRectF &twips, const Desktop &desktop)
{
    const double tx = desktop.twipsPerPixelX();
    const double ty = desktop.twipsPerPixelY();
    return {int(roundHalfEven(twips.x() / tx)), int(roundHalfEven(twips.y() / ty)),
        int(roundHalfEven(twips.width() / tx)), int(roundHalfEven(twips.height() / ty))};
}
} // namespace

Frmnavi::Frmnavi(Venalis &app)
    : QWidget(nullptr,
        Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_app(app)
{
    setObjectName(QStringLiteral("Frmnavi"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Navigation"));

    const Desktop &desktop = app.desktop();
    m_thumbnail = new ThumbnailImage(this);
    m_thumbnail->setGeometry(pixels(QRectF(0, 0, 4695, 4455), desktop));
    m_frame = new FrameShape(this);
    m_frame->setGeometry(pixels(QRectF(1200, 600, 495, 615), desktop));
    m_frame->raise();

    setOuterGeometryTwips(this, QRectF(1965, 2190, 5565, 5505), desktop);
}

void Frmnavi::load()
{
    restoreWindowLayout(this, QStringLiteral("Frmnavi"), m_app.settings(), m_app.desktop());
    if (frmdata *main = m_app.existingMainWindow(); main && main->naviOnTop())
        setStaysOnTop(this, true);
    frmwing *wing = m_app.existingWingWindow();
    if (wing && wing->isVisible()) {
        setThumbnailPicture(wing->picture());
        aspect();
    } else {
        m_frame->hide();
    }
}

void Frmnavi::aspect()
{
    if (!m_thumbnail->picture() || !isNormalState(this))
        return;
    m_frame->hide();

    const Desktop &desktop = m_app.desktop();
    const double tx = desktop.twipsPerPixelX();
    const double ty = desktop.twipsPerPixelY();
    // The frame's real allowances, so that the client area takes the picture's proportions
    // whatever the window manager's decoration; none before the window has a frame.
    const QRect outer = frameGeometry();
    const QRect client = geometry();
    const double across = (outer.width() - client.width()) * tx;
    const double down = (outer.height() - client.height()) * ty;
    const double outerHeight
        = aspectOuterHeight(outer.width() * tx, m_thumbnail->picture()->size(), across, down);
    const int clientHeight = std::max(1, int(roundHalfEven((outerHeight - down) / ty)));
    if (clientHeight != height())
        resize(width(), clientHeight);

    m_thumbnail->setGeometry(0, 0, width(), height());
    if (frmwing *wing = m_app.existingWingWindow())
        wing->setframe();
    m_frame->show();
}

void Frmnavi::setThumbnailPicture(SharedWingPicture picture)
{
    m_thumbnail->setPicture(std::move(picture));
}

SharedWingPicture Frmnavi::thumbnailPicture() const
{
    return m_thumbnail->picture();
}

void Frmnavi::clearThumbnail()
{
    m_thumbnail->setPicture(nullptr);
    m_frame->setGeometry(0, 0, 0, 0);
}

QSize Frmnavi::thumbnailSize() const
{
    return m_thumbnail->size();
}

void Frmnavi::placeFrame(const QRectF &frame)
{
    m_frame->setGeometry(int(roundHalfEven(frame.x())), int(roundHalfEven(frame.y())),
        int(roundHalfEven(frame.width())), int(roundHalfEven(frame.height())));
}

void Frmnavi::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!isNormalState(this))
        return;
    aspect();
    writeWindowLayout(this, QStringLiteral("Frmnavi"), m_app.settings(), m_app.desktop());
}

void Frmnavi::closeEvent(QCloseEvent *event)
{
    if (frmdata *main = m_app.existingMainWindow())
        main->setNavigationCaption(QStringLiteral("Show navigation window"));
    if (isNormalState(this))
        writeWindowLayout(this, QStringLiteral("Frmnavi"), m_app.settings(), m_app.desktop());
    event->accept();
}
