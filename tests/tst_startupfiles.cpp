// Files named on the command line: each opens as the open commands open a chosen file, with
// their reports, and only once the splash has handed over to the main window.
#include "app/pictureopening.h"
#include "app/startupfiles.h"
#include "core/document/measurementdocument.h"
#include "core/document/pictureloading.h"
#include "core/measure/measurementtable.h"
#include "core/picture/pictureloadjob.h"
#include "support/testapp.h"
#include "support/testpictures.h"
#include "windows/mainwindow.h"
#include "windows/picturewindow.h"
#include "windows/splashwindow.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Two rows of 14 tab-separated numbers joined by CRLF, with no line break after the last row, so
// completeRows counts 2 for this file once it is loaded.
const QByteArray twoWings = "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14\r\n"
                            "21\t22\t23\t24\t25\t26\t27\t28\t29\t30\t31\t32\t33\t34";

// Writes the bytes to path and replaces any earlier content. When a QVERIFY or QCOMPARE here
// fails, it returns from this helper rather than from the calling test, and QTest still records
// the failure.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Comparing the count of bytes written with the size makes a short write fail as well as a
    // failed open.
    QCOMPARE(file.write(bytes), bytes.size());
}

// Counts the rows of the document by splitting its grid text on CRLF. Empty text is caught first
// because splitting an empty string yields one element and would count 1. For twoWings the split
// gives 2.
int completeRows(Venalis &venalis)
{
    const QString text = venalis.document().gridtext();
    return text.isEmpty() ? 0 : int(text.split(QStringLiteral("\r\n")).size());
}
} // namespace

class TestStartupFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void opensEachFileByItsKind_data();
    void opensEachFileByItsKind();
    void waitsForTheSplashToHandOver();
    void pictureDecodesWhileTheSplashShows_data();
    void pictureDecodesWhileTheSplashShows();
    void anotherOpenDropsThePreloadedPicture();

private:
    // One folder for the whole test case, filled once by initTestCase and shared by every data row
    // and test function.
    QTemporaryDir m_folder;
    QString path(const char *name) const { return m_folder.filePath(QLatin1String(name)); }
};

void TestStartupFiles::initTestCase()
{
    QVERIFY(m_folder.isValid());
    write(path("wings.BEE"), twoWings);
    QVERIFY(testPattern(40, 30).save(path("wing.bmp")));
    write(path("text.jpg"), "not a picture");
}

// Names are relative to m_folder. The test joins them to it before opening, and boxes lists the
// message texts each row expects.
void TestStartupFiles::opensEachFileByItsKind_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("wingTitle"); // empty: no picture window
    QTest::addColumn<QStringList>("boxes");

    QTest::newRow("data file, upper-case extension") << QStringList {"wings.BEE"} << 2 << "" << QStringList();
    QTest::newRow("picture") << QStringList {"wing.bmp"} << 0 << "wing.bmp" << QStringList();
    QTest::newRow("picture and data file")
        << QStringList {"wing.bmp", "wings.BEE"} << 2 << "wing.bmp" << QStringList();
    // Neither missing name is ever written. The data file and the picture report missing files
    // with different message texts.
    QTest::newRow("missing data file")
        << QStringList {"gone.bee"} << 0 << "" << QStringList {"File not Found"};
    QTest::newRow("missing picture") << QStringList {"gone.jpg"} << 0 << ""
                                     << QStringList {"File not found."};
    // The text posing as a picture fails with its own message, and the data file named after it
    // still loads its 2 rows.
    QTest::newRow("a bad picture does not stop the data file")
        << QStringList {"text.jpg", "wings.BEE"} << 2 << "" << QStringList {"Invalid Picture Format"};
}

void TestStartupFiles::opensEachFileByItsKind()
{
    QFETCH(QStringList, files);
    QFETCH(int, rows);
    QFETCH(QString, wingTitle);
    QFETCH(QStringList, boxes);

    // A fresh application for each row, so no document or window carries over from the row before.
    TestApp app;
    app.presetLayouts();
    for (QString &file : files)
        file = m_folder.filePath(file);
    // Each expected box is registered before any file opens, because the boxes come up while the
    // files are being opened.
    for (const QString &text : std::as_const(boxes))
        app.desktop.expectMessage(text);

    openFiles(app.venalis, files);
    // A picture loads on a worker thread, and the files after it wait for it.
    QVERIFY(app.finishPictureLoad());

    QVERIFY2(app.desktop.problems().isEmpty(), qPrintable(app.desktop.problems()));
    // Files named at startup open without asking for a file through a dialog.
    QVERIFY(app.desktop.fileDialogs.isEmpty());
    QCOMPARE(completeRows(app.venalis), rows);
    MeasurementDocument *table = &app.startedDocument();
    if (rows > 0) {
        QCOMPARE(table->datafilename(), m_folder.filePath(QStringLiteral("wings.BEE")));
        // A file that has just been opened counts as saved.
        QVERIFY(table->datasaved());
        // The cursor stands on the row after the last loaded one: 2 rows leave it on row 3.
        QCOMPARE(table->row(), rows + 1);
    }
    PictureWindow *wing = app.venalis.existingWingWindow();
    if (wingTitle.isEmpty()) {
        // A window that exists but is hidden counts as no picture window.
        QVERIFY(!wing || !wing->isVisible());
    } else {
        QVERIFY(wing && wing->isVisible());
        // The title is the full path with the platform's separators.
        QCOMPARE(wing->windowTitle(), QDir::toNativeSeparators(m_folder.filePath(wingTitle)));
    }
}

