// Where the next junction of a wing will lie, so that the picture window can show it and bring
// it into view before the user looks for it.
#pragma once

#include "core/shape/shapemaths.h"

#include <QList>
#include <QStringList>
#include <optional>

class QLocale;

namespace shape {

// The likely place of `junction` in the wing whose cells are `values`, in the units of those
// cells. With two or more of its other junctions placed, the reference shape is fitted onto
// them (a least-squares similarity) and the junction read off it. With fewer, the wings
// `earlier` measured on pictures of the same size say it, since scans of a series are placed
// alike: junction A lies at the median of where it lay on them, and with one junction placed
// the next one at the median of its offset from that one. Nothing when neither is known.
std::optional<QPointF> predictJunction(const QStringList &values, int junction, const Points &reference,
    const QList<QStringList> &earlier, const QLocale &locale);

} // namespace shape
