// Makes a shown picture's reduced copies (the thumbnail's and the halvings for zoomed-out
// views) on a helper thread, so that no paint waits for them: the windows draw from what is
// made so far and draw again when told that more is there.
#pragma once

#include "core/picture/wingpicture.h"

#include <QObject>
#include <atomic>
#include <thread>

class PictureLevelMaker : public QObject
{
    Q_OBJECT

public:
    explicit PictureLevelMaker(SharedWingPicture picture, QObject *parent = nullptr);
    // Stops the helper between two rows and waits for it.
    ~PictureLevelMaker() override;

    void start();
    const SharedWingPicture &picture() const { return m_picture; }
    bool isDone() const { return m_done; }

Q_SIGNALS:
    // One more reduced copy is there (coalesced: at most one waits in the event queue).
    void levelMade();
    // All are there.
    void done();

private:
    SharedWingPicture m_picture;
    std::thread m_thread;
    std::atomic<bool> m_stop {false};
    std::atomic<bool> m_pending {false};
    bool m_done = false;
};
