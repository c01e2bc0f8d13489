// The recovery journal: records, replay, damage, and journals left by programs that ended
// without a clean exit, found by a second process where one is needed.
#include "core/journal/abandonedjournal.h"
#include "core/journal/journal.h"
#include "core/journal/journalreader.h"
#include "core/journal/journalwriter.h"
#include "core/journal/recoveryquestion.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <cstdlib>
#include <iostream>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace journal;

Q_DECLARE_METATYPE(JournalChange)

namespace {
// A fixed UTC start, so times written into journals and expected states agree in every run.
const QDateTime epoch(QDate(2024, 5, 6), QTime(14, 0), Qt::UTC);

// Minutes after the epoch, one a change.
struct TestClock
{
    int minutes = 0;
    // Each call returns the current minute and then moves one minute on. A fresh clock gives
    // epoch, epoch+1min and so on; TestClock {1} starts one minute later.
    QDateTime operator()() { return epoch.addSecs(60 * minutes++); }
};

Cells someCells()
{
    Cells cells;
    // cells[0] holds four values and cells[4][13] one value with a decimal comma, so the opened
    // data file has rows with data.
    cells[0] = {QStringLiteral("101"), QStringLiteral("202"), QStringLiteral("303"), QStringLiteral("404")};
    cells[4][13] = QStringLiteral("12,5");
    return cells;
}

// A row's picture as the document holds it; resolutions in pixels per millimetre.
RowPicture rowPicture(int row, const QString &path, int width, int height, double across = 0, double down = 0,
    bool mixed = false)
{
    // The path is kept exactly as given, even with control characters, because it names a file the
    // document holds.
    return RowPicture {row, exchange::PictureRecord {path, QSize(width, height), across, down, mixed}};
}

// Every kind of change, in an order a session could take.
QList<JournalChange> session()
{
    // Pixels that are not square, and a name with control characters a file system allows.
    RowPicture mixed = rowPicture(3, QStringLiteral("/scans/b é\x01\n.jpg"), 1200, 800, 23.62, 11.81, true);
    return {
        OpenedPicture {QStringLiteral("/scans/a.jpg"), 1732, 1155},
        SetCell {1, 1, QStringLiteral("412")},
        SetCell {1, 2, QStringLiteral("377,25")},
        SetCursor {1, 3},
        rowPicture(1, QStringLiteral("/scans/a.jpg"), 1732, 1155),
        Saved {QStringLiteral("/data/apis.bee")},
        SetCell {2, 1, QStringLiteral("18")},
        SetCell {2, 1, QString()},
        SetCell {3, 14, QStringLiteral("Ünter 9")},
        mixed,
        SetCursor {50, 14},
    };
}

// Applies the changes in order and stamps each with the next clock reading, which gives the state
// a replay of those records must produce, lastChange included.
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
    // The header carries pid 42 and the host "host" and is stamped with the epoch and sequence 0.
    // Changes get sequences 1, 2, … and the clock's minutes 0, 1, …, the same times applied()
    // gives by default.
    QByteArray bytes = encodeRecord(Header {FormatVersion, 42, QStringLiteral("host"), epoch}, epoch, 0);
    quint32 sequence = 0;
    for (const JournalChange &change : changes) {
        // Records where each change's record begins, before it is added, so tests can cut or
        // damage exactly one record.
        if (starts)
            *starts << bytes.size();
        bytes += encodeRecord(Record(change), clock(), ++sequence);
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
    // Sets the file's modification time one hour back, to show that a lock's age alone does not
    // make its journal abandoned.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
}

// Runs this test program as a journal writer in folder: "hold" keeps running until its
// input closes and then exits cleanly; "die" ends without a clean exit after four changes.
int runChild(const QByteArray &mode, const QString &folder)
{
    JournalWriter writer(folder);
    // start() returns a failure when it cannot start, so exit code 2 tells the parent the writer
    // never ran.
    if (writer.start())
        return 2;
    writer.append(SetCell {1, 1, QStringLiteral("10")});
    if (mode == "die") {
        writer.append(SetCell {1, 2, QStringLiteral("20")});
        writer.append(SetCell {2, 1, QStringLiteral("30")});
        writer.append(SetCursor {2, 2});
    }
    // The journal path goes to standard output, and endl flushes it, so the parent's
    // waitForReadyRead sees it while this child keeps running.
    std::cout << writer.filePath().toStdString() << std::endl;
    if (mode == "die")
        std::_Exit(0); // no destructor runs: the lock stays behind, as after a crash
    std::string line;
    // Blocks until the parent writes a line or closes the input; only then does the child remove
    // its journal on a clean exit.
    std::getline(std::cin, line);
    writer.removeOnCleanExit();
    return 0;
}
} // namespace

class TestJournal : public QObject
{
    Q_OBJECT

private:
    // The path of this test program, so it can start itself as a child writer.
    QString m_self;

