// The guide window: the wing drawing with a marker on the junction to click next. It reads
// the document's cursor once, when it is made; afterwards it is told which marker to show.
#pragma once

#include "core/wing/wingtable.h"

#include <QPixmap>
#include <QWidget>
#include <array>

class QLabel;
class QSvgRenderer;
struct WindowContext;
class WingpointLabel;

class GuideWindow : public QWidget
{
    Q_OBJECT

public:
    // The drawing, shown one drawing pixel per screen pixel, fills the client area.
    static constexpr int ClientWidth = 310;
    static constexpr int ClientHeight = 159;

    explicit GuideWindow(WindowContext &context);
    // The creation steps: stored position, sizes and fonts, the cursor's marker. Whoever
    // creates the window pins it when that is chosen.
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

Q_SIGNALS:
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void restorePosition();
    void sizeMarkers();
    void placeMarkers();
    void saveLayout();

    WindowContext &m_context;
    QSvgRenderer *m_drawing = nullptr;
    QPixmap m_rendered;
    std::array<WingpointLabel *, wing::Junctions> m_wingpoints {};
};
