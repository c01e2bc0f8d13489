// The zoomed picture window, placed junctions, moving and clearing them, undo from the menu,
// and the navigation window steering the view, on the offscreen platform.
#include "app/picturecommand.h"
#include "core/document/measurementdocument.h"
#include "core/view/pictureviewport.h"
#include "support/testapp.h"
#include "support/testpictures.h"
#include "windows/mainwindow.h"
#include "windows/navigationwindow.h"
#include "windows/picturebox.h"
#include "windows/picturewindow.h"

#include <QAction>
#include <QDir>
#include <QScrollBar>
#include <QStyleHints>
#include <QUndoStack>
#include <QtTest>
#include <cmath>

using Command = MainWindow::Command;

// Each test runs against a fresh application with a started document; the picture is saved once
// for the whole run, and every test opens it through the file dialog path.
class TestZoomWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void zoomActionsChangeTitle_data();
    void zoomActionsChangeTitle();
    void fittedPictureFollowsTheWindowSize();
    void newPictureOpensAtActualSize();
    void paintsZoomedInAsSharpSquares();
    void pressAtZoomRecordsPixelUnderIt_data();
    void pressAtZoomRecordsPixelUnderIt();
    void ctrlWheelZoomsAboutPointer();
    void dragMovesJunctionAndShortDragIsClick_data();
    void dragMovesJunctionAndShortDragIsClick();
    void dragMovesFinishedWingsJunction();
    void placedJunctionsAreDrawn();
    void doubleClickMarksOneJunction();
    void deleteClearsJunctionUnderCursor();
    void undoActionSaysWhatItUndoes();
    void navigationClickCentresView();
    void navigationDragMovesViewLive();

private:
    PictureWindow *open(const QString &path);
    PictureBox *box() const;
    void trigger(Command command);

    // Holds the saved test picture for the whole run; the folder is removed when the test object
    // is destroyed.
    QTemporaryDir m_dir;
    QString m_large; // 1000 x 800
    std::unique_ptr<TestApp> m_app;
};

// Fails the run at once if the temporary folder or the picture cannot be written, because every
// test opens the same file.
void TestZoomWindows::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_large = m_dir.filePath(QStringLiteral("wing.png"));
    QVERIFY(testPattern(1000, 800).save(m_large));
}

void TestZoomWindows::init()
{
    // Fixes the default locale so locale-dependent formatting cannot vary between machines.
    QLocale::setDefault(QLocale::c());
    m_app = std::make_unique<TestApp>();
    // The layouts are preset before the document starts, so the windows open with the sizes the
    // tests assume.
    m_app->presetLayouts();
    m_app->startedDocument();
}

// Fails the test when the desktop reports any problems, then destroys the application so no
// window, document or undo history carries over to the next test.
void TestZoomWindows::cleanup()
{
    if (m_app)
        QVERIFY2(m_app->desktop.problems().isEmpty(), qPrintable(m_app->desktop.problems()));
    m_app.reset();
}

// Queues the path as the file dialog's answer before the open command runs; without it the command
// would find no expected dialog. Returns null if loading fails.
PictureWindow *TestZoomWindows::open(const QString &path)
{
    m_app->desktop.expectFileDialog(path);
    commands::openPictureFile(m_app->venalis.commandContext());
    if (!m_app->finishPictureLoad())
        return nullptr;
    PictureWindow *wing = m_app->venalis.existingWingWindow();
    // A 617 x 417 window gives the 600 x 400 viewport that the fit row and the scroll bar checks
    // rely on.
    wing->resize(617, 417);
    return wing;
}

PictureBox *TestZoomWindows::box() const
{
    return m_app->venalis.existingWingWindow()->findChild<PictureBox *>(QStringLiteral("Picture2"));
}

// Goes through the main window's action, so the test follows the same route as a menu choice or
// shortcut.
void TestZoomWindows::trigger(Command command)
{
    m_app->venalis.mainWindow()->action(command)->trigger();
}

