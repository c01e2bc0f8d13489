// The picture being loaded, as the document knows it: where its load stands (loading, rows
// arriving, loaded, failed, cancelled), the rows that have arrived and the progress. The load
// runs on a worker thread; the document keeps its old picture until the new one is whole and
// then takes it. Windows follow the signals here on their own; nobody steers them step by step.
#pragma once

#include "core/desktop/failure.h"
#include "core/picture/picturememory.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <optional>

class MeasurementDocument;
class PictureLoadJob;

class PictureLoading : public QObject
{
    Q_OBJECT

public:
    enum class State {
        // No load has run yet.
        Idle,
        // Reading and decoding; nothing of the picture is shown yet.
        Loading,
        // Its first rows are there to be shown (a JPEG that takes a while).
        Arriving,
        // The picture is the document's.
        Loaded,
        // The document keeps the picture it had: see failure().
        Failed,
        Cancelled,
    };
    Q_ENUM(State)

    // How the view takes the picture: a picture opens at actual size, but the next one of a
    // folder (or the picture an undo goes back to) keeps the zoom the user works at.
    enum class Zoom {
        ActualSize,
        Kept,
    };

    explicit PictureLoading(MeasurementDocument &document);
    ~PictureLoading() override;

    // Starts loading the picture; a load still running is cancelled first. A picture preloaded
    // from the same path is taken over as it stands, whole or still arriving.
    void open(const QString &path, Zoom zoom = Zoom::ActualSize);
    // Starts reading and decoding a picture that open() is about to be asked for (the one
    // named on the command line, while the splash shows); nothing else follows it until then.
    // Does nothing while another load runs or waits.
    void preload(const QString &path);
    PictureLoadJob *preloaded() const;
    // Gives up the running load, if any: the document stays as it was before it started.
    void cancel();

    State state() const { return m_state; }
    bool isLoading() const { return m_state == State::Loading || m_state == State::Arriving; }
    // The running load (null when none runs), for those that follow its progress closely.
    PictureLoadJob *job() const;
    // The picture being loaded, or the one the last load was for.
    QString path() const { return m_path; }
    // Whether the last load asked to keep the zoom (see Zoom).
    bool keepsZoom() const { return m_zoom == Zoom::Kept; }
    // While rows arrive: the picture being filled, of which only the first rows() may be read.
    QImage arrivingImage() const;
    int rows() const;
    // How far a long load has come, in whole percent; -1 for a load too short to tell.
    int percent() const;
    // Why the last load failed.
    const std::optional<Failure> &failure() const { return m_failure; }
    // Whether the load has run long enough to be shown as waiting (a greyed table, say).
    bool isLoadingShown() const { return m_loadingShown; }

    // How long (milliseconds) a load runs before its rows show as they arrive and it is shown
    // as waiting; a test that watches the arriving rows sets 0, whatever the machine's speed.
    void setArrivingAfter(int milliseconds);
    // Where the pictures' memory comes from: the last one let go is kept for the next.
    PictureMemory &memory() { return m_memory; }

Q_SIGNALS:
    void stateChanged(PictureLoading::State state);
    // More rows are there, or the progress moved on.
    void rowsArrived();
    // The load has run long enough to be shown as waiting; a shorter one is not, to spare the
    // windows a round of paints.
    void loadingShown();

private:
    void adopt(PictureLoadJob *job);
    void arriving();
    void showArriving();
    void showLoading();
    void rowsReady();
    void finished();
    void setState(State state);

    MeasurementDocument &m_document;
    QPointer<PictureLoadJob> m_job;
    QPointer<PictureLoadJob> m_preloaded;
    State m_state = State::Idle;
    QString m_path;
    Zoom m_zoom = Zoom::ActualSize;
    std::optional<Failure> m_failure;
    QElapsedTimer m_clock;
    PictureMemory m_memory;
    // Once no picture has loaded for a while, the spare memory goes back to the system.
    QTimer m_idle;
    QTimer m_arrivingLater;
    QTimer m_showLoading;
    qint64 m_arrivingAfter = 0;
    bool m_loadingShown = false;
};
