// The recovery journal as the running program keeps it: what reaches the disk, what a start
// after an unclean end offers, and what each answer leaves.
#include "app/datafilecommands.h"
#include "app/journalkeeper.h"
#include "app/picturecommand.h"
#include "app/recording.h"
#include "core/document/measurementdocument.h"
#include "core/exchange/companionfile.h"
#include "core/journal/journalreader.h"
#include "core/journal/journalstate.h"
#include "core/journal/recoveryquestion.h"
#include "support/fakedesktop.h"
#include "support/testapp.h"
#include "support/testpictures.h"
#include "windows/mainwindow.h"

#include <QDir>
#include <QKeyEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {
// A program with its journal in folder, its main window there (hidden) as after a start.
struct Program : TestApp
{
    explicit Program(const QString &folder)
    {
        presetLayouts();
        venalis.keepJournal(folder);
        venalis.mainWindow();
    }
    JournalKeeper &keeper() { return *venalis.journalKeeper(); }
    MeasurementDocument &document() { return venalis.document(); }
};

QStringList journalsIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.journal")}, QDir::Files);
}

// Three wings of seven junctions, as recording them leaves the table.
void measureThreeWings(Program &program)
{
    for (int wing = 0; wing < 3; ++wing) {
        for (int junction = 0; junction < 7; ++junction)
            commands::recordJunction(
                program.venalis.commandContext(), QPoint(10 + 20 * junction + wing, 30 + 5 * junction));
    }
}
} // namespace

class TestJournalKeeper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void diskFollowsTheDocument();
    void openAndSaveLeaveNothingUnsaved();
    void recovery_data();
    void recovery();
    void recoveryReopensThePicture();
    void runningProgramIsNeverOffered();
    void damagedJournalIsMovedAside();
    void savedWorkIsNotOffered();
    void cleanExitRemovesTheJournal_data();
    void cleanExitRemovesTheJournal();
    void writeFailureIsReportedOnce();
    void clickIsOneWholeRecord();
    void recoveredTableWritesTheSameCompanion();
    void damagedJournalIsSaidAndKept();
    void recoverBeforeTheJournalStarted();
    void refusedJournalIsNamed();
    void failingWriteIsSaidWithItsReason();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
};

void TestJournalKeeper::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestJournalKeeper::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_folder = m_dir->filePath(QStringLiteral("recovery"));
}

void TestJournalKeeper::diskFollowsTheDocument()
{
    Program program(m_folder);
    QString picture = m_dir->filePath(QStringLiteral("wing.png"));
    QVERIFY(testPattern(200, 120).save(picture));
    commands::openPictureAt(program.venalis.commandContext(), picture);
    QVERIFY(program.finishPictureLoad());
    measureThreeWings(program);
    program.document().setText(2, 5, QString()); // a cleared value
    program.document().setCursor(2, 5);

    // What a program killed now would leave: the file alone, read as the next start reads it.
    const journal::ReadResult read = journal::readJournal(program.keeper().filePath());
    QCOMPARE(read.status, journal::ReadResult::Whole);
    for (int row = 1; row <= 4; ++row) {
        for (int col = 1; col <= 14; ++col)
            QCOMPARE(read.state.text(row, col), program.document().text(row, col));
    }
    QVERIFY(read.state.text(1, 1).size() > 0);
    QCOMPARE(read.state.row, 2);
    QCOMPARE(read.state.col, 5);
    QCOMPARE(read.state.datasaved, false);
    QCOMPARE(read.state.unsavedWings(), 3);
    QCOMPARE(read.state.picturePath, picture);
    QCOMPARE(read.state.pictureSize, QSize(200, 120));
    QVERIFY2(program.desktop.problems().isEmpty(), qPrintable(program.desktop.problems()));
}

void TestJournalKeeper::openAndSaveLeaveNothingUnsaved()
{
    Program program(m_folder);
    // One complete wing: only complete rows are saved.
    for (int col = 1; col <= 14; ++col)
        program.document().setText(1, col, QString::number(20 + col));
    const QString saved = m_dir->filePath(QStringLiteral("saved.bee"));
    program.desktop.expectFileDialog(saved);
    commands::savedatafile(program.venalis.commandContext());
    journal::ReadResult read = journal::readJournal(program.keeper().filePath());
    QCOMPARE(read.state.unsavedWings(), 0);
    // Saving keeps the table's data file name: the next save proposes the same as before.
    QCOMPARE(read.state.datafilename, QString());
    QCOMPARE(read.changes, 0); // started again from the saved table

    commands::openDataFileAt(program.venalis.commandContext(), *program.venalis.mainWindow(),
        program.venalis.dataFileHold(), saved);
    read = journal::readJournal(program.keeper().filePath());
    QCOMPARE(read.state.unsavedWings(), 0);
    QCOMPARE(read.state.datafilename, saved);
    QCOMPARE(read.state.text(1, 14), QStringLiteral("34"));
    QCOMPARE(read.state.row, 2);
    QVERIFY2(program.desktop.problems().isEmpty(), qPrintable(program.desktop.problems()));
}

