// Data files: the reader and writer on their own, then the save and open commands through
// the main window with a scripted desktop.
#include "app/datafilecommands.h"
#include "core/datafile/datafilereader.h"
#include "core/datafile/datafilewriter.h"
#include "core/desktop/failure.h"
#include "core/document/measurementdocument.h"
#include "core/files/durablefile.h"
#include "core/measure/measurementtable.h"
#include "support/testapp.h"
#include "support/testpictures.h"
#include "tst_datafile_fixtures.h"
#include "windows/mainwindow.h"
#include "windows/picturewindow.h"

#include <QRandomGenerator>
#include <cerrno>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/syscall.h>
#include <unistd.h>
#endif

using namespace fixtures;
using Rows = QList<QStringList>;

#ifdef Q_OS_LINUX
namespace {
// While set, every file or folder this process syncs to disk is listed here.
QStringList *syncedPaths = nullptr;
} // namespace

// Stands in for the C library's fsync in this test program, to see what a save syncs.
extern "C" int fsync(int handle)
{
    // Only records while a test has pointed syncedPaths at its list, so syncs made by other tests
    // or by Qt itself go uncounted.
    if (syncedPaths) {
        char target[4096];
        const QByteArray link = "/proc/self/fd/" + QByteArray::number(handle);
        // readlink on the /proc/self/fd entry yields the path the handle refers to; it writes no
        // terminating NUL, so the byte count it returns is used as the length below, and a failed
        // or empty read records nothing.
        const ssize_t size = ::readlink(link.constData(), target, sizeof target);
        if (size > 0)
            syncedPaths->append(QFile::decodeName(QByteArray(target, size)));
    }
    // The real sync goes through the raw system call, because calling fsync here would call this
    // same function again and never end.
    return int(::syscall(SYS_fsync, handle));
}
#endif

namespace {
// The kind of a failure, whatever reason the system gave; 0 for none.
int code(const std::optional<Failure> &failure)
{
    // Tests compare only this number, so a failure with the expected kind passes whatever reason
    // text the system attached.
    return failure ? failure->code : 0;
}

// The exact filter strings the save and open dialogs must be given; they differ only in the label
// of the first entry.
const QString saveFilter = QStringLiteral("bee files|*.bee|all files|*.*");
const QString openFilter = QStringLiteral("bee file|*.bee|all files|*.*");

// Joins the lines with the separator between them and none after the last, so {"a", "b"} gives
// "a\r\nb"; callers append "\r\n" themselves when a test needs a final line end.
QByteArray lines(const QList<QByteArray> &all, const QByteArray &end = "\r\n")
{
    QByteArray result;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (i > 0)
            result += end;
        result += all.at(i);
    }
    return result;
}

QByteArray garbage(int size)
{
    // A fixed seed gives the same bytes on every run, so a failure can be reproduced.
    QRandomGenerator random(5);
    QByteArray bytes(size, '\0');
    for (char &c : bytes)
        c = char(random.bounded(256));
    // Forces at least one NUL into the middle, at index 2048 for a size of 4096, so the bytes can
    // never pass for text by chance.
    bytes[size / 2] = '\0';
    return bytes;
}

template<typename Table>
void fillRow(Table *table, int row, const QStringList &values)
{
    // Values are placed from column 1 on, so index 0 of the list lands in column 1 and index 6 in
    // column 7.
    for (qsizetype col = 0; col < values.size(); ++col)
        table->setText(row, int(col) + 1, values.at(col));
}

QStringList tableRow(const MeasurementDocument *table, int row)
{
    QStringList values;
    // Reads every column of the row, empty ones included, so the result always has
    // MeasurementTable::Columns entries and compares against a padded() list.
    for (int col = 1; col <= MeasurementTable::Columns; ++col)
        values << table->text(row, col);
    return values;
}

QStringList padded(QStringList values)
{
    // Pads with empty strings up to the column count, so an empty list becomes a row of all-empty
    // cells as tableRow() would read it.
    while (values.size() < MeasurementTable::Columns)
        values << QString();
    return values;
}
} // namespace

// Qt Test runs each private slot below as a test function, calling init() before each one and
// feeding the slots whose names end in _data their rows.
class TestDataFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    // The reader and writer, without windows.
    void parse_data();
    void parse();
    void parseRejectsWhatIsNoText_data();
    void parseRejectsWhatIsNoText();
    void parseReadsFiftyLinesAtMost();
    void readReadsLongFilesOnlyAsFarAsNeeded();
    void whatWasNotLoaded_data();
    void whatWasNotLoaded();
    void readFailures();
    void proposedFileName_data();
    void proposedFileName();
    void withBeeExtension_data();
    void withBeeExtension();
    void unstorableCharacters();
    void writeReplacesTheWholeFile();
    void writeSyncsTheFolder();
    void writeWithTheLongestNames_data();
    void writeWithTheLongestNames();
    void writeFailuresKeepThePreviousFile();
    void writeOnAFullDiskKeepsThePreviousFile();

    // The commands.
    void saveWithNoCompleteRow();
    void saveProposesAndFilters_data();
    void saveProposesAndFilters();
    void saveAddsTheExtensionAndRemembersTheFolder();
    void saveCancelled();
    void closeQuestionNoSaves();
    void saveWritesCompleteRowsOnly();
    void saveKeepsTheOpenedFileName();
    void saveFailureIsReportedOnceAndNotSaved_data();
    void saveFailureIsReportedOnceAndNotSaved();
    void saveOnAFullDisk();
    void saveFailureGivesTheSystemsReason();
    void saveRefusesCharactersWithoutSingleByteForm();
    void openCancelledQuestionKeepsTheTable();
    void openCancelledDialogKeepsTheTable();
    void openFillsRowsAndMovesTheCursor_data();
    void openFillsRowsAndMovesTheCursor();
    void openBadFiles_data();
    void openBadFiles();
    void openDropsValuesBeyondTheLastColumnWithOneReport();
    void roundTripIsByteExact();

