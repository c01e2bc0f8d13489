// The row-by-row JPEG decoder: the same pixels as Qt's reader for every kind of JPEG a scanner
// or camera writes, rows that are final once announced, cancelling, and damaged files refused
// even after their rows were shown. Fixtures are encoded here with libjpeg.
#include "core/picture/jpegdecoder.h"
#include "core/picture/pictureloader.h"
#include "support/testpictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QtTest>
#include <cstdio>
#include <thread>

#include <jpeglib.h>

namespace {
// The three kinds `encode` writes: RGB with three components, greyscale with one, and CMYK with
// four.
enum class Kind { Colour, Grey, Inks };

// A default `Encoding {}` is a baseline colour JPEG at 4:2:0 without restart markers, as the "one
// pixel" and `refused` fixtures use it.
struct Encoding
{
    // Sampling is applied only for Colour, so `across` and `down` are ignored for Grey and Inks.
    Kind kind = Kind::Colour;
    // Luma samples per chroma sample, across and down: 2 x 2 is 4:2:0, 1 x 1 is 4:4:4.
    int across = 2;
    int down = 2;
    // When set, `encode` asks libjpeg for its simple progressive scan script.
    bool progressive = false;
    // Rows between restart markers; 0 for none.
    int restartRows = 0;
};

// A picture with detail at every scale, so that any difference in upsampling or the inverse
// transform shows.
QImage pattern(int width, int height)
{
    // RGB32 is the layout `encode` reads each pixel from as a QRgb.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb((x * 37 + y) & 255, (y * 23) & 255, ((x ^ y) * 11) & 255);
    }
    return image;
}

