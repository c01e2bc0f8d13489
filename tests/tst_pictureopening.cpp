// Opening a picture while the program keeps answering: the load on its worker thread, the
// rows shown as they arrive, and the loads that end early (cancelled, replaced, cut off). The
// document holds the old picture or the new one, never a mixture, and nothing measured moves.
#include "app/picturecommand.h"
#include "app/pictureopening.h"
#include "app/recording.h"
#include "core/desktop/failure.h"
#include "core/document/measurementdocument.h"
#include "core/document/pictureloading.h"
#include "core/picture/pictureloader.h"
#include "core/picture/pictureloadjob.h"
#include "core/view/pictureviewport.h"
#include "support/testapp.h"
#include "support/testpictures.h"
#include "windows/mainwindow.h"
#include "windows/navigationwindow.h"
#include "windows/picturewindow.h"

#include <QAction>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QUndoStack>
#include <QtTest>

namespace {
// Callers use the result straight away, so the named bar must exist in the window; the tests pass
// HScroll1 and VScroll1.
QScrollBar *bar(QWidget *window, const char *name)
{
    return window->findChild<QScrollBar *>(QLatin1String(name));
}

// What a failed or cancelled load must leave exactly as it was.
struct Shown
{
    QString path;
    // The address of the document picture's pixels, not the pixels themselves, so equal snapshots
    // mean the very same picture buffer is still held, not merely an equal copy.
    const void *pixels = nullptr;
    QString title;
    bool visible = false;
    // Horizontal and vertical scroll values of the picture window; stays 0,0 when there is no
    // picture window.
    QPoint scroll;
    // The first three rows of fourteen cells, tab-separated and newline-ended, so that one string
    // compares a whole block of cells.
    QString table;
    int row = 0;
    int col = 0;
    // Also an address, of the navigation window's thumbnail pixels, to tell whether the thumbnail
    // moved to another picture.
    const void *thumbnail = nullptr;

    // The defaulted comparison lets a single QCOMPARE check every field; the QTest::toString
    // specialisation below prints both sides when they differ.
    bool operator==(const Shown &) const = default;
};

// Fills a snapshot from the document and from the picture and navigation windows where they exist;
// with no window, its fields keep their defaults, so two snapshots taken without one still compare
// equal.
Shown shown(TestApp &app)
{
    Shown s;
    const MeasurementDocument &document = app.venalis.document();
    s.path = document.picturePath();
    // With no picture the address stays null, so "no picture" also compares equal.
    s.pixels = document.picture() ? document.picture()->image().constBits() : nullptr;
    // The first rows, cell by cell: a single press fills no complete row.
    for (int r = 1; r <= 3; ++r) {
        // Column 14 ends a row with a newline and the others with a tab; after a press at 12,34
        // row 1 reads "12\t34\t...", which the early-ending test checks with startsWith.
        for (int c = 1; c <= 14; ++c)
            s.table += document.text(r, c) + QLatin1Char(c == 14 ? '\n' : '\t');
    }
    s.row = document.row();
    s.col = document.col();
    // A null window leaves title, visibility and scroll at their defaults.
    if (PictureWindow *wing = app.venalis.existingWingWindow()) {
        s.title = wing->windowTitle();
        s.visible = wing->isVisible();
        s.scroll = QPoint(bar(wing, "HScroll1")->value(), bar(wing, "VScroll1")->value());
    }
    if (NavigationWindow *navi = app.venalis.existingNaviWindow())
        s.thumbnail = navi->thumbnailPicture() ? navi->thumbnailPicture()->image().constBits() : nullptr;
    return s;
}

// Turns a snapshot into text for failure output; the pixel and thumbnail addresses are left out,
// so snapshots that differ only there print alike.
char *describe(const Shown &s)
{
    // arg(path, title) fills %1 and %2 in one call; each later arg fills the next lowest
    // placeholder in turn.
    return QTest::toString(QStringLiteral("%1 [%2] visible %3 scroll %4,%5 row %6 col %7 table %8")
                               .arg(s.path, s.title)
                               .arg(s.visible)
                               .arg(s.scroll.x())
                               .arg(s.scroll.y())
                               .arg(s.row)
                               .arg(s.col)
                               .arg(s.table));
}
} // namespace

namespace QTest {
// Specialising QTest::toString for Shown is what lets QCOMPARE(shown(...), before) report both
// snapshots on a mismatch.
template<> char *toString(const Shown &s)
{
    return describe(s);
}
} // namespace QTest