    // Starts this program as a journal writer and returns the path of its journal.
    QString startChild(QProcess &child, const char *mode, const QString &folder)
    {
        child.start(m_self, {QStringLiteral("--journal-child"), QLatin1String(mode), folder});
        // Returns an empty path if the child does not start or prints nothing within 20 seconds.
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
        // Each row gives a change and whether the checks should accept it.
        auto row = [](const char *name, const JournalChange &change, bool sound) {
            QTest::newRow(name) << change << sound;
        };
        row("cell 1,1", SetCell {1, 1, QStringLiteral("1")}, true);
        // Rows 1 to 50 and columns 1 to 14 are accepted; row 0, row 51 and column 15 are refused.
        row("cell 50,14", SetCell {50, 14, QStringLiteral("1")}, true);
        row("row 0", SetCell {0, 1, QString()}, false);
        row("row 51", SetCell {51, 1, QString()}, false);
        row("col 15", SetCell {1, 15, QString()}, false);
        // Cell text may be exactly MaxTextLength characters long, but not one more.
        row("longest text", SetCell {1, 1, QString(MaxTextLength, QLatin1Char('7'))}, true);
        row("text too long", SetCell {1, 1, QString(MaxTextLength + 1, QLatin1Char('7'))}, false);
        // Cell text must fit Latin-1 and hold no line feed or tab, while paths may hold control
        // and non-Latin-1 characters.
        row("latin-1 text", SetCell {1, 1, QStringLiteral("ÿé")}, true);
        row("text beyond latin-1", SetCell {1, 1, QStringLiteral("Ā")}, false);
        row("line feed", SetCell {1, 1, QStringLiteral("1\n2")}, false);
        row("tab", SetCell {1, 1, QStringLiteral("1\t2")}, false);
        row("cursor 0,1", SetCursor {0, 1}, false);
        row("cursor 1,15", SetCursor {1, 15}, false);
        row("path with control", Saved {QStringLiteral("/a\rb.bee")}, true);
        row("path too long", Saved {QString(MaxPathLength + 1, QLatin1Char('a'))}, false);
        row("path beyond latin-1", Saved {QStringLiteral("/дані.bee")}, true);
        Cells cells;
        // Row 50, column 14 of the opened file holds a control character, so the whole
        // OpenedDataFile change is refused.
        cells[49][13] = QStringLiteral("\x01");
        row("opened file with control", OpenedDataFile {QStringLiteral("/a.bee"), cells}, false);
        row("negative width", OpenedPicture {QStringLiteral("/a.jpg"), -1, 5}, false);
        // Resolution 0 means none is known and is accepted, like a size of −1 by −1 meaning never
        // read; a negative or NaN resolution, or only one of the two sizes missing, is refused.
        row("no resolution", rowPicture(1, QStringLiteral("/a.jpg"), 5, 5), true);
        row("size never read", rowPicture(1, QStringLiteral("/a.jpg"), -1, -1), true);
        row("non-square resolution", rowPicture(1, QStringLiteral("/a.jpg"), 5, 5, 11.8, 23.6), true);
        row("negative resolution", rowPicture(1, QStringLiteral("/a.jpg"), 5, 5, -1, 3), false);
        row("nan resolution", rowPicture(1, QStringLiteral("/a.jpg"), 5, 5, 3, qQNaN()), false);
        row("half a size", rowPicture(1, QStringLiteral("/a.jpg"), -1, 5), false);
        row("picture without path", rowPicture(1, QString(), 5, 5), false);
        row("picture of row 51", rowPicture(51, QStringLiteral("/a.jpg"), 5, 5, 11.8, 11.8), false);
    }

    // A change the checks refuse is neither written nor read back: a journal holding one
    // stops being replayed there.
    void checksValuesAsDataFiles()
    {
        QFETCH(JournalChange, change);
        QFETCH(bool, sound);
        // checkChange returns a problem for a refused change, so having no value means the change
        // is sound.
        QCOMPARE(!checkChange(change).has_value(), sound);

        const QByteArray bytes
            = journalBytes({SetCell {1, 1, QStringLiteral("5")}, change, SetCursor {2, 2}});
        // The refused change sits between two sound ones. Replay stops at it, keeping only the
        // first change and reporting partial damage.
        const ReadResult result = replay(bytes);
        QCOMPARE(result.status, sound ? ReadResult::Whole : ReadResult::PartlyDamaged);
        QCOMPARE(result.changes, sound ? 3 : 1);

        QTemporaryDir dir;
        JournalWriter writer(dir.path());
        QVERIFY(!writer.start());
        // The writer refuses to write a change the checks refuse, and the journal it writes stays
        // whole, holding the first change or both.
        QCOMPARE(!writer.append(change).has_value(), sound);
        QVERIFY(!writer.append(SetCursor {2, 2}));
        const ReadResult written = readJournal(writer.filePath());
        QCOMPARE(written.status, ReadResult::Whole);
        QCOMPARE(written.changes, sound ? 2 : 1);

        Journal journal(dir.path());
        QVERIFY(!journal.start());
        QCOMPARE(!journal.record(change).has_value(), sound);
        // Even after a refused record, the journal's state in memory equals what its file replays
        // to.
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
        // NewTable after a whole session must drop the earlier work, so only the changes after it
        // matter.
        QTest::newRow("new table after work")
            << (all + QList<JournalChange> {NewTable {}, SetCell {2, 2, QStringLiteral("3")}});
        // A row picture with an empty record takes row 7's picture back.
        QTest::newRow("row picture taken back") << QList<JournalChange> {
            rowPicture(7, QStringLiteral("/p.bmp"), 10, 20, 3.78, 3.78), RowPicture {7, {}}};
    }

