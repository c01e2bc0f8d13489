// The zoomed view without windows: zoom steps, fitting, the picture pixel under a press at
// every zoom, scroll position and screen scale, zooming about a point, and the halved copies
// that a zoomed-out view is drawn from.
#include "core/picture/wingpicture.h"
#include "core/view/pictureviewport.h"

#include <QtTest>
#include <cmath>

// Each slot with a _data partner runs once per row that its _data slot adds, fetching the row's
// columns by name.
class TestZoom : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void steps_data();
    void steps();
    void stepsWalkTheWholeRange();
    void fit_data();
    void fit();
    void pressLiesInItsPixel_data();
    void pressLiesInItsPixel();
    void zoomAboutKeepsPointFixed_data();
    void zoomAboutKeepsPointFixed();
    void zoomAboutNearEdgeStaysInRange();
    void centreOn_data();
    void centreOn();
    void thumbnailPoint();
    void percentText_data();
    void percentText();
    void halvingsAverageAndStayKept();
    void halvingsOfOddSizes_data();
    void halvingsOfOddSizes();
};

void TestZoom::steps_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("above");
    QTest::addColumn<double>("below");

    const double r = std::sqrt(2.0);
    QTest::newRow("actual size") << 1.0 << r << 1 / r;
    QTest::newRow("double") << 2.0 << 2 * r << r;
    QTest::newRow("between steps") << 0.6 << 1 / r << 0.5;
    QTest::newRow("just above a step") << 1.0000001 << r << 1.0;
    QTest::newRow("top of the range") << 32.0 << 32.0 << 16 * r;
    QTest::newRow("bottom of the range") << 1.0 / 32 << r / 32 << 1.0 / 32;
    QTest::newRow("fit below the range") << 0.01 << 1.0 / 32 << 1.0 / 32;
}

void TestZoom::steps()
{
    QFETCH(double, zoom);
    QFETCH(double, above);
    QFETCH(double, below);
    // Products of √2 are not exact doubles, so the test checks within 1e-12 and prints the actual
    // value when it fails.
    QVERIFY2(std::abs(zoomsteps::above(zoom) - above) < 1e-12,
        qPrintable(QString::number(zoomsteps::above(zoom))));
    QVERIFY2(std::abs(zoomsteps::below(zoom) - below) < 1e-12,
        qPrintable(QString::number(zoomsteps::below(zoom))));
}

void TestZoom::stepsWalkTheWholeRange()
{
    // Twenty steps up from 1/32 reach 32 exactly, and twenty down come back.
    double zoom = zoomsteps::minimum;
    for (int i = 0; i < 20; ++i)
        zoom = zoomsteps::above(zoom);
    // 2^-5 times √2 twenty times gives 2^5.
    QCOMPARE(zoom, 32.0);
    // Ten steps down from 32 divide by (√2)^10 = 32, landing on 1.
    for (int i = 0; i < 10; ++i)
        zoom = zoomsteps::below(zoom);
    QCOMPARE(zoom, 1.0);
}

void TestZoom::fit_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("viewport");
    QTest::addColumn<double>("zoom");

    // The fit is the smaller of the two side ratios, clamped to the range. For example, 500/2000 =
    // 0.25 against 400/500 = 0.8 gives 0.25, and 100x50 in 800x600 gives min(8, 12) = 8. An empty
    // picture gives 1.
    QTest::newRow("wide picture") << QSize(2000, 500) << QSize(500, 400) << 0.25;
    QTest::newRow("tall picture") << QSize(1000, 1600) << QSize(600, 400) << 0.25;
    QTest::newRow("small picture grows") << QSize(100, 50) << QSize(800, 600) << 8.0;
    QTest::newRow("tiny picture held at 32") << QSize(2, 2) << QSize(800, 600) << 32.0;
    QTest::newRow("huge picture held at 1/32") << QSize(100000, 100000) << QSize(800, 600) << 1.0 / 32;
    QTest::newRow("no picture") << QSize() << QSize(800, 600) << 1.0;
}

