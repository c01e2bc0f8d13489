// Undo and redo over the document, without windows: every change to the table is one step in
// the history, the saved flag follows the history, and a recorded junction takes its cursor
// move, guide marker and picture with it.
#include "core/document/measurementdocument.h"
#include "core/measure/measurementtable.h"
#include "core/measure/recordingrule.h"

#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

namespace {
// Runs one letter of a script: r records the next junction, m moves junction A of wing 1,
// c clears junction A of wing 1, u undoes, d redoes, s saves, n starts a new table, l opens
// a data file of one row.
void run(MeasurementDocument &document, QChar step, int &presses)
{
    // Letters that are not in the switch do nothing, so the saved flag is still checked after
    // them.
    switch (step.unicode()) {
    case 'r':
        // presses counts up before recording, so the first r records (10, 20), the second (20, 40)
        // and the third (30, 60).
        ++presses;
        recordPixel(document, QPointF(10 * presses, 20 * presses), {});
        break;
    case 'm':
        // The post-increment gives each move a new y: the first m moves to (5, 7 + presses) and
        // the next to one more.
        moveJunction(document, 1, 1, QPoint(5, 7 + presses++));
        break;
    case 'c':
        clearJunction(document, 1, 2);
        break;
    case 'u':
        document.undoStack()->undo();
        break;
    case 'd':
        document.undoStack()->redo();
        break;
    case 's':
        document.setDatasaved(true);
        break;
    case 'n':
        document.newdata();
        break;
    case 'l':
        // l replaces the table with one row of 14 cells, each holding 1, and marks it saved as a
        // file just opened would be.
        document.newdata();
        document.loadRows({QStringList(14, QStringLiteral("1"))});
        document.setDatasaved(true);
        break;
    }
}
} // namespace

