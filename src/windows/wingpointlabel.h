// A junction marker of the guide: a transparent label whose caption is drawn so that the tip
// of its ">" lands on a given point, whatever face the desktop puts in for its font.
#pragma once

#include <QLabel>
#include <QPointF>

class WingpointLabel : public QLabel
{
    Q_OBJECT

public:
    WingpointLabel(const QString &caption, QWidget *parent);

    // The point, in label coordinates, that the ">" is to touch; kept when the font changes.
    void aimAt(QPointF tip);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void aim();

    QPointF m_tip;
    QPointF m_textOrigin;
};
