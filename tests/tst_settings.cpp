// The settings store, savescreen and the first-start layout.
#include "core/screen/screenfit.h"
#include "core/settings/settingsstore.h"
#include "core/settings/startuplayout.h"
#include "support/memorysettings.h"

#include <QTemporaryDir>
#include <QtTest>

class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The arguments go to top, left, width and height in that order, and each becomes a key formed
    // by the name plus that suffix. An empty failure list means every write succeeded.
    void savescreenWritesTopLeftWidthHeightInOrder()
    {
        MemorySettings store;
        QVERIFY(savescreen(store, QStringLiteral("frmdata"), 825, 390, 6735, 4000).isEmpty());
        const QList<QPair<QString, QString>> expected = {{"frmdatatop", "825"}, {"frmdataleft", "390"},
            {"frmdatawidth", "6735"}, {"frmdataheight", "4000"}};
        QCOMPARE(store.writes, expected);
    }

    void savescreenGoesOnAfterAFailedWrite()
    {
        MemorySettings store;
        // Only the left key fails.
        store.failingKeys.insert(QStringLiteral("frmwingleft"));
        const QList<Failure> failures = savescreen(store, QStringLiteral("frmwing"), 1, 2, 3, 4);
        QCOMPARE(failures.size(), 1);
        // The failing write is still counted among the four attempts, and the writes after it go
        // through, as the height read back as 4 shows.
        QCOMPARE(store.writes.size(), 4);
        QCOMPARE(store.read(QStringLiteral("frmwingheight")), QStringLiteral("4"));
    }

    void iniStoreKeysIgnoreCaseAndKeepTheWritersCase()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Venalis.ini"));
        {
            IniSettingsStore store(file);
            QVERIFY(!store.hasAnyValue());
            // A missing key reads as an empty string, and a successful write returns std::nullopt.
            QCOMPARE(store.read(QStringLiteral("frmnavitop")), QString()); // missing: empty text
            QVERIFY(store.write(QStringLiteral("frmnavitop"), QStringLiteral("1")) == std::nullopt);
            // Written under the window's own name, capital F: it replaces the lower-case key.
            QVERIFY(savescreen(store, QStringLiteral("Frmnavi"), -120, 10240, 5120, 5535).isEmpty());
            QVERIFY(store.hasAnyValue());
        }
        IniSettingsStore reopened(file);
        QCOMPARE(reopened.read(QStringLiteral("frmnavitop")), QStringLiteral("-120"));
        QCOMPARE(reopened.read(QStringLiteral("FRMNAVILEFT")), QStringLiteral("10240"));
        // The file is read directly to see the key's exact spelling in the screen section.
        QSettings raw(file, QSettings::IniFormat);
        raw.beginGroup(QStringLiteral("screen"));
        QCOMPARE(raw.childKeys().count(QStringLiteral("Frmnavitop")), 1);
        QCOMPARE(raw.childKeys().count(QStringLiteral("frmnavitop")), 0);
    }

    void iniStoreFindsASectionSpelledInAnotherCase()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Venalis.ini"));
        {
            // QSettings writes to disk when it is destroyed, so the scope ends before the store
            // reads the file.
            QSettings raw(file, QSettings::IniFormat);
            raw.setValue(QStringLiteral("Screen/GuideOnTop"), QStringLiteral("True"));
        }
        IniSettingsStore store(file);
        QVERIFY(store.hasAnyValue());
        // The section is spelled Screen and the key GuideOnTop, yet the lower-case lookup finds
        // them both.
        QCOMPARE(store.read(QStringLiteral("guideontop")), QStringLiteral("True"));
    }

    void iniStoreReportsAFileItCannotWrite()
    {
        // Root ignores the missing write permission, so the failure could not happen there.
        if (geteuid() == 0)
            QSKIP("root writes into read-only folders");
        QTemporaryDir dir;
        // Removing the write bit from the folder stops the file from being created.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        IniSettingsStore store(dir.filePath(QStringLiteral("Venalis.ini")));
        const auto failure = store.write(QStringLiteral("navitop"), QStringLiteral("False"));
        // Permissions are restored before the QVERIFY. A failing check would return early and
        // leave a folder the temporary directory could not remove.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(failure.has_value());
    }

    void iniStoreReportsAFailedWriteOncePerSession()
    {
        // A folder that cannot be made, for root too: its parent is a file.
        QTemporaryDir dir;
        // An ordinary file named config blocks the creation of config/Venalis.
        QFile blocker(dir.filePath(QStringLiteral("config")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        IniSettingsStore store(dir.filePath(QStringLiteral("config/Venalis/Venalis.ini")));
        QVERIFY(!store.writeFailed());
        // Two windows closing, then the option keys: one failure among all these writes.
        QList<Failure> failures = savescreen(store, QStringLiteral("frmdata"), 1, 2, 3, 4);
        failures += savescreen(store, QStringLiteral("frmwing"), 5, 6, 7, 8);
        if (const auto failure = store.write(QStringLiteral("guideontop"), QStringLiteral("False")))
            failures << *failure;
        // Nine writes are attempted, but only the first failure is reported, with code
        // PathFileAccess. writeFailed then stays true.
        QCOMPARE(failures.size(), 1);
        QCOMPARE(failures.first().code, Failure::PathFileAccess);
        QVERIFY(store.writeFailed());
        // The values of this session are still there to read.
        QCOMPARE(store.read(QStringLiteral("frmwingheight")), QStringLiteral("8"));
    }

    void damagedFileIsSetAsideAndWrittenAfresh()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Venalis.ini"));
        // The section header "[screen" has no closing bracket.
        const QByteArray damaged = "[screen]\nfrmdatatop=825\n[screen\nfrmdataleft=390\n";
        {
            // The scope closes the file, so the bytes are on disk before the store opens it.
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(damaged);
        }
        IniSettingsStore store(file);
        // Said once, with where the damaged file went; every later write lands.
        QList<Failure> failures = savescreen(store, QStringLiteral("frmwing"), 5, 6, 7, 8);
        failures += savescreen(store, QStringLiteral("frmnavi"), 1, 2, 3, 4);
        // The damage is reported once, across all eight writes.
        QCOMPARE(failures.size(), 1);
        QVERIFY2(
            failures.first().reason.contains(QStringLiteral("damaged")), qPrintable(failures.first().reason));
        // The damaged file is renamed to a name matching Venalis.ini.damaged-*. Hidden files are
        // included in the search, and the reason text names the new file.
        const QStringList aside
            = QDir(dir.path())
                  .entryList({QStringLiteral("Venalis.ini.damaged-*")}, QDir::Files | QDir::Hidden);
        QCOMPARE(aside.size(), 1);
        QVERIFY(failures.first().reason.contains(aside.first()));
        QFile kept(dir.filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), damaged);

        IniSettingsStore reopened(file);
        QCOMPARE(reopened.read(QStringLiteral("frmwingheight")), QStringLiteral("8"));
        QCOMPARE(reopened.read(QStringLiteral("frmnavitop")), QStringLiteral("1"));
        // What could be read of the damaged file is kept in the new one.
        QCOMPARE(reopened.read(QStringLiteral("frmdatatop")), QStringLiteral("825"));
        // An empty optional means the write succeeded.
        QVERIFY(!reopened.write(QStringLiteral("guideontop"), QStringLiteral("True")));
        QVERIFY(!reopened.writeFailed());
    }

    void readLayoutNeedsAllFourNumbers()
    {
        MemorySettings store;
        for (const char *key : {"frmdataleft", "frmdatatop", "frmdatawidth", "frmdataheight"})
            store.preset(QLatin1String(key), QStringLiteral("-120"));
        // Negative numbers are accepted. The QRectF is built from left, top, width and height.
        QCOMPARE(readLayout(store, QStringLiteral("frmdata")).twips, QRectF(-120, -120, -120, -120));
        store.remove(QStringLiteral("frmdatawidth"));
        const LayoutRead missing = readLayout(store, QStringLiteral("frmdata"));
        // With one key missing, the layout yields no rectangle and the failure is TypeMismatch. A
        // non-numeric width gives no rectangle either.
        QVERIFY(!missing.twips);
        QCOMPARE(missing.failure.code, Failure::TypeMismatch);
        store.preset(QStringLiteral("frmdatawidth"), QStringLiteral("wide"));
        QVERIFY(!readLayout(store, QStringLiteral("frmdata")).twips);
    }

    void readTwips_data()
    {
        QTest::addColumn<QString>("text");
        // A failure of 0 means no failure: a default Failure must carry code 0 for the successful
        // rows to pass.
        QTest::addColumn<double>("twips"); // NaN: none
        QTest::addColumn<int>("failure");
        const double none = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("whole number") << "825" << 825.0 << 0;
        QTest::newRow("beyond the left edge") << "-120" << -120.0 << 0;
        QTest::newRow("one twip") << "1" << 1.0 << 0;
        QTest::newRow("a fraction") << "7.5" << 7.5 << 0;
        QTest::newRow("the farthest") << "-1000000" << -1e6 << 0;
        // -1000000 is still accepted, but 1000001 is out of range.
        QTest::newRow("one beyond") << "1000001" << none << int(Failure::Overflow);
        QTest::newRow("below a 32-bit integer") << "-2147483649" << none << int(Failure::Overflow);
        QTest::newRow("far below the screen") << "99999999" << none << int(Failure::Overflow);
        // 1e300 parses as a double but is out of range, so it gives Overflow. 1e309 cannot be
        // parsed as a double at all, so it gives TypeMismatch.
        QTest::newRow("1e300") << "1e300" << none << int(Failure::Overflow);
        QTest::newRow("beyond a double") << "1e309" << none << int(Failure::TypeMismatch);
        QTest::newRow("empty") << "" << none << int(Failure::TypeMismatch);
        QTest::newRow("a word") << "maybe" << none << int(Failure::TypeMismatch);
        QTest::newRow("not a number") << "nan" << none << int(Failure::TypeMismatch);
        QTest::newRow("infinity") << "inf" << none << int(Failure::TypeMismatch);
    }
    void readTwips()
    {
        QFETCH(QString, text);
        QFETCH(double, twips);
        QFETCH(int, failure);
        MemorySettings store;
        store.preset(QStringLiteral("frmwingleft"), text);
        Failure read;
        // The global qualifier picks the free function, not this slot of the same name.
        const auto value = ::readTwips(store, QStringLiteral("frmwingleft"), &read);
        QCOMPARE(value.has_value(), !std::isnan(twips));
        if (value)
            QCOMPARE(*value, twips);
        QCOMPARE(read.code, failure);
        // The same value in a window's layout cancels the whole move.
        for (const char *key : {"frmwingtop", "frmwingwidth", "frmwingheight"})
            store.preset(QLatin1String(key), QStringLiteral("100"));
        const LayoutRead layout = readLayout(store, QStringLiteral("frmwing"));
        QCOMPARE(layout.twips.has_value(), value.has_value());
        QCOMPARE(layout.failure.code, failure);
    }

    void firstStartLayoutOfOneWindow()
    {
        const QRectF area(0, 0, 15360, 11070);
        // The window name matches regardless of case. Half of 11070 is 5535, and 10240 is two
        // thirds of 15360.
        QCOMPARE(firstStartLayoutTwips(QStringLiteral("Frmnavi"), area), QRectF(10240, 0, 5120, 5535));
        QCOMPARE(firstStartLayoutTwips(QStringLiteral("frmguide"), area), QRectF(10590, 2745, 0, 0));
        // A window with no first-start layout gets std::nullopt.
        QCOMPARE(firstStartLayoutTwips(QStringLiteral("frmSplash"), area), std::nullopt);
    }

    void firstStartLayouts_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<QList<WindowLayout>>("expected");
        // The numbers after each name are top, left, width and height. For example, frmnavi's
        // QRectF(10240, 0, ...) above appears here as top 0, left 10240.
        QTest::newRow("15360 x 11070")
            << 11070.0
            << QList<WindowLayout> {{"frmdata", 0, 0, 7840, 5535}, {"frmwing", 5535, 0, 15360, 5535},
                   {"frmnavi", 0, 10240, 5120, 5535}, {"frmguide", 2745, 10590, 0, 0}};
        // Half of 11085 is 5542.5, which rounds to the even 5542.
        QTest::newRow("11085 high rounds halves to even")
            << 11085.0
            << QList<WindowLayout> {{"frmdata", 0, 0, 7840, 5542}, {"frmwing", 5542, 0, 15360, 5542},
                   {"frmnavi", 0, 10240, 5120, 5542}, {"frmguide", 2752, 10590, 0, 0}};
    }
    void firstStartLayouts()
    {
        QFETCH(double, height);
        QFETCH(QList<WindowLayout>, expected);
        // The global qualifier calls the free function rather than this slot.
        QCOMPARE(::firstStartLayouts(0, 0, 15360, height), expected);
    }

    // A stored place stays while the window's title bar can be reached; otherwise the window
    // comes whole onto the screen it mostly lies on, or the nearest.
    void storedPlaceOnScreens_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("placed");
        // The screen is 1024 by 768. Where the title bar cannot be reached, the window is moved
        // only as far as needed: -480 becomes 0, 1500 becomes 1024 - 500 = 524, 760 becomes 768 -
        // 400 = 368, and -10 becomes 0.
        QTest::newRow("on the screen") << QRect(10, 10, 500, 400) << QRect(10, 10, 500, 400);
        QTest::newRow("8 px beyond the left edge") << QRect(-8, 0, 523, 384) << QRect(-8, 0, 523, 384);
        QTest::newRow("half beyond the right edge") << QRect(800, 100, 500, 400) << QRect(800, 100, 500, 400);
        QTest::newRow("over the bottom edge") << QRect(100, 600, 500, 400) << QRect(100, 600, 500, 400);
        QTest::newRow("title bar above the top") << QRect(100, -10, 500, 400) << QRect(100, 0, 500, 400);
        QTest::newRow("all but 20 px beyond the left")
            << QRect(-480, 100, 500, 400) << QRect(0, 100, 500, 400);
        QTest::newRow("on a monitor since removed")
            << QRect(1500, 100, 500, 400) << QRect(524, 100, 500, 400);
        QTest::newRow("title bar below the screen") << QRect(100, 760, 500, 400) << QRect(100, 368, 500, 400);
    }
    void storedPlaceOnScreens()
    {
        QFETCH(QRect, stored);
        QTEST(fitOntoScreens(stored, {QRect(0, 0, 1024, 768)}), "placed");
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