void TestZoomWindows::zoomActionsChangeTitle_data()
{
    QTest::addColumn<QList<int>>("commands");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<double>("zoom");

    // Zoom steps are powers of the square root of two: one step in gives 1.414 (141%), two give
    // 2.0, and one out gives 0.707, shown as 71%. At exactly 100% the title has no suffix.
    const int in = int(Command::ZoomIn), out = int(Command::ZoomOut);
    QTest::newRow("in") << QList<int> {in} << " (141%)" << std::sqrt(2.0);
    QTest::newRow("in twice") << QList<int> {in, in} << " (200%)" << 2.0;
    QTest::newRow("out") << QList<int> {out} << " (71%)" << 1 / std::sqrt(2.0);
    QTest::newRow("in and out") << QList<int> {in, out} << "" << 1.0;
    // Actual size returns to 1.0 from any zoom, here from 200%.
    QTest::newRow("actual size") << QList<int> {in, in, int(Command::ActualSize)} << "" << 1.0;
    // 1000 x 800 in a 600 x 400 viewport.
    QTest::newRow("fit") << QList<int> {int(Command::FitPicture)} << " (50%)" << 0.5;
}

void TestZoomWindows::zoomActionsChangeTitle()
{
    QFETCH(QList<int>, commands);
    QFETCH(QString, suffix);
    QFETCH(double, zoom);
    // Each row starts from a freshly opened picture at 100%, so the commands are counted from
    // there.
    PictureWindow *wing = open(m_large);
    for (const int command : commands)
        trigger(Command(command));
    QCOMPARE(wing->windowTitle(), QDir::toNativeSeparators(m_large) + suffix);
    // A tolerance is used because the expected square roots and the viewport's zoom may differ in
    // their last bits.
    QVERIFY(std::abs(m_app->venalis.viewport().zoom() - zoom) < 1e-12);
    // The bars scroll the zoomed picture.
    const QSize content = m_app->venalis.viewport().contentPixels();
    // The maximum is the zoomed width less the 600 pixel view, clamped at zero: at 200% it is 2000
    // - 600 = 1400; at 50% the picture is 500 wide, so the bar cannot move.
    QCOMPARE(wing->findChild<QScrollBar *>(QStringLiteral("HScroll1"))->maximum(),
        std::max(0, content.width() - 600));
}

void TestZoomWindows::fittedPictureFollowsTheWindowSize()
{
    PictureWindow *wing = open(m_large);
    PictureViewport &view = m_app->venalis.viewport();
    trigger(Command::FitPicture);
    QCOMPARE(view.zoom(), 0.5);
    // Larger and smaller: the whole picture stays in view, as large as the window allows.
    for (const QSize size : {QSize(917, 717), QSize(417, 317)}) {
        wing->resize(size);
        QCOMPARE(view.zoom(), zoomsteps::fit(view.pictureSize(), view.viewportPixels()));
        QVERIFY(view.fitting());
        QCOMPARE(wing->windowTitle(), PictureWindow::title(m_large, view.zoom()));
    }
    // A zoom the user chose stays as it is.
    trigger(Command::ZoomIn);
    const double chosen = view.zoom();
    wing->resize(617, 417);
    QCOMPARE(view.zoom(), chosen);
    QVERIFY(!view.fitting());
}

void TestZoomWindows::newPictureOpensAtActualSize()
{
    PictureWindow *wing = open(m_large);
    // Zooming in first makes sure the reopened picture really resets the zoom and drops the
    // percentage from the title.
    trigger(Command::ZoomIn);
    open(m_large);
    QCOMPARE(m_app->venalis.viewport().zoom(), 1.0);
    QCOMPARE(wing->windowTitle(), QDir::toNativeSeparators(m_large));
}

