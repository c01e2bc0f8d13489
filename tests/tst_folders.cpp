// Measuring a folder of scans through the program: stepping from picture to picture, the
// picture each wing remembers, its companion beside the data file, the TPS and CSV exports
// and files dropped on the windows.
#include "app/datafilecommands.h"
#include "app/foldercommands.h"
#include "app/picturecommand.h"
#include "app/pictureopening.h"
#include "app/recording.h"
#include "core/desktop/desktop.h"
#include "core/document/measurementdocument.h"
#include "core/document/pictureloading.h"
#include "core/exchange/companionfile.h"
#include "core/measure/measurementtable.h"
#include "core/view/pictureviewport.h"
#include "support/testapp.h"
#include "windows/guidewindow.h"
#include "windows/mainwindow.h"
#include "windows/navigationwindow.h"
#include "windows/picturewindow.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QMimeData>
#include <QTableView>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QUrl>
#include <QtTest>

namespace {
const QStringList seven = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
    QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("G")};

// A folder of scans as a person numbers them, with a damaged one and a file that is no
// picture: wing1, wing2 (damaged), wing3, wing10, notes.txt.
struct ScanFolder
{
    // The folder and every file written into it are removed when the ScanFolder is destroyed, so
    // each test row starts with fresh files.
    QTemporaryDir dir;

    // Each good picture is 30 pixels high and has its own width (40, 50 or 60), so a test can tell
    // which file was loaded from the width alone. wing2.jpg has a picture's extension but holds
    // text. In the tests below, only wing2.jpg is ever named as skipped; notes.txt never appears
    // in a message.
    ScanFolder()
    {
        const struct
        {
            const char *name;
            int width;
        } pictures[] = {{"wing1.bmp", 40}, {"wing3.bmp", 50}, {"wing10.bmp", 60}};
        for (const auto &picture : pictures) {
            QImage image(picture.width, 30, QImage::Format_RGB32);
            image.fill(Qt::white);
            // QImage::save picks the format from the ".bmp" suffix, because no format is passed.
            image.save(path(QLatin1String(picture.name)));
        }
        writeFile(QStringLiteral("wing2.jpg"), "cut off while copying");
        writeFile(QStringLiteral("notes.txt"), "sample 4");
    }

    // This only joins the name onto the temporary folder; the file does not need to exist yet.
    QString path(const QString &name) const { return dir.filePath(name); }

    // If the file cannot be opened, nothing is written and no error is raised; the test then fails
    // later, at whatever check depended on the file.
    void writeFile(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
};

// Tests compare bare file names, so the results do not depend on where the temporary folder was
// made.
QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

// An unreadable or missing file gives an empty array, so a missing export shows up as failed
// contains() checks rather than as an exception.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Clicks the seven junctions of the cursor's row on the picture now open.
void recordWing(TestApp &t, int from = 1, int to = 7)
{
    // Junction n is clicked at (n, 2n): junction A lands at (1, 2) and G at (7, 14). The CSV
    // export row below expects "wing1.bmp,1,1,2," from exactly this. A range such as 1..6 leaves a
    // wing begun but not finished.
    for (int junction = from; junction <= to; ++junction)
        commands::recordJunction(t.venalis.commandContext(), QPoint(junction, 2 * junction));
}

// Sends a drag-enter and then a drop carrying file URLs straight to the window. Both must be
// accepted, because the window decides at the enter whether it takes files at all.
void dropFiles(QWidget *window, const QStringList &paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const QPointF at(10, 10);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    QVERIFY(drop.isAccepted());
    // The drop is answered at once; the files open from the event loop.
    QCoreApplication::processEvents();
}
} // namespace

