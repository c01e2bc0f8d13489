// Recording through the program: the command the picture window calls on every press, its
// questions, the guide's markers, and presses on the real picture box.
#include "app/picturecommand.h"
#include "app/recording.h"
#include "core/desktop/failure.h"
#include "core/document/measurementdocument.h"
#include "core/measure/measurementtable.h"
#include "support/testapp.h"
#include "windows/guidewindow.h"
#include "windows/mainwindow.h"
#include "windows/picturewindow.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

namespace {
// Lists the visible junction markers among the guide's seven; {2} after the first press means the
// guide points at B.
QList<int> shownMarkers(const GuideWindow *guide)
{
    QList<int> shown;
    for (int junction = 1; junction <= 7; ++junction) {
        if (!guide->wingpoint(junction)->isHidden())
            shown << junction;
    }
    return shown;
}

// Works for any type with text(row, col), reading columns 1 to MeasurementTable::Columns into one
// list.
template<typename Table>
QStringList rowTexts(const Table &table, int row)
{
    QStringList texts;
    for (int col = 1; col <= MeasurementTable::Columns; ++col)
        texts << table.text(row, col);
    return texts;
}

// A plain picture, made here, opened through the program's own command.
QWidget *openPicture(TestApp &t, const QTemporaryDir &dir, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(240, 232, 214));
    const QString path = dir.filePath(QStringLiteral("wing.bmp"));
    if (!picture.save(path))
        return nullptr;
    // Set up before the command, since the command asks for the file through the desktop's file
    // dialog.
    t.desktop.expectFileDialog(path);
    commands::openPictureFile(t.venalis.commandContext());
    if (!t.finishPictureLoad())
        return nullptr;
    PictureWindow *wing = t.venalis.existingWingWindow();
    return wing ? wing->findChild<QWidget *>(QStringLiteral("Picture2")) : nullptr;
}

// Presses where the wing window shows the point `at` (window coordinates), delivered through
// the window as the window system delivers a user's press.
bool pressWingWindow(PictureWindow *wing, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {})
{
    // The point must fall on Picture2 itself, not on a scroll bar or another child, or no press is
    // sent.
    QWidget *target = wing->childAt(at);
    QWindow *window = wing->windowHandle();
    if (!target || target->objectName() != QLatin1String("Picture2") || !window)
        return false;
    const QPointF local(at);
    const QPointF global = wing->mapToGlobal(local);
    // The press carries the button in both button and buttons; the release has no buttons held, as
    // after a real release.
    QMouseEvent press(QEvent::MouseButtonPress, local, local, global, button, button, modifiers);
    // Sent to the QWindow rather than the widget, so Qt routes it to the child under the point, as
    // it does a user's press.
    QApplication::sendEvent(window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, button, Qt::NoButton, modifiers);
    QApplication::sendEvent(window, &release);
    return true;
}
} // namespace