private:
    // A fresh folder for every test function.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Only valid once init() has created the folder for the running test.
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestDataFile::init()
{
    // Replacing the pointer destroys the previous test's folder, so no file from one test can be
    // seen by the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestDataFile::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("dropped");

    // Both CR LF and a lone LF end a line, and neither appears in the values.
    QTest::newRow("CR LF between lines") << QByteArray("1\t2\r\n3\t4") << Rows {{"1", "2"}, {"3", "4"}} << 0;
    QTest::newRow("LF between lines") << QByteArray("1\t2\n3\t4") << Rows {{"1", "2"}, {"3", "4"}} << 0;
    // A line end after the last line closes it rather than opening an empty row, unlike the line
    // end alone at 183, which makes one empty row.
    QTest::newRow("line end after the last line adds no row")
        << QByteArray("1\t2\r\n3\t4\r\n") << Rows {{"1", "2"}, {"3", "4"}} << 0;
    QTest::newRow("LF after the last line adds no row") << QByteArray("1\n") << Rows {{"1"}} << 0;
    QTest::newRow("empty file") << QByteArray() << Rows {} << 0;
    QTest::newRow("a line end alone is one empty line") << QByteArray("\r\n") << Rows {{""}} << 0;
    QTest::newRow("an empty line takes up a row")
        << QByteArray("1\r\n\r\n3") << Rows {{"1"}, {""}, {"3"}} << 0;
    // Here the second line end closes an empty second line, so two rows result, not three.
    QTest::newRow("an empty last line before the final line end")
        << QByteArray("1\r\n\r\n") << Rows {{"1"}, {""}} << 0;
    // TABs separate values, so every TAB opens a new value even when nothing stands between or
    // after them.
    QTest::newRow("two TABs in a row") << QByteArray("1\t\t3") << Rows {{"1", "", "3"}} << 0;
    QTest::newRow("a line ending in a TAB") << QByteArray("1\t2\t") << Rows {{"1", "2", ""}} << 0;
    QTest::newRow("a TAB before the first value") << QByteArray("\t5") << Rows {{"", "5"}} << 0;
    QTest::newRow("ten values") << QByteArray("1\t2\t3\t4\t5\t6\t7\t8\t9\t10")
                                << Rows {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}} << 0;
    // Values are taken as they stand: no quote handling, no trimming and no decimal-comma
    // conversion.
    QTest::newRow("a comma is part of the value") << QByteArray("12,34\t5,5") << Rows {{"12,34", "5,5"}} << 0;
    QTest::newRow("double quotes are kept") << QByteArray("\"12,5\"\t\"a") << Rows {{"\"12,5\"", "\"a"}} << 0;
    QTest::newRow("spaces are kept") << QByteArray("  7\t 8 ") << Rows {{"  7", " 8 "}} << 0;
    // Each byte becomes the character of the same number, so 0xE9 reads as U+00E9.
    QTest::newRow("single-byte text")
        << QByteArray("\xe9\t\xff\xa0") << Rows {{"\u00e9", "\u00ff\u00a0"}} << 0;
    // The two bytes C3 28 are not turned into one UTF-8 character but stay as U+00C3 and "(".
    QTest::newRow("bytes that are no UTF-8 stay what they are")
        << QByteArray("\xc3\x28\t\x80") << Rows {{"\u00c3(", "\u0080"}} << 0;
    // One value more than the columns is dropped from the row and counted, without making the file
    // fail.
    QTest::newRow("fifteenth value dropped") << line(rowValues(1) << "x") << Rows {rowValues(1)} << 1;
    const QByteArray wide1 = line(rowValues(1) + QStringList {"x", "y"});
    const QByteArray wide2 = line(rowValues(2) + QStringList {"z"});
    // The first line has two values too many and the second one, so droppedValues is 2 + 1 = 3.
    QTest::newRow("values dropped on several lines are counted together")
        << lines({wide1, wide2}) << Rows {rowValues(1), rowValues(2)} << 3;
    // A line of exactly MaxLineLength bytes is still read; the row at 227 shows that one byte more
    // is refused.
    QTest::newRow("the longest line") << QByteArray(datafile::MaxLineLength, '7')
                                      << Rows {{QString(datafile::MaxLineLength, QLatin1Char('7'))}} << 0;
}

void TestDataFile::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Rows, rows);
    QFETCH(int, dropped);
    const datafile::ReadResult result = datafile::parseDataFile(bytes);
    QVERIFY(!result.failure);
    QCOMPARE(result.rows, rows);
    QCOMPARE(result.droppedValues, dropped);
}

void TestDataFile::parseRejectsWhatIsNoText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The length is given explicitly because the embedded NUL would otherwise end the literal
    // after four bytes; the nine bytes are 1, 2, TAB, 1, NUL, 3, CR, LF, 4.
    QTest::newRow("NUL byte") << QByteArray("12\t1\0003\r\n4", 9);
    QTest::newRow("control character") << QByteArray("12\t\x01\r\n");
    // A CR must be followed by LF; on its own it counts as a control character, not as a line end.
    QTest::newRow("CR without LF") << QByteArray("1\t2\r3\t4");
    QTest::newRow("binary garbage") << garbage(4096);
    QTest::newRow("a line one character too long") << QByteArray(datafile::MaxLineLength + 1, '7');
    // A bad second line fails the whole file: the test requires no rows at all, not just the first
    // line's.
    QTest::newRow("a bad second line") << QByteArray("1\t2\r\n\x1b[0m\r\n");
}

void TestDataFile::parseRejectsWhatIsNoText()
{
    QFETCH(QByteArray, bytes);
    const datafile::ReadResult result = datafile::parseDataFile(bytes);
    QCOMPARE(result.failure, datafile::invalidFileFormat());
    // On failure no partial rows are returned, so a caller never fills the table from a file it
    // rejected.
    QVERIFY(result.rows.isEmpty());
}

void TestDataFile::parseReadsFiftyLinesAtMost()
{
    QList<QByteArray> all;
    for (int row = 1; row <= 50; ++row)
        all << line(rowValues(row));
    datafile::ReadResult result = datafile::parseDataFile(lines(all));
    QCOMPARE(result.rows.size(), 50);
    QCOMPARE(result.rows.last(), rowValues(50));

    // A 51st line is not read, whatever it holds.
    all << QByteArray("\0\0\0", 3) << line(rowValues(52) << "extra");
    result = datafile::parseDataFile(lines(all));
    QVERIFY(!result.failure);
    QCOMPARE(result.rows.size(), 50);
    QCOMPARE(result.droppedValues, 0);
}

void TestDataFile::readReadsLongFilesOnlyAsFarAsNeeded()
{
    // Megabytes without a line end.
    const QString huge = path(QStringLiteral("huge.bee"));
    // Eight MiB with no line end is far over MaxLineLength, so the reader can refuse it after the
    // first over-long line.
    QVERIFY(writeBytes(huge, QByteArray(8 * 1024 * 1024, '1')));
    QCOMPARE(datafile::readDataFile(huge).failure, datafile::invalidFileFormat());

    // Fifty lines of the longest length are still a data file, whatever follows them.
    QList<QByteArray> all;
    for (int row = 1; row <= 52; ++row)
        all << QByteArray(datafile::MaxLineLength, char('0' + row % 10));
    const QString longest = path(QStringLiteral("longest.bee"));
    QVERIFY(writeBytes(longest, lines(all) + QByteArray(1024 * 1024, '\0')));
    const datafile::ReadResult result = datafile::readDataFile(longest);
    QVERIFY(!result.failure);
    QCOMPARE(result.rows.size(), 50);
    QCOMPARE(result.rows.last().first(), QString(datafile::MaxLineLength, QLatin1Char('0')));
    // The lines after them are counted to the end of the file, past what was read.
    QCOMPARE(result.linesBeyondTable, qint64(2));
}

