// Reading wing pictures: the formats accepted, and every kind of bad file refused with the
// right failure and a description that says what is wrong. Each fixture is made here.
#include "core/picture/pictureloader.h"

#include <QImageReader>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
// Derives every pixel from its coordinates, so lossless round trips can be compared pixel by
// pixel.
QImage pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // Format_RGB32 stores one QRgb per pixel, so a scan line can be written as an array of
        // them.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb((x * 7) & 255, (y * 5) & 255, (x + y) & 255);
    }
    return image;
}

// Encodes into memory through a QBuffer, so a fixture can be cut or patched before it is written.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // A failed or short write stops the whole run, because every later check would read a wrong
    // fixture.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write fixture %s", qPrintable(path));
    return path;
}

// A JPEG whose frame header claims width x height pixels and holds no more than an 8 x 8 picture.
QByteArray jpegClaiming(int width, int height)
{
    QImage tiny(8, 8, QImage::Format_RGB32);
    tiny.fill(Qt::red);
    QByteArray bytes = encoded(tiny, "JPEG");
    // The baseline frame marker FF C0 is followed by a two-byte length and a one-byte precision.
    // Height therefore sits big-endian at +5 and +6 and width at +7 and +8, so 15000 is written as
    // 0x3A, 0x98.
    const qsizetype frame = bytes.indexOf("\xff\xc0");
    if (frame < 0)
        qFatal("no baseline frame header");
    bytes[frame + 5] = char(height >> 8);
    bytes[frame + 6] = char(height & 255);
    bytes[frame + 7] = char(width >> 8);
    bytes[frame + 8] = char(width & 255);
    return bytes;
}

QByteArray bmpHeader(qint32 width, qint32 height, quint16 bits, quint32 compression)
{
    // The header is 14 bytes of file header plus 40 of info header, and any field not set here
    // stays zero. The pixel data begins at 54, directly after the headers, and a negative height
    // marks top-down rows.
    QByteArray header(54, '\0');
    auto *bytes = reinterpret_cast<uchar *>(header.data());
    bytes[0] = 'B';
    bytes[1] = 'M';
    qToLittleEndian<quint32>(54, bytes + 10);
    qToLittleEndian<quint32>(40, bytes + 14);
    qToLittleEndian<qint32>(width, bytes + 18);
    qToLittleEndian<qint32>(height, bytes + 22);
    qToLittleEndian<quint16>(1, bytes + 26);
    qToLittleEndian<quint16>(bits, bytes + 28);
    qToLittleEndian<quint32>(compression, bytes + 30);
    return header;
}
} // namespace

class TestPictureLoader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void reads_data();
    void reads();
    void refuses_data();
    void refuses();
    void refusesFolder();
    void refusesUnreadableFile();
    void refusesNamedPipe();
    void cutOffJpegFoundDespiteLoggingRules();
    void othersMessagesStillReachTheirHandler();
    void allocationLimitFitsLargestScan();
    void bmpShortfall_data();
    void bmpShortfall();

private:
    // One temporary folder serves all the tests and is removed with the test object. Each fixture
    // has its own name, so tests do not see each other's files.
    QTemporaryDir m_dir;
};

void TestPictureLoader::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestPictureLoader::reads_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");

    QTest::newRow("jpeg") << "wing.jpg" << QByteArray("JPEG");
    QTest::newRow("bmp") << "wing.bmp" << QByteArray("BMP");
    QTest::newRow("capitals") << "WING01.JPG" << QByteArray("JPEG");
    QTest::newRow("png") << "wing.png" << QByteArray("PNG");
    // The content decides, not the name.
    QTest::newRow("png named .jpg") << "png-inside.jpg" << QByteArray("PNG");
    // TIFF and WebP rows are added only when this Qt build can read those formats, so a missing
    // plugin does not fail the test.
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    if (formats.contains("tiff"))
        QTest::newRow("tiff") << "wing.tif" << QByteArray("TIFF");
    if (formats.contains("webp"))
        QTest::newRow("webp") << "wing.webp" << QByteArray("WEBP");
}

void TestPictureLoader::reads()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    const QImage picture = pattern(300, 200);
    const QString path = writeFile(m_dir, name, encoded(picture, format.constData()));
    const PictureLoad load = loadPicture(path);
    QVERIFY2(!load.failure, load.failure ? qPrintable(load.failure->description) : "");
    QCOMPARE(load.image.size(), QSize(300, 200));
    // JPEG and WebP are lossy, so only the size is compared for them.
    if (format != "JPEG" && format != "WEBP")
        QCOMPARE(load.image.pixel(123, 45), picture.pixel(123, 45));
}

