// One program per user and settings store: two places to meet in one process, the later
// handing its files to the earlier; and a data file one program holds, seen from another.
#include "app/datafilecommands.h"
#include "app/datafilehold.h"
#include "app/singleinstance.h"
#include "core/document/measurementdocument.h"
#include "support/testapp.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <future>

class TestSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesKeepUsersAndSettingsApart();
    void laterProgramHandsItsFilesOver();
    void nobodyListening();
    void placeLeftBehindIsTakenOver();
    void dataFileHeldByAnotherProgram();
};

void TestSingleInstance::namesKeepUsersAndSettingsApart()
{
    const QString settings = QStringLiteral("/home/ann/.config/Venalis/Venalis.ini");
    const QString name = SingleInstance::serverName(QStringLiteral("ann"), settings);
    QCOMPARE(SingleInstance::serverName(QStringLiteral("ann"), settings), name);
    QVERIFY(SingleInstance::serverName(QStringLiteral("bob"), settings) != name);
    QVERIFY(
        SingleInstance::serverName(QStringLiteral("ann"), QStringLiteral("/tmp/other/Venalis/Venalis.ini"))
        != name);
    // Short enough for a socket's path.
    QVERIFY(name.size() < 100);
}

void TestSingleInstance::laterProgramHandsItsFilesOver()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("meet"));
    SingleInstance first(name);
    QVERIFY(first.listen());
    QSignalSpy handed(&first, &SingleInstance::filesHandedOver);
    const QStringList files {QStringLiteral("/data/wings.bee"), QStringLiteral("/data/bee 31.jpg")};
    // The later program waits for the answer, so it runs beside this event loop.
    auto later
        = std::async(std::launch::async, [name, files] { return SingleInstance(name).handOver(files); });
    QTRY_COMPARE(handed.size(), 1);
    QCOMPARE(handed.first().first().toStringList(), files);
    QVERIFY(later.get());

    // No files: only to the front.
    auto again = std::async(std::launch::async, [name] { return SingleInstance(name).handOver({}); });
    QTRY_COMPARE(handed.size(), 2);
    QVERIFY(handed.last().first().toStringList().isEmpty());
    QVERIFY(again.get());
}

void TestSingleInstance::nobodyListening()
{
    QTemporaryDir dir;
    SingleInstance alone(dir.filePath(QStringLiteral("meet")));
    QVERIFY(!alone.handOver({QStringLiteral("/data/wings.bee")}, 500));
    QVERIFY(alone.listen());
    QVERIFY(alone.isListening());
}

void TestSingleInstance::placeLeftBehindIsTakenOver()
{
    // A program that ended without closing its socket leaves the name taken.
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("meet"));
    QFile left(name);
    QVERIFY(left.open(QIODevice::WriteOnly));
    left.close();
    SingleInstance next(name);
    QVERIFY(!next.handOver({}, 500));
    QVERIFY(next.listen());
    QSignalSpy handed(&next, &SingleInstance::filesHandedOver);
    auto later = std::async(std::launch::async, [name] { return SingleInstance(name).handOver({}); });
    QTRY_COMPARE(handed.size(), 1);
    QVERIFY(later.get());
}

void TestSingleInstance::dataFileHeldByAnotherProgram()
{
    QTemporaryDir dir;
    const QString locks = dir.filePath(QStringLiteral("held"));
    const QString path = dir.filePath(QStringLiteral("wings.bee"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14");
    file.close();

    // The first program (started with --new-instance beside the other) has the file open.
    TestApp first;
    first.presetLayouts();
    first.venalis.holdDataFiles(locks);
    first.startedDocument();
    commands::openDataFileAt(
        first.venalis.commandContext(), *first.venalis.mainWindow(), first.venalis.dataFileHold(), path);
    QCOMPARE(first.venalis.document().text(1, 1), QStringLiteral("1"));
    QVERIFY(!first.venalis.dataFileHold()->heldElsewhere(path));

    TestApp second;
    second.presetLayouts();
    second.venalis.holdDataFiles(locks);
    MeasurementDocument &document = second.startedDocument();
    QVERIFY(second.venalis.dataFileHold()->heldElsewhere(path));
    // Said before the table is filled; Cancel, the default, leaves it as it was.
    second.desktop.expectMessage(QStringLiteral("wings.bee is open in another Venalis (process %1).\n"
                                                "Whichever saves it last writes over the changes made in "
                                                "the other. Open it here too?")
                                     .arg(QCoreApplication::applicationPid()),
        Desktop::Answer::Cancel);
    commands::openDataFileAt(
        second.venalis.commandContext(), *second.venalis.mainWindow(), second.venalis.dataFileHold(), path);
    QVERIFY(document.text(1, 1).isEmpty());
    QVERIFY2(second.desktop.problems().isEmpty(), qPrintable(second.desktop.problems()));

    // Once the first lets go (a new table), the file opens without a word.
    first.venalis.document().newdata();
    QCoreApplication::processEvents();
    QVERIFY(!second.venalis.dataFileHold()->heldElsewhere(path));
    commands::openDataFileAt(
        second.venalis.commandContext(), *second.venalis.mainWindow(), second.venalis.dataFileHold(), path);
    QCOMPARE(document.text(1, 1), QStringLiteral("1"));
    QVERIFY2(second.desktop.problems().isEmpty(), qPrintable(second.desktop.problems()));
    QVERIFY2(first.desktop.problems().isEmpty(), qPrintable(first.desktop.problems()));
}

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
