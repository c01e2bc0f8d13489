#include "windows/splashwindow.h"

#include "core/desktop/desktop.h"
#include "core/screen/pixelrectangle.h"
#include "core/settings/settingskeys.h"
#include "core/settings/settingsstore.h"
#include "core/settings/startuplayout.h"
#include "core/units/units.h"
#include "windows/windowcontext.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSvgRenderer>
#include <QTimer>
#include <QWindow>
#include <qdrawutil.h>

namespace {
const QString clickToContinue = QStringLiteral("Click to continue");

QFont arial(double points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}
} // namespace

QString versionText()
{
    return QStringLiteral("Version %1.%2.%3")
        .arg(VENALIS_VERSION_MAJOR)
        .arg(VENALIS_VERSION_MINOR)
        .arg(VENALIS_VERSION_PATCH);
}

SplashWindow::SplashWindow(WindowContext &context)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_context(context)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(QStringLiteral("Venalis"));

    const Desktop &desktop = context.desktop;
    const double tx = desktop.twipsPerPixelX();
    const double ty = desktop.twipsPerPixelY();
    const auto px = [tx, ty](const QRect &twips) { return pixelRectangle(QRectF(twips), tx, ty); };
    setFixedSize(px(QRect(0, 0, 7380, 4245)).size());

    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_frame->setGeometry(px(QRect(150, 60, 7080, 4050)));
    m_frame->setToolTip(clickToContinue);
    m_frame->installEventFilter(this);

    m_logo = new QLabel(m_frame);
    m_logo->setObjectName(QStringLiteral("imgLogo"));
    m_logo->setGeometry(px(QRect(360, 795, 1815, 2385)));
    QPixmap logo(m_logo->size() * devicePixelRatioF());
    logo.setDevicePixelRatio(devicePixelRatioF());
    logo.fill(Qt::transparent);
    {
        QPainter painter(&logo);
        QSvgRenderer(QStringLiteral(":/logo/venalis.svg"))
            .render(&painter, QRectF(QPointF(), m_logo->size()));
    }
    m_logo->setPixmap(logo);
    m_logo->setToolTip(clickToContinue);
    m_logo->installEventFilter(this);

    const QRect productBox = px(QRect(2400, 600, 3315, 765));
    m_productName = label("lblProductName", productBox, QString(), arial(32.25, true));
    m_productName->setWordWrap(true);
    m_version
        = label("lblVersion", px(QRect(4410, 2040, 2430, 435)), QString(), arial(18, true), Qt::AlignRight);
    label("lblPlatform", px(QRect(3300, 2520, 3615, 360)), QStringLiteral("Linux / Windows / macOS"),
        arial(15.75, true), Qt::AlignRight);
    label("lblNotice", px(QRect(4680, 2880, 2175, 255)), QStringLiteral("Bee-wing morphometry"),
        arial(8.25, false), Qt::AlignRight);
    m_continue = label("Lblcontinue", px(QRect(2520, 1440, 1695, 255)), clickToContinue, font());

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(900);
    connect(m_timer, &QTimer::timeout, this, &SplashWindow::tick);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// A label whose text is wider than its box grows, keeping the edge its alignment holds to,
// so that another font than the designed one never cuts the text.
void SplashWindow::fitToText(QLabel *label)
{
    const int needed = label->sizeHint().width();
    if (needed <= label->width())
        return;
    QRect box = label->geometry();
    if (label->alignment() & Qt::AlignRight)
        box.setLeft(box.right() - needed + 1);
    else
        box.setWidth(needed);
    label->setGeometry(box);
}

void SplashWindow::paintEvent(QPaintEvent *)
{
    // The splash has no title bar; a raised edge keeps it from melting into the desktop.
    QPainter painter(this);
    qDrawWinPanel(&painter, rect(), palette(), false);
    takeKeys();
}

void SplashWindow::takeKeys()
{
    // A splash window is shown without the focus, and at start no other window of the program
    // is up to take the keys: once its time runs, it takes them all, so that a key closes it.
    // Not while a message box about the stored layout waits for its answer; the grab needs the
    // window on screen, and it ends when the splash goes.
    if (!m_keysWanted || m_keysTaken || !isVisible() || QApplication::activeModalWidget() || !windowHandle()
        || !windowHandle()->isExposed())
        return;
    m_keysTaken = true;
    grabKeyboard();
}

QLabel *SplashWindow::label(
    const char *name, const QRect &box, const QString &text, const QFont &font, Qt::Alignment alignment)
{
    auto *l = new QLabel(text, m_frame);
    l->setObjectName(QLatin1String(name));
    l->setFont(font);
    l->setAlignment(alignment | Qt::AlignVCenter);
    l->setGeometry(box);
    l->setToolTip(clickToContinue);
    l->installEventFilter(this);
    fitToText(l);
    return l;
}

void SplashWindow::load(bool asAbout)
{
    Desktop &desktop = m_context.desktop;
    // A size the desktop cannot tell leaves the one taken before.
    if (const auto twips = roundToInt16(desktop.scrollBarExtent() * desktop.twipsPerPixelX());
        twips && *twips > 0)
        m_context.scrollbarsize = *twips;
    m_version->setText(versionText());
    fitToText(m_version);
    m_productName->setText(QStringLiteral("Venalis"));
    writeFirstStartLayout();
    m_about = asAbout;
    // As the About box it waits for the user.
    m_continue->setVisible(asAbout);
}

void SplashWindow::startTimer()
{
    if (m_about)
        return;
    m_timer->start();
    m_keysWanted = true;
    takeKeys();
}

void SplashWindow::writeFirstStartLayout()
{
    SettingsStore &settings = m_context.settings;
    if (settings.hasAnyValue())
        return;
    Desktop &desktop = m_context.desktop;
    const QRect area = desktop.availableGeometry();
    const double tx = desktop.twipsPerPixelX();
    const double ty = desktop.twipsPerPixelY();
    const QList<WindowLayout> layouts
        = firstStartLayouts(area.y() * ty, area.x() * tx, area.width() * tx, area.height() * ty);
    for (const WindowLayout &layout : layouts) {
        const QList<Failure> failures
            = savescreen(settings, layout.name, layout.top, layout.left, layout.width, layout.height);
        for (const Failure &failure : failures)
            reportFailure(desktop, failure);
    }
    for (const QString &key : {settingskeys::guideOnTop(), settingskeys::naviOnTop()}) {
        if (auto failure = settings.write(key, QStringLiteral("false")))
            reportFailure(desktop, *failure);
    }
}

void SplashWindow::tick()
{
    if (m_about)
        m_continue->show();
    else
        close();
}

bool SplashWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SplashWindow::keyPressEvent(QKeyEvent *event)
{
    // Only a key that produces a character closes the splash (Enter and Esc do), not the
    // arrows or function keys.
    if (!event->text().isEmpty())
        close();
    else
        QWidget::keyPressEvent(event);
}

void SplashWindow::closeEvent(QCloseEvent *event)
{
    m_timer->stop();
    Q_EMIT closed();
    QWidget::closeEvent(event);
}
