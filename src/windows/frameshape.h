// The navigation frame `picture1`: a rectangle outline one pixel wide in the window-text
// colour, transparent inside and to the mouse.
#pragma once

#include <QWidget>

class FrameShape : public QWidget
{
    Q_OBJECT

public:
    explicit FrameShape(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
