// The "Window" menu: showing, hiding and pinning the guide and navigation windows, with the
// captions, check marks and toolbar buttons that go with them.
#include "app/companioncommands.h"
#include "core/screen/pixelrectangle.h"
#include "support/testapp.h"
#include "windows/guidewindow.h"
#include "windows/mainwindow.h"
#include "windows/navigationwindow.h"
#include "windows/splashwindow.h"
#include "windows/windowgeometry.h"
#include "windows/windowpin.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QToolButton>
#include <QWindow>
#include <QtTest>
#include <memory>

namespace {
// The two companions, so that a test can run over both.
enum class Companion { Guide, Navigation };

// One companion's table: how to get or build its window, how to look it up without building it
// (null when there is none), its pin command, the main window's check-mark getter, and the toolbar
// button number with the picture numbers expected on that button.
struct CompanionCase
{
    QWidget *(*window)(Venalis &);
    QWidget *(*existing)(const Venalis &);
    void (*pinCommand)(Venalis &);
    bool (MainWindow::*checkMark)() const;
    int button;
    int unpinnedPicture;
    int pinnedPicture;
};

// Guide rows use toolbar button 7 with pictures 3 (unpinned) and 5 (pinned); navigation uses
// button 9 with pictures 11 and 12. The lambdas capture nothing, so they convert to the plain
// function pointers of the table.
CompanionCase companionCase(Companion companion)
{
    if (companion == Companion::Guide)
        return {[](Venalis &app) -> QWidget * { return app.guideWindow(); },
            [](const Venalis &app) -> QWidget * { return app.existingGuideWindow(); },
            [](Venalis &app) { commands::Guideontop(*app.mainWindow(), *app.guideWindow()); },
            &MainWindow::guideOnTop, 7, 3, 5};
    return {[](Venalis &app) -> QWidget * { return app.naviWindow(); },
        [](const Venalis &app) -> QWidget * { return app.existingNaviWindow(); },
        [](Venalis &app) { commands::navitop(*app.mainWindow(), *app.naviWindow()); }, &MainWindow::naviOnTop,
        9, 11, 12};
}

// Finds the tool button by its object name "Button<number>" and returns its action, so trigger()
// goes the same way as a click.
QAction *toolbarButton(MainWindow *main, int number)
{
    return main->findChild<QToolButton *>(QStringLiteral("Button%1").arg(number))->defaultAction();
}

// Icons are compared by what they draw at 32 by 32 pixels, not by object identity.
bool samePicture(const QIcon &a, const QIcon &b)
{
    return a.pixmap(32, 32).toImage() == b.pixmap(32, 32).toImage();
}

// The window manager's view of the pin: the flag of the native window, once there is one.
bool nativePin(const QWidget *window)
{
    // There is no native window until the widget has been shown or created, and then this reports
    // not pinned.
    const QWindow *handle = window->windowHandle();
    return handle && handle->flags().testFlag(Qt::WindowStaysOnTopHint);
}

// Reads the window's outer place in twips and turns it back into whole pixels with the desktop's
// factors, the same conversion pinRectangle checks.
QRect pixelsOf(const QWidget *window, const Desktop &desktop)
{
    return pixelRectangle(
        outerGeometryTwips(window, desktop), desktop.twipsPerPixelX(), desktop.twipsPerPixelY());
}

// The navigation window's own load and unload pin it and reset the main window's caption;
// until that window is built, the place for it is a plain window without its thumbnail.
bool isRealNavigationWindow(const NavigationWindow *navi)
{
    // The thumbnail child named "Image1" tells the built navigation window apart from a plain one;
    // tests that need its load or unload skip otherwise.
    return navi->findChild<QWidget *>(QStringLiteral("Image1")) != nullptr;
}

// Layouts are preset before the main window is built and shown; the test owns the app, so it is
// torn down when the test ends.
std::unique_ptr<TestApp> startedApp()
{
    auto app = std::make_unique<TestApp>();
    app->presetLayouts();
    MainWindow *main = app->venalis.mainWindow();
    main->show();
    return app;
}
} // namespace

// Lets Companion be a data column, so one test runs once per companion.
Q_DECLARE_METATYPE(Companion)

