// The recording rule on a bare table: where a press lands, how the cursor moves on, and what
// the markers are told, without any window.
#include "core/document/measurementdocument.h"
#include "core/measure/measurementtable.h"
#include "core/measure/recordingrule.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
using Outcome = RecordingResult::Outcome;

// Answers the overwrite question and counts how often it was asked.
struct Answerer
{
    // The value every question returns. The overwrite tests show that true lets the press replace
    // the x cell and false cancels it.
    bool answer = true;
    int asked = 0;
    // The returned closure captures this, so the Answerer must outlive every call to the question
    // it hands out; each call counts once in asked.
    OverwriteQuestion question()
    {
        return [this] {
            ++asked;
            return answer;
        };
    }
};

// Reads the texts of columns 1 to MeasurementTable::Columns of one row, in order. The tests
// compare this against seven x, y pairs, which is fourteen texts.
QStringList rowTexts(const MeasurementDocument &table, int row)
{
    QStringList texts;
    for (int col = 1; col <= MeasurementTable::Columns; ++col)
        texts << table.text(row, col);
    return texts;
}

// Takes the first argument of each junctionMarked emission the spy caught, in emission order, so
// the sequence of hide and show calls can be compared as a whole.
QList<int> markers(const QSignalSpy &spy)
{
    QList<int> result;
    for (const QList<QVariant> &arguments : spy)
        result << arguments.at(0).toInt();
    return result;
}

// At 96 dpi one pixel is 1440 / 96 = 15 twips on both axes, so a press at x * 15 twips names
// picture pixel x.
const ScreenScale at96 {15, 15};
} // namespace

