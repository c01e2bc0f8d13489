// The shape check's cost and the junction prediction's accuracy on made-up wings: prints the
// time to check a table of 50 wings, the share of clean wings flagged, and the median
// distance of the predicted next junction from its true place after 2 to 6 placed junctions.
#include "core/shape/junctionprediction.h"
#include "core/shape/wingcheck.h"
#include "support/syntheticwings.h"

#include <QElapsedTimer>
#include <QLineF>
#include <QLocale>
#include <algorithm>
#include <cstdio>

namespace {
// Sorts its own copy and takes the element at size/2, the upper of the two middle values for an
// even count: of four times it returns the third smallest.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Rows are numbered from 1 to n. Each takes the generator's next wing, so two calls on one
// generator give different wings.
QList<shape::WingInput> table(SyntheticWings &made, int n)
{
    QList<shape::WingInput> wings;
    for (int i = 1; i <= n; ++i)
        wings << shape::WingInput {i, SyntheticWings::values(made.wing()), std::nullopt};
    return wings;
}

// Whole picture pixels, as recording writes them.
QList<shape::WingInput> recordedTable(SyntheticWings &made, int n)
{
    // Each value is rounded to a whole number and written back as text, for example "412.6"
    // becomes "413".
    QList<shape::WingInput> wings = table(made, n);
    for (shape::WingInput &w : wings) {
        for (QString &value : w.values)
            value = QString::number(qRound(value.toDouble()));
    }
    return wings;
}

void checkTime(const char *what, const QList<shape::WingInput> &wings)
{
    QList<double> times;
    // Times are in microseconds over 200 checks of the same table. A verdict count other than
    // wing::Rows is reported, not fatal.
    for (int run = 0; run < 200; ++run) {
        QElapsedTimer timer;
        timer.start();
        const shape::Check check = shape::checkWings(wings, QLocale::c());
        times << double(timer.nsecsElapsed()) / 1e3;
        if (check.verdicts.size() != wing::Rows)
            std::printf("unexpected verdicts\n");
    }
    // Sorted here so constLast() is the slowest run; median() sorts its own copy.
    std::sort(times.begin(), times.end());
    std::printf("check of %d wings, %s: median %.0f us, slowest %.0f us (200 runs)\n", int(wings.size()),
        what, median(times), times.constLast());
}

void falseFlags(int fewest, int most)
{
    // Sizes drawn evenly from 400 to 1200 pixels: the size rule finds some far from the rest.
    int flagged = 0;
    int bySize = 0;
    int total = 0;
    // Each seed gives its own generator, so the 400 tables are reproducible from run to run.
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SyntheticWings made(seed);
        // The table size cycles with the seed. With fewest 1 and most 9, seed 1 gives 2 wings and
        // seed 9 gives 1.
        const int n = fewest + int(seed % unsigned(most - fewest + 1));
        for (const shape::Verdict &v : shape::checkWings(table(made, n), QLocale::c()).verdicts) {
            flagged += v.flagged() ? 1 : 0;
            bySize += v.status == shape::Status::Size ? 1 : 0;
        }
        total += n;
    }
    std::printf("clean wings flagged in tables of %d to %d (noise 1%% of centroid size): %d of %d, %.2f%% "
                "(%d of them for their size)\n",
        fewest, most, flagged, total, 100.0 * flagged / total, bySize);
}

void predictionErrors()
{
    std::printf("median error of the predicted next junction, %% of centroid size:\n");
    std::printf("  placed   guide drawing   mean of 30 wings\n");
    QList<double> byGuide[wing::Junctions];
    QList<double> byMean[wing::Junctions];
    for (unsigned seed = 1; seed <= 100; ++seed) {
        SyntheticWings made(seed);
        // The mean is made from 30 wings of the same generator that then yields the 10 test wings.
        QList<shape::Points> earlier = made.wings(30);
        const shape::Points mean = *shape::robustMean(earlier);
        const shape::Points guide = shape::normalised(shape::guideShape());
        for (int w = 0; w < 10; ++w) {
            const shape::Points truth = made.wing();
            const double size = shape::centroidSize(truth);
            const QStringList all = SyntheticWings::values(truth);
            // placed runs from 2 to wing::Junctions - 1, so some junction is always left to
            // predict.
            for (int placed = 2; placed < wing::Junctions; ++placed) {
                QStringList values = all;
                // Clears every column from junction placed+1's x column to the end. Only the first
                // `placed` junctions stay filled.
                for (int col = wing::xColumn(placed + 1); col <= wing::Columns; ++col)
                    values[col - 1].clear();
                // truth is zero-based, so index `placed` is junction placed+1, the one predicted.
                const QPointF at = truth[size_t(placed)];
                const auto fromGuide = shape::predictJunction(values, placed + 1, guide, {}, QLocale::c());
                const auto fromMean = shape::predictJunction(values, placed + 1, mean, {}, QLocale::c());
                // The error is expressed as a percentage of the wing's centroid size: 3 pixels off
                // on a size of 300 gives 1.0.
                byGuide[placed] << 100 * QLineF(*fromGuide, at).length() / size;
                byMean[placed] << 100 * QLineF(*fromMean, at).length() / size;
            }
        }
    }
    for (int placed = 2; placed < wing::Junctions; ++placed)
        std::printf(
            "  %d        %5.1f           %5.1f\n", placed, median(byGuide[placed]), median(byMean[placed]));
}
} // namespace

int main()
{
    SyntheticWings made(1);
    // Both tables come from this one generator, so the second check runs on different wings than
    // the first.
    checkTime("whole pixels as recorded", recordedTable(made, wing::Rows));
    checkTime("values with decimals", table(made, wing::Rows));
    // The two calls split table sizes at shape::wingsForOwnReference: sizes below it, then sizes
    // from it up to wing::Rows.
    falseFlags(1, int(shape::wingsForOwnReference) - 1);
    falseFlags(int(shape::wingsForOwnReference), wing::Rows);
    predictionErrors();
    return 0;
}