class TestCompanion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pinRectangle_data();
    void pinRectangle();

    void captionsAtStart();
    void showGuideHidesAndShowsTheSameWindow();
    void pinnedGuideStaysPinnedThroughHideAndShow();
    void showingRestoresAMinimisedCompanion_data();
    void showingRestoresAMinimisedCompanion();

    void pinningNeverShownWindowCreatesItHiddenAndPinned_data();
    void pinningNeverShownWindowCreatesItHiddenAndPinned();
    void twoClicksOnTheButtonReturnToUnpinned_data();
    void twoClicksOnTheButtonReturnToUnpinned();
    void checkMarkDecidesNotTheWindow_data();
    void checkMarkDecidesNotTheWindow();
    void pinningKeepsPlaceSizeAndVisibility_data();
    void pinningKeepsPlaceSizeAndVisibility();
    void pinningEnablesTheWindowAndFocusesTheMainWindow_data();
    void pinningEnablesTheWindowAndFocusesTheMainWindow();

    void navigationWindowOpensAndCloses();
    void companionsShownAtTheEndShowAtTheNextStart_data();
    void companionsShownAtTheEndShowAtTheNextStart();
    void pinnedNavigationWindowIsPinnedAgainWhenReopened();
    void closeBoxResetsTheNavigationCaption();
};

// Columns: a rectangle in twips, twips per pixel across and down, and the expected pixel
// rectangle.
void TestCompanion::pinRectangle_data()
{
    QTest::addColumn<QRectF>("twips");
    QTest::addColumn<double>("tx");
    QTest::addColumn<double>("ty");
    QTest::addColumn<QRect>("pixels");

    // Each value is divided by its own factor: at 15 twips per pixel, 1500 -> 100, 3000 -> 200,
    // 4650 -> 310, 2385 -> 159; at 12, 1500 -> 125, 3720 -> 310 and 1908 -> 159. In the next row
    // the width 4627.5 / 15 = 308.5 also goes to the even 308.
    QTest::newRow("96 dpi") << QRectF(1500, 3000, 4650, 2385) << 15.0 << 15.0 << QRect(100, 200, 310, 159);
    QTest::newRow("120 dpi") << QRectF(1500, 3000, 3720, 1908) << 12.0 << 12.0 << QRect(125, 250, 310, 159);
    // Halves go to the even neighbour, each side on its own: 1.5 -> 2, 2.5 -> 2, 158.5 -> 158.
    QTest::newRow("halves to even") << QRectF(22.5, 37.5, 4627.5, 2377.5) << 15.0 << 15.0
                                    << QRect(2, 2, 308, 158);
    // Negative halves round to even as well: -22.5 / 15 = -1.5 -> -2 and -37.5 / 15 = -2.5 -> -2.
    QTest::newRow("left of the primary screen")
        << QRectF(-22.5, -37.5, 4650, 2385) << 15.0 << 15.0 << QRect(-2, -2, 310, 159);
    // x and width use 15, y and height use 12: 3000 / 12 = 250 and 2385 / 12 = 198.75 -> 199.
    QTest::newRow("different x and y")
        << QRectF(1500, 3000, 4650, 2385) << 15.0 << 12.0 << QRect(100, 250, 310, 199);
}

void TestCompanion::pinRectangle()
{
    QFETCH(QRectF, twips);
    QFETCH(double, tx);
    QFETCH(double, ty);
    QFETCH(QRect, pixels);
    QCOMPARE(pixelRectangle(twips, tx, ty), pixels);
}

// At start neither companion has been built, both captions offer "Show", and neither check mark is
// set.
void TestCompanion::captionsAtStart()
{
    auto app = startedApp();
    MainWindow *main = app->venalis.mainWindow();
    QCOMPARE(main->showGuideCaption(), QStringLiteral("Show guide"));
    QCOMPARE(main->navigationCaption(), QStringLiteral("Show navigation window"));
    QVERIFY(!main->guideOnTop());
    QVERIFY(!main->naviOnTop());
    QVERIFY(!app->venalis.existingGuideWindow());
    QVERIFY(!app->venalis.existingNaviWindow());
}

