// The picture window, the navigation window and the open-picture command on the offscreen
// platform with a scripted desktop.
#include "windows/mainwindow.h"
#include "support/testapp.h"
#include "support/testpictures.h"
#include "windows/navigationwindow.h"
#include "windows/picturewindow.h"
#include "core/view/pictureviewport.h"
#include "windows/picturebox.h"
#include "app/picturecommand.h"
#include "core/picture/pictureloader.h"

#include <QScrollBar>
#include <QtTest>

namespace {
// Looks a scroll bar up by its object name among all descendants; findChild gives null when no
// child has that name, and the tests use the result without checking it.
QScrollBar *bar(QWidget *window, const char *name)
{
    return window->findChild<QScrollBar *>(QLatin1String(name));
}

// Same lookup as bar for any widget, used for the picture box, the viewport and the navigation
// frame, all found by object name.
QWidget *child(QWidget *window, const char *name)
{
    return window->findChild<QWidget *>(QLatin1String(name));
}

// Keeps the keys of every recorded settings write, in the order they were made, whose name starts
// with the prefix ignoring case; a key written twice appears twice, so order checks see each
// write.
QStringList writtenKeys(const MemorySettings &settings, const QString &prefix)
{
    QStringList keys;
    for (const auto &write : settings.writes) {
        if (write.first.startsWith(prefix, Qt::CaseInsensitive))
            keys << write.first;
    }
    return keys;
}

// The message box text the scripted desktop must see when a stored window layout is incomplete;
// lines are separated by CR LF.
const QString generalError = QStringLiteral("Unexpected Error\r\nAttempting to continue.");
} // namespace

class TestViewWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void openShowsPictureAndSharesIt();
    void cancelledOpenChangesNothing();
    void failedOpenChangesNothing_data();
    void failedOpenChangesNothing();
    void failedFirstOpenCreatesNoWindow();
    void layoutOfThousandByEightHundred();
    void enlargingAfterScrollingRight();
    void narrowerPictureSitsTopLeft();
    void secondOpenStartsAtTopLeft();
    void scrollsBeyondSixteenBits();
    void layoutWrittenOnlyInNormalState();
    void missingStoredLayoutTakesTheFirstStartPlace();
    void pressForwardsPicturePixel();
    void wheelScrolls();
    void minimisedWingComesBackOnOpen();
    void paintsThePictureExactly();
    void closingWingEmptiesThumbnail();
    void navigationFitsPictureProportions();
    void navigationWithoutPictureOnlyWritesLayout();
    void navigationCloseResetsMenuCaption();
    void navigationPinnedAtLoadWhenChosen();
    void navigationLoadTakesShownPicture();
    void wingLoadCreatesHiddenNavigation();
    void frameFollowsScrolling();

private:
    // Scripts the next file dialog to answer with the path, runs the open command and waits for
    // the load; null when the wait fails, otherwise the picture window that now exists.
    PictureWindow *open(const QString &path);

    QTemporaryDir m_dir;
    QString m_large; // 1000 x 800
    QString m_small; // 300 x 200
    std::unique_ptr<TestApp> m_app;
};

// The two pictures are written once for the whole test case; the space in one name and the
// upper-case extension of the other reach the loader and the title.
void TestViewWindows::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_large = m_dir.filePath(QStringLiteral("large wing.png"));
    m_small = m_dir.filePath(QStringLiteral("SMALL.PNG"));
    QVERIFY(testPattern(1000, 800).save(m_large));
    QVERIFY(testPattern(300, 200).save(m_small));
}

// A new application per test keeps settings, windows and scripted desktop expectations from
// leaking between tests; presetLayouts runs before any window is created.
void TestViewWindows::init()
{
    m_app = std::make_unique<TestApp>();
    m_app->presetLayouts();
}

void TestViewWindows::cleanup()
{
    // Any problem the scripted desktop recorded during the test fails it here, before the
    // application is torn down.
    if (m_app)
        QVERIFY2(m_app->desktop.problems().isEmpty(), qPrintable(m_app->desktop.problems()));
    m_app.reset();
}