void TestDataFile::whatWasNotLoaded_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("beyond");
    QTest::addColumn<QList<int>>("shortLines");
    QTest::addColumn<QString>("text");
    // Builds the whole lines from..to, inclusive, each holding a full row of values.
    const auto whole = [](int from, int to) {
        QList<QByteArray> all;
        for (int row = from; row <= to; ++row)
            all << line(rowValues(row));
        return all;
    };
    QTest::newRow("fifty whole lines") << lines(whole(1, 50)) << qint64(0) << QList<int> {} << QString();
    QTest::newRow("a line end after the fiftieth adds no line") << lines(whole(1, 50)) + "\r\n"
                                                                << qint64(0) << QList<int> {} << QString();
    QTest::newRow("sixty lines")
        << lines(whole(1, 60)) << qint64(10) << QList<int> {}
        << QStringLiteral("Lines 51 to 60 of the file were not loaded: the table holds 50 wings.");
    QTest::newRow("sixty lines, the last one ended")
        << lines(whole(1, 60)) + "\r\n"
        << qint64(10) << QList<int> {}
        << QStringLiteral("Lines 51 to 60 of the file were not loaded: the table holds 50 wings.");
    QTest::newRow("one line more, an empty one")
        << lines(whole(1, 50)) + "\r\n\r\n"
        << qint64(1) << QList<int> {}
        << QStringLiteral("Line 51 of the file was not loaded: the table holds 50 wings.");
    QTest::newRow("one short line")
        << lines({line(rowValues(1)), line(rowValues(2).mid(0, 10))}) << qint64(0) << QList<int> {2}
        << QStringLiteral("Line 2 holds fewer than 14 values: its row is incomplete and is left out of a "
                          "save or export.");
    QList<QByteArray> gaps = whole(1, 55);
    gaps[2] = line(rowValues(3).mid(0, 13));
    gaps[4] = QByteArray();
    gaps[6] = "1\t2";
    QTest::newRow("short and empty lines, and lines beyond")
        << lines(gaps) << qint64(5) << QList<int> {3, 5, 7}
        << QStringLiteral(
               "Lines 51 to 55 of the file were not loaded: the table holds 50 wings. Lines 3, 5 and 7 "
               "hold fewer than 14 values: their rows are incomplete and are left out of a save or "
               "export.");
    // A line with too many values is not short; its extra values are dropped and counted
    // elsewhere.
    QTest::newRow("more values than columns are not short")
        << line(rowValues(1) << "x") << qint64(0) << QList<int> {} << QString();
}

void TestDataFile::whatWasNotLoaded()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, beyond);
    QFETCH(QList<int>, shortLines);
    QFETCH(QString, text);
    datafile::ReadResult result = datafile::parseDataFile(bytes);
    QVERIFY(!result.failure);
    QCOMPARE(result.linesBeyondTable, beyond);
    QCOMPARE(result.shortLines, shortLines);
    // notLoadedText() builds the message from the counts: the lines beyond come first, then the
    // short lines, and an empty string means nothing to report.
    QCOMPARE(datafile::notLoadedText(result), text);
    // The same from a file.
    const QString file = path(QStringLiteral("partly.bee"));
    QVERIFY(writeBytes(file, bytes));
    // Reading from a file must give the same counts as parsing the same bytes in memory.
    result = datafile::readDataFile(file);
    QCOMPARE(result.linesBeyondTable, beyond);
    QCOMPARE(result.shortLines, shortLines);
}

void TestDataFile::readFailures()
{
    QCOMPARE(datafile::readDataFile(path(QStringLiteral("missing.bee"))).failure, datafile::fileNotFound());
    // Reading a folder fails as an access error, not as a missing file.
    QCOMPARE(datafile::readDataFile(m_dir->path()).failure, datafile::pathFileAccessError());
#ifdef Q_OS_UNIX
    // Opening a pipe would wait for a writer for ever.
    const QString pipe = path(QStringLiteral("pipe.bee"));
    // 0600 gives the owner read and write; the test checks that the reader refuses the pipe
    // instead of blocking on it.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QCOMPARE(datafile::readDataFile(pipe).failure, datafile::pathFileAccessError());
#endif
    // Skipped only here, so the missing-file, folder and pipe checks above still run as root.
    if (isRoot())
        QSKIP("root reads files without read permission");
    const QString locked = path(QStringLiteral("locked.bee"));
    QVERIFY(writeBytes(locked, "1\t2"));
    // Write-only for the owner, so the file exists but cannot be read, which must be reported as
    // permission denied rather than as not found.
    QVERIFY(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    QCOMPARE(datafile::readDataFile(locked).failure, datafile::permissionDenied());
}

void TestDataFile::proposedFileName_data()
{
    QTest::addColumn<QString>("datafilename");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("lastFolder");
    QTest::addColumn<QString>("proposed");
    // The name of the data file last opened wins over both the picture and the last folder.
    QTest::newRow("the data file last opened") << "/data/bees.bee"
                                               << "/wings/w12.jpg"
                                               << "/old"
                                               << "/data/bees.bee";
    // Without a data file name, the picture's path is kept and its extension is replaced by .bee.
    QTest::newRow("picture .jpg") << ""
                                  << "/home/ann/wings/w12.jpg"
                                  << "/old"
                                  << "/home/ann/wings/w12.bee";
    QTest::newRow("picture .jpeg loses its whole extension") << ""
                                                             << "/wings/a.jpeg"
                                                             << ""
                                                             << "/wings/a.bee";
    // Only the text after the last dot in the name goes, so x.tar.jpg becomes x.tar.bee.
    QTest::newRow("only the last extension goes") << ""
                                                  << "/wings/x.tar.jpg"
                                                  << ""
                                                  << "/wings/x.tar.bee";
    QTest::newRow("picture without an extension") << ""
                                                  << "/wings/wing"
                                                  << ""
                                                  << "/wings/wing.bee";
    // A dot in a folder name is not an extension; the name itself has none, so .bee is appended.
    QTest::newRow("picture in a folder with a dot") << ""
                                                    << "/scans.2024/wing"
                                                    << ""
                                                    << "/scans.2024/wing.bee";
    // With neither a data file nor a picture the last data folder is proposed, and with nothing at
    // all an empty name.
    QTest::newRow("no picture: the last data folder") << ""
                                                      << ""
                                                      << "/data/2024"
                                                      << "/data/2024";
    QTest::newRow("nothing at all") << ""
                                    << ""
                                    << ""
                                    << "";
}

void TestDataFile::proposedFileName()
{
    QFETCH(QString, datafilename);
    QFETCH(QString, picture);
    QFETCH(QString, lastFolder);
    QFETCH(QString, proposed);
    QCOMPARE(datafile::proposedFileName(datafilename, picture, lastFolder), proposed);
}

void TestDataFile::withBeeExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("used");
    QTest::newRow("no extension") << "/data/wings"
                                  << "/data/wings.bee";
    QTest::newRow(".bee stays") << "/data/wings.bee"
                                << "/data/wings.bee";
    // The extension check ignores case, so .BEE and .Bee are left as typed.
    QTest::newRow(".BEE in capitals stays") << "/data/wings.BEE"
                                            << "/data/wings.BEE";
    QTest::newRow(".Bee stays") << "/data/wings.Bee"
                                << "/data/wings.Bee";
    // Any other extension the user typed is respected, not replaced.
    QTest::newRow("an extension of its own stays") << "/data/wings.txt"
                                                   << "/data/wings.txt";
    // A trailing dot counts as an empty extension, so only "bee" is appended and no double dot
    // appears.
    QTest::newRow("a trailing dot gets bee") << "/data/x."
                                             << "/data/x.bee";
    QTest::newRow("a dot in the folder only") << "/data.old/wings"
                                              << "/data.old/wings.bee";
    // A leading dot starts a hidden name rather than an extension, so .bee is still appended.
    QTest::newRow("a hidden name has no extension") << "/data/.wings"
                                                    << "/data/.wings.bee";
}