// Each case names a failure code and a part of its description, matched regardless of case. For
// the cut-off PNG the part is empty, so any non-empty description passes.
void TestPictureLoader::refuses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("descriptionPart");

    const QImage picture = pattern(400, 300);
    const QByteArray jpeg = encoded(picture, "JPEG");
    const QByteArray bmp = encoded(picture, "BMP");
    const QByteArray png = encoded(picture, "PNG");

    QTest::newRow("empty") << "empty.jpg" << QByteArray() << Failure::InvalidPicture << "empty";
    QTest::newRow("text named .jpg") << "notes.jpg" << QByteArray("Wing 12, left side.\r\n")
                                     << Failure::InvalidPicture << "Unsupported image format";
    QTest::newRow("cut-off jpeg") << "cut.jpg" << jpeg.left(jpeg.size() / 2) << Failure::InvalidPicture
                                  << "premature end";
    QTest::newRow("cut-off bmp") << "cut.bmp" << bmp.left(bmp.size() / 2) << Failure::InvalidPicture
                                 << "cut off";
    // Removes one byte plus the row padding, so the cut lands in pixel data: 400 pixels of 3 bytes
    // make 1200, a multiple of 4, so exactly one byte goes.
    QTest::newRow("bmp one byte short")
        << "short.bmp" << bmp.left(bmp.size() - 1 - (400 * 3) % 4) << Failure::InvalidPicture << "cut off";
    QTest::newRow("cut-off png") << "cut.png" << png.left(png.size() / 2) << Failure::InvalidPicture << "";
    // Both claims fit the two-byte size fields, while the file holds only 8 x 8 pixels. The
    // description must name 65000 x 65000, and 15000 x 14000, which is 210 million pixels, must
    // still be refused as too large.
    QTest::newRow("jpeg claiming 65000 x 65000") << "absurd.jpg" << jpegClaiming(65000, 65000)
                                                 << Failure::InvalidPicture << "too large: 65000 x 65000";
    QTest::newRow("jpeg claiming 15000 x 14000")
        << "huge.jpg" << jpegClaiming(15000, 14000) << Failure::InvalidPicture << "too large";
}

void TestPictureLoader::refuses()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    QFETCH(QString, descriptionPart);
    const PictureLoad load = loadPicture(writeFile(m_dir, name, bytes));
    QVERIFY(load.image.isNull());
    QVERIFY(load.failure);
    QCOMPARE(load.failure->code, code);
    QVERIFY(!load.failure->description.isEmpty());
    QVERIFY2(load.failure->description.contains(descriptionPart, Qt::CaseInsensitive),
        qPrintable(load.failure->description));
}

void TestPictureLoader::refusesFolder()
{
    // A folder with a picture's name is a path problem and its description says "folder"; a
    // missing file gets its own code and names the file.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("scans.jpg")));
    const PictureLoad load = loadPicture(m_dir.filePath(QStringLiteral("scans.jpg")));
    QVERIFY(load.failure);
    QCOMPARE(load.failure->code, Failure::PathFileAccess);
    QVERIFY(load.failure->description.contains(QLatin1String("folder")));

    const PictureLoad missing = loadPicture(m_dir.filePath(QStringLiteral("no-such-wing.jpg")));
    QVERIFY(missing.failure);
    QCOMPARE(missing.failure->code, Failure::FileNotFound);
    QVERIFY(missing.failure->description.contains(QLatin1String("no-such-wing.jpg")));
}

void TestPictureLoader::refusesUnreadableFile()
{
    const QString path = writeFile(m_dir, QStringLiteral("locked.jpg"), encoded(pattern(20, 20), "JPEG"));
    // The owner can write but not read. If this process can still open the file, as root can,
    // there is nothing to refuse.
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    QFile probe(path);
    if (probe.open(QIODevice::ReadOnly))
        QSKIP("this user reads files without read permission (root); nothing to refuse");
    const PictureLoad load = loadPicture(path);
    QVERIFY(load.failure);
    QCOMPARE(load.failure->code, Failure::PathFileAccess);
    QVERIFY(load.failure->description.contains(QLatin1String("locked.jpg")));
}

void TestPictureLoader::refusesNamedPipe()
{
#ifdef Q_OS_UNIX
    const QString path = m_dir.filePath(QStringLiteral("piped-wing.jpg"));
    // mkfifo returns 0 on success, and 0600 gives the owner read and write.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Held open for reading and writing, with bytes waiting in it, so that a loader that does
    // open the pipe gets an answer instead of waiting forever: it must not get that far.
    const int held = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
    QVERIFY(held >= 0);
    QCOMPARE(::write(held, "not a picture", 13), ssize_t(13));
    // The descriptor stays open until after the load, so the pipe has a writer the whole time.
    const PictureLoad load = loadPicture(path);
    ::close(held);
    QVERIFY(load.failure);
    QCOMPARE(load.failure->code, Failure::PathFileAccess);
    QVERIFY2(load.failure->description.contains(QLatin1String("Not a regular file")),
        qPrintable(load.failure->description));
    QVERIFY(load.failure->description.contains(QLatin1String("piped-wing.jpg")));
#else
    QSKIP("named pipes in the file system are a POSIX thing");
#endif
}

