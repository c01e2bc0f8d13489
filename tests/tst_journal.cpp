// The recovery journal: records, replay, damage, and journals left by programs that ended
// without a clean exit, found by a second process where one is needed.
#include "core/journal/abandonedjournal.h"
#include "core/journal/journal.h"
#include "core/journal/journalreader.h"
#include "core/journal/journalwriter.h"
#include "core/journal/recoveryquestion.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>
#include <iostream>

using namespace journal;

Q_DECLARE_METATYPE(JournalChange)

namespace {
const QDateTime epoch(QDate(2024, 5, 6), QTime(14, 0), Qt::UTC);

// Minutes after the epoch, one a change.
struct TestClock
{
    int minutes = 0;
    QDateTime operator()() { return epoch.addSecs(60 * minutes++); }
};

Cells someCells()
{
    Cells cells;
    cells[0] = {QStringLiteral("101"), QStringLiteral("202"), QStringLiteral("303"), QStringLiteral("404")};
    cells[4][13] = QStringLiteral("12,5");
    return cells;
}

// Every kind of change, in an order a session could take.
QList<JournalChange> session()
{
    RowPicture mixed {3, QStringLiteral("/scans/b é.jpg"), 1200, 800, 600.0, true};
    return {
        OpenedPicture {QStringLiteral("/scans/a.jpg"), 1732, 1155},
        SetCell {1, 1, QStringLiteral("412")},
        SetCell {1, 2, QStringLiteral("377,25")},
        SetCursor {1, 3},
        RowPicture {1, QStringLiteral("/scans/a.jpg"), 1732, 1155, std::nullopt, false},
        Saved {QStringLiteral("/data/apis.bee")},
        SetCell {2, 1, QStringLiteral("18")},
        SetCell {2, 1, QString()},
        SetCell {3, 14, QStringLiteral("Ünter 9")},
        mixed,
        SetCursor {50, 14},
    };
}

JournalState applied(const QList<JournalChange> &changes, TestClock clock = {})
{
    JournalState state;
    for (const JournalChange &change : changes) {
        state.apply(change);
        state.lastChange = clock();
    }
    return state;
}

// The bytes of a journal: the header, then each change, and where each record starts.
QByteArray journalBytes(const QList<JournalChange> &changes, QList<qsizetype> *starts = nullptr)
{
    TestClock clock;
    QByteArray bytes = encodeRecord(Header {FormatVersion, 42, QStringLiteral("host"), epoch}, epoch);
    for (const JournalChange &change : changes) {
        if (starts)
            *starts << bytes.size();
        bytes += encodeRecord(Record(change), clock());
    }
    return bytes;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

void makeOld(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
}

// Runs this test program as a journal writer in folder: "hold" keeps running until its
// input closes and then exits cleanly; "die" ends without a clean exit after four changes.
int runChild(const QByteArray &mode, const QString &folder)
{
    JournalWriter writer(folder);
    if (writer.start())
        return 2;
    writer.append(SetCell {1, 1, QStringLiteral("10")});
    if (mode == "die") {
        writer.append(SetCell {1, 2, QStringLiteral("20")});
        writer.append(SetCell {2, 1, QStringLiteral("30")});
        writer.append(SetCursor {2, 2});
    }
    std::cout << writer.filePath().toStdString() << std::endl;
    if (mode == "die")
        std::_Exit(0); // no destructor runs: the lock stays behind, as after a crash
    std::string line;
    std::getline(std::cin, line);
    writer.removeOnCleanExit();
    return 0;
}
} // namespace

class TestJournal : public QObject
{
    Q_OBJECT

private:
    QString m_self;

    // Starts this program as a journal writer and returns the path of its journal.
    QString startChild(QProcess &child, const char *mode, const QString &folder)
    {
        child.start(m_self, {QStringLiteral("--journal-child"), QLatin1String(mode), folder});
        if (!child.waitForStarted() || !child.waitForReadyRead(20000))
            return {};
        return QString::fromLocal8Bit(child.readLine()).trimmed();
    }

private Q_SLOTS:
    void initTestCase() { m_self = QCoreApplication::applicationFilePath(); }