void TestDataFile::withBeeExtension()
{
    QFETCH(QString, typed);
    // QTEST fetches the "used" column itself and compares it with the result.
    QTEST(datafile::withBeeExtension(typed), "used");
}

void TestDataFile::unstorableCharacters()
{
    MeasurementTable table;
    fillRow(&table, 2, rowValues(2));
    QStringList values = rowValues(3);
    // Characters up to U+00FF fit in one byte, so this complete row can still be stored.
    values[4] = QStringLiteral("\u00e9\u00ff"); // single-byte text is fine
    fillRow(&table, 3, values);
    // An incomplete row is never written, so what it holds does not matter.
    table.setText(4, 1, QStringLiteral("\u0661\u066b\u0665"));
    QCOMPARE(datafile::unstorableCell(table), std::nullopt);
    // With all stored characters single-byte, the file bytes are exactly the Latin-1 form of the
    // grid text.
    QCOMPARE(datafile::fileBytes(table.gridtext()), table.gridtext().toLatin1());

    // A recorded coordinate in a locale whose digits are not Latin ones.
    values[6] = QStringLiteral("\u0661\u066b\u0665");
    fillRow(&table, 3, values);
    QCOMPARE(datafile::unstorableCell(table), (datafile::Cell {3, 7}));
    // One unstorable cell makes the whole text unstorable: no bytes are produced at all.
    QCOMPARE(datafile::fileBytes(table.gridtext()), std::nullopt);
}

void TestDataFile::writeReplacesTheWholeFile()
{
    const QString file = path(QStringLiteral("replace.bee"));
    // The old file is longer than the new content, so leftover bytes would show if the write only
    // overwrote its start.
    QVERIFY(writeBytes(file, QByteArray(5000, 'x')));
    const QByteArray bytes = lines({line(rowValues(1)), line(rowValues(2))});
    QCOMPARE(files::writeDurably(file, bytes), std::nullopt);
    QCOMPARE(readBytes(file), bytes);
    // Nothing else is left in the folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
        QStringList {QStringLiteral("replace.bee")});
}

void TestDataFile::writeSyncsTheFolder()
{
#ifdef Q_OS_LINUX
    const QString file = path(QStringLiteral("durable.bee"));
    QStringList synced;
    // The pointer to the local list is set only around the call and cleared before the list goes
    // out of scope.
    syncedPaths = &synced;
    const auto failure = files::writeDurably(file, line(rowValues(1)));
    syncedPaths = nullptr;
    QCOMPARE(failure, std::nullopt);
    // The new entry in the folder is on the disk, not just the file's bytes.
    QVERIFY2(synced.contains(QFileInfo(m_dir->path()).canonicalFilePath()), qPrintable(synced.join(u'\n')));
#else
    QSKIP("the folder is synced on POSIX systems only");
#endif
}

void TestDataFile::writeWithTheLongestNames_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("248 bytes") << 248;
    QTest::newRow("249 bytes") << 249;
    QTest::newRow("255 bytes") << 255;
    // The length column alone cannot tell this row from the one above, so the test body picks the
    // two-byte name by its data tag.
    QTest::newRow("255 bytes of two-byte letters") << 255;
}

void TestDataFile::writeWithTheLongestNames()
{
    QFETCH(int, length);
    // Four bytes go to ".bee", so the name is length - 4 letters w; 255 gives 251 of them.
    QString name = QString(length - 4, QLatin1Char('w')) + QStringLiteral(".bee");
    if (QByteArray(QTest::currentDataTag()).contains("two-byte"))
        name = QString((length - 5) / 2, QChar(0x00e9)) + QStringLiteral("w.bee"); // two bytes each
    // Checks that the encoded name really has the intended byte count, so a test run under another
    // encoding fails here rather than later.
    QCOMPARE(QFile::encodeName(name).size(), length);
    const QString file = path(name);
    const QByteArray first = lines({line(rowValues(1)), line(rowValues(2))});
    QCOMPARE(files::writeDurably(file, first), std::nullopt);
    QCOMPARE(readBytes(file), first);
    // Group read is set and other read left off, so the check at 510 can tell kept permissions
    // from the defaults a fresh file would get.
    QVERIFY(QFile::setPermissions(
        file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    // Saving over it again, shorter: replaced whole, its permissions kept, nothing left beside it.
    const QByteArray second = line(rowValues(3));
    QCOMPARE(files::writeDurably(file, second), std::nullopt);
    QCOMPARE(readBytes(file), second);
    const QFileDevice::Permissions kept = QFile::permissions(file);
    QVERIFY(kept.testFlag(QFileDevice::ReadGroup));
    QVERIFY(!kept.testFlag(QFileDevice::ReadOther));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList {name});
}

void TestDataFile::writeFailuresKeepThePreviousFile()
{
    const QByteArray bytes = line(rowValues(1));
    // A missing parent folder reports the same code as a missing file on reading.
    QCOMPARE(code(files::writeDurably(path(QStringLiteral("no/such/folder/x.bee")), bytes)),
        datafile::fileNotFound().code);
    // Writing onto a folder's path fails with the access-error code, not with permission denied.
    QCOMPARE(code(files::writeDurably(m_dir->path(), bytes)), datafile::pathFileAccessError().code);

    const QByteArray old = "old\tdata";
    ReadOnlyFolder folder(path(QStringLiteral("readonly")), {{QStringLiteral("old.bee"), old}});
    QVERIFY(folder.ready());
    QCOMPARE(code(files::writeDurably(folder.filePath(QStringLiteral("old.bee")), bytes)),
        datafile::permissionDenied().code);
    // A read-only folder refuses both replacing an existing file and creating a new one.
    QCOMPARE(code(files::writeDurably(folder.filePath(QStringLiteral("new.bee")), bytes)),
        datafile::permissionDenied().code);
    QCOMPARE(readBytes(folder.filePath(QStringLiteral("old.bee"))), old);
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("new.bee"))));

    // Root ignores file permissions, so this part runs for other users only.
    if (!isRoot()) {
        const QString protectedFile = path(QStringLiteral("protected.bee"));
        QVERIFY(writeBytes(protectedFile, old));
        // Owner read only, in a writable folder: the refusal must come from the file's own
        // permissions, and its bytes must stay as they were.
        QVERIFY(QFile::setPermissions(protectedFile, QFileDevice::ReadOwner));
        QCOMPARE(code(files::writeDurably(protectedFile, bytes)), datafile::permissionDenied().code);
        QCOMPARE(readBytes(protectedFile), old);
    }
}

