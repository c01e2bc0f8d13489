/*
 * Builds test wings from one seeded generator: the constructor moves each junction of the guide
 * drawing a fixed distance in a random direction, and each wing() draws a random size, turn and
 * place plus normal noise on the normalised mean. Every draw comes from the same engine, so the
 * same seed and the same order of calls give the same wings.
 */
#include "support/syntheticwings.h"

#include "core/shape/wingcheck.h"

#include <cmath>
#include <numbers>

SyntheticWings::SyntheticWings(unsigned seed, double noise)
    : m_random(seed)
    , m_noise(noise)
{
    // The drawing with every junction moved by 3% of its centroid size in its own direction.
    const shape::Points guide = shape::guideShape();
    const double size = shape::centroidSize(guide);
    // One random direction per junction, drawn in order. The shift is 3% of the guide's centroid
    // size, e.g. 3 units for a size of 100.
    for (size_t j = 0; j < guide.size(); ++j) {
        const double angle = uniform(0, 2 * std::numbers::pi);
        m_mean[j] = guide[j] + 0.03 * size * QPointF(std::cos(angle), std::sin(angle));
    }
}

double SyntheticWings::uniform(double low, double high)
{
    return std::uniform_real_distribution<double>(low, high)(m_random);
}

double SyntheticWings::normal()
{
    return std::normal_distribution<double>(0, 1)(m_random);
}

shape::Points SyntheticWings::wing()
{
    const shape::Points unit = shape::normalised(m_mean);
    const double size = uniform(400, 1200);
    const double angle = uniform(0, 2 * std::numbers::pi);
    const QPointF place(uniform(1000, 2000), uniform(800, 1600));
    shape::Points out;
    for (size_t j = 0; j < unit.size(); ++j) {
        // Noise is added in the normalised frame, so m_noise is a share of the centroid size; the
        // point is then turned by the angle, scaled by 400 to 1200 and placed.
        const QPointF p = unit[j] + m_noise * QPointF(normal(), normal());
        const QPointF turned(p.x() * std::cos(angle) - p.y() * std::sin(angle),
            p.x() * std::sin(angle) + p.y() * std::cos(angle));
        out[j] = place + size * turned;
    }
    return out;
}

QList<shape::Points> SyntheticWings::wings(int n)
{
    QList<shape::Points> out;
    for (int i = 0; i < n; ++i)
        out << wing();
    return out;
}

QStringList SyntheticWings::values(const shape::Points &points)
{
    QStringList cells;
    for (const QPointF &p : points)
        cells << QString::number(p.x(), 'f', 1) << QString::number(p.y(), 'f', 1);
    return cells;
}