// Encodes through libjpeg into a memory buffer, one scanline per call, with the colour space,
// sampling, restart interval and progression taken from `encoding`.
QByteArray encode(const QImage &picture, const Encoding &encoding)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(picture.width());
    info.image_height = JDIMENSION(picture.height());
    // Must agree with `in_color_space` below, since the row buffer is packed with this many bytes
    // per pixel.
    const int components = encoding.kind == Kind::Grey ? 1 : encoding.kind == Kind::Inks ? 4 : 3;
    info.input_components = components;
    info.in_color_space = encoding.kind == Kind::Grey ? JCS_GRAYSCALE
        : encoding.kind == Kind::Inks                 ? JCS_CMYK
                                                      : JCS_RGB;
    // Defaults come first because they overwrite sampling and restart settings; the fields set
    // after this survive.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    // Only the first component's factors change, so against the chroma components' 1 x 1 they give
    // the ratio, e.g. 2 x 1 for 4:2:2.
    if (encoding.kind == Kind::Colour) {
        info.comp_info[0].h_samp_factor = encoding.across;
        info.comp_info[0].v_samp_factor = encoding.down;
    }
    if (encoding.kind == Kind::Inks) {
        // Adobe's inverted inks, as Photoshop and most writers of CMYK JPEGs store them.
        info.write_Adobe_marker = TRUE;
    }
    // Zero keeps libjpeg from writing restart markers; the "restart markers" fixture uses 1.
    info.restart_in_rows = encoding.restartRows;
    if (encoding.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // One interleaved row, reused for every scanline, `components` bytes per pixel.
    std::vector<uchar> row(size_t(picture.width() * components));
    // `jpeg_write_scanlines` advances `next_scanline`, which also picks the source row.
    while (info.next_scanline < info.image_height) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(int(info.next_scanline)));
        for (int x = 0; x < picture.width(); ++x) {
            uchar *out = row.data() + x * components;
            if (encoding.kind == Kind::Grey) {
                out[0] = uchar(qGray(line[x]));
            } else if (encoding.kind == Kind::Inks) {
                out[0] = uchar(qRed(line[x]));
                out[1] = uchar(qGreen(line[x]));
                out[2] = uchar(qBlue(line[x]));
                // The fourth ink runs 200 to 231 in a 32-pixel cycle, so it is never constant
                // across a row.
                out[3] = uchar(200 + (x & 31));
            } else {
                out[0] = uchar(qRed(line[x]));
                out[1] = uchar(qGreen(line[x]));
                out[2] = uchar(qBlue(line[x]));
            }
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The bytes are copied out before the buffer `jpeg_mem_dest` allocated is freed.
    QByteArray bytes(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return bytes;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// Qt's own JPEG reader, forced to the "jpeg" format and converted to RGB32 so its bytes can be
// compared with the decoder's.
QImage qtReads(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

// On a failed `start`, `rowsReady` stays -1, `batches` stays empty and `image` stays null.
struct Decoded
{
    std::optional<Failure> failure;
    QImage image;
    // Each row count the decoder announced through its callback, in order.
    QList<int> batches;
    int rowsReady = -1;
};

// Decodes on this thread; `cancelAt` sets the cancel flag once that many rows are final.
Decoded decode(const QByteArray &bytes, int cancelAt = -1)
{
    Decoded result;
    JpegDecoder decoder;
    // A failure from `start` returns at once, before any row is decoded.
    if ((result.failure = decoder.start(bytes)))
        return result;
    std::atomic<int> rowsReady = -1;
    std::atomic<bool> cancel = false;
    // The cancel flag is raised inside the callback, so the decoder sees it only after that batch;
    // cancelling at 200 may thus stop at more than 200 rows.
    result.failure = decoder.decodeAll(rowsReady, cancel, [&](int rows) {
        result.batches << rows;
        if (cancelAt >= 0 && rows >= cancelAt)
            cancel = true;
    });
    // The atomic counter as the decoder left it, whether it finished, failed or was cancelled.
    result.rowsReady = rowsReady;
    result.image = decoder.image();
    return result;
}

} // namespace

// Lets `Encoding` be a QTest data column.
Q_DECLARE_METATYPE(Encoding)

class TestJpegDecoder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void samePixelsAsQt_data();
    void samePixelsAsQt();
    void rowsFinalOnceAnnounced_data();
    void rowsFinalOnceAnnounced();
    void cancelledHalfWay();
    void refused_data();
    void refused();
    void tooLargeRefusedBeforeAllocating();
    void decodersOnTwoThreads();
};

void TestJpegDecoder::samePixelsAsQt_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");

    // An invalid size skips the size check; only Qt's reading of the file is compared.
    QTest::newRow("samples/wing.jpg") << fileBytes(QStringLiteral(VENALIS_SAMPLES "/wing.jpg")) << QSize();
    // Sizes that leave part-filled blocks at the right and bottom edges.
    const QImage picture = pattern(203, 141);
    const struct
    {
        const char *name;
        // Aggregate order is kind, across, down, progressive, restartRows; fields left out keep
        // their defaults.
        Encoding encoding;
    } kinds[] = {
        {"4:2:0", {Kind::Colour, 2, 2}},
        {"4:2:2", {Kind::Colour, 2, 1}},
        {"4:4:4", {Kind::Colour, 1, 1}},
        {"greyscale", {Kind::Grey}},
        {"progressive 4:2:0", {Kind::Colour, 2, 2, true}},
        {"progressive 4:4:4", {Kind::Colour, 1, 1, true}},
        {"progressive greyscale", {Kind::Grey, 1, 1, true}},
        {"restart markers", {Kind::Colour, 2, 2, false, 1}},
        {"Adobe CMYK", {Kind::Inks, 1, 1}},
    };
    for (const auto &kind : kinds)
        QTest::newRow(kind.name) << encode(picture, kind.encoding) << picture.size();
    // The lambda is called on the spot, so the row holds Qt's encoding of the same picture at
    // quality 90.
    QTest::newRow("Qt's own writer") << [&] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPEG", 90);
        return bytes;
    }() << picture.size();
    // 1 x 1 leaves a single pixel inside a block that is otherwise padding.
    QTest::newRow("one pixel") << encode(pattern(1, 1), {}) << QSize(1, 1);
}

void TestJpegDecoder::samePixelsAsQt()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    const Decoded decoded = decode(bytes);
    QVERIFY2(!decoded.failure, decoded.failure ? qPrintable(decoded.failure->description) : "");
    const QImage expected = qtReads(bytes);
    QVERIFY(!expected.isNull());
    if (size.isValid())
        QCOMPARE(decoded.image.size(), size);
    QCOMPARE(decoded.image.format(), QImage::Format_RGB32);
    QCOMPARE(decoded.image.size(), expected.size());
    // Every byte, the alpha byte of Format_RGB32 (0xff) included.
    for (int y = 0; y < expected.height(); ++y) {
        const auto *got = decoded.image.constScanLine(y);
        const auto *want = expected.constScanLine(y);
        // A whole row at 4 bytes per pixel, alpha included; only on a mismatch is the first
        // differing pixel searched for.
        if (std::memcmp(got, want, size_t(expected.width()) * 4) != 0) {
            // The loop ends inside the row because `memcmp` already found a difference there.
            int x = 0;
            while (reinterpret_cast<const QRgb *>(got)[x] == reinterpret_cast<const QRgb *>(want)[x])
                ++x;
            QFAIL(qPrintable(QStringLiteral("pixel %1, %2: %3 instead of %4")
                                 .arg(x)
                                 .arg(y)
                                 .arg(reinterpret_cast<const QRgb *>(got)[x], 8, 16)
                                 .arg(reinterpret_cast<const QRgb *>(want)[x], 8, 16)));
        }
    }
}