void TestDataFile::writeOnAFullDiskKeepsThePreviousFile()
{
    // The fixture mounts a small tmpfs so the disk can be filled on purpose; without root it
    // cannot mount and the test is skipped.
    TmpfsMount disk(path(QStringLiteral("full")), "size=64k");
    if (!disk.mounted())
        QSKIP("a full disk needs a tmpfs mounted as root");
    const QString file = path(QStringLiteral("full/wings.bee"));
    const QByteArray old(40 * 1024, '1');
    QVERIFY(writeBytes(file, old));
    // 4 KiB left; both what fits a write buffer and what does not are taken only in part.
    for (const int size : {30 * 1024, 8 * 1024 - 100}) {
        // The filler is written again and removed in every pass, so both sizes start from the same
        // free space.
        QVERIFY(writeBytes(path(QStringLiteral("full/filler")), QByteArray(20 * 1024, 'f')));
        QCOMPARE(code(files::writeDurably(file, QByteArray(size, '2'))), datafile::diskFull().code);
        QCOMPARE(readBytes(file), old);
        QVERIFY(QFile::remove(path(QStringLiteral("full/filler"))));
    }
    // No partly written or temporary file may be left on the full disk.
    QCOMPARE(QDir(path(QStringLiteral("full"))).entryList(QDir::Files | QDir::Hidden),
        QStringList {QStringLiteral("wings.bee")});
}

void TestDataFile::saveWithNoCompleteRow()
{
    TestApp app;
    app.presetLayouts();
    MeasurementDocument *table = &app.startedDocument();
    // Thirteen values leave the row one short, so the table holds no complete row to save.
    fillRow(table, 1, rowValues(1).mid(0, 13));
    table->setDatasaved(false);
    app.desktop.expectMessage(QStringLiteral("No data to save"));
    commands::savedatafile(app.venalis.commandContext());
    QCOMPARE(app.desktop.problems(), QString());
    QCOMPARE(app.desktop.boxes.size(), 1);
    QCOMPARE(app.desktop.boxes.first().title, QStringLiteral("Venalis Save Data File"));
    QCOMPARE(app.desktop.boxes.first().icon, Desktop::Icon::Question);
    QCOMPARE(app.desktop.boxes.first().buttons, Desktop::Buttons::Ok);
    // The message comes before any file dialog, so the user is never asked for a name when nothing
    // would be written.
    QVERIFY(app.desktop.fileDialogs.isEmpty());
    QVERIFY(!table->datasaved());
}

void TestDataFile::saveProposesAndFilters_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("proposed");
    QTest::newRow(".jpg") << "/wings/w12.jpg"
                          << "/wings/w12.bee";
    QTest::newRow(".jpeg") << "/wings/w12.jpeg"
                           << "/wings/w12.bee";
    QTest::newRow("no picture, no data folder yet") << ""
                                                    << "";
}

void TestDataFile::saveProposesAndFilters()
{
    QFETCH(QString, picture);
    QFETCH(QString, proposed);
    TestApp app;
    app.presetLayouts();
    fillRow(&app.startedDocument(), 1, rowValues(1));
    if (!picture.isEmpty()) {
        // The wing window is created before a picture is set on the document.
        app.venalis.wingWindow();
        app.venalis.document().setPicture(picture, std::make_shared<const WingPicture>(testPattern(8, 8)));
    }
    // Cancelling the dialog ends the save; the test looks only at what the dialog was given.
    app.desktop.expectFileDialog(std::nullopt);
    commands::savedatafile(app.venalis.commandContext());
    QCOMPARE(app.desktop.problems(), QString());
    QCOMPARE(app.desktop.fileDialogs.size(), 1);
    QVERIFY(app.desktop.fileDialogs.first().save);
    QCOMPARE(app.desktop.fileDialogs.first().filter, saveFilter);
    QCOMPARE(app.desktop.fileDialogs.first().proposedName, proposed);
}

void TestDataFile::saveAddsTheExtensionAndRemembersTheFolder()
{
    TestApp app;
    app.presetLayouts();
    MeasurementDocument *table = &app.startedDocument();
    fillRow(table, 1, rowValues(1));
    // The scripted dialog returns a name typed without an extension.
    app.desktop.expectFileDialog(path(QStringLiteral("typed")));
    commands::savedatafile(app.venalis.commandContext());
    QCOMPARE(app.desktop.problems(), QString());
    QCOMPARE(readBytes(path(QStringLiteral("typed.bee"))), line(rowValues(1)));
    // Only the name with .bee added is written; no file under the typed name appears.
    QVERIFY(!QFile::exists(path(QStringLiteral("typed"))));
    // The next save without a picture starts in that folder.
    app.desktop.expectFileDialog(std::nullopt);
    commands::savedatafile(app.venalis.commandContext());
    QCOMPARE(app.desktop.problems(), QString());
    // No picture and no data file name, so the folder of the last save is proposed, in its cleaned
    // form.
    QCOMPARE(app.desktop.fileDialogs.last().proposedName, QDir::cleanPath(m_dir->path()));
}

void TestDataFile::saveCancelled()
{
    TestApp app;
    app.presetLayouts();
    MeasurementDocument *table = &app.startedDocument();
    fillRow(table, 1, rowValues(1));
    table->setDatasaved(false);
    app.desktop.expectFileDialog(std::nullopt);
    commands::savedatafile(app.venalis.commandContext());
    QCOMPARE(app.desktop.problems(), QString());
    QVERIFY(app.desktop.boxes.isEmpty());
    QVERIFY(!table->datasaved());
    // A cancelled dialog writes nothing, not even a temporary file.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
}

void TestDataFile::closeQuestionNoSaves()
{
    TestApp app;
    app.presetLayouts();
    MainWindow *main = app.venalis.mainWindow();
    fillRow((&app.startedDocument()), 1, rowValues(1));
    (&app.startedDocument())->setDatasaved(false);
    main->show();
    const QString file = path(QStringLiteral("closing.bee"));
    // Answering No to the discard question leads to the save dialog instead of closing.
    app.desktop.expectMessage(QStringLiteral("Discard data"), Desktop::Answer::No);
    app.desktop.expectFileDialog(file);
    // The window stays open even though the save succeeded; only the next close, with nothing
    // unsaved, is let through.
    QVERIFY(!main->close());
    QCOMPARE(app.desktop.problems(), QString());
    QCOMPARE(readBytes(file), line(rowValues(1)));
    QVERIFY((&app.startedDocument())->datasaved());
    // Saved, so the next close asks nothing.
    QVERIFY(main->close());
}

