// The shape check and the junction prediction on made-up tables: a mean shape that is not the
// guide drawing, random size, turn and place, noise of 1% of the centroid size.
#include "core/exchange/commandlineexport.h"
#include "core/exchange/companionfile.h"
#include "core/guide/guidedrawing.h"
#include "core/shape/junctionprediction.h"
#include "core/shape/shapemaths.h"
#include "core/shape/wingcheck.h"
#include "support/syntheticwings.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <numbers>

using shape::Points;
using shape::Status;

namespace {
// Wing numbers start at 1 in list order, so the third entry is wing 3. Each row holds the text
// values that SyntheticWings::values makes, and no picture record is attached, so the check has no
// resolution to turn pixels into millimetres.
QList<shape::WingInput> inputs(const QList<Points> &wings)
{
    QList<shape::WingInput> out;
    for (qsizetype i = 0; i < wings.size(); ++i)
        out << shape::WingInput {int(i + 1), SyntheticWings::values(wings.at(i)), std::nullopt};
    return out;
}

// Numbers are read in the C locale, so the text values are parsed the same way whatever the
// machine's own locale is.
shape::Check check(const QList<Points> &wings)
{
    return shape::checkWings(inputs(wings), QLocale::c());
}

// Wing numbers come out in verdict order. The tests compare this against an exact list, so one
// extra flagged clean wing fails them just as a missed wrong one would.
QList<int> flaggedWings(const shape::Check &c)
{
    QList<int> out;
    for (const shape::Verdict &v : c.verdicts) {
        if (v.flagged())
            out << v.wing;
    }
    return out;
}

// Each point is turned by angle radians about the origin, then scaled, then shifted. For example,
// (1, 0) with scale 2, angle π/2 and shift (10, 0) turns to (0, 1), scales to (0, 2) and ends at
// (10, 2). Every index of the fixed-size Points is written.
Points similar(const Points &p, double scale, double angle, QPointF shift)
{
    Points out;
    for (size_t j = 0; j < p.size(); ++j)
        out[j] = shift
            + scale
                * QPointF(p[j].x() * std::cos(angle) - p[j].y() * std::sin(angle),
                    p[j].x() * std::sin(angle) + p[j].y() * std::cos(angle));
    return out;
}
} // namespace

