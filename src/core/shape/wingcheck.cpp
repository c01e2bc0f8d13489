#include "core/shape/wingcheck.h"

#include "core/guide/guidedrawing.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace shape {

namespace {
// However alike the wings, a distance this far above the table's median is still ordinary:
// a wing's natural variation plus the clicking, in units of its centroid size.
constexpr double ownReferenceFloor = 0.03;
// Real wings differ from the guide's drawing more than from one another, and alike: while
// the drawing is the reference, a wing is only flagged well beyond the nearer wings' distance.
constexpr double guideReferenceFloor = 0.05;
constexpr double guideReferenceRatio = 1.5;
// With a few wings, most of them may be wrong and carry the median with them; however the
// drawing differs from real wings, no right wing lies this far from it.
constexpr double guideReferenceCeiling = 0.3;
// The modified z-score beyond which a size is unlike the others' (Iglewicz and Hoaglin).
constexpr double sizeScoreLimit = 3.5;
constexpr double madToSigma = 0.6745;
// Fewer sizes than this say nothing about which one is odd.
constexpr qsizetype sizesForRule = 4;

double quantile(QList<double> sorted, double q)
{
    if (sorted.isEmpty())
        return 0;
    const double at = q * double(sorted.size() - 1);
    const auto below = qsizetype(std::floor(at));
    const qsizetype above = std::min(below + 1, sorted.size() - 1);
    return sorted.at(below) + (at - double(below)) * (sorted.at(above) - sorted.at(below));
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return quantile(values, 0.5);
}

QString junctionName(int junction)
{
    return QString(wing::junctionLetter(junction));
}

QString sizeText(double value, bool millimetres)
{
    return millimetres ? QStringLiteral("%1 mm").arg(value, 0, 'f', 2)
                       : QStringLiteral("%1 px").arg(value, 0, 'f', 0);
}

// Flags the sizes unlike the others' among the wings given (indices into verdicts).
void flagSizes(QList<Verdict> &verdicts, const QList<qsizetype> &group, bool millimetres)
{
    if (group.size() < sizesForRule)
        return;
    const auto sizeOf = [&](qsizetype i) {
        return millimetres ? *verdicts.at(i).sizeMillimetres : *verdicts.at(i).sizePixels;
    };
    QList<double> sizes;
    for (qsizetype i : group)
        sizes << sizeOf(i);
    const double middle = median(sizes);
    QList<double> deviations;
    for (double s : sizes)
        deviations << std::abs(s - middle);
    const double mad = median(deviations);
    if (mad <= 0)
        return;
    for (qsizetype i : group) {
        Verdict &v = verdicts[i];
        if (v.status != Status::Ok || std::abs(madToSigma * (sizeOf(i) - middle) / mad) <= sizeScoreLimit)
            continue;
        v.status = Status::Size;
        v.reason = QStringLiteral("Its size, %1, is far from the others' (median %2)")
                       .arg(sizeText(sizeOf(i), millimetres), sizeText(middle, millimetres));
    }
}

QString missingJunctions(const QStringList &values, const QLocale &locale)
{
    QStringList missing;
    for (int j = 1; j <= wing::Junctions; ++j) {
        if (!wing::junctionPoint(values, j, locale))
            missing << junctionName(j);
    }
    if (missing.size() == 1)
        return QStringLiteral("Junction %1 is not placed").arg(missing.constFirst());
    const QString last = missing.takeLast();
    return QStringLiteral("Junctions %1 and %2 are not placed").arg(missing.join(QStringLiteral(", ")), last);
}
} // namespace

QString statusName(Status status)
{
    switch (status) {
    case Status::Ok:
        return QStringLiteral("ok");
    case Status::Outlier:
        return QStringLiteral("outlier");
    case Status::Swapped:
        return QStringLiteral("swapped");
    case Status::Mirrored:
        return QStringLiteral("mirrored");
    case Status::Size:
        return QStringLiteral("size");
    case Status::Incomplete:
        return QStringLiteral("incomplete");
    }
    return {};
}

const Verdict *Check::verdict(int wing) const
{
    for (const Verdict &v : verdicts) {
        if (v.wing == wing)
            return &v;
    }
    return nullptr;
}

Points guideShape()
{
    Points points;
    for (int j = 1; j <= wing::Junctions; ++j)
        points[size_t(j - 1)] = QPointF(guidedrawing::junctionPoint(j)) + QPointF(0.5, 0.5);
    return points;
}

QString junctionLetters(const QList<int> &junctions)
{
    QStringList letters;
    for (int j : junctions)
        letters << junctionName(j);
    return letters.join(QLatin1Char(' '));
}

QByteArray csvReport(const Check &check)
{
    QByteArray out = "wing,status,distance,centroid_size_px,centroid_size_mm,junctions\r\n";
    const auto number = [](const std::optional<double> &value, int decimals) {
        return value ? QByteArray::number(*value, 'f', decimals) : QByteArray();
    };
    for (const Verdict &v : check.verdicts) {
        out += QByteArray::number(v.wing) + ',' + statusName(v.status).toLatin1() + ','
            + number(v.distance, 4) + ',' + number(v.sizePixels, 1) + ',' + number(v.sizeMillimetres, 3) + ','
            + junctionLetters(v.junctions).toLatin1() + "\r\n";
    }
    return out;
}