void TestStartupFiles::waitsForTheSplashToHandOver()
{
    TestApp app;
    app.presetLayouts();
    const QString before = QDir::currentPath();
    // Makes the folder current so that the bare name wings.BEE is found there.
    QVERIFY(QDir::setCurrent(m_folder.path()));
    app.venalis.start();
    openFilesAfterSplash(app.venalis, {QStringLiteral("wings.BEE")});
    // A relative name means the folder the program was started in, even if that changes.
    QVERIFY(QDir::setCurrent(before));

    QCoreApplication::processEvents();
    // While the splash is still up, the queued open has not run, so nothing is loaded.
    QCOMPARE(completeRows(app.venalis), 0);

    QPointer<SplashWindow> splash = app.venalis.existingSplash();
    // Fires the splash timer's timeout signal directly, so the hand-over happens at once instead
    // of after the timer runs out.
    QVERIFY(QMetaObject::invokeMethod(splash->timer(), "timeout"));
    // Delivers the pending deferred deletes, so the splash destroyed through deleteLater is gone
    // and the QPointer reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(splash.isNull());
    QVERIFY(app.venalis.mainWindow()->isVisible());
    // Lets the open that waited for the hand-over run: afterwards the two rows are present.
    QCoreApplication::processEvents();
    QCOMPARE(completeRows(app.venalis), 2);
    QCOMPARE(
        app.startedDocument().datafilename(), m_folder.filePath(QStringLiteral("wings.BEE")));
    QVERIFY2(app.desktop.problems().isEmpty(), qPrintable(app.desktop.problems()));
}

void TestStartupFiles::pictureDecodesWhileTheSplashShows_data()
{
    // true waits for the decode to finish before the hand-over, false hands over while it may
    // still be running.
    QTest::addColumn<bool>("wholeBeforeHandOver");
    QTest::newRow("whole before the main window shows") << true;
    QTest::newRow("still loading when it shows") << false;
}

void TestStartupFiles::pictureDecodesWhileTheSplashShows()
{
    QFETCH(bool, wholeBeforeHandOver);
    TestApp app;
    app.presetLayouts();
    const QStringList files {path("wings.BEE"), path("wing.bmp")};
    // The picture is second in the list and is still the one preloaded, so preloading picks it out
    // among the files rather than taking the first file.
    preloadFirstPicture(app.venalis.document().pictureLoading(), files);
    app.venalis.start();
    openFilesAfterSplash(app.venalis, files);
    QPointer<SplashWindow> splash = app.venalis.existingSplash();
    QVERIFY(splash);
    // Stopping the timer keeps the splash from handing over by itself while the test waits for the
    // decode.
    splash->timer()->stop();

    PictureLoading &opening = app.venalis.document().pictureLoading();
    QPointer<PictureLoadJob> job = opening.preloaded();
    QVERIFY(job);
    // Waits up to 20 seconds for the worker to finish decoding.
    if (wholeBeforeHandOver)
        QVERIFY(QTest::qWaitFor([&] { return job->hasFinished(); }, 20000));
    // Until the hand-over nothing shows it and no command waits for it.
    QVERIFY(!opening.isLoading());
    QVERIFY(!app.venalis.existingWingWindow() || !app.venalis.existingWingWindow()->isVisible());
    QVERIFY(!app.venalis.document().picture());

    // The hand-over, done in the same way as in waitsForTheSplashToHandOver.
    QVERIFY(QMetaObject::invokeMethod(splash->timer(), "timeout"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    if (wholeBeforeHandOver) {
        // Taken over as it stands: no second decode, no wait.
        QVERIFY(!opening.isLoading());
        QVERIFY(app.venalis.document().picture());
    }
    // In both rows this finishes whatever load is left. Afterwards the data file and the picture
    // are both open.
    QVERIFY(app.finishPictureLoad());
    QCOMPARE(completeRows(app.venalis), 2);
    // 40 x 30 is the size written by initTestCase, so the picture shown is the preloaded file.
    QCOMPARE(app.venalis.document().pictureSize(), QSize(40, 30));
    PictureWindow *wing = app.venalis.existingWingWindow();
    QVERIFY(wing && wing->isVisible());
    QCOMPARE(wing->windowTitle(), QDir::toNativeSeparators(path("wing.bmp")));
    // Once the preloaded job has been taken over, the loader no longer holds it.
    QVERIFY(!opening.preloaded());
    QVERIFY2(app.desktop.problems().isEmpty(), qPrintable(app.desktop.problems()));
}

void TestStartupFiles::anotherOpenDropsThePreloadedPicture()
{
    TestApp app;
    app.presetLayouts();
    app.startedDocument();
    // A second picture with a different size, 24 x 16, so the checks can tell which of the two
    // ended up in the document.
    QVERIFY(testPattern(24, 16).save(path("other.bmp")));
    PictureLoading &opening = app.venalis.document().pictureLoading();
    // The preload is started directly on the loader, with no startup list and no splash.
    opening.preload(path("wing.bmp"));
    QPointer<PictureLoadJob> preloaded = opening.preloaded();
    QVERIFY(preloaded);
    openFiles(app.venalis, {path("other.bmp")});
    QVERIFY(app.finishPictureLoad());
    // The document holds the file that was opened, not the one that was preloaded.
    QCOMPARE(app.venalis.document().picturePath(), path("other.bmp"));
    QCOMPARE(app.venalis.document().pictureSize(), QSize(24, 16));
    // Opening another picture gives up the preload at once.
    QVERIFY(!opening.preloaded());
    // The dropped job is deleted only later, possibly once its worker stops, so the test waits up
    // to 20 seconds for the QPointer to turn null.
    QVERIFY(QTest::qWaitFor([&] { return preloaded.isNull(); }, 20000));
}

QTEST_MAIN(TestStartupFiles)
#include "tst_startupfiles.moc"