    void checksValuesAsDataFiles_data()
    {
        QTest::addColumn<JournalChange>("change");
        QTest::addColumn<bool>("sound");
        auto row = [](const char *name, const JournalChange &change, bool sound) {
            QTest::newRow(name) << change << sound;
        };
        row("cell 1,1", SetCell {1, 1, QStringLiteral("1")}, true);
        row("cell 50,14", SetCell {50, 14, QStringLiteral("1")}, true);
        row("row 0", SetCell {0, 1, QString()}, false);
        row("row 51", SetCell {51, 1, QString()}, false);
        row("col 15", SetCell {1, 15, QString()}, false);
        row("longest text", SetCell {1, 1, QString(MaxTextLength, QLatin1Char('7'))}, true);
        row("text too long", SetCell {1, 1, QString(MaxTextLength + 1, QLatin1Char('7'))}, false);
        row("latin-1 text", SetCell {1, 1, QStringLiteral("ÿé")}, true);
        row("text beyond latin-1", SetCell {1, 1, QStringLiteral("Ā")}, false);
        row("line feed", SetCell {1, 1, QStringLiteral("1\n2")}, false);
        row("tab", SetCell {1, 1, QStringLiteral("1\t2")}, false);
        row("cursor 0,1", SetCursor {0, 1}, false);
        row("cursor 1,15", SetCursor {1, 15}, false);
        row("path with control", Saved {QStringLiteral("/a\rb.bee")}, false);
        row("path beyond latin-1", Saved {QStringLiteral("/дані.bee")}, true);
        Cells cells;
        cells[49][13] = QStringLiteral("\x01");
        row("opened file with control", OpenedDataFile {QStringLiteral("/a.bee"), cells}, false);
        row("negative width", OpenedPicture {QStringLiteral("/a.jpg"), -1, 5}, false);
        row("no resolution", RowPicture {1, QStringLiteral("/a.jpg"), 5, 5, std::nullopt, false}, true);
        row("zero resolution", RowPicture {1, QStringLiteral("/a.jpg"), 5, 5, 0.0, false}, false);
        row("nan resolution", RowPicture {1, QStringLiteral("/a.jpg"), 5, 5, qQNaN(), false}, false);
        row("picture of row 51", RowPicture {51, QStringLiteral("/a.jpg"), 5, 5, 300.0, false}, false);
    }

    // A change the checks refuse is neither written nor read back: a journal holding one
    // stops being replayed there.
    void checksValuesAsDataFiles()
    {
        QFETCH(JournalChange, change);
        QFETCH(bool, sound);
        QCOMPARE(!checkChange(change).has_value(), sound);

        const QByteArray bytes
            = journalBytes({SetCell {1, 1, QStringLiteral("5")}, change, SetCursor {2, 2}});
        const ReadResult result = replay(bytes);
        QCOMPARE(result.status, sound ? ReadResult::Whole : ReadResult::PartlyDamaged);
        QCOMPARE(result.changes, sound ? 3 : 1);

        QTemporaryDir dir;
        JournalWriter writer(dir.path());
        QVERIFY(!writer.start());
        QCOMPARE(!writer.append(change).has_value(), sound);
        QVERIFY(!writer.append(SetCursor {2, 2}));
        const ReadResult written = readJournal(writer.filePath());
        QCOMPARE(written.status, ReadResult::Whole);
        QCOMPARE(written.changes, sound ? 2 : 1);

        Journal journal(dir.path());
        QVERIFY(!journal.start());
        QCOMPARE(!journal.record(change).has_value(), sound);
        QVERIFY(readJournal(journal.writer().filePath()).state == journal.state());
    }