// Every test function builds its own ScanFolder and TestApp, so the only state set for all of them
// is the default locale in init().
class TestFolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // init() runs before every test function and every data row. The C locale keeps number texts
    // such as the "71%" zoom title and the "40 x 30" tooltip independent of the machine's locale.
    void init() { QLocale::setDefault(QLocale::c()); }

    // Columns: the file opened first, +1 for Next Picture or -1 for Previous, the file expected
    // afterwards, and the message expected on the way, where empty means no message is expected.
    void stepThroughFolder_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");

        QTest::newRow("next passes over the damaged one")
            << "wing1.bmp" << 1 << "wing3.bmp"
            << "Skipped, these files cannot be read as pictures: wing2.jpg";
        // In plain character order "wing10.bmp" would come before "wing3.bmp", because '1' < '3'.
        // Reaching wing10 from wing3 shows that the numbers are compared by value.
        QTest::newRow("natural order: 3 before 10") << "wing3.bmp" << 1 << "wing10.bmp"
                                                    << "";
        // At either end of the folder, the picture stays and a message is shown instead.
        // finishPictureLoad must still report success in that case.
        QTest::newRow("after the last: nothing changes") << "wing10.bmp" << 1 << "wing10.bmp"
                                                         << "This is the last picture in the folder.";
        QTest::newRow("previous") << "wing10.bmp" << -1 << "wing3.bmp"
                                  << "";
        QTest::newRow("previous passes over the damaged one")
            << "wing3.bmp" << -1 << "wing1.bmp"
            << "Skipped, these files cannot be read as pictures: wing2.jpg";
        QTest::newRow("before the first: nothing changes") << "wing1.bmp" << -1 << "wing1.bmp"
                                                           << "This is the first picture in the folder.";
    }

    void stepThroughFolder()
    {
        QFETCH(QString, start);
        QFETCH(int, step);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        ScanFolder folder;
        TestApp t;
        t.presetLayouts();
        MainWindow *main = t.venalis.mainWindow();
        commands::openPictureAt(t.venalis.commandContext(), folder.path(start));
        // Pictures load asynchronously (see pictureLoading().isLoading()), so each open or step is
        // followed by finishPictureLoad before the document is read.
        QVERIFY(t.finishPictureLoad());
        QCOMPARE(fileName(t.venalis.document().picturePath()), start);
        // The user's magnification stays from picture to picture.
        t.venalis.viewport().setZoom(2);

        // The message is registered before the step is triggered, because triggering the step is
        // what shows it.
        if (!message.isEmpty())
            t.desktop.expectMessage(message);
        // The sign of the row's step decides between the Next Picture and Previous Picture
        // actions.
        main->action(step > 0 ? MainWindow::Command::NextPicture : MainWindow::Command::PreviousPicture)
            ->trigger();
        QVERIFY(t.finishPictureLoad());

        QCOMPARE(fileName(t.venalis.document().picturePath()), shown);
        // The width read from the document is compared with the width of the file on disk, so the
        // picture actually loaded has to match the expected name.
        QCOMPARE(t.venalis.document().pictureSize().width(), QImage(folder.path(shown)).width());
        // The zoom of 2 set before the step must survive it unchanged.
        QCOMPARE(t.venalis.viewport().zoom(), 2.0);
        QCOMPARE(t.desktop.problems(), QString());
        // The navigation window follows the picture opened.
        QVERIFY(t.venalis.existingNaviWindow());
    }

    void nextAfterJunctionG_data()
    {
        // With the option off, recording junction G leaves wing1 open. With it on, the program
        // moves to the next picture, passing over the damaged wing2.jpg to reach wing3.
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("shownAfterG");
        QTest::newRow("off: the picture stays") << false << "wing1.bmp";
        QTest::newRow("on: the next picture opens") << true << "wing3.bmp";
    }

    void nextAfterJunctionG()
    {
        QFETCH(bool, on);
        QFETCH(QString, shownAfterG);
        ScanFolder folder;
        TestApp t;
        t.presetLayouts();
        MainWindow *main = t.venalis.mainWindow();
        QAction *entry = main->action(MainWindow::Command::NextAfterJunctionG);
        QVERIFY(entry->isCheckable());
        // A fresh TestApp has no stored setting, so the action starts unticked.
        QVERIFY(!entry->isChecked()); // off on a first start
        // Ticked and, for "off", unticked again: each change is stored.
        entry->setChecked(true);
        entry->setChecked(on);
        // The setting is stored under "nextafterg" as the text "True" or "False". In the "off"
        // row, the stored value went from "True" back to "False".
        QCOMPARE(t.settings.read(QStringLiteral("nextafterg")),
            on ? QStringLiteral("True") : QStringLiteral("False"));

        commands::openPictureAt(t.venalis.commandContext(), folder.path(QStringLiteral("wing1.bmp")));

        QVERIFY(t.finishPictureLoad());
        // Junctions A to F alone never move on, whatever the option says; only G can.
        recordWing(t, 1, 6);
        QCOMPARE(fileName(t.venalis.document().picturePath()), QStringLiteral("wing1.bmp"));
        if (on)
            t.desktop.expectMessage(
                QStringLiteral("Skipped, these files cannot be read as pictures: wing2.jpg"));
        // Recording junction 7, G, completes the wing, which is the point where the option acts.
        recordWing(t, 7, 7);
        QVERIFY(t.finishPictureLoad());
        QCOMPARE(fileName(t.venalis.document().picturePath()), shownAfterG);
        // The wing keeps the picture it was measured on.
        QCOMPARE(fileName(t.venalis.document().rowPictureRecord(1)->path), QStringLiteral("wing1.bmp"));
        QCOMPARE(t.desktop.problems(), QString());

        // The choice is remembered for the next start.
        TestApp again;
        // A second app started with the stored value must tick the action on its own, so the
        // action is set from the settings when the app starts.
        again.settings.preset(QStringLiteral("nextafterg"), t.settings.read(QStringLiteral("nextafterg")));
        QCOMPARE(
            again.venalis.mainWindow()->action(MainWindow::Command::NextAfterJunctionG)->isChecked(), on);
    }

    // With 14 columns per wing, junction n fills columns 2n-1 and 2n. Undoing G therefore puts the
    // cursor back on row 1, column 13, which is G's x column, and wing 1's picture must be shown
    // again as part of the undo.
    void undoAfterMovingOnShowsTheWingsPicture()
    {
        ScanFolder folder;
        TestApp t;
        t.presetLayouts();
        MeasurementDocument &document = t.startedDocument();
        t.venalis.mainWindow()->action(MainWindow::Command::NextAfterJunctionG)->setChecked(true);
        commands::openPictureAt(t.venalis.commandContext(), folder.path(QStringLiteral("wing1.bmp")));
        QVERIFY(t.finishPictureLoad());
        const QString skipped = QStringLiteral("Skipped, these files cannot be read as pictures: wing2.jpg");
        t.desktop.expectMessage(skipped);
        recordWing(t);
        QVERIFY(t.finishPictureLoad());
        QCOMPARE(fileName(document.picturePath()), QStringLiteral("wing3.bmp"));

        // G taken back: its wing's picture comes back with it.
        document.undoStack()->undo();
        QVERIFY(t.finishPictureLoad());
        QCOMPARE(fileName(document.picturePath()), QStringLiteral("wing1.bmp"));
        QCOMPARE(document.row(), 1);
        QCOMPARE(document.col(), 13);
        // Made again while another picture is shown: the same.
        commands::openPictureAt(t.venalis.commandContext(), folder.path(QStringLiteral("wing10.bmp")));
        QVERIFY(t.finishPictureLoad());
        document.undoStack()->redo();
        QVERIFY(t.finishPictureLoad());
        QCOMPARE(fileName(document.picturePath()), QStringLiteral("wing1.bmp"));
        // The picture is already wing1 after the redo, so this undo must not start any load.
        document.undoStack()->undo();
        QVERIFY(!t.venalis.document().pictureLoading().isLoading());

        // G clicked again lands on wing 1's picture, and the program moves on as before.
        t.desktop.expectMessage(skipped);
        recordWing(t, 7, 7);
        QVERIFY(t.finishPictureLoad());
        QCOMPARE(fileName(document.picturePath()), QStringLiteral("wing3.bmp"));
        const auto first = document.rowPictureRecord(1);
        QVERIFY(first);
        QCOMPARE(fileName(first->path), QStringLiteral("wing1.bmp"));
        QVERIFY(!first->mixed);
        QCOMPARE(document.row(), 2);
        QCOMPARE(t.desktop.problems(), QString());
    }

    void nextPictureAfterAnEarlierWingStartsAFreshOne()
    {
        ScanFolder folder;
        TestApp t;
        t.presetLayouts();
        MeasurementDocument &document = t.startedDocument();
        MainWindow *main = t.venalis.mainWindow();
        commands::openPictureAt(t.venalis.commandContext(), folder.path(QStringLiteral("wing3.bmp")));
        QVERIFY(t.finishPictureLoad());
        // On wing3, this records two full wings (rows 1 and 2) and the first two junctions of row
        // 3.
        recordWing(t);
        recordWing(t);
        recordWing(t, 1, 2); // wing 3 begun
        // Junction C of wing 1 put right.
        document.setCursor(1, 5);
        document.click();
        t.desktop.expectMessage(QStringLiteral("Overwrite existing data"), Desktop::Answer::Ok);
        commands::recordJunction(t.venalis.commandContext(), QPoint(9, 9));
        // After C is corrected, the cursor goes to junction D, column 7, on the same row; it does
        // not jump back to the unfinished row 3.
        QCOMPARE(document.row(), 1);
        QCOMPARE(document.col(), 7);

        main->action(MainWindow::Command::NextPicture)->trigger();
        QVERIFY(t.finishPictureLoad());
        QCOMPARE(fileName(document.picturePath()), QStringLiteral("wing10.bmp"));
        // Next Picture from a complete earlier wing starts a fresh row, 4, at column 1. It does
        // not continue row 3, which was begun on wing3.
        QCOMPARE(document.row(), 4);
        QCOMPARE(document.col(), 1);

        // A wing still being measured keeps the cursor where it is.
        recordWing(t, 1, 3);
        main->action(MainWindow::Command::PreviousPicture)->trigger();
        QVERIFY(t.finishPictureLoad());
        QCOMPARE(document.row(), 4);
        QCOMPARE(document.col(), 7);
        QCOMPARE(t.desktop.problems(), QString());
    }

    void pageKeysStepOnlyFromThePicture()
    {
        ScanFolder folder;
        TestApp t;
        t.presetLayouts();
        MeasurementDocument &document = t.startedDocument();
        MainWindow *main = t.venalis.mainWindow();
        // The windows must be shown and made active, so that the key clicks go to the focused
        // widget the way a user's keys would.
        main->show();
        commands::openPictureAt(t.venalis.commandContext(), folder.path(QStringLiteral("wing3.bmp")));
        QVERIFY(t.finishPictureLoad());
        PictureWindow *wing = t.venalis.existingWingWindow();

        // In the table Page Down pages the table, as it always did.
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        main->grid()->setFocus();
        QTest::keyClick(main->grid(), Qt::Key_PageDown);
        // Page Down in the grid must start no picture load. The row moving past 1 shows that the
        // key paged the table instead.
        QVERIFY(!t.venalis.document().pictureLoading().isLoading());
        QCOMPARE(fileName(document.picturePath()), QStringLiteral("wing3.bmp"));
        QVERIFY(document.row() > 1);
        // Alt+Right steps from anywhere.
        QTest::keyClick(main->grid(), Qt::Key_Right, Qt::AltModifier);
        QVERIFY(t.finishPictureLoad());
        QCOMPARE(fileName(document.picturePath()), QStringLiteral("wing10.bmp"));

        // Where the picture has the focus, Page Up and Down step.
        wing->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(wing));
        QTest::keyClick(wing, Qt::Key_PageUp);
        QVERIFY(t.finishPictureLoad());
        QCOMPARE(fileName(document.picturePath()), QStringLiteral("wing3.bmp"));
        NavigationWindow *navi = t.venalis.naviWindow();
        navi->show();
        navi->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(navi));
        QTest::keyClick(navi, Qt::Key_PageDown);
        QVERIFY(t.finishPictureLoad());
        QCOMPARE(fileName(document.picturePath()), QStringLiteral("wing10.bmp"));
        QCOMPARE(t.desktop.problems(), QString());
    }

    void rowNumberShowsItsWingsPicture()
    {
        ScanFolder folder;
        TestApp t;
        t.presetLayouts();
        MeasurementDocument &document = t.startedDocument();
        MainWindow *main = t.venalis.mainWindow();
        main->show();
        // Row header sections only have positions once the window is laid out and exposed; the
        // double-click helper depends on those positions.
        QVERIFY(QTest::qWaitForWindowExposed(main));
        commands::openPictureAt(t.venalis.commandContext(), folder.path(QStringLiteral("wing1.bmp")));
        QVERIFY(t.finishPictureLoad());
        recordWing(t);
        commands::openPictureAt(t.venalis.commandContext(), folder.path(QStringLiteral("wing3.bmp")));
        QVERIFY(t.finishPictureLoad());
        // Row 1 is a full wing on wing1. Row 2 has only four junctions, all on wing3, and that is
        // still enough for it to have a known picture.
        recordWing(t, 1, 4);

        QHeaderView *rowNumbers = main->grid()->verticalHeader();
        const auto doubleClick = [rowNumbers](int row) {
            // Rows are counted from 1 but header sections from 0. For row 1, the helper clicks the
            // middle of section 0, halfway across the header's width.
            const int y = rowNumbers->sectionViewportPosition(row - 1) + rowNumbers->sectionSize(row - 1) / 2;
            QTest::mouseDClick(
                rowNumbers->viewport(), Qt::LeftButton, {}, QPoint(rowNumbers->width() / 2, y));
        };
        doubleClick(1);
        QVERIFY(t.finishPictureLoad());
        QCOMPARE(fileName(document.picturePath()), QStringLiteral("wing1.bmp"));
        QCOMPARE(document.row(), 1);
        // Showing a wing's picture also puts the cursor at the start of that row, column 1.
        QCOMPARE(document.col(), 1);
        doubleClick(2);
        QVERIFY(t.finishPictureLoad());
        QCOMPARE(fileName(document.picturePath()), QStringLiteral("wing3.bmp"));
        QCOMPARE(document.row(), 2);
        // A wing with no picture says so; the cursor goes to it all the same.
        t.desktop.expectMessage(QStringLiteral("No picture is known for wing 5."));
        doubleClick(5);
        QVERIFY(!t.venalis.document().pictureLoading().isLoading());
        QCOMPARE(document.row(), 5);
        QCOMPARE(t.desktop.problems(), QString());
    }

    void zoomAndFitCarryOverToTheNextPicture()
    {
        // This test uses its own folder of three JPEGs of different sizes and no damaged file, so
        // every step lands on the next name.
        QTemporaryDir dir;
        QImage large(3000, 2000, QImage::Format_RGB32);
        large.fill(Qt::white);
        QVERIFY(large.save(dir.filePath(QStringLiteral("wing1.jpg"))));
        QVERIFY(large.scaled(1500, 1000).save(dir.filePath(QStringLiteral("wing2.jpg"))));
        QVERIFY(large.scaled(1200, 900).save(dir.filePath(QStringLiteral("wing3.jpg"))));
        TestApp t;
        t.presetLayouts();
        MainWindow *main = t.venalis.mainWindow();
        commands::openPictureAt(t.venalis.commandContext(), dir.filePath(QStringLiteral("wing1.jpg")));
        QVERIFY(t.finishPictureLoad());
        PictureWindow *wing = t.venalis.existingWingWindow();
        PictureViewport &view = t.venalis.viewport();
        // The lambda holds the viewport by reference, so each call reads the zoom as it is at that
        // moment.
        const auto percent = [&view] { return zoomsteps::percentText(view.zoom()); };

        // A zoom chosen stays, and the title says so on the next picture too.
        main->action(MainWindow::Command::ZoomOut)->trigger();
        // One Zoom Out step from actual size is expected to read 71%. The same figure must then
        // appear on the next picture and in the picture window's title.
        QCOMPARE(percent(), QStringLiteral("71%"));
        main->action(MainWindow::Command::NextPicture)->trigger();
        QVERIFY(t.finishPictureLoad());
        QCOMPARE(fileName(t.venalis.document().picturePath()), QStringLiteral("wing2.jpg"));
        QCOMPARE(percent(), QStringLiteral("71%"));
        QVERIFY2(wing->windowTitle().endsWith(QStringLiteral(" (71%)")), qPrintable(wing->windowTitle()));

        // Fit is a mode: the next picture fits the window again.
        main->action(MainWindow::Command::FitPicture)->trigger();
        // The expected fit is worked out for wing2, the 1500 x 1000 picture shown at this point,
        // using the viewport's current pixel size.
        const double fitted = zoomsteps::fit(QSize(1500, 1000), view.viewportPixels());
        QCOMPARE(view.zoom(), fitted);
        main->action(MainWindow::Command::NextPicture)->trigger();
        QVERIFY(t.finishPictureLoad());
        // After the step, the zoom must be the fit for the 1200 x 900 picture. The next check
        // makes sure it really changed, so the fit was recomputed rather than carried over as a
        // number.
        QCOMPARE(view.zoom(), zoomsteps::fit(QSize(1200, 900), view.viewportPixels()));
        QVERIFY(view.zoom() != fitted);
        QVERIFY2(wing->windowTitle().endsWith(QStringLiteral(" (%1)").arg(percent())),
            qPrintable(wing->windowTitle()));
        // Until the user zooms: then the zoom is a number again.
        main->action(MainWindow::Command::ZoomIn)->trigger();
        const double chosen = view.zoom();
        // Zoom In leaves fit mode, so going back to wing2 keeps the chosen number instead of
        // fitting again.
        main->action(MainWindow::Command::PreviousPicture)->trigger();
        QVERIFY(t.finishPictureLoad());
        QCOMPARE(view.zoom(), chosen);
        // A picture opened by itself opens at actual size.
        commands::openPictureAt(t.venalis.commandContext(), dir.filePath(QStringLiteral("wing3.jpg")));
        QVERIFY(t.finishPictureLoad());
        QCOMPARE(view.zoom(), 1.0);
        QCOMPARE(wing->windowTitle(), QDir::toNativeSeparators(dir.filePath(QStringLiteral("wing3.jpg"))));
        QCOMPARE(t.desktop.problems(), QString());
    }

    void rowPictures()
    {
        ScanFolder folder;
        TestApp t;
        t.presetLayouts();
        MeasurementDocument &document = t.startedDocument();
        QAbstractItemModel *model = document.model();
        commands::openPictureAt(t.venalis.commandContext(), folder.path(QStringLiteral("wing1.bmp")));
        QVERIFY(t.finishPictureLoad());
        // The record of the picture now open already holds its size right after loading: 40 x 30
        // for wing1.
        QCOMPARE(document.pictureRecord()->size, QSize(40, 30));
        recordWing(t);
        // Row 2 gets junctions A to C on wing1. Its remaining junctions, D to G, are recorded
        // after wing3 is opened.
        recordWing(t, 1, 3);
        commands::openPictureAt(t.venalis.commandContext(), folder.path(QStringLiteral("wing3.bmp")));
        QVERIFY(t.finishPictureLoad());
        recordWing(t, 4, 7);

        const auto first = document.rowPictureRecord(1);
        QVERIFY(first);
        QCOMPARE(first->path, folder.path(QStringLiteral("wing1.bmp")));
        QCOMPARE(first->size, QSize(40, 30));
        QVERIFY(!first->mixed);
        // Half a wing on each picture: the later names it, and it is marked.
        const auto second = document.rowPictureRecord(2);
        QVERIFY(second);
        QCOMPARE(fileName(second->path), QStringLiteral("wing3.bmp"));
        QVERIFY(second->mixed);
        QVERIFY(!document.rowPictureRecord(3));

        // Header sections are 0-based, so section 0 is row 1, section 1 is row 2 and section 2 is
        // the row with no record.
        const QString tip = model->headerData(0, Qt::Vertical, Qt::ToolTipRole).toString();
        QVERIFY2(tip.contains(QStringLiteral("wing1.bmp")) && tip.contains(QStringLiteral("40 x 30")),
            qPrintable(tip));
        QVERIFY(model->headerData(1, Qt::Vertical, Qt::ToolTipRole)
                    .toString()
                    .contains(QStringLiteral("more than one")));
        QVERIFY(model->headerData(2, Qt::Vertical, Qt::ToolTipRole).toString().isEmpty());
        // The row headings still read as before.
        QCOMPARE(model->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("1"));

        // newdata clears the table, which must also remove every row's picture record and, with
        // them, the header tooltips.
        t.venalis.mainWindow()->newdata();
        QVERIFY(document.rowPictureRecords().isEmpty());
        QVERIFY(model->headerData(0, Qt::Vertical, Qt::ToolTipRole).toString().isEmpty());
        QCOMPARE(t.desktop.problems(), QString());
    }

    void companionWrittenOnSaveAndReadOnOpen()
    {
        ScanFolder folder;
        TestApp t;
        t.presetLayouts();
        MeasurementDocument &document = t.startedDocument();
        commands::openPictureAt(t.venalis.commandContext(), folder.path(QStringLiteral("wing1.bmp")));
        QVERIFY(t.finishPictureLoad());
        recordWing(t);
        commands::openPictureAt(t.venalis.commandContext(), folder.path(QStringLiteral("wing3.bmp")));
        QVERIFY(t.finishPictureLoad());
        recordWing(t);

        const QString dataFile = folder.path(QStringLiteral("wings.bee"));
        t.desktop.expectFileDialog(dataFile);
        // The save takes its file name from the expected file dialog and writes the companion as
        // part of the same command.
        commands::savedatafile(t.venalis.commandContext());
        QVERIFY(document.datasaved());
        // The data file is exactly the table's text; the pictures go beside it.
        QCOMPARE(fileBytes(dataFile), document.gridtext().toLatin1());
        QVERIFY(QFileInfo::exists(exchange::companionPath(dataFile)));

        // A second app opens the saved data file. It must recover both rows' full paths and
        // picture sizes from the companion; wing3's size is 50 x 30.
        TestApp other;
        other.presetLayouts();
        MeasurementDocument &opened = other.startedDocument();
        commands::openDataFileAt(other.venalis.commandContext(), *other.venalis.mainWindow(),
            other.venalis.dataFileHold(), dataFile);
        QCOMPARE(opened.rowPictureRecords().size(), 2);
        QCOMPARE(opened.rowPictureRecord(1)->path, folder.path(QStringLiteral("wing1.bmp")));
        QCOMPARE(opened.rowPictureRecord(2)->path, folder.path(QStringLiteral("wing3.bmp")));
        QCOMPARE(opened.rowPictureRecord(2)->size, QSize(50, 30));
        QCOMPARE(other.desktop.problems(), QString());
        QCOMPARE(t.desktop.problems(), QString());
    }

    void companionThatNoLongerFits_data()
    {
        QTest::addColumn<QByteArray>("dataFile");
        QTest::addColumn<QByteArray>("companion");
        // One wing as a data file line: 14 tab-separated values, two for each of the seven
        // junctions.
        const QByteArray wing = "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14";
        // The first row doubles the data file to two wings and keeps the companion as written. The
        // second keeps the one-wing file but overwrites the companion with bytes that are not in
        // its format.
        QTest::newRow("data file edited elsewhere") << wing + "\r\n" + wing << QByteArray();
        QTest::newRow("damaged companion") << wing << QByteArray("\x01\x02 not ours");
    }

    void companionThatNoLongerFits()
    {
        QFETCH(QByteArray, dataFile);
        QFETCH(QByteArray, companion);
        ScanFolder folder;
        const QString path = folder.path(QStringLiteral("wings.bee"));
        // A companion written for a one-wing file, then the file or the companion changed.
        const QByteArray original = "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14";
        exchange::RowPictures byLine;
        byLine.insert(1, exchange::PictureRecord {folder.path(QStringLiteral("wing1.bmp")), QSize(40, 30)});
        // The companion is written to describe the one-wing text. The check treats a false result
        // from writeCompanion as a successful write.
        QVERIFY(!exchange::writeCompanion(path, original, byLine));
        // The data file is written after the companion, so the companion may describe a text that
        // the file no longer holds.
        folder.writeFile(QStringLiteral("wings.bee"), dataFile);
        // An empty companion column leaves the companion written above in place.
        if (!companion.isEmpty())
            folder.writeFile(QStringLiteral("wings.bee.pictures"), companion);

        TestApp t;
        t.presetLayouts();
        MeasurementDocument &document = t.startedDocument();
        // The expected note is taken from readCompanion itself, so the test does not fix its
        // wording. It must be non-empty, meaning the mismatch was noticed.
        const QString note = exchange::readCompanion(path, dataFile).note;
        QVERIFY(!note.isEmpty());
        t.desktop.expectMessage(note);
        commands::openDataFileAt(
            t.venalis.commandContext(), *t.venalis.mainWindow(), t.venalis.dataFileHold(), path);
        // The data file still loads as usual; only the picture records are dropped.
        QCOMPARE(document.text(1, 1), QStringLiteral("1"));
        QVERIFY(document.rowPictureRecords().isEmpty());
        QCOMPARE(t.desktop.problems(), QString());
    }

    void companionWriteFailureKeepsTheSave_data()
    {
        QTest::addColumn<QString>("dataName");
        QTest::addColumn<bool>("folderInTheWay");
        QTest::addColumn<QString>("reason"); // in the warning; empty: no warning, companion saved
        // A folder where the companion should go: it cannot be replaced.
        QTest::newRow("a folder in the way") << "wings.bee" << true << "Path/File access error";
        // The companion's name is nine bytes longer than the data file's.
        QTest::newRow("companion name of 255 bytes") << QString(242, u'w') + QStringLiteral(".bee") << false << "";
        QTest::newRow("companion name of 256 bytes")
            << QString(243, u'w') + QStringLiteral(".bee") << false << "Bad file name or number: File name too long";
    }

    void companionWriteFailureKeepsTheSave()
    {
        QFETCH(QString, dataName);
        QFETCH(bool, folderInTheWay);
        QFETCH(QString, reason);
        ScanFolder folder;
        TestApp t;
        t.presetLayouts();
        MeasurementDocument &document = t.startedDocument();
        commands::openPictureAt(t.venalis.commandContext(), folder.path(QStringLiteral("wing1.bmp")));
        QVERIFY(t.finishPictureLoad());
        recordWing(t);
        const QString dataFile = folder.path(dataName);
        if (folderInTheWay)
            QVERIFY(QDir(folder.dir.path()).mkdir(dataName + QStringLiteral(".pictures")));
        t.desktop.expectFileDialog(dataFile);
        commands::savedatafile(t.venalis.commandContext());
        // In every row, the data file itself must be saved, and saved byte for byte, even when its
        // companion fails.
        QVERIFY(document.datasaved());
        QCOMPARE(fileBytes(dataFile), document.gridtext().toLatin1());
        // An empty reason means the companion was expected to be written: no message box at all,
        // and a regular file at the companion's path.
        if (reason.isEmpty()) {
            QCOMPARE(t.desktop.boxes.size(), 0);
            QVERIFY(QFileInfo(dataFile + QStringLiteral(".pictures")).isFile());
            return;
        }
        // Saved or said: the user learns that the pictures' names were not kept, and why.
        QCOMPARE(t.desktop.boxes.size(), 1);
        const QString text = t.desktop.boxes.first().text;
        QVERIFY2(text.startsWith(QStringLiteral("The data file was saved, but")), qPrintable(text));
        QVERIFY2(text.contains(reason), qPrintable(text));
    }

    void exportMenuCommands_data()
    {
        // The command is stored as an int because QTest columns need a registered type. It is cast
        // back to MainWindow::Command when the action is looked up.
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<QString>("writtenName");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArrayList>("contains");

        // The TPS file gets ".tps" added to the name typed. Row 2 has no picture, so it is left
        // out and named in the message.
        QTest::newRow("TPS leaves out the wing without a picture")
            << int(MainWindow::Command::ExportTps) << "out"
            << "out.tps"
            << "1 wing exported to out.tps.\nLeft out because no picture is known: row 2."
            << QByteArrayList {"LM=7\n", "IMAGE=wing1.bmp\n", "ID=wing1_row1\n"};
        // CSV keeps the wing with no picture: its picture field is empty, giving the line
        // ",2,5,5,". Row 1 begins with wing1.bmp and junction A's clicked point, 1 and 2.
        QTest::newRow("CSV keeps it") << int(MainWindow::Command::ExportCsv) << "out.csv"
                                      << "out.csv"
                                      << "2 wings exported to out.csv.\nNo picture is known for row 2."
                                      << QByteArrayList {"picture,row,Ax", "wing1.bmp,1,1,2,", ",2,5,5,"};
    }

    void exportMenuCommands()
    {
        QFETCH(int, command);
        QFETCH(QString, typedName);
        QFETCH(QString, writtenName);
        QFETCH(QString, message);
        QFETCH(QByteArrayList, contains);
        ScanFolder folder;
        TestApp t;
        t.presetLayouts();
        MeasurementDocument &document = t.startedDocument();
        commands::openPictureAt(t.venalis.commandContext(), folder.path(QStringLiteral("wing1.bmp")));
        QVERIFY(t.finishPictureLoad());
        recordWing(t);
        // A wing typed in from elsewhere: no picture known.
        for (int col = 1; col <= MeasurementTable::Columns; ++col)
            document.setText(2, col, QStringLiteral("5"));

        t.desktop.expectFileDialog(folder.path(typedName));
        t.desktop.expectMessage(message);
        t.venalis.mainWindow()->action(MainWindow::Command(command))->trigger();
        QCOMPARE(t.desktop.problems(), QString());
        const QByteArray written = fileBytes(folder.path(writtenName));
        for (const QByteArray &part : contains)
            QVERIFY2(written.contains(part), part.constData());
    }

    void exportWithoutCompleteWing()
    {
        TestApp t;
        t.presetLayouts();
        // A single cell is not a complete wing, so the export must stop with a message before any
        // file dialog is asked for.
        t.startedDocument().setText(1, 1, QStringLiteral("4"));
        t.desktop.expectMessage(QStringLiteral("No complete wing to export."));
        t.venalis.mainWindow()->action(MainWindow::Command::ExportTps)->trigger();
        QVERIFY(t.desktop.fileDialogs.isEmpty());
        QCOMPARE(t.desktop.problems(), QString());
    }

    void dropOpensFiles_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("dataFile");
        QTest::newRow("data file on the main window") << "main" << true;
        QTest::newRow("picture on the main window") << "main" << false;
        QTest::newRow("picture on the picture window") << "wing" << false;
        QTest::newRow("data file on the guide") << "guide" << true;
        QTest::newRow("picture on the navigation window") << "navi" << false;
    }

    void dropOpensFiles()
    {
        QFETCH(QString, window);
        QFETCH(bool, dataFile);
        ScanFolder folder;
        const QString bee = folder.path(QStringLiteral("wings.bee"));
        // A one-wing data file, checked after loading through its last cell, column 14, reading
        // "14".
        folder.writeFile(QStringLiteral("wings.bee"), "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14");
        TestApp t;
        t.presetLayouts();
        MeasurementDocument &document = t.startedDocument();
        // Something measured and unsaved: a dropped data file asks as the menu does.
        document.setText(1, 1, QStringLiteral("4"));
        document.setDatasaved(false);
        // The row's name picks the target window; any name other than main, wing or guide falls
        // through to the navigation window.
        QWidget *target = window == QLatin1String("main") ? static_cast<QWidget *>(t.venalis.mainWindow())
            : window == QLatin1String("wing")             ? static_cast<QWidget *>(t.venalis.wingWindow())
            : window == QLatin1String("guide")            ? static_cast<QWidget *>(t.venalis.guideWindow())
                                                          : static_cast<QWidget *>(t.venalis.naviWindow());
        QVERIFY(target->acceptDrops());
        if (dataFile) {
            // An incomplete wing is in no file: the drop asks as the menu command does.
            t.desktop.expectMessage(QStringLiteral("Data not saved, Continue anyway"), Desktop::Answer::Ok);
            dropFiles(target, {bee});
            QCOMPARE(document.text(1, 14), QStringLiteral("14"));
            // A dropped data file becomes the document's data file, just as if it had been opened
            // from the menu.
            QCOMPARE(document.datafilename(), bee);
        } else {
            dropFiles(target, {folder.path(QStringLiteral("wing3.bmp"))});
            QVERIFY(t.finishPictureLoad());
            QCOMPARE(document.picturePath(), folder.path(QStringLiteral("wing3.bmp")));
        }
        QCOMPARE(t.desktop.problems(), QString());
    }

    void dropOfSomethingElseIsRefused()
    {
        TestApp t;
        t.presetLayouts();
        MainWindow *main = t.venalis.mainWindow();
        QMimeData data;
        data.setText(QStringLiteral("just text"));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The event's acceptance is cleared first, so the check reads only what the main window
        // decided about plain text with no file URLs.
        enter.setAccepted(false);
        QCoreApplication::sendEvent(main, &enter);
        QVERIFY(!enter.isAccepted());
    }
};

// QTEST_MAIN creates the application object and runs each private slot in turn, with init() before
// each one.
QTEST_MAIN(TestFolders)
#include "tst_folders.moc"
