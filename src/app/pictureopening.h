// What the program does around a picture's load, beyond what each window follows on its own:
// the picture window comes up when the picture's rows arrive or it is whole, a failed first
// open hides it again, a failure is reported, Escape in any window gives the load up, and the
// table takes no input while it waits.
#pragma once

#include "core/document/pictureloading.h"

#include <QObject>

class Venalis;

class PictureOpening : public QObject
{
    Q_OBJECT

public:
    explicit PictureOpening(Venalis &app);
    ~PictureOpening() override;

Q_SIGNALS:
    // The load ended and the windows show its outcome: the picture is the document's and in
    // view, or it failed or was cancelled.
    void loadEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stateChanged(PictureLoading::State state);
    void showPictureWindow();

    Venalis &m_app;
    PictureLoading &m_loading;
    // Whether the picture window was on screen before the load showed the arriving rows in
    // it: a failed first open leaves it hidden again.
    bool m_wingWasVisible = false;
    bool m_filtering = false;
};