void TestCompanion::showGuideHidesAndShowsTheSameWindow()
{
    auto app = startedApp();
    MainWindow *main = app->venalis.mainWindow();

    // Toolbar button 6 runs the same command as the menu.
    toolbarButton(main, 6)->trigger();
    GuideWindow *guide = app->venalis.existingGuideWindow();
    QVERIFY(guide);
    QVERIFY(guide->isVisible());
    QCOMPARE(main->showGuideCaption(), QStringLiteral("Hide guide"));

    // The menu action toggles: the second run hides the same window and keeps it, it does not
    // destroy it.
    main->findChild<QAction *>(QStringLiteral("Showguide"))->trigger();
    QCOMPARE(app->venalis.existingGuideWindow(), guide);
    QVERIFY(!guide->isVisible());
    QCOMPARE(main->showGuideCaption(), QStringLiteral("Show guide"));

    // Called directly, the command gets the existing guide from guideWindow(), so the same window
    // object comes back.
    commands::Showguide(*app->venalis.mainWindow(), *app->venalis.guideWindow());
    QCOMPARE(app->venalis.existingGuideWindow(), guide);
    QVERIFY(guide->isVisible());
    QCOMPARE(main->showGuideCaption(), QStringLiteral("Hide guide"));
    // Each test ends by requiring that the test desktop logged no problems along the way.
    QCOMPARE(app->desktop.problems(), QString());
}

void TestCompanion::pinnedGuideStaysPinnedThroughHideAndShow()
{
    auto app = startedApp();
    MainWindow *main = app->venalis.mainWindow();
    commands::Showguide(*app->venalis.mainWindow(), *app->venalis.guideWindow());
    commands::Guideontop(*app->venalis.mainWindow(), *app->venalis.guideWindow());
    GuideWindow *guide = app->venalis.existingGuideWindow();
    // staysOnTop reads the widget's flag and nativePin the native window's flag; both must show
    // the pin.
    QVERIFY(staysOnTop(guide));
    QVERIFY(nativePin(guide));

    commands::Showguide(*app->venalis.mainWindow(), *app->venalis.guideWindow()); // "Hide guide"
    QVERIFY(!guide->isVisible());
    // Hiding keeps both the widget's pin and the main window's check mark.
    QVERIFY(staysOnTop(guide));
    QVERIFY(main->guideOnTop());

    commands::Showguide(*app->venalis.mainWindow(), *app->venalis.guideWindow()); // "Show guide"
    QCOMPARE(app->venalis.existingGuideWindow(), guide);
    QVERIFY(guide->isVisible());
    QVERIFY(staysOnTop(guide));
    // Shown again, the native window must carry the pin too, not only the widget.
    QVERIFY(nativePin(guide));
    QVERIFY(main->guideOnTop());
    QCOMPARE(app->desktop.problems(), QString());
}

void TestCompanion::showingRestoresAMinimisedCompanion_data()
{
    QTest::addColumn<Companion>("companion");
    QTest::newRow("guide") << Companion::Guide;
    QTest::newRow("navigation") << Companion::Navigation;
}

// The companion is minimised while still hidden; the show command must both show it and clear the
// minimised state.
void TestCompanion::showingRestoresAMinimisedCompanion()
{
    QFETCH(Companion, companion);
    auto app = startedApp();
    // Minimising the main window minimises the companions even while they are hidden, and
    // restoring it leaves them so.
    QWidget *window = companionCase(companion).window(app->venalis);
    window->setWindowState(window->windowState() | Qt::WindowMinimized);
    QVERIFY(!window->isVisible());

    if (companion == Companion::Guide)
        commands::Showguide(*app->venalis.mainWindow(), *app->venalis.guideWindow());
    else
        commands::navigationwindow(*app->venalis.mainWindow(), *app->venalis.naviWindow());
    QVERIFY(window->isVisible());
    QVERIFY(!(window->windowState() & Qt::WindowMinimized));
    QCOMPARE(app->desktop.problems(), QString());
}

void TestCompanion::pinningNeverShownWindowCreatesItHiddenAndPinned_data()
{
    showingRestoresAMinimisedCompanion_data();
}

// Pinning a companion that was never built builds it through the pin command, but leaves it
// hidden.
void TestCompanion::pinningNeverShownWindowCreatesItHiddenAndPinned()
{
    QFETCH(Companion, companion);
    const CompanionCase c = companionCase(companion);
    auto app = startedApp();
    MainWindow *main = app->venalis.mainWindow();
    QVERIFY(!c.existing(app->venalis));

    c.pinCommand(app->venalis);
    QWidget *window = c.existing(app->venalis);
    QVERIFY(window);
    QVERIFY(!window->isVisible());
    QVERIFY(staysOnTop(window));
    // The check mark is read through the member pointer, so this line serves both companions.
    QVERIFY((main->*c.checkMark)());

    // Shown later, it comes up pinned.
    if (companion == Companion::Guide)
        commands::Showguide(*app->venalis.mainWindow(), *app->venalis.guideWindow());
    else
        commands::navigationwindow(*app->venalis.mainWindow(), *app->venalis.naviWindow());
    QCOMPARE(c.existing(app->venalis), window);
    QVERIFY(window->isVisible());
    // The native pin can only be checked once the window is shown, since only then is there a
    // native window.
    QVERIFY(nativePin(window));
    QCOMPARE(app->desktop.problems(), QString());
}