void TestJpegDecoder::rowsFinalOnceAnnounced_data()
{
    QTest::addColumn<Encoding>("encoding");
    // Whether the first rows must come out within the first 16.
    QTest::addColumn<bool>("early");

    QTest::newRow("baseline 4:2:0") << Encoding {Kind::Colour, 2, 2} << true;
    QTest::newRow("baseline 4:4:4") << Encoding {Kind::Colour, 1, 1} << true;
    QTest::newRow("greyscale") << Encoding {Kind::Grey} << true;
    // Decoded whole first: rows come out only after every scan is in.
    QTest::newRow("progressive") << Encoding {Kind::Colour, 2, 2, true} << false;
}

void TestJpegDecoder::rowsFinalOnceAnnounced()
{
    QFETCH(Encoding, encoding);
    QFETCH(bool, early);
    // 301 is not a multiple of 16, so the last band of rows is only part filled.
    const QImage picture = pattern(120, 301);
    const QByteArray bytes = encode(picture, encoding);

    JpegDecoder decoder;
    QVERIFY(!decoder.start(bytes));
    QCOMPARE(decoder.size(), picture.size());
    QCOMPARE(decoder.isProgressive(), encoding.progressive);
    // What a window sharing the picture sees of the last announced row, when it is announced.
    const QImage shared = decoder.image();
    QList<int> batches;
    QList<QByteArray> lastRows;
    std::atomic<int> rowsReady = -1;
    // Never set: the decode must run to the end.
    const std::atomic<bool> cancel = false;
    const auto failure = decoder.decodeAll(rowsReady, cancel, [&](int rows) {
        // The counter is already stored when the callback runs, so a reader of `rowsReady` never
        // runs ahead of the announcement.
        QCOMPARE(rowsReady.load(), rows);
        batches << rows;
        // The last announced row as it looked at that moment: 120 pixels of 4 bytes.
        lastRows << QByteArray(reinterpret_cast<const char *>(shared.constScanLine(rows - 1)), 120 * 4);
    });
    QVERIFY(!failure);
    QCOMPARE(rowsReady.load(), picture.height());
    // A single batch would show nothing arriving row by row.
    QVERIFY(batches.size() > 1);
    QCOMPARE(batches.constLast(), picture.height());
    for (int i = 1; i < batches.size(); ++i)
        QVERIFY2(batches[i] > batches[i - 1], qPrintable(QStringLiteral("batch %1").arg(i)));
    // A window painting as rows arrive shows what the finished picture shows.
    for (int i = 0; i < batches.size(); ++i)
        QCOMPARE(lastRows[i],
            QByteArray(reinterpret_cast<const char *>(shared.constScanLine(batches[i] - 1)), 120 * 4));
    QVERIFY(shared.constBits() == decoder.image().constBits());
    if (early)
        QVERIFY(batches.constFirst() <= 16);
}

void TestJpegDecoder::cancelledHalfWay()
{
    const QImage picture = pattern(64, 400);
    // Progressive too: although its rows come out only after all scans, a cancel still stops short
    // of 400.
    for (const bool progressive : {false, true}) {
        const Decoded decoded = decode(encode(picture, {Kind::Colour, 2, 2, progressive}), 200);
        QVERIFY(decoded.failure);
        QCOMPARE(decoded.failure->code, Failure::Cancelled);
        QVERIFY(decoded.rowsReady >= 200 && decoded.rowsReady < 400);
        // The count announced last is the one left in `rowsReady`.
        QCOMPARE(decoded.batches.constLast(), decoded.rowsReady);
        // A cancelled picture is not handed on.
        QVERIFY(decoded.image.isNull());
    }
}

