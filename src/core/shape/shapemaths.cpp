/*
 * Implements the shape maths by treating each point as a complex number, so that a rotation with
 * scaling is one multiplication. normalised, rotationOnto and rotated build alignedTo and
 * procrustesDistance. procrustesMean repeats alignedAverage until the mean stops moving, and
 * robustMean reruns it without the farthest fifth. fitSimilarity solves a complex least-squares
 * line over the placed junctions only.
 */
#include "core/shape/shapemaths.h"

#include <algorithm>
#include <cmath>

namespace shape {

namespace {
using Complex = std::complex<double>;

Complex toComplex(QPointF point)
{
    return {point.x(), point.y()};
}
QPointF toPoint(Complex z)
{
    return {z.real(), z.imag()};
}

// The Hermitian product sum(conj(a_j) b_j) of two shapes taken as complex vectors.
Complex product(const Points &a, const Points &b)
{
    Complex sum = 0;
    for (size_t j = 0; j < a.size(); ++j)
        sum += std::conj(toComplex(a[j])) * toComplex(b[j]);
    return sum;
}

double squaredDistance(const Points &a, const Points &b)
{
    double sum = 0;
    for (size_t j = 0; j < a.size(); ++j)
        sum += std::norm(toComplex(a[j]) - toComplex(b[j]));
    return sum;
}

// The mean of the shapes after turning each onto `mean`, normalised.
Points alignedAverage(const QList<Points> &normalisedShapes, const Points &mean)
{
    Points sum {};
    for (const Points &shape : normalisedShapes) {
        // Each shape is turned onto the current mean before summing; otherwise shapes in different
        // rotations would partly cancel instead of adding.
        const Points turned = rotated(shape, rotationOnto(shape, mean));
        for (size_t j = 0; j < sum.size(); ++j)
            sum[j] += turned[j];
    }
    // The sum is never divided by the count, because normalising rescales it to centroid size 1
    // anyway.
    return normalised(sum);
}
} // namespace

QPointF centroid(const Points &points)
{
    QPointF sum;
    for (const QPointF &p : points)
        sum += p;
    return sum / double(points.size());
}

double centroidSize(const Points &points)
{
    const QPointF centre = centroid(points);
    double sum = 0;
    for (const QPointF &p : points)
        sum += QPointF::dotProduct(p - centre, p - centre);
    return std::sqrt(sum);
}

Points normalised(const Points &points)
{
    const QPointF centre = centroid(points);
    const double size = centroidSize(points);
    Points out;
    for (size_t j = 0; j < points.size(); ++j)
        out[j] = size > 0 ? (points[j] - centre) / size : QPointF();
    return out;
}

Complex rotationOnto(const Points &shape, const Points &target)
{
    // sum |t_j - r s_j|^2 is least for r along sum(conj(s_j) t_j).
    const Complex p = product(shape, target);
    const double length = std::abs(p);
    // When the product is 0, no rotation fits better than another, so the identity is returned.
    return length > 0 ? p / length : Complex(1, 0);
}

Points rotated(const Points &points, Complex rotation)
{
    Points out;
    for (size_t j = 0; j < points.size(); ++j)
        out[j] = toPoint(rotation * toComplex(points[j]));
    return out;
}

Points alignedTo(const Points &shape, const Points &target)
{
    const Points a = normalised(shape);
    const Points b = normalised(target);
    return rotated(a, rotationOnto(a, b));
}

double procrustesDistance(const Points &a, const Points &b)
{
    // For unit shapes min over r of |b - r a|^2 is 2 - 2 |<a, b>|.
    const Complex p = product(normalised(a), normalised(b));
    // The value is clamped at 0 because rounding can push the product's length just above 1 for
    // identical shapes, and the square root would then give NaN.
    return std::sqrt(std::max(0.0, 2 - 2 * std::abs(p)));
}

Points mirrored(const Points &points)
{
    Points out = points;
    for (QPointF &p : out)
        p.setX(-p.x());
    return out;
}

Points swapped(const Points &points, int a, int b)
{
    Points out = points;
    // Junction numbers outside the valid range leave the shape unchanged.
    if (wing::isJunction(a) && wing::isJunction(b))
        std::swap(out[size_t(a - 1)], out[size_t(b - 1)]);
    return out;
}

std::optional<Points> procrustesMean(const QList<Points> &shapes)
{
    if (shapes.isEmpty())
        return std::nullopt;
    QList<Points> unit;
    unit.reserve(shapes.size());
    for (const Points &shape : shapes)
        unit << normalised(shape);
    // The first shape seeds the mean and so fixes its orientation.
    Points mean = unit.constFirst();
    // It settles in a few rounds; the bound only guards against shapes that keep it turning.
    for (int round = 0; round < 50; ++round) {
        Points next = alignedAverage(unit, mean);
        // Turning the new mean back onto the old one stops its rotation from drifting between
        // rounds, so the settle test measures a change of shape, not of orientation.
        next = rotated(next, rotationOnto(next, mean));
        const bool settled = squaredDistance(next, mean) < 1e-18;
        mean = next;
        if (settled)
            break;
    }
    return mean;
}

std::optional<Points> robustMean(const QList<Points> &shapes)
{
    const std::optional<Points> first = procrustesMean(shapes);
    // This is integer division: fewer than 5 shapes drop none and keep the first mean, while 12
    // shapes drop 2.
    const qsizetype dropped = shapes.size() / 5;
    if (!first || dropped == 0)
        return first;
    QList<std::pair<double, qsizetype>> byDistance;
    for (qsizetype i = 0; i < shapes.size(); ++i)
        byDistance.append({procrustesDistance(shapes.at(i), *first), i});
    // The pairs sort by distance first, and ties go to the lower index.
    std::sort(byDistance.begin(), byDistance.end());
    QList<Points> kept;
    for (qsizetype i = 0; i < shapes.size() - dropped; ++i)
        kept << shapes.at(byDistance.at(i).second);
    return procrustesMean(kept);
}

QPointF Similarity::map(QPointF point) const
{
    return toPoint(scale * toComplex(point) + shift);
}

std::optional<Similarity> fitSimilarity(const Points &from, const Points &to, Placed placed)
{
    const double count = double(placed.count());
    if (count < 2)
        return std::nullopt;
    Complex fromCentre = 0;
    Complex toCentre = 0;
    for (size_t j = 0; j < from.size(); ++j) {
        if (placed.test(j)) {
            fromCentre += toComplex(from[j]);
            toCentre += toComplex(to[j]);
        }
    }
    // count is at least 2 here, so the centroids are true means.
    fromCentre /= count;
    toCentre /= count;
    // Least squares of sum |t_j - (a f_j + b)|^2: a = <f, t> / <f, f> over the centred points.
    Complex cross = 0;
    double spread = 0;
    for (size_t j = 0; j < from.size(); ++j) {
        if (!placed.test(j))
            continue;
        const Complex f = toComplex(from[j]) - fromCentre;
        cross += std::conj(f) * (toComplex(to[j]) - toCentre);
        spread += std::norm(f);
    }
    // All the placed from-points coincide, so no scale can be fitted.
    if (spread <= 0)
        return std::nullopt;
    Similarity fit;
    fit.scale = cross / spread;
    // The shift is chosen so that the from-centroid maps exactly onto the to-centroid.
    fit.shift = toCentre - fit.scale * fromCentre;
    return fit;
}

} // namespace shape