class TestRecording : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The C locale makes recorded numbers read the same on every machine.
    void init() { QLocale::setDefault(QLocale::c()); }

    void pressRecordsPixelsAndMovesTheGuide()
    {
        TestApp t;
        t.presetLayouts();
        MeasurementDocument *table = &t.startedDocument();
        QVERIFY(!t.venalis.existingGuideWindow());

        // A press at picture pixel 100,50 fills row 1's first two cells with those values.
        commands::recordJunction(t.venalis.commandContext(), QPoint(100, 50));

        QCOMPARE(table->text(1, 1), QStringLiteral("100"));
        QCOMPARE(table->text(1, 2), QStringLiteral("50"));
        QVERIFY(!table->datasaved());
        // The first press brings the guide into being, hidden, pointing at B.
        GuideWindow *guide = t.venalis.existingGuideWindow();
        QVERIFY(guide);
        QVERIFY(!guide->isVisible());
        QCOMPARE(shownMarkers(guide), QList<int> {2});
        QVERIFY2(t.desktop.problems().isEmpty(), qPrintable(t.desktop.problems()));
    }

    void sevenPressesEndOnTheNextWing()
    {
        TestApp t;
        t.presetLayouts();
        MeasurementDocument *table = &t.startedDocument();
        GuideWindow *guide = t.venalis.guideWindow();
        guide->show();
        QStringList expected;
        for (int junction = 1; junction <= 7; ++junction) {
            // Junction n at (10n, 20n) goes to columns 2n-1 and 2n; after each the guide points at
            // the next junction, and after the seventh back at the first.
            commands::recordJunction(t.venalis.commandContext(), QPoint(junction * 10, junction * 20));
            expected << QString::number(junction * 10) << QString::number(junction * 20);
            QCOMPARE(shownMarkers(guide), QList<int> {junction == 7 ? 1 : junction + 1});
        }
        QCOMPARE(rowTexts(*table, 1), expected);
        // Seven junctions fill all fourteen columns, so the cursor moves to column 1 of the next
        // row.
        QCOMPARE(table->row(), 2);
        QCOMPARE(table->col(), 1);
        QVERIFY(t.desktop.boxes.isEmpty());
    }

    void recordsAt120Dpi()
    {
        TestApp t;
        // A 120 dpi screen must not scale the recorded values: they stay picture pixels 100,50.
        t.desktop.dpiX = 120;
        t.desktop.dpiY = 120;
        t.presetLayouts();
        const MeasurementDocument *table = &t.startedDocument();
        commands::recordJunction(t.venalis.commandContext(), QPoint(100, 50));
        QCOMPARE(table->text(1, 1), QStringLiteral("100"));
        QCOMPARE(table->text(1, 2), QStringLiteral("50"));
    }

    void overwriteQuestion_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }

    void overwriteQuestion()
    {
        QFETCH(bool, ok);
        TestApp t;
        t.presetLayouts();
        MainWindow *main = t.venalis.mainWindow();
        MeasurementDocument *table = &t.startedDocument();
        table->setText(4, 5, QStringLiteral("12"));
        table->setText(4, 6, QStringLiteral("34"));
        // Marked saved, so the test can see whether the answer changes that.
        table->setDatasaved(true);
        // A click on C(y) of wing 4: the cursor goes to C(x), the guide points at C.
        table->setCursor(4, 6);
        table->click();
        GuideWindow *guide = t.venalis.guideWindow();
        QCOMPARE(shownMarkers(guide), QList<int> {3});

        t.desktop.expectMessage(
            QStringLiteral("Overwrite existing data"), ok ? Desktop::Answer::Ok : Desktop::Answer::Cancel);
        // The recorded press lands on C(x) of row 4, which already holds 12, so it asks first.
        commands::recordJunction(t.venalis.commandContext(), QPoint(3, 4));

        QVERIFY2(t.desktop.problems().isEmpty(), qPrintable(t.desktop.problems()));
        QCOMPARE(t.desktop.boxes.size(), 1);
        QCOMPARE(t.desktop.boxes.first().title, QStringLiteral("Confirmation"));
        QCOMPARE(t.desktop.boxes.first().buttons, Desktop::Buttons::OkCancel);
        if (ok) {
            QCOMPARE(table->text(4, 5), QStringLiteral("3"));
            QCOMPARE(table->text(4, 6), QStringLiteral("4"));
            QVERIFY(!table->datasaved());
            // OK writes 3,4 into columns 5 and 6 and moves on to column 7, pointing the guide at
            // D.
            QCOMPARE(table->col(), 7);
            QCOMPARE(shownMarkers(guide), QList<int> {4});
        } else {
            QCOMPARE(table->text(4, 5), QStringLiteral("12"));
            QCOMPARE(table->text(4, 6), QStringLiteral("34"));
            QVERIFY(table->datasaved());
            // Cancel leaves the values, the saved mark and the cursor at column 5.
            QCOMPARE(table->col(), 5);
            QCOMPARE(shownMarkers(guide), QList<int> {3});
        }
    }

    void lastRowSaysNoMoreSpace()
    {
        TestApp t;
        t.presetLayouts();
        MeasurementDocument *table = &t.startedDocument();
        // Six presses from row 50, column 1, fill columns 1 to 12 with 1,1 and raise no box.
        table->setCursor(50, 1);
        for (int junction = 1; junction <= 6; ++junction)
            commands::recordJunction(t.venalis.commandContext(), QPoint(1, 1));
        QVERIFY(t.desktop.boxes.isEmpty());

        t.desktop.expectMessage(QStringLiteral("No more space"));
        commands::recordJunction(t.venalis.commandContext(), QPoint(10, 20));
        QVERIFY2(t.desktop.problems().isEmpty(), qPrintable(t.desktop.problems()));
        QCOMPARE(t.desktop.boxes.last().title, QStringLiteral("Last Row"));
        QCOMPARE(t.desktop.boxes.last().buttons, Desktop::Buttons::Ok);
        // The seventh press still records into columns 13 and 14, shows the Last Row box, and
        // leaves the cursor at row 50, column 1, with no marker shown.
        QCOMPARE(table->text(50, 13), QStringLiteral("10"));
        QCOMPARE(table->text(50, 14), QStringLiteral("20"));
        QCOMPARE(table->row(), 50);
        QCOMPARE(table->col(), 1);
        QCOMPARE(shownMarkers(t.venalis.guideWindow()), QList<int> {});

        // Row 50's A(x) holds a value, so the next press asks first; Return keeps the value.
        t.desktop.expectMessage(QStringLiteral("Overwrite existing data"), Desktop::Answer::Cancel);
        commands::recordJunction(t.venalis.commandContext(), QPoint(100, 100));
        QVERIFY2(t.desktop.problems().isEmpty(), qPrintable(t.desktop.problems()));
        // The question's default answer is Cancel, so Return keeps the value.
        QCOMPARE(t.desktop.boxes.last().details.defaultAnswer, std::optional(Desktop::Answer::Cancel));
        QCOMPARE(table->text(50, 1), QStringLiteral("1"));
        QCOMPARE(shownMarkers(t.venalis.guideWindow()), QList<int> {});
    }

    void recordingRecreatesAClosedGuide()
    {
        TestApp t;
        t.presetLayouts();
        t.venalis.mainWindow();
        GuideWindow *guide = t.venalis.guideWindow();
        guide->close();
        // Runs the pending deferred deletions, so a guide that closing scheduled for deletion is
        // gone before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!t.venalis.existingGuideWindow());

        // Recording without a guide makes a new one, hidden, pointing at B.
        commands::recordJunction(t.venalis.commandContext(), QPoint(1, 1));
        guide = t.venalis.existingGuideWindow();
        QVERIFY(guide);
        QVERIFY(!guide->isVisible());
        QCOMPARE(shownMarkers(guide), QList<int> {2});
    }

    // Presses on the picture box of the wing window itself.

    void anyButtonRecords_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("left") << Qt::LeftButton << Qt::KeyboardModifiers();
        QTest::newRow("right") << Qt::RightButton << Qt::KeyboardModifiers();
        QTest::newRow("middle") << Qt::MiddleButton << Qt::KeyboardModifiers();
        QTest::newRow("shift and left") << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier);
    }

    void anyButtonRecords()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        TestApp t;
        t.presetLayouts();
        QTemporaryDir dir;
        QWidget *picture = openPicture(t, dir, {600, 400});
        if (!picture)
            QSKIP("The wing window has no picture box Picture2 yet");
        // The document is fetched after the picture is open, so the press lands in its first row.
        const MeasurementDocument *table = &t.startedDocument();

        QVERIFY(pressWingWindow(t.venalis.existingWingWindow(), {100, 50}, button, modifiers));
        QCOMPARE(table->text(1, 1), QStringLiteral("100"));
        QCOMPARE(table->text(1, 2), QStringLiteral("50"));
        // The cursor moves to column 3, after the x and y of the first junction.
        QCOMPARE(table->col(), 3);
        QVERIFY2(t.desktop.problems().isEmpty(), qPrintable(t.desktop.problems()));
    }

    void scrollingDoesNotShiftTheValues()
    {
        TestApp t;
        t.presetLayouts();
        QTemporaryDir dir;
        QWidget *picture = openPicture(t, dir, {2000, 1500});
        if (!picture)
            QSKIP("The wing window has no picture box Picture2 yet");
        PictureWindow *wing = t.venalis.existingWingWindow();
        auto *across = wing->findChild<QScrollBar *>(QStringLiteral("HScroll1"));
        auto *down = wing->findChild<QScrollBar *>(QStringLiteral("VScroll1"));
        QVERIFY(across && down);
        const MeasurementDocument *table = &t.startedDocument();

        // Three presses at the same window point with the scroll at 0,0, then 200,30, then 0,0
        // again; the scroll offset is added to the point, giving 100,50, then 300,80, then 100,50.
        QVERIFY(pressWingWindow(wing, {100, 50}, Qt::LeftButton));
        across->setValue(200);
        down->setValue(30);
        // The same place on the screen now shows picture pixel 300, 80.
        QVERIFY(pressWingWindow(wing, {100, 50}, Qt::LeftButton));
        across->setValue(0);
        down->setValue(0);
        QVERIFY(pressWingWindow(wing, {100, 50}, Qt::LeftButton));

        QCOMPARE(rowTexts(*table, 1).mid(0, 6),
            (QStringList {QStringLiteral("100"), QStringLiteral("50"), QStringLiteral("300"),
                QStringLiteral("80"), QStringLiteral("100"), QStringLiteral("50")}));
    }
};

QTEST_MAIN(TestRecording)
#include "tst_recording.moc"
