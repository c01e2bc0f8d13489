// TPS and CSV files of the measured wings, read back by strict readers written here: what
// MorphoJ, geomorph and a spreadsheet will accept, and nothing looser.
#include "core/exchange/wingexport.h"
#include "core/measure/measurementtable.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QtTest>

using namespace exchange;

// Registers Wing with the meta-type system so that QTest data columns can hold lists of it.
Q_DECLARE_METATYPE(exchange::Wing)

namespace {
// One wing as read back from a TPS file; scale stays empty when the wing has no SCALE line.
struct TpsWing
{
    QList<QPointF> landmarks;
    QString image;
    QString id;
    std::optional<double> scale;
};

// Reads a TPS file as the morphometrics programs expect it, failing on anything loose: a
// byte-order mark, CR, leading blanks, a landmark count other than 7, coordinates not two
// plain decimals with one space, unknown or repeated header lines, a missing IMAGE or ID.
std::optional<QList<TpsWing>> readTps(const QByteArray &bytes, QString *problem)
{
    // Records the reason for the failure and returns an empty result, so every rejection path can
    // report why.
    const auto fail = [problem](const QString &why) {
        *problem = why;
        return std::nullopt;
    };
    // The byte-order mark is checked on the raw bytes, before any decoding could drop it.
    if (bytes.startsWith("\xef\xbb\xbf"))
        return fail(QStringLiteral("byte-order mark"));
    if (bytes.contains('\r'))
        return fail(QStringLiteral("CR in the file"));
    QStringDecoder utf8(QStringDecoder::Utf8);
    // A stateful decoder is used so that invalid UTF-8 is reported through hasError instead of
    // passing as replacement characters.
    const QString text = utf8(bytes);
    if (utf8.hasError())
        return fail(QStringLiteral("not UTF-8"));
    // An empty file is allowed and yields no wings; any other file must end with LF.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        return fail(QStringLiteral("last line without LF"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Splitting on LF leaves an empty string after the last LF, which is dropped; for an empty
    // file this leaves no lines.
    lines.removeLast();
    // Allows an optional minus sign, digits and an optional point with digits, so exponents,
    // commas, plus signs and blanks all fail.
    static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    QList<TpsWing> wings;
    qsizetype i = 0;
    while (i < lines.size()) {
        if (lines.at(i) != QLatin1String("LM=7"))
            return fail(QStringLiteral("line %1 is not LM=7: %2").arg(i + 1).arg(lines.at(i)));
        ++i;
        TpsWing wing;
        for (int k = 0; k < 7; ++k, ++i) {
            if (i >= lines.size())
                return fail(QStringLiteral("too few landmarks"));
            // Splitting on one space means a double space or a trailing space produces more than
            // two parts and fails.
            const QStringList xy = lines.at(i).split(QLatin1Char(' '));
            if (xy.size() != 2 || !number.match(xy.at(0)).hasMatch() || !number.match(xy.at(1)).hasMatch())
                return fail(QStringLiteral("line %1 is not a landmark: %2").arg(i + 1).arg(lines.at(i)));
            wing.landmarks << QPointF(xy.at(0).toDouble(), xy.at(1).toDouble());
        }
        QSet<QString> seen;
        while (i < lines.size() && lines.at(i) != QLatin1String("LM=7")) {
            const QString &line = lines.at(i);
            // A line with no '=' gives -1 and one starting with '=' gives 0; both are rejected
            // below together with repeated keys and empty values.
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            const QString key = line.left(equals);
            const QString value = line.mid(equals + 1);
            if (equals <= 0 || seen.contains(key) || value.isEmpty())
                return fail(QStringLiteral("bad header line %1: %2").arg(i + 1).arg(line));
            seen << key;
            if (key == QLatin1String("IMAGE")) {
                wing.image = value;
            } else if (key == QLatin1String("ID")) {
                if (value.contains(QLatin1Char(' ')))
                    return fail(QStringLiteral("ID with a space"));
                wing.id = value;
            } else if (key == QLatin1String("SCALE")) {
                if (!number.match(value).hasMatch())
                    return fail(QStringLiteral("SCALE is not a plain number: ") + value);
                wing.scale = value.toDouble();
            } else {
                return fail(QStringLiteral("unknown header ") + key);
            }
            ++i;
        }
        // Both IMAGE and ID are required; SCALE is optional.
        if (wing.image.isEmpty() || wing.id.isEmpty())
            return fail(QStringLiteral("wing without IMAGE or ID"));
        wings << wing;
    }
    return wings;
}

// RFC 4180 to the letter: records end in CR LF (the last one too), a field is either plain
// (no comma, quote, CR or LF) or quoted with inner quotes doubled, every record has as many
// fields as the heading.
std::optional<QList<QStringList>> readCsv(const QByteArray &bytes, QString *problem)
{
    const auto fail = [problem](const QString &why) {
        *problem = why;
        return std::nullopt;
    };
    if (bytes.startsWith("\xef\xbb\xbf"))
        return fail(QStringLiteral("byte-order mark"));
    QList<QStringList> records;
    QStringList record;
    QByteArray field;
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    // Each field is decoded on its own, so invalid UTF-8 in any field is caught; the field buffer
    // is cleared whether or not decoding fails.
    const auto endField = [&]() {
        QStringDecoder utf8(QStringDecoder::Utf8);
        record << utf8(field);
        field.clear();
        return !utf8.hasError();
    };
    while (i < n) {
        // In a quoted field a doubled quote adds one quote, a single quote closes the field, and
        // only a comma, CR or the end of the input may follow it.
        if (bytes.at(i) == '"') {
            ++i;
            while (true) {
                if (i >= n)
                    return fail(QStringLiteral("unclosed quote"));
                if (bytes.at(i) == '"') {
                    if (i + 1 < n && bytes.at(i + 1) == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += bytes.at(i++);
            }
            if (i < n && bytes.at(i) != ',' && bytes.at(i) != '\r')
                return fail(QStringLiteral("text after a closing quote"));
        } else {
            // A plain field runs up to a comma or CR; a quote or bare LF inside it is rejected.
            while (i < n && bytes.at(i) != ',' && bytes.at(i) != '\r') {
                if (bytes.at(i) == '"' || bytes.at(i) == '\n')
                    return fail(QStringLiteral("quote or LF in a plain field"));
                field += bytes.at(i++);
            }
        }
        if (!endField())
            return fail(QStringLiteral("not UTF-8"));
        // Reaching the end right after a field means the last record did not end in CR LF; an
        // empty input never enters the loop and gives no records.
        if (i >= n)
            return fail(QStringLiteral("last record without CR LF"));
        if (bytes.at(i) == ',') {
            ++i;
            continue;
        }
        // The CR that ended the field must be followed by LF before the record is closed.
        if (i + 1 >= n || bytes.at(i + 1) != '\n')
            return fail(QStringLiteral("CR without LF"));
        i += 2;
        // Every record is compared with the first one, the heading, so a short or long row fails
        // with its one-based record number.
        if (!records.isEmpty() && record.size() != records.first().size())
            return fail(QStringLiteral("record %1 has %2 fields").arg(records.size() + 1).arg(record.size()));
        records << record;
        record.clear();
    }
    return records;
}

// Fourteen numbers base to base + 13, the x and y texts of seven landmarks; with base 100 the
// first landmark is (100, 101).
QStringList values(int base)
{
    QStringList texts;
    for (int i = 0; i < 14; ++i)
        texts << QString::number(base + i);
    return texts;
}

// Every picture is 2000 pixels wide; a resolution of 0 stands for a picture that states none.
PictureRecord picture(const QString &name, int height, double ppmm = 0, bool mixed = false)
{
    PictureRecord record;
    record.path = QStringLiteral("/scans/") + name;
    record.size = QSize(2000, height);
    record.pixelsPerMillimetreX = ppmm;
    record.pixelsPerMillimetreY = ppmm;
    record.mixed = mixed;
    return record;
}

Wing wingOf(int row, const QStringList &texts, std::optional<PictureRecord> record)
{
    return Wing {row, texts, record};
}

using Wings = QList<Wing>;
using Points = QList<QPointF>;
using Rows = QList<int>;
} // namespace

class TestWingExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void coordinates_data();
    void coordinates();
    void tps_data();
    void tps();
    void csv_data();
    void csv();
    void csvFormulaInjection_data();
    void csvFormulaInjection();
    void wingsOfTableAndFile();
};

void TestWingExport::coordinates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    // Decimals is the number of places the text asks for, so 1.5e-05 needs 6 and 1.234568e+07
    // needs none.
    QTest::newRow("whole") << "412"
                           << "en_US" << true << 412.0 << 0;
    QTest::newRow("point") << "412.25"
                           << "en_US" << true << 412.25 << 2;
    QTest::newRow("comma in German") << "412,25"
                                     << "de_DE" << true << 412.25 << 2;
    QTest::newRow("comma from a German desk read in English") << "412,5"
                                                              << "en_US" << true << 412.5 << 1;
    QTest::newRow("point read in German") << "412.5"
                                          << "de_DE" << true << 412.5 << 1;
    QTest::newRow("exponent") << "1.5e-05"
                              << "en_US" << true << 1.5e-05 << 6;
    QTest::newRow("large exponent") << "1.234568e+07"
                                    << "en_US" << true << 12345680.0 << 0;
    QTest::newRow("negative") << "-3"
                              << "en_US" << true << -3.0 << 0;
    QTest::newRow("two separators") << "1,234.5"
                                    << "en_US" << false << 0.0 << 0;
    QTest::newRow("word") << "abc"
                          << "en_US" << false << 0.0 << 0;
    QTest::newRow("separator alone") << ","
                                     << "de_DE" << false << 0.0 << 0;
    QTest::newRow("blank inside") << "41 2"
                                  << "en_US" << false << 0.0 << 0;
    // Only ASCII digits are accepted, whatever the locale.
    QTest::newRow("Arabic digits") << "٤١٢"
                                   << "ar_EG" << false << 0.0 << 0;
}