PictureWindow *TestViewWindows::open(const QString &path)
{
    m_app->desktop.expectFileDialog(path);
    commands::openPictureFile(m_app->venalis.commandContext());
    if (!m_app->finishPictureLoad())
        return nullptr;
    return m_app->venalis.existingWingWindow();
}

void TestViewWindows::openShowsPictureAndSharesIt()
{
    PictureWindow *wing = open(m_large);
    QVERIFY(wing);
    QCOMPARE(m_app->desktop.fileDialogs.size(), 1);
    // The dialog filter is one string of description and pattern pairs separated by bars, with
    // patterns inside a pair separated by semicolons.
    QCOMPARE(m_app->desktop.fileDialogs.first().filter,
        QStringLiteral("all pictures|*.jpg;*.jpeg;*.bmp;*.png;*.tif;*.tiff;*.webp|"
                       "jpeg;bmp|*.jpg;*.bmp|all files|*.*"));
    QVERIFY(!m_app->desktop.fileDialogs.first().save);
    QVERIFY(wing->isVisible());
    QCOMPARE(wing->windowTitle(), QDir::toNativeSeparators(m_large));
    QCOMPARE(m_app->venalis.document().picturePath(), m_large);
    QCOMPARE(wing->pictureBoxPixels(), QSize(1000, 800));
    QCOMPARE(bar(wing, "HScroll1")->value(), 0);
    QCOMPARE(bar(wing, "VScroll1")->value(), 0);
    QCOMPARE(child(wing, "Picture2")->cursor().shape(), Qt::CrossCursor);

    // One decoded copy: the thumbnail holds the picture window's own picture.
    NavigationWindow *navi = m_app->venalis.existingNaviWindow();
    QVERIFY(navi);
    QVERIFY(!navi->isVisible());
    QVERIFY(wing->picture());
    QCOMPARE(navi->thumbnailPicture(), wing->picture());
    // Equal pixel-buffer addresses show that the thumbnail shares the picture window's decoded
    // image rather than holding a copy.
    QCOMPARE(navi->thumbnailPicture()->image().constBits(), wing->picture()->image().constBits());
    QCOMPARE(navi->thumbnailSize(), navi->size());
    QVERIFY(child(navi, "picture1")->isVisibleTo(navi));
    // No busy cursor may stay set once the load has finished.
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestViewWindows::cancelledOpenChangesNothing()
{
    // An empty answer makes the scripted file dialog report a cancel.
    m_app->desktop.expectFileDialog(std::nullopt);
    commands::openPictureFile(m_app->venalis.commandContext());
    QVERIFY(!m_app->venalis.existingWingWindow());
    QVERIFY(m_app->desktop.boxes.isEmpty());
    QVERIFY(m_app->venalis.document().picturePath().isEmpty());
    QVERIFY(!m_app->venalis.document().picture());
}

void TestViewWindows::failedOpenChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // Valid JPEG and BMP bytes are made in memory so that their first halves can serve as
    // truncated files below.
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        testPattern(400, 300).save(&buffer, "JPEG");
    }
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        testPattern(400, 300).save(&buffer, "BMP");
    }
    // An empty name writes no file, so the load is pointed at a path that does not exist.
    QTest::newRow("missing") << QString() << QByteArray() << QStringLiteral("File not found.");
    QTest::newRow("text") << "notes.jpg" << QByteArray("not a picture")
                          << QStringLiteral("Invalid Picture Format");
    QTest::newRow("empty") << "empty.bmp" << QByteArray() << QStringLiteral("Invalid Picture Format");
    QTest::newRow("cut-off jpeg") << "cut.jpg" << jpeg.left(jpeg.size() / 2)
                                  << QStringLiteral("Invalid Picture Format");
    QTest::newRow("cut-off bmp") << "cut.bmp" << bmp.left(bmp.size() / 2)
                                 << QStringLiteral("Invalid Picture Format");
    // For this row a directory named like a picture is created instead of a file.
    QTest::newRow("folder") << "folder.jpg" << QByteArray() << QStringLiteral("The file cannot be read.");
}

