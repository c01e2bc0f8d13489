// What the fuzzers found, replayed through the real readers: every input kept in
// fuzz/regressions, and the same faults in fixtures made here for each picture format. A
// cut-off picture must be refused, never shown with its lost part filled in; a whole one must
// still open, whatever the checks for cuts look at. Journals (the fuzzer's seeds, real ones,
// and what it found) replay to a state the table can hold, which a snapshot gives back whole.
#include "core/exchange/companionfile.h"
#include "core/journal/journalreader.h"
#include "core/picture/pictureloader.h"
#include "support/testpictures.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QImageWriter>
#include <QtEndian>
#include <QtTest>

namespace {
QString regression(const QString &name)
{
    return QStringLiteral(VENALIS_FUZZ_DIR "/regressions/") + name;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

QImage pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 37) & 255, (y * 23) & 255, ((x ^ y) * 11) & 255));
    }
    return image;
}

QByteArray encoded(const QImage &image, const char *format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        qFatal("cannot write %s: %s", format, qPrintable(writer.errorString()));
    return bytes;
}

// A run-length coded BMP of `height` rows of `width` pixels, each row two runs; with or
// without the end-of-bitmap code.
QByteArray runLengthBmp(int width, int height, bool fourBits, bool endCode)
{
    QByteArray codes;
    for (int row = 0; row < height; ++row) {
        codes.append(char(width / 2)).append(char(fourBits ? 0x12 : 0x01));
        codes.append(char(width - width / 2)).append(char(fourBits ? 0x34 : 0x02));
        codes.append('\0').append('\0');
    }
    if (endCode)
        codes += QByteArray("\0\1", 2);
    const int colours = fourBits ? 16 : 256;
    const int offset = 54 + 4 * colours;
    QByteArray file(offset, '\0');
    auto *bytes = reinterpret_cast<uchar *>(file.data());
    bytes[0] = 'B';
    bytes[1] = 'M';
    qToLittleEndian<quint32>(offset + codes.size(), bytes + 2);
    qToLittleEndian<quint32>(offset, bytes + 10);
    qToLittleEndian<quint32>(40, bytes + 14);
    qToLittleEndian<qint32>(width, bytes + 18);
    qToLittleEndian<qint32>(height, bytes + 22);
    qToLittleEndian<quint16>(1, bytes + 26);
    qToLittleEndian<quint16>(fourBits ? 4 : 8, bytes + 28);
    qToLittleEndian<quint32>(fourBits ? 2 : 1, bytes + 30);
    qToLittleEndian<quint32>(codes.size(), bytes + 34);
    for (int i = 0; i < colours; ++i)
        qToLittleEndian<quint32>(qRgb(i * 40 & 255, 255 - i, i * 90 & 255), bytes + 54 + 4 * i);
    return file + codes;
}

// The JPEG with a segment in front whose length field says 0: decoders skip what follows up to
// the next marker.
QByteArray jpegWithEmptySegment(const QByteArray &jpeg)
{
    return jpeg.left(2) + QByteArray("\xff\xe0\x00\x00JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 18) + jpeg.mid(2);
}
} // namespace

class TestFuzzRegressions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fuzzerFindings_data();
    void fuzzerFindings();
    void companionFindings_data();
    void companionFindings();
    void cutOffPicturesRefused_data();
    void cutOffPicturesRefused();
    void wholePicturesOpen_data();
    void wholePicturesOpen();
    void bmpLastRowWithoutPadding_data();
    void bmpLastRowWithoutPadding();
    void journals_data();
    void journals();

private:
    QString write(const QString &name, const QByteArray &bytes);
    QTemporaryDir m_dir;
};

void TestFuzzRegressions::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