class TestRecordingRule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function. It resets the default locale to C, so the German locale set
    // by wholeNumbersCarryNoSeparatorInAnyLocale cannot leak into later tests.
    void init() { QLocale::setDefault(QLocale::c()); }

    void sevenPressesFillARowInPairs()
    {
        MeasurementDocument table;
        QSignalSpy marked(&table, &MeasurementDocument::junctionMarked);
        Answerer answerer;
        QStringList expected;
        // Junction j is pressed at pixel (100 + j, 200 + j). Its pair lands in columns 2j - 1 and
        // 2j, so the seventh press fills columns 13 and 14.
        for (int junction = 1; junction <= 7; ++junction) {
            const int x = 100 + junction;
            const int y = 200 + junction;
            const RecordingResult result = recordPress(table, x * 15, y * 15, at96, answerer.question());
            QCOMPARE(result.outcome, Outcome::Recorded);
            QCOMPARE(result.row, 1);
            QCOMPARE(result.junction, junction);
            // The marker names the next junction to record. After junction 7 it wraps to 1,
            // because the cursor has moved on to the next row's first junction.
            QCOMPARE(result.marker, junction == 7 ? 1 : junction + 1);
            expected << QString::number(x) << QString::number(y);
        }
        QCOMPARE(rowTexts(table, 1), expected);
        QCOMPARE(table.row(), 2);
        QCOMPARE(table.col(), 1);
        // Recording clears the saved flag. Since every cell was empty, the overwrite question was
        // never asked.
        QVERIFY(!table.datasaved());
        QCOMPARE(answerer.asked, 0);
        // Each press first hides every marker, then shows the next junction's.
        QCOMPARE(markers(marked), (QList<int> {0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 1}));
        // The row the cursor wrapped to is still untouched.
        QCOMPARE(rowTexts(table, 2), QStringList(14, QString()));
    }

    void pressBecomesPicturePixel_data()
    {
        QTest::addColumn<float>("xTwips");
        QTest::addColumn<float>("yTwips");
        QTest::addColumn<double>("twipsPerPixelX");
        QTest::addColumn<double>("twipsPerPixelY");
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");

        // 1500 / 15 = 100 and 750 / 15 = 50. The 120 dpi row uses 1440 / 120 = 12 twips per pixel,
        // so 1200 / 12 = 100.
        QTest::newRow("100, 50 at 96 dpi") << 1500.f << 750.f << 15.0 << 15.0 << "100"
                                           << "50";
        QTest::newRow("corner") << 0.f << 0.f << 15.0 << 15.0 << "0"
                                << "0";
        QTest::newRow("100, 50 at 120 dpi") << 1200.f << 600.f << 12.0 << 12.0 << "100"
                                            << "50";
        QTest::newRow("scales differ") << 1500.f << 600.f << 15.0 << 12.0 << "100"
                                       << "50";
        // 39999 * 15 = 599985 and 29999 * 15 = 449985. Both lie below 2^24, so the float holds
        // them exactly.
        QTest::newRow("large scan") << float(39999 * 15) << float(29999 * 15) << 15.0 << 15.0 << "39999"
                                    << "29999";
        // A press finer than a pixel (a scaled screen) records the pixel it lies in.
        QTest::newRow("inside a pixel") << 1507.5f << 757.5f << 15.0 << 15.0 << "100"
                                        << "50";
        // 1514.5 / 15 is about 100.97, which rounding would make 101. The expected 100 shows that
        // the fraction is dropped, not rounded.
        QTest::newRow("well inside a pixel") << 1514.5f << 764.5f << 15.0 << 15.0 << "100"
                                             << "50";
    }

    void pressBecomesPicturePixel()
    {
        QFETCH(float, xTwips);
        QFETCH(float, yTwips);
        QFETCH(double, twipsPerPixelX);
        QFETCH(double, twipsPerPixelY);
        MeasurementDocument table;
        const RecordingResult result
            = recordPress(table, xTwips, yTwips, {twipsPerPixelX, twipsPerPixelY}, OverwriteQuestion());
        QTEST(table.text(1, 1), "x");
        QTEST(table.text(1, 2), "y");
        // The result also carries the recorded x and y as texts, so both the table and the caller
        // see the same values.
        QTEST(result.x, "x");
        QTEST(result.y, "y");
    }

    void everyWholePixelComesBackExactly_data()
    {
        QTest::addColumn<double>("dpi");
        // 1440 divided by these gives 15, 13.09..., 12, 10, 8.57..., 7.5 and 20 twips per pixel.
        // Several of these are not whole numbers.
        for (const double dpi : {96.0, 110.0, 120.0, 144.0, 168.0, 192.0, 72.0})
            QTest::addRow("%g dpi", dpi) << dpi;
    }

    void everyWholePixelComesBackExactly()
    {
        // The picture window hands over a pixel times the twips per pixel, as a float.
        QFETCH(double, dpi);
        // For a fractional scale such as 13.09..., the product narrowed to float can fall just
        // below pixel * twipsPerPixel. A bare truncating division would then return pixel - 1, so
        // every pixel from 0 to 60000 is checked.
        const double twipsPerPixel = 1440.0 / dpi;
        for (int pixel = 0; pixel <= 60000; ++pixel) {
            // The product is taken in double and only then narrowed to float, which matches how
            // the picture window hands the press over.
            const float twips = float(pixel * twipsPerPixel);
            if (picturePixel(twips, twipsPerPixel) != float(pixel))
                QFAIL(qPrintable(QStringLiteral("pixel %1 came back as %2")
                                     .arg(pixel)
                                     .arg(double(picturePixel(twips, twipsPerPixel)), 0, 'g', 10)));
        }
    }

    void wholeNumbersCarryNoSeparatorInAnyLocale()
    {
        // German groups thousands with a dot, so a grouped format would turn 12345 into "12.345".
        // The cells must hold plain digits.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        MeasurementDocument table;
        recordPress(table, 12345 * 15, 1001 * 15, at96, OverwriteQuestion());
        QCOMPARE(table.text(1, 1), QStringLiteral("12345"));
        QCOMPARE(table.text(1, 2), QStringLiteral("1001"));
    }

    void pressWithCursorOnAYColumn_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("junction");
        // Each y column is 2j for junction j: column 2 is junction 1 and column 14 is junction 7.
        for (int junction = 1; junction <= 7; ++junction)
            QTest::addRow("column %d", 2 * junction) << 2 * junction << junction;
    }

    void pressWithCursorOnAYColumn()
    {
        QFETCH(int, col);
        QFETCH(int, junction);
        MeasurementDocument table;
        // With the cursor on a y cell, the press still fills that junction's x cell (col - 1) and
        // y cell. The cursor then moves to col + 1, or to the first column of row 4 after column
        // 14.
        table.setCursor(3, col);
        const RecordingResult result = recordPress(table, 1500, 750, at96, OverwriteQuestion());
        QCOMPARE(result.junction, junction);
        QCOMPARE(table.text(3, col - 1), QStringLiteral("100"));
        QCOMPARE(table.text(3, col), QStringLiteral("50"));
        if (junction == 7) {
            QCOMPARE(table.row(), 4);
            QCOMPARE(table.col(), 1);
        } else {
            QCOMPARE(table.row(), 3);
            QCOMPARE(table.col(), col + 1);
        }
    }

    void overwriteAnswered_data()
    {
        QTest::addColumn<int>("startCol");
        QTest::addColumn<bool>("answer");
        // Column 3 is the x cell of junction 2 and column 4 is its y cell. Both start columns must
        // lead to the same single question.
        QTest::newRow("OK on the x cell") << 3 << true;
        QTest::newRow("Cancel on the x cell") << 3 << false;
        QTest::newRow("OK from the y cell") << 4 << true;
        QTest::newRow("Cancel from the y cell") << 4 << false;
    }

    void overwriteAnswered()
    {
        QFETCH(int, startCol);
        QFETCH(bool, answer);
        MeasurementDocument table;
        table.setText(1, 3, QStringLiteral("7"));
        table.setText(1, 4, QStringLiteral("8"));
        table.setCursor(1, startCol);
        // The saved flag is set, so the test can see whether the press clears it.
        table.setDatasaved(true);
        QSignalSpy marked(&table, &MeasurementDocument::junctionMarked);
        Answerer answerer {answer};

        const RecordingResult result = recordPress(table, 1500, 750, at96, answerer.question());

        // The question is asked once from either start column, which shows it concerns the x cell
        // only.
        QCOMPARE(answerer.asked, 1);
        QCOMPARE(result.junction, 2);
        if (answer) {
            QCOMPARE(result.outcome, Outcome::Recorded);
            QCOMPARE(table.text(1, 3), QStringLiteral("100"));
            QCOMPARE(table.text(1, 4), QStringLiteral("50"));
            // OK overwrites both cells with 100 and 50, moves on to junction 3's x cell, clears
            // the saved flag, and hides the markers before showing marker 3.
            QCOMPARE(table.col(), 5);
            QVERIFY(!table.datasaved());
            QCOMPARE(markers(marked), (QList<int> {0, 3}));
        } else {
            // Only the move from the y cell to the x cell remains.
            QCOMPARE(result.outcome, Outcome::Cancelled);
            QCOMPARE(table.text(1, 3), QStringLiteral("7"));
            QCOMPARE(table.text(1, 4), QStringLiteral("8"));
            // Cancel leaves both values and the saved flag alone and emits no marker signal. The
            // cursor still ends on column 3, even when it started on 4.
            QCOMPARE(table.col(), 3);
            QVERIFY(table.datasaved());
            QVERIFY(marked.isEmpty());
        }
    }

    void onlyTheXCellIsAskedAbout()
    {
        MeasurementDocument table;
        // Only the y cell is filled, and the answer would be Cancel.
        table.setText(1, 2, QStringLiteral("99"));
        Answerer answerer {false};
        // 30 / 15 = 2 and 45 / 15 = 3. The y cell's 99 is replaced without any question.
        const RecordingResult result = recordPress(table, 30, 45, at96, answerer.question());
        QCOMPARE(answerer.asked, 0);
        QCOMPARE(result.outcome, Outcome::Recorded);
        QCOMPARE(table.text(1, 1), QStringLiteral("2"));
        QCOMPARE(table.text(1, 2), QStringLiteral("3"));
    }

    void lastRowIsFull()
    {
        MeasurementDocument table;
        // The cursor starts on the first cell of the last row. result.row below shows that this is
        // row 50.
        table.setCursor(MeasurementTable::Rows, 1);
        QSignalSpy marked(&table, &MeasurementDocument::junctionMarked);
        Answerer answerer {false};
        RecordingResult result;
        for (int junction = 1; junction <= 7; ++junction)
            result = recordPress(table, junction * 15, 15, at96, answerer.question());
        // Junction G of the last row is still written, as the 7 in column 13 shows. The outcome is
        // NoMoreSpace, the cursor goes back to the row's first cell, and marker 0 hides
        // everything.
        QCOMPARE(result.outcome, Outcome::NoMoreSpace);
        QCOMPARE(result.row, 50);
        QCOMPARE(result.junction, 7);
        QCOMPARE(result.marker, 0);
        QCOMPARE(table.text(50, 13), QStringLiteral("7"));
        QCOMPARE(table.row(), 50);
        QCOMPARE(table.col(), 1);
        // After G every marker stays hidden.
        QCOMPARE(markers(marked).last(), 0);

        // The next press is about row 50's A, which already holds a value.
        marked.clear();
        // 300 / 15 = 20. Row 50's x cell already holds 1, so the question is asked, and the false
        // answer keeps the 1 without emitting a marker signal.
        result = recordPress(table, 300, 300, at96, answerer.question());
        QCOMPARE(answerer.asked, 1);
        QCOMPARE(result.outcome, Outcome::Cancelled);
        QCOMPARE(table.text(50, 1), QStringLiteral("1"));
        QCOMPARE(table.row(), 50);
        QCOMPARE(table.col(), 1);
        QVERIFY(marked.isEmpty());
    }

    void gRowWrapsToTheNextWing()
    {
        MeasurementDocument table;
        // Row 49, column 13 is junction G's x cell. Pressing there wraps to row 50 and shows
        // marker 1, so only the last row reports NoMoreSpace.
        table.setCursor(49, 13);
        const RecordingResult result = recordPress(table, 15, 30, at96, OverwriteQuestion());
        QCOMPARE(result.outcome, Outcome::Recorded);
        QCOMPARE(result.marker, 1);
        QCOMPARE(table.row(), 50);
        QCOMPARE(table.col(), 1);
    }

    void cursorVisitsTheYCellOnTheWay()
    {
        // The cursor colour follows every move, so the y cell is entered between x and y.
        MeasurementDocument table;
        // Column 5 is junction 3's x cell. The spy is attached after setCursor, so only the
        // press's own moves are counted: into y column 6, then on to column 7.
        table.setCursor(2, 5);
        QSignalSpy moved(&table, &MeasurementDocument::cursorMoved);
        recordPress(table, 15, 15, at96, OverwriteQuestion());
        QCOMPARE(moved.size(), 2);
        QCOMPARE(moved.at(0), (QList<QVariant> {2, 6}));
        QCOMPARE(moved.at(1), (QList<QVariant> {2, 7}));
    }
};

QTEST_GUILESS_MAIN(TestRecordingRule)
#include "tst_recordingrule.moc"
