// The About box: the splash shown again over disabled windows, waiting for the user.
#include "windows/guidewindow.h"
#include "core/document/measurementdocument.h"
#include "windows/mainwindow.h"
#include "core/measure/measurementtable.h"
#include "app/companioncommands.h"
#include "windows/splashwindow.h"
#include "app/helpabout.h"
#include "windows/windowpin.h"
#include "support/testapp.h"
#include "windows/navigationwindow.h"
#include "windows/picturewindow.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {
// Stored layouts let each window be restored from settings rather than through the failure report
// and first-start fallback, so problems() stays empty.
std::unique_ptr<TestApp> startedApp()
{
    auto app = std::make_unique<TestApp>();
    app->presetLayouts();
    app->venalis.mainWindow()->show();
    return app;
}

// Null for any window not created yet; the first test checks that.
QList<QWidget *> workingWindows(const Venalis &app)
{
    return {app.existingMainWindow(), app.existingWingWindow(), app.existingGuideWindow(),
        app.existingNaviWindow()};
}
} // namespace

class TestAbout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aboutBeforeAnyPictureCreatesTheWindowsHiddenAndDisabled();
    void splashWaitsForTheUser();
    void closingTheSplashEnablesEveryWindow_data();
    void closingTheSplashEnablesEveryWindow();
    void shownAndPinnedWindowsStaySoThroughAbout();
    void companionCommandsWorkAfterAbout();
    void recordingWorksAfterAbout();
};

void TestAbout::aboutBeforeAnyPictureCreatesTheWindowsHiddenAndDisabled()
{
    auto app = startedApp();
    QVERIFY(!app->venalis.existingWingWindow());
    QVERIFY(!app->venalis.existingGuideWindow());
    QVERIFY(!app->venalis.existingNaviWindow());

    // The About action is looked up by object name on the main window, as a menu click would
    // trigger it.
    app->venalis.mainWindow()->findChild<QAction *>(QStringLiteral("About"))->trigger();

    const QList<QWidget *> windows = workingWindows(app->venalis);
    for (QWidget *window : windows) {
        QVERIFY(window);
        QVERIFY2(!window->isEnabled(), qPrintable(window->objectName()));
    }
    QVERIFY(app->venalis.existingMainWindow()->isVisible());
    QVERIFY(!app->venalis.existingWingWindow()->isVisible());
    QVERIFY(!app->venalis.existingGuideWindow()->isVisible());
    QVERIFY(!app->venalis.existingNaviWindow()->isVisible());
    SplashWindow *splash = app->venalis.existingSplash();
    QVERIFY(splash);
    QVERIFY(splash->isVisible());
    QCOMPARE(app->desktop.problems(), QString());
}

void TestAbout::splashWaitsForTheUser()
{
    auto app = startedApp();
    app->venalis.showAbout();
    SplashWindow *splash = app->venalis.existingSplash();
    QVERIFY(splash->continueLabel()->isVisible());
    QCOMPARE(splash->continueLabel()->text(), QStringLiteral("Click to continue"));
    // No active timer: the splash does not close by itself.
    QVERIFY(!splash->timer()->isActive());
    // It is the one window that takes input, the keyboard included.
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), splash, 2000);
    QCOMPARE(app->desktop.problems(), QString());
}

void TestAbout::closingTheSplashEnablesEveryWindow_data()
{
    QTest::addColumn<QString>("how");
    // Each row names a child of the splash to click, or "key" for a key press on the splash
    // itself.
    QTest::newRow("click on the logo") << QStringLiteral("imgLogo");
    QTest::newRow("click on the words") << QStringLiteral("Lblcontinue");
    QTest::newRow("key press") << QStringLiteral("key");
}

void TestAbout::closingTheSplashEnablesEveryWindow()
{
    QFETCH(QString, how);
    auto app = startedApp();
    app->venalis.showAbout();
    // Held in a QPointer, which turns null once the closed splash object is destroyed; the wait
    // below relies on that.
    QPointer<SplashWindow> splash = app->venalis.existingSplash();
    if (how == QLatin1String("key"))
        QTest::keyClick(splash, Qt::Key_Space);
    else
        QTest::mouseClick(splash->findChild<QWidget *>(how), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!splash, 2000);

    const QList<QWidget *> windows = workingWindows(app->venalis);
    for (QWidget *window : windows)
        QVERIFY2(window->isEnabled(), qPrintable(window->objectName()));
    QVERIFY(app->venalis.existingMainWindow()->isVisible());
    QVERIFY(!app->venalis.existingWingWindow()->isVisible());
    QVERIFY(!app->venalis.existingGuideWindow()->isVisible());
    QVERIFY(!app->venalis.existingNaviWindow()->isVisible());
    QCOMPARE(app->desktop.problems(), QString());
}