QString TestFuzzRegressions::write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestFuzzRegressions::fuzzerFindings_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("cut");
    QTest::addColumn<QString>("description");
    // Empty where the input itself opens.
    QTest::addColumn<QString>("wholeDescription");

    // The picture fuzzer opens each input, then a copy cut where the bytes say; these copies
    // opened with part of the picture missing.
    QTest::newRow("progressive JPEG cut between two scans")
        << "picture/progressive.jpg" << 275 << "JPEG file cut off after 275 bytes" << QString();
    QTest::newRow("BMP with a header size the decoder reads as the oldest, no data offset")
        << "picture/unlisted-header-size.bmp" << 115 << "BMP file cut off: 115 of 232 bytes" << QString();
    // The input's scan data is itself a few bits short, which Qt's reader did not report after
    // its warning about the stray bytes of the empty segment: the decoder fills the lost pixels
    // in, so it is refused whole too. A sound picture with such a segment is among the fixtures
    // below.
    const QString shortScan = QStringLiteral("Corrupt JPEG data: premature end of data segment");
    QTest::newRow("JPEG whose first segment claims no length")
        << "picture/empty-app0.jpg" << 292 << shortScan << shortScan;
}

void TestFuzzRegressions::fuzzerFindings()
{
    QFETCH(QString, input);
    QFETCH(int, cut);
    QFETCH(QString, description);
    QFETCH(QString, wholeDescription);
    const QByteArray bytes = fileBytes(regression(input));
    const QString name = QFileInfo(input).fileName();

    const PictureLoad whole = loadPicture(write(name, bytes));
    if (wholeDescription.isEmpty()) {
        QVERIFY2(!whole.failure, whole.failure ? qPrintable(whole.failure->description) : "");
    } else {
        QVERIFY(whole.failure);
        QCOMPARE(whole.failure->description, wholeDescription);
    }

    const PictureLoad damaged = loadPicture(write(QStringLiteral("cut-") + name, bytes.left(cut)));
    QVERIFY(damaged.image.isNull());
    QVERIFY(damaged.failure);
    QCOMPARE(damaged.failure->code, Failure::InvalidPicture);
    QCOMPARE(damaged.failure->description, description);
}

void TestFuzzRegressions::companionFindings_data()
{
    QTest::addColumn<QString>("input");
    const QStringList inputs = QDir(regression(QStringLiteral("companion"))).entryList(QDir::Files, QDir::Name);
    for (const QString &input : inputs)
        QTest::newRow(qPrintable(input)) << QStringLiteral("companion/") + input;
}