class TestShape : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void procrustesIgnoresPlaceSizeAndTurnButNotMirror()
    {
        const Points guide = shape::guideShape();
        const Points moved = similar(guide, 3.7, 2.1, QPointF(500, -40));
        // QCOMPARE on doubles compares fuzzily, so rounding in the scaled centroid size does not
        // fail it.
        QCOMPARE(shape::centroidSize(moved), 3.7 * shape::centroidSize(guide));
        QVERIFY(shape::procrustesDistance(guide, moved) < 1e-7);
        // No turn, scale or shift can undo a mirror image, so the distance stays above 0.1.
        QVERIFY(shape::procrustesDistance(shape::mirrored(moved), guide) > 0.1);
        QVERIFY(shape::procrustesDistance(shape::swapped(moved, 3, 4), guide) > 0.05);
        // The aligned copy matches the normalised guide, not the guide as drawn. alignedTo
        // therefore returns its result in the normalised frame.
        const Points aligned = shape::alignedTo(moved, guide);
        const Points unit = shape::normalised(guide);
        for (size_t j = 0; j < unit.size(); ++j)
            QVERIFY(QLineF(aligned[j], unit[j]).length() < 1e-9);
    }

    void meanOfTurnedCopiesIsTheShape()
    {
        // A second argument of 0 makes copies with no noise, so the mean can be checked to 1e-9.
        SyntheticWings made(11, 0);
        const auto mean = shape::procrustesMean(made.wings(12));
        // procrustesMean returns something that can be empty; the test makes sure there is a value
        // before dereferencing it.
        QVERIFY(mean);
        QVERIFY(shape::procrustesDistance(*mean, made.meanShape()) < 1e-9);
        // A fifth of wrong wings does not drag the robust mean.
        QList<Points> wings = made.wings(16);
        // Each wrong wing swaps a different junction (B, C or D) with E. The three do not agree
        // with each other, so the table holds 16 good wings and 3 wrong ones.
        for (int i = 0; i < 3; ++i)
            wings << shape::swapped(made.wing(), 1 + i, 5);
        // The tolerance is 1e-9, so the wrong wings must have no pull on the robust mean at all,
        // not just a small one.
        QVERIFY(shape::procrustesDistance(*shape::robustMean(wings), made.meanShape()) < 1e-9);
    }

    void similarityFitsExactly()
    {
        const Points guide = shape::guideShape();
        const Points target = similar(guide, 0.5, -0.7, QPointF(10, 20));
        shape::Placed placed;
        placed.set(0);
        placed.set(3);
        const auto fit = shape::fitSimilarity(guide, target, placed);
        QVERIFY(fit);
        for (size_t j = 0; j < guide.size(); ++j)
            QVERIFY(QLineF(fit->map(guide[j]), target[j]).length() < 1e-9);
        placed.reset(3);
        QVERIFY(!shape::fitSimilarity(guide, target, placed));
    }

    void guideShapeIsTheDrawingsJunctions()
    {
        // Junctions are numbered from 1, but guideShape is indexed from 0. Each guide point is the
        // drawing's integer junction point moved by half a unit on both axes.
        for (int j = 1; j <= wing::Junctions; ++j)
            QCOMPARE(shape::guideShape()[size_t(j - 1)],
                QPointF(guidedrawing::junctionPoint(j)) + QPointF(0.5, 0.5));
    }

    void swappedPairIsNamed_data()
    {
        QTest::addColumn<int>("wings");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        for (int wings : {30, 5}) {
            for (int a = 1; a <= wing::Junctions; ++a) {
                for (int b = a + 1; b <= wing::Junctions; ++b)
                    QTest::addRow("%d wings, %c %c", wings, char('A' + a - 1), char('A' + b - 1))
                        << wings << a << b;
            }
        }
    }
    void swappedPairIsNamed()
    {
        QFETCH(int, wings);
        QFETCH(int, a);
        QFETCH(int, b);
        // The seed depends on the pair, for example a = 3, b = 4 gives 304. Each row gets its own
        // wings, and the same ones on every run.
        SyntheticWings made(unsigned(100 * a + b));
        QList<Points> table = made.wings(wings);
        // Integer division picks the middle wing: 30 gives wing 15 and 5 gives wing 2. The table
        // is indexed from 0, hence bad - 1.
        const int bad = wings / 2;
        table[bad - 1] = shape::swapped(table.at(bad - 1), a, b);
        const shape::Check c = check(table);
        QCOMPARE(c.referenceIsGuide, wings < shape::wingsForOwnReference);
        const shape::Verdict *v = c.verdict(bad);
        QVERIFY(v);
        QCOMPARE(shape::statusName(v->status), QStringLiteral("swapped"));
        // Because a < b, the junctions are expected in ascending order.
        QCOMPARE(v->junctions, (QList<int> {a, b}));
        QCOMPARE(v->reason,
            QStringLiteral("%1 and %2 look swapped").arg(QChar('A' + a - 1)).arg(QChar('A' + b - 1)));
        // Only the changed wing may be flagged. The noisy clean wings around it must all pass.
        QCOMPARE(flaggedWings(c), QList<int> {bad});
    }

    void mostWingsWrongAmongFewAreStillFlagged()
    {
        // Two of three wings with A and B exchanged carry the median with them; the guide
        // drawing still says they are wrong.
        SyntheticWings made(17);
        QList<Points> table = made.wings(3);
        table[0] = shape::swapped(table.at(0), 1, 2);
        table[2] = shape::swapped(table.at(2), 1, 2);
        const shape::Check c = check(table);
        // Wing numbers 1 and 3 are table indices 0 and 2.
        QCOMPARE(flaggedWings(c), (QList<int> {1, 3}));
        QCOMPARE(c.verdict(1)->status, Status::Swapped);
        QCOMPARE(c.verdict(3)->junctions, (QList<int> {1, 2}));
    }

    void displacedJunctionIsNamed_data()
    {
        QTest::addColumn<int>("junction");
        for (int j = 1; j <= wing::Junctions; ++j)
            QTest::addRow("%c", char('A' + j - 1)) << j;
    }
    void displacedJunctionIsNamed()
    {
        QFETCH(int, junction);
        // Each junction gets its own seed: 7 for A, 14 for B, and so on.
        SyntheticWings made(unsigned(7 * junction));
        QList<Points> table = made.wings(25);
        // Moved by a fifth of the wing's size, away from the wing's centre.
        Points &moved = table[9];
        const QPointF centre = shape::centroid(moved);
        QPointF &point = moved[size_t(junction - 1)];
        const QPointF out = point - centre;
        // out / hypot is a unit vector from the centroid to the point. The right side is worked
        // out before the point changes, so the centroid size is that of the unmoved wing. With a
        // centroid size of 100, the junction moves 20 units outward.
        point += 0.2 * shape::centroidSize(moved) * out / std::hypot(out.x(), out.y());
        const shape::Check c = check(table);
        const shape::Verdict *v = c.verdict(10);
        QCOMPARE(v->status, Status::Outlier);
        // Only the moved junction may be named, not the others whose place shifted with the
        // centroid.
        QCOMPARE(v->junctions, QList<int> {junction});
        QCOMPARE(flaggedWings(c), QList<int> {10});
    }

    void mirroredWingIsNamed_data()
    {
        QTest::addColumn<int>("wings");
        QTest::newRow("own reference") << 30;
        QTest::newRow("guide reference") << 5;
    }
    void mirroredWingIsNamed()
    {
        QFETCH(int, wings);
        SyntheticWings made(5);
        QList<Points> table = made.wings(wings);
        table[2] = shape::mirrored(table.at(2));
        const shape::Check c = check(table);
        QCOMPARE(c.verdict(3)->status, Status::Mirrored);
        QVERIFY(c.verdict(3)->junctions.isEmpty());
        QCOMPARE(flaggedWings(c), QList<int> {3});
    }

    void fewCleanWingsAreFlagged()
    {
        int flagged = 0;
        int total = 0;
        for (unsigned seed = 1; seed <= 100; ++seed) {
            SyntheticWings made(seed);
            const int n = 5 + int(seed % 46);
            const shape::Check c = check(made.wings(n));
            flagged += int(flaggedWings(c).size());
            total += n;
        }
        // The rate is printed so the margin under the limit shows in the test output.
        qInfo("clean wings flagged: %d of %d (%.2f%%)", flagged, total, 100.0 * flagged / total);
        QVERIFY(flagged <= total / 50);
    }

    void sizeComparesInMillimetres()
    {
        // Small noise is used here, unlike the noise-free wings elsewhere.
        SyntheticWings made(3, 0.005);
        QList<shape::WingInput> table;
        for (int i = 1; i <= 12; ++i) {
            // Scans at two resolutions of wings of one size in millimetres: 2 mm, give or take.
            const double perMillimetre = i % 2 ? 300 : 600;
            // Wing 7 is 3.2 mm against about 2 mm for the others, 60% larger. The others vary by a
            // 2% normal spread.
            const double millimetres = (i == 7 ? 3.2 : 2.0) * (1 + 0.02 * made.normal());
            const Points unit = shape::normalised(made.wing());
            Points px;
            for (size_t j = 0; j < unit.size(); ++j)
                px[j] = QPointF(1000, 1000) + unit[j] * millimetres * perMillimetre;
            exchange::PictureRecord picture;
            picture.size = QSize(3000, 2000);
            picture.pixelsPerMillimetreX = picture.pixelsPerMillimetreY = perMillimetre;
            table << shape::WingInput {i, SyntheticWings::values(px), picture};
        }
        const shape::Check c = shape::checkWings(table, QLocale::c());
        QCOMPARE(flaggedWings(c), QList<int> {7});
        QCOMPARE(c.verdict(7)->status, Status::Size);
        // sizeMillimetres is optional. Here it has to be present and within 0.2 mm of 3.2.
        QVERIFY(std::abs(*c.verdict(7)->sizeMillimetres - 3.2) < 0.2);
        QVERIFY(c.verdict(7)->reason.contains(QStringLiteral("mm")));
        // Without resolutions the pixels differ by two between the scans: no rule applies.
        for (shape::WingInput &w : table)
            w.picture.reset();
        QVERIFY(!shape::checkWings(table, QLocale::c()).verdict(2)->sizeMillimetres);
    }

    void incompleteWingsAreSaidSo()
    {
        SyntheticWings made(9);
        QList<shape::WingInput> table = inputs(made.wings(6));
        for (int col = wing::xColumn(5); col <= wing::Columns; ++col)
            table[1].values[col - 1].clear();
        // The non-number goes in the y of junction B on wing 4.
        table[3].values[wing::yColumn(2) - 1] = QStringLiteral("x");
        // A row of empty strings, one per column, makes no verdict.
        table << shape::WingInput {7, QStringList(wing::Columns, QString()), std::nullopt};
        const shape::Check c = shape::checkWings(table, QLocale::c());
        QCOMPARE(c.verdicts.size(), 6); // the empty row is no wing
        QCOMPARE(c.verdict(2)->status, Status::Incomplete);
        QCOMPARE(c.verdict(2)->reason, QStringLiteral("Junctions E, F and G are not placed"));
        // An incomplete wing gets no Procrustes distance.
        QVERIFY(!c.verdict(2)->distance);
        QCOMPARE(c.verdict(4)->status, Status::Incomplete);
        QCOMPARE(c.verdict(4)->reason, QStringLiteral("A value is not a number"));
        QCOMPARE(flaggedWings(c), (QList<int> {2, 4}));
    }

    void dataFileCheckReadsTheCompanion()
    {
        // Twelve wings on scans at 300 pixels per millimetre, the fifth mirrored; the last
        // line stops after junction C and has no picture.
        SyntheticWings made(8);
        QByteArray bytes;
        exchange::RowPictures pictures;
        QTemporaryDir dir;
        for (int line = 1; line <= 12; ++line) {
            Points w = made.wing();
            if (line == 5)
                w = shape::mirrored(w);
            QStringList values = SyntheticWings::values(w);
            if (line == 12)
                values = values.mid(0, wing::yColumn(3));
            else
                pictures.insert(line,
                    {dir.filePath(QStringLiteral("wing%1.jpg").arg(line)), QSize(3000, 2000), 300, 300});
            // Lines are separated by CRLF, and the last line has no line end.
            bytes += values.join(QLatin1Char('\t')).toLatin1() + (line < 12 ? "\r\n" : "");
        }
        const QString path = dir.filePath(QStringLiteral("wings.bee"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        // A result that tests false means the companion was written without error.
        QVERIFY(!exchange::writeCompanion(path, bytes, pictures));

        const exchange::CommandLineCheck result = exchange::checkDataFile(path);
        QVERIFY(!result.error);
        QVERIFY2(result.notes.isEmpty(), qPrintable(result.notes.join(QLatin1Char('\n'))));
        // Splitting on '\n' leaves the '\r' at the end of each CSV line, which is why the expected
        // lines end in "\r".
        const QList<QByteArray> lines = result.csv.split('\n');
        QCOMPARE(lines.size(), 14); // header, twelve wings, nothing after the last line end
        QCOMPARE(
            lines.at(0), QByteArray("wing,status,distance,centroid_size_px,centroid_size_mm,junctions\r"));
        QVERIFY(lines.at(5).startsWith("5,mirrored,"));
        // The trailing comma leaves the junctions field of the mirrored wing empty.
        QVERIFY(lines.at(5).endsWith(",\r"));
        // An incomplete wing leaves its distance and both sizes empty.
        QCOMPARE(lines.at(12), QByteArray("12,incomplete,,,,\r"));
        // Size in millimetres: pixels over 300.
        const QList<QByteArray> first = lines.at(1).chopped(1).split(',');
        QCOMPARE(first.at(1), QByteArray("ok"));
        QVERIFY(std::abs(first.at(4).toDouble() - first.at(3).toDouble() / 300) < 0.001);

        const exchange::CommandLineCheck missing
            = exchange::checkDataFile(dir.filePath(QStringLiteral("none.bee")));
        QVERIFY(missing.error);
        QVERIFY(missing.error->contains(QStringLiteral("none.bee")));
    }

    void predictionFollowsThePlacedJunctions()
    {
        // With the true shape as reference and no noise, two junctions say all the others.
        SyntheticWings made(21, 0);
        const Points wing = made.wing();
        const Points reference = shape::normalised(made.meanShape());
        QStringList values = SyntheticWings::values(wing);
        // Clearing from the x of junction C on leaves only A and B placed.
        for (int col = wing::xColumn(3); col <= wing::Columns; ++col)
            values[col - 1].clear();
        for (int j = 3; j <= wing::Junctions; ++j) {
            // No earlier wings are given. The two placed junctions fix a similarity to the
            // reference, and that similarity places every other junction.
            const auto p = shape::predictJunction(values, j, reference, {}, QLocale::c());
            QVERIFY(p);
            QVERIFY(QLineF(*p, wing[size_t(j - 1)]).length() < 0.2);
        }
        // Re-measuring a placed junction predicts it from the others.
        const auto again
            = shape::predictJunction(SyntheticWings::values(wing), 1, reference, {}, QLocale::c());
        QVERIFY(QLineF(*again, wing[0]).length() < 0.2);
    }

    void firstJunctionsComeFromEarlierWings()
    {
        const Points reference = shape::normalised(shape::guideShape());
        QList<QStringList> earlier;
        // The three earlier wings are the guide at scale 2 with no turn, shifted along x to 100,
        // 104 and 180.
        for (int x : {100, 104, 180})
            earlier << SyntheticWings::values(similar(shape::guideShape(), 2, 0, QPointF(x, 50)));
        const QStringList empty(wing::Columns, QString());
        const QPointF a = shape::guideShape()[0] * 2;
        // The expected A uses shift 104. That is the median of 100, 104 and 180; the mean would be
        // 128.
        QCOMPARE(*shape::predictJunction(empty, 1, reference, earlier, QLocale::c()), a + QPointF(104, 50));
        // With A placed, B lies where it lay from A on the earlier wings.
        QStringList onlyA = empty;
        // Columns 1 and 2 are the x and y of A, so A is placed at (10, 20).
        onlyA[0] = QStringLiteral("10");
        onlyA[1] = QStringLiteral("20");
        // The earlier wings share scale 2 and no turn, so the step from A to B is the same on all
        // three.
        const QPointF ab = 2 * (shape::guideShape()[1] - shape::guideShape()[0]);
        const QPointF b = *shape::predictJunction(onlyA, 2, reference, earlier, QLocale::c());
        QVERIFY(QLineF(b, QPointF(10, 20) + ab).length() < 0.2);
        // With no earlier wings, nothing placed, or only one junction placed, there is nothing to
        // predict from.
        QVERIFY(!shape::predictJunction(empty, 1, reference, {}, QLocale::c()));
        QVERIFY(!shape::predictJunction(onlyA, 2, reference, {}, QLocale::c()));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, without widgets.
QTEST_GUILESS_MAIN(TestShape)
#include "tst_shape.moc"
