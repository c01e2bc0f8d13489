// The picture's reduced copies: made on a helper thread once a picture is the document's,
// stopped when it goes, and never made by a paint, which draws from what is there.
#include "core/document/measurementdocument.h"
#include "core/picture/picturelevelmaker.h"
#include "core/picture/wingpicture.h"
#include "core/view/pictureviewport.h"
#include "support/testpictures.h"
#include "windows/picturebox.h"

#include <QSignalSpy>
#include <QtTest>

class TestPictureLevels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void documentMakesEveryLevelOffTheMainThread();
    void stoppedMakingLeavesWhatIsWhole();
    void levelsStayWithinAThirdOfThePicture_data();
    void levelsStayWithinAThirdOfThePicture();
    void paintDrawsFromWhatIsMade();
};

void TestPictureLevels::documentMakesEveryLevelOffTheMainThread()
{
    const QImage image = testPattern(2100, 1300);
    auto picture = std::make_shared<const WingPicture>(image);
    // Nothing is made before it is asked for: the thumbnail's copy and the halvings wait.
    QVERIFY(picture->reducedIfMade().isNull());
    int made = -1;
    QCOMPARE(&picture->halvedSoFar(3, &made), &picture->image());
    QCOMPARE(made, 0);

    MeasurementDocument document;
    QSignalSpy levels(&document, &MeasurementDocument::pictureLevelsMade);
    document.setPicture(QStringLiteral("/wings/w.png"), picture);
    QVERIFY(QTest::qWaitFor([&] { return document.pictureLevelsComplete(); }, 20000));
    QVERIFY(!levels.isEmpty());

    // 2100 x 1300 halves eleven times down to one pixel, each level from the one above.
    QCOMPARE(picture->halvingLevels(), 11);
    QCOMPARE(picture->halvingsKept(), 11);
    QCOMPARE(picture->halvedSoFar(3, &made).size(), QSize(262, 162));
    QCOMPARE(made, 3);
    QCOMPARE(picture->halved(1), halvedCopy(image));
    QCOMPARE(picture->halved(2), halvedCopy(picture->halved(1)));
    QCOMPARE(picture->halved(11).size(), QSize(1, 1));
    QCOMPARE(picture->reducedIfMade(), reducedCopy(image, WingPicture::reducedSide));

    // A picture that fits the thumbnail is its own reduced copy from the start.
    const WingPicture small(testPattern(300, 200));
    QCOMPARE(small.reducedIfMade().constBits(), small.image().constBits());
}

void TestPictureLevels::stoppedMakingLeavesWhatIsWhole()
{
    const WingPicture picture(testPattern(600, 400));
    const std::atomic<bool> stop = true;
    QVERIFY(!picture.makeLevels(stop));
    QCOMPARE(picture.halvingsKept(), 0);
    // Whoever can wait still gets any level, made there and then and kept.
    QCOMPARE(picture.halved(2).size(), QSize(150, 100));
    QCOMPARE(picture.halvingsKept(), 2);
    const std::atomic<bool> go = false;
    QVERIFY(picture.makeLevels(go));
    QCOMPARE(picture.halvingsKept(), picture.halvingLevels());

    // A document that lets go of its picture stops its maker; the next picture gets its own.
    MeasurementDocument document;
    auto first = std::make_shared<const WingPicture>(testPattern(3000, 2000));
    document.setPicture(QStringLiteral("/wings/a.png"), first);
    document.clearPicture();
    QVERIFY(document.pictureLevelsComplete());
    auto second = std::make_shared<const WingPicture>(testPattern(500, 300));
    document.setPicture(QStringLiteral("/wings/b.png"), second);
    QVERIFY(QTest::qWaitFor([&] { return document.pictureLevelsComplete(); }, 20000));
    QCOMPARE(second->halvingsKept(), second->halvingLevels());
}

void TestPictureLevels::levelsStayWithinAThirdOfThePicture_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("landscape") << QSize(4000, 3000);
    QTest::newRow("odd sides") << QSize(3001, 1999);
    QTest::newRow("portrait") << QSize(1999, 3001);
}

void TestPictureLevels::levelsStayWithinAThirdOfThePicture()
{
    QFETCH(QSize, size);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::gray);
    const WingPicture picture(image);
    const std::atomic<bool> go = false;
    QVERIFY(picture.makeLevels(go));
    qint64 pixels = 0;
    for (int level = 1; level <= picture.halvingLevels(); ++level)
        pixels += qint64(picture.halved(level).width()) * picture.halved(level).height();
    const qint64 whole = qint64(size.width()) * size.height();
    QVERIFY2(pixels * 3 <= whole, qPrintable(QString::number(pixels)));
}

void TestPictureLevels::paintDrawsFromWhatIsMade()
{
    // A picture zoomed out to a quarter before any halving is made: the paint draws it from the
    // picture itself at once and makes nothing, however long the halvings would take.
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    auto picture = std::make_shared<const WingPicture>(image);
    PictureViewport viewport;
    viewport.setPictureSize(image.size());
    viewport.setViewportPixels(QSize(200, 150));
    viewport.setZoom(0.25);
    PictureBox box(viewport);
    box.resize(200, 150);
    box.setPicture(picture);
    const QImage first = box.grab().toImage();
    QCOMPARE(picture->halvingsKept(), 0);
    QCOMPARE(first.pixelColor(100, 75), QColor(40, 120, 200));

    // Once they are made, the same view comes from the halving of its zoom, alike.
    const std::atomic<bool> go = false;
    QVERIFY(picture->makeLevels(go));
    QCOMPARE(box.grab().toImage().pixelColor(100, 75), QColor(40, 120, 200));
}

QTEST_MAIN(TestPictureLevels)
#include "tst_picturelevels.moc"
