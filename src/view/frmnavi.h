// The navigation window: the whole picture reduced, with a frame round the part in view.
#pragma once

#include <QWidget>

class Venalis;

class Frmnavi : public QWidget
{
    Q_OBJECT

public:
    explicit Frmnavi(Venalis &app);
    void load();

private:
    Venalis &m_app;
};
