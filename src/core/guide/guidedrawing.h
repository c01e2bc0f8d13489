// The guide's wing drawing: where its markers sit and the junction each one points at. The
// guide window draws them; the shape check takes the junctions as its reference shape until
// enough wings are measured.
#pragma once

#include <QPoint>
#include <QString>

namespace guidedrawing {

// The marker's caption ("A >     New Wing", "B >" ...) and its top-left corner on the
// drawing, for junction 1 (A) to wing::Junctions; an empty caption and (0, 0) for any other.
QString markerCaption(int junction);
QPoint markerCorner(int junction);

// The tip of a marker's ">" touches the centre of the pixel this far right of and below the
// marker's corner: the junction.
inline constexpr QPoint arrowTipInMarker(36, 14);

// The drawing pixel a marker points at: the junction's place on the drawing.
QPoint junctionPoint(int junction);

} // namespace guidedrawing