void TestJournalKeeper::recovery_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("Recover") << QStringLiteral("Recover");
    QTest::newRow("Discard") << QStringLiteral("Discard");
}

void TestJournalKeeper::recovery()
{
    QFETCH(QString, answer);
    const QString opened = m_dir->filePath(QStringLiteral("old.bee"));
    QByteArray table;
    {
        // Opens a data file, measures three more wings, and stops without a clean exit.
        QFile file(opened);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("1,2,3,4,5,6,7,8,9,10,11,12,13,14\r\n");
        file.close();
        Program crashed(m_folder);
        commands::openDataFileAt(crashed.venalis.commandContext(), *crashed.venalis.mainWindow(),
            crashed.venalis.dataFileHold(), opened);
        measureThreeWings(crashed);
        crashed.document().setCursor(3, 7);
        table = crashed.document().gridtext().toLatin1();
    }
    const QStringList left = journalsIn(m_folder);
    QCOMPARE(left.size(), 1);
    const journal::ReadResult read = journal::readJournal(QDir(m_folder).filePath(left.first()));

    Program next(m_folder);
    next.desktop.expectQuestion(journal::recoveryQuestion(read.state), answer);
    next.venalis.offerRecovery();
    QVERIFY2(next.desktop.problems().isEmpty(), qPrintable(next.desktop.problems()));
    QCOMPARE(next.desktop.questions.size(), 1);
    QCOMPARE(next.desktop.questions.first().buttons, (QStringList {"Recover", "Discard"}));
    QCOMPARE(next.desktop.questions.first().defaultButton, 0);
    QVERIFY(next.desktop.questions.first().text.startsWith("Venalis closed without saving 3 measured wings"));
    // Either way the crashed program's journal is gone; only this program's own is left.
    QCOMPARE(journalsIn(m_folder), QStringList {QFileInfo(next.keeper().filePath()).fileName()});

    MeasurementDocument &document = next.document();
    const journal::ReadResult own = journal::readJournal(next.keeper().filePath());
    if (answer == QLatin1String("Recover")) {
        QCOMPARE(document.gridtext().toLatin1(), table);
        QCOMPARE(document.row(), 3);
        QCOMPARE(document.col(), 7);
        QCOMPARE(document.datafilename(), opened);
        QCOMPARE(document.datasaved(), false);
        // This program's journal now holds the recovered work, should it stop as well.
        QCOMPARE(own.state.unsavedWings(), 3);
        QCOMPARE(own.state.cells, read.state.cells);
        // Closing asks about the unsaved table.
        next.desktop.expectMessage(QStringLiteral("Discard data"), Desktop::Answer::Yes);
        QVERIFY(next.venalis.mainWindow()->close());
        QVERIFY2(next.desktop.problems().isEmpty(), qPrintable(next.desktop.problems()));
    } else {
        QVERIFY(!document.hasValues());
        QCOMPARE(document.datafilename(), QString());
        QCOMPARE(document.datasaved(), true);
        QVERIFY(!own.state.hasUnsavedWork());
    }
}

void TestJournalKeeper::recoveryReopensThePicture()
{
    const QString picture = m_dir->filePath(QStringLiteral("wing.png"));
    QVERIFY(testPattern(160, 90).save(picture));
    QString question;
    {
        Program crashed(m_folder);
        commands::openPictureAt(crashed.venalis.commandContext(), picture);
        QVERIFY(crashed.finishPictureLoad());
        measureThreeWings(crashed);
        question = journal::recoveryQuestion(crashed.keeper().state());
    }
    Program next(m_folder);
    next.desktop.expectQuestion(question, QStringLiteral("Recover"));
    next.venalis.offerRecovery();
    QVERIFY(next.finishPictureLoad());
    QVERIFY2(next.desktop.problems().isEmpty(), qPrintable(next.desktop.problems()));
    QCOMPARE(next.document().picturePath(), picture);
    QCOMPARE(next.document().pictureSize(), QSize(160, 90));
    // Each wing comes back with the picture it was measured on.
    for (int row = 1; row <= 3; ++row) {
        QVERIFY(next.document().rowPictureRecord(row));
        QCOMPARE(next.document().rowPictureRecord(row)->path, picture);
        QCOMPARE(next.document().rowPictureRecord(row)->size, QSize(160, 90));
    }
}

