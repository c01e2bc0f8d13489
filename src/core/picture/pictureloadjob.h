// One picture file read and decoded on a worker thread, so that the windows keep answering
// while a large scan loads. Tells the main thread when a JPEG picture starts to arrive and how
// many of its rows are final, and hands back the whole picture or the failure at the end.
#pragma once

#include "core/picture/pictureloader.h"

#include <QImage>
#include <QObject>
#include <atomic>
#include <thread>

class PictureLoadJob : public QObject
{
    Q_OBJECT

public:
    explicit PictureLoadJob(const QString &path, QObject *parent = nullptr);
    // Cancels a load still running and waits for its thread: the picture it was filling is
    // never touched after this.
    ~PictureLoadJob() override;

    const QString &path() const { return m_path; }

    // Where the picture's memory comes from; set before start(), and it must outlive the job.
    void setMemory(PictureMemory *memory) { m_memory = memory; }
    // Starts the worker thread; once only.
    void start();
    // Asks the worker to give up. A JPEG stops after its current batch of rows; Qt's readers
    // cannot stop, and their picture is thrown away. finished() still follows, with a
    // Cancelled failure (unless the load had already ended).
    void cancel();
    bool isCancelled() const { return m_cancel.load(std::memory_order_relaxed); }

    bool isRunning() const { return m_running; }
    // finished() has been emitted: result() holds the picture or the failure.
    bool hasFinished() const { return m_finished; }
    // The JPEG picture being filled, shared with the decoder (null before arriving() and for
    // other formats); only the first rowsReady() rows may be read, and only a copy.
    const QImage &arrivingImage() const { return m_arriving; }
    int rows() const { return m_rows; }
    // After finished(): the picture or the failure.
    const PictureLoad &result() const { return m_result; }

Q_SIGNALS:
    void arriving();
    // Some more rows are final (coalesced: at most one signal waits in the event queue).
    void rowsReady(int rows);
    void finished();

private:
    void deliverRows();

    QString m_path;
    PictureMemory *m_memory = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_cancel {false};
    std::atomic<int> m_latestRows {0};
    std::atomic<bool> m_rowsPending {false};
    bool m_running = false;
    bool m_finished = false;
    QImage m_arriving;
    int m_rows = 0;
    PictureLoad m_result;
};