void TestZoomWindows::paintsZoomedInAsSharpSquares()
{
    PictureWindow *wing = open(m_large);
    trigger(Command::ZoomIn);
    trigger(Command::ZoomIn);
    const PictureViewport &view = m_app->venalis.viewport();
    QCOMPARE(view.zoom(), 2.0);
    // A non-zero scroll makes the check below test the offset as well as the scale.
    const QPoint scroll = view.scroll();
    QVERIFY(scroll != QPoint(0, 0));
    // Placed junction marks are turned off so no mark changes the grabbed pixels.
    m_app->venalis.mainWindow()->action(Command::ShowPlacedJunctions)->setChecked(false);
    const QImage shown = wing->findChild<QWidget *>(QStringLiteral("Pictureout"))
                             ->grab()
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage picture = testPattern(1000, 800);
    // At 200% each picture pixel should fill a 2 x 2 block, so integer division of the scrolled
    // screen position finds its source; any smoothing would break equality at block edges.
    // Sampling every 7th column and 3rd row keeps the loop short.
    for (int y = 0; y < shown.height(); y += 3) {
        for (int x = 0; x < shown.width(); x += 7)
            QCOMPARE(shown.pixel(x, y), picture.pixel((x + scroll.x()) / 2, (y + scroll.y()) / 2));
    }
}

void TestZoomWindows::pressAtZoomRecordsPixelUnderIt_data()
{
    QTest::addColumn<int>("steps"); // zoom steps in (negative: out)
    QTest::addColumn<QPoint>("press");
    // Two steps in give 200%, six give 8x (800%), and two out give 50%.
    QTest::newRow("200%") << 2 << QPoint(101, 51);
    QTest::newRow("800%") << 6 << QPoint(300, 200);
    QTest::newRow("50%") << -2 << QPoint(301, 199);
}

void TestZoomWindows::pressAtZoomRecordsPixelUnderIt()
{
    QFETCH(int, steps);
    QFETCH(QPoint, press);
    open(m_large);
    for (int i = 0; i < std::abs(steps); ++i)
        trigger(steps > 0 ? Command::ZoomIn : Command::ZoomOut);
    const PictureViewport &view = m_app->venalis.viewport();
    // The picture pixel that the centre of the pressed screen pixel lies in.
    const QPointF expected = (QPointF(press) + QPointF(0.5, 0.5) + QPointF(view.scroll())) / view.zoom();
    QTest::mouseClick(box(), Qt::LeftButton, {}, press);
    MeasurementDocument &document = m_app->venalis.document();
    // Column 1 of row 1 holds junction A's x and column 2 its y, written as whole picture pixels.
    QCOMPARE(document.text(1, 1), QString::number(int(std::floor(expected.x()))));
    QCOMPARE(document.text(1, 2), QString::number(int(std::floor(expected.y()))));
}

