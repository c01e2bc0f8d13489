// Wings made up for the shape check's tests and benchmark: a mean shape a few percent away
// from the guide's drawing (as real wings are), each wing of it at a random size, turn and
// place with noise on every coordinate, all from a fixed seed.
#pragma once

#include "core/shape/shapemaths.h"

#include <QStringList>
#include <random>

class SyntheticWings
{
public:
    // noise: the standard deviation of each coordinate, as a share of the centroid size.
    explicit SyntheticWings(unsigned seed, double noise = 0.01);

    const shape::Points &meanShape() const { return m_mean; }
    // A wing of the mean shape in picture pixels.
    shape::Points wing();
    // n such wings.
    QList<shape::Points> wings(int n);
    // Cells of a wing as the table holds them (decimal point).
    static QStringList values(const shape::Points &points);

    double uniform(double low, double high);
    double normal();

private:
    std::mt19937 m_random;
    double m_noise;
    shape::Points m_mean;
};