void TestCompanion::twoClicksOnTheButtonReturnToUnpinned_data()
{
    showingRestoresAMinimisedCompanion_data();
}

// The toolbar button is checkable and follows the pin; two clicks must bring back the unpinned
// state and picture.
void TestCompanion::twoClicksOnTheButtonReturnToUnpinned()
{
    QFETCH(Companion, companion);
    const CompanionCase c = companionCase(companion);
    auto app = startedApp();
    MainWindow *main = app->venalis.mainWindow();
    QAction *button = toolbarButton(main, c.button);
    QVERIFY(button);
    QVERIFY(!button->isChecked());

    button->trigger();
    QWidget *window = c.existing(app->venalis);
    QVERIFY(window);
    QVERIFY(staysOnTop(window));
    QVERIFY((main->*c.checkMark)());
    QVERIFY(button->isChecked());
    // The button's picture switches to the pinned one with the pin.
    QVERIFY(samePicture(button->icon(), toolbarPicture(c.pinnedPicture)));

    button->trigger();
    QCOMPARE(c.existing(app->venalis), window);
    QVERIFY(!staysOnTop(window));
    QVERIFY(!(main->*c.checkMark)());
    QVERIFY(!button->isChecked());
    QVERIFY(samePicture(button->icon(), toolbarPicture(c.unpinnedPicture)));
    // The window was never shown, and neither click shows it.
    QVERIFY(!window->isVisible());
    QCOMPARE(app->desktop.problems(), QString());
}

void TestCompanion::checkMarkDecidesNotTheWindow_data()
{
    showingRestoresAMinimisedCompanion_data();
}

// The command decides the direction from the main window's check mark, so a window flag out of
// step with the mark is simply overwritten.
void TestCompanion::checkMarkDecidesNotTheWindow()
{
    QFETCH(Companion, companion);
    const CompanionCase c = companionCase(companion);
    auto app = startedApp();
    MainWindow *main = app->venalis.mainWindow();
    QWidget *window = c.window(app->venalis);

    // Window pinned, check mark clear: the command pins (it already is) and checks.
    setStaysOnTop(window, true);
    c.pinCommand(app->venalis);
    QVERIFY(staysOnTop(window));
    QVERIFY((main->*c.checkMark)());

    // Check mark set, window not pinned: the command unpins and clears the mark.
    setStaysOnTop(window, false);
    c.pinCommand(app->venalis);
    QVERIFY(!staysOnTop(window));
    QVERIFY(!(main->*c.checkMark)());
    // The toolbar button's checked state follows the check mark as well.
    QVERIFY(!toolbarButton(main, c.button)->isChecked());
    QCOMPARE(app->desktop.problems(), QString());
}

void TestCompanion::pinningKeepsPlaceSizeAndVisibility_data()
{
    QTest::addColumn<Companion>("companion");
    QTest::addColumn<bool>("shown");
    QTest::newRow("guide shown") << Companion::Guide << true;
    QTest::newRow("guide hidden") << Companion::Guide << false;
    QTest::newRow("navigation shown") << Companion::Navigation << true;
    QTest::newRow("navigation hidden") << Companion::Navigation << false;
}

// Pinning must leave place, size and visibility as they were, in both directions and whether the
// window is shown or hidden. Qt hides a widget when its window flags change, so keeping it shown
// is the command's job.
void TestCompanion::pinningKeepsPlaceSizeAndVisibility()
{
    QFETCH(Companion, companion);
    QFETCH(bool, shown);
    const CompanionCase c = companionCase(companion);
    auto app = startedApp();
    QWidget *window = c.window(app->venalis);
    if (companion == Companion::Navigation) {
        // The navigation window can take any size; the guide keeps its own.
        setOuterGeometryTwips(window, QRectF(1500, 3000, 4650, 2385), app->desktop);
        // This holds because the test desktop uses 15 twips per pixel: 1500 / 15 = 100, 3000 / 15
        // = 200, 4650 / 15 = 310, 2385 / 15 = 159.
        QCOMPARE(pixelsOf(window, app->desktop), QRect(100, 200, 310, 159));
    }
    window->setVisible(shown);
    // The place is measured after visibility is set, so the comparison leaves out any effect of
    // showing the window.
    const QRect before = pixelsOf(window, app->desktop);

    c.pinCommand(app->venalis);
    QVERIFY(staysOnTop(window));
    QCOMPARE(pixelsOf(window, app->desktop), before);
    QCOMPARE(window->isVisible(), shown);

    c.pinCommand(app->venalis);
    QVERIFY(!staysOnTop(window));
    QCOMPARE(pixelsOf(window, app->desktop), before);
    QCOMPARE(window->isVisible(), shown);
    QCOMPARE(app->desktop.problems(), QString());
}

