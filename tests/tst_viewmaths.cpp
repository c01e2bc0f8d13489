// The picture window's and the navigation window's maths, without windows: scroll layout,
// press positions, the navigation frame, the aspect height and the thumbnail's reduced copy.
#include "core/view/pictureviewport.h"
#include "core/view/pictureviewport.h"
#include "core/picture/wingpicture.h"

#include <QtTest>

class TestViewMaths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layout_data();
    void layout();
    void barsAndViewportPlaces();
    void valueFollowsRange_data();
    void valueFollowsRange();
    void minimumSizeKeepsViewportUsable();
    void press_data();
    void press();
    void frame_data();
    void frame();
    void frameInStepRightAfterViewportGrows();
    void aspectHeight_data();
    void aspectHeight();
    void reducedCopyOfFittingPictureIsShared();
    void reducedCopyKeepsProportions_data();
    void reducedCopyKeepsProportions();
    void reducedCopyAveragesFineDetail();
    void reducedCopyOfOtherFormats_data();
    void reducedCopyOfOtherFormats();
};

// Each viewport is the client size less 17-pixel bars, times the ratio. Each max is the picture
// size less the viewport, and each page is half the viewport.
void TestViewMaths::layout_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QSize>("viewportPixels");
    QTest::addColumn<int>("hMax");
    QTest::addColumn<int>("vMax");
    QTest::addColumn<int>("hPage");
    QTest::addColumn<int>("vPage");
    QTest::addColumn<bool>("hVisible");
    QTest::addColumn<bool>("vVisible");

    // Bars 17 pixels thick throughout.
    QTest::newRow("1000x800 in 600x400") << QSize(617, 417) << QSize(1000, 800) << 1.0 << QSize(600, 400)
                                         << 400 << 400 << 300 << 200 << true << true;
    QTest::newRow("exactly as wide") << QSize(617, 417) << QSize(600, 800) << 1.0 << QSize(600, 400) << 0
                                     << 400 << 300 << 200 << false << true;
    QTest::newRow("exactly as high") << QSize(617, 417) << QSize(1000, 400) << 1.0 << QSize(600, 400) << 400
                                     << 0 << 300 << 200 << true << false;
    // A picture smaller than the viewport gives a negative max, here 300 - 600 and 200 - 400, and
    // both bars are hidden.
    QTest::newRow("narrower and lower") << QSize(617, 417) << QSize(300, 200) << 1.0 << QSize(600, 400)
                                        << -300 << -200 << 300 << 200 << false << false;
    // 518 - 17 = 501 and 520 - 17 = 503. Halving gives 250.5 and 251.5, which come out as 250 and
    // 252: halves go to the even neighbour.
    QTest::newRow("pages of 501 and 503") << QSize(518, 520) << QSize(2000, 2000) << 1.0 << QSize(501, 503)
                                          << 1499 << 1497 << 250 << 252 << true << true;
    // A client smaller than the bars leaves no viewport at all, and the pages still get at least
    // 1.
    QTest::newRow("client smaller than bars")
        << QSize(10, 5) << QSize(100, 100) << 1.0 << QSize(0, 0) << 100 << 100 << 1 << 1 << true << true;
    QTest::newRow("one-pixel viewport")
        << QSize(18, 18) << QSize(100, 100) << 1.0 << QSize(1, 1) << 99 << 99 << 1 << 1 << true << true;
    // On a scaled screen the ranges and pages count screen pixels, which are picture pixels.
    QTest::newRow("ratio 2") << QSize(317, 217) << QSize(1000, 800) << 2.0 << QSize(600, 400) << 400 << 400
                             << 300 << 200 << true << true;
    // 400 x 300 at 1.5 gives 600 x 450 screen pixels, so the maxes are 400 and 350 and the pages
    // 300 and 225.
    QTest::newRow("ratio 1.5") << QSize(417, 317) << QSize(1000, 800) << 1.5 << QSize(600, 450) << 400 << 350
                               << 300 << 225 << true << true;
    // 401 x 301 at 1.25 gives 501.25 x 376.25. The fractions are dropped, and the pages 250.5 and
    // 188 round as above.
    QTest::newRow("ratio 1.25, part pixel dropped")
        << QSize(418, 318) << QSize(1000, 800) << 1.25 << QSize(501, 376) << 499 << 424 << 250 << 188 << true
        << true;
}