void TestDataFile::saveWritesCompleteRowsOnly()
{
    TestApp app;
    app.presetLayouts();
    MeasurementDocument *table = &app.startedDocument();
    fillRow(table, 1, rowValues(1));
    fillRow(table, 2, rowValues(2));
    QStringList row3 = rowValues(3);
    // Index 8 is cleared, so row 3 is incomplete and left out of the file.
    row3[8].clear();
    fillRow(table, 3, row3);
    fillRow(table, 4, rowValues(4));
    table->setDatasaved(false);

    const QString file = path(QStringLiteral("rows124.bee"));
    // The old file is longer than what is saved, so leftover bytes would show in the comparison
    // below.
    QVERIFY(writeBytes(file, QByteArray(10000, '9'))); // an older, longer file
    app.desktop.expectFileDialog(file);
    // The incomplete wing is named, and keeps the table unsaved: it is in no file.
    app.desktop.expectMessage(QStringLiteral("Wing 3 is incomplete and was not saved."));
    commands::savedatafile(app.venalis.commandContext());
    QCOMPARE(app.desktop.problems(), QString());
    QCOMPARE(app.desktop.boxes.size(), 1);
    QCOMPARE(app.desktop.boxes.first().title, QStringLiteral("Venalis Save Data File"));
    QCOMPARE(readBytes(file), lines({line(rowValues(1)), line(rowValues(2)), line(rowValues(4))}));
    // Because a wing was left out, the table is not marked saved and does not take the file's
    // name.
    QVERIFY(!table->datasaved());
    QCOMPARE(table->datafilename(), QString());

    // Opening it packs the three rows into rows 1 to 3.
    app.desktop.expectMessage(QStringLiteral("Data not saved, Continue anyway"), Desktop::Answer::Ok);
    app.desktop.expectFileDialog(file);
    commands::Getdatafile(
        app.venalis.commandContext(), *app.venalis.mainWindow(), app.venalis.dataFileHold());
    QCOMPARE(app.desktop.problems(), QString());
    QCOMPARE(tableRow(table, 1), rowValues(1));
    QCOMPARE(tableRow(table, 2), rowValues(2));
    QCOMPARE(tableRow(table, 3), rowValues(4));
    QCOMPARE(tableRow(table, 4), padded({}));
    // The cursor moves to the first row after those loaded: three rows give row 4, column 1.
    QCOMPARE(table->row(), 4);
    QCOMPARE(table->col(), 1);
}

void TestDataFile::saveKeepsTheOpenedFileName()
{
    TestApp app;
    app.presetLayouts();
    MeasurementDocument *table = &app.startedDocument();
    // A picture name in the wing window's title must not win over the data file that was opened.
    app.venalis.wingWindow()->setWindowTitle(QStringLiteral("/wings/w3.jpg"));
    const QString opened = path(QStringLiteral("opened.bee"));
    QVERIFY(writeBytes(opened, line(rowValues(1))));
    app.desktop.expectFileDialog(opened);
    commands::Getdatafile(
        app.venalis.commandContext(), *app.venalis.mainWindow(), app.venalis.dataFileHold());

    const QString elsewhere = path(QStringLiteral("elsewhere.bee"));
    // Two dialog answers are queued in order: the first save writes elsewhere, the second is
    // cancelled.
    app.desktop.expectFileDialog(elsewhere);
    app.desktop.expectFileDialog(std::nullopt);
    commands::savedatafile(app.venalis.commandContext());
    commands::savedatafile(app.venalis.commandContext());
    QCOMPARE(app.desktop.problems(), QString());
    QCOMPARE(app.desktop.fileDialogs.size(), 3);
    QCOMPARE(app.desktop.fileDialogs.at(0).filter, openFilter);
    // The open dialog proposes no name and uses the open filter.
    QCOMPARE(app.desktop.fileDialogs.at(0).proposedName, QString());
    QCOMPARE(app.desktop.fileDialogs.at(1).proposedName, opened);
    QCOMPARE(app.desktop.fileDialogs.at(2).proposedName, opened);
    // Saving under another name leaves the table's file name as the opened file, so both later
    // proposals name it.
    QCOMPARE(table->datafilename(), opened);
    QCOMPARE(readBytes(elsewhere), line(rowValues(1)));
}

void TestDataFile::saveFailureIsReportedOnceAndNotSaved_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("missing folder") << "no/such/folder/w.bee"
                                    << "File not Found"
                                    << "53";
    // cleanPath turns "." into the test folder itself, so the save targets a folder.
    QTest::newRow("a folder of that name") << "." << generalErrorText() << "75";
    QTest::newRow("read-only folder") << "readonly/old.bee" << generalErrorText() << "70";
}

void TestDataFile::saveFailureIsReportedOnceAndNotSaved()
{
    QFETCH(QString, target);
    QFETCH(QString, text);
    QFETCH(QString, title);
    const QByteArray old = "old\tdata";
    // The read-only folder is built for every row, so the read-only row has its old file in place.
    ReadOnlyFolder folder(path(QStringLiteral("readonly")), {{QStringLiteral("old.bee"), old}});
    QVERIFY(folder.ready());

    TestApp app;
    app.presetLayouts();
    MeasurementDocument *table = &app.startedDocument();
    fillRow(table, 1, rowValues(1));
    table->setDatasaved(false);
    app.desktop.expectFileDialog(QDir::cleanPath(path(target)));
    app.desktop.expectMessage(text);
    commands::savedatafile(app.venalis.commandContext());
    QCOMPARE(app.desktop.problems(), QString());
    // One box only: the failure is reported once, with just an Ok button.
    QCOMPARE(app.desktop.boxes.size(), 1);
    QCOMPARE(app.desktop.boxes.first().title, title);
    QCOMPARE(app.desktop.boxes.first().buttons, Desktop::Buttons::Ok);
    QCOMPARE(app.desktop.fileDialogs.size(), 1);
    QVERIFY(!table->datasaved());
    // Whatever the target, the file already in the read-only folder is left untouched.
    QCOMPARE(readBytes(folder.filePath(QStringLiteral("old.bee"))), old);
}

void TestDataFile::saveOnAFullDisk()
{
    TmpfsMount disk(path(QStringLiteral("full")), "size=16k");
    if (!disk.mounted())
        QSKIP("a full disk needs a tmpfs mounted as root");
    const QString file = path(QStringLiteral("full/wings.bee"));
    // 12 KiB of the 16 KiB disk are taken by the old file, which stays on the disk while the new
    // one is written.
    const QByteArray old(12 * 1024, '1');
    QVERIFY(writeBytes(file, old));

    TestApp app;
    app.presetLayouts();
    MeasurementDocument *table = &app.startedDocument();
    // Fifty rows of long values: more than the disk has left.
    for (int row = 1; row <= 50; ++row) {
        QStringList values = rowValues(row);
        for (QString &value : values)
            value += QStringLiteral(".123456");
        fillRow(table, row, values);
    }
    table->setDatasaved(false);
    app.desktop.expectFileDialog(file);
    app.desktop.expectMessage(generalErrorText());
    commands::savedatafile(app.venalis.commandContext());
    QCOMPARE(app.desktop.problems(), QString());
    QCOMPARE(app.desktop.boxes.first().title, QStringLiteral("61"));
    QVERIFY(!table->datasaved());
    QCOMPARE(readBytes(file), old);
}

