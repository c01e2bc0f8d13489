/*
 * Runs the picture's makeLevels on a helper thread and reports back on this object's thread
 * through queued calls. m_pending keeps at most one levelMade waiting, and done follows only a
 * complete run.
 */
#include "core/picture/picturelevelmaker.h"

#include <QMetaObject>

PictureLevelMaker::PictureLevelMaker(SharedWingPicture picture, QObject *parent)
    : QObject(parent)
    , m_picture(std::move(picture))
{ }

PictureLevelMaker::~PictureLevelMaker()
{
    m_stop.store(true, std::memory_order_relaxed);
    if (m_thread.joinable())
        m_thread.join();
    // What the helper posted to this object goes with it.
}

void PictureLevelMaker::start()
{
    // A second call, or a null picture, does nothing, so there is never more than one helper.
    if (m_thread.joinable() || !m_picture)
        return;
    m_thread = std::thread([this] {
        const bool all = m_picture->makeLevels(m_stop, [this] {
            if (!m_pending.exchange(true, std::memory_order_acq_rel)) {
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        // Cleared before the emit, so a level finished during it queues a fresh
                        // notice.
                        m_pending.store(false, std::memory_order_release);
                        Q_EMIT levelMade();
                    },
                    Qt::QueuedConnection);
            }
        });
        // False when stopped early; then done never comes and isDone stays false.
        if (all) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_done = true;
                    Q_EMIT levelMade();
                    Q_EMIT done();
                },
                Qt::QueuedConnection);
        }
    });
}