void TestZoom::fit()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, viewport);
    QTEST(zoomsteps::fit(picture, viewport), "zoom");
}

// This gives 21 zooms × 4 scales × 2 scrolls = 168 rows.
void TestZoom::pressLiesInItsPixel_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QPoint>("scroll");

    // Every zoom step from 1/32 to 32 at every usual screen scale, scrolled to an odd place.
    for (int k = -10; k <= 10; ++k) {
        const double zoom = std::pow(2.0, k / 2.0);
        for (const double ratio : {1.0, 1.25, 1.5, 2.0}) {
            for (const QPoint scroll : {QPoint(0, 0), QPoint(37, 1013)}) {
                QTest::addRow("zoom 2^(%d/2), ratio %g, scroll %d,%d", k, ratio, scroll.x(), scroll.y())
                    << zoom << ratio << scroll;
            }
        }
    }
}

void TestZoom::pressLiesInItsPixel()
{
    QFETCH(double, zoom);
    QFETCH(double, ratio);
    QFETCH(QPoint, scroll);
    PictureViewport view;
    // The picture is large enough that the scroll (37, 1013) fits even at 1/32: 90000/32 = 2812.5
    // rows against 1013 + 600. So the scroll is kept as set, and the next check relies on that.
    view.setPictureSize(QSize(120000, 90000));
    view.setViewportPixels(QSize(800, 600));
    view.setDevicePixelRatio(ratio);
    view.setZoom(zoom);
    view.setScroll(scroll);
    QCOMPARE(view.scroll(), scroll);

    // Points anywhere inside a screen pixel, given in the window's pixels as a pointer reports
    // them, give the picture pixel whose square on the screen holds that screen pixel's
    // centre: the one the painting shows there.
    for (const QPoint screen : {QPoint(0, 0), QPoint(1, 1), QPoint(400, 301), QPoint(798, 599)}) {
        // The screen pixel's centre is taken in zoomed-picture pixels, with the scroll added, then
        // divided by the zoom. For example, at zoom 2 with no scroll, screen pixel (1, 1) has its
        // centre at 1.5, which lies in picture pixel 0.
        const QPointF centre = QPointF(screen) + QPointF(0.5, 0.5) + QPointF(scroll);
        const QPoint pixel(int(std::floor(centre.x() / zoom)), int(std::floor(centre.y() / zoom)));
        QVERIFY(pixel.x() * zoom <= centre.x() && centre.x() < (pixel.x() + 1) * zoom);
        // The offsets reach near a screen pixel's corners but stay off its exact edges.
        for (const QPointF inside : {QPointF(0.0, 0.98), QPointF(0.5, 0.5), QPointF(0.97, 0.03)}) {
            // Dividing by the screen scale turns device pixels into the window coordinates a
            // pointer reports. For example, 400.5 at scale 1.25 is 320.4.
            const auto found = view.pixelAt((QPointF(screen) + inside) / ratio);
            QVERIFY(found);
            QCOMPARE(*found, pixel);
        }
    }
}

void TestZoom::zoomAboutKeepsPointFixed_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QPointF>("at");

    QTest::newRow("in at the centre") << 1.0 << std::sqrt(2.0) << 1.0 << QPointF(400, 300);
    QTest::newRow("in near a corner") << 1.0 << 8.0 << 1.0 << QPointF(13, 587);
    QTest::newRow("out from 32") << 32.0 << 16.0 << 1.25 << QPointF(640.4, 7.6);
    QTest::newRow("to 1/32") << 0.25 << 1.0 / 32 << 2.0 << QPointF(200, 150);
    QTest::newRow("ratio 1.5, fractional point") << 0.5 << 2.0 << 1.5 << QPointF(333.3, 111.1);
}

