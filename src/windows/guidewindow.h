// The guide window: the wing drawing with a marker on the junction to click next. It reads
// the table's cursor once, when it is made; afterwards the table says which marker to show.
#pragma once

#include <QPixmap>
#include <QWidget>
#include <array>

class QLabel;
class QSvgRenderer;
class Venalis;
class WingpointLabel;

class Frmguide : public QWidget
{
    Q_OBJECT

public:
    // The drawing, shown one drawing pixel per screen pixel, fills the client area.
    static constexpr int ClientWidth = 310;
    static constexpr int ClientHeight = 159;

    explicit Frmguide(Venalis &app);
    // The creation steps: stored position, sizes and fonts, the cursor's marker, the pin.
    void load();

    // Hides the seven junction markers.
    void clearwingpoints();
    // Hides every marker and, for junction 1 to 7, shows that junction's marker.
    void showMarker(int junction);

    // Marker 1 to 7 (junction A to G); null for any other number.
    QLabel *wingpoint(int junction) const;

    // The caption of a marker and the drawing's point its ">" aims at.
    static QString markerCaption(int junction);
    static QPoint junctionPoint(int junction);

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void restorePosition();
    void sizeMarkers();
    void placeMarkers();
    void pinIfChosen();
    void saveLayout();

    Venalis &m_app;
    QSvgRenderer *m_drawing = nullptr;
    QPixmap m_rendered;
    std::array<WingpointLabel *, 7> m_wingpoints {};
};