void TestWingExport::coordinates()
{
    QFETCH(QString, text);
    QFETCH(QString, locale);
    QFETCH(bool, valid);
    QFETCH(double, value);
    QFETCH(int, decimals);
    // The locale decides which separator is expected, yet the rows show both comma and point being
    // read as decimal separators in either locale.
    const auto coordinate = parseCoordinate(text, QLocale(locale));
    QCOMPARE(coordinate.has_value(), valid);
    if (valid) {
        QCOMPARE(coordinate->value, value);
        QCOMPARE(coordinate->decimals, decimals);
    }
}

void TestWingExport::tps_data()
{
    QTest::addColumn<Wings>("wings");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<Rows>("exported");
    QTest::addColumn<Rows>("withoutPicture");
    QTest::addColumn<Rows>("mixed");
    QTest::addColumn<QStringList>("images");
    QTest::addColumn<QList<double>>("scales"); // empty: no SCALE lines
    QTest::addColumn<Points>("firstLandmarks");

    // The wing's y values are turned over against the picture height: with height 1201 and
    // values(100), (100, 101) becomes (100, 1201 - 101 = 1100).
    const Points flipped
        = {{100, 1100}, {102, 1098}, {104, 1096}, {106, 1094}, {108, 1092}, {110, 1090}, {112, 1088}};
    // SCALE is millimetres per pixel, the reciprocal of pixels per millimetre: 25.4 / 600 at 600
    // dots per inch.
    const double mm600 = 25.4 / 600;
    QTest::newRow("every picture states its resolution")
        << Wings {wingOf(1, values(100), picture("a.jpg", 1201, 600 / 25.4)),
               wingOf(3, values(200), picture("b.jpg", 1201, 600 / 25.4))}
        << "en_US" << Rows {1, 3} << Rows {} << Rows {} << QStringList {"a.jpg", "b.jpg"}
        << QList<double> {mm600, mm600} << flipped;
    QTest::newRow("one picture without resolution: no SCALE at all")
        << Wings {wingOf(1, values(100), picture("a.jpg", 1201, 600 / 25.4)),
               wingOf(2, values(200), picture("b.jpg", 1201))}
        << "en_US" << Rows {1, 2} << Rows {} << Rows {} << QStringList {"a.jpg", "b.jpg"} << QList<double> {}
        << flipped;
    QTest::newRow("wings without a picture are left out")
        << Wings {wingOf(1, values(300), std::nullopt), wingOf(2, values(100), picture("c.jpg", 1201, 20)),
               wingOf(5, values(300), std::nullopt)}
        << "en_US" << Rows {2} << Rows {1, 5} << Rows {} << QStringList {"c.jpg"} << QList<double> {0.05}
        << flipped;
    QTest::newRow("names with spaces and letters beyond ASCII")
        << Wings {wingOf(7, values(100), picture("Flügel 12 rechts.jpg", 1201)),
               wingOf(8, values(100), picture("żądło  2.tif", 1201))}
        << "en_US" << Rows {7, 8} << Rows {} << Rows {}
        << QStringList {"Flügel 12 rechts.jpg", "żądło  2.tif"} << QList<double> {} << flipped;
    QStringList commas = values(100);
    commas[0] = QStringLiteral("100,5");
    commas[1] = QStringLiteral("0,25");
    commas[3] = QStringLiteral("1,234568e+02");
    QTest::newRow("decimal commas of a German desk")
        << Wings {wingOf(1, commas, picture("a.jpg", 1000))} << "de_DE" << Rows {1} << Rows {} << Rows {}
        << QStringList {"a.jpg"} << QList<double> {}
        << Points {{100.5, 999.75}, {102, 1000 - 123.4568}, {104, 895}, {106, 893}, {108, 891}, {110, 889},
               {112, 887}};
    QTest::newRow("mixed pictures are named")
        << Wings {wingOf(4, values(100), picture("a.jpg", 1201, 0, true))} << "en_US" << Rows {4} << Rows {}
        << Rows {4} << QStringList {"a.jpg"} << QList<double> {} << flipped;
    QStringList broken = values(100);
    broken[5] = QStringLiteral("x");
    // A landmark that is not a number drops that wing without naming it as without a picture or
    // mixed.
    QTest::newRow("a value that is not a number")
        << Wings {wingOf(1, broken, picture("a.jpg", 1201)), wingOf(2, values(100), picture("b.jpg", 1201))}
        << "en_US" << Rows {2} << Rows {} << Rows {} << QStringList {"b.jpg"} << QList<double> {} << flipped;
    QTest::newRow("nothing to export")
        << Wings {wingOf(1, values(1), std::nullopt)} << "en_US" << Rows {} << Rows {1} << Rows {}
        << QStringList {} << QList<double> {} << Points {};
}

