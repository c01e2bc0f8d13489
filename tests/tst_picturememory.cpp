// The spare picture memory: the last large picture let go serves the next of the same or a
// somewhat smaller size, one spare at most, given back to the system when idle; and stepping
// through scans in the program reuses it.
#include "app/pictureopening.h"
#include "core/document/pictureloading.h"
#include "core/picture/picturememory.h"
#include "support/testapp.h"
#include "support/testpictures.h"

#include <QTemporaryDir>
#include <QtTest>

class TestPictureMemory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void spareServesTheNextPicture_data();
    void spareServesTheNextPicture();
    void keepsOneSpareAtMost();
    void releasedSpareStillServes();
    void picturesOutliveTheMemory();
    void steppingThroughScansReusesTheMemory();

private:
    bool m_ownMappings = false;
};

void TestPictureMemory::init()
{
    // Where pictures get no mapping of their own there is nothing to keep.
    PictureMemory probe;
    probe.allocate(1000, 1000);
    m_ownMappings = probe.spareBytes() > 0;
}

void TestPictureMemory::spareServesTheNextPicture_data()
{
    QTest::addColumn<QSize>("next");
    QTest::addColumn<bool>("reused");
    QTest::newRow("same size") << QSize(2000, 1500) << true;
    QTest::newRow("a little smaller") << QSize(1900, 1400) << true;
    QTest::newRow("larger") << QSize(2000, 1600) << false;
    QTest::newRow("less than half") << QSize(1000, 1000) << false;
}

void TestPictureMemory::spareServesTheNextPicture()
{
    if (!m_ownMappings)
        QSKIP("pictures get no mapping of their own on this system");
    QFETCH(QSize, next);
    QFETCH(bool, reused);
    PictureMemory memory;
    QImage first = memory.allocate(2000, 1500);
    QVERIFY(!first.isNull());
    const uchar *pixels = first.constBits();
    first = QImage();
    QVERIFY(memory.spareBytes() >= 2000 * 1500 * 4);

    QImage second = memory.allocate(next.width(), next.height());
    QCOMPARE(second.size(), next);
    QCOMPARE(second.format(), QImage::Format_RGB32);
    QCOMPARE(second.constBits() == pixels, reused);
    QCOMPARE(memory.reuses(), reused ? 1 : 0);
    QCOMPARE(memory.spareBytes() > 0, !reused);
    // Every pixel of it is the picture's to write.
    second.fill(qRgb(10, 20, 30));
    QCOMPARE(second.pixel(next.width() - 1, next.height() - 1), qRgb(10, 20, 30));
}

void TestPictureMemory::keepsOneSpareAtMost()
{
    if (!m_ownMappings)
        QSKIP("pictures get no mapping of their own on this system");
    PictureMemory memory;
    QImage small = memory.allocate(1000, 1000);
    QImage large = memory.allocate(3000, 2000);
    const uchar *largePixels = large.constBits();
    large = QImage();
    const qsizetype spare = memory.spareBytes();
    small = QImage();
    // The larger stays: it serves more pictures.
    QCOMPARE(memory.spareBytes(), spare);
    QCOMPARE(memory.allocate(3000, 2000).constBits(), largePixels);
}

void TestPictureMemory::releasedSpareStillServes()
{
    PictureMemory memory;
    QImage first = memory.allocate(2000, 1500);
    first.fill(qRgb(200, 100, 50));
    first = QImage();
    memory.releaseSpare();
    // Whatever the system took back, the next picture is whole and writable.
    QImage next = memory.allocate(2000, 1500);
    QVERIFY(!next.isNull());
    next.fill(qRgb(1, 2, 3));
    QCOMPARE(next.pixel(1999, 1499), qRgb(1, 2, 3));
    QCOMPARE(next.pixel(0, 0), qRgb(1, 2, 3));
}

void TestPictureMemory::picturesOutliveTheMemory()
{
    QImage picture;
    {
        PictureMemory memory;
        picture = memory.allocate(2000, 1500);
    }
    picture.fill(qRgb(7, 8, 9));
    QCOMPARE(picture.pixel(1000, 700), qRgb(7, 8, 9));
    picture = QImage();
}

void TestPictureMemory::steppingThroughScansReusesTheMemory()
{
    if (!m_ownMappings)
        QSKIP("pictures get no mapping of their own on this system");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QStringList scans;
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"}) {
        scans << folder.filePath(QLatin1String(name));
        QVERIFY(testPattern(1200, 900).save(scans.constLast(), "JPEG"));
    }
    TestApp app;
    app.presetLayouts();
    app.startedDocument();
    PictureLoading &opening = app.venalis.document().pictureLoading();
    for (const QString &scan : std::as_const(scans)) {
        opening.open(scan);
        QVERIFY(app.finishPictureLoad());
        QCOMPARE(app.venalis.document().picturePath(), scan);
    }
    // The first picture let go served the third.
    QCOMPARE(opening.memory().reuses(), 1);
    QVERIFY(opening.memory().spareBytes() > 0);
    QVERIFY2(app.desktop.problems().isEmpty(), qPrintable(app.desktop.problems()));
}

QTEST_MAIN(TestPictureMemory)
#include "tst_picturememory.moc"