void TestJournalKeeper::runningProgramIsNeverOffered()
{
    Program first(m_folder);
    measureThreeWings(first);
    Program second(m_folder);
    measureThreeWings(second);
    // Neither asks: the fake desktop would record the question as unexpected.
    second.venalis.offerRecovery();
    first.venalis.offerRecovery();
    QVERIFY2(first.desktop.problems().isEmpty(), qPrintable(first.desktop.problems()));
    QVERIFY2(second.desktop.problems().isEmpty(), qPrintable(second.desktop.problems()));
    QVERIFY(first.keeper().filePath() != second.keeper().filePath());
    QCOMPARE(journalsIn(m_folder).size(), 2);
}

void TestJournalKeeper::damagedJournalIsMovedAside()
{
    QVERIFY(QDir().mkpath(m_folder));
    QFile foreign(QDir(m_folder).filePath(QStringLiteral("venalis-foreign.journal")));
    QVERIFY(foreign.open(QIODevice::WriteOnly));
    foreign.write("this is no journal of ours\n");
    foreign.close();

    Program next(m_folder);
    next.venalis.offerRecovery();
    // One message, no question, and the file kept under another name.
    QCOMPARE(next.desktop.boxes.size(), 1);
    QCOMPARE(next.desktop.boxes.first().icon, Desktop::Icon::Warning);
    QVERIFY(!next.desktop.boxes.first().text.isEmpty());
    QVERIFY(next.desktop.questions.isEmpty());
    QVERIFY(!foreign.exists());
    const QStringList aside = QDir(m_folder).entryList({QStringLiteral("*.damaged-*")}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    // A second start does not report it again.
    Program later(m_folder);
    later.venalis.offerRecovery();
    QVERIFY(later.desktop.boxes.isEmpty());
}

void TestJournalKeeper::savedWorkIsNotOffered()
{
    {
        Program crashed(m_folder);
        measureThreeWings(crashed);
        crashed.desktop.expectFileDialog(m_dir->filePath(QStringLiteral("done.bee")));
        commands::savedatafile(crashed.venalis.commandContext());
        crashed.document().setCursor(5, 1); // a cursor move is no work to lose
    }
    QCOMPARE(journalsIn(m_folder).size(), 1);
    Program next(m_folder);
    next.venalis.offerRecovery();
    QVERIFY2(next.desktop.problems().isEmpty(), qPrintable(next.desktop.problems()));
    QVERIFY(next.desktop.questions.isEmpty());
    // Nothing to recover, so it went without a question.
    QCOMPARE(journalsIn(m_folder).size(), 1);
}

void TestJournalKeeper::cleanExitRemovesTheJournal_data()
{
    QTest::addColumn<bool>("unloaded");
    QTest::addColumn<bool>("quitting");
    QTest::addColumn<bool>("kept");
    QTest::newRow("main window closed, program quits") << true << true << false;
    // The program quitting some other way (a session ending) has not asked about the table.
    QTest::newRow("quits with the main window up") << false << true << true;
    QTest::newRow("main window closed, program killed") << true << false << true;
}

void TestJournalKeeper::cleanExitRemovesTheJournal()
{
    QFETCH(bool, unloaded);
    QFETCH(bool, quitting);
    QFETCH(bool, kept);
    {
        Program program(m_folder);
        measureThreeWings(program);
        if (unloaded) {
            program.desktop.expectMessage(QStringLiteral("Discard data"), Desktop::Answer::Yes);
            QVERIFY(program.venalis.mainWindow()->close());
        }
        if (quitting)
            program.keeper().applicationQuitting();
        QVERIFY2(program.desktop.problems().isEmpty(), qPrintable(program.desktop.problems()));
    }
    QCOMPARE(journalsIn(m_folder).size(), kept ? 1 : 0);
    QCOMPARE(QDir(m_folder).entryList({QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden).size(), 0);
}

void TestJournalKeeper::writeFailureIsReportedOnce()
{
    // A file where the folder should be: no journal can be made there.
    const QString blocker = m_dir->filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    Program program(blocker + QStringLiteral("/recovery"));
    measureThreeWings(program);
    program.venalis.offerRecovery();
    QCOMPARE(program.desktop.boxes.size(), 1);
    QVERIFY(program.desktop.boxes.first().text.startsWith(
        QStringLiteral("Venalis cannot write its recovery journal")));
    // The program went on.
    QVERIFY(program.document().hasValues());
}

// One click is one record, and a record cut anywhere gives back the whole click or none of it:
// never an x without its y.
void TestJournalKeeper::clickIsOneWholeRecord()
{
    Program program(m_folder);
    const QString picture = m_dir->filePath(QStringLiteral("wing.png"));
    QVERIFY(testPattern(200, 120).save(picture));
    commands::openPictureAt(program.venalis.commandContext(), picture);
    QVERIFY(program.finishPictureLoad());
    const QString path = program.keeper().filePath();
    commands::recordJunction(program.venalis.commandContext(), QPoint(10, 30));
    const qint64 before = QFileInfo(path).size();
    const int recordsBefore = journal::readJournal(path).records;
    commands::recordJunction(program.venalis.commandContext(), QPoint(40, 50));
    QCOMPARE(journal::readJournal(path).records, recordsBefore + 1);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    for (qsizetype cut = before; cut < bytes.size(); ++cut) {
        const JournalState state = journal::replay(bytes.first(cut)).state;
        const bool none = state.text(1, 3).isEmpty() && state.text(1, 4).isEmpty() && state.col == 3;
        QVERIFY2(none, qPrintable(QString::number(cut)));
    }
    const JournalState whole = journal::replay(bytes).state;
    QCOMPARE(whole.text(1, 3), QStringLiteral("40"));
    QCOMPARE(whole.text(1, 4), QStringLiteral("50"));
    QCOMPARE(whole.col, 5);
    // Undo is one action too.
    program.document().undoStack()->undo();
    QCOMPARE(journal::readJournal(path).records, recordsBefore + 2);
    QVERIFY2(program.desktop.problems().isEmpty(), qPrintable(program.desktop.problems()));
}

// A recovered table writes the companion the table had before the crash: each row's picture
// record exactly as it was, pixels that are not square included.
void TestJournalKeeper::recoveredTableWritesTheSameCompanion()
{
    const QString data = m_dir->filePath(QStringLiteral("wings.bee"));
    const auto companion = [&](MeasurementDocument &document) {
        const QByteArray bytes = document.gridtext().toLatin1();
        return exchange::companionBytes(bytes,
            exchange::picturesByLine(exchange::completeRows(document.table()), document.rowPictureRecords()),
            QFileInfo(data).absolutePath());
    };
    QByteArray before;
    QString question;
    {
        Program crashed(m_folder);
        for (int row = 1; row <= 3; ++row) {
            for (int col = 1; col <= 14; ++col)
                crashed.document().setText(row, col, QString::number(row * 100 + col));
        }
        // 600 x 300 dots per inch, and a name with control characters.
        crashed.document().setRowPictureRecord(1,
            exchange::PictureRecord {
                m_dir->filePath(QStringLiteral("a.tif")), QSize(4000, 2000), 600 / 25.4, 300 / 25.4, false});
        crashed.document().setRowPictureRecord(3,
            exchange::PictureRecord {
                m_dir->filePath(QStringLiteral("b\x01\n.jpg")), QSize(1732, 1155), 23.622, 23.622, true});
        before = companion(crashed.document());
        question = journal::recoveryQuestion(crashed.keeper().state());
        QVERIFY2(crashed.desktop.problems().isEmpty(), qPrintable(crashed.desktop.problems()));
    }
    QVERIFY(before.contains("a.tif"));
    Program next(m_folder);
    next.desktop.expectQuestion(question, QStringLiteral("Recover"));
    next.venalis.offerRecovery();
    QVERIFY2(next.desktop.problems().isEmpty(), qPrintable(next.desktop.problems()));
    QCOMPARE(companion(next.document()), before);
    QCOMPARE(next.document().rowPictureRecord(1)->pixelsPerMillimetreY, 300 / 25.4);
    QCOMPARE(next.document().rowPictureRecord(3)->path, m_dir->filePath(QStringLiteral("b\x01\n.jpg")));
}

// A journal that replays to nothing is not set aside in silence: it is named, and kept.
void TestJournalKeeper::damagedJournalIsSaidAndKept()
{
    QString path;
    {
        Program crashed(m_folder);
        measureThreeWings(crashed);
        path = crashed.keeper().filePath();
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // A byte of the first record after the header: everything after it follows a hole.
    const qsizetype at = journal::decodeRecord(bytes).size + journal::FrameSize + 5;
    bytes[at] = char(bytes[at] ^ 0x20);
    QVERIFY(file.seek(0));
    file.write(bytes);
    file.close();

    Program next(m_folder);
    next.venalis.offerRecovery();
    QCOMPARE(next.desktop.boxes.size(), 1);
    const QString text = next.desktop.boxes.first().text;
    QVERIFY2(text.contains(QLatin1String("damaged")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("kept as")), qPrintable(text));
    const QStringList aside = QDir(m_folder).entryList({QStringLiteral("*.damaged-*")}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QVERIFY(text.contains(aside.first()));
    QVERIFY(!QFileInfo::exists(path));
}

// Recover answered by a program whose own journal had not started: the work comes back, and
// the program's journal holds it from then on.
void TestJournalKeeper::recoverBeforeTheJournalStarted()
{
    QString question;
    {
        Program crashed(m_folder);
        measureThreeWings(crashed);
        question = journal::recoveryQuestion(crashed.keeper().state());
    }
    MeasurementDocument document;
    FakeDesktop desktop;
    JournalKeeper keeper(document, desktop, m_folder);
    desktop.expectQuestion(question, QStringLiteral("Recover"));
    keeper.offerRecovery();
    QVERIFY2(desktop.problems().isEmpty(), qPrintable(desktop.problems()));
    QVERIFY(document.hasValues());
    QVERIFY(!keeper.filePath().isEmpty());
    QCOMPARE(journal::readJournal(keeper.filePath()).state.unsavedWings(), 3);
}

// Work that cannot be looked at is named with its place.
void TestJournalKeeper::refusedJournalIsNamed()
{
    QVERIFY(QDir().mkpath(m_folder));
    {
        Program crashed(m_folder);
        measureThreeWings(crashed);
        QFile::setPermissions(crashed.keeper().filePath(),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::WriteOther);
    }
    Program next(m_folder);
    next.venalis.offerRecovery();
    QVERIFY(next.desktop.questions.isEmpty());
    QCOMPARE(next.desktop.boxes.size(), 1);
    QVERIFY(next.desktop.boxes.first().text.contains(QLatin1String("other users may change it")));
    QVERIFY(next.desktop.boxes.first().text.contains(QDir::toNativeSeparators(m_folder)));
}

// A failing write is said with the system's reason, once while it goes on failing and again
// after the journal worked in between; the journal stays whole.
void TestJournalKeeper::failingWriteIsSaidWithItsReason()
{
#ifndef Q_OS_LINUX
    QSKIP("needs a file size limit to make a write fail");
#else
    std::signal(SIGXFSZ, SIG_IGN);
    Program program(m_folder);
    commands::recordJunction(program.venalis.commandContext(), QPoint(10, 30));
    const QString path = program.keeper().filePath();
    rlimit unlimited;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    const auto failClicks = [&](int clicks) {
        rlimit limited = unlimited;
        limited.rlim_cur = QFileInfo(path).size() + 8;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        for (int i = 0; i < clicks; ++i)
            commands::recordJunction(program.venalis.commandContext(), QPoint(20 + i, 40));
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &unlimited), 0);
    };
    // An input the program ignores: it passes the journal's wait for the disk.
    const auto input = [&] {
        QKeyEvent key(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
        QCoreApplication::sendEvent(program.venalis.mainWindow(), &key);
    };
    failClicks(3);
    input();
    QCOMPARE(program.desktop.boxes.size(), 1);
    QVERIFY2(program.desktop.boxes.first().text.contains(qt_error_string(EFBIG)),
        qPrintable(program.desktop.boxes.first().text));
    commands::recordJunction(program.venalis.commandContext(), QPoint(60, 70));
    input();
    failClicks(1);
    QCOMPARE(program.desktop.boxes.size(), 2);
    commands::recordJunction(program.venalis.commandContext(), QPoint(80, 90));
    const journal::ReadResult read = journal::readJournal(path);
    QCOMPARE(read.status, journal::ReadResult::Whole);
    for (int col = 1; col <= 14; ++col)
        QCOMPARE(read.state.text(1, col), program.document().text(1, col));
    QVERIFY(!program.document().text(1, 12).isEmpty());
#endif
}

QTEST_MAIN(TestJournalKeeper)
#include "tst_journalkeeper.moc"