// Each input as the companion fuzzer takes it: "$SUM" stands for the data file's checksum.
// A picture ":x" was read as one of Qt's resources and came back different on each save.
void TestFuzzRegressions::companionFindings()
{
    QFETCH(QString, input);
    const QByteArray data = "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14";
    const QString folder = QStringLiteral("/fuzz/wings");
    QByteArray companion = fileBytes(regression(input));
    companion.replace("$SUM", QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
    const exchange::CompanionRead read = exchange::parseCompanion(companion, data, folder);
    QCOMPARE(read.status, exchange::CompanionStatus::Read);
    QVERIFY(!read.pictures.isEmpty());
    for (const exchange::PictureRecord &picture : read.pictures)
        QVERIFY2(picture.path.startsWith(folder + u'/'), qPrintable(picture.path));
    const QByteArray again = exchange::companionBytes(data, read.pictures, folder);
    QCOMPARE(exchange::parseCompanion(again, data, folder).pictures, read.pictures);
    QCOMPARE(exchange::companionBytes(data, read.pictures, folder), again);
}

void TestFuzzRegressions::cutOffPicturesRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("description");

    const QImage picture = pattern(64, 48);
    const QByteArray jpeg = encoded(picture, "jpeg");
    // Cut before the scan's parameters: the decoder reads its own stand-in end marker for them.
    QTest::newRow("JPEG cut inside its scan header")
        << "sos.jpg" << jpeg.left(jpegMarker(jpeg, '\xda', 1) + 12) << "JPEG file cut off";
    QTest::newRow("JPEG cut just before its end marker")
        << "end.jpg" << jpeg.left(jpeg.size() - 2) << "JPEG file cut off";
    QTest::newRow("JPEG cut inside its end marker") << "end1.jpg" << jpeg.chopped(1) << "JPEG file cut off";

    const QByteArray emptySegment = jpegWithEmptySegment(jpeg);
    QTest::newRow("JPEG whose first segment claims no length, cut before its end marker")
        << "empty-app0.jpg" << emptySegment.chopped(2) << "JPEG file cut off";

    const QByteArray progressive = encoded(picture, "jpeg", true);
    QTest::newRow("progressive JPEG cut before its second scan")
        << "scan2.jpg" << progressive.left(jpegMarker(progressive, '\xda', 2)) << "JPEG file cut off";
    QTest::newRow("progressive JPEG cut before its last scan")
        << "last.jpg" << progressive.left(progressive.lastIndexOf("\xff\xda")) << "JPEG file cut off";

    for (const bool fourBits : {false, true}) {
        const QByteArray bmp = runLengthBmp(20, 12, fourBits, true);
        const QString kind = fourBits ? QStringLiteral("4-bit") : QStringLiteral("8-bit");
        // The codes follow the palette, six bytes a row: three rows of twelve are there.
        const int codes = 54 + 4 * (fourBits ? 16 : 256);
        QTest::addRow("%s run-length BMP cut after three rows", qPrintable(kind))
            << "rle.bmp" << bmp.left(codes + 6 * 3) << "BMP file cut off";
        QTest::addRow("%s run-length BMP cut inside its palette", qPrintable(kind))
            << "palette.bmp" << bmp.left(60) << "";
    }

    const QByteArray gif = fileBytes(QStringLiteral(VENALIS_FUZZ_DIR "/corpus/picture/tiny.gif"));
    QTest::newRow("GIF cut inside its picture data")
        << "data.gif" << gif.left(gif.size() - 6) << "GIF file cut off";
    QTest::newRow("GIF cut before the end of its picture data")
        << "terminator.gif" << gif.left(gif.size() - 2) << "GIF file cut off";

    const QByteArray xbm = encoded(pattern(40, 30).convertToFormat(QImage::Format_Mono), "xbm");
    QTest::newRow("XBM cut inside its values")
        << "half.xbm" << xbm.left(xbm.size() / 2) << "XBM file cut off";
    QTest::newRow("XBM cut inside its last value")
        << "last.xbm" << xbm.left(xbm.lastIndexOf("0x") + 3) << "XBM file cut off";
}

void TestFuzzRegressions::cutOffPicturesRefused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, description);
    const PictureLoad load = loadPicture(write(name, bytes));
    QVERIFY(load.image.isNull());
    QVERIFY(load.failure);
    QCOMPARE(load.failure->code, Failure::InvalidPicture);
    QVERIFY(!load.failure->description.isEmpty());
    QVERIFY2(load.failure->description.contains(description), qPrintable(load.failure->description));
}

void TestFuzzRegressions::wholePicturesOpen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");

    const QImage picture = pattern(64, 48);
    const QByteArray jpeg = encoded(picture, "jpeg");
    QTest::newRow("JPEG") << "whole.jpg" << jpeg << QSize(64, 48);
    QTest::newRow("progressive JPEG")
        << "whole-progressive.jpg" << encoded(picture, "jpeg", true) << QSize(64, 48);
    // Some cameras and scanners append data after the end marker.
    QTest::newRow("JPEG with bytes after its end")
        << "trailer.jpg" << jpeg + QByteArray(300, '\0') << QSize(64, 48);
    // An embedded thumbnail holds an end marker of its own, inside a segment.
    QByteArray thumbnail("\xff\xe1\x00\x0cThumb\xff\xd8\xff\xd9\x00", 14);
    QTest::newRow("JPEG with a thumbnail before its picture")
        << "thumbnail.jpg" << jpeg.left(2) + thumbnail + jpeg.mid(2) << QSize(64, 48);
    QTest::newRow("JPEG whose first segment claims no length")
        << "empty-app0.jpg" << jpegWithEmptySegment(jpeg) << QSize(64, 48);

    QTest::newRow("8-bit run-length BMP") << "rle8.bmp" << runLengthBmp(20, 12, false, true) << QSize(20, 12);
    QTest::newRow("4-bit run-length BMP") << "rle4.bmp" << runLengthBmp(21, 12, true, true) << QSize(21, 12);
    // Every row is there; only the code saying so is missing.
    QTest::newRow("run-length BMP without its end code")
        << "noend.bmp" << runLengthBmp(20, 12, false, false) << QSize(20, 12);

    const QByteArray gif = fileBytes(QStringLiteral(VENALIS_FUZZ_DIR "/corpus/picture/tiny.gif"));
    QTest::newRow("GIF") << "whole.gif" << gif << QSize(8, 8);
    QTest::newRow("GIF without its trailer") << "trailer.gif" << gif.chopped(1) << QSize(8, 8);
    QTest::newRow("XBM") << "whole.xbm"
                         << encoded(pattern(40, 30).convertToFormat(QImage::Format_Mono), "xbm")
                         << QSize(40, 30);
}