void TestWingExport::tps()
{
    QFETCH(Wings, wings);
    QFETCH(QString, locale);
    QFETCH(Rows, exported);
    QFETCH(Rows, withoutPicture);
    QFETCH(Rows, mixed);
    QFETCH(QStringList, images);
    QFETCH(QList<double>, scales);
    QFETCH(Points, firstLandmarks);

    // Every export must pass the strict reader; then names, unique IDs ending in _row and the row
    // number, scales and the first wing's landmarks are checked.
    const WingExport result = tpsExport(wings, QLocale(locale));
    QCOMPARE(result.exportedRows, exported);
    QCOMPARE(result.withoutPicture, withoutPicture);
    QCOMPARE(result.mixed, mixed);
    QString problem;
    const auto read = readTps(result.bytes, &problem);
    QVERIFY2(read, qPrintable(problem));
    QCOMPARE(read->size(), exported.size());
    QSet<QString> ids;
    for (qsizetype i = 0; i < read->size(); ++i) {
        const TpsWing &tps = read->at(i);
        QCOMPARE(tps.image, images.at(i));
        ids << tps.id;
        QVERIFY(tps.id.endsWith(QStringLiteral("_row%1").arg(exported.at(i))));
        QCOMPARE(tps.scale.has_value(), !scales.isEmpty());
        if (tps.scale)
            QVERIFY(qAbs(*tps.scale - scales.at(i)) < 1e-9);
    }
    QCOMPARE(ids.size(), read->size());
    if (!read->isEmpty()) {
        for (int k = 0; k < 7; ++k) {
            QVERIFY(qAbs(read->first().landmarks.at(k).x() - firstLandmarks.at(k).x()) < 1e-9);
            QVERIFY(qAbs(read->first().landmarks.at(k).y() - firstLandmarks.at(k).y()) < 1e-9);
        }
    }
    QCOMPARE(result.scaled, !scales.isEmpty());
    // Every wing left out or doubtful is named to the user.
    const QString notes = exportNotes(result).join(QLatin1Char(' '));
    // Each row that was left out or came from a mixed picture must appear in the notes shown to
    // the user.
    for (const int row : withoutPicture + mixed)
        QVERIFY2(notes.contains(QString::number(row)), qPrintable(notes));
}