    void replayGivesTheSameState_data()
    {
        QTest::addColumn<QList<JournalChange>>("changes");
        const QList<JournalChange> all = session();
        QTest::newRow("session") << all;
        QTest::newRow("nothing") << QList<JournalChange>();
        QTest::newRow("opened file then changes")
            << QList<JournalChange> {OpenedDataFile {QStringLiteral("/d/x.bee"), someCells()},
                   SetCell {1, 1, QStringLiteral("9")}, SetCell {6, 1, QStringLiteral("1")}};
        QTest::newRow("new table after work")
            << (all + QList<JournalChange> {NewTable {}, SetCell {2, 2, QStringLiteral("3")}});
        QTest::newRow("row picture taken back")
            << QList<JournalChange> {RowPicture {7, QStringLiteral("/p.bmp"), 10, 20, 96.0, false},
                   RowPicture {7, QString(), 0, 0, std::nullopt, false}};
    }

    // Through the writer alone, and through the journal that starts again at every save.
    void replayGivesTheSameState()
    {
        QFETCH(QList<JournalChange>, changes);
        const JournalState expected = applied(changes);

        QTemporaryDir dir;
        JournalWriter writer(dir.path());
        writer.setClock(TestClock {});
        QVERIFY(!writer.start());
        for (const JournalChange &change : changes)
            QVERIFY(!writer.append(change));
        // The header's own time is the clock's first reading; changes follow.
        JournalState shifted = applied(changes, TestClock {1});
        ReadResult result = readJournal(writer.filePath());
        QCOMPARE(result.status, ReadResult::Whole);
        QCOMPARE(result.changes, changes.size());
        QVERIFY(result.state == shifted);
        QVERIFY(result.note.isEmpty());
        QVERIFY(result.header);
        QCOMPARE(result.header->pid, QCoreApplication::applicationPid());
        QCOMPARE(result.header->host, QSysInfo::machineHostName());
        QCOMPARE(result.header->started, epoch);

        Journal journal(dir.path());
        QVERIFY(!journal.start());
        for (const JournalChange &change : changes)
            QVERIFY(!journal.record(change));
        result = readJournal(journal.writer().filePath());
        QVERIFY(result.status == ReadResult::Whole);
        QVERIFY(result.state == journal.state());
        QVERIFY(journal.state().cells == expected.cells);
        QCOMPARE(journal.state().unsavedWings(), expected.unsavedWings());
    }

    // A save leaves only the saved state in the journal; later changes build on it.
    void saveStartsTheJournalAgain()
    {
        QTemporaryDir dir;
        Journal journal(dir.path());
        QVERIFY(!journal.start());
        for (int row = 1; row <= 20; ++row) {
            for (int col = 1; col <= 14; ++col)
                QVERIFY(!journal.record(SetCell {row, col, QString::number(row * col)}));
        }
        const qint64 before = QFileInfo(journal.writer().filePath()).size();
        QCOMPARE(journal.state().unsavedWings(), 20);
        QVERIFY(!journal.record(Saved {QStringLiteral("/d/w.bee")}));
        QCOMPARE(journal.state().unsavedWings(), 0);
        QVERIFY(QFileInfo(journal.writer().filePath()).size() < before);

        QVERIFY(!journal.record(SetCell {21, 1, QStringLiteral("7")}));
        const ReadResult result = readJournal(journal.writer().filePath());
        QCOMPARE(result.status, ReadResult::Whole);
        QCOMPARE(result.changes, 1);
        QVERIFY(result.state == journal.state());
        QCOMPARE(result.state.datafilename, QStringLiteral("/d/w.bee"));
        QCOMPARE(result.state.text(20, 14), QStringLiteral("280"));
        QCOMPARE(result.state.unsavedWings(), 1);
        QVERIFY(!result.state.datasaved);
    }

