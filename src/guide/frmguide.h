// The guide window: a wing drawing with a marker on the junction to click next.
#pragma once

#include <QWidget>

class Venalis;

class Frmguide : public QWidget
{
    Q_OBJECT

public:
    explicit Frmguide(Venalis &app);
    void load();

    // Hides the seven junction markers.
    void clearwingpoints();
    // Hides every marker and, for junction 1 to 7, shows that junction's marker.
    void showMarker(int junction);

private:
    Venalis &m_app;
};