void TestWingExport::csv_data()
{
    QTest::addColumn<Wings>("wings");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QList<QStringList>>("records"); // after the heading

    QStringList commas = values(100);
    commas[0] = QStringLiteral("100,5");
    const QStringList plain = values(100);
    // Builds an expected record: picture name, row, the 14 coordinates, then width, height and
    // pixels per millimetre.
    const auto line
        = [](const QString &name, int row, const QStringList &coordinates, const QStringList &tail) {
              return QStringList {name, QString::number(row)} + coordinates + tail;
          };
    QStringList asRead = plain;
    // A German decimal comma is written with a point, so 100,5 is read back as 100.5.
    asRead[0] = QStringLiteral("100.5");
    QTest::newRow("plain") << Wings {wingOf(1, plain, picture("a.jpg", 1200, 20))} << "en_US"
                           << QList<QStringList> {line("a.jpg", 1, plain, {"2000", "1200", "20"})};
    QTest::newRow("comma, quote and non-ASCII in a name, German decimals")
        << Wings {wingOf(2, commas, picture("Flügel \"7\", links.jpg", 900, 600 / 25.4)),
               wingOf(9, plain, std::nullopt)}
        << "de_DE"
        << QList<QStringList> {line("Flügel \"7\", links.jpg", 2, asRead, {"2000", "900", "23.62204724"}),
               line("", 9, plain, {"", "", ""})};
    // Control characters become underscores, as in a TPS file: a NUL ends a field in many
    // readers, a line end splits a record in a careless one.
    QTest::newRow("line end and NUL in a name")
        << Wings {wingOf(
               3, plain, picture(QStringLiteral("two\nlines") + QChar(0) + QStringLiteral(".jpg"), 5))}
        << "en_US" << QList<QStringList> {line("two_lines_.jpg", 3, plain, {"2000", "5", ""})};
    QStringList negative = plain;
    negative[0] = QStringLiteral("-12.5");
    negative[3] = QStringLiteral("-3");
    QTest::newRow("negative coordinates stay numbers")
        << Wings {wingOf(4, negative, picture("a.jpg", 1200))} << "en_US"
        << QList<QStringList> {line("a.jpg", 4, negative, {"2000", "1200", ""})};
}

