// The picture window on a scaled screen (QT_SCALE_FACTOR set by the test's registration): one
// picture pixel lands on one screen pixel, and a press records the picture pixel under it.
#include "support/testapp.h"
#include "support/testpictures.h"
#include "windows/picturewindow.h"
#include "windows/picturebox.h"
#include "app/picturecommand.h"

#include <QScrollBar>
#include <QtTest>

class TestViewHiDpi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void onePicturePixelPerScreenPixel();
    void pressRecordsPixelUnderPointer();

private:
    PictureWindow *openScrolled(TestApp &app, QPoint scroll);

    // The directory and the 1000 x 800 picture saved in it by initTestCase, shared by both tests.
    QTemporaryDir m_dir;
    QString m_path;
};

void TestViewHiDpi::initTestCase()
{
    // The scale factor comes from the environment, so without it the whole test case is skipped
    // rather than run unscaled.
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
        QSKIP("run with QT_SCALE_FACTOR set");
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("wing.png"));
    QVERIFY(testPattern(1000, 800).save(m_path));
}

PictureWindow *TestViewHiDpi::openScrolled(TestApp &app, QPoint scroll)
{
    app.presetLayouts();
    // Queues the answer to the file dialog that the open-picture command brings up.
    app.desktop.expectFileDialog(m_path);
    commands::openPictureFile(app.venalis.commandContext());
    if (!app.finishPictureLoad())
        return nullptr;
    PictureWindow *wing = app.venalis.existingWingWindow();
    // With 17-pixel bars, 417 x 317 leaves a viewport of 400 x 300 device-independent pixels.
    wing->resize(417, 317);
    // The bars are found by object name, and their values are in screen pixels, which are picture
    // pixels here.
    wing->findChild<QScrollBar *>(QStringLiteral("HScroll1"))->setValue(scroll.x());
    wing->findChild<QScrollBar *>(QStringLiteral("VScroll1"))->setValue(scroll.y());
    return wing;
}

void TestViewHiDpi::onePicturePixelPerScreenPixel()
{
    TestApp app;
    PictureWindow *wing = openScrolled(app, QPoint(37, 23));
    const qreal ratio = wing->devicePixelRatioF();
    // A ratio of 1 would not test scaling, so the test requires a scaled screen.
    QVERIFY(ratio != 1.0);
    // The ranges count screen pixels: (417 - 17) x ratio of 1000 are shown.
    const QSize viewport = wing->viewportPixels();
    // At a ratio of 1.5 that is 600 screen pixels, which makes the bar's maximum 1000 - 600 = 400.
    QCOMPARE(viewport.width(), int((417 - 17) * ratio));
    QCOMPARE(wing->findChild<QScrollBar *>(QStringLiteral("HScroll1"))->maximum(), 1000 - viewport.width());

    // The grab is at the screen's resolution, one image pixel per screen pixel. It is converted to
    // RGB32 so its pixels compare directly with the pattern's.
    const QImage shown = wing->findChild<QWidget *>(QStringLiteral("Pictureout"))
                             ->grab()
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    QVERIFY(shown.width() >= viewport.width());
    const QImage picture = testPattern(1000, 800);
    // Samples every third row and every seventh column. Screen pixel (x, y) must show picture
    // pixel (x + 37, y + 23), the scroll offset.
    for (int y = 0; y < viewport.height(); y += 3) {
        for (int x = 0; x < viewport.width(); x += 7) {
            if (shown.pixel(x, y) != picture.pixel(x + 37, y + 23))
                QFAIL(qPrintable(QStringLiteral("screen pixel %1,%2 is not picture pixel %3,%4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(x + 37)
                                     .arg(y + 23)));
        }
    }
}

void TestViewHiDpi::pressRecordsPixelUnderPointer()
{
    TestApp app;
    PictureWindow *wing = openScrolled(app, QPoint(37, 23));
    auto *box = wing->findChild<PictureBox *>(QStringLiteral("Picture2"));
    const qreal ratio = box->devicePixelRatioF();
    QSignalSpy spy(box, &PictureBox::pressed);
    // Screen pixels 101 and 55 from the box's corner, as the window system reports them.
    const QPointF position(101 / ratio, 55 / ratio);
    QMouseEvent press(QEvent::MouseButtonPress, position, box->mapToGlobal(position), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
    QCOMPARE(spy.size(), 1);
    // The signal carries the picture pixel: the screen position plus the scroll, (138, 78).
    QCOMPARE(spy.first().at(0).toPoint(), QPoint(101 + 37, 55 + 23));
}

QTEST_MAIN(TestViewHiDpi)
#include "tst_viewhidpi.moc"