void TestCompanion::pinningEnablesTheWindowAndFocusesTheMainWindow_data()
{
    showingRestoresAMinimisedCompanion_data();
}

// Pinning must re-enable the companion and give focus back to the main window, both when pinning
// and when unpinning.
void TestCompanion::pinningEnablesTheWindowAndFocusesTheMainWindow()
{
    QFETCH(Companion, companion);
    const CompanionCase c = companionCase(companion);
    auto app = startedApp();
    MainWindow *main = app->venalis.mainWindow();
    QWidget *window = c.window(app->venalis);
    window->show();
    window->activateWindow();
    // This waits for the window manager to make the companion active; without that the focus check
    // below would prove nothing.
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The About box leaves the companions disabled.
    window->setEnabled(false);

    c.pinCommand(app->venalis);
    QVERIFY(window->isEnabled());
    // Activation happens later, through the window system, so this retries for up to two seconds.
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), main, 2000);

    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    c.pinCommand(app->venalis);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), main, 2000);
    QCOMPARE(app->desktop.problems(), QString());
}

void TestCompanion::navigationWindowOpensAndCloses()
{
    auto app = startedApp();
    MainWindow *main = app->venalis.mainWindow();

    // Toolbar button 8 opens the navigation window.
    toolbarButton(main, 8)->trigger();
    QPointer<NavigationWindow> first = app->venalis.existingNaviWindow();
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QCOMPARE(main->navigationCaption(), QStringLiteral("Close navigation window"));

    // "Close navigation window" destroys the window.
    main->findChild<QAction *>(QStringLiteral("navigationwindow"))->trigger();
    // The destruction can come after the trigger returns, so this waits for the guarded pointer to
    // clear.
    QTRY_VERIFY_WITH_TIMEOUT(!first, 2000);
    QVERIFY(!app->venalis.existingNaviWindow());

    // The old window is gone, so naviWindow() builds a new one for the command to show.
    commands::navigationwindow(*app->venalis.mainWindow(), *app->venalis.naviWindow());
    NavigationWindow *second = app->venalis.existingNaviWindow();
    QVERIFY(second);
    QVERIFY(second->isVisible());
    QCOMPARE(main->navigationCaption(), QStringLiteral("Close navigation window"));

    // The caption after closing is the window's own unload's doing.
    if (!isRealNavigationWindow(second))
        QSKIP("The caption after closing needs the real navigation window (its unload resets it)");
    commands::navigationwindow(*app->venalis.mainWindow(), *app->venalis.naviWindow());
    QCOMPARE(main->navigationCaption(), QStringLiteral("Show navigation window"));
    QCOMPARE(app->desktop.problems(), QString());
}

// The pin belongs to the main window's check mark: it stays set after the window is destroyed, and
// a new window must come back pinned.
void TestCompanion::pinnedNavigationWindowIsPinnedAgainWhenReopened()
{
    auto app = startedApp();
    MainWindow *main = app->venalis.mainWindow();
    commands::navigationwindow(*app->venalis.mainWindow(), *app->venalis.naviWindow());
    commands::navitop(*app->venalis.mainWindow(), *app->venalis.naviWindow());
    QPointer<NavigationWindow> first = app->venalis.existingNaviWindow();
    QVERIFY(nativePin(first));

    commands::navigationwindow(
        *app->venalis.mainWindow(), *app->venalis.naviWindow()); // "Close navigation window"
    QTRY_VERIFY_WITH_TIMEOUT(!first, 2000);
    // The window is gone, yet the check mark must still be set.
    QVERIFY(main->naviOnTop());

    commands::navigationwindow(
        *app->venalis.mainWindow(), *app->venalis.naviWindow()); // "Show navigation window"
    NavigationWindow *second = app->venalis.existingNaviWindow();
    QVERIFY(second);
    QVERIFY(second->isVisible());
    if (!isRealNavigationWindow(second))
        QSKIP("Pinning again when reopened needs the real navigation window (its load pins it)");
    QVERIFY(staysOnTop(second));
    QVERIFY(nativePin(second));
    QVERIFY(main->naviOnTop());
    QCOMPARE(app->desktop.problems(), QString());
}