    // A program that stops while writing leaves its last record cut anywhere.
    void cutLastRecordRecoversWholeRecords()
    {
        const QList<JournalChange> changes = session();
        QList<qsizetype> starts;
        const QByteArray bytes = journalBytes(changes, &starts);
        const JournalState expected = applied(changes.first(changes.size() - 1));
        for (qsizetype cut = starts.last() + 1; cut < bytes.size(); ++cut) {
            const ReadResult result = replay(bytes.first(cut));
            QVERIFY2(result.status == ReadResult::CutShort, qPrintable(QString::number(cut)));
            QCOMPARE(result.changes, changes.size() - 1);
            QVERIFY2(result.state == expected, qPrintable(QString::number(cut)));
            QVERIFY(result.note.isEmpty());
        }
        QCOMPARE(replay(bytes).status, ReadResult::Whole);

        // Cut inside the header: the program recorded nothing.
        for (qsizetype cut = 1; cut < starts.first(); ++cut) {
            const ReadResult result = replay(bytes.first(cut));
            QCOMPARE(result.status, ReadResult::CutShort);
            QVERIFY(!result.state.hasUnsavedWork());
        }

        // Zeros where the disk kept the length but not the record count as a cut too.
        QByteArray torn = bytes;
        torn.replace(starts.last() + FrameSize, 4, QByteArray(4, '\0'));
        QCOMPARE(replay(torn).status, ReadResult::CutShort);

        // The file stays where it is: it is still the user's work.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cut.journal"));
        writeFile(path, bytes.chopped(3));
        QCOMPARE(readJournal(path).status, ReadResult::CutShort);
        QVERIFY(QFileInfo::exists(path));
    }

    // Any byte of a record before the last one flipped: the records before it come back.
    void flippedByteRecoversRecordsBefore()
    {
        const QList<JournalChange> changes = session();
        QList<qsizetype> starts;
        const QByteArray bytes = journalBytes(changes, &starts);
        const int damaged = 4;
        const JournalState expected = applied(changes.first(damaged));
        for (qsizetype at = starts[damaged]; at < starts[damaged + 1]; ++at) {
            QByteArray flipped = bytes;
            flipped[at] = char(flipped[at] ^ 0x10);
            const ReadResult result = replay(flipped);
            QVERIFY2(result.status == ReadResult::PartlyDamaged, qPrintable(QString::number(at)));
            QCOMPARE(result.changes, damaged);
            QVERIFY(result.state == expected);
            QVERIFY(result.note.contains(QLatin1String("damaged")));
            QVERIFY(
                result.note.contains(expected.lastChange.toLocalTime().toString(QStringLiteral("HH:mm"))));
        }
    }

    void unreadableJournalIsMovedAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("message");
        QTest::newRow("foreign") << QByteArray("[General]\nzoom=1\n") << qint64(0)
                                 << QStringLiteral("is not a Venalis recovery journal");
        QTest::newRow("empty mark") << QByteArray("VnJx") << qint64(0)
                                    << QStringLiteral("is not a Venalis recovery journal");
        QByteArray damagedHeader = journalBytes(session());
        damagedHeader[FrameSize + 3] = char(damagedHeader[FrameSize + 3] ^ 1);
        QTest::newRow("damaged header")
            << damagedHeader << qint64(0) << QStringLiteral("is damaged and could not be read");
        const QByteArray noHeader = encodeRecord(Record(JournalChange(SetCursor {1, 2})), epoch);
        QTest::newRow("no header") << noHeader << qint64(0)
                                   << QStringLiteral("is damaged and could not be read");
        QTest::newRow("oversized") << journalBytes(session()) << MaxJournalSize + 1
                                   << QStringLiteral("is too large to be read (64 MB)");
    }