std::optional<Points> wingPoints(const QStringList &values, const QLocale &locale)
{
    Points points;
    for (int j = 1; j <= wing::Junctions; ++j) {
        const auto point = wing::junctionPoint(values, j, locale);
        if (!point)
            return std::nullopt;
        points[size_t(j - 1)] = *point;
    }
    return points;
}

Check checkWings(const QList<WingInput> &wings, const QLocale &locale)
{
    Check check;
    QList<Points> shapes; // of the complete wings, in the order of `complete`
    QList<qsizetype> complete; // indices into check.verdicts
    for (const WingInput &input : wings) {
        if (wing::filled(input.values) == wing::Filled::Empty)
            continue;
        Verdict v;
        v.wing = input.wing;
        const std::optional<Points> points = wingPoints(input.values, locale);
        if (!points) {
            v.status = Status::Incomplete;
            v.reason = wing::isComplete(input.values) ? QStringLiteral("A value is not a number")
                                                      : missingJunctions(input.values, locale);
            check.verdicts << v;
            continue;
        }
        v.sizePixels = centroidSize(*points);
        if (input.picture) {
            if (const auto perMillimetre = input.picture->pixelsPerMillimetre())
                v.sizeMillimetres = *v.sizePixels / *perMillimetre;
        }
        complete << check.verdicts.size();
        shapes << *points;
        check.verdicts << v;
    }
    if (shapes.isEmpty()) {
        check.reference = normalised(guideShape());
        return check;
    }

    check.referenceIsGuide = shapes.size() < wingsForOwnReference;
    check.reference = check.referenceIsGuide ? normalised(guideShape()) : *robustMean(shapes);
    QList<double> distances;
    for (qsizetype k = 0; k < shapes.size(); ++k) {
        const double d = procrustesDistance(shapes.at(k), check.reference);
        check.verdicts[complete.at(k)].distance = d;
        distances << d;
    }
    std::sort(distances.begin(), distances.end());
    const double q1 = quantile(distances, 0.25);
    const double middle = quantile(distances, 0.5);
    const double q3 = quantile(distances, 0.75);
    if (check.referenceIsGuide) {
        // Among a few wings the wrong ones widen the quartiles' spread and may be half the
        // table: the right ones, which lie alike from the drawing, are the lower quartile.
        check.limit
            = std::min(std::max(q1 + guideReferenceFloor, guideReferenceRatio * q1), guideReferenceCeiling);
    } else {
        check.limit = std::max(q3 + 1.5 * (q3 - q1), middle + ownReferenceFloor);
    }

    for (qsizetype k = 0; k < shapes.size(); ++k) {
        Verdict &v = check.verdicts[complete.at(k)];
        const Points &points = shapes.at(k);
        const double d = *v.distance;
        if (d <= check.limit)
            continue;
        // A repair explains the wing when it brings it within the rule and takes away more
        // than half of what sets it apart from the table's ordinary wing.
        const auto explains = [&](double repaired) {
            return repaired <= check.limit && repaired - middle < (d - middle) / 2;
        };
        double bestSwap = d;
        QList<int> pair;
        for (int a = 1; a <= wing::Junctions; ++a) {
            for (int b = a + 1; b <= wing::Junctions; ++b) {
                const double repaired = procrustesDistance(swapped(points, a, b), check.reference);
                if (repaired < bestSwap) {
                    bestSwap = repaired;
                    pair = {a, b};
                }
            }
        }
        const double mirror = procrustesDistance(mirrored(points), check.reference);
        if (explains(mirror) && mirror <= bestSwap) {
            v.status = Status::Mirrored;
            v.reason
                = QStringLiteral("The wing looks mirrored: a wing of the other side, or a scan turned over");
        } else if (!pair.isEmpty() && explains(bestSwap)) {
            v.status = Status::Swapped;
            v.junctions = pair;
            v.reason = QStringLiteral("%1 and %2 look swapped")
                           .arg(junctionName(pair.at(0)), junctionName(pair.at(1)));
        } else {
            const Points aligned = alignedTo(points, check.reference);
            int farthest = 1;
            double far = -1;
            for (int j = 1; j <= wing::Junctions; ++j) {
                const QPointF off = aligned[size_t(j - 1)] - check.reference[size_t(j - 1)];
                const double length = std::hypot(off.x(), off.y());
                if (length > far) {
                    far = length;
                    farthest = j;
                }
            }
            v.status = Status::Outlier;
            v.junctions = {farthest};
            v.reason = QStringLiteral("Junction %1 lies far from its usual place (%2% of the wing's size)")
                           .arg(junctionName(farthest))
                           .arg(qRound(100 * far));
        }
    }

    // Sizes compare in millimetres among the wings whose pictures state a resolution, so that
    // scans at different resolutions compare; the others compare in pixels among themselves.
    QList<qsizetype> inMillimetres;
    QList<qsizetype> inPixels;
    for (qsizetype i : std::as_const(complete))
        (check.verdicts.at(i).sizeMillimetres ? inMillimetres : inPixels) << i;
    flagSizes(check.verdicts, inMillimetres, true);
    flagSizes(check.verdicts, inPixels, false);
    return check;
}

} // namespace shape
