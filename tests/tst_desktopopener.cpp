// Opening a file with the desktop's program through the real desktop: the opener gets the
// file as one URL argument, is not waited for, and what it says when it ends (no program,
// a failed program, a crash) reaches the caller; an opener still at work when the desktop
// goes is left running. A stand-in xdg-open on PATH plays the desktop's opener.
#include "windows/qtdesktop.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <optional>

class TestDesktopOpener : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void openerEndsWith_data();
    void openerEndsWith();
    void fileGoesAsOneUrl();
    void openerStillAtWorkIsLeftRunning();
    void messageBoxMakesRoomForItsTitle_data();
    void messageBoxMakesRoomForItsTitle();

private:
    void standInOpener(const QByteArray &body);

    QTemporaryDir m_dir;
    QByteArray m_path;
};

void TestDesktopOpener::initTestCase()
{
#if !defined(Q_OS_UNIX) || defined(Q_OS_MACOS)
    QSKIP("the desktop's opener is run this way only on free Unix desktops");
#endif
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("bin"))));
    m_path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(m_dir.filePath(QStringLiteral("bin"))) + ':' + m_path);
    qunsetenv("FLATPAK_ID");
    qunsetenv("SNAP");
}

void TestDesktopOpener::cleanupTestCase()
{
    if (!m_path.isEmpty())
        qputenv("PATH", m_path);
}

void TestDesktopOpener::standInOpener(const QByteArray &body)
{
    QFile opener(m_dir.filePath(QStringLiteral("bin/xdg-open")));
    QVERIFY(opener.open(QIODevice::WriteOnly | QIODevice::Truncate));
    opener.write("#!/bin/sh\n" + body + '\n');
    opener.close();
    QVERIFY(opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

void TestDesktopOpener::openerEndsWith_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<bool>("noProgram");
    QTest::addColumn<QString>("reason");
    QTest::newRow("opened") << QByteArray("exit 0") << false << false << QString();
    QTest::newRow("no program") << QByteArray("echo 'xdg-open: no method available' >&2; exit 3") << true
                                << true << QStringLiteral("No program");
    QTest::newRow("program failed") << QByteArray("exit 4") << true << false << QStringLiteral("status 4");
    QTest::newRow("file not found") << QByteArray("exit 2") << true << false
                                    << QStringLiteral("did not find");
    QTest::newRow("crashed") << QByteArray("kill -KILL $$") << true << false << QStringLiteral("stopped");
}

void TestDesktopOpener::openerEndsWith()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, fails);
    QFETCH(bool, noProgram);
    QFETCH(QString, reason);
    const QString done = m_dir.filePath(QStringLiteral("done"));
    QFile::remove(done);
    standInOpener("touch '" + QFile::encodeName(done) + "'\n" + body);

    QtDesktop desktop;
    std::optional<Desktop::OpenFailure> heard;
    QVERIFY(desktop.openWithAssociatedProgram(m_dir.filePath(QStringLiteral("wing.xls")),
        [&heard](const Desktop::OpenFailure &failure) { heard = failure; }));
    if (fails) {
        QTRY_VERIFY_WITH_TIMEOUT(heard.has_value(), 10000);
        QCOMPARE(heard->noProgram, noProgram);
        QVERIFY2(heard->reason.contains(reason), qPrintable(heard->reason));
    } else {
        // The opener ran and ended; its end is heard once the event loop has turned.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(done), 10000);
        QTest::qWait(200);
        QVERIFY(!heard.has_value());
    }
}

void TestDesktopOpener::fileGoesAsOneUrl()
{
    const QString said = m_dir.filePath(QStringLiteral("said"));
    standInOpener("for a in \"$@\"; do printf '%s\\n' \"$a\"; done >'" + QFile::encodeName(said) + "'");
    // A name a shell would act on, one that looks like an option, and letters beyond ASCII.
    const QString file = m_dir.filePath(QStringLiteral("-x $(touch pwned); wing é.xls"));
    QtDesktop desktop;
    bool failed = false;
    QVERIFY(
        desktop.openWithAssociatedProgram(file, [&failed](const Desktop::OpenFailure &) { failed = true; }));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(said).size() > 0, 10000);
    QFile words(said);
    QVERIFY(words.open(QIODevice::ReadOnly));
    const QList<QByteArray> arguments = words.readAll().split('\n');
    QCOMPARE(arguments.size(), 2); // one argument, then the end of the file
    QCOMPARE(QUrl::fromEncoded(arguments.first()).toLocalFile(), file);
    QVERIFY(arguments.first().startsWith("file:///"));
    QVERIFY(!QFile::exists(QStringLiteral("pwned")));
    QVERIFY(!failed);
}

void TestDesktopOpener::openerStillAtWorkIsLeftRunning()
{
    // An opener that waits for the program it started, as xdg-open does on a bare desktop.
    const QString pidFile = m_dir.filePath(QStringLiteral("pid"));
    standInOpener("echo $$ >'" + QFile::encodeName(pidFile) + ".part'; mv '" + QFile::encodeName(pidFile)
        + ".part' '" + QFile::encodeName(pidFile) + "'; exec sleep 60");
    bool heard = false;
    {
        QtDesktop desktop;
        QVERIFY(desktop.openWithAssociatedProgram(m_dir.filePath(QStringLiteral("wing.xls")),
            [&heard](const Desktop::OpenFailure &) { heard = true; }));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pidFile), 10000);
    }
    QFile file(pidFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const pid_t pid = pid_t(file.readAll().trimmed().toLongLong());
    QVERIFY(pid > 0);
    QTest::qWait(100);
    QCOMPARE(::kill(pid, 0), 0); // still there
    ::kill(pid, SIGTERM);
    QTest::qWait(200);
    QVERIFY(!heard); // nobody listens any more
}

void TestDesktopOpener::messageBoxMakesRoomForItsTitle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("overwrite") << "Overwrite existing data"
                               << "Confirmation";
    QTest::newRow("last row") << "No more space"
                              << "Last Row";
    QTest::newRow("long title") << "31"
                                << "The workbook copy could not be made in the temporary folder";
}

void TestDesktopOpener::messageBoxMakesRoomForItsTitle()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    QMessageBox box;
    box.setWindowTitle(title);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    QtDesktop::makeRoomForTitle(box);
    box.adjustSize();
    // The title, and room for a title bar's buttons beside it.
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    QVERIFY2(box.width() >= metrics.horizontalAdvance(title) + 4 * metrics.height(),
        qPrintable(QString::number(box.width())));
}

QTEST_MAIN(TestDesktopOpener)
#include "tst_desktopopener.moc"
