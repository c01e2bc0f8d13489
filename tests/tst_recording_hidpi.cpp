// Recording on a screen scaled by two: one picture pixel is one device pixel, half a logical
// pixel, and a press records the device pixel under the pointer.
#include "windows/mainwindow.h"
#include "core/document/measurementdocument.h"
#include "core/measure/measurementtable.h"
#include "support/testapp.h"
#include "windows/picturewindow.h"
#include "app/picturecommand.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

namespace {
// Presses where the wing window shows the logical point `at`, delivered through the window
// as the window system delivers it, so that any rounding on the way to the picture box
// shows.
bool pressWingWindow(PictureWindow *wing, QPointF at)
{
    QWidget *target = wing->childAt(at.toPoint());
    if (!target || target->objectName() != QLatin1String("Picture2"))
        return false;
    QWindow *window = wing->windowHandle();
    if (!window)
        return false;
    const QPointF global = wing->mapToGlobal(at);
    QMouseEvent press(
        QEvent::MouseButtonPress, at, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &press);
    QMouseEvent release(
        QEvent::MouseButtonRelease, at, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window, &release);
    return true;
}
} // namespace

class TestRecordingHiDpi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pressRecordsTheDevicePixel()
    {
        TestApp t;
        t.presetLayouts();
        QTemporaryDir dir;
        QImage picture(2400, 1800, QImage::Format_RGB32);
        picture.fill(Qt::white);
        const QString path = dir.filePath(QStringLiteral("wing.bmp"));
        QVERIFY(picture.save(path));
        t.desktop.expectFileDialog(path);
        commands::openPictureFile(t.venalis.commandContext());
        QVERIFY(t.finishPictureLoad());
        PictureWindow *wing = t.venalis.existingWingWindow();
        if (!wing || !wing->findChild<QWidget *>(QStringLiteral("Picture2")))
            QSKIP("The wing window has no picture box Picture2 yet");
        QCOMPARE(wing->devicePixelRatioF(), 2.0);
        const MeasurementDocument *table = &t.startedDocument();

        // Logical 50.5, 20.5 is device pixel 101, 41; logical 50.25, 20.75 lies inside
        // device pixel 100, 41.
        QVERIFY(pressWingWindow(wing, {50.5, 20.5}));
        QVERIFY(pressWingWindow(wing, {50.25, 20.75}));
        auto *across = wing->findChild<QScrollBar *>(QStringLiteral("HScroll1"));
        QVERIFY(across);
        across->setValue(301);
        QVERIFY(pressWingWindow(wing, {50.5, 20.5}));

        const QStringList expected {QStringLiteral("101"), QStringLiteral("41"), QStringLiteral("100"),
            QStringLiteral("41"), QStringLiteral("402"), QStringLiteral("41")};
        QStringList recorded;
        for (int col = 1; col <= 6; ++col)
            recorded << table->text(1, col);
        QCOMPARE(recorded, expected);
        QVERIFY2(t.desktop.problems().isEmpty(), qPrintable(t.desktop.problems()));
    }
};

int main(int argc, char *argv[])
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestRecordingHiDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recording_hidpi.moc"
