#include "core/document/pictureloading.h"

#include "core/document/measurementdocument.h"
#include "core/picture/pictureloadjob.h"

namespace {
// Progress shows only for loads that take longer than this (milliseconds).
constexpr qint64 progressAfter = 500;
// The rows of a picture show as they arrive, and the load shows as waiting, once it has taken
// this long (milliseconds): about as long as a user takes a change to be instant.
constexpr int arrivingAfter = 100;
// After this long without a load (milliseconds) the user is not stepping through a folder.
constexpr int idleAfter = 5000;
} // namespace

PictureLoading::PictureLoading(MeasurementDocument &document)
    : QObject(&document)
    , m_document(document)
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(idleAfter);
    connect(&m_idle, &QTimer::timeout, this, [this] { m_memory.releaseSpare(); });
    m_arrivingLater.setSingleShot(true);
    connect(&m_arrivingLater, &QTimer::timeout, this, &PictureLoading::showArriving);
    m_showLoading.setSingleShot(true);
    setArrivingAfter(arrivingAfter);
    connect(&m_showLoading, &QTimer::timeout, this, &PictureLoading::showLoading);
}

PictureLoading::~PictureLoading()
{
    // The jobs' destructors stop and wait for their threads, which may still take memory:
    // they go before the memory does.
    qDeleteAll(findChildren<PictureLoadJob *>(Qt::FindDirectChildrenOnly));
}

PictureLoadJob *PictureLoading::job() const
{
    return m_job;
}

PictureLoadJob *PictureLoading::preloaded() const
{
    return m_preloaded;
}

QImage PictureLoading::arrivingImage() const
{
    return m_state == State::Arriving && m_job ? m_job->arrivingImage() : QImage();
}

int PictureLoading::rows() const
{
    return m_state == State::Arriving && m_job ? m_job->rows() : 0;
}

int PictureLoading::percent() const
{
    if (!m_job || m_clock.elapsed() <= progressAfter)
        return -1;
    const QImage &image = m_job->arrivingImage();
    if (image.isNull() || image.height() <= 0)
        return -1;
    return int(qint64(m_job->rows()) * 100 / image.height());
}

void PictureLoading::preload(const QString &path)
{
    if (path.isEmpty() || m_job || m_preloaded)
        return;
    m_preloaded = new PictureLoadJob(path, this);
    m_preloaded->setMemory(&m_memory);
    m_preloaded->start();
}

void PictureLoading::open(const QString &path, Zoom zoom)
{
    if (path.isEmpty())
        return;
    m_zoom = zoom;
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
        // of rows and goes away then; nothing of it reaches the document any more.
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

void PictureLoading::adopt(PictureLoadJob *job)
{
    m_job = job;
    m_path = job->path();
    m_failure.reset();
    m_idle.stop();
    m_arrivingLater.stop();
    if (!m_loadingShown)
        m_showLoading.start();
    connect(job, &PictureLoadJob::arriving, this, &PictureLoading::arriving);
    connect(job, &PictureLoadJob::rowsReady, this, &PictureLoading::rowsReady);
    connect(job, &PictureLoadJob::finished, this, &PictureLoading::finished);
    m_clock.start();
    // A newer load that replaces a running one starts over: its rows have not arrived yet.
    setState(State::Loading);
    // A preloaded picture may be further on: what it has already told, it tells now.
    if (job->hasFinished())
        finished();
    else if (!job->arrivingImage().isNull())
        showArriving();
}

void PictureLoading::setArrivingAfter(int milliseconds)
{
    m_arrivingAfter = milliseconds;
    m_showLoading.setInterval(milliseconds);
}

void PictureLoading::cancel()
{
    if (m_job)
        m_job->cancel();
}

void PictureLoading::arriving()
{
    // A picture whole within moments goes straight to the document: showing its rows on the way
    // would only cost the windows a round of layouts and paints.
    const qint64 early = m_arrivingAfter - m_clock.elapsed();
    if (early > 0) {
        m_arrivingLater.start(int(early));
        return;
    }
    showArriving();
}

void PictureLoading::showLoading()
{
    m_showLoading.stop();
    if (m_loadingShown || !m_job)
        return;
    m_loadingShown = true;
    Q_EMIT loadingShown();
}

void PictureLoading::showArriving()
{
    m_arrivingLater.stop();
    showLoading();
    if (!m_job || m_job->arrivingImage().isNull())
        return;
    if (m_state != State::Arriving)
        setState(State::Arriving);
    else
        Q_EMIT rowsArrived();
}

void PictureLoading::rowsReady()
{
    Q_EMIT rowsArrived();
}

void PictureLoading::finished()
{
    PictureLoadJob *job = m_job;
    m_job = nullptr;
    job->deleteLater();
    PictureLoad load = job->result();
    m_arrivingLater.stop();
    m_showLoading.stop();
    m_loadingShown = false;
    m_idle.start();

    if (load.failure) {
        // Nothing of the new picture stays: the document keeps the picture it had.
        m_failure = load.failure;
        setState(load.failure->code == Failure::Cancelled ? State::Cancelled : State::Failed);
        return;
    }
    // Whoever follows the new picture finds the load over already.
    m_state = State::Loaded;
    m_document.setPicture(job->path(), std::make_shared<const WingPicture>(std::move(load.image)));
    Q_EMIT stateChanged(m_state);
}

void PictureLoading::setState(State state)
{
    m_state = state;
    Q_EMIT stateChanged(state);
}