void TestViewMaths::layout()
{
    QFETCH(QSize, client);
    QFETCH(QSize, picture);
    QFETCH(double, ratio);
    const ScrollLayout layout = scrollLayout(client, QSize(17, 17), picture, ratio);
    QTEST(layout.viewportPixels, "viewportPixels");
    QTEST(layout.horizontal.max, "hMax");
    QTEST(layout.vertical.max, "vMax");
    QTEST(layout.horizontal.pageStep, "hPage");
    QTEST(layout.vertical.pageStep, "vPage");
    QTEST(layout.horizontal.visible, "hVisible");
    QTEST(layout.vertical.visible, "vVisible");
}

void TestViewMaths::barsAndViewportPlaces()
{
    // The viewport leaves room for both bars, shown or not; the bars sit along its edges.
    const ScrollLayout layout = scrollLayout(QSize(617, 417), QSize(17, 16), QSize(100, 100));
    QCOMPARE(layout.viewport, QRect(0, 0, 600, 401));
    QCOMPARE(layout.horizontalBar, QRect(0, 401, 600, 16));
    QCOMPARE(layout.verticalBar, QRect(600, 0, 17, 401));
}

// The value is held within 0 to max, and a negative max, meaning the picture fits, gives 0.
void TestViewMaths::valueFollowsRange_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("expected");
    QTest::newRow("within") << 30 << 100 << 30;
    QTest::newRow("at max") << 400 << 400 << 400;
    QTest::newRow("range lowered below value") << 400 << 250 << 250;
    QTest::newRow("picture fits now") << 400 << -120 << 0;
    QTest::newRow("range 0") << 5 << 0 << 0;
    QTest::newRow("negative value") << -3 << 100 << 0;
}

void TestViewMaths::valueFollowsRange()
{
    QFETCH(int, value);
    QFETCH(int, max);
    QTEST(boundedScrollValue(value, max), "expected");
}

// For each bar size, including none, the minimum client leaves a viewport at least twice the
// thicker bar in both directions and pages of at least 1.
void TestViewMaths::minimumSizeKeepsViewportUsable()
{
    for (const QSize bars : {QSize(17, 17), QSize(12, 20), QSize(0, 0)}) {
        const QSize minimum = minimumClientSize(bars);
        const ScrollLayout layout = scrollLayout(minimum, bars, QSize(100000, 100000));
        QVERIFY(layout.viewport.width() >= 2 * std::max(bars.width(), bars.height()));
        QVERIFY(layout.viewport.height() >= 2 * std::max(bars.width(), bars.height()));
        QVERIFY(layout.horizontal.pageStep >= 1);
        QVERIFY(layout.vertical.pageStep >= 1);
    }
}

// The pixel is the position times the ratio, plus the scroll. At ratio 2, (10.5, 5) becomes (21,
// 10), plus (1, 1) gives (22, 11).
void TestViewMaths::press_data()
{
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QPoint>("scroll");
    QTest::addColumn<bool>("onPicture");
    QTest::addColumn<QPoint>("pixel");

    QTest::newRow("100 right, 50 down") << QPointF(100, 50) << 1.0 << QPoint(0, 0) << true << QPoint(100, 50);
    QTest::newRow("scrolled") << QPointF(100, 50) << 1.0 << QPoint(400, 200) << true << QPoint(500, 250);
    QTest::newRow("inside a pixel") << QPointF(100.75, 50.25) << 1.0 << QPoint(0, 0) << true << QPoint(100, 50);
    QTest::newRow("ratio 2, odd screen pixel")
        << QPointF(10.5, 5) << 2.0 << QPoint(1, 1) << true << QPoint(22, 11);
    // The positions 1/1.5 and 2/1.5 are not exact in floating point, and they must still give
    // pixels 1 and 2, not 0 and 1.
    QTest::newRow("ratio 1.5, third of a pixel")
        << QPointF(1 / 1.5, 2 / 1.5) << 1.5 << QPoint(0, 0) << true << QPoint(1, 2);
    // 7/1.25 and 9/1.25 map back to screen pixels 7 and 9, and the horizontal scroll of 3 gives
    // 10.
    QTest::newRow("ratio 1.25") << QPointF(7 / 1.25, 9 / 1.25) << 1.25 << QPoint(3, 0) << true << QPoint(10, 9);
    QTest::newRow("last pixel") << QPointF(999, 799) << 1.0 << QPoint(0, 0) << true << QPoint(999, 799);
    QTest::newRow("past the right edge") << QPointF(1000, 10) << 1.0 << QPoint(0, 0) << false << QPoint();
    // 601 + 400 = 1001, past the last column, 999.
    QTest::newRow("past the edge when scrolled")
        << QPointF(601, 10) << 1.0 << QPoint(400, 0) << false << QPoint();
    QTest::newRow("left of the picture") << QPointF(-1, 10) << 1.0 << QPoint(0, 0) << false << QPoint();
}