// The scans are written once into m_dir by initTestCase and shared by all tests; each test gets a
// new TestApp from init, and cleanup fails it if the desktop recorded problems.
class TestPictureOpening : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void titleSaysWhatTheWindowShows_data();
    void titleSaysWhatTheWindowShows();
    void failedLoadKeepsTheZoomInTheTitle();
    void jobDecodesWhatTheLoaderDoes();
    void jobCancelledHalfWay();

    void arrivingRowsShowBeforeThePictureIsWhole();
    void loadEndingEarlyKeepsTheOldPicture_data();
    void loadEndingEarlyKeepsTheOldPicture();
    void failedFirstLoadHidesTheWindowAgain();
    void tableChangesWaitDuringLoad();
    void replacedLoadOpensTheNewerPicture();
    void documentTellsWhereTheLoadStands();
    void keptZoomBelongsToItsOwnLoad();

private:
    // Opens `path` and waits until its first rows are on screen.
    bool openUntilRowsArrive(const QString &path);
    // Its QVERIFY and QCOMPARE return from this helper only, so the caller carries on after a
    // failure, though the test is already marked failed.
    void openWhole(const QString &path);

    // The folder and the scans in it live for the whole test case and are removed with it.
    QTemporaryDir m_dir;
    QString m_old; // 1000 x 800 PNG
    QString m_large; // JPEG, long enough to be caught while loading, its rows shown on the way
    QString m_cut; // the same JPEG, cut off near its end
    QString m_small; // 300 x 200 PNG
    // Held by pointer so init can build a fresh app per test and cleanup can destroy it before the
    // next one.
    std::unique_ptr<TestApp> m_app;
};

void TestPictureOpening::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_old = m_dir.filePath(QStringLiteral("old wing.png"));
    m_large = m_dir.filePath(QStringLiteral("large wing.jpg"));
    m_cut = m_dir.filePath(QStringLiteral("cut wing.jpg"));
    m_small = m_dir.filePath(QStringLiteral("small wing.png"));
    QVERIFY(testPattern(1000, 800).save(m_old));
    QVERIFY(testPattern(300, 200).save(m_small));
    // A 6000 x 4500 JPEG at quality 90 takes long enough to decode that the tests can still catch
    // it while its rows arrive.
    QVERIFY(testPattern(6000, 4500).save(m_large, "JPEG", 90));
    // m_cut gets the first nine tenths of m_large's bytes; a 5,000,000-byte scan, for example,
    // gives a 4,500,000-byte cut file.
    QFile large(m_large);
    QVERIFY(large.open(QIODevice::ReadOnly));
    const QByteArray bytes = large.readAll();
    QFile cut(m_cut);
    QVERIFY(cut.open(QIODevice::WriteOnly));
    // Late enough that many rows arrive before the decoder finds the cut.
    QVERIFY(cut.write(bytes.left(bytes.size() * 9 / 10)) > 0);
}

void TestPictureOpening::init()
{
    m_app = std::make_unique<TestApp>();
    m_app->presetLayouts();
    m_app->startedDocument();
    // The rows show from the first ones on, however fast this machine decodes the test scan.
    m_app->venalis.document().pictureLoading().setArrivingAfter(0);
}

void TestPictureOpening::cleanup()
{
    // Whatever the desktop recorded as a problem fails the test here, after its body has run.
    if (m_app)
        QVERIFY2(m_app->desktop.problems().isEmpty(), qPrintable(m_app->desktop.problems()));
    // The app goes before the next init builds another, so no load or window outlives its test.
    m_app.reset();
}

bool TestPictureOpening::openUntilRowsArrive(const QString &path)
{
    commands::openPictureAt(m_app->venalis.commandContext(), path);
    // Read straight after the command: with no job the open did not start a background load, and
    // the helper returns false at once rather than waiting.
    PictureLoadJob *job = m_app->venalis.document().pictureLoading().job();
    if (!job)
        return false;
    // The rows show once the load has taken a moment.
    return QTest::qWaitFor(
        [this] {
            const PictureWindow *wing = m_app->venalis.existingWingWindow();
            return wing && wing->isArriving();
        },
        20000);
}

void TestPictureOpening::openWhole(const QString &path)
{
    commands::openPictureAt(m_app->venalis.commandContext(), path);
    QVERIFY(m_app->finishPictureLoad());
    QCOMPARE(m_app->venalis.document().picturePath(), path);
}