void TestWingExport::csv()
{
    QFETCH(Wings, wings);
    QFETCH(QString, locale);
    QFETCH(QList<QStringList>, records);
    const WingExport result = csvExport(wings, QLocale(locale));
    QString problem;
    const auto read = readCsv(result.bytes, &problem);
    QVERIFY2(read, qPrintable(problem));
    // The heading is checked first; the records after it must match the expected rows exactly.
    QCOMPARE(read->first(),
        QStringList({"picture", "row", "Ax", "Ay", "Bx", "By", "Cx", "Cy", "Dx", "Dy", "Ex", "Ey", "Fx", "Fy",
            "Gx", "Gy", "width", "height", "pixels_per_mm"}));
    QCOMPARE(read->mid(1), records);
}

void TestWingExport::csvFormulaInjection_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("read"); // the field as a CSV reader gives it
    QTest::addColumn<QByteArray>("written"); // the record's first bytes

    // A name starting with =, +, - or @ is written with an apostrophe in front and, as the written
    // bytes show, inside quotes.
    QTest::newRow("=") << "=2+3.jpg"
                       << "'=2+3.jpg" << QByteArray("\"'=2+3.jpg\",");
    QTest::newRow("+") << "+1.jpg"
                       << "'+1.jpg" << QByteArray("\"'+1.jpg\",");
    QTest::newRow("-") << "-cmd.jpg"
                       << "'-cmd.jpg" << QByteArray("\"'-cmd.jpg\",");
    QTest::newRow("@") << "@SUM(A1).jpg"
                       << "'@SUM(A1).jpg" << QByteArray("\"'@SUM(A1).jpg\",");
    // Inner quotes are doubled inside the quoted field, and the reader restores them.
    QTest::newRow("a live link") << "=HYPERLINK(\"evil.example\",\"y\").jpg"
                                 << "'=HYPERLINK(\"evil.example\",\"y\").jpg"
                                 << QByteArray("\"'=HYPERLINK(\"\"evil.example\"\",\"\"y\"\").jpg\",");
    // A leading TAB or CR is a control character, and goes before it could start a formula.
    QTest::newRow("TAB") << "\t=1.jpg"
                         << "_=1.jpg" << QByteArray("_=1.jpg,");
    QTest::newRow("CR") << "\r=1.jpg"
                        << "_=1.jpg" << QByteArray("_=1.jpg,");
    // A plain negative number is left as it is, although it starts with a minus sign.
    QTest::newRow("a plain number") << "-12.5"
                                    << "-12.5" << QByteArray("-12.5,");
    QTest::newRow("= inside") << "a=b.jpg"
                              << "a=b.jpg" << QByteArray("a=b.jpg,");
}