void TestZoom::zoomAboutKeepsPointFixed()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(double, ratio);
    QFETCH(QPointF, at);
    PictureViewport view;
    view.setPictureSize(QSize(200000, 150000));
    // The view's pixels grow with the scale, so the view stays 800x600 in window coordinates at
    // every scale.
    view.setViewportPixels(QSize(800, 600) * ratio);
    view.setDevicePixelRatio(ratio);
    view.setZoom(from);
    view.centreOn(QPointF(100000, 75000));
    // origin() is the picture point at the view's top-left. The pointer's offset, turned into
    // device pixels and divided by the old zoom, gives the picture point under the pointer.
    const QPointF before = view.origin() + at * ratio / from;

    // Zooming about a point changes both zoom and scroll, but it must signal only once.
    QSignalSpy changed(&view, &PictureViewport::changed);
    view.zoomAbout(to, at);
    QCOMPARE(view.zoom(), to);
    QCOMPARE(changed.count(), 1);
    // The same picture point is under the pointer, to within half a screen pixel.
    const QPointF where = view.viewPoint(before);
    // Scroll is held in whole device pixels, so the point can drift by up to half a device pixel,
    // which is 0.5/ratio in window coordinates.
    QVERIFY2(std::abs(where.x() - at.x()) <= 0.5 / ratio + 1e-9
            && std::abs(where.y() - at.y()) <= 0.5 / ratio + 1e-9,
        qPrintable(QStringLiteral("%1,%2").arg(where.x()).arg(where.y())));
}

void TestZoom::zoomAboutNearEdgeStaysInRange()
{
    // Zooming out about a point near the top-left edge cannot scroll before the picture's
    // start; zooming out of a small picture brings it back to the corner.
    PictureViewport view;
    // At zoom 4 the content is 4000x3200 in a 600x400 view.
    view.setPictureSize(QSize(1000, 800));
    view.setViewportPixels(QSize(600, 400));
    view.setZoom(4);
    view.setScroll(QPoint(10, 10));
    // Keeping the view's centre fixed at zoom 2 from a scroll of only 10 would need a negative
    // scroll, so the scroll clamps to 0.
    view.zoomAbout(2, QPointF(300, 200));
    QCOMPARE(view.scroll(), QPoint(0, 0));
    // At zoom 2 the content is 2000x1600, so the largest scroll is 2000 − 600 = 1400 by 1600 − 400
    // = 1200, exactly this.
    view.setScroll(QPoint(1400, 1200));
    QCOMPARE(view.scroll(), QPoint(1400, 1200));
    // At 0.5 the content is 500x400, narrower than the 600-wide view, so the horizontal maximum is
    // 500 − 600 = −100 and the scroll returns to the corner.
    view.zoomAbout(0.5, QPointF(0, 0));
    QCOMPARE(view.scroll(), QPoint(0, 0));
    QVERIFY(view.horizontal().max <= 0);
}

void TestZoom::centreOn_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QPoint>("scroll");

    // The scroll is the point times the zoom minus half the view (300, 200). At zoom 4, (500, 400)
    // becomes (2000, 1600), giving (1700, 1400). (10, 10) gives (−260, −160), held at 0. At zoom
    // 1, (1000, 800) gives (700, 600), held at the maximum (400, 400).
    QTest::newRow("actual size") << 1.0 << QPointF(500, 400) << QPoint(200, 200);
    QTest::newRow("zoomed in") << 4.0 << QPointF(500, 400) << QPoint(1700, 1400);
    QTest::newRow("held at the start") << 4.0 << QPointF(10, 10) << QPoint(0, 0);
    QTest::newRow("held at the end") << 1.0 << QPointF(1000, 800) << QPoint(400, 400);
}

void TestZoom::centreOn()
{
    QFETCH(double, zoom);
    QFETCH(QPointF, point);
    PictureViewport view;
    view.setPictureSize(QSize(1000, 800));
    view.setViewportPixels(QSize(600, 400));
    view.setZoom(zoom);
    view.centreOn(point);
    QTEST(view.scroll(), "scroll");
}

