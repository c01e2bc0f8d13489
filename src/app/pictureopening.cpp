#include "app/pictureopening.h"

#include "app/venalis.h"
#include "core/document/measurementdocument.h"
#include "core/picture/pictureloadjob.h"
#include "core/shell/desktop.h"
#include "core/shell/failure.h"
#include "windows/navigationwindow.h"
#include "windows/picturewindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>

namespace {
// Progress shows only for loads that take longer than this (milliseconds).
constexpr qint64 progressAfter = 500;

void reportLoadFailure(Desktop &desktop, const Failure &failure)
{
    QString text;
    switch (failure.code) {
    case Failure::FileNotFound:
        text = QStringLiteral("File not found.");
        break;
    case Failure::InvalidPicture:
        text = QStringLiteral("Invalid Picture Format");
        break;
    default:
        text = QStringLiteral("The file cannot be read.");
        break;
    }
    desktop.message(text, failure.description, Desktop::Buttons::Ok, Desktop::Icon::None);
}
} // namespace

PictureOpening::PictureOpening(Venalis &app)
    : QObject(&app)
    , m_app(app)
{ }

PictureOpening::~PictureOpening()
{
    // The jobs are children: their destructors stop and wait for their threads.
    if (m_filtering)
        qApp->removeEventFilter(this);
}

bool PictureOpening::isLoading() const
{
    return !m_job.isNull();
}

PictureLoadJob *PictureOpening::job() const
{
    return m_job;
}

QString PictureOpening::loadingTitle(const QString &fileName, int percent, bool arriving)
{
    QString title = QStringLiteral("Loading %1...").arg(fileName);
    if (percent >= 0)
        title += QStringLiteral(" %1%").arg(percent);
    if (arriving)
        title += QStringLiteral(" (clicks are not recorded until the picture is whole)");
    return title;
}

void PictureOpening::open(const QString &path)
{
    if (path.isEmpty())
        return;
    if (m_job) {
        // The newer open wins. The old job ends on its own thread after its current batch
        // of rows and goes away then; nothing of it reaches the windows any more.
        PictureLoadJob *old = m_job;
        old->disconnect(this);
        old->cancel();
        connect(old, &PictureLoadJob::finished, old, &QObject::deleteLater);
    } else {
        PictureWindow *wing = m_app.existingWingWindow();
        m_wingWasVisible = wing && wing->isVisible();
    }
    m_job = new PictureLoadJob(path, this);
    connect(m_job, &PictureLoadJob::arriving, this, &PictureOpening::arriving);
    connect(m_job, &PictureLoadJob::rowsReady, this, &PictureOpening::rowsReady);
    connect(m_job, &PictureLoadJob::finished, this, &PictureOpening::finished);
    m_clock.start();
    setLoading(true);
    showTitle();
    m_job->start();
}

void PictureOpening::cancel()
{
    if (m_job)
        m_job->cancel();
}

void PictureOpening::arriving()
{
    // The picture window is created here if it does not exist yet, hidden, as the load of a
    // picture creates it; it shows from the first rows on.
    PictureWindow *wing = m_app.wingWindow();
    wing->showArriving(m_job->arrivingImage(), m_job->rows());
    if (!wing->isVisible()) {
        if (wing->windowState() & Qt::WindowMinimized)
            wing->setWindowState(wing->windowState() & ~Qt::WindowMinimized);
        wing->show();
        wing->raise();
    }
    showTitle();
}

void PictureOpening::rowsReady()
{
    PictureWindow *wing = m_app.existingWingWindow();
    if (wing && wing->isArriving())
        wing->showArriving(m_job->arrivingImage(), m_job->rows());
    showTitle();
}

void PictureOpening::showTitle()
{
    PictureWindow *wing = m_app.existingWingWindow();
    if (!m_job || !wing || !wing->isVisible())
        return;
    const QImage &image = m_job->arrivingImage();
    int percent = -1;
    if (!image.isNull() && m_clock.elapsed() > progressAfter)
        percent = int(qint64(m_job->rows()) * 100 / image.height());
    const QFileInfo info(m_job->path());
    wing->setWindowTitle(loadingTitle(info.fileName(), percent, wing->isArriving()));
}

void PictureOpening::finished()
{
    PictureLoadJob *job = m_job;
    m_job = nullptr;
    job->deleteLater();
    const QString path = job->path();
    PictureLoad load = job->result();
    setLoading(false);

    if (load.failure) {
        // Nothing of the new picture stays: the old one, its title and its place come back,
        // and a window that was hidden before goes back out of sight.
        if (PictureWindow *wing = m_app.existingWingWindow()) {
            wing->endArriving();
            if (!m_wingWasVisible)
                wing->hide();
            else if (m_app.document().picture())
                wing->updateTitle();
        }
        if (load.failure->code != Failure::Cancelled)
            reportLoadFailure(m_app.desktop(), *load.failure);
        Q_EMIT loadEnded();
        return;
    }

    const auto picture = std::make_shared<const WingPicture>(std::move(load.image));
    PictureWindow *wing = m_app.wingWindow();
    m_app.document().setPicture(path, picture);
    wing->endArriving();
    // A picture window minimised along with the main window comes back, so the user sees the
    // picture just opened; a maximised one stays maximised.
    if (wing->windowState() & Qt::WindowMinimized)
        wing->setWindowState(wing->windowState() & ~Qt::WindowMinimized);
    wing->show();
    wing->raise();

    NavigationWindow *navi = m_app.naviWindow();
    navi->setThumbnailPicture(picture);

    wing->resetscroll();
    wing->initialise();
    navi->aspect();
    wing->setframe();
    Q_EMIT loadEnded();
}

void PictureOpening::setLoading(bool loading)
{
    if (loading == m_filtering)
        return;
    m_filtering = loading;
    if (loading)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
    Q_EMIT loadingChanged(loading);
}

bool PictureOpening::eventFilter(QObject *watched, QEvent *event)
{
    // Escape in any window of the program gives up the load; in an open menu it closes the
    // menu, as always.
    if (m_job && event->type() == QEvent::KeyPress && !QApplication::activePopupWidget()
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
        && !static_cast<QKeyEvent *>(event)->isAutoRepeat()) {
        cancel();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