    void unreadableJournalIsMovedAside()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, size);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("venalis-x.journal"));
        writeFile(path, bytes);
        if (size > 0) {
            QFile file(path);
            QVERIFY(file.resize(size));
        }

        auto found = abandonedJournals(dir.path());
        QCOMPARE(found.size(), size_t(1));
        const ReadResult result = found.front()->read();
        QCOMPARE(result.status, ReadResult::Unreadable);
        QVERIFY2(result.note.contains(message), qPrintable(result.note));
        QVERIFY(result.note.contains(QLatin1String("venalis-x.journal")));
        QVERIFY(result.note.contains(QLatin1String("set aside as")));
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(result.movedTo.startsWith(path + QLatin1String(".damaged-")));
        QCOMPARE(QFileInfo(result.movedTo).size(), size > 0 ? size : bytes.size());
        QVERIFY(!result.state.hasUnsavedWork());
        found.front()->discard();
        QVERIFY(QFileInfo::exists(result.movedTo));
        found.clear();
        QVERIFY(abandonedJournals(dir.path()).empty());
    }

    // Neither in one process nor from another, and however old their locks are.
    void runningWritersAreNotAbandoned()
    {
        QTemporaryDir dir;
        JournalWriter first(dir.path());
        JournalWriter second(dir.path());
        QVERIFY(!first.start());
        QVERIFY(!second.start());
        QVERIFY(first.filePath() != second.filePath());
        QVERIFY(abandonedJournals(dir.path()).empty());
        makeOld(lockPathFor(first.filePath()));
        QVERIFY(abandonedJournals(dir.path()).empty());

        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString childJournal = startChild(child, "hold", dir.path());
        QVERIFY(QFileInfo::exists(childJournal));
        makeOld(lockPathFor(childJournal));
        QVERIFY(abandonedJournals(dir.path()).empty());

        child.write("\n");
        child.closeWriteChannel();
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(childJournal));
        QVERIFY(!QFileInfo::exists(lockPathFor(childJournal)));
        QVERIFY(abandonedJournals(dir.path()).empty());

        first.removeOnCleanExit();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
            QStringList {QFileInfo(second.filePath()).fileName()}
                + QStringList {QFileInfo(lockPathFor(second.filePath())).fileName()});
    }

    void deadWritersJournalIsOfferedOnce_data()
    {
        QTest::addColumn<bool>("recover");
        QTest::newRow("discard") << false;
        QTest::newRow("recover") << true;
    }

    void deadWritersJournalIsOfferedOnce()
    {
        QFETCH(bool, recover);
        QTemporaryDir dir;
        Journal running(dir.path());
        QVERIFY(!running.start());

        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString dead = startChild(child, "die", dir.path());
        QVERIFY(child.waitForFinished(20000));
        QVERIFY(QFileInfo::exists(dead));
        QVERIFY(QFileInfo::exists(lockPathFor(dead)));

        auto found = abandonedJournals(dir.path());
        QCOMPARE(found.size(), size_t(1));
        QCOMPARE(found.front()->path(), dead);
        // While this start asks, another start does not ask about the same work.
        QVERIFY(abandonedJournals(dir.path()).empty());

        const ReadResult &result = found.front()->read();
        QCOMPARE(result.status, ReadResult::Whole);
        QCOMPARE(result.changes, 4);
        QCOMPARE(result.state.text(1, 1), QStringLiteral("10"));
        QCOMPARE(result.state.text(2, 1), QStringLiteral("30"));
        QCOMPARE(result.state.row, 2);
        QCOMPARE(result.state.unsavedWings(), 2);
        QVERIFY(journal::recoveryQuestion(result.state)
                    .startsWith(
                        QLatin1String("Venalis closed without saving 2 measured wings (last change at ")));

        const JournalState recovered = result.state;
        if (recover) {
            QVERIFY(!found.front()->takeOver(running));
            QVERIFY(running.state() == recovered);
            QVERIFY(!running.record(SetCell {3, 1, QStringLiteral("40")}));
            const ReadResult own = readJournal(running.writer().filePath());
            QCOMPARE(own.state.unsavedWings(), 3);
            QCOMPARE(own.state.text(1, 2), QStringLiteral("20"));
        } else {
            found.front()->discard();
        }
        QVERIFY(!QFileInfo::exists(dead));
        found.clear();
        QVERIFY(!QFileInfo::exists(lockPathFor(dead)));
        QVERIFY(abandonedJournals(dir.path()).empty());
    }

    // Unanswered (the program asking ended too), the journal is offered again.
    void unansweredJournalIsOfferedAgain()
    {
        QTemporaryDir dir;
        QString path;
        {
            JournalWriter writer(dir.path());
            QVERIFY(!writer.start());
            QVERIFY(!writer.append(SetCell {1, 1, QStringLiteral("1")}));
            path = writer.filePath();
        }
        for (int start = 0; start < 2; ++start) {
            auto found = abandonedJournals(dir.path());
            QCOMPARE(found.size(), size_t(1));
            QCOMPARE(found.front()->read().state.unsavedWings(), 1);
        }
        QVERIFY(QFileInfo::exists(path));
    }

    void unsavedWingsAndQuestion_data()
    {
        QTest::addColumn<QList<JournalChange>>("changes");
        QTest::addColumn<QTime>("lastChange");
        QTest::addColumn<QString>("question");
        const QString one
            = QStringLiteral("Venalis closed without saving 1 measured wing (last change at %1). "
                             "Recover it?");
        const QString many
            = QStringLiteral("Venalis closed without saving %1 measured wings (last change at %2). "
                             "Recover them?");
        QTest::newRow("one wing, two cells")
            << QList<JournalChange> {SetCell {4, 1, QStringLiteral("1")}, SetCell {4, 2, QStringLiteral("2")}}
            << QTime(14, 2) << one.arg(QLatin1String("14:02"));
        QTest::newRow("three wings, morning") << QList<JournalChange> {SetCell {1, 1, QStringLiteral("1")},
            SetCell {2, 1, QStringLiteral("1")}, SetCell {50, 14, QStringLiteral("1")}}
                                              << QTime(9, 5) << many.arg(3).arg(QLatin1String("09:05"));
        QTest::newRow("changed back is no work") << QList<JournalChange> {SetCell {1, 1, QStringLiteral("1")},
            SetCell {2, 1, QStringLiteral("1")}, SetCell {2, 1, QString()}}
                                                 << QTime(23, 59) << one.arg(QLatin1String("23:59"));
        QTest::newRow("cleared after a save counts")
            << QList<JournalChange> {OpenedDataFile {QStringLiteral("/a.bee"), someCells()},
                   SetCell {1, 1, QString()}, SetCell {7, 7, QStringLiteral("7")}, SetCell {7, 7, QString()}}
            << QTime(0, 0) << one.arg(QLatin1String("00:00"));
        QTest::newRow("saved: cursor and pictures are no work")
            << QList<JournalChange> {SetCell {1, 1, QStringLiteral("1")}, Saved {QStringLiteral("/a.bee")},
                   SetCursor {5, 5}, OpenedPicture {QStringLiteral("/b.jpg"), 1, 1}}
            << QTime(12, 0) << many.arg(0).arg(QLatin1String("12:00"));
    }

    void unsavedWingsAndQuestion()
    {
        QFETCH(QList<JournalChange>, changes);
        QFETCH(QTime, lastChange);
        QFETCH(QString, question);
        JournalState state = applied(changes);
        state.lastChange = QDateTime(QDate(2024, 5, 6), lastChange, Qt::LocalTime);
        QCOMPARE(recoveryQuestion(state), question);
        QCOMPARE(state.hasUnsavedWork(), !question.contains(QLatin1String(" 0 ")));
    }
};

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], "--journal-child") == 0) {
        QCoreApplication application(argc, argv);
        return runChild(argv[2], QString::fromLocal8Bit(argv[3]));
    }
    QCoreApplication application(argc, argv);
    TestJournal test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_journal.moc"
