// The measurement table: the wing's definition, emptying, the cursor and its colour, the grid
// text, a click on a cell, and the grid's sizing.
#include "core/measure/gridsizing.h"
#include "core/measure/measurementtable.h"
#include "core/wing/wingtable.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
// Gives each cell of a 1-based row its own value, row * 100 + col, so a misplaced cell shows in a
// comparison: row 3, column 7 gets "307". The column equal to skipColumn stays empty, and the
// default 0 matches no column, so the row is filled whole.
void fillRow(MeasurementTable &table, int row, int skipColumn = 0)
{
    for (int col = 1; col <= MeasurementTable::Columns; ++col) {
        if (col != skipColumn)
            table.setText(row, col, QString::number(row * 100 + col));
    }
}

// Builds the line gridtext is expected to give for a row that fillRow filled whole: the same
// values joined by tabs, so Columns values make Columns − 1 tabs, with no line end.
QString rowText(int row)
{
    QStringList cells;
    for (int col = 1; col <= MeasurementTable::Columns; ++col)
        cells << QString::number(row * 100 + col);
    return cells.join(QLatin1Char('\t'));
}

QColor background(const MeasurementTable &table, int row, int col)
{
    // The tests use 1-based rows and columns like the table's own calls, while the model index is
    // 0-based, so (1, 1) reads index(0, 0).
    return table.data(table.index(row - 1, col - 1), Qt::BackgroundRole).value<QColor>();
}
} // namespace

class TestMeasurementTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each junction owns an x and a y column. Mapping either one back must give the junction, only
    // the second may count as a y column, and the junction's letter must map back in either case.
    void columnsAndJunctionsMapBothWays()
    {
        for (int junction = 1; junction <= wing::Junctions; ++junction) {
            QCOMPARE(wing::junctionOfColumn(wing::xColumn(junction)), junction);
            QCOMPARE(wing::junctionOfColumn(wing::yColumn(junction)), junction);
            QVERIFY(!wing::isYColumn(wing::xColumn(junction)));
            QVERIFY(wing::isYColumn(wing::yColumn(junction)));
            QCOMPARE(wing::junctionOfLetter(wing::junctionLetter(junction)), junction);
            QCOMPARE(wing::junctionOfLetter(wing::junctionLetter(junction).toLower()), junction);
        }
        // The last junction's y column is the last column, so the junction pairs cover every
        // column.
        QCOMPARE(wing::yColumn(wing::Junctions), wing::Columns);
        // The letter just past the last junction and '@', just before 'A', both map to 0, meaning
        // no junction.
        QCOMPARE(wing::junctionOfLetter(QChar(u'A' + wing::Junctions)), 0);
        QCOMPARE(wing::junctionOfLetter(QChar(u'@')), 0);
    }

    void filledJudgesTheWingsCells_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<int>("filled");
        QStringList whole;
        for (int col = 1; col <= wing::Columns; ++col)
            whole << QString::number(col);
        QStringList gap = whole;
        // Clears junction 4's y value at index yColumn(4) − 1, since the list is 0-based, which
        // turns a whole line into a partly filled one.
        gap[wing::yColumn(4) - 1].clear();
        QStringList longer = whole;
        longer << QStringLiteral("extra");
        QTest::newRow("complete") << whole << int(wing::Filled::Complete);
        QTest::newRow("one cell empty") << gap << int(wing::Filled::Partly);
        // A line one value short counts as only partly filled, even though every cell it has holds
        // text.
        QTest::newRow("short line") << whole.mid(0, wing::Columns - 1) << int(wing::Filled::Partly);
        QTest::newRow("values past the last column do not count")
            << longer << int(wing::Filled::Complete);
        QTest::newRow("no values") << QStringList(wing::Columns, QString()) << int(wing::Filled::Empty);
        QTest::newRow("no cells") << QStringList() << int(wing::Filled::Empty);
    }

    void filledJudgesTheWingsCells()
    {
        QFETCH(QStringList, values);
        QFETCH(int, filled);
        QCOMPARE(int(wing::filled(values)), filled);
        // isComplete must agree with filled in every case.
        QCOMPARE(wing::isComplete(values), filled == int(wing::Filled::Complete));
    }

    void junctionPointReadsBothCells()
    {
        QStringList values(wing::Columns, QString());
        values[wing::xColumn(3) - 1] = QStringLiteral("1324,5");
        values[wing::yColumn(3) - 1] = QStringLiteral("524");
        values[wing::xColumn(5) - 1] = QStringLiteral("12");
        values[wing::xColumn(6) - 1] = QStringLiteral("12");
        values[wing::yColumn(6) - 1] = QStringLiteral("x");
        // The German locale reads a comma as the decimal sign, so "1324,5" gives 1324.5.
        const QLocale german(QLocale::German);
        QCOMPARE(wing::junctionPoint(values, 3, german), std::optional(QPointF(1324.5, 524)));
        // Junction 5 has only its x value, junction 6 has a y value that is not a number, 0 is no
        // junction, and a list cut to four values leaves out junction 3's cells: each of these
        // gives nullopt.
        QCOMPARE(wing::junctionPoint(values, 5, german), std::nullopt);
        QCOMPARE(wing::junctionPoint(values, 6, german), std::nullopt);
        QCOMPARE(wing::junctionPoint(values, 0, german), std::nullopt);
        QCOMPARE(wing::junctionPoint(values.mid(0, 4), 3, german), std::nullopt);
    }

    // Headings pair a junction letter with an axis, rows are numbered from 1, and the 50 x 14 grid
    // is not editable through the view.
    void headingsComeFromTheFormatString()
    {
        MeasurementTable table;
        QCOMPARE(table.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("A(x)"));
        QCOMPARE(table.headerData(9, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("E(Y)"));
        QCOMPARE(table.headerData(13, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("G(y)"));
        QCOMPARE(table.headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("1"));
        QCOMPARE(table.headerData(49, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("50"));
        QCOMPARE(table.rowCount(), 50);
        QCOMPARE(table.columnCount(), 14);
        QVERIFY(!(table.flags(table.index(0, 0)) & Qt::ItemIsEditable));
    }

    // Uses two cursor positions, so newdata is checked both where it must move the cursor and
    // where the cursor already sits on (1, 1).
    void newdataEmptiesEverything_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::newRow("cursor elsewhere") << 7 << 10;
        QTest::newRow("cursor already on (1, 1)") << 1 << 1;
    }
    void newdataEmptiesEverything()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        MeasurementTable table;
        // The rows, the cursor, the saved flag and the file name are all set away from their empty
        // state, so each reset can be seen.
        fillRow(table, 1);
        fillRow(table, 50);
        table.setCursor(row, col);
        table.setDatasaved(false);
        table.setDatafilename(QStringLiteral("/data/wings.bee"));

        table.newdata();

        for (int r = 1; r <= 50; ++r)
            for (int c = 1; c <= 14; ++c)
                QVERIFY(table.text(r, c).isEmpty());
        QCOMPARE(table.row(), 1);
        QCOMPARE(table.col(), 1);
        QVERIFY(table.datasaved());
        QVERIFY(table.datafilename().isEmpty());
        QCOMPARE(background(table, 1, 1), MeasurementTable::cursorColour());
        // The old cursor cell must return to the cell colour. When the cursor was at (1, 1), that
        // cell is the cursor again, so column 2 of the same row is checked instead.
        QCOMPARE(background(table, row, col == 1 ? 2 : col), MeasurementTable::cellColour());
        // Without this check, the two colour checks above could pass with one colour used for
        // both.
        QVERIFY(MeasurementTable::cursorColour() != MeasurementTable::cellColour());
    }

    // Each row is filled whole, filled with column 7 left empty, or filled with column 1 left
    // empty; the expected text names only the whole rows.
    void gridtextHoldsCompleteRowsOnly_data()
    {
        QTest::addColumn<QList<int>>("complete");
        QTest::addColumn<QList<int>>("gapped"); // rows missing one middle value
        QTest::addColumn<QList<int>>("noFirst"); // rows missing their first value
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty table") << QList<int> {} << QList<int> {} << QList<int> {} << QString();
        QTest::newRow("one row, no line end")
            << QList<int> {1} << QList<int> {} << QList<int> {} << rowText(1);
        // Whole rows are joined by CR LF, with none after the last, and the gapped row 3 leaves no
        // empty line between rows 2 and 4.
        QTest::newRow("rows 1, 2, 4 with row 3 incomplete") << QList<int> {1, 2,
            4} << QList<int> {3} << QList<int> {} << rowText(1) + "\r\n" + rowText(2) + "\r\n" + rowText(4);
        QTest::newRow("row without first cell left out")
            << QList<int> {5} << QList<int> {} << QList<int> {2} << rowText(5);
        QTest::newRow("only incomplete rows")
            << QList<int> {} << QList<int> {1, 2} << QList<int> {3} << QString();
        QTest::newRow("last row") << QList<int> {50} << QList<int> {} << QList<int> {} << rowText(50);
    }
    void gridtextHoldsCompleteRowsOnly()
    {
        QFETCH(QList<int>, complete);
        QFETCH(QList<int>, gapped);
        QFETCH(QList<int>, noFirst);
        QFETCH(QString, expected);
        MeasurementTable table;
        for (int row : complete)
            fillRow(table, row);
        for (int row : gapped)
            fillRow(table, row, 7);
        for (int row : noFirst)
            fillRow(table, row, 1);
        QCOMPARE(table.gridtext(), expected);
        // Each whole row brings 13 tabs and the other rows none, so this count also shows that no
        // part of an incomplete row slipped in.
        QCOMPARE(table.gridtext().count(QLatin1Char('\t')), 13 * complete.size());
    }

    // Odd columns hold x values and even columns hold y values. A click on a y column moves to the
    // x column on its left, and marker is the junction number: column 10, E's y, goes to 9 and
    // marks junction 5.
    void clickMovesAYCellToItsXCellAndMarksTheJunction_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("expectedCol");
        QTest::addColumn<int>("marker");
        QTest::newRow("A(x) stays") << 3 << 1 << 1 << 1;
        QTest::newRow("A(y) to A(x)") << 3 << 2 << 1 << 1;
        QTest::newRow("E(Y) to E(x)") << 7 << 10 << 9 << 5;
        QTest::newRow("G(x) stays") << 1 << 13 << 13 << 7;
        QTest::newRow("G(y) to G(x)") << 50 << 14 << 13 << 7;
    }
    void clickMovesAYCellToItsXCellAndMarksTheJunction()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(int, expectedCol);
        QFETCH(int, marker);
        MeasurementTable table;
        table.setCursor(row, col);
        // The spy is made after setCursor, so it counts only the signals that click emits.
        QSignalSpy markers(&table, &MeasurementTable::junctionMarked);
        table.click();
        QCOMPARE(table.row(), row);
        QCOMPARE(table.col(), expectedCol);
        QCOMPARE(markers.size(), 2);
        QCOMPARE(markers.at(0).at(0).toInt(), 0); // all hidden first
        QCOMPARE(markers.at(1).at(0).toInt(), marker);
    }

    void movingTheCursorRecoloursOldAndNewCell()
    {
        MeasurementTable table;
        // Both spies exist before the move, so they catch the recolouring of both the old cell and
        // the new one.
        QSignalSpy changes(&table, &QAbstractItemModel::dataChanged);
        QSignalSpy moves(&table, &MeasurementTable::cursorMoved);
        table.setCursor(4, 6); // an even column stays even: only a click adjusts it
        QCOMPARE(table.col(), 6);
        QCOMPARE(moves.size(), 1);
        QCOMPARE(background(table, 4, 6), MeasurementTable::cursorColour());
        QCOMPARE(background(table, 1, 1), MeasurementTable::cellColour());
        // The old cell, index (0, 0), is reported before the new one, (3, 5), which is (4, 6) in
        // the table's 1-based terms.
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes.at(0).at(0).value<QModelIndex>(), table.index(0, 0));
        QCOMPARE(changes.at(1).at(0).value<QModelIndex>(), table.index(3, 5));
        table.setCursor(99, -3); // held inside the data cells
        // Row 99 is held at the last row, 50, and column −3 at the first, 1.
        QCOMPARE(table.row(), 50);
        QCOMPARE(table.col(), 1);
    }

    // Height is the client height less the toolbar, 4000 − 630 = 3370. A client no taller than the
    // toolbar (630 against 630) gets no height, and a client too narrow gets a column width of 0.
    void sizegrid_data()
    {
        QTest::addColumn<double>("clientWidth");
        QTest::addColumn<double>("clientHeight");
        QTest::addColumn<double>("toolbar");
        QTest::addColumn<int>("columnWidth");
        QTest::addColumn<double>("gridWidth");
        QTest::addColumn<double>("gridHeight"); // negative: height unchanged
        QTest::newRow("worked example") << 6735.0 << 4000.0 << 630.0 << 431 << 6677.0 << 3370.0;
        QTest::newRow("too narrow clamps at 0") << 600.0 << 4000.0 << 630.0 << 0 << 643.0 << 3370.0;
        QTest::newRow("no taller than the toolbar") << 6735.0 << 630.0 << 630.0 << 431 << 6677.0 << -1.0;
    }
    void sizegrid()
    {
        QFETCH(double, clientWidth);
        QFETCH(double, clientHeight);
        QFETCH(double, toolbar);
        QFETCH(int, columnWidth);
        QFETCH(double, gridWidth);
        QFETCH(double, gridHeight);
        const GridSizing sizing = ::sizegrid(clientWidth, clientHeight, toolbar, 300, 255);
        QCOMPARE(sizing.columnWidth, columnWidth);
        QCOMPARE(sizing.width, gridWidth);
        QCOMPARE(sizing.left, 0.0);
        // In each case the grid starts at the left edge, directly below the toolbar.
        QCOMPARE(sizing.top, toolbar);
        QCOMPARE(sizing.height.has_value(), gridHeight >= 0);
        if (sizing.height)
            QCOMPARE(*sizing.height, gridHeight);
    }
};

QTEST_MAIN(TestMeasurementTable)
#include "tst_measurementtable.moc"