void TestWingExport::csvFormulaInjection()
{
    QFETCH(QString, name);
    QFETCH(QString, read);
    QFETCH(QByteArray, written);
    const WingExport result = csvExport({wingOf(1, values(100), picture(name, 1200))}, QLocale(QLocale::C));
    QString problem;
    const auto records = readCsv(result.bytes, &problem);
    QVERIFY2(records, qPrintable(problem));
    QCOMPARE(records->at(1).first(), read);
    // The first record's bytes start right after the heading's CR LF.
    const QByteArray record = result.bytes.mid(result.bytes.indexOf("\r\n") + 2);
    QVERIFY2(record.startsWith(written), record.constData());
    // The coordinates after it are numbers as before.
    QCOMPARE(records->at(1).mid(2, 14), values(100));
}

void TestWingExport::wingsOfTableAndFile()
{
    MeasurementTable table;
    for (int col = 1; col <= 14; ++col) {
        table.setText(2, col, QString::number(col));
        table.setText(5, col, QString::number(col * 2));
        // Row 3 gets only 13 of the 14 values, so only rows 2 and 5 become wings, and only row 5
        // has a picture.
        if (col < 14)
            table.setText(3, col, QStringLiteral("1"));
    }
    RowPictures byRow;
    byRow.insert(5, picture("five.jpg", 10));
    const QList<Wing> fromTable = wingsOfTable(table, byRow);
    QCOMPARE(fromTable.size(), 2);
    QCOMPARE(fromTable.at(0).row, 2);
    QVERIFY(!fromTable.at(0).picture);
    QCOMPARE(fromTable.at(1).row, 5);
    QCOMPARE(fromTable.at(1).picture->fileName(), QStringLiteral("five.jpg"));

    // The second row has only 10 values and is dropped; rows are numbered from 1, so the third
    // list is row 3 and takes the picture stored under 3.
    const QList<QStringList> fileRows = {values(1), values(2).mid(0, 10), values(3)};
    RowPictures byLine;
    byLine.insert(3, picture("three.jpg", 10));
    const QList<Wing> fromFile = wingsOfDataFile(fileRows, byLine);
    QCOMPARE(fromFile.size(), 2);
    QCOMPARE(fromFile.at(1).row, 3);
    QCOMPARE(fromFile.at(1).values, values(3));
    QCOMPARE(fromFile.at(1).picture->fileName(), QStringLiteral("three.jpg"));
}

QTEST_GUILESS_MAIN(TestWingExport)
#include "tst_wingexport.moc"