// Runs a bare PictureLoadJob without the app, for one JPEG and one PNG, and checks its image
// equals what loadPicture gives for the same file.
void TestPictureOpening::jobDecodesWhatTheLoaderDoes()
{
    for (const QString &path : {m_large, m_old}) {
        PictureLoadJob job(path);
        QSignalSpy finished(&job, &PictureLoadJob::finished);
        QSignalSpy arriving(&job, &PictureLoadJob::arriving);
        job.start();
        // finished is emitted once the decode is over; after that the job's thread must no longer
        // be running.
        QVERIFY(finished.wait(20000));
        QVERIFY(!job.result().failure);
        QCOMPARE(job.result().image, loadPicture(path).image);
        // Only JPEG scans arrive row by row.
        QCOMPARE(arriving.size(), path.endsWith(QLatin1String(".jpg")) ? 1 : 0);
        QVERIFY(!job.isRunning());
    }
}

void TestPictureOpening::jobCancelledHalfWay()
{
    PictureLoadJob job(m_large);
    QSignalSpy rows(&job, &PictureLoadJob::rowsReady);
    QSignalSpy finished(&job, &PictureLoadJob::finished);
    job.start();
    // Waiting for the first rows makes the cancel land during the decode, not before it starts or
    // after it ends.
    QVERIFY(rows.wait(20000));
    job.cancel();
    // finished may already have been emitted while waiting for the rows or inside cancel, so the
    // count is checked first; wait alone would miss a signal that came earlier.
    QVERIFY(finished.size() == 1 || finished.wait(20000));
    QVERIFY(job.result().failure);
    QCOMPARE(job.result().failure->code, Failure::Cancelled);
    QVERIFY(job.result().image.isNull());
    // Whatever was shown while it arrived is given up too.
    QVERIFY(job.arrivingImage().isNull());
}

void TestPictureOpening::arrivingRowsShowBeforeThePictureIsWhole()
{
    openWhole(m_old);
    // The old picture's snapshot, for comparing while the large one arrives.
    const Shown before = shown(*m_app);
    QVERIFY(openUntilRowsArrive(m_large));
    PictureWindow *wing = m_app->venalis.existingWingWindow();
    QVERIFY(wing->isArriving());
    QVERIFY2(wing->windowTitle().startsWith(QStringLiteral("Loading large wing.jpg...")),
        qPrintable(wing->windowTitle()));
    QVERIFY(wing->windowTitle().contains(QStringLiteral("not recorded")));
    // The document still holds the old picture whole; the thumbnail waits for the new one.
    QCOMPARE(shown(*m_app).path, before.path);
    QCOMPARE(shown(*m_app).pixels, before.pixels);
    QCOMPARE(shown(*m_app).thumbnail, before.thumbnail);
    // What changes the table or opens a data file waits.
    MainWindow *main = m_app->venalis.mainWindow();
    QVERIFY(!main->action(MainWindow::Command::Getdatafile)->isEnabled());
    QVERIFY(!main->action(MainWindow::Command::Newdatafile)->isEnabled());
    QVERIFY(!main->grid()->isEnabled());
    // Opening another picture stays enabled during a load, so a load can be replaced.
    QVERIFY(main->action(MainWindow::Command::OpenPictureFile)->isEnabled());

    QVERIFY(m_app->finishPictureLoad());
    QCOMPARE(m_app->venalis.document().picturePath(), m_large);
    QCOMPARE(m_app->venalis.document().picture()->size(), QSize(6000, 4500));
    QVERIFY(!wing->isArriving());
    QCOMPARE(wing->windowTitle(), QDir::toNativeSeparators(m_large));
    // Compared as pointers: once the load is whole, the thumbnail shows the document's own picture
    // object.
    QCOMPARE(m_app->venalis.existingNaviWindow()->thumbnailPicture(), m_app->venalis.document().picture());
    QVERIFY(main->action(MainWindow::Command::Getdatafile)->isEnabled());
    QVERIFY(main->grid()->isEnabled());
    QVERIFY(m_app->desktop.boxes.isEmpty());
}

