// The wing picture window: the scanned wing at one screen pixel per picture pixel, with
// scroll bars; the surface on which junctions are clicked.
#pragma once

#include <QWidget>

class Venalis;

class frmwing : public QWidget
{
    Q_OBJECT

public:
    explicit frmwing(Venalis &app);
    void load();

private:
    Venalis &m_app;
};