void TestDataFile::saveFailureGivesTheSystemsReason()
{
    TestApp app;
    app.presetLayouts();
    MeasurementDocument *table = &app.startedDocument();
    fillRow(table, 1, rowValues(1));
    table->setDatasaved(false);
    // One byte more than a folder entry may have: the name is at fault, not the device.
    app.desktop.expectFileDialog(path(QString(252, QLatin1Char('w')) + QStringLiteral(".bee")));
    app.desktop.expectMessage(generalErrorText());
    commands::savedatafile(app.venalis.commandContext());
    QCOMPARE(app.desktop.problems(), QString());
    QCOMPARE(app.desktop.boxes.first().title, QStringLiteral("52"));
    // The details carry the system's own reason, so the user sees that the name, not the disk, is
    // at fault.
    QCOMPARE(app.desktop.boxes.first().details.reason,
        QStringLiteral("Bad file name or number: ") + qt_error_string(ENAMETOOLONG));
    QVERIFY(!table->datasaved());
}

void TestDataFile::saveRefusesCharactersWithoutSingleByteForm()
{
    TestApp app;
    app.presetLayouts();
    MeasurementDocument *table = &app.startedDocument();
    fillRow(table, 1, rowValues(1));
    QStringList values = rowValues(2);
    // Index 9 lands in column 10, which the expected message names E(Y).
    values[9] = QStringLiteral("\u0661\u066b\u0665");
    fillRow(table, 2, values);
    table->setDatasaved(false);

    const QString file = path(QStringLiteral("kept.bee"));
    const QByteArray old = "old\tdata";
    QVERIFY(writeBytes(file, old));
    app.desktop.expectFileDialog(file);
    app.desktop.expectMessage(
        QStringLiteral("Row 2, E(Y) holds \"\u0661\u066b\u0665\", which a data file cannot "
                       "store. Nothing was saved."));
    commands::savedatafile(app.venalis.commandContext());
    QCOMPARE(app.desktop.problems(), QString());
    QCOMPARE(app.desktop.boxes.first().title, QStringLiteral("Venalis Save Data File"));
    // The check happens before anything is written, so the old file keeps its bytes.
    QCOMPARE(readBytes(file), old);
    QVERIFY(!table->datasaved());
}

void TestDataFile::openCancelledQuestionKeepsTheTable()
{
    TestApp app;
    app.presetLayouts();
    MeasurementDocument *table = &app.startedDocument();
    fillRow(table, 1, rowValues(1));
    // The cursor is placed off its default so the test can see it was not moved.
    table->setCursor(2, 3);
    table->setDatasaved(false);
    table->setDatafilename(QStringLiteral("/data/earlier.bee"));
    // Cancelling the question ends the command before any dialog is shown.
    app.desktop.expectMessage(QStringLiteral("Data not saved, Continue anyway"), Desktop::Answer::Cancel);
    commands::Getdatafile(
        app.venalis.commandContext(), *app.venalis.mainWindow(), app.venalis.dataFileHold());
    QCOMPARE(app.desktop.problems(), QString());
    QVERIFY(app.desktop.fileDialogs.isEmpty());
    QCOMPARE(tableRow(table, 1), rowValues(1));
    QCOMPARE(table->row(), 2);
    QCOMPARE(table->col(), 3);
    QVERIFY(!table->datasaved());
    QCOMPARE(table->datafilename(), QStringLiteral("/data/earlier.bee"));
}

void TestDataFile::openCancelledDialogKeepsTheTable()
{
    TestApp app;
    app.presetLayouts();
    MeasurementDocument *table = &app.startedDocument();
    fillRow(table, 1, rowValues(1));
    table->setDatasaved(false);
    table->setDatafilename(QStringLiteral("/data/earlier.bee"));
    app.desktop.expectMessage(QStringLiteral("Data not saved, Continue anyway"), Desktop::Answer::Ok);
    app.desktop.expectFileDialog(std::nullopt);
    commands::Getdatafile(
        app.venalis.commandContext(), *app.venalis.mainWindow(), app.venalis.dataFileHold());
    QCOMPARE(app.desktop.problems(), QString());
    // The question offers Cancel as its default answer, so a user who just presses Enter keeps the
    // table.
    QCOMPARE(app.desktop.boxes.first().details.defaultAnswer, std::optional(Desktop::Answer::Cancel));
    // The table goes only once a file is chosen.
    QCOMPARE(tableRow(table, 1), rowValues(1));
    QVERIFY(!table->datasaved());
    QCOMPARE(table->datafilename(), QStringLiteral("/data/earlier.bee"));
}

void TestDataFile::openFillsRowsAndMovesTheCursor_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("cursorRow");
    QTest::addColumn<QString>("note"); // what was not loaded, or left out of a save

    QList<QByteArray> fifty;
    Rows fiftyRows;
    for (int row = 1; row <= 50; ++row) {
        fifty << line(rowValues(row));
        fiftyRows << rowValues(row);
    }
    QTest::newRow("three lines") << lines({line(rowValues(1)), line(rowValues(2)), line(rowValues(3))})
                                 << Rows {rowValues(1), rowValues(2), rowValues(3)} << 4 << QString();
    QTest::newRow("ten values, an empty line and an empty value")
        << lines({"1\t2\t3\t4\t5\t6\t7\t8\t9\t10", "", "1\t\t3"})
        << Rows {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, {""}, {"1", "", "3"}} << 4
        << QStringLiteral("Lines 1, 2 and 3 hold fewer than 14 values: their rows are incomplete and are left "
                          "out of a save or export.");
    QTest::newRow("empty file") << QByteArray() << Rows {} << 1 << QString();
    QTest::newRow("50 lines") << lines(fifty) << fiftyRows << 1 << QString();
    QTest::newRow("51 lines") << lines(QList<QByteArray>(fifty) << line(rowValues(51))) << fiftyRows << 1
                              << QStringLiteral("Line 51 of the file was not loaded: the table holds 50 wings.");
}