void TestViewWindows::failedOpenChangesNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    QString path = m_dir.filePath(QStringLiteral("does-not-exist.jpg"));
    if (name.startsWith(QLatin1String("folder"))) {
        QVERIFY(QDir(m_dir.path()).mkpath(name));
        path = m_dir.filePath(name);
    } else if (!name.isEmpty()) {
        path = m_dir.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A good picture is shown first, with a non-default size and scroll position, so the failed
    // open can be checked to have left all of them untouched.
    PictureWindow *wing = open(m_large);
    wing->resize(617, 417);
    bar(wing, "HScroll1")->setValue(123);
    bar(wing, "VScroll1")->setValue(45);
    const SharedWingPicture before = wing->picture();
    const QRect frameBefore = child(m_app->venalis.naviWindow(), "picture1")->geometry();

    m_app->desktop.expectMessage(text);
    // The loader is called directly for the failure description, which the message box must use as
    // its title.
    const PictureLoad load = loadPicture(path);
    QVERIFY(load.failure);
    // Opening the bad path still ends with the same window, which keeps the old picture.
    QCOMPARE(open(path), wing);
    QCOMPARE(m_app->desktop.boxes.size(), 1);
    QCOMPARE(m_app->desktop.boxes.first().title, load.failure->description);
    QCOMPARE(m_app->desktop.boxes.first().buttons, Desktop::Buttons::Ok);

    QCOMPARE(wing->windowTitle(), QDir::toNativeSeparators(m_large));
    QCOMPARE(wing->picture(), before);
    QVERIFY(wing->isVisible());
    QCOMPARE(bar(wing, "HScroll1")->value(), 123);
    QCOMPARE(bar(wing, "VScroll1")->value(), 45);
    // The picture sits at the negated scroll values: 123 right and 45 down gives (-123, -45).
    QCOMPARE(wing->picturePlace(), QPoint(-123, -45));
    QCOMPARE(m_app->venalis.naviWindow()->thumbnailPicture(), before);
    QCOMPARE(child(m_app->venalis.naviWindow(), "picture1")->geometry(), frameBefore);
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestViewWindows::failedFirstOpenCreatesNoWindow()
{
    m_app->desktop.expectMessage(QStringLiteral("File not found."));
    // The first open fails, so neither window may remain; QTRY_VERIFY polls because the navigation
    // window is not required to disappear at once.
    open(m_dir.filePath(QStringLiteral("gone.jpg")));
    QVERIFY(!m_app->venalis.existingWingWindow());
    QTRY_VERIFY(!m_app->venalis.existingNaviWindow());
}

void TestViewWindows::layoutOfThousandByEightHundred()
{
    PictureWindow *wing = open(m_large);
    wing->resize(617, 417); // bars of 17: a viewport of 600 x 400
    QScrollBar *h = bar(wing, "HScroll1");
    QScrollBar *v = bar(wing, "VScroll1");
    QCOMPARE(child(wing, "Pictureout")->geometry(), QRect(0, 0, 600, 400));
    // Each maximum is the picture size minus the viewport: 1000 - 600 = 400 across, 800 - 400 =
    // 400 down.
    QCOMPARE(h->maximum(), 400);
    QCOMPARE(v->maximum(), 400);
    // Page steps are half the viewport: 600 / 2 = 300 and 400 / 2 = 200.
    QCOMPARE(h->pageStep(), 300);
    QCOMPARE(v->pageStep(), 200);
    QCOMPARE(h->singleStep(), 1);
    QVERIFY(h->isVisibleTo(wing));
    QVERIFY(v->isVisibleTo(wing));
    QCOMPARE(h->geometry(), QRect(0, 400, 600, 17));
    QCOMPARE(v->geometry(), QRect(600, 0, 17, 400));

    h->setValue(400);
    // At the horizontal maximum the picture sits at x = -400, which in the desktop's twips must
    // come to -6000.
    QCOMPARE(wing->picturePlace().x() * m_app->desktop.twipsPerPixelX(), -6000.0);
    // An arrow click moves one pixel, a trough click half the viewport.
    h->triggerAction(QAbstractSlider::SliderSingleStepSub);
    // From 400: one arrow step gives 399, then one page step of 300 gives 99; vertically one page
    // step from 0 gives 200.
    QCOMPARE(wing->picturePlace().x(), -399);
    h->triggerAction(QAbstractSlider::SliderPageStepSub);
    QCOMPARE(wing->picturePlace().x(), -99);
    v->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(wing->picturePlace().y(), -200);
}

void TestViewWindows::enlargingAfterScrollingRight()
{
    PictureWindow *wing = open(m_large);
    wing->resize(617, 417);
    QScrollBar *h = bar(wing, "HScroll1");
    h->setValue(h->maximum());
    // Widening the viewport to 800 lowers the maximum to 1000 - 800 = 200, and the old value of
    // 400 is pulled down to it.
    wing->resize(817, 417);
    QCOMPARE(h->maximum(), 200);
    QCOMPARE(h->value(), 200);
    // The picture's right edge stays at the viewport's right edge.
    QCOMPARE(wing->picturePlace().x() + 1000, child(wing, "Pictureout")->width());
    // Once the window is wider than the picture, nothing is left to scroll: the value returns to 0
    // and the bar hides.
    wing->resize(1100, 417);
    QCOMPARE(h->value(), 0);
    QCOMPARE(wing->picturePlace().x(), 0);
    QVERIFY(!h->isVisibleTo(wing));
}

void TestViewWindows::narrowerPictureSitsTopLeft()
{
    PictureWindow *wing = open(m_small);
    wing->resize(617, 417);
    QScrollBar *h = bar(wing, "HScroll1");
    QVERIFY(!h->isVisibleTo(wing));
    QVERIFY(!bar(wing, "VScroll1")->isVisibleTo(wing));
    // A 300 x 200 picture fits the 600 x 400 viewport, so both bars hide and the range collapses
    // to 0.
    QCOMPARE(h->maximum(), 0);
    QCOMPARE(h->value(), 0);
    QCOMPARE(child(wing, "Picture2")->geometry(), QRect(0, 0, 300, 200));
}

void TestViewWindows::secondOpenStartsAtTopLeft()
{
    PictureWindow *wing = open(m_large);
    wing->resize(617, 417);
    bar(wing, "HScroll1")->setValue(250);
    bar(wing, "VScroll1")->setValue(300);
    // The second open reuses the window and resets both scroll positions to the top left, whatever
    // they were before.
    QCOMPARE(open(m_small), wing);
    QCOMPARE(wing->windowTitle(), QDir::toNativeSeparators(m_small));
    QCOMPARE(wing->pictureBoxPixels(), QSize(300, 200));
    QCOMPARE(wing->picturePlace(), QPoint(0, 0));
    QCOMPARE(m_app->venalis.naviWindow()->thumbnailPicture(), wing->picture());
}

void TestViewWindows::scrollsBeyondSixteenBits()
{
    // A long panorama: more than 32767 pixels do not fit the viewport, and all are reachable.
    const QString path = m_dir.filePath(QStringLiteral("panorama.png"));
    QImage panorama(40000, 60, QImage::Format_RGB32);
    panorama.fill(Qt::white);
    QVERIFY(panorama.save(path));
    PictureWindow *wing = open(path);
    wing->resize(617, 417);
    QScrollBar *h = bar(wing, "HScroll1");
    // 40000 is beyond a signed 16-bit range; the maximum must still be the full 40000 - 600 =
    // 39400 and be reached without an error box.
    QCOMPARE(h->maximum(), 40000 - 600);
    h->setValue(h->maximum());
    QCOMPARE(wing->picturePlace().x(), -39400);
    QVERIFY(m_app->desktop.boxes.isEmpty());
}

void TestViewWindows::layoutWrittenOnlyInNormalState()
{
    PictureWindow *wing = open(m_large);
    m_app->settings.writes.clear();
    wing->resize(617, 417);
    const QStringList order {QStringLiteral("frmwingtop"), QStringLiteral("frmwingleft"),
        QStringLiteral("frmwingwidth"), QStringLiteral("frmwingheight")};
    // A resize in the normal state writes all four layout keys in this order.
    QCOMPARE(writtenKeys(m_app->settings, QStringLiteral("frmwing")), order);

    m_app->settings.writes.clear();
    wing->showMaximized();
    QTRY_VERIFY(wing->windowState() & Qt::WindowMaximized);
    QTRY_VERIFY(wing->width() > 617);
    // Laid out for the new size, but the stored layout stays the normal one.
    QCOMPARE(child(wing, "Pictureout")->width(), wing->width() - 17);
    QVERIFY(writtenKeys(m_app->settings, QStringLiteral("frmwing")).isEmpty());

    wing->showNormal();
    m_app->settings.writes.clear();
    wing->setWindowState(Qt::WindowMinimized);
    const QRect barBefore = bar(wing, "HScroll1")->geometry();
    // Calling initialise while minimised must move no scroll bar and write no layout.
    wing->initialise();
    QCOMPARE(bar(wing, "HScroll1")->geometry(), barBefore);
    QVERIFY(writtenKeys(m_app->settings, QStringLiteral("frmwing")).isEmpty());
}

void TestViewWindows::missingStoredLayoutTakesTheFirstStartPlace()
{
    // Removing one of the four stored keys makes the stored layout incomplete, which brings the
    // general error box and the fallback place.
    m_app->settings.remove(QStringLiteral("frmwingheight"));
    m_app->desktop.expectMessage(generalError);
    PictureWindow *wing = m_app->venalis.wingWindow();
    QCOMPARE(m_app->desktop.boxes.size(), 1);
    // The first start's place on a 1024 x 768 work area: the lower half, full width.
    QCOMPARE(wing->geometry(), QRect(0, 384, 1024, 384));
    QVERIFY(!wing->isVisible());
    QCOMPARE(wing->windowTitle(), QStringLiteral("Quillet"));
}

void TestViewWindows::pressForwardsPicturePixel()
{
    PictureWindow *wing = open(m_large);
    wing->resize(617, 417);
    // With the view scrolled by (40, 30), a press at (100, 50) on the box must report picture
    // pixel (140, 80).
    bar(wing, "HScroll1")->setValue(40);
    bar(wing, "VScroll1")->setValue(30);
    auto *picture = wing->findChild<PictureBox *>(QStringLiteral("Picture2"));
    QVERIFY(picture);
    QSignalSpy spy(picture, &PictureBox::pressed);
    // Every button records; the position is the picture pixel, not the viewport's.
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        QTest::mousePress(picture, button, {}, QPoint(100, 50));
    QCOMPARE(spy.size(), 3);
    for (const auto &arguments : spy) {
        QCOMPARE(arguments.at(0).toPoint(), QPoint(140, 80));
    }
}

void TestViewWindows::wheelScrolls()
{
    PictureWindow *wing = open(m_large);
    wing->resize(617, 417);
    // The window system hands a wheel turn over the picture on to the window; a sent event
    // is not passed on, so it goes to the window here.
    const auto turn = [wing](QPoint angle, Qt::KeyboardModifiers modifiers) {
        QWheelEvent wheel(QPointF(50, 50), wing->mapToGlobal(QPointF(50, 50)), QPoint(), angle, Qt::NoButton,
            modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(wing, &wheel);
    };
    turn(QPoint(0, -120), Qt::NoModifier); // one notch towards the user: down
    // One notch moves 100 pixels down and, with Shift, 150 across: half of each bar's page step of
    // 200 and 300.
    QCOMPARE(bar(wing, "VScroll1")->value(), 100);
    turn(QPoint(0, -120), Qt::ShiftModifier);
    QCOMPARE(bar(wing, "HScroll1")->value(), 150);
    QCOMPARE(wing->picturePlace(), QPoint(-150, -100));
}

void TestViewWindows::minimisedWingComesBackOnOpen()
{
    // Opening again must bring a minimised picture window back to the screen, showing the new
    // picture.
    PictureWindow *wing = open(m_large);
    wing->setWindowState(Qt::WindowMinimized);
    QCOMPARE(open(m_small), wing);
    QVERIFY(!(wing->windowState() & Qt::WindowMinimized));
    QVERIFY(wing->isVisible());
    QCOMPARE(wing->pictureBoxPixels(), QSize(300, 200));
}

void TestViewWindows::paintsThePictureExactly()
{
    PictureWindow *wing = open(m_large);
    wing->resize(617, 417);
    bar(wing, "HScroll1")->setValue(37);
    bar(wing, "VScroll1")->setValue(23);
    // The grabbed viewport is converted to RGB32 so its pixels compare directly with the test
    // pattern's.
    const QImage shown = child(wing, "Pictureout")->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture = testPattern(1000, 800);
    QCOMPARE(shown.size(), QSize(600, 400));
    // Every 7th row and 5th column is sampled; each shown pixel must equal the pattern pixel
    // shifted by the scroll offset (37, 23).
    for (int y = 0; y < shown.height(); y += 7) {
        for (int x = 0; x < shown.width(); x += 5)
            QCOMPARE(shown.pixel(x, y), picture.pixel(x + 37, y + 23));
    }
    // The far corner checks the last pixel: (599 + 37, 399 + 23) = (636, 422).
    QCOMPARE(shown.pixel(599, 399), picture.pixel(636, 422));
}

void TestViewWindows::closingWingEmptiesThumbnail()
{
    PictureWindow *wing = open(m_large);
    NavigationWindow *navi = m_app->venalis.naviWindow();
    navi->show();
    m_app->settings.writes.clear();
    // Closing the picture window leaves the shown navigation window open with an empty thumbnail
    // and a zero-sized frame, and writes the four picture-window layout keys.
    QVERIFY(wing->close());
    QTRY_VERIFY(!m_app->venalis.existingWingWindow());
    QCOMPARE(m_app->venalis.existingNaviWindow(), navi);
    QVERIFY(navi->isVisible());
    QVERIFY(!navi->thumbnailPicture());
    QCOMPARE(child(navi, "picture1")->geometry(), QRect(0, 0, 0, 0));
    QCOMPARE(writtenKeys(m_app->settings, QStringLiteral("frmwing")).size(), 4);
}

void TestViewWindows::navigationFitsPictureProportions()
{
    PictureWindow *wing = open(m_large);
    wing->resize(617, 417);
    NavigationWindow *navi = m_app->venalis.naviWindow();
    navi->show();
    m_app->settings.writes.clear();
    navi->resize(371, 100);
    // The height follows the width: 371 x 0.8 = 296.8 pixels of client area.
    QCOMPARE(navi->size(), QSize(371, 297));
    QCOMPARE(child(navi, "Image1")->geometry(), QRect(0, 0, 371, 297));
    QVERIFY(child(navi, "picture1")->isVisibleTo(navi));
    // The last layout written is the fitted one (the height change itself reports a resize too).
    QVERIFY(!m_app->settings.writes.isEmpty());
    QCOMPARE(m_app->settings.writes.constLast().first, QStringLiteral("Frmnaviheight"));
    // The stored height is the frame height in pixels times 15.
    QCOMPARE(m_app->settings.writes.constLast().second, QString::number(navi->frameGeometry().height() * 15));
    // The frame: 600 x 400 of 1000 x 800 on 371 x 297, that is 222.6 x 148.5, halves to even.
    QCOMPARE(child(navi, "picture1")->geometry(), QRect(0, 0, 223, 148));
}

void TestViewWindows::navigationWithoutPictureOnlyWritesLayout()
{
    // Without a picture the navigation window keeps the asked size and its frame unchanged, and
    // only its four layout keys are written.
    NavigationWindow *navi = m_app->venalis.naviWindow();
    navi->show();
    QWidget *frame = child(navi, "picture1");
    const bool visibleBefore = frame->isVisibleTo(navi);
    const QRect frameBefore = frame->geometry();
    m_app->settings.writes.clear();
    navi->resize(400, 123);
    QCOMPARE(navi->size(), QSize(400, 123));
    QCOMPARE(frame->isVisibleTo(navi), visibleBefore);
    QCOMPARE(frame->geometry(), frameBefore);
    QCOMPARE(writtenKeys(m_app->settings, QStringLiteral("Frmnavi")).size(), 4);
}

void TestViewWindows::navigationCloseResetsMenuCaption()
{
    MainWindow *main = m_app->venalis.mainWindow();
    NavigationWindow *navi = m_app->venalis.naviWindow();
    main->setNavigationCaption(QStringLiteral("Close navigation window"));
    navi->show();
    m_app->settings.writes.clear();
    // Closing resets the main window's menu caption and writes the navigation layout keys in this
    // order, after which the window is gone.
    QVERIFY(navi->close());
    QCOMPARE(main->navigationCaption(), QStringLiteral("Show navigation window"));
    const QStringList order {QStringLiteral("Frmnavitop"), QStringLiteral("Frmnavileft"),
        QStringLiteral("Frmnaviwidth"), QStringLiteral("Frmnaviheight")};
    QCOMPARE(writtenKeys(m_app->settings, QStringLiteral("Frmnavi")), order);
    QTRY_VERIFY(!m_app->venalis.existingNaviWindow());
}

void TestViewWindows::navigationPinnedAtLoadWhenChosen()
{
    // The on-top choice is made before the navigation window exists, so the hint must be applied
    // while it loads.
    m_app->venalis.mainWindow()->setNaviOnTop(true);
    NavigationWindow *navi = m_app->venalis.naviWindow();
    QVERIFY(navi->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!navi->isVisible());
    QVERIFY(navi->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(navi->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(navi->windowTitle(), QStringLiteral("Navigation"));
}

void TestViewWindows::navigationLoadTakesShownPicture()
{
    PictureWindow *wing = open(m_large);
    // The navigation window is closed and loaded again; the new one must pick up the picture
    // already shown.
    QVERIFY(m_app->venalis.naviWindow()->close());
    QTRY_VERIFY(!m_app->venalis.existingNaviWindow());
    NavigationWindow *navi = m_app->venalis.naviWindow();
    QCOMPARE(navi->thumbnailPicture(), wing->picture());
    QVERIFY(child(navi, "picture1")->isVisibleTo(navi));
    // Height from width: the client area in the picture's proportions.
    QCOMPARE(navi->height(), qRound(navi->width() * 0.8));
}

void TestViewWindows::wingLoadCreatesHiddenNavigation()
{
    // Creating the picture window alone must also create a hidden, empty navigation window with
    // its frame hidden.
    m_app->venalis.wingWindow();
    NavigationWindow *navi = m_app->venalis.existingNaviWindow();
    QVERIFY(navi);
    QVERIFY(!navi->isVisible());
    QVERIFY(!child(navi, "picture1")->isVisibleTo(navi));
    QVERIFY(!navi->thumbnailPicture());
}

void TestViewWindows::frameFollowsScrolling()
{
    PictureWindow *wing = open(m_large);
    wing->resize(617, 417);
    NavigationWindow *navi = m_app->venalis.naviWindow();
    navi->show();
    navi->resize(300, 100);
    // A width of 300 gives a height of 300 x 0.8 = 240, and the 600 x 400 view of 1000 x 800
    // becomes a 180 x 120 frame.
    QCOMPARE(navi->size(), QSize(300, 240));
    QWidget *frame = child(navi, "picture1");
    QCOMPARE(frame->geometry(), QRect(0, 0, 180, 120));
    bar(wing, "HScroll1")->setValue(400);
    bar(wing, "VScroll1")->setValue(200);
    // Scrolling to (400, 200) moves the frame by 400 / 1000 x 300 = 120 and 200 / 800 x 240 = 60.
    QCOMPARE(frame->geometry(), QRect(120, 60, 180, 120));
}

QTEST_MAIN(TestViewWindows)
#include "tst_viewwindows.moc"