void TestZoom::thumbnailPoint()
{
    // Each axis scales by the picture over the thumbnail, 1000/200 = 800/160 = 5, so (50, 20) maps
    // to (250, 100). An empty thumbnail size yields QPointF().
    QCOMPARE(thumbnailToPicture(QPointF(50, 20), QSizeF(200, 160), QSizeF(1000, 800)), QPointF(250, 100));
    QCOMPARE(thumbnailToPicture(QPointF(50, 20), QSizeF(), QSizeF(1000, 800)), QPointF());
}

void TestZoom::percentText_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QString>("text");
    // The text shows whole percents: √2 gives 141.42, shown as 141, and 1/32 gives 3.125, shown as
    // 3.
    QTest::newRow("half") << 0.5 << QStringLiteral("50%");
    QTest::newRow("root two") << std::sqrt(2.0) << QStringLiteral("141%");
    QTest::newRow("1/32") << 1.0 / 32 << QStringLiteral("3%");
    QTest::newRow("32") << 32.0 << QStringLiteral("3200%");
}

void TestZoom::percentText()
{
    QFETCH(double, zoom);
    QTEST(zoomsteps::percentText(zoom), "text");
}

void TestZoom::halvingsAverageAndStayKept()
{
    // A checkerboard of black and white pixels halves to even grey; each level is made once.
    QImage image(64, 32, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    }
    const WingPicture picture(image);
    // No halving is made until one is asked for. Level 0 is the picture's own image, the same
    // object rather than a copy.
    QCOMPARE(picture.halvingsKept(), 0);
    QCOMPARE(&picture.halved(0), &picture.image());
    // Level 2 is two halvings: 64x32 to 32x16 to 16x8.
    const QImage &quarter = picture.halved(2);
    QCOMPARE(picture.halvingsKept(), 2);
    QCOMPARE(quarter.size(), QSize(16, 8));
    // Every 2x2 block of the checkerboard holds two black and two white pixels, so the average
    // between 0 and 255 comes out as 128 here, and it stays 128 at the next level.
    QCOMPARE(qGray(quarter.pixel(5, 5)), 128);
    // Asking again returns the same kept image and makes no new level.
    QCOMPARE(&picture.halved(2), &quarter);
    QCOMPARE(picture.halvingsKept(), 2);
    // All halvings together stay well under half the picture's memory.
    qint64 bytes = 0;
    // Each level is a quarter the size of the one before: 32x16 down to 2x1 adds up to about a
    // third of 64x32.
    for (int level = 1; level <= 5; ++level)
        bytes += picture.halved(level).sizeInBytes();
    QVERIFY(bytes * 2 < image.sizeInBytes());
}

void TestZoom::halvingsOfOddSizes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<QSize>("half");
    // Odd sizes round down, so 5 wide gives 2. A single row stays one row high instead of becoming
    // zero, and a greyscale picture halves too.
    QTest::newRow("odd width") << QSize(5, 4) << QImage::Format_RGB32 << QSize(2, 2);
    QTest::newRow("one row") << QSize(8, 1) << QImage::Format_RGB32 << QSize(4, 1);
    QTest::newRow("grey picture") << QSize(6, 6) << QImage::Format_Grayscale8 << QSize(3, 3);
}

void TestZoom::halvingsOfOddSizes()
{
    QFETCH(QSize, size);
    QFETCH(QImage::Format, format);
    QImage image(size, format);
    // A uniform grey averages to itself. That lets the last pixel, the one beside any dropped
    // column or row, be checked for 90 in every format.
    image.fill(QColor(90, 90, 90));
    const QImage half = halvedCopy(image);
    QTEST(half.size(), "half");
    QCOMPARE(qGray(half.pixel(half.width() - 1, half.height() - 1)), 90);
}

// The test runs without windows, under a core application only.
QTEST_GUILESS_MAIN(TestZoom)
#include "tst_zoom.moc"