void TestCompanion::closeBoxResetsTheNavigationCaption()
{
    auto app = startedApp();
    MainWindow *main = app->venalis.mainWindow();
    commands::navigationwindow(*app->venalis.mainWindow(), *app->venalis.naviWindow());
    QPointer<NavigationWindow> first = app->venalis.existingNaviWindow();
    QCOMPARE(main->navigationCaption(), QStringLiteral("Close navigation window"));
    // The kind is read before closing, because the guarded pointer is null afterwards.
    const bool real = isRealNavigationWindow(first);

    // The window's close box.
    first->close();
    QTRY_VERIFY_WITH_TIMEOUT(!first, 2000);
    if (real)
        QCOMPARE(main->navigationCaption(), QStringLiteral("Show navigation window"));

    // The next Click shows a new window, whatever the caption said.
    commands::navigationwindow(*app->venalis.mainWindow(), *app->venalis.naviWindow());
    NavigationWindow *second = app->venalis.existingNaviWindow();
    QVERIFY(second);
    QVERIFY(second->isVisible());
    QCOMPARE(main->navigationCaption(), QStringLiteral("Close navigation window"));
    QCOMPARE(app->desktop.problems(), QString());
    // The skip comes last, so that the reopen checks above still run when the thumbnail child is
    // missing.
    if (!real)
        QSKIP("The caption after the close box needs the real navigation window (its unload resets it)");
}

void TestCompanion::companionsShownAtTheEndShowAtTheNextStart_data()
{
    QTest::addColumn<bool>("guide");
    QTest::addColumn<bool>("navi");
    QTest::newRow("neither") << false << false;
    QTest::newRow("guide") << true << false;
    QTest::newRow("navigation") << false << true;
    QTest::newRow("both") << true << true;
}

// Companions that are shown when the main window closes must show again at the next start: the
// first app writes "True" under "guideshown" or "navishown", and a fresh app started with those
// values has to bring the same windows up.
void TestCompanion::companionsShownAtTheEndShowAtTheNextStart()
{
    QFETCH(bool, guide);
    QFETCH(bool, navi);
    TestApp first;
    first.presetLayouts();
    MainWindow *main = first.venalis.mainWindow();
    main->show();
    // A first start shows neither.
    QVERIFY(first.settings.read(QStringLiteral("guideshown")).isEmpty());
    if (guide)
        commands::Showguide(*first.venalis.mainWindow(), *first.venalis.guideWindow());
    if (navi)
        commands::navigationwindow(*first.venalis.mainWindow(), *first.venalis.naviWindow());
    main->close();
    // Hidden ones leave nothing behind, as a start before this did.
    QCOMPARE(first.settings.read(QStringLiteral("guideshown")), guide ? QStringLiteral("True") : QString());
    QCOMPARE(first.settings.read(QStringLiteral("navishown")), navi ? QStringLiteral("True") : QString());

    TestApp next;
    next.presetLayouts();
    // Both keys are copied as they were read, an empty value included, so the second start sees
    // exactly what the first one left.
    for (const QString &key : {QStringLiteral("guideshown"), QStringLiteral("navishown")})
        next.settings.preset(key, first.settings.read(key));
    next.venalis.start();
    // The splash is held through a guarded pointer, and closing it is what lets the main window
    // and the companions come up.
    QPointer<SplashWindow> splash = next.venalis.existingSplash();
    QVERIFY(splash);
    splash->close();
    QVERIFY(next.venalis.existingMainWindow()->isVisible());
    GuideWindow *shownGuide = next.venalis.existingGuideWindow();
    NavigationWindow *shownNavi = next.venalis.existingNaviWindow();
    QCOMPARE(shownGuide && shownGuide->isVisible(), guide);
    QCOMPARE(shownNavi && shownNavi->isVisible(), navi);
    QCOMPARE(next.venalis.existingMainWindow()->showGuideCaption(),
        guide ? QStringLiteral("Hide guide") : QStringLiteral("Show guide"));
    QVERIFY2(next.desktop.problems().isEmpty(), qPrintable(next.desktop.problems()));
}

// This main function builds an application object, which the widgets in these tests need.
QTEST_MAIN(TestCompanion)
#include "tst_companion.moc"