class TestUndo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function, so numbers become text the same way whatever locale the
    // system uses.
    void init() { QLocale::setDefault(QLocale::c()); }

    // junctionA holds the first two cells of row 1 joined by a space. Both cells empty trim to an
    // empty string.
    void savedFollowsHistory_data()
    {
        QTest::addColumn<QString>("script");
        // The saved flag after each step, T or F.
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("junctionA");

        QTest::newRow("record and take back") << "ru"
                                              << "FT"
                                              << "";
        QTest::newRow("record, undo, redo") << "rud"
                                            << "FTF"
                                            << "10 20";
        QTest::newRow("undo back to the save") << "rsru"
                                               << "FTFT"
                                               << "10 20";
        QTest::newRow("undo past the save") << "rsruu"
                                            << "FTFTF"
                                            << "";
        QTest::newRow("redo back to the save") << "rsruud"
                                               << "FTFTFT"
                                               << "10 20";
        // The second and third r record (20, 40) and then (30, 60) over the undone step. Once the
        // history has branched away from the save, no later step counts as saved.
        QTest::newRow("change after undo loses the saved state") << "rsurr"
                                                                 << "FTFFF"
                                                                 << "20 40";
        // The first undo takes back the clear, which still differs from the save. The second takes
        // back the move and returns to the saved state.
        QTest::newRow("move and clear") << "rsmcuu"
                                        << "FTFFFT"
                                        << "10 20";
        // A new document starts out saved, and clearing an empty junction adds no step that would
        // change that.
        QTest::newRow("clear of nothing changes nothing") << "c"
                                                          << "T"
                                                          << "";
        QTest::newRow("move then undo") << "rsmu"
                                        << "FTFT"
                                        << "10 20";
        // After n there is nothing left to undo, so the u step leaves the new empty table saved.
        QTest::newRow("new table empties history") << "rnu"
                                                   << "FTT"
                                                   << "";
        QTest::newRow("opened file empties history") << "rlu"
                                                     << "FTT"
                                                     << "1 1";
        // With an empty callback, a press on a junction that already holds values keeps them and
        // adds no step, so the undo that follows has nothing to take back.
        QTest::newRow("press on a filled junction without leave changes nothing") << "lru"
                                                                                  << "TTT"
                                                                                  << "1 1";
    }

    void savedFollowsHistory()
    {
        QFETCH(QString, script);
        QFETCH(QString, saved);
        MeasurementDocument document;
        int presses = 0;
        // Checks the flag after every step and names the step in the failure message, so a wrong
        // script points at its first bad letter.
        for (int i = 0; i < script.size(); ++i) {
            run(document, script.at(i), presses);
            QVERIFY2(document.datasaved() == (saved.at(i) == u'T'),
                qPrintable(QStringLiteral("after step %1 (%2)").arg(i + 1).arg(script.at(i))));
        }
        const QString a = (document.text(1, 1) + QLatin1Char(' ') + document.text(1, 2)).trimmed();
        QTEST(a, "junctionA");
    }

    // A pixel takes two cells, x and y, so recording (3, 4) moves the cursor from column 1 to
    // column 3. The marker signal carries junction 1 for column 1 and junction 2 for column 3.
    void undoReturnsCursorAndMarker()
    {
        MeasurementDocument document;
        recordPixel(document, QPointF(3, 4), {});
        QCOMPARE(document.col(), 3);
        QSignalSpy marked(&document, &MeasurementDocument::junctionMarked);
        document.undoStack()->undo();
        QCOMPARE(document.row(), 1);
        QCOMPARE(document.col(), 1);
        QCOMPARE(marked.count(), 1);
        QCOMPARE(marked.at(0).at(0).toInt(), 1);
        marked.clear();
        document.undoStack()->redo();
        QCOMPARE(document.col(), 3);
        QCOMPARE(document.text(1, 2), QStringLiteral("4"));
        QCOMPARE(marked.last().at(0).toInt(), 2);
    }

    // Moving the cursor back to a filled junction and giving a callback that returns true
    // overwrites it. A single undo restores both old cells and the cursor.
    void undoOfOverwriteBringsOldValuesBack()
    {
        MeasurementDocument document;
        recordPixel(document, QPointF(3, 4), {});
        document.setCursor(1, 1);
        recordPixel(document, QPointF(30, 40), [] { return true; });
        QCOMPARE(document.text(1, 1), QStringLiteral("30"));
        document.undoStack()->undo();
        QCOMPARE(document.text(1, 1), QStringLiteral("3"));
        QCOMPARE(document.text(1, 2), QStringLiteral("4"));
        QCOMPARE(document.col(), 1);
    }

    // Column 13 holds the last junction of the last row. Recording there reports no more space and
    // the cursor wraps to column 1. Undo returns the cursor and leaves the junction empty.
    void lastJunctionOfLastRowUndoes()
    {
        MeasurementDocument document;
        document.setCursor(MeasurementTable::Rows, 13);
        const RecordingResult result = recordPixel(document, QPointF(1, 2), {});
        QCOMPARE(result.outcome, RecordingResult::Outcome::NoMoreSpace);
        QCOMPARE(document.col(), 1);
        document.undoStack()->undo();
        QCOMPARE(document.col(), 13);
        QVERIFY(document.text(MeasurementTable::Rows, 13).isEmpty());
    }

    void captionsSayWhatTheyUndo_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("undoText");
        // The third r records the third junction of the row, which the caption names C.
        QTest::newRow("recorded") << "rrr"
                                  << "junction C of wing 1";
        QTest::newRow("moved") << "rm"
                               << "move of junction A of wing 1";
        QTest::newRow("cleared") << "rc"
                                 << "clearing of junction A of wing 1";
    }

    // The undo caption names the step on top of the history, the last step of the script.
    void captionsSayWhatTheyUndo()
    {
        QFETCH(QString, script);
        MeasurementDocument document;
        int presses = 0;
        for (const QChar step : script)
            run(document, step, presses);
        QTEST(document.undoStack()->undoText(), "undoText");
    }

    void rowPictureFollowsRecording()
    {
        MeasurementDocument document;
        // Gives the row's recorded picture path, followed by " mixed" when the row's junctions
        // came from more than one picture, or an empty string when the row has no record.
        const auto pictureOf = [&document](int row) {
            const auto record = document.rowPictureRecord(row);
            return record ? record->path + (record->mixed ? QStringLiteral(" mixed") : QString()) : QString();
        };
        // Asks for the vertical header's tool tip, whose sections count from 0 while rows count
        // from 1.
        const auto heading = [&document](int row) {
            return document.model()->headerData(row - 1, Qt::Vertical, Qt::ToolTipRole).toString();
        };
        // A path with no image, enough for recording, which needs only the path.
        document.setPicture(QStringLiteral("/scans/a.jpg"), nullptr);
        recordPixel(document, QPointF(1, 1), {});
        QCOMPARE(pictureOf(1), QStringLiteral("/scans/a.jpg"));
        QVERIFY(pictureOf(2).isEmpty());
        QVERIFY(document.rowOnOpenPicture(1));
        QCOMPARE(heading(1), QStringLiteral("a.jpg"));
        // The next junction of the row recorded on another picture takes that picture, marked
        // as one of two; undo gives the row its first picture back, and its heading too.
        document.setPicture(QStringLiteral("/scans/b.jpg"), nullptr);
        QVERIFY(!document.rowOnOpenPicture(1));
        recordPixel(document, QPointF(2, 2), {});
        QCOMPARE(pictureOf(1), QStringLiteral("/scans/b.jpg mixed"));
        document.undoStack()->undo();
        QCOMPARE(pictureOf(1), QStringLiteral("/scans/a.jpg"));
        QCOMPARE(heading(1), QStringLiteral("a.jpg"));
        // The second undo takes back the row's first junction and its picture record with it.
        document.undoStack()->undo();
        QVERIFY(pictureOf(1).isEmpty());
        QVERIFY(heading(1).isEmpty());
        // After a redo the row has its picture again, and newdata then clears it with the table.
        document.undoStack()->redo();
        document.newdata();
        QVERIFY(pictureOf(1).isEmpty());
    }

    void rowOnOpenPictureWhateverThePathsForm()
    {
        // A companion file's picture path and a dialog's name of the same file.
        MeasurementDocument document;
        // The two paths name the same file once the "." and ".." parts are cleaned out of the
        // first one.
        document.setRowPictureRecord(1, exchange::PictureRecord {QStringLiteral("/scans/./x/../a.jpg"), QSize()});
        document.setPicture(QStringLiteral("/scans/a.jpg"), nullptr);
        QVERIFY(document.rowOnOpenPicture(1));
        QVERIFY(!document.rowOnOpenPicture(2));
        // With no picture open, no row is on the open picture.
        document.clearPicture();
        QVERIFY(!document.rowOnOpenPicture(1));
    }
};

QTEST_GUILESS_MAIN(TestUndo)
#include "tst_undo.moc"