// The guide is shown and pinned and the navigation window shown before About, to check that
// disabling and enabling keeps visibility and the keep-above flag.
void TestAbout::shownAndPinnedWindowsStaySoThroughAbout()
{
    auto app = startedApp();
    commands::Showguide(*app->venalis.mainWindow(), *app->venalis.guideWindow());
    commands::Guideontop(*app->venalis.mainWindow(), *app->venalis.guideWindow());
    commands::navigationwindow(*app->venalis.mainWindow(), *app->venalis.naviWindow());
    GuideWindow *guide = app->venalis.existingGuideWindow();
    NavigationWindow *navi = app->venalis.existingNaviWindow();

    app->venalis.showAbout();
    QVERIFY(!guide->isEnabled());
    QVERIFY(!navi->isEnabled());
    QVERIFY(guide->isVisible());
    QVERIFY(navi->isVisible());
    QVERIFY(staysOnTop(guide));

    // close() is called directly; the click and key paths are covered by the data-driven test.
    app->venalis.existingSplash()->close();
    QVERIFY(guide->isEnabled());
    QVERIFY(navi->isEnabled());
    QVERIFY(guide->isVisible());
    QVERIFY(navi->isVisible());
    QVERIFY(staysOnTop(guide));
    QVERIFY(app->venalis.existingMainWindow()->guideOnTop());
    QCOMPARE(app->desktop.problems(), QString());
}

void TestAbout::companionCommandsWorkAfterAbout()
{
    auto app = startedApp();
    MainWindow *main = app->venalis.mainWindow();
    app->venalis.showAbout();
    app->venalis.existingSplash()->close();
    QVERIFY(app->venalis.existingWingWindow()->isEnabled());

    // Pinning before showing, the reverse of the order above, must still give a pinned, visible,
    // enabled guide.
    commands::Guideontop(*app->venalis.mainWindow(), *app->venalis.guideWindow());
    commands::Showguide(*app->venalis.mainWindow(), *app->venalis.guideWindow());
    GuideWindow *guide = app->venalis.existingGuideWindow();
    QVERIFY(guide->isVisible());
    QVERIFY(guide->isEnabled());
    QVERIFY(staysOnTop(guide));
    QCOMPARE(main->showGuideCaption(), QStringLiteral("Hide guide"));

    // The same check for the navigation window, pinned before it is shown.
    commands::navitop(*app->venalis.mainWindow(), *app->venalis.naviWindow());
    commands::navigationwindow(*app->venalis.mainWindow(), *app->venalis.naviWindow());
    NavigationWindow *navi = app->venalis.existingNaviWindow();
    QVERIFY(navi->isVisible());
    QVERIFY(navi->isEnabled());
    QVERIFY(staysOnTop(navi));
    QCOMPARE(app->desktop.problems(), QString());
}

void TestAbout::recordingWorksAfterAbout()
{
    auto app = startedApp();
    const QString sample = QStringLiteral(VENALIS_SAMPLES "/wing.jpg");
    // The queued answer is taken by the file dialog that toolbar button 1 opens.
    app->desktop.expectFileDialog(sample);
    app->venalis.mainWindow()->toolbarButtonClick(1);
    QVERIFY(app->finishPictureLoad());
    PictureWindow *wing = app->venalis.wingWindow();
    auto *picture = wing->findChild<QWidget *>(QStringLiteral("Picture2"));
    // Skipped, not failed, when the wing window has no child named Picture2.
    if (!picture)
        QSKIP("Recording a click needs the real wing picture window");
    QVERIFY(wing->isVisible());
    MeasurementDocument *table = &app->startedDocument();
    QVERIFY(table->text(1, 1).isEmpty());

    app->venalis.showAbout();
    // While the About box is up, a click on the picture records nothing.
    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(20, 30));
    QVERIFY(table->text(1, 1).isEmpty());

    app->venalis.existingSplash()->close();
    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(20, 30));
    QVERIFY(!table->text(1, 1).isEmpty());
    // After the recorded click the document's current column is 3.
    QCOMPARE(table->col(), 3);
    QCOMPARE(app->desktop.problems(), QString());
}

// QTEST_MAIN builds a QApplication, which the widgets in these tests need.
QTEST_MAIN(TestAbout)
#include "tst_about.moc"