void TestViewMaths::press()
{
    QFETCH(QPointF, position);
    QFETCH(double, ratio);
    QFETCH(QPoint, scroll);
    QFETCH(bool, onPicture);
    QFETCH(QPoint, pixel);
    PictureViewport view;
    view.setPictureSize(QSize(1000, 800));
    view.setViewportPixels(QSize(600, 400));
    view.setDevicePixelRatio(ratio);
    view.setScroll(scroll);
    // The scroll is kept as given because it lies within the ranges 1000 - 600 and 800 - 400.
    QCOMPARE(view.scroll(), scroll);
    const auto result = view.pixelAt(position);
    QCOMPARE(result.has_value(), onPicture);
    if (onPicture)
        QCOMPARE(*result, pixel);
}

// The first two scroll numbers are the horizontal bar's value and max, the last two the vertical
// bar's. The frame scales the viewport and the scroll value by thumbnail over picture.
void TestViewMaths::frame_data()
{
    QTest::addColumn<ScrollState>("scroll");
    QTest::addColumn<QSizeF>("viewport");
    QTest::addColumn<QSizeF>("picture");
    QTest::addColumn<QRectF>("frame");

    // A thumbnail of 3000 x 2400 throughout.
    QTest::newRow("top left") << ScrollState {0, 400, 0, 400} << QSizeF(600, 400) << QSizeF(1000, 800)
                              << QRectF(0, 0, 1800, 1200);
    // x is 400 / 1000 of 3000 = 1200 and y is 200 / 800 of 2400 = 600. The size is 600 / 1000 of
    // 3000 = 1800 by 400 / 800 of 2400 = 1200.
    QTest::newRow("far right, half down") << ScrollState {400, 400, 200, 400} << QSizeF(600, 400)
                                          << QSizeF(1000, 800) << QRectF(1200, 600, 1800, 1200);
    // The frame is not clamped, so a viewport larger than the picture gives a frame larger than
    // the thumbnail: 3000 x 600 / 300 = 6000.
    QTest::newRow("picture smaller than viewport")
        << ScrollState {0, 0, 0, 0} << QSizeF(600, 400) << QSizeF(300, 200) << QRectF(0, 0, 6000, 4800);
    QTest::newRow("exactly as wide") << ScrollState {0, 0, 100, 400} << QSizeF(600, 400) << QSizeF(600, 800)
                                     << QRectF(0, 300, 3000, 1200);
}

void TestViewMaths::frame()
{
    QFETCH(ScrollState, scroll);
    QFETCH(QSizeF, viewport);
    QFETCH(QSizeF, picture);
    QTEST(navigationFrame(scroll, QSizeF(3000, 2400), viewport, picture), "frame");
}

void TestViewMaths::frameInStepRightAfterViewportGrows()
{
    // Scrolled to the far right of 1000 pixels in 600, then the viewport grows to 800: the range
    // falls to 200 and the value with it. The frame's right edge meets the thumbnail's at once.
    const QRectF frame = navigationFrame(
        ScrollState {200, 200, 0, 0}, QSizeF(3000, 2400), QSizeF(800, 800), QSizeF(1000, 800));
    // 800 / 1000 of 3000 is 2400, and the value 200 puts its left edge at 600.
    QCOMPARE(frame.width(), 2400.0);
    QCOMPARE(frame.right(), 3000.0);
}

void TestViewMaths::aspectHeight_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<double>("across");
    QTest::addColumn<double>("down");
    QTest::addColumn<double>("height");
    // The width less across is scaled by the picture's height over its width, then down is added:
    // (5565 - 120) x 0.8 + 405 = 4761.
    QTest::newRow("5565 wide, 1000 x 800") << 5565.0 << QSize(1000, 800) << 120.0 << 405.0 << 4761.0;
    QTest::newRow("no frame") << 5565.0 << QSize(1000, 800) << 0.0 << 0.0 << 4452.0;
    // (3120 - 120) x 2 + 405 = 6405.
    QTest::newRow("tall picture") << 3120.0 << QSize(1000, 2000) << 120.0 << 405.0 << 6405.0;
}

void TestViewMaths::aspectHeight()
{
    QFETCH(double, width);
    QFETCH(QSize, picture);
    QFETCH(double, across);
    QFETCH(double, down);
    QTEST(aspectOuterHeight(width, picture, across, down), "height");
}