void TestPictureOpening::tableChangesWaitDuringLoad()
{
    openWhole(m_old);
    MeasurementDocument &document = m_app->venalis.document();
    // Two presses and one undo leave one junction recorded and one step to redo, so both Undo and
    // Redo are available once the load is over.
    commands::recordJunction(m_app->venalis.commandContext(), QPoint(5, 6));
    commands::recordJunction(m_app->venalis.commandContext(), QPoint(7, 8));
    m_app->venalis.document().undoStack()->undo();
    // The cursor goes to cell 1,1 so that ClearJunction, after the load, acts on the recorded
    // value.
    document.setCursor(1, 1);
    MainWindow *main = m_app->venalis.mainWindow();
    auto *box = m_app->venalis.existingWingWindow()->findChild<QWidget *>(QStringLiteral("Picture2"));
    QVERIFY(box);
    QCOMPARE(box->cursor().shape(), Qt::CrossCursor);
    // The first four values of row 1: the kept junction and the cells the undone press used.
    const auto cells = [&document] { return document.rowValues(1).mid(0, 4); };
    const QStringList before = cells();

    commands::openPictureAt(m_app->venalis.commandContext(), m_large);
    QVERIFY(m_app->venalis.document().pictureLoading().isLoading());
    // Undo, redo and clearing a junction wait for the picture, with every other command that
    // changes the table, and the pointer over the picture says that presses wait too.
    using Command = MainWindow::Command;
    // Each action is checked disabled and triggered all the same; the cells compared below show
    // that none of them changed the table.
    for (const Command command :
        {Command::Undo, Command::Redo, Command::ClearJunction, Command::Newdatafile, Command::Getdatafile,
            Command::Savedatafile, Command::Export, Command::ExportTps, Command::ExportCsv}) {
        QVERIFY(!main->action(command)->isEnabled());
        main->action(command)->trigger();
    }
    // The shortcuts are also sent from the keyboard, since key presses reach the window by another
    // way than trigger.
    QTest::keyClick(main, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(main, Qt::Key_Delete);
    QCOMPARE(cells(), before);
    QCOMPARE(box->cursor().shape(), Qt::BusyCursor);
    // Zooming stays enabled while the picture loads.
    QVERIFY(main->action(Command::ZoomIn)->isEnabled());

    QVERIFY(m_app->finishPictureLoad());
    QCOMPARE(box->cursor().shape(), Qt::CrossCursor);
    // Back as they were: undo and redo as the history allows.
    QVERIFY(main->action(Command::Undo)->isEnabled());
    QVERIFY(main->action(Command::Redo)->isEnabled());
    QVERIFY(main->action(Command::ClearJunction)->isEnabled());
    main->action(Command::ClearJunction)->trigger();
    // Clearing after the load empties cell 1,1, showing the command works again.
    QVERIFY(document.text(1, 1).isEmpty());
}

void TestPictureOpening::loadEndingEarlyKeepsTheOldPicture_data()
{
    // file picks the scan; ending names how the load is stopped, empty to let the cut file fail by
    // itself; box is the expected message, empty for none.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QString>("box");
    QTest::newRow("Escape in the main window") << "large"
                                               << "escape main"
                                               << "";
    QTest::newRow("Escape in the picture window") << "large"
                                                  << "escape wing"
                                                  << "";
    QTest::newRow("JPEG cut off after its first rows") << "cut"
                                                       << ""
                                                       << "Invalid Picture Format";
}

void TestPictureOpening::loadEndingEarlyKeepsTheOldPicture()
{
    QFETCH(QString, file);
    QFETCH(QString, ending);
    QFETCH(QString, box);

    openWhole(m_old);
    PictureWindow *wing = m_app->venalis.existingWingWindow();
    // A non-zero scroll puts the old view position into the snapshot, so a load that moved it
    // would fail the comparison.
    bar(wing, "HScroll1")->setValue(100);
    bar(wing, "VScroll1")->setValue(50);
    commands::recordJunction(m_app->venalis.commandContext(), QPoint(12, 34));
    const Shown before = shown(*m_app);
    QCOMPARE(before.scroll, QPoint(100, 50));
    QVERIFY(before.table.startsWith(QLatin1String("12\t34\t")));

    // Only the cut file expects a message; for the Escape rows any box would be counted below.
    if (!box.isEmpty())
        m_app->desktop.expectMessage(box);
    QVERIFY(openUntilRowsArrive(file == QLatin1String("cut") ? m_cut : m_large));
    QVERIFY(wing->isArriving());
    // A press on the arriving picture is not kept for later.
    QWidget *box2 = wing->findChild<QWidget *>(QStringLiteral("Picture2"));
    // A press on the arriving picture at 5,5 must leave the table as it was.
    QTest::mouseClick(box2, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(shown(*m_app).table, before.table);

    if (ending == QLatin1String("escape main"))
        QTest::keyClick(m_app->venalis.mainWindow(), Qt::Key_Escape);
    else if (ending == QLatin1String("escape wing"))
        QTest::keyClick(box2, Qt::Key_Escape);
    // Waits for the end of the load however it ended: cancelled by Escape or failed on the cut.
    QVERIFY(m_app->finishPictureLoad());

    QCOMPARE(shown(*m_app), before);
    QVERIFY(!wing->isArriving());
    // The picture box is back to the old picture's 1000 x 800 pixels.
    QCOMPARE(wing->pictureBoxPixels(), QSize(1000, 800));
    QCOMPARE(m_app->desktop.boxes.size(), box.isEmpty() ? 0 : 1);
    // The old picture answers presses again.
    QVERIFY(m_app->venalis.mainWindow()->grid()->isEnabled());
}

void TestPictureOpening::failedFirstLoadHidesTheWindowAgain()
{
    // No picture was opened before, so the failure must leave the document empty and the window
    // hidden again.
    m_app->desktop.expectMessage(QStringLiteral("Invalid Picture Format"));
    QVERIFY(openUntilRowsArrive(m_cut));
    PictureWindow *wing = m_app->venalis.existingWingWindow();
    QVERIFY(wing && wing->isVisible());
    QVERIFY(m_app->finishPictureLoad());
    QVERIFY(!wing->isVisible());
    // With no picture the title is the program's name alone.
    QCOMPARE(wing->windowTitle(), QStringLiteral("Quillet"));
    QVERIFY(!m_app->venalis.document().picture());
    QVERIFY(m_app->venalis.document().picturePath().isEmpty());
}

void TestPictureOpening::replacedLoadOpensTheNewerPicture()
{
    openWhole(m_old);
    QVERIFY(openUntilRowsArrive(m_large));
    // QPointer turns null when the first job is deleted, which the check below waits for.
    QPointer<PictureLoadJob> first = m_app->venalis.document().pictureLoading().job();
    // Opening the small picture while the large one's rows are still arriving replaces that load.
    commands::openPictureAt(m_app->venalis.commandContext(), m_small);
    QVERIFY(m_app->finishPictureLoad());
    QCOMPARE(m_app->venalis.document().picturePath(), m_small);
    QCOMPARE(m_app->venalis.document().picture()->size(), QSize(300, 200));
    PictureWindow *wing = m_app->venalis.existingWingWindow();
    QCOMPARE(wing->windowTitle(), QDir::toNativeSeparators(m_small));
    QVERIFY(!wing->isArriving());
    // The replaced load goes away once its thread has stopped.
    QTRY_VERIFY_WITH_TIMEOUT(!first, 20000);
    // Checked again after the old job's thread stopped, so a late end of the replaced load did not
    // bring the large picture back.
    QCOMPARE(m_app->venalis.document().picturePath(), m_small);
    QVERIFY(m_app->desktop.boxes.isEmpty());
}

void TestPictureOpening::titleSaysWhatTheWindowShows_data()
{
    // percent is -1 when no share is known; arriving says rows of the new picture are shown.
    QTest::addColumn<QString>("path");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QString>("loading");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("arriving");
    QTest::addColumn<QString>("title");
    const QString wing = QStringLiteral("/scans/wing 1.jpg");
    // Native separators make the expected title match the window on every platform, e.g.
    // backslashes on Windows.
    const QString shown = QDir::toNativeSeparators(wing);
    QTest::newRow("no picture") << QString() << 1.0 << QString() << -1 << false << "Quillet";
    QTest::newRow("actual size") << wing << 1.0 << QString() << -1 << false << shown;
    // A zoom of 0.5 adds " (50%)"; at 1.0 nothing is added.
    QTest::newRow("zoomed") << wing << 0.5 << QString() << -1 << false << shown + " (50%)";
    // A loading name replaces the path in the title; only the next row, with percent 40 and rows
    // arriving, adds the percent and the notice.
    QTest::newRow("loading") << wing << 0.5 << "wing 2.jpg" << -1 << false << "Loading wing 2.jpg...";
    QTest::newRow("loading, rows arriving")
        << QString() << 1.0 << "wing 2.jpg" << 40 << true
        << "Loading wing 2.jpg... 40% (clicks are not recorded until the picture is whole)";
}

void TestPictureOpening::titleSaysWhatTheWindowShows()
{
    QFETCH(QString, path);
    QFETCH(double, zoom);
    QFETCH(QString, loading);
    QFETCH(int, percent);
    QFETCH(bool, arriving);
    // title is called without a window; QTEST compares its result with the row's "title" column.
    QTEST(PictureWindow::title(path, zoom, loading, percent, arriving), "title");
}

void TestPictureOpening::failedLoadKeepsTheZoomInTheTitle()
{
    openWhole(m_old);
    PictureWindow *wing = m_app->venalis.existingWingWindow();
    // Zooming out makes the title end in a percentage, e.g. "(50%)", which must survive the failed
    // load.
    wing->zoomOut();
    const QString zoomed = wing->windowTitle();
    QVERIFY2(zoomed.endsWith(QLatin1String("%)")), qPrintable(zoomed));
    m_app->desktop.expectMessage(QStringLiteral("Invalid Picture Format"));
    QVERIFY(openUntilRowsArrive(m_cut));
    QVERIFY(wing->windowTitle().startsWith(QLatin1String("Loading cut wing.jpg...")));
    QVERIFY(m_app->finishPictureLoad());
    QCOMPARE(wing->windowTitle(), zoomed);
}

void TestPictureOpening::documentTellsWhereTheLoadStands()
{
    using State = PictureLoading::State;
    PictureLoading &loading = m_app->venalis.document().pictureLoading();
    QCOMPARE(loading.state(), State::Idle);
    QList<State> states;
    // Repeated states are folded, so Loading, Arriving, Arriving, Loaded is kept as the three
    // changes.
    connect(&loading, &PictureLoading::stateChanged, this, [&states](State state) {
        if (states.isEmpty() || states.last() != state)
            states << state;
    });

    // Whole: its rows arrive on the way, and the picture window follows without being told.
    openWhole(m_large);
    QCOMPARE(states, (QList<State> {State::Loading, State::Arriving, State::Loaded}));
    QVERIFY(!loading.failure());
    PictureWindow *wing = m_app->venalis.existingWingWindow();
    QCOMPARE(wing->picture(), m_app->venalis.document().picture());
    QCOMPARE(m_app->venalis.existingNaviWindow()->thumbnailPicture(), m_app->venalis.document().picture());

    // Cut off: failed, with the reason; the document keeps the picture it had.
    states.clear();
    m_app->desktop.expectMessage(QStringLiteral("Invalid Picture Format"));
    commands::openPictureAt(m_app->venalis.commandContext(), m_cut);
    QVERIFY(m_app->finishPictureLoad());
    // Only the first and last states are checked, since whether rows arrived before the cut can
    // vary.
    QCOMPARE(states.first(), State::Loading);
    QCOMPARE(states.last(), State::Failed);
    QVERIFY(loading.failure());
    QCOMPARE(loading.failure()->code, Failure::InvalidPicture);
    QCOMPARE(m_app->venalis.document().picturePath(), m_large);

    // Given up: cancelled, and no box.
    states.clear();
    QVERIFY(openUntilRowsArrive(m_large));
    QCOMPARE(loading.state(), State::Arriving);
    QVERIFY(!loading.arrivingImage().isNull());
    QCOMPARE(wing->isArriving(), true);
    // Cancelled on the document's loading directly rather than by Escape.
    loading.cancel();
    QVERIFY(m_app->finishPictureLoad());
    QCOMPARE(states.last(), State::Cancelled);
    QVERIFY(!wing->isArriving());
    QVERIFY(loading.arrivingImage().isNull());
}

void TestPictureOpening::keptZoomBelongsToItsOwnLoad()
{
    openWhole(m_old);
    PictureViewport &view = m_app->venalis.viewport();
    // The user's zoom of 2.0, which a kept-zoom open must not change.
    view.setZoom(2.0);
    // The picture an undo goes back to keeps the zoom the user works at ...
    m_app->venalis.document().pictureLoading().open(m_small, PictureLoading::Zoom::Kept);
    QVERIFY(m_app->finishPictureLoad());
    QCOMPARE(view.zoom(), 2.0);
    // ... but a kept zoom that came to nothing is not handed on to a later open, which opens at
    // actual size as every picture does.
    m_app->desktop.expectMessage(QStringLiteral("Invalid Picture Format"));
    m_app->venalis.document().pictureLoading().open(m_cut, PictureLoading::Zoom::Kept);
    QVERIFY(m_app->finishPictureLoad());
    // The failed kept-zoom open leaves the zoom where it was.
    QCOMPARE(view.zoom(), 2.0);
    openWhole(m_old);
    // A plain open afterwards starts at actual size, 1.0, and not at the 2.0 the failed open
    // carried.
    QCOMPARE(view.zoom(), 1.0);
}

QTEST_MAIN(TestPictureOpening)
#include "tst_pictureopening.moc"
