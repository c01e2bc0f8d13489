// The splash: what it prepares at creation, the first-start layout, and how it closes.
#include "windows/mainwindow.h"
#include "windows/splashwindow.h"
#include "support/testapp.h"
#include "windows/picturewindow.h"

#include <QLabel>
#include <QTimer>
#include <QtTest>

namespace {
void tick(SplashWindow *splash)
{
    // The timer's timeout signal is invoked by name, so what is connected to it runs at once
    // instead of after the 900 ms interval. A failed QVERIFY here returns only from tick, not from
    // the test.
    QVERIFY(QMetaObject::invokeMethod(splash->timer(), "timeout"));
}

// A closed window is deleted later; let that happen.
bool gone(const QPointer<SplashWindow> &splash)
{
    // Posting deferred deletes deletes a window closed with deleteLater. The QPointer turns null
    // once the object is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return splash.isNull();
}
} // namespace

class TestSplash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstStartWritesTheDefaultLayout()
    {
        TestApp app;
        // 1024 × 15 = 15360 and 738 × 15 = 11070, so the work area is 15 twips per pixel.
        app.desktop.workArea = QRect(0, 0, 1024, 738); // 15360 x 11070 twips
        SplashWindow *splash = app.venalis.splash();
        QVERIFY2(app.desktop.problems().isEmpty(), qPrintable(app.desktop.problems()));
        // The data and wing heights are 5535, half of 11070, and the wing window starts at 5535,
        // under the data window. The navigator starts at 10240 and is 5120 wide, two thirds and
        // one third of 15360.
        const QList<QPair<QString, QString>> expected = {{"frmdatatop", "0"}, {"frmdataleft", "0"},
            {"frmdatawidth", "7840"}, {"frmdataheight", "5535"}, {"frmwingtop", "5535"}, {"frmwingleft", "0"},
            {"frmwingwidth", "15360"}, {"frmwingheight", "5535"}, {"frmnavitop", "0"},
            {"frmnavileft", "10240"}, {"frmnaviwidth", "5120"}, {"frmnaviheight", "5535"},
            {"frmguidetop", "2745"}, {"frmguideleft", "10590"}, {"frmguidewidth", "0"},
            {"frmguideheight", "0"}, {"guideontop", "false"}, {"navitop", "false"}};
        // The comparison takes the writes as an ordered list, so both the order and the exact set
        // of keys must match.
        QCOMPARE(app.settings.writes, expected);
        QCOMPARE(app.venalis.scrollbarsize(), std::int16_t(255));
        QCOMPARE(splash->findChild<QLabel *>(QStringLiteral("lblVersion"))->text(), versionText());
        QVERIFY(versionText().contains(QRegularExpression(QStringLiteral("^Version \\d+\\.\\d+\\.\\d+$"))));
        QCOMPARE(
            splash->findChild<QLabel *>(QStringLiteral("lblProductName"))->text(), QStringLiteral("Venalis"));
        // On a normal start, the continue label stays hidden and the timer runs.
        QVERIFY(!splash->continueLabel()->isVisibleTo(splash));
        QVERIFY(splash->timer()->isActive());
        QCOMPARE(splash->timer()->interval(), 900);
        // The main window exists, hidden, placed at the layout just written.
        MainWindow *main = app.venalis.existingMainWindow();
        QVERIFY(main);
        QVERIFY(!main->isVisible());
        // 7840 / 15 ≈ 522.7 rounds to 523 and 5535 / 15 = 369, so the frame matches the twips
        // written.
        QCOMPARE(main->frameGeometry(), QRect(0, 0, 523, 369));
    }

    void laterStartsWriteNothing()
    {
        TestApp app;
        app.presetLayouts();
        // One preset value stands for a user's own choice. A later start must neither overwrite it
        // nor write anything else.
        app.settings.preset(QStringLiteral("frmdatawidth"), QStringLiteral("12345")); // the user's own
        app.venalis.splash();
        QVERIFY(app.settings.writes.isEmpty());
        QCOMPARE(app.settings.read(QStringLiteral("frmdatawidth")), QStringLiteral("12345"));
    }

    void firstTickHandsOverToTheMainWindow()
    {
        TestApp app;
        app.presetLayouts();
        // start() creates the splash that existingSplash returns. One tick is enough to close it.
        app.venalis.start();
        QPointer<SplashWindow> splash = app.venalis.existingSplash();
        tick(splash);
        QVERIFY(gone(splash));
        QVERIFY(app.venalis.existingMainWindow()->isVisible());
        QVERIFY(app.venalis.existingMainWindow()->isEnabled());
    }

    void clickOrCharacterKeyClosesAtOnce_data()
    {
        // target is a child's object name, "margin" for a bare spot on the splash, or "key:"
        // followed by a key name.
        QTest::addColumn<QString>("target"); // a control, or a key
        QTest::addColumn<bool>("closes");
        QTest::newRow("click on the frame") << "Frame1" << true;
        QTest::newRow("click on the logo") << "imgLogo" << true;
        QTest::newRow("click on the version") << "lblVersion" << true;
        QTest::newRow("click on the notice") << "lblNotice" << true;
        QTest::newRow("click on the margin") << "margin" << false;
        QTest::newRow("letter key") << "key:a" << true;
        QTest::newRow("Enter key") << "key:enter" << true;
        QTest::newRow("arrow key") << "key:right" << false;
        QTest::newRow("function key") << "key:f5" << false;
    }
    void clickOrCharacterKeyClosesAtOnce()
    {
        QFETCH(QString, target);
        QFETCH(bool, closes);
        TestApp app;
        app.presetLayouts();
        app.venalis.start();
        QPointer<SplashWindow> splash = app.venalis.existingSplash();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        if (target == QLatin1String("margin")) {
            // The point (3, 3) is on the splash itself, not on a named control, and a click there
            // is expected to leave it open.
            QTest::mouseClick(splash, Qt::LeftButton, {}, QPoint(3, 3));
        } else if (target.startsWith(QLatin1String("key:"))) {
            const QString key = target.mid(4);
            // Names other than a, enter and right fall through to F5.
            const Qt::Key code = key == QLatin1String("a") ? Qt::Key_A
                : key == QLatin1String("enter")            ? Qt::Key_Return
                : key == QLatin1String("right")            ? Qt::Key_Right
                                                           : Qt::Key_F5;
            QTest::keyClick(splash, code);
        } else {
            auto *control = splash->findChild<QWidget *>(target);
            QVERIFY(control);
            QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
        }
        QCOMPARE(gone(splash), closes);
        // The main window is shown exactly when the splash closes.
        QCOMPARE(app.venalis.existingMainWindow()->isVisible(), closes);
    }

    void asAboutBoxItWaitsAndThenEnablesEveryWindow()
    {
        TestApp app;
        app.presetLayouts();
        // The main window is shown before the splash is made, so the splash acts as an about box:
        // continue label shown, timer stopped.
        MainWindow *main = app.venalis.mainWindow();
        main->show();
        PictureWindow *wing = app.venalis.wingWindow();
        wing->setEnabled(false);
        main->setEnabled(false);
        QPointer<SplashWindow> splash = app.venalis.splash();
        splash->show();
        QVERIFY(splash->continueLabel()->isVisibleTo(splash));
        QVERIFY(!splash->timer()->isActive());
        QCOMPARE(splash->continueLabel()->text(), QStringLiteral("Click to continue"));
        splash->close();
        QVERIFY(gone(splash));
        QVERIFY(main->isEnabled());
        QVERIFY(wing->isEnabled());
        // Closing re-enables the disabled wing window but does not show it.
        QVERIFY(!wing->isVisible());
        QVERIFY(!app.venalis.existingGuideWindow()); // closing creates nothing
    }
};

// QTEST_MAIN creates a full QApplication, which the splash windows need.
QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