void TestJpegDecoder::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("description");
    // Whether every row had been decoded (and shown) before the fault was found.
    QTest::addColumn<bool>("allRowsShown");

    const QImage picture = pattern(96, 160);
    const QByteArray jpeg = encode(picture, {});
    const QByteArray progressive = encode(picture, {Kind::Colour, 2, 2, true});
    // With only the last bytes missing every row was decoded, yet the file is still refused and no
    // image handed on.
    QTest::newRow("cut before its end marker") << jpeg.chopped(2) << "JPEG file cut off after" << true;
    QTest::newRow("cut inside its end marker") << jpeg.chopped(1) << "JPEG file cut off after" << true;
    QTest::newRow("cut in the last rows' data")
        << jpeg.chopped(40) << "Corrupt JPEG data: premature end of data segment" << false;
    QTest::newRow("cut half-way") << jpeg.left(jpeg.size() / 2) << "premature end" << false;
    QTest::newRow("cut inside its scan header")
        << jpeg.left(jpegMarker(jpeg, '\xda') + 8) << "JPEG file cut off after" << false;
    QTest::newRow("progressive, cut between scans")
        << progressive.left(jpegMarker(progressive, '\xda', 3)) << "JPEG file cut off after" << false;
    QTest::newRow("progressive, cut before its end marker")
        << progressive.chopped(2) << "JPEG file cut off after" << false;
    // Bytes the scan's data does not account for: it may have been misread.
    QTest::newRow("stray bytes after its data")
        << jpeg.chopped(2) + QByteArray(40, '\x5a') + "\xff\xd9" << "extraneous bytes" << true;
    // A marker where scan data should be: the rest of the scan is lost.
    QByteArray marked = jpeg;
    // Two bytes 300 past the located marker are overwritten inside the scan data.
    marked[jpegMarker(jpeg, '\xda') + 300] = char(0xff);
    marked[jpegMarker(jpeg, '\xda') + 301] = char(0xd3);
    QTest::newRow("stray marker in its data") << marked << "Corrupt JPEG data" << false;
    QTest::newRow("not a JPEG") << QByteArray("GIF89a, or so it says") << "Not a JPEG file" << false;
    // An empty input is named with its length of 0 bytes.
    QTest::newRow("empty") << QByteArray() << "JPEG file cut off after 0 bytes" << false;
}

void TestJpegDecoder::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, description);
    QFETCH(bool, allRowsShown);
    const Decoded decoded = decode(bytes);
    QVERIFY(decoded.failure);
    QCOMPARE(decoded.failure->code, Failure::InvalidPicture);
    QVERIFY2(decoded.failure->description.contains(description), qPrintable(decoded.failure->description));
    // A refused picture is never handed on, even when all its rows were shown.
    QVERIFY(decoded.image.isNull());
    QCOMPARE(decoded.rowsReady == 160, allRowsShown);
}

void TestJpegDecoder::tooLargeRefusedBeforeAllocating()
{
    // A tiny file whose frame header claims 20000 x 12000 pixels (240 megapixels).
    QByteArray bytes = encode(pattern(8, 8), {});
    // Each size is written high byte first: 12000 is 46 then 224, 20000 is 78 then 32.
    const qsizetype frame = jpegMarker(bytes, '\xc0');
    bytes[frame + 5] = char(12000 >> 8);
    bytes[frame + 6] = char(12000 & 255);
    bytes[frame + 7] = char(20000 >> 8);
    bytes[frame + 8] = char(20000 & 255);
    JpegDecoder decoder;
    const auto failure = decoder.start(bytes);
    QVERIFY(failure);
    // The failure names 20000 by 12000, the order the expected value gives it.
    QCOMPARE(*failure, pictureTooLarge(20000, 12000));
    // Refused at `start`, so no image was allocated.
    QVERIFY(decoder.image().isNull());
}

void TestJpegDecoder::decodersOnTwoThreads()
{
    const QByteArray first = encode(pattern(300, 200), {});
    const QByteArray second = encode(pattern(200, 300), {Kind::Colour, 1, 1});
    Decoded a;
    Decoded b;
    // Each thread has its own decoder and writes only its own result; `join` comes before either
    // is read.
    std::thread other([&] { b = decode(second.left(second.size() / 2)); });
    a = decode(first);
    other.join();
    QVERIFY(!a.failure);
    // The whole file on this thread matches Qt exactly while the half file on the other fails, so
    // the two decoders do not disturb each other.
    QCOMPARE(a.image, qtReads(first));
    QVERIFY(b.failure);
    QVERIFY(b.failure->description.contains(QLatin1String("premature end")));
}

// Runs without a GUI application, since the decoder and Qt's JPEG reader are used here without any
// window.
QTEST_GUILESS_MAIN(TestJpegDecoder)
#include "tst_jpegdecoder.moc"
