// Shape maths over a wing's junctions, as pure functions: centroid size, Procrustes alignment
// and distance, the generalized Procrustes mean and a similarity fitted to some junctions.
// Points are in any one unit (picture pixels, drawing pixels); a shape scaled to centroid size
// 1 and centred is called normalised.
#pragma once

#include "core/wing/wingtable.h"

#include <QList>
#include <QPointF>
#include <array>
#include <bitset>
#include <complex>
#include <optional>

namespace shape {

// A wing's junctions in order, A first.
using Points = std::array<QPointF, wing::Junctions>;
// Which junctions of a wing are placed (bit j - 1 for junction j).
using Placed = std::bitset<wing::Junctions>;

QPointF centroid(const Points &points);
// The square root of the summed squared distances of the junctions from their centroid.
double centroidSize(const Points &points);
// Centred on the origin and scaled to centroid size 1; a shape of size 0 stays at the origin.
Points normalised(const Points &points);

// The rotation (a unit complex number) that turns normalised `shape` closest onto normalised
// `target` in the least-squares sense: the closed form of the two-dimensional case.
std::complex<double> rotationOnto(const Points &shape, const Points &target);
Points rotated(const Points &points, std::complex<double> rotation);
// `shape` normalised and turned onto the normalised `target`.
Points alignedTo(const Points &shape, const Points &target);

// The Procrustes distance: the least distance between the two normalised shapes over every
// rotation (0 for one shape, at most 2). Neither position, size nor rotation count; a mirror
// image does.
double procrustesDistance(const Points &a, const Points &b);

// The mirror image (x turned over), and the shape with two junctions (from 1) exchanged.
Points mirrored(const Points &points);
Points swapped(const Points &points, int a, int b);

// The generalized Procrustes mean of the shapes, normalised: each is normalised and turned
// onto the mean, which is then recomputed, until it settles. Nothing for no shapes.
std::optional<Points> procrustesMean(const QList<Points> &shapes);
// The same, made robust: computed again without the fifth of the shapes farthest from the
// first mean, so that a few wrong wings do not drag it.
std::optional<Points> robustMean(const QList<Points> &shapes);

// z -> scale * z + shift on the complex plane: rotation, scaling and translation.
struct Similarity
{
    std::complex<double> scale {1, 0};
    std::complex<double> shift {0, 0};
    QPointF map(QPointF point) const;
};
// The similarity that carries `from` closest onto `to` over the placed junctions (least
// squares); nothing with fewer than two placed or when the placed junctions of `from`
// coincide.
std::optional<Similarity> fitSimilarity(const Points &from, const Points &to, Placed placed);

} // namespace shape