void TestPictureLoader::cutOffJpegFoundDespiteLoggingRules()
{
    // The only sign of a cut-off JPEG is the decoder's warning; switching warnings off must not
    // let the grey picture through.
    const QByteArray jpeg = encoded(pattern(400, 300), "JPEG");
    const QString path = writeFile(m_dir, QStringLiteral("quiet.jpg"), jpeg.left(jpeg.size() * 2 / 3));
    // The rules are reset straight after the load, before any check that could end the test and
    // leave the warnings off for later tests.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*.warning=false"));
    const PictureLoad load = loadPicture(path);
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(load.failure);
    QCOMPARE(load.failure->code, Failure::InvalidPicture);
    QVERIFY(load.failure->description.contains(QLatin1String("premature end"), Qt::CaseInsensitive));
}

namespace {
// Declared at file scope because a QtMessageHandler is a plain function pointer and cannot
// capture.
QStringList handled;
void recordingHandler(QtMsgType, const QMessageLogContext &, const QString &text)
{
    handled << text;
}
} // namespace

void TestPictureLoader::othersMessagesStillReachTheirHandler()
{
    const QByteArray jpeg = encoded(pattern(400, 300), "JPEG");
    const QString path = writeFile(m_dir, QStringLiteral("handler.jpg"), jpeg.left(jpeg.size() / 2));
    handled.clear();
    // qInstallMessageHandler returns the handler it replaced. Putting the old one back must hand
    // ours back, which shows the load left the installed handler as it found it.
    const QtMessageHandler previous = qInstallMessageHandler(&recordingHandler);
    loadPicture(path);
    qWarning("after the load");
    const QtMessageHandler restored = qInstallMessageHandler(previous);
    QVERIFY(restored == &recordingHandler);
    // The decoder's warning was taken by the loader; the program's own still arrives.
    QCOMPARE(handled, QStringList {QStringLiteral("after the load")});
}

void TestPictureLoader::allocationLimitFitsLargestScan()
{
    // The limit in megabytes, times 1024 * 1024, must hold the largest allowed picture at 4 bytes
    // a pixel while staying under 800.
    QVERIFY(qint64(pictureAllocationLimitMegabytes()) * 1024 * 1024 >= maximumPicturePixels * 4);
    QVERIFY(pictureAllocationLimitMegabytes() < 800);
    // Any load, here a small PNG, must leave QImageReader's process-wide allocation limit at this
    // value.
    loadPicture(writeFile(m_dir, QStringLiteral("limit.png"), encoded(pattern(10, 10), "PNG")));
    QCOMPARE(QImageReader::allocationLimit(), pictureAllocationLimitMegabytes());
}

void TestPictureLoader::bmpShortfall_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<qint64>("fileSize");
    QTest::addColumn<bool>("short");

    // 24 bits, 10 x 4: rows of 30 bytes padded to 32.
    QTest::newRow("complete") << bmpHeader(10, 4, 24, 0) << qint64(54 + 32 * 4) << false;
    // 54 + 96 + 30 = 180 bytes. Only the last row's 2 padding bytes are missing, and that does not
    // count as short.
    QTest::newRow("last row unpadded") << bmpHeader(10, 4, 24, 0) << qint64(54 + 32 * 3 + 30) << false;
    QTest::newRow("last row short") << bmpHeader(10, 4, 24, 0) << qint64(54 + 32 * 3 + 29) << true;
    // A negative height still means 4 rows, stored top to bottom, so 2 rows of 32 bytes are only
    // half the data.
    QTest::newRow("top-down rows") << bmpHeader(10, -4, 24, 0) << qint64(54 + 32 * 2) << true;
    // With 32 bits and compression 3, rows are 40 bytes with no padding, and only 2 of the 4 rows
    // are present.
    QTest::newRow("bit fields") << bmpHeader(10, 4, 32, 3) << qint64(54 + 40 * 2) << true;
    // The header does not fix the size of run-length coded data, so no shortfall is reported.
    QTest::newRow("run-length coded, left to the decoder") << bmpHeader(10, 4, 8, 1) << qint64(60) << false;
    QTest::newRow("not a bmp") << QByteArray("GIF89a").leftJustified(54, '\0') << qint64(10) << false;
    QTest::newRow("header too short") << QByteArray("BM") << qint64(2) << false;
    // Width and height near their limits must not overflow the arithmetic.
    QTest::newRow("huge claim") << bmpHeader(2147483647, 2147483647, 32, 0) << qint64(100) << true;
}

void TestPictureLoader::bmpShortfall()
{
    QFETCH(QByteArray, header);
    QFETCH(qint64, fileSize);
    // has_value is true when a shortfall is reported, and must match the "short" column.
    QTEST(::bmpShortfall(header, fileSize).has_value(), "short");
}

QTEST_GUILESS_MAIN(TestPictureLoader)
#include "tst_pictureloader.moc"
