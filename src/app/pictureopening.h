// The open-picture command's load, which runs on a worker thread while the windows keep
// answering: shows a JPEG's rows in the picture window as they arrive, says in the window's
// title that the picture is loading, cancels on Escape or a newer open, and makes the picture
// the document's only once it is whole. Until then the document keeps the old picture.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class PictureLoadJob;
class Venalis;

class PictureOpening : public QObject
{
    Q_OBJECT

public:
    explicit PictureOpening(Venalis &app);
    ~PictureOpening() override;

    // Starts loading the picture; a load still running is cancelled first.
    void open(const QString &path);
    // Gives up the running load, if any: the document, the windows and the view stay as
    // they were before it started.
    void cancel();
    bool isLoading() const;
    // The running load (null when none runs), for those that follow its progress.
    PictureLoadJob *job() const;

    // The picture window's title while `fileName` loads: `percent` below 0 leaves out the
    // progress; `arriving` says that presses are not yet recorded.
    static QString loadingTitle(const QString &fileName, int percent, bool arriving);

Q_SIGNALS:
    void loadingChanged(bool loading);
    // The load ended: the picture is the document's, or it failed or was cancelled.
    void loadEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arriving();
    void rowsReady();
    void finished();
    void showTitle();
    void setLoading(bool loading);

    Venalis &m_app;
    QPointer<PictureLoadJob> m_job;
    // Whether the picture window was on screen before the load showed the arriving rows in
    // it: a failed first open leaves it hidden again.
    bool m_wingWasVisible = false;
    QElapsedTimer m_clock;
    bool m_filtering = false;
};