void TestDataFile::openFillsRowsAndMovesTheCursor()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Rows, rows);
    QFETCH(int, cursorRow);
    QFETCH(QString, note);
    const QString file = path(QStringLiteral("fill.bee"));
    QVERIFY(writeBytes(file, bytes));

    TestApp app;
    app.presetLayouts();
    MeasurementDocument *table = &app.startedDocument();
    // A cursor away from the start shows that opening moves it.
    table->setCursor(7, 5);
    app.desktop.expectFileDialog(file);
    if (!note.isEmpty())
        app.desktop.expectMessage(note);
    commands::Getdatafile(
        app.venalis.commandContext(), *app.venalis.mainWindow(), app.venalis.dataFileHold());
    QCOMPARE(app.desktop.problems(), QString());
    // A message box appears only when there is something to report, and then only one.
    QCOMPARE(app.desktop.boxes.size(), note.isEmpty() ? 0 : 1);
    QCOMPARE(table->fileNotWhole(), !note.isEmpty());
    // Every row of the table is checked, so rows past those loaded must be empty.
    for (int row = 1; row <= MeasurementTable::Rows; ++row)
        QCOMPARE(tableRow(table, row), padded(row <= rows.size() ? rows.at(row - 1) : QStringList()));
    // The cursor goes to the row after the last one loaded, or to row 1 when none were loaded or
    // all fifty rows are full.
    QCOMPARE(table->row(), cursorRow);
    QCOMPARE(table->col(), 1);
    QVERIFY(table->datasaved());
    QCOMPARE(table->datafilename(), file);
    // A row of ten values is incomplete and stays out of the grid text.
    QStringList complete;
    for (const QStringList &values : rows) {
        // Only rows with every column filled enter the grid text, which is what a save writes.
        if (values.size() == MeasurementTable::Columns && !values.contains(QString()))
            complete << values.join(QLatin1Char('\t'));
    }
    QCOMPARE(table->gridtext(), complete.join(QLatin1String("\r\n")));
}

void TestDataFile::openBadFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    const QString general = generalErrorText();
    // An empty byte column means no file is written, so the missing and folder rows open nothing
    // that exists.
    QTest::newRow("missing") << "missing.bee" << QByteArray() << "File not Found"
                             << "53";
    // The folder failure carries a title in words rather than a number.
    QTest::newRow("folder") << "." << QByteArray() << general << "Path/File access error";
    QTest::newRow("binary garbage") << "garbage.bee" << garbage(2000) << general << "Invalid file format";
    QTest::newRow("NUL bytes") << "nul.bee" << QByteArray("1\t2\r\n\0\0\0\0", 9) << general
                               << "Invalid file format";
    QTest::newRow("megabytes without a line end")
        << "huge.bee" << QByteArray(3 * 1024 * 1024, '5') << general << "Invalid file format";
}

void TestDataFile::openBadFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QString, title);
    const QString file = QDir::cleanPath(path(name));
    if (!bytes.isEmpty())
        QVERIFY(writeBytes(file, bytes));

    TestApp app;
    app.presetLayouts();
    MeasurementDocument *table = &app.startedDocument();
    fillRow(table, 1, rowValues(1));
    table->setDatasaved(false);
    app.desktop.expectMessage(QStringLiteral("Data not saved, Continue anyway"), Desktop::Answer::Ok);
    app.desktop.expectFileDialog(file);
    app.desktop.expectMessage(text);
    commands::Getdatafile(
        app.venalis.commandContext(), *app.venalis.mainWindow(), app.venalis.dataFileHold());
    QCOMPARE(app.desktop.problems(), QString());
    // Two boxes: the question about unsaved data first, then the error.
    QCOMPARE(app.desktop.boxes.size(), 2);
    QCOMPARE(app.desktop.boxes.last().title, title);
    // Once the question is answered Ok and a file chosen, the old table is cleared even though the
    // file fails to load.
    QCOMPARE(table->gridtext(), QString());
    QCOMPARE(table->text(1, 1), QString());
    QCOMPARE(table->row(), 1);
    QCOMPARE(table->col(), 1);
    QVERIFY(table->datasaved());
    // A file that was not read does not become the table's file, so the next save cannot
    // propose to write over it.
    QCOMPARE(table->datafilename(), QString());
}

void TestDataFile::openDropsValuesBeyondTheLastColumnWithOneReport()
{
    const QString file = path(QStringLiteral("wide.bee"));
    // The first line has two values too many, the second one.
    QVERIFY(writeBytes(
        file, lines({line(rowValues(1) + QStringList {"a", "b"}), line(rowValues(2) + QStringList {"c"})})));
    TestApp app;
    app.presetLayouts();
    MeasurementDocument *table = &app.startedDocument();
    app.desktop.expectFileDialog(file);
    app.desktop.expectMessage(generalErrorText());
    commands::Getdatafile(
        app.venalis.commandContext(), *app.venalis.mainWindow(), app.venalis.dataFileHold());
    QCOMPARE(app.desktop.problems(), QString());
    QCOMPARE(app.desktop.boxes.size(), 1);
    // All three dropped values lead to a single box, and the rows are still loaded without them.
    QCOMPARE(app.desktop.boxes.first().title, QStringLiteral("Subscript out of range"));
    QCOMPARE(tableRow(table, 1), rowValues(1));
    QCOMPARE(tableRow(table, 2), rowValues(2));
    // Two rows loaded, so the cursor goes to row 3.
    QCOMPARE(table->row(), 3);
    QVERIFY(table->datasaved());
}

void TestDataFile::roundTripIsByteExact()
{
    // Values as other programs or other locales may have left them: decimal commas, quotes,
    // spaces, single-byte letters and bytes that are no UTF-8.
    QList<QByteArray> all;
    for (int row = 1; row <= 3; ++row)
        all << line(rowValues(row));
    all[0].replace("101", "12,5").replace("102", "\"7,25\"").replace("103", " 8 ");
    all[1].replace("201", "\xe9\xe8").replace("202", "\xc3\x28").replace("203", "\x80\xff");
    const QByteArray bytes = lines(all);
    const QString source = path(QStringLiteral("source.bee"));
    const QString copy = path(QStringLiteral("copy.bee"));
    QVERIFY(writeBytes(source, bytes));

    TestApp app;
    app.presetLayouts();
    MeasurementDocument *table = &app.startedDocument();
    app.desktop.expectFileDialog(source);
    commands::Getdatafile(
        app.venalis.commandContext(), *app.venalis.mainWindow(), app.venalis.dataFileHold());
    QCOMPARE(table->text(1, 1), QStringLiteral("12,5"));
    QCOMPARE(table->text(1, 2), QStringLiteral("\"7,25\""));
    // The two bytes E9 E8 show in the table as U+00E9 U+00E8, one character each.
    QCOMPARE(table->text(2, 1), QStringLiteral("\u00e9\u00e8"));
    app.desktop.expectFileDialog(copy);
    commands::savedatafile(app.venalis.commandContext());
    QCOMPARE(app.desktop.problems(), QString());
    // No box at all: neither opening nor saving found anything to report.
    QVERIFY(app.desktop.boxes.isEmpty());
    // Saving writes each character back as its single byte, so the copy equals the source exactly.
    QCOMPARE(readBytes(copy), bytes);
}

// QTEST_MAIN supplies main(), which creates the Qt application and runs every test slot of
// TestDataFile.
QTEST_MAIN(TestDataFile)
#include "tst_datafile.moc"