void TestZoomWindows::ctrlWheelZoomsAboutPointer()
{
    PictureWindow *wing = open(m_large);
    PictureViewport &view = m_app->venalis.viewport();
    const QPointF at(123, 77);
    // The picture point under the pointer before zooming, from the view's top-left origin plus the
    // pointer offset divided by the zoom.
    const QPointF before = view.origin() + at / view.zoom();
    // One wheel notch of 120 angle units with Ctrl held should zoom one step in, not scroll.
    QWheelEvent wheel(at, wing->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(wing, &wheel);
    QCOMPARE(view.zoom(), std::sqrt(2.0));
    const QPointF after = view.viewPoint(before);
    // Zooming about the pointer keeps the same picture point under it; half a pixel allows for
    // rounding the scroll to whole pixels.
    QVERIFY(std::abs(after.x() - at.x()) <= 0.5 && std::abs(after.y() - at.y()) <= 0.5);
    // The scroll bar must follow the scroll the zoom set, or the next bar move would jump the
    // view.
    QCOMPARE(wing->findChild<QScrollBar *>(QStringLiteral("HScroll1"))->value(), view.scroll().x());
}

void TestZoomWindows::dragMovesJunctionAndShortDragIsClick_data()
{
    QTest::addColumn<QPoint>("travel");
    QTest::addColumn<bool>("moves");
    // A travel of (40, 25) counts as a drag; (1, 1) stays within what is taken as a click.
    QTest::newRow("long drag moves") << QPoint(40, 25) << true;
    QTest::newRow("short drag is a click") << QPoint(1, 1) << false;
}

void TestZoomWindows::dragMovesJunctionAndShortDragIsClick()
{
    QFETCH(QPoint, travel);
    QFETCH(bool, moves);
    open(m_large);
    trigger(Command::ZoomIn);
    trigger(Command::ZoomIn); // 200%, scrolled to the middle
    MeasurementDocument &document = m_app->venalis.document();
    const PictureViewport &view = m_app->venalis.viewport();
    const QPoint place(200, 150);
    QTest::mouseClick(box(), Qt::LeftButton, {}, place);
    const QString x = document.text(1, 1);
    const QString y = document.text(1, 2);
    // After recording A, the cursor has moved on to column 3, junction B's x.
    QCOMPARE(document.col(), 3);

    // Press on the drawn junction (the middle of its pixel), drag and release.
    const QPoint on = view.viewPoint(QPointF(x.toInt() + 0.5, y.toInt() + 0.5)).toPoint();
    QTest::mousePress(box(), Qt::LeftButton, {}, on);
    // Moving in two steps sends an intermediate move, as a real drag would.
    QTest::mouseMove(box(), on + travel / 2);
    QTest::mouseMove(box(), on + travel);
    QTest::mouseRelease(box(), Qt::LeftButton, {}, on + travel);
    const auto released = view.pixelAt(QPointF(on + travel));
    if (moves) {
        QCOMPARE(document.text(1, 1), QString::number(released->x()));
        QCOMPARE(document.text(1, 2), QString::number(released->y()));
        // A move is not a new recording, so no overwrite question is asked and the cursor stays on
        // B.
        QCOMPARE(document.col(), 3); // no question, no cursor move
        QCOMPARE(document.undoStack()->undoText(), QStringLiteral("move of junction A of wing 1"));
        // The move is one undo step, and undoing it restores the pressed position.
        document.undoStack()->undo();
        QCOMPARE(document.text(1, 1), x);
    } else {
        // A click records the next junction where it was pressed.
        QCOMPARE(document.text(1, 1), x);
        // B's x and y equal A's, so the release one pixel away did not move A.
        QCOMPARE(document.text(1, 3), x);
        QCOMPARE(document.text(1, 4), y);
    }
}

void TestZoomWindows::dragMovesFinishedWingsJunction()
{
    // Junction G is in; the cursor is on the next wing's A. A drag from G's mark moves G.
    open(m_large);
    MeasurementDocument &document = m_app->venalis.document();
    // At 100% the picture is not scrolled after opening, so screen positions are picture pixels:
    // the seventh click lands at (280, 170), junction G. Seven junctions fill row 1, and the
    // cursor moves to the next row.
    for (int junction = 1; junction <= 7; ++junction)
        QTest::mouseClick(box(), Qt::LeftButton, {}, QPoint(40 * junction, 30 + 20 * junction));
    QCOMPARE(document.row(), 2);
    QCOMPARE(document.col(), 1);
    const QPoint g(280, 170);
    QTest::mousePress(box(), Qt::LeftButton, {}, g);
    QTest::mouseMove(box(), g + QPoint(15, 10));
    QTest::mouseMove(box(), g + QPoint(30, 20));
    QTest::mouseRelease(box(), Qt::LeftButton, {}, g + QPoint(30, 20));
    // Junction G's x and y are columns 13 and 14: junction n uses columns 2n - 1 and 2n. The drag
    // of (30, 20) moves G from (280, 170) to (310, 190).
    QCOMPARE(document.text(1, 13), QStringLiteral("310"));
    QCOMPARE(document.text(1, 14), QStringLiteral("190"));
    // The drag records nothing on the next wing and leaves the cursor where it was.
    QVERIFY(document.text(2, 1).isEmpty());
    QCOMPARE(document.row(), 2);
    QCOMPARE(document.col(), 1);
    QCOMPARE(document.undoStack()->undoText(), QStringLiteral("move of junction G of wing 1"));
    document.undoStack()->undo();
    QCOMPARE(document.text(1, 13), QStringLiteral("280"));

    // A press on the mark without a drag records the next wing's A there, as always.
    QTest::mouseClick(box(), Qt::LeftButton, {}, g);
    QCOMPARE(document.text(1, 13), QStringLiteral("280"));
    QCOMPARE(document.text(2, 1), QStringLiteral("280"));
    QCOMPARE(document.text(2, 2), QStringLiteral("170"));
}

void TestZoomWindows::placedJunctionsAreDrawn()
{
    PictureWindow *wing = open(m_large);
    QWidget *shownArea = wing->findChild<QWidget *>(QStringLiteral("Pictureout"));
    const QImage plain = shownArea->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QTest::mouseClick(box(), Qt::LeftButton, {}, QPoint(100, 100));
    const QImage marked = shownArea->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The mark changes the clicked pixel, while (400, 300), far from it, stays as plain.
    QVERIFY(marked.pixel(100, 100) != plain.pixel(100, 100));
    QCOMPARE(marked.pixel(400, 300), plain.pixel(400, 300));
    // Turned off, the picture is plain again, and the choice is kept.
    m_app->venalis.mainWindow()->action(Command::ShowPlacedJunctions)->setChecked(false);
    QCOMPARE(shownArea->grab().toImage().convertToFormat(QImage::Format_RGB32), plain);
    // Turning the action off is saved to the settings as the text False.
    QCOMPARE(m_app->settings.read(QStringLiteral("showplacedjunctions")), QStringLiteral("False"));
    // A row measured on another picture is not drawn on this one.
    m_app->venalis.mainWindow()->action(Command::ShowPlacedJunctions)->setChecked(true);
    MeasurementDocument &document = m_app->venalis.document();
    // Once row 1 is said to come from another picture, its junction is no longer drawn on this
    // one.
    document.setRowPictureRecord(1, exchange::PictureRecord {QStringLiteral("/elsewhere.jpg"), QSize()});
    QCOMPARE(shownArea->grab().toImage().convertToFormat(QImage::Format_RGB32), plain);
    // Wings given back with their pictures, as a data file's companion or the journal does,
    // are drawn on their picture, named however the path was written down.
    document.newdata();
    // The loaded row puts A at (100, 100) but carries no picture, so nothing is drawn.
    document.loadRows({QStringLiteral("100 100 0 0 0 0 0 0 0 0 0 0 0 0").split(QLatin1Char(' '))});
    QCOMPARE(shownArea->grab().toImage().convertToFormat(QImage::Format_RGB32), plain);
    // The path with "/./" names the same file as the open picture; the mark appearing shows that
    // paths are compared after normalising.
    document.setRowPictureRecords({{1,
        exchange::PictureRecord {
            QFileInfo(m_large).absolutePath() + QLatin1String("/./wing.png"), QSize(1000, 800)}}});
    QVERIFY(shownArea->grab().toImage().convertToFormat(QImage::Format_RGB32).pixel(100, 100)
        != plain.pixel(100, 100));
}

// The window system delivers a double-click as press, release, double-click, release.
void TestZoomWindows::doubleClickMarksOneJunction()
{
    open(m_large);
    MeasurementDocument &document = m_app->venalis.document();
    const QPoint spot(10, 20);
    // The single click records A at (10, 20); the double-click and its release that follow must
    // add nothing.
    QTest::mouseClick(box(), Qt::LeftButton, {}, spot);
    QTest::mouseDClick(box(), Qt::LeftButton, {}, spot);
    QTest::mouseRelease(box(), Qt::LeftButton, {}, spot);
    QCOMPARE(document.text(1, 1), QStringLiteral("10"));
    QVERIFY(document.text(1, 3).isEmpty());
    // The cursor is on B's x, so only one junction was recorded.
    QCOMPARE(document.col(), 3);

    // The same on a placed junction (a press there waits for its release): still one click.
    document.setCursor(1, 3);
    QTest::mouseClick(box(), Qt::LeftButton, {}, spot);
    QTest::mouseDClick(box(), Qt::LeftButton, {}, spot);
    QTest::mouseRelease(box(), Qt::LeftButton, {}, spot);
    QCOMPARE(document.text(1, 3), QStringLiteral("10"));
    // Column 5 is C's x, still empty, so the clicks on A recorded B once.
    QVERIFY(document.text(1, 5).isEmpty());

    // A triple-click is one click too; a press after the double-click time is a click again.
    document.setCursor(1, 5);
    // Sends mouse events with chosen timestamps, so the double-click interval can be tested
    // exactly.
    const auto send = [this](QEvent::Type type, QPoint at, quint64 time) {
        QMouseEvent event(type, at, box()->mapToGlobal(at), Qt::LeftButton,
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier,
            QPointingDevice::primaryPointingDevice());
        event.setTimestamp(time);
        QApplication::sendEvent(box(), &event);
    };
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    const QPoint far(300, 300);
    quint64 time = 1000000;
    int shake = 0; // a hand moves a pixel between clicks
    // Six events 50 time units apart, with x alternating 300 and 301: press, release,
    // double-click, release, press, release form one triple-click.
    for (const QEvent::Type type :
        {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
            QEvent::MouseButtonRelease, QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        send(type, far + QPoint(shake++ % 2, 0), time += 50);
    QCOMPARE(document.text(1, 5), QStringLiteral("300"));
    QVERIFY(document.text(1, 7).isEmpty());
    // Waiting one unit longer than the double-click interval makes this press a new click, which
    // records D's x in column 7.
    send(QEvent::MouseButtonPress, far, time += interval + 1);
    send(QEvent::MouseButtonRelease, far, time += 50);
    QCOMPARE(document.text(1, 7), QStringLiteral("300"));

    // A press that asked a question loses its release to the box; a quick click after the
    // answer is a click of its own, though the window system calls it a double-click.
    document.setCursor(1, 1);
    m_app->desktop.expectMessage(QStringLiteral("Overwrite existing data"), Desktop::Answer::Ok);
    QTest::mousePress(box(), Qt::LeftButton, {}, QPoint(40, 50));
    QCOMPARE(document.text(1, 1), QStringLiteral("40"));
    m_app->desktop.expectMessage(QStringLiteral("Overwrite existing data"), Desktop::Answer::Ok);
    // After the first recording, the cursor is on column 3, which also holds data, so the second
    // press asks again; it records B at 42, not nothing.
    QTest::mouseDClick(box(), Qt::LeftButton, {}, QPoint(42, 52));
    QTest::mouseRelease(box(), Qt::LeftButton, {}, QPoint(42, 52));
    QCOMPARE(document.text(1, 3), QStringLiteral("42"));
}

void TestZoomWindows::deleteClearsJunctionUnderCursor()
{
    open(m_large);
    MeasurementDocument &document = m_app->venalis.document();
    QTest::mouseClick(box(), Qt::LeftButton, {}, QPoint(10, 20));
    QTest::mouseClick(box(), Qt::LeftButton, {}, QPoint(30, 40));
    // Putting the cursor on A's y column still clears both A's coordinates, while B stays.
    document.setCursor(1, 2); // the y of junction A
    MainWindow *main = m_app->venalis.mainWindow();
    // The clear action is bound to the Delete key.
    QCOMPARE(main->action(Command::ClearJunction)->shortcut(), QKeySequence(Qt::Key_Delete));
    trigger(Command::ClearJunction);
    QVERIFY(document.text(1, 1).isEmpty());
    QVERIFY(document.text(1, 2).isEmpty());
    QCOMPARE(document.text(1, 3), QStringLiteral("30"));
    // Clearing changes the data, so the document counts as unsaved.
    QVERIFY(!document.datasaved());
}

void TestZoomWindows::undoActionSaysWhatItUndoes()
{
    open(m_large);
    MainWindow *main = m_app->venalis.mainWindow();
    QAction *undo = main->action(Command::Undo);
    // Undo is disabled until the document has something to undo.
    QVERIFY(!undo->isEnabled());
    QTest::mouseClick(box(), Qt::LeftButton, {}, QPoint(10, 20));
    QCOMPARE(undo->text(), QStringLiteral("Undo junction A of wing 1"));
    QCOMPARE(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QVERIFY(main->action(Command::Redo)->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
    undo->trigger();
    QVERIFY(m_app->venalis.document().text(1, 1).isEmpty());
    // Undoing the only change brings the document back to its saved state.
    QVERIFY(m_app->venalis.document().datasaved());
    QCOMPARE(main->action(Command::Redo)->text(), QStringLiteral("Redo junction A of wing 1"));
}

void TestZoomWindows::navigationClickCentresView()
{
    open(m_large);
    trigger(Command::ZoomIn);
    trigger(Command::ZoomIn);
    NavigationWindow *navi = m_app->venalis.naviWindow();
    navi->show();
    // 300 / 1000 is 0.3, so the 1000 x 800 picture fits the thumbnail as 300 x 240.
    navi->resize(300, 100); // the thumbnail is 300 x 240: 0.3 of the picture
    const PictureViewport &view = m_app->venalis.viewport();
    // Outside the frame, which sits round the middle.
    QTest::mouseClick(navi, Qt::LeftButton, {}, QPoint(250, 200));
    // A click at thumbnail (250, 200) centres the view on picture point (250 / 0.3, 200 / 0.3) =
    // (833.3, 666.7).
    QVERIFY(std::abs(view.centre().x() - 833.3) <= 1);
    QVERIFY(std::abs(view.centre().y() - 666.7) <= 1);
    QWidget *frame = navi->findChild<QWidget *>(QStringLiteral("picture1"));
    // The frame moves with the view, so its centre now sits near the clicked point.
    QVERIFY(std::abs(frame->geometry().center().x() - 250) <= 2);
    QVERIFY(std::abs(frame->geometry().center().y() - 200) <= 2);
}

void TestZoomWindows::navigationDragMovesViewLive()
{
    open(m_large);
    trigger(Command::ZoomIn);
    trigger(Command::ZoomIn);
    NavigationWindow *navi = m_app->venalis.naviWindow();
    navi->show();
    navi->resize(300, 100);
    QWidget *frame = navi->findChild<QWidget *>(QStringLiteral("picture1"));
    const PictureViewport &view = m_app->venalis.viewport();
    // The grab point is 5 and 3 thumbnail pixels off the frame's centre, so a press that centred
    // on it would move the view.
    const QPoint grab = frame->geometry().center() + QPoint(5, 3);
    const QPointF centreBefore = view.centre();
    QTest::mousePress(navi, Qt::LeftButton, {}, grab);
    // Grabbing the frame off its centre does not jump the view.
    QVERIFY(std::abs(view.centre().x() - centreBefore.x()) <= 1);
    QTest::mouseMove(navi, grab + QPoint(-30, -15));
    // 30 thumbnail pixels are 100 picture pixels.
    QVERIFY(std::abs(view.centre().x() - (centreBefore.x() - 100)) <= 2);
    QVERIFY(std::abs(view.centre().y() - (centreBefore.y() - 50)) <= 2);
    QTest::mouseRelease(navi, Qt::LeftButton, {}, grab + QPoint(-30, -15));
}

QTEST_MAIN(TestZoomWindows)
#include "tst_zoomwindows.moc"
