/*
 * Predicts where a wing's junction will lie. predictJunction gathers the wing's other placed
 * junctions and fits the reference shape onto them. When that fit fails, it falls back on medians
 * over earlier wings: of the junction's own place, or of its offset from one placed junction.
 * medianOnEarlier does that averaging and skips any earlier wing that lacks either point.
 */
#include "core/shape/junctionprediction.h"

#include <QLocale>
#include <algorithm>

namespace shape {

namespace {
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    // For an even count this is the mean of the two middle values, so {1, 4, 6, 9} gives (4 + 6) /
    // 2 = 5; medianOnEarlier never calls it on an empty list.
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

// The median point, coordinate by coordinate, of the offsets of `junction` from `from` (or
// of its places when from is 0) on the earlier wings that have both.
std::optional<QPointF> medianOnEarlier(
    const QList<QStringList> &earlier, int junction, int from, const QLocale &locale)
{
    QList<double> xs;
    QList<double> ys;
    for (const QStringList &values : earlier) {
        const auto at = wing::junctionPoint(values, junction, locale);
        // With from 0 the origin is (0, 0), so the offset is the junction's own place.
        const auto origin
            = from ? wing::junctionPoint(values, from, locale) : std::optional<QPointF>(QPointF());
        if (!at || !origin)
            continue;
        xs << at->x() - origin->x();
        ys << at->y() - origin->y();
    }
    if (xs.isEmpty())
        return std::nullopt;
    return QPointF(median(xs), median(ys));
}
} // namespace

std::optional<QPointF> predictJunction(const QStringList &values, int junction, const Points &reference,
    const QList<QStringList> &earlier, const QLocale &locale)
{
    if (!wing::isJunction(junction))
        return std::nullopt;
    Points placedPoints {};
    Placed placed;
    int lastPlaced = 0;
    for (int j = 1; j <= wing::Junctions; ++j) {
        if (j == junction)
            continue;
        if (const auto point = wing::junctionPoint(values, j, locale)) {
            placedPoints[size_t(j - 1)] = *point;
            placed.set(size_t(j - 1));
            // The highest-numbered other junction that is placed; the fallback below measures the
            // offset from it.
            lastPlaced = j;
        }
    }
    // This fails with fewer than two placed junctions, or when their reference points coincide.
    if (const auto fit = fitSimilarity(reference, placedPoints, placed))
        return fit->map(reference[size_t(junction - 1)]);
    if (placed.none())
        return medianOnEarlier(earlier, junction, 0, locale);
    // One junction placed: its offset on the earlier wings.
    if (const auto offset = medianOnEarlier(earlier, junction, lastPlaced, locale))
        return placedPoints[size_t(lastPlaced - 1)] + *offset;
    return std::nullopt;
}

} // namespace shape
