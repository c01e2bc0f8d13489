#include "app/pictureopening.h"

#include "app/venalis.h"
#include "core/document/measurementdocument.h"
#include "core/picture/pictureloadjob.h"
#include "core/shell/desktop.h"
#include "core/shell/failure.h"
#include "windows/mainwindow.h"
#include "windows/navigationwindow.h"
#include "windows/picturewindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTableView>

namespace {
// Progress shows only for loads that take longer than this (milliseconds).
constexpr qint64 progressAfter = 500;
// The rows of a picture show as they arrive, and the table greys, once its load has taken this
// long (milliseconds): about as long as a user takes a change to be instant.
constexpr int arrivingAfter = 100;
// After this long without a load (milliseconds) the user is not stepping through a folder.
constexpr int idleAfter = 5000;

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
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(idleAfter);
    connect(&m_idle, &QTimer::timeout, this, [this] { m_memory.releaseSpare(); });
    m_arrivingLater.setSingleShot(true);
    connect(&m_arrivingLater, &QTimer::timeout, this, &PictureOpening::showArriving);
    m_showLoading.setSingleShot(true);
    setArrivingAfter(arrivingAfter);
    connect(&m_showLoading, &QTimer::timeout, this, &PictureOpening::showLoading);
}

PictureOpening::~PictureOpening()
{
    // The jobs' destructors stop and wait for their threads, which may still take memory:
    // they go before the memory does.
    qDeleteAll(findChildren<PictureLoadJob *>(Qt::FindDirectChildrenOnly));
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

PictureLoadJob *PictureOpening::preloaded() const
{
    return m_preloaded;
}

void PictureOpening::preload(const QString &path)
{
    if (path.isEmpty() || m_job || m_preloaded)
        return;
    m_preloaded = new PictureLoadJob(path, this);
    m_preloaded->setMemory(&m_memory);
    m_preloaded->start();
}

void PictureOpening::open(const QString &path)
{
    if (path.isEmpty())
        return;
    if (PictureLoadJob *preloaded = m_preloaded) {
        m_preloaded = nullptr;
        if (!m_job && preloaded->path() == path) {
            adopt(preloaded);
            return;
        }
        // Another picture was asked for first: the preloaded one is not wanted.
        preloaded->cancel();
        if (preloaded->isRunning())
            connect(preloaded, &PictureLoadJob::finished, preloaded, &QObject::deleteLater);
        else
            preloaded->deleteLater();
    }
    if (m_job) {
        // The newer open wins. The old job ends on its own thread after its current batch
        // of rows and goes away then; nothing of it reaches the windows any more.
        PictureLoadJob *old = m_job;
        old->disconnect(this);
        old->cancel();
        connect(old, &PictureLoadJob::finished, old, &QObject::deleteLater);
    }
    auto *job = new PictureLoadJob(path, this);
    job->setMemory(&m_memory);
    adopt(job);
    job->start();
}

void PictureOpening::adopt(PictureLoadJob *job)
{
    if (!m_job) {
        PictureWindow *wing = m_app.existingWingWindow();
        m_wingWasVisible = wing && wing->isVisible();
    }
    m_job = job;
    m_idle.stop();
    m_arrivingLater.stop();
    if (!m_loadingShown)
        m_showLoading.start();
    connect(job, &PictureLoadJob::arriving, this, &PictureOpening::arriving);
    connect(job, &PictureLoadJob::rowsReady, this, &PictureOpening::rowsReady);
    connect(job, &PictureLoadJob::finished, this, &PictureOpening::finished);
    m_clock.start();
    setLoading(true);
    showTitle();
    // A preloaded picture may be further on: what it has already told, it tells now.
    if (job->hasFinished())
        finished();
    else if (!job->arrivingImage().isNull())
        showArriving();
}

void PictureOpening::setArrivingAfter(int milliseconds)
{
    m_arrivingAfter = milliseconds;
    m_showLoading.setInterval(milliseconds);
}

void PictureOpening::cancel()
{
    if (m_job)
        m_job->cancel();
}

void PictureOpening::arriving()
{
    // A picture whole within moments goes straight to the window: showing its rows on the way
    // would only cost the window a round of layouts and paints.
    const qint64 early = m_arrivingAfter - m_clock.elapsed();
    if (early > 0) {
        m_arrivingLater.start(int(early));
        return;
    }
    showArriving();
}

void PictureOpening::showLoading()
{
    m_showLoading.stop();
    if (m_loadingShown || !m_job)
        return;
    m_loadingShown = true;
    Q_EMIT loadingShown();
}

void PictureOpening::showArriving()
{
    m_arrivingLater.stop();
    showLoading();
    if (!m_job || m_job->arrivingImage().isNull())
        return;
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
    wing->setLoadingTitle(QFileInfo(m_job->path()).fileName(), percent);
}

void PictureOpening::finished()
{
    PictureLoadJob *job = m_job;
    m_job = nullptr;
    job->deleteLater();
    const QString path = job->path();
    PictureLoad load = job->result();
    m_arrivingLater.stop();
    m_showLoading.stop();
    m_loadingShown = false;
    setLoading(false);
    m_idle.start();

    if (load.failure) {
        // Nothing of the new picture stays: the old one, its title and its place come back,
        // and a window that was hidden before goes back out of sight.
        if (PictureWindow *wing = m_app.existingWingWindow()) {
            wing->clearLoadingTitle();
            wing->endArriving();
            if (!m_wingWasVisible)
                wing->hide();
        }
        if (load.failure->code != Failure::Cancelled)
            reportLoadFailure(m_app.desktop(), *load.failure);
        Q_EMIT loadEnded();
        return;
    }

    const auto picture = std::make_shared<const WingPicture>(std::move(load.image));
    PictureWindow *wing = m_app.wingWindow();
    wing->clearLoadingTitle();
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
    // Until the table shows that it waits, its input waits all the same.
    if (m_job && !m_loadingShown) {
        const QEvent::Type type = event->type();
        const bool input = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
            || type == QEvent::MouseButtonDblClick || type == QEvent::KeyPress || type == QEvent::InputMethod;
        const MainWindow *main = m_app.existingMainWindow();
        auto *widget = qobject_cast<QWidget *>(watched);
        if (input && main && widget && (widget == main->grid() || main->grid()->isAncestorOf(widget)))
            return true;
    }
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