void TestFuzzRegressions::wholePicturesOpen()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    const PictureLoad load = loadPicture(write(name, bytes));
    QVERIFY2(!load.failure, load.failure ? qPrintable(load.failure->description) : "");
    QCOMPARE(load.image.size(), size);
}

void TestFuzzRegressions::bmpLastRowWithoutPadding_data()
{
    QTest::addColumn<QByteArray>("whole");
    QTest::addColumn<int>("missing");

    // Some writers leave out the last row's padding; Qt's reader then dropped that row, and
    // the picture opened with its top row lost.
    const QByteArray finding = fileBytes(regression(QStringLiteral("picture/offset-inside-header.bmp")));
    QTest::newRow("fuzzer finding: data offset inside the header, 2 x 8 at 24 bits")
        << finding << int(finding.size() - 117);
    for (const int width : {1, 2, 3, 5, 7}) {
        const QByteArray bmp = encoded(pattern(width, 4), "bmp");
        const int padding = (4 - width * 3 % 4) % 4;
        for (int missing = 1; missing <= padding; ++missing)
            QTest::addRow("24 bits, %d wide, %d of %d padding bytes missing", width, missing, padding)
                << bmp << missing;
    }
}

void TestFuzzRegressions::bmpLastRowWithoutPadding()
{
    QFETCH(QByteArray, whole);
    QFETCH(int, missing);
    const PictureLoad reference = loadPicture(write(QStringLiteral("whole.bmp"), whole));
    QVERIFY(!reference.failure);
    const PictureLoad unpadded = loadPicture(write(QStringLiteral("unpadded.bmp"), whole.chopped(missing)));
    QVERIFY2(!unpadded.failure, unpadded.failure ? qPrintable(unpadded.failure->description) : "");
    QCOMPARE(unpadded.image.convertToFormat(QImage::Format_ARGB32),
        reference.image.convertToFormat(QImage::Format_ARGB32));
}

void TestFuzzRegressions::journals_data()
{
    QTest::addColumn<QString>("path");
    for (const char *folder : {"/corpus/journal", "/regressions/journal"}) {
        const QDir dir(QStringLiteral(VENALIS_FUZZ_DIR) + QLatin1String(folder));
        for (const QString &name : dir.entryList(QDir::Files))
            QTest::newRow(qPrintable(QLatin1String(folder + 1) + QLatin1Char('/') + name))
                << dir.filePath(name);
    }
}

void TestFuzzRegressions::journals()
{
    QFETCH(QString, path);
    const journal::ReadResult result = journal::replay(fileBytes(path));
    QCOMPARE(result.note.isEmpty(),
        result.status == journal::ReadResult::Whole || result.status == journal::ReadResult::CutShort);
    if (result.status == journal::ReadResult::Unreadable)
        return;
    QVERIFY(result.state.row >= 1 && result.state.row <= journal::Rows);
    QVERIFY(result.state.col >= 1 && result.state.col <= journal::Columns);
    const QByteArray again = journal::encodeRecord(journal::Header {}, QDateTime(), 0)
        + journal::encodeRecord(journal::Snapshot {result.state}, QDateTime(), 1);
    const journal::ReadResult reread = journal::replay(again);
    QCOMPARE(reread.status, journal::ReadResult::Whole);
    QVERIFY(reread.state == result.state);
}

QTEST_GUILESS_MAIN(TestFuzzRegressions)
#include "tst_fuzzregressions.moc"
