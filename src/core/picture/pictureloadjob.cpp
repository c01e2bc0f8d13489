#include "core/picture/pictureloadjob.h"

#include <QMetaObject>

PictureLoadJob::PictureLoadJob(const QString &path, QObject *parent)
    : QObject(parent)
    , m_path(path)
{ }

PictureLoadJob::~PictureLoadJob()
{
    m_cancel.store(true, std::memory_order_relaxed);
    if (m_thread.joinable())
        m_thread.join();
    // What the worker posted to this object goes with it.
}

void PictureLoadJob::start()
{
    if (m_thread.joinable() || m_running)
        return;
    m_running = true;
    m_thread = std::thread([this] {
        PictureLoadHooks hooks;
        hooks.cancel = &m_cancel;
        hooks.memory = m_memory;
        hooks.arriving = [this](const QImage &image) {
            // The copy shares the pixels; it is made here so that the main thread never
            // races the decoder for the picture's header.
            QMetaObject::invokeMethod(
                this,
                [this, image] {
                    m_arriving = image;
                    Q_EMIT arriving();
                },
                Qt::QueuedConnection);
        };
        hooks.rowsReady = [this](int rows) {
            m_latestRows.store(rows, std::memory_order_release);
            // One delivery at a time in the event queue: a fast decoder must not flood the
            // main thread with events it would only repaint for.
            if (!m_rowsPending.exchange(true, std::memory_order_acq_rel))
                QMetaObject::invokeMethod(this, &PictureLoadJob::deliverRows, Qt::QueuedConnection);
        };
        PictureLoad load = loadPicture(m_path, hooks);
        QMetaObject::invokeMethod(
            this,
            [this, load = std::move(load)]() mutable {
                if (m_thread.joinable())
                    m_thread.join();
                m_running = false;
                m_result = std::move(load);
                if (!m_result.failure && isCancelled()) {
                    // Cancelled after the last row: the picture is not wanted either.
                    m_result = {QImage(), loadCancelled()};
                }
                if (m_result.failure)
                    m_arriving = QImage();
                m_finished = true;
                Q_EMIT finished();
            },
            Qt::QueuedConnection);
    });
}

void PictureLoadJob::cancel()
{
    m_cancel.store(true, std::memory_order_relaxed);
}

void PictureLoadJob::deliverRows()
{
    m_rowsPending.store(false, std::memory_order_release);
    const int rows = m_latestRows.load(std::memory_order_acquire);
    if (!m_running || rows == m_rows)
        return;
    m_rows = rows;
    Q_EMIT rowsReady(rows);
}