    // Through the writer alone, and through the journal that starts again at every save.
    void replayGivesTheSameState()
    {
        QFETCH(QList<JournalChange>, changes);
        const JournalState expected = applied(changes);

        QTemporaryDir dir;
        JournalWriter writer(dir.path());
        // The writer's clock reads once for the header and then once for each change.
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
        // The header names this process, this host and the clock's first reading.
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
        // The Journal may restart its file at a save, so its replay is compared to its own state,
        // and its cells and unsaved rows to the plain application of the changes.
        QVERIFY(journal.state().cells == expected.cells);
        QCOMPARE(journal.state().unsavedWings(), expected.unsavedWings());
    }

    // A save leaves only the saved state in the journal; later changes build on it.
    void saveStartsTheJournalAgain()
    {
        QTemporaryDir dir;
        Journal journal(dir.path());
        QVERIFY(!journal.start());
        // 20 rows × 14 columns of products; cell (20,14) holds 20·14 = 280.
        for (int row = 1; row <= 20; ++row) {
            for (int col = 1; col <= 14; ++col)
                QVERIFY(!journal.record(SetCell {row, col, QString::number(row * col)}));
        }
        const qint64 before = QFileInfo(journal.writer().filePath()).size();
        QCOMPARE(journal.state().unsavedWings(), 20);
        QVERIFY(!journal.record(Saved {QStringLiteral("/d/w.bee")}));
        QCOMPARE(journal.state().unsavedWings(), 0);
        // After a save the file holds only the saved state, so it is smaller than the 280 separate
        // changes were.
        QVERIFY(QFileInfo(journal.writer().filePath()).size() < before);

        QVERIFY(!journal.record(SetCell {21, 1, QStringLiteral("7")}));
        const ReadResult result = readJournal(journal.writer().filePath());
        QCOMPARE(result.status, ReadResult::Whole);
        // Only the change after the save counts as a change; the saved state comes from the
        // restart.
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
        // Every cut from one byte into the last record up to one byte short of its end leaves that
        // record partial. All earlier changes must come back, and the note stays empty, since a
        // cut last record counts as an ordinary stop.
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

        // Zeros where the disk kept the length but not the record (a power cut) are damage:
        // said, and the journal kept.
        QByteArray torn = bytes;
        // The four bytes right after the last record's frame, starting with its kind byte, are
        // zeroed while the frame itself stays.
        torn.replace(starts.last() + FrameSize, 4, QByteArray(4, '\0'));
        QCOMPARE(replay(torn).status, ReadResult::PartlyDamaged);
        QVERIFY(replay(torn).state == expected);

        // The file stays where it is: it is still the user's work.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cut.journal"));
        // Three bytes are cut from the end of a journal on disk, and reading it must leave the
        // file in place.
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
        // Index 4 is the fifth change; flipping any byte of its record must keep the four changes
        // before it.
        const int damaged = 4;
        const JournalState expected = applied(changes.first(damaged));
        for (qsizetype at = starts[damaged]; at < starts[damaged + 1]; ++at) {
            QByteArray flipped = bytes;
            // Flips one bit of the byte.
            flipped[at] = char(flipped[at] ^ 0x10);
            const ReadResult result = replay(flipped);
            QVERIFY2(result.status == ReadResult::PartlyDamaged, qPrintable(QString::number(at)));
            QCOMPARE(result.changes, damaged);
            QVERIFY(result.state == expected);
            QVERIFY(result.note.contains(QLatin1String("damaged")));
            // The note gives the time of the last change that came back, in local time as hours
            // and minutes.
            QVERIFY(
                result.note.contains(expected.lastChange.toLocalTime().toString(QStringLiteral("HH:mm"))));
        }
    }

    void unreadableJournalIsMovedAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("message");
        // Each row gives the file's bytes, a size to stretch it to (0 keeps it as written) and the
        // text the note must hold.
        QTest::newRow("foreign") << QByteArray("[General]\nzoom=1\n") << qint64(0)
                                 << QStringLiteral("is not a Venalis recovery journal");
        QTest::newRow("empty mark") << QByteArray("VnJx") << qint64(0)
                                    << QStringLiteral("is not a Venalis recovery journal");
        QByteArray damagedHeader = journalBytes(session());
        // One bit flipped inside the header's payload.
        damagedHeader[FrameSize + 3] = char(damagedHeader[FrameSize + 3] ^ 1);
        QTest::newRow("damaged header")
            << damagedHeader << qint64(0) << QStringLiteral("is damaged and could not be read");
        // A lone change record with no header before it.
        const QByteArray noHeader = encodeRecord(Record(JournalChange(SetCursor {1, 2})), epoch, 1);
        QTest::newRow("no header") << noHeader << qint64(0)
                                   << QStringLiteral("is damaged and could not be read");
        // The file is stretched to one byte over MaxJournalSize, so the size check refuses it
        // before anything is read.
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
            // resize() pads the file to the row's size.
            QVERIFY(file.resize(size));
        }

        auto found = abandonedJournals(dir.path());
        QCOMPARE(found.size(), size_t(1));
        // Reading an unreadable journal moves it to a name that starts with the journal's path
        // followed by ".damaged-", and the note names the file and says it was set aside.
        const ReadResult result = found.front()->read();
        QCOMPARE(result.status, ReadResult::Unreadable);
        QVERIFY2(result.note.contains(message), qPrintable(result.note));
        QVERIFY(result.note.contains(QLatin1String("venalis-x.journal")));
        QVERIFY(result.note.contains(QLatin1String("set aside as")));
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(result.movedTo.startsWith(path + QLatin1String(".damaged-")));
        // The moved file keeps all its bytes, the padded size included.
        QCOMPARE(QFileInfo(result.movedTo).size(), size > 0 ? size : bytes.size());
        QVERIFY(!result.state.hasUnsavedWork());
        found.front()->discard();
        // discard() does not delete the set-aside copy.
        QVERIFY(QFileInfo::exists(result.movedTo));
        found.clear();
        // The moved copy is no longer found as a journal once the handle is gone.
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
        // Two writers in one folder and one process each get a journal file of their own.
        QVERIFY(first.filePath() != second.filePath());
        QVERIFY(abandonedJournals(dir.path()).empty());
        // An old lock on a live writer's journal still keeps it from being offered.
        makeOld(lockPathFor(first.filePath()));
        QVERIFY(abandonedJournals(dir.path()).empty());

        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // A second process writing into the same folder must not be offered either, even with an
        // aged lock.
        const QString childJournal = startChild(child, "hold", dir.path());
        QVERIFY(QFileInfo::exists(childJournal));
        makeOld(lockPathFor(childJournal));
        QVERIFY(abandonedJournals(dir.path()).empty());

        // The line ends the child's wait, so it exits cleanly and removes its journal and lock.
        child.write("\n");
        child.closeWriteChannel();
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(childJournal));
        QVERIFY(!QFileInfo::exists(lockPathFor(childJournal)));
        QVERIFY(abandonedJournals(dir.path()).empty());

        // After the first writer's clean removal, only the second writer's journal and lock remain
        // in the folder.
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
        // The "die" child writes four changes and ends with _Exit, leaving its journal and lock
        // behind.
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
        // Two of the four changes are in row 1 and two in row 2, so two rows hold unsaved work,
        // and the cursor change left the cursor in row 2.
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
            // takeOver moves the dead journal's state into the running journal, so work recorded
            // later builds on it.
            QVERIFY(!found.front()->takeOver(running));
            QVERIFY(running.state() == recovered);
            QVERIFY(!running.record(SetCell {3, 1, QStringLiteral("40")}));
            const ReadResult own = readJournal(running.writer().filePath());
            // Rows 1 and 2 come from the dead child and row 3 from this process, which makes three
            // rows.
            QCOMPARE(own.state.unsavedWings(), 3);
            QCOMPARE(own.state.text(1, 2), QStringLiteral("20"));
        } else {
            found.front()->discard();
        }
        // Both answers remove the dead journal at once; its lock goes only when the handle is
        // destroyed by clear().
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
        // Each pass's handle is destroyed at the end of the pass without an answer, so the next
        // pass finds the same journal again.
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
        // Two cells of one row count as one wing.
        QTest::newRow("one wing, two cells")
            << QList<JournalChange> {SetCell {4, 1, QStringLiteral("1")}, SetCell {4, 2, QStringLiteral("2")}}
            << QTime(14, 2) << one.arg(QLatin1String("14:02"));
        QTest::newRow("three wings, morning") << QList<JournalChange> {SetCell {1, 1, QStringLiteral("1")},
            SetCell {2, 1, QStringLiteral("1")}, SetCell {50, 14, QStringLiteral("1")}}
                                              << QTime(9, 5) << many.arg(3).arg(QLatin1String("09:05"));
        // Row 2 set and then cleared again is back as it was and is no work, so only row 1 counts.
        QTest::newRow("changed back is no work") << QList<JournalChange> {SetCell {1, 1, QStringLiteral("1")},
            SetCell {2, 1, QStringLiteral("1")}, SetCell {2, 1, QString()}}
                                                 << QTime(23, 59) << one.arg(QLatin1String("23:59"));
        // Clearing cell (1,1) differs from what the opened file held, so row 1 counts. Row 7 set
        // and then cleared matches the file again and does not count.
        QTest::newRow("cleared after a save counts")
            << QList<JournalChange> {OpenedDataFile {QStringLiteral("/a.bee"), someCells()},
                   SetCell {1, 1, QString()}, SetCell {7, 7, QStringLiteral("7")}, SetCell {7, 7, QString()}}
            << QTime(0, 0) << one.arg(QLatin1String("00:00"));
        // After the save, cursor moves and an opened picture add no work; zero wings use the
        // plural form.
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
        // The time is set in local time, because the question shows local hours and minutes.
        state.lastChange = QDateTime(QDate(2024, 5, 6), lastChange, Qt::LocalTime);
        QCOMPARE(recoveryQuestion(state), question);
        // Unsaved work is exactly the case where the count in the question is not zero.
        QCOMPARE(state.hasUnsavedWork(), !question.contains(QLatin1String(" 0 ")));
    }

    // A journal written by the first format's program, kept as it was written, still reads.
    void fixtureOfFormatOneReads()
    {
        QFile file(QStringLiteral(VENALIS_FIXTURES "/journal-format1.journal"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QDateTime t0(QDate(2024, 5, 6), QTime(14, 0), Qt::UTC);
        // Millimetres per inch: 600 dots per inch gives 600 / 25.4 ≈ 23.62 pixels per millimetre.
        const double inch = 25.4;

        QList<int> kinds;
        std::optional<Snapshot> snapshot;
        for (qsizetype at = 0; at < bytes.size();) {
            // Each record is decoded on its own from its start; decoded.size moves on to the next
            // one.
            const Decoded decoded = decodeRecord(bytes.sliced(at), 1);
            QCOMPARE(decoded.outcome, Decoded::Whole);
            // The kind byte sits right after the frame.
            kinds << quint8(bytes[at + FrameSize]);
            if (const auto *whole = std::get_if<Snapshot>(&decoded.record))
                snapshot = *whole;
            at += decoded.size;
        }
        // The file holds 16 records in this order of kinds.
        QCOMPARE(kinds, (QList<int> {1, 2, 10, 10, 11, 15, 16, 14, 12, 13, 10, 10, 16, 16, 16, 11}));
        QVERIFY(snapshot);
        QCOMPARE(snapshot->state.text(1, 14), QStringLiteral("114"));
        QCOMPARE(snapshot->state.savedCells, snapshot->state.cells);
        QCOMPARE(snapshot->state.datafilename, QStringLiteral("/data/apis.bee"));
        QCOMPARE(snapshot->state.pictureSize, QSize(1732, 1155));
        QVERIFY(snapshot->state.rowPictures[0]
            == (exchange::PictureRecord {
                QStringLiteral("/scans/a.jpg"), QSize(1732, 1155), 600 / inch, 600 / inch}));

        const ReadResult result = replay(bytes);
        QCOMPARE(result.status, ReadResult::Whole);
        // Replay counts 14 of the 16 records as changes, and the header names format version 1.
        QCOMPARE(result.changes, 14);
        QCOMPARE(result.header->formatVersion, 1u);
        QCOMPARE(result.header->pid, 4242);
        QCOMPARE(result.header->host, QStringLiteral("fixture-host"));
        const JournalState &state = result.state;
        QCOMPARE(state.text(1, 1), QStringLiteral("1"));
        QCOMPARE(state.text(1, 14), QStringLiteral("14"));
        QCOMPARE(state.text(2, 1), QString());
        QCOMPARE(state.text(3, 14), QStringLiteral("Ünter 9"));
        QCOMPARE(state.datafilename, QStringLiteral("/data/old.bee"));
        QCOMPARE(state.datasaved, false);
        QCOMPARE(state.picturePath, QStringLiteral("/scans/b é.jpg"));
        QCOMPARE(state.pictureSize, QSize(1200, 800));
        QCOMPARE(state.row, 3);
        QCOMPARE(state.col, 13);
        QCOMPARE(state.unsavedWings(), 2);
        QCOMPARE(state.lastChange, t0.addSecs(15 * 60));
        // Only row 4 holds a picture, at 1200 dots per inch, so every other entry must be empty.
        for (int row = 1; row <= Rows; ++row) {
            if (row == 4) {
                QVERIFY(state.rowPictures[row - 1]
                    == (exchange::PictureRecord {
                        QStringLiteral("/scans/d.jpg"), QSize(2000, 1500), 1200 / inch, 1200 / inch}));
            } else {
                QVERIFY2(!state.rowPictures[row - 1], qPrintable(QString::number(row)));
            }
        }
    }

    // The numbers on disk never follow the order of a type list.
    void kindsKeepTheirNumbers()
    {
        const QList<std::pair<Record, int>> records {
            {Header {}, 1},
            {Snapshot {}, 3},
            {JournalChange(SetCell {}), 10},
            {JournalChange(SetCursor {}), 11},
            {JournalChange(NewTable {}), 12},
            {JournalChange(OpenedDataFile {}), 13},
            {JournalChange(Saved {}), 14},
            {JournalChange(OpenedPicture {}), 15},
            {JournalChange(RowPicture {}), 17},
            {Action {}, 20},
        };
        for (const auto &[record, number] : records) {
            QCOMPARE(int(kindOf(record)), number);
            // The number must be both what kindOf reports and the byte written right after the
            // frame.
            QCOMPARE(int(quint8(encodeRecord(record, epoch, 1)[FrameSize])), number);
        }
    }

    // One user action is one record: a cut anywhere in it recovers all of it or none.
    void actionIsWholeOrNone()
    {
        QTemporaryDir dir;
        Journal journal(dir.path());
        QVERIFY(!journal.start());
        QVERIFY(!journal.record(SetCell {1, 1, QStringLiteral("5")}));
        const JournalState before = journal.state();
        // The file's size before the action, which is where every cut in the loop below starts.
        const qint64 start = QFileInfo(journal.writer().filePath()).size();
        QVERIFY(!journal.record(
            Action {{SetCell {1, 3, QStringLiteral("412")}, SetCell {1, 4, QStringLiteral("377")},
                rowPicture(1, QStringLiteral("/scans/a.jpg"), 90, 60, 11.8, 23.6), SetCursor {1, 5}}}));
        const QByteArray bytes = readAll(journal.writer().filePath());
        // The single change and the whole four-change action make two records.
        QCOMPARE(replay(bytes).records, 2);
        QVERIFY(replay(bytes).state == journal.state());
        for (qsizetype cut = start; cut < bytes.size(); ++cut) {
            const ReadResult result = replay(bytes.first(cut));
            // A cut exactly at the action's start leaves a journal ending on a whole record, so
            // only that cut may read as something other than CutShort.
            QVERIFY2(result.status == ReadResult::CutShort || cut == start, qPrintable(QString::number(cut)));
            QVERIFY2(result.state.cells == before.cells && result.state.rowPictures == before.rowPictures
                    && result.state.col == before.col,
                qPrintable(QString::number(cut)));
        }
    }

    // Past damage, what can be trusted comes back: a snapshot after it, and records whose
    // numbers show that none is missing; the note says what was lost.
    void damageIsPassed()
    {
        QList<qsizetype> starts;
        const QList<JournalChange> changes = session();
        // The header and changes 1–3 get sequences 0–3; a snapshot of the first six changes
        // follows as 4, then the seventh change as 5.
        QByteArray bytes = journalBytes(changes.first(3), &starts);
        JournalState whole = applied(changes.first(6), TestClock {1});
        whole.lastChange = epoch.addSecs(30 * 60);
        bytes += encodeRecord(Snapshot {whole}, whole.lastChange, 4);
        bytes += encodeRecord(Record(changes[6]), epoch.addSecs(31 * 60), 5);
        JournalState expected = whole;
        expected.apply(changes[6]);
        expected.lastChange = epoch.addSecs(31 * 60);

        QByteArray flipped = bytes;
        // Corrupts the second change's record, so the third change follows a lost record and is
        // skipped. The snapshot after it restores everything, and the seventh change applies on
        // top.
        flipped[starts[1] + FrameSize + 2] = char(flipped[starts[1] + FrameSize + 2] ^ 0x40);
        ReadResult result = replay(flipped);
        QCOMPARE(result.status, ReadResult::PartlyDamaged);
        QVERIFY(result.state == expected);
        QCOMPARE(result.skipped, 1); // the third change follows a lost one
        QVERIFY2(result.note.contains(QLatin1String("are lost")), qPrintable(result.note));
        QVERIFY2(result.note.contains(whole.lastChange.toLocalTime().toString(QStringLiteral("HH:mm"))),
            qPrintable(result.note));

        // Bytes between two records that follow each other (a write taken back only in part):
        // nothing is lost, and it is said all the same.
        QByteArray padded = bytes;
        // Eleven stray bytes go in before the third change. The sequence numbers still run on
        // without a gap, so nothing is skipped, yet the journal is reported as damaged.
        padded.insert(starts[2], QByteArray("\0\0\0\x07garbage", 11));
        result = replay(padded);
        QCOMPARE(result.status, ReadResult::PartlyDamaged);
        QVERIFY(result.state == expected);
        QCOMPARE(result.skipped, 0);
        QVERIFY2(result.note.contains(QLatin1String("No change in it was lost")), qPrintable(result.note));

        // The first format numbers no records: past damage only a snapshot is trusted.
        QFile file(QStringLiteral(VENALIS_FIXTURES "/journal-format1.journal"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray old = file.readAll();
        // The offset past the first two records, so the flipped byte lies in the third record, the
        // first change.
        const qsizetype firstChange
            = decodeRecord(old, 1).size + decodeRecord(old.sliced(decodeRecord(old, 1).size), 1).size;
        old[firstChange + FrameSize + 3] = char(old[firstChange + FrameSize + 3] ^ 1);
        result = replay(old);
        QCOMPARE(result.status, ReadResult::PartlyDamaged);
        // No format-one change after the damage is applied; the state comes only from the later
        // snapshot, whose cell (1,14) is "114".
        QCOMPARE(result.changes, 0);
        QCOMPARE(result.state.text(1, 14), QStringLiteral("114"));
        QVERIFY2(result.note.contains(QLatin1String("later changes are lost")), qPrintable(result.note));
    }

    // With the sync on the writer's own thread, each record is in the file when append()
    // returns (what a crash of the program leaves) and on the disk once waitForDisk() returns;
    // a restart and a clean exit wait for it.
    void backgroundSyncKeepsEveryRecord()
    {
        QTemporaryDir dir;
        Journal journal(dir.path());
        // Syncing to disk moves off the caller's thread, yet every record must be readable from
        // the file as soon as record() returns.
        journal.writer().setBackgroundSync(true);
        QVERIFY(!journal.start());
        for (int row = 1; row <= 20; ++row) {
            QVERIFY(!journal.record(Action {{SetCell {row, 1, QString::number(row)},
                SetCell {row, 2, QStringLiteral("5")}, SetCursor {row, 3}}}));
            QVERIFY(readJournal(journal.writer().filePath()).state == journal.state());
        }
        // waitForDisk returns a failure only if a sync failed.
        QVERIFY(!journal.waitForDisk());
        QVERIFY(!journal.record(Saved {QStringLiteral("/d/w.bee")}));
        QVERIFY(!journal.record(SetCell {21, 1, QStringLiteral("7")}));
        QVERIFY(!journal.waitForDisk());
        const ReadResult result = readJournal(journal.writer().filePath());
        QCOMPARE(result.status, ReadResult::Whole);
        QVERIFY(result.state == journal.state());
        QCOMPARE(result.state.unsavedWings(), 1);
        const QString path = journal.writer().filePath();
        // A clean close waits for the pending sync and then removes the journal.
        journal.closeCleanly();
        QVERIFY(!QFileInfo::exists(path));
    }

    // Records that each claim the rest of the file: the search past them stays linear (the
    // quadratic search took minutes on a megabyte), and the journal counts as damaged.
    void craftedLengthsAreSearchedOnce()
    {
        QByteArray bytes = journalBytes({SetCell {1, 1, QStringLiteral("7")}});
        const qsizetype total = 1024 * 1024;
        while (bytes.size() < total) {
            // Each fake record starts with the real mark, then a little-endian length claiming
            // that its payload runs exactly to the 1 MiB end, then 52 filler bytes. Every fake
            // claims the rest of the file.
            QByteArray fake(Mark, MarkSize);
            fake += QByteArray(8, '\0');
            qToLittleEndian(quint32(total - bytes.size() - FrameSize), fake.data() + MarkSize);
            fake += QByteArray(52, 'x');
            bytes += fake;
        }
        // Trims the last fake so the file is exactly 1 MiB.
        bytes.truncate(total);
        const ReadResult result = replay(bytes);
        QCOMPARE(result.status, ReadResult::PartlyDamaged);
        QCOMPARE(result.state.text(1, 1), QStringLiteral("7"));
    }

    // A write that fails leaves the journal whole up to the change before, and the next record
    // is the whole state, so that no change builds on the hole.
    void failedWriteIsFollowedByTheWholeState()
    {
#ifndef Q_OS_LINUX
        QSKIP("needs a file size limit to make a write fail");
#else
        // Ignoring SIGXFSZ makes a write past the size limit fail with EFBIG instead of ending the
        // process.
        std::signal(SIGXFSZ, SIG_IGN);
        QTemporaryDir dir;
        Journal journal(dir.path());
        QVERIFY(!journal.start());
        QVERIFY(!journal.record(SetCell {1, 1, QStringLiteral("1")}));
        const QString path = journal.writer().filePath();
        rlimit unlimited;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
        rlimit limited = unlimited;
        // Only 8 more bytes are allowed, too few for the action's record.
        limited.rlim_cur = QFileInfo(path).size() + 8;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const auto failure = journal.record(
            Action {{SetCell {1, 3, QStringLiteral("2")}, SetCell {1, 4, QStringLiteral("3")},
                rowPicture(1, QStringLiteral("/a.jpg"), 9, 6, 2, 4), SetCursor {1, 5}}});
        // The limit is restored before any check, so a failing check cannot leave it lowered for
        // later tests.
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &unlimited), 0);
        QVERIFY(failure);
        // The system's reason, not a general one.
        QCOMPARE(failure->description, qt_error_string(EFBIG));
        // The journal knows its file lacks a change its state holds.
        QVERIFY(journal.behind());
        // A crash now: whole up to the change before.
        ReadResult read = readJournal(path);
        QCOMPARE(read.status, ReadResult::Whole);
        QCOMPARE(read.state.text(1, 1), QStringLiteral("1"));
        QCOMPARE(read.state.text(1, 3), QString());

        // The next record writes the whole state, so the failed action's cells, cursor and picture
        // reach the file with it.
        QVERIFY(!journal.record(SetCell {2, 1, QStringLiteral("4")}));
        QVERIFY(!journal.behind());
        read = readJournal(path);
        QCOMPARE(read.status, ReadResult::Whole);
        QVERIFY(read.state == journal.state());
        QCOMPARE(read.state.text(1, 4), QStringLiteral("3"));
        QCOMPARE(read.state.col, 5);
        QVERIFY(read.state.rowPictures[0]);
#endif
    }

    // As ssh judges its keys: a journal or folder another user owns, or others may change, is
    // not read but named; a folder of our own is made private.
    void foreignJournalsAreRefused()
    {
#ifndef Q_OS_UNIX
        QSKIP("access lists keep the per-user folder private on this system");
#else
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("recovery"));
        QVERIFY(QDir().mkpath(folder));
        // A folder that every user may write to is named as a problem.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
        FoundJournals found = findAbandonedJournals(folder);
        QCOMPARE(found.problems.size(), 1);
        QVERIFY2(found.problems.first().contains(QLatin1String("other users may change it")),
            qPrintable(found.problems.first()));
        QVERIFY(found.problems.first().contains(folder));

        JournalWriter writer(folder);
        QVERIFY(!writer.start());
        // 0x0077 masks Qt's group and other permission flags, so none may remain on the folder or
        // the journal after start().
        QCOMPARE(QFileInfo(folder).permissions() & 0x0077, QFileDevice::Permissions());
        QCOMPARE(QFileInfo(writer.filePath()).permissions() & 0x0077, QFileDevice::Permissions());

        const QString planted = QDir(folder).filePath(QStringLiteral("venalis-planted.journal"));
        writeFile(planted, journalBytes(session()));
        // A journal that others may write is refused and named, not offered.
        QVERIFY(::chmod(QFile::encodeName(planted).constData(), 0666) == 0);
        found = findAbandonedJournals(folder);
        QVERIFY(found.journals.empty());
        QCOMPARE(found.problems.size(), 1);
        QVERIFY(found.problems.first().contains(planted));
        QVERIFY(found.problems.first().contains(QLatin1String("other users may change it")));

        if (::geteuid() != 0)
            return;
        // Only root can give a file away.
        QVERIFY(::chmod(QFile::encodeName(planted).constData(), 0600) == 0);
        // Gives the file, and then the folder, to another uid, so the ownership checks can be
        // seen.
        QVERIFY(::chown(QFile::encodeName(planted).constData(), 4711, 4711) == 0);
        found = findAbandonedJournals(folder);
        QVERIFY(found.journals.empty());
        QVERIFY(found.problems.first().contains(QLatin1String("belongs to another user")));
        QVERIFY(::chown(QFile::encodeName(folder).constData(), 4711, 4711) == 0);
        found = findAbandonedJournals(folder);
        QVERIFY(found.problems.first().contains(QLatin1String("belongs to another user")));
        // A writer refuses to start in a folder that belongs to another user.
        JournalWriter refused(folder);
        const auto failure = refused.start();
        QVERIFY(failure);
        QVERIFY(failure->description.contains(QLatin1String("another user")));
#endif
    }

    // Work that may be waiting but cannot be locked is named with its place.
    void unlockableJournalIsNamed()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("venalis-x.journal"));
        writeFile(path, journalBytes(session()));
        // A folder holding a subfolder sits where the lock file would go, so the lock cannot be
        // made.
        QVERIFY(QDir().mkpath(lockPathFor(path) + QStringLiteral("/blocked")));
        const FoundJournals found = findAbandonedJournals(dir.path());
        QVERIFY(found.journals.empty());
        QCOMPARE(found.problems.size(), 1);
        QVERIFY2(found.problems.first().contains(QLatin1String("cannot lock it")),
            qPrintable(found.problems.first()));
        QVERIFY(found.problems.first().contains(path));
    }
};

int main(int argc, char *argv[])
{
    // Started with the child flag, a folder and a mode, the program runs as a journal writer
    // instead of the tests.
    if (argc == 4 && qstrcmp(argv[1], "--journal-child") == 0) {
        QCoreApplication application(argc, argv);
        return runChild(argv[2], QString::fromLocal8Bit(argv[3]));
    }
    QCoreApplication application(argc, argv);
    TestJournal test;
    // Lets the test framework find files relative to this source file.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_journal.moc"
