// The open-picture command's load, which runs on a worker thread while the windows keep
// answering: shows a JPEG's rows in the picture window as they arrive, says in the window's
// title that the picture is loading, cancels on Escape or a newer open, and makes the picture
// the document's only once it is whole. Until then the document keeps the old picture.
#pragma once

#include "core/picture/picturememory.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class PictureLoadJob;
class Venalis;

class PictureOpening : public QObject
{
    Q_OBJECT

public:
    explicit PictureOpening(Venalis &app);
    ~PictureOpening() override;

    // Starts loading the picture; a load still running is cancelled first. A picture preloaded
    // from the same path is taken over as it stands, whole or still arriving.
    void open(const QString &path);
    // Starts reading and decoding a picture that open() is about to be asked for (the one
    // named on the command line, while the splash shows), touching no window and no command
    // until then. Does nothing while another load runs or waits.
    void preload(const QString &path);
    // The preloaded picture's load, until open() takes it over or drops it.
    PictureLoadJob *preloaded() const;
    // Gives up the running load, if any: the document, the windows and the view stay as
    // they were before it started.
    void cancel();
    bool isLoading() const;
    // The running load (null when none runs), for those that follow its progress.
    PictureLoadJob *job() const;
    // How long (milliseconds) a load runs before its rows show as they arrive and the table
    // greys; a test that watches the arriving rows sets 0, whatever the machine's speed.
    void setArrivingAfter(int milliseconds);

    // Where the pictures' memory comes from: the last one let go is kept for the next.
    PictureMemory &memory() { return m_memory; }

Q_SIGNALS:
    void loadingChanged(bool loading);
    // The load has run long enough to be shown as waiting (a greyed table, say); a shorter one
    // is not, to spare the windows a round of paints. Until then the table's input waits all the
    // same.
    void loadingShown();
    // The load ended: the picture is the document's, or it failed or was cancelled.
    void loadEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void adopt(PictureLoadJob *job);
    void arriving();
    void showArriving();
    void showLoading();
    void rowsReady();
    void finished();
    void showTitle();
    void setLoading(bool loading);

    Venalis &m_app;
    QPointer<PictureLoadJob> m_job;
    QPointer<PictureLoadJob> m_preloaded;
    // Whether the picture window was on screen before the load showed the arriving rows in
    // it: a failed first open leaves it hidden again.
    bool m_wingWasVisible = false;
    QElapsedTimer m_clock;
    PictureMemory m_memory;
    // Once no picture has loaded for a while, the spare memory goes back to the system.
    QTimer m_idle;
    QTimer m_arrivingLater;
    QTimer m_showLoading;
    qint64 m_arrivingAfter = 0;
    bool m_loadingShown = false;
    bool m_filtering = false;
};