// A picture that already fits within 1024 is not copied: the reduced image shares its pixel data.
void TestViewMaths::reducedCopyOfFittingPictureIsShared()
{
    QImage small(800, 600, QImage::Format_RGB32);
    small.fill(Qt::green);
    const QImage reduced = reducedCopy(small, 1024);
    QCOMPARE(reduced.constBits(), small.constBits());

    const WingPicture picture(small);
    QCOMPARE(picture.image().constBits(), small.constBits());
    QCOMPARE(picture.reduced().constBits(), small.constBits());
}

void TestViewMaths::reducedCopyKeepsProportions_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("reduced");
    // The longer side becomes 1024 and the other side keeps the proportion.
    QTest::newRow("wide") << QSize(4000, 1000) << QSize(1024, 256);
    QTest::newRow("tall") << QSize(1000, 4000) << QSize(256, 1024);
    // 1999 x 1024 / 3001 = 682.1 gives 682, and in the next row 10 x 1024 / 1025 = 9.99 gives 10.
    QTest::newRow("odd sizes") << QSize(3001, 1999) << QSize(1024, 682);
    QTest::newRow("just too large") << QSize(1025, 10) << QSize(1024, 10);
    // 3 x 1024 / 20000 is well under one pixel, and the strip still keeps a height of 1.
    QTest::newRow("a thin strip") << QSize(20000, 3) << QSize(1024, 1);
}

void TestViewMaths::reducedCopyKeepsProportions()
{
    QFETCH(QSize, picture);
    QImage image(picture, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    const QImage reduced = reducedCopy(image, 1024);
    QTEST(reduced.size(), "reduced");
    // A uniform fill must come through unchanged at both corners.
    QCOMPARE(reduced.pixel(0, 0), qRgb(10, 200, 30));
    QCOMPARE(reduced.pixel(reduced.width() - 1, reduced.height() - 1), qRgb(10, 200, 30));
}

void TestViewMaths::reducedCopyAveragesFineDetail()
{
    // One-pixel black and white checks, halved: every reduced pixel is mid grey. A copy that
    // picks one pixel per block would come out all black or all white.
    QImage checks(2048, 2048, QImage::Format_RGB32);
    // Neighbouring pixels differ in colour, because the sum x + y changes parity with each step.
    for (int y = 0; y < checks.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(checks.scanLine(y));
        for (int x = 0; x < checks.width(); ++x)
            line[x] = (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    }
    const QImage reduced = reducedCopy(checks, 1024);
    QCOMPARE(reduced.size(), QSize(1024, 1024));
    // Each reduced pixel averages a 2 x 2 block of two black and two white pixels, 127.5, so grey
    // within 1 of 128 passes.
    for (const QPoint p : {QPoint(0, 0), QPoint(511, 700), QPoint(1023, 1023)})
        QVERIFY2(
            qAbs(qGray(reduced.pixel(p)) - 128) <= 1, qPrintable(QString::number(qGray(reduced.pixel(p)))));
}

void TestViewMaths::reducedCopyOfOtherFormats_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("grey") << int(QImage::Format_Grayscale8);
    QTest::newRow("palette") << int(QImage::Format_Indexed8);
    QTest::newRow("24-bit") << int(QImage::Format_RGB888);
    QTest::newRow("16-bit channels") << int(QImage::Format_RGBA64);
}

void TestViewMaths::reducedCopyOfOtherFormats()
{
    QFETCH(int, format);
    QImage source(3000, 2000, QImage::Format_RGB32);
    source.fill(QColor(90, 90, 90));
    // Left half darker, so the reduction has something to keep.
    for (int y = 0; y < source.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(source.scanLine(y));
        std::fill(line, line + 1500, qRgb(20, 20, 20));
    }
    const QImage converted = source.convertToFormat(QImage::Format(format));
    const QImage reduced = reducedCopy(converted, 1024);
    // 2000 x 1024 / 3000 = 682.7 gives a height of 683.
    QCOMPARE(reduced.size(), QSize(1024, 683));
    // Column 100 of 1024 falls in the dark left half of the source and column 900 in the light
    // right half, whatever the format.
    QCOMPARE(qGray(reduced.pixel(100, 300)), 20);
    QCOMPARE(qGray(reduced.pixel(900, 300)), 90);
}

QTEST_GUILESS_MAIN(TestViewMaths)
#include "tst_viewmaths.moc"
