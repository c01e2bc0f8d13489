// A folder of scans in the order the user numbered them, what is known of each picture, and
// the companion file that pairs a data file's wings with their pictures.
#include "core/exchange/commandlineexport.h"
#include "core/exchange/companionfile.h"
#include "core/exchange/picturefolder.h"
#include "core/exchange/picturerecord.h"
#include "core/measure/measurementtable.h"
#include "tst_datafile_fixtures.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace exchange;
using namespace fixtures;

// Registers PictureRecord with Qt's meta-type system, which QTest's data columns need for the
// values they carry, here in rowPicture_data's std::optional<PictureRecord> column.
Q_DECLARE_METATYPE(exchange::PictureRecord)

namespace {
// Effective user id 0 is root, who reads files whatever their permissions, so
// unreadableByPermission skips under it; on systems other than Unix the answer is always false.
bool runsAsRoot()
{
#ifdef Q_OS_UNIX
    return ::geteuid() == 0;
#else
    return false;
#endif
}

// A small picture file whose header states dotsPerMetre (0: the file states nothing).
QByteArray pictureBytes(const char *format, QSize size, int dotsPerMetre)
{
    // A plain filled picture is enough, since only the header's size and density are read back.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    // Even when no density is wanted, Qt is given one to write, because the code below strips it
    // from the encoded bytes afterwards.
    image.setDotsPerMeterX(dotsPerMetre > 0 ? dotsPerMetre : 3780);
    image.setDotsPerMeterY(dotsPerMetre > 0 ? dotsPerMetre : 3780);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An empty result means failure, and writePicture turns it into false, so a format Qt cannot
    // encode fails the test's QVERIFY instead of writing an empty file.
    if (!image.save(&buffer, format))
        return {};
    // With a density asked for, the bytes go out exactly as Qt wrote them.
    if (dotsPerMetre > 0)
        return bytes;
    // Qt always writes a density; take it out again the way other programs leave it out.
    if (qstrcmp(format, "jpg") == 0 && bytes.mid(6, 5) == QByteArrayLiteral("JFIF\0")) {
        bytes[13] = 0; // units: aspect ratio only
        bytes[14] = 0;
        bytes[15] = 1;
        bytes[16] = 0;
        bytes[17] = 1;
    } else if (qstrcmp(format, "bmp") == 0) {
        // Eight header bytes are zeroed; the statedResolution row "BMP stating nothing" expects a
        // file treated this way to give no resolution.
        for (int i = 38; i < 46; ++i)
            bytes[i] = 0;
    } else {
        // Only JPEG and BMP can be made to state nothing here; asking for 0 with any other format
        // gives an empty result, so every caller passes 0 only with "jpg" or "bmp".
        return {};
    }
    return bytes;
}

// False covers both a failed encoding (empty bytes) and a failed or short write.
bool writePicture(const QString &path, const char *format, QSize size, int dotsPerMetre)
{
    const QByteArray bytes = pictureBytes(format, size, dotsPerMetre);
    return !bytes.isEmpty() && writeBytes(path, bytes);
}

// Keeps the order of the paths given, so comparing against an expected list checks the order as
// well as the names.
QStringList namesOf(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names << QFileInfo(path).fileName();
    return names;
}

// Builds a record by hand with the same resolution on both axes; the default 0 leaves it without
// one, and the tests compare these records field by field or as a whole.
PictureRecord record(const QString &path, QSize size, double ppmm = 0, bool mixed = false)
{
    PictureRecord picture;
    picture.path = path;
    picture.size = size;
    picture.pixelsPerMillimetreX = ppmm;
    picture.pixelsPerMillimetreY = ppmm;
    picture.mixed = mixed;
    return picture;
}

// Two lines of fourteen tab-separated values, joined by CRLF with no line ending after the second.
// The companion tests hash these exact bytes, so changing any one of them makes an earlier
// companion no longer match.
const QByteArray twoWings = "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14\r\n"
                            "21\t22\t23\t24\t25\t26\t27\t28\t29\t30\t31\t32\t33\t34";
} // namespace

class TestExchange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this before each test function and before each data row, so every row starts in
    // a new empty folder and the old one is removed when the pointer is replaced.
    void init();

    // The extension after the last dot decides, without regard to case; a name that is nothing but
    // an extension, a longer extension, or the companion's ".pictures" ending is not a picture.
    void pictureNames_data();
    void pictureNames();
    void naturalOrder_data();
    void naturalOrder();
    void folderOrder();
    void neighbours_data();
    void neighbours();
    void unreadableByPermission();

    void statedResolution_data();
    void statedResolution();
    void decodedImageCannotTellUnknownResolution_data();
    void decodedImageCannotTellUnknownResolution();
    void recordFromHeaderMatchesDecodedImage();
    void notAPicture();
    void rowPicture_data();
    void rowPicture();

    void companionRoundTrip();
    void companionOfEditedDataFile();
    void dataFileWithoutCompanion();
    void damagedCompanion_data();
    void damagedCompanion();
    void movedWithItsPictures();
    void savedRowsBecomeLines();
    void noPicturesRemovesOldCompanion();

    void commandLine_data();
    void commandLine();
    void commandLineSaysWhatWasLeftOut();
    void namesBeginningWithAColon();
    void companionOfTheLongestNames_data();
    void companionOfTheLongestNames();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // Joined as text: QDir would take a name beginning with ':' for a built-in resource.
    QString path(const QString &name) const { return QDir::cleanPath(m_dir->path() + u'/' + name); }
    void makeFolder();
};

void TestExchange::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestExchange::pictureNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("picture");
    QTest::newRow("jpg") << "w.jpg" << true;
    QTest::newRow("JPEG capitals") << "W.JPEG" << true;
    QTest::newRow("mixed case tiff") << "scan.TiFf" << true;
    QTest::newRow("tif, bmp, png, webp") << "a.b.tif" << true;
    QTest::newRow("webp") << "a.WebP" << true;
    QTest::newRow("bee") << "wings.bee" << false;
    QTest::newRow("only an extension") << ".jpg" << false;
    QTest::newRow("no dot") << "jpg" << false;
    QTest::newRow("longer extension") << "w.jpgx" << false;
    QTest::newRow("companion") << "wings.bee.pictures" << false;
}

void TestExchange::pictureNames()
{
    QFETCH(QString, name);
    QFETCH(bool, picture);
    QCOMPARE(isPictureFileName(name), picture);
}

// In each row the first name must sort before the second. For example "wing2" comes before
// "wing10" because 2 is less than 10, although '1' sorts before '2' character by character. The
// 20-digit row holds numbers that do not fit in a 64-bit integer, yet they must still compare by
// value.
void TestExchange::naturalOrder_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("numbers by value") << "wing2.jpg"
                                      << "wing10.jpg";
    QTest::newRow("letters without case") << "Wing2.jpg"
                                          << "wing10.jpg";
    QTest::newRow("capital before small in a tie") << "WING2.jpg"
                                                   << "wing2.jpg";
    QTest::newRow("leading zeros tie") << "wing01.jpg"
                                       << "wing1.jpg";
    QTest::newRow("second number") << "bee3 wing9.jpg"
                                   << "bee3 wing12.jpg";
    QTest::newRow("first number decides") << "bee2 wing12.jpg"
                                          << "bee10 wing1.jpg";
    QTest::newRow("longer than 64 bits") << "w99999999999999999999.jpg"
                                         << "w100000000000000000000.jpg";
    QTest::newRow("prefix first") << "wing.jpg"
                                  << "wing1.jpg";
    QTest::newRow("non-ASCII without case") << "Ärmel2.jpg"
                                            << "ärmel10.jpg";
}

// Besides the order of each pair, the comparison must be asymmetric and false for a name against
// itself, as any sort that relies on it needs.
void TestExchange::naturalOrder()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QVERIFY(naturalLess(first, second));
    QVERIFY(!naturalLess(second, first));
    QVERIFY(!naturalLess(first, first));
}

// wing11 holds no picture, wing12 is cut to its first bytes, "a folder.jpg" is a folder,
// "gone.jpg" a link to nothing, "link.png" a link to a picture.
void TestExchange::makeFolder()
{
    // A mix of upper- and lower-case names and of numbers with one and two digits, so the folder's
    // order can only come out right through natural ordering.
    QVERIFY(writePicture(path(QStringLiteral("Wing1.bmp")), "bmp", {8, 6}, 0));
    QVERIFY(writePicture(path(QStringLiteral("wing2.jpg")), "jpg", {8, 6}, 23622));
    QVERIFY(writePicture(path(QStringLiteral("wing3 left side.jpg")), "jpg", {8, 6}, 0));
    QVERIFY(writePicture(path(QStringLiteral("Wing10.JPG")), "jpg", {8, 6}, 0));
    // A picture extension with text inside: it is listed by name but cannot be read, so
    // neighbourPicture has to step over it.
    QVERIFY(writeBytes(path(QStringLiteral("wing11.jpeg")), "not a picture at all"));
    // Only the eight signature bytes of a PNG, a file that begins like a picture and then ends.
    QVERIFY(writeBytes(path(QStringLiteral("wing12.png")), QByteArray("\x89PNG\r\n\x1a\n", 8)));
    QVERIFY(writePicture(path(QStringLiteral("wing20.png")), "png", {8, 6}, 11811));
    // Names without a picture extension, left out of the listing.
    QVERIFY(writeBytes(path(QStringLiteral("notes.txt")), "wing2 was torn"));
    QVERIFY(writeBytes(path(QStringLiteral("wings.bee")), twoWings));
    // A folder, a link to nothing and a link to a real picture, all with picture names: only the
    // last is listed, under the link's own name.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("a folder.jpg")));
    QVERIFY(QFile::link(path(QStringLiteral("nowhere.jpg")), path(QStringLiteral("gone.jpg"))));
    QVERIFY(QFile::link(path(QStringLiteral("wing20.png")), path(QStringLiteral("link.png"))));
}

// "link.png" sorts first because 'l' comes before 'w' regardless of case. The two unreadable files
// are still listed, since listing goes by name and never decodes, while notes.txt, wings.bee, the
// folder and the link to nothing are left out.
void TestExchange::folderOrder()
{
    makeFolder();
    const QStringList expected = {"link.png", "Wing1.bmp", "wing2.jpg", "wing3 left side.jpg", "Wing10.JPG",
        "wing11.jpeg", "wing12.png", "wing20.png"};
    const QStringList pictures = picturesInFolder(m_dir->path());
    QCOMPARE(namesOf(pictures), expected);
    QCOMPARE(pictures.first(), path(QStringLiteral("link.png")));
    QVERIFY(QFileInfo(pictures.first()).isAbsolute());
    // A folder that does not exist gives an empty list rather than a failure.
    QVERIFY(picturesInFolder(path(QStringLiteral("no such folder"))).isEmpty());
}

// The step is +1 or -1. "skipped" lists the unreadable pictures passed over, in the order they
// were walked. "wing5.jpg" is not in the folder: its neighbours are found by where it would sort,
// between "wing3 left side.jpg" and "Wing10.JPG". An empty expected name means there is no
// neighbour in that direction.
void TestExchange::neighbours_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("skipped");
    QTest::newRow("next") << "wing2.jpg" << 1 << "wing3 left side.jpg" << QStringList();
    QTest::newRow("previous") << "wing2.jpg" << -1 << "Wing1.bmp" << QStringList();
    QTest::newRow("next over two unreadable")
        << "Wing10.JPG" << 1 << "wing20.png" << QStringList {"wing11.jpeg", "wing12.png"};
    QTest::newRow("previous over two unreadable")
        << "wing20.png" << -1 << "Wing10.JPG" << QStringList {"wing12.png", "wing11.jpeg"};
    QTest::newRow("nothing after the last") << "wing20.png" << 1 << "" << QStringList();
    QTest::newRow("nothing before the first") << "link.png" << -1 << "" << QStringList();
    QTest::newRow("from a picture since deleted, next") << "wing5.jpg" << 1 << "Wing10.JPG" << QStringList();
    QTest::newRow("from a picture since deleted, previous")
        << "wing5.jpg" << -1 << "wing3 left side.jpg" << QStringList();
    QTest::newRow("from an unreadable one")
        << "wing11.jpeg" << 1 << "wing20.png" << QStringList {"wing12.png"};
}

void TestExchange::neighbours()
{
    QFETCH(QString, from);
    QFETCH(int, step);
    QFETCH(QString, expected);
    QFETCH(QStringList, skipped);
    makeFolder();
    const NeighbourPicture neighbour = neighbourPicture(path(from), step);
    // With no neighbour the path is empty, and so is its file name, which makes the comparison
    // with an empty expected name hold.
    QCOMPARE(QFileInfo(neighbour.path).fileName(), expected);
    // The full path is only compared when a neighbour is expected.
    if (!expected.isEmpty())
        QCOMPARE(neighbour.path, path(expected));
    QCOMPARE(namesOf(neighbour.skipped), skipped);
}

// Here a picture is unreadable because of its permissions rather than its content, and the skipped
// list must hold its full path.
void TestExchange::unreadableByPermission()
{
    if (runsAsRoot())
        QSKIP("root reads files whatever their permissions; the damaged files cover the skipping");
    QVERIFY(writePicture(path(QStringLiteral("w1.jpg")), "jpg", {8, 6}, 0));
    QVERIFY(writePicture(path(QStringLiteral("w2.jpg")), "jpg", {8, 6}, 0));
    QVERIFY(writePicture(path(QStringLiteral("w3.jpg")), "jpg", {8, 6}, 0));
    // No permission at all, not even for the owner.
    QVERIFY(QFile::setPermissions(path(QStringLiteral("w2.jpg")), QFileDevice::Permissions()));
    const NeighbourPicture neighbour = neighbourPicture(path(QStringLiteral("w1.jpg")), 1);
    QCOMPARE(neighbour.path, path(QStringLiteral("w3.jpg")));
    QCOMPARE(neighbour.skipped, QStringList {path(QStringLiteral("w2.jpg"))});
}

void TestExchange::statedResolution_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("dotsPerMetre");
    QTest::addColumn<double>("pixelsPerMillimetre"); // 0: none stated
    QTest::newRow("JPEG at 600 dpi") << "jpg" << 23622 << 600 / 25.4;
    QTest::newRow("JPEG at 1200 dpi") << "jpg" << 47244 << 1200 / 25.4;
    QTest::newRow("JPEG with an aspect ratio only") << "jpg" << 0 << 0.0;
    QTest::newRow("BMP at 600 dpi, back to whole inches") << "bmp" << 23622 << 600 / 25.4;
    QTest::newRow("BMP at 20 pixels per mm") << "bmp" << 20000 << 20.0;
    QTest::newRow("BMP stating nothing") << "bmp" << 0 << 0.0;
    QTest::newRow("PNG at 300 dpi") << "png" << 11811 << 300 / 25.4;
    QTest::newRow("TIFF at 2400 dpi") << "tif" << 94488 << 2400 / 25.4;
}

void TestExchange::statedResolution()
{
    QFETCH(QString, format);
    QFETCH(int, dotsPerMetre);
    QFETCH(double, pixelsPerMillimetre);
    const QString file = path(QStringLiteral("w.") + format);
    // Writing TIFF needs an image-format plugin, and the row is skipped when Qt cannot write it.
    if (format == QLatin1String("tif") && !QImageWriter::supportedImageFormats().contains("tif"))
        QSKIP("no TIFF plugin (qt6-image-formats-plugins)");
    QVERIFY(writePicture(file, format.toLatin1().constData(), {12, 9}, dotsPerMetre));
    const auto picture = readPictureRecord(file);
    QVERIFY(picture);
    QCOMPARE(picture->path, file);
    QCOMPARE(picture->size, QSize(12, 9));
    // hasResolution must be false exactly for the rows that expect 0.
    QCOMPARE(picture->hasResolution(), pixelsPerMillimetre > 0);
    if (pixelsPerMillimetre > 0) {
        QVERIFY(picture->pixelsPerMillimetre());
        QVERIFY(qAbs(*picture->pixelsPerMillimetre() - pixelsPerMillimetre) < 1e-9);
    }
}

// Why the resolution comes from the file header: the decoded image of a file that states
// none carries the default of every new image (which follows the screen), not a mark of
// "unknown".
void TestExchange::decodedImageCannotTellUnknownResolution_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("JPEG") << "jpg";
    QTest::newRow("BMP") << "bmp";
}

void TestExchange::decodedImageCannotTellUnknownResolution()
{
    QFETCH(QString, format);
    const QString unknown = path(QStringLiteral("unknown.") + format);
    QVERIFY(writePicture(unknown, format.toLatin1().constData(), {8, 6}, 0));
    const QImage decoded(unknown);
    // The density of a file that states none equals the default of a new 1×1 image, and it is not
    // zero, so the decoded image cannot tell such a file apart from one that really states that
    // value.
    QCOMPARE(decoded.dotsPerMeterX(), QImage(1, 1, QImage::Format_RGB32).dotsPerMeterX());
    QVERIFY(decoded.dotsPerMeterX() > 0);
    // The record made from the path and the decoded image still reports no resolution.
    QVERIFY(!pictureRecord(unknown, decoded).hasResolution());
}

// The record read from the file alone and the one made from the path and its decoded image must be
// equal as a whole: size, path and resolution.
void TestExchange::recordFromHeaderMatchesDecodedImage()
{
    const QString file = path(QStringLiteral("w.jpg"));
    QVERIFY(writePicture(file, "jpg", {31, 17}, 23622));
    const auto fromHeader = readPictureRecord(file);
    QVERIFY(fromHeader);
    QCOMPARE(pictureRecord(file, QImage(file)), *fromHeader);
}

void TestExchange::notAPicture()
{
    QVERIFY(writeBytes(path(QStringLiteral("w.jpg")), "plain text"));
    // Text under a picture name, a missing file and a folder all give an empty optional rather
    // than a failure.
    QVERIFY(!readPictureRecord(path(QStringLiteral("w.jpg"))));
    QVERIFY(!readPictureRecord(path(QStringLiteral("missing.jpg"))));
    QVERIFY(!readPictureRecord(m_dir->path()));
    // Header walks over damaged or endless headers end without a resolution.
    QByteArray endless("\xff\xd8", 2);
    for (int i = 0; i < 1000; ++i)
        endless += QByteArray("\xff\xe1\x00\x02", 4);
    QBuffer buffer(&endless);
    buffer.open(QIODevice::ReadOnly);
    QVERIFY(!exchange::statedResolution(buffer));
}

// "now" is picture a.jpg at 23.6 pixels per millimetre; "before" is the picture the row had, and
// rowHadValues says whether the row already held values. The row becomes mixed when earlier values
// came from another picture or from an unknown one, or when it was mixed already. A row without
// values stays unmixed whatever came before.
void TestExchange::rowPicture_data()
{
    QTest::addColumn<std::optional<PictureRecord>>("before");
    QTest::addColumn<bool>("rowHadValues");
    QTest::addColumn<bool>("mixed");
    const PictureRecord same = record(QStringLiteral("/w/a.jpg"), {10, 10});
    const PictureRecord other = record(QStringLiteral("/w/b.jpg"), {10, 10});
    QTest::newRow("first junction of an empty row") << std::optional(other) << false << false;
    QTest::newRow("same picture") << std::optional(same) << true << false;
    QTest::newRow("another picture") << std::optional(other) << true << true;
    QTest::newRow("stays mixed") << std::optional(record(QStringLiteral("/w/a.jpg"), {10, 10}, 0, true))
                                 << true << true;
    QTest::newRow("values of an unknown picture") << std::optional<PictureRecord>() << true << true;
    QTest::newRow("nothing before") << std::optional<PictureRecord>() << false << false;
}

void TestExchange::rowPicture()
{
    QFETCH(std::optional<PictureRecord>, before);
    QFETCH(bool, rowHadValues);
    QFETCH(bool, mixed);
    const PictureRecord now = record(QStringLiteral("/w/a.jpg"), {10, 10}, 23.6);
    // After the junction the row always takes the current picture's path and resolution; only the
    // mixed flag depends on what came before.
    const PictureRecord after = rowPictureAfterJunction(before, rowHadValues, now);
    QCOMPARE(after.path, now.path);
    QCOMPARE(after.pixelsPerMillimetreX, 23.6);
    QCOMPARE(after.mixed, mixed);
}

// An empty optional from writeCompanion means success. The companion sits beside the data file
// under its name plus ".pictures". A name with a non-ASCII letter, a comma and spaces, a record
// with no resolution, and a mixed one must all come back equal.
void TestExchange::companionRoundTrip()
{
    const QString data = path(QStringLiteral("wings.bee"));
    QVERIFY(writeBytes(data, twoWings));
    RowPictures byLine;
    byLine.insert(1, record(path(QStringLiteral("scans/Flügel 1, links.jpg")), {1600, 1200}, 600 / 25.4));
    byLine.insert(2, record(path(QStringLiteral("wing2.bmp")), {640, 480}, 0, true));
    QVERIFY(!writeCompanion(data, twoWings, byLine));
    QVERIFY(QFileInfo::exists(path(QStringLiteral("wings.bee.pictures"))));
    // Relative names only: the folder's own path appears nowhere in the file.
    QVERIFY(!readBytes(path(QStringLiteral("wings.bee.pictures"))).contains(m_dir->path().toUtf8()));
    // Writing the companion leaves the data file's bytes untouched.
    QCOMPARE(readBytes(data), twoWings);

    const CompanionRead read = readCompanion(data, twoWings);
    QCOMPARE(read.status, CompanionStatus::Read);
    QVERIFY(read.note.isEmpty());
    QCOMPARE(read.pictures, byLine);
}

// No data file is written here: writeCompanion takes the data file's bytes. One value is then
// changed ("21" to "20"), so the companion no longer matches and is reported as stale, with no
// pictures and a single-line note.
void TestExchange::companionOfEditedDataFile()
{
    const QString data = path(QStringLiteral("wings.bee"));
    RowPictures byLine;
    byLine.insert(1, record(path(QStringLiteral("w1.jpg")), {100, 100}));
    QVERIFY(!writeCompanion(data, twoWings, byLine));
    QByteArray edited = twoWings;
    edited.replace("21\t", "20\t");
    const CompanionRead read = readCompanion(data, edited);
    QCOMPARE(read.status, CompanionStatus::Stale);
    QVERIFY(read.pictures.isEmpty());
    QVERIFY(!read.note.isEmpty());
    QVERIFY(!read.note.contains(QLatin1Char('\n')));
}

// A missing companion comes with an empty note, unlike the stale and damaged cases, which each
// carry one.
void TestExchange::dataFileWithoutCompanion()
{
    const CompanionRead read = readCompanion(path(QStringLiteral("wings.bee")), twoWings);
    QCOMPARE(read.status, CompanionStatus::Missing);
    QVERIFY(read.pictures.isEmpty());
    QVERIFY(read.note.isEmpty());
}

void TestExchange::damagedCompanion_data()
{
    QTest::addColumn<QByteArray>("companion");
    const QByteArray sum = QCryptographicHash::hash(twoWings, QCryptographicHash::Sha256).toHex();
    const auto withWings = [&](const QByteArray &wings) {
        return "{\"format\":\"venalis-pictures\",\"version\":1,\"dataSha256\":\"" + sum
            + "\",\"wings\":" + wings + "}";
    };
    QTest::newRow("not JSON") << QByteArray("wing1.jpg\nwing2.jpg\n");
    QTest::newRow("cut off") << withWings("[{\"line\":1,\"picture\":\"a.jpg\"").left(60);
    QTest::newRow("another format") << QByteArray(
        "{\"format\":\"x\",\"version\":1,\"dataSha256\":\"" + sum + "\"}");
    QTest::newRow("later version") << QByteArray(
        "{\"format\":\"venalis-pictures\",\"version\":2,\"dataSha256\":\"" + sum + "\",\"wings\":[]}");
    QTest::newRow("wings not a list") << withWings("{}");
    QTest::newRow("line 0") << withWings("[{\"line\":0,\"picture\":\"a.jpg\",\"width\":5,\"height\":5}]");
    QTest::newRow("line 51") << withWings("[{\"line\":51,\"picture\":\"a.jpg\",\"width\":5,\"height\":5}]");
    QTest::newRow("line twice") << withWings("[{\"line\":1,\"picture\":\"a.jpg\",\"width\":5,\"height\":5},"
                                             "{\"line\":1,\"picture\":\"b.jpg\",\"width\":5,\"height\":5}]");
    QTest::newRow("no size") << withWings("[{\"line\":1,\"picture\":\"a.jpg\"}]");
    QTest::newRow("no picture") << withWings("[{\"line\":1,\"width\":5,\"height\":5}]");
    QTest::newRow("mixed as text") << withWings(
        "[{\"line\":1,\"picture\":\"a.jpg\",\"width\":5,\"height\":5,\"mixed\":\"yes\"}]");
    // Valid JSON padded with trailing spaces beyond maximumCompanionSize, so the size alone is
    // what refuses it.
    QTest::newRow("oversized") << withWings("[]") + QByteArray(maximumCompanionSize, ' ');
    // A companion that exists but is empty counts as damaged, not missing.
    QTest::newRow("empty file") << QByteArray();
}

void TestExchange::damagedCompanion()
{
    QFETCH(QByteArray, companion);
    const QString data = path(QStringLiteral("wings.bee"));
    QVERIFY(writeBytes(companionPath(data), companion));
    const CompanionRead read = readCompanion(data, twoWings);
    QCOMPARE(read.status, CompanionStatus::Damaged);
    QVERIFY(read.pictures.isEmpty());
    QVERIFY(!read.note.isEmpty());
}

// Folder and companion move together to another temporary folder. The pictures named in the
// companion do not exist, yet the read succeeds, so reading resolves names without checking for
// the files.
void TestExchange::movedWithItsPictures()
{
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString before = path(QStringLiteral("bees"));
    QVERIFY(QDir().mkpath(before + QStringLiteral("/scans")));
    RowPictures byLine;
    byLine.insert(2, record(before + QStringLiteral("/scans/w 7.jpg"), {100, 80}));
    byLine.insert(1, record(m_dir->path() + QStringLiteral("/beside.jpg"), {100, 80}));
    // The companion is written before the data file, which is possible because writeCompanion
    // works from the bytes given to it.
    QVERIFY(!writeCompanion(before + QStringLiteral("/wings.bee"), twoWings, byLine));
    QVERIFY(writeBytes(before + QStringLiteral("/wings.bee"), twoWings));

    const QString after = elsewhere.filePath(QStringLiteral("moved/bees"));
    QVERIFY(QDir().mkpath(elsewhere.filePath(QStringLiteral("moved"))));
    // The rename moves the whole "bees" folder, so only locations relative to the data file still
    // hold afterwards.
    QVERIFY(QDir().rename(before, after));
    const CompanionRead read = readCompanion(after + QStringLiteral("/wings.bee"), twoWings);
    QCOMPARE(read.status, CompanionStatus::Read);
    QCOMPARE(read.pictures.value(2).path, QDir::cleanPath(after + QStringLiteral("/scans/w 7.jpg")));
    // A picture outside the data file's folder is named from it too, by "..".
    QCOMPARE(read.pictures.value(1).path, QDir::cleanPath(after + QStringLiteral("/../beside.jpg")));
}

void TestExchange::savedRowsBecomeLines()
{
    MeasurementTable table;
    for (const int row : {1, 2, 4}) {
        for (int col = 1; col <= MeasurementTable::Columns; ++col)
            table.setText(row, col, QString::number(row * 100 + col));
    }
    for (int col = 1; col < MeasurementTable::Columns; ++col)
        table.setText(3, col, QStringLiteral("5"));
    const QList<int> saved = completeRows(table);
    QCOMPARE(saved, QList<int>({1, 2, 4}));
    RowPictures byRow;
    byRow.insert(2, record(QStringLiteral("/w/two.jpg"), {5, 5}));
    byRow.insert(3, record(QStringLiteral("/w/three.jpg"), {5, 5}));
    byRow.insert(4, record(QStringLiteral("/w/four.jpg"), {5, 5}));
    const RowPictures byLine = picturesByLine(saved, byRow);
    QCOMPARE(byLine.keys(), QList<int>({2, 3}));
    QCOMPARE(byLine.value(2).path, QStringLiteral("/w/two.jpg"));
    QCOMPARE(byLine.value(3).path, QStringLiteral("/w/four.jpg"));
}

void TestExchange::noPicturesRemovesOldCompanion()
{
    const QString data = path(QStringLiteral("wings.bee"));
    RowPictures byLine;
    byLine.insert(1, record(path(QStringLiteral("w1.jpg")), {100, 100}));
    QVERIFY(!writeCompanion(data, twoWings, byLine));
    QVERIFY(QFileInfo::exists(companionPath(data)));
    // An empty map removes the companion written earlier instead of writing an empty one.
    QVERIFY(!writeCompanion(data, twoWings, {}));
    QVERIFY(!QFileInfo::exists(companionPath(data)));
}

// The format follows the output's extension in any case. When companionMatches is false the
// companion was written for other bytes, so its pictures do not apply: CSV still succeeds with two
// notes, while TPS fails. "notes" is the number of notes expected.
void TestExchange::commandLine_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("companionMatches");
    QTest::addColumn<QString>("error"); // a part of the error text; empty for success
    QTest::addColumn<QByteArray>("start"); // the written file's first bytes
    QTest::addColumn<int>("notes");
    QTest::newRow("tps") << "out.tps"
                         << "wings.bee" << true << "" << QByteArray("LM=7\n") << 1;
    QTest::newRow("TPS in capitals") << "OUT.TPS"
                                     << "wings.bee" << true << "" << QByteArray("LM=7\n") << 1;
    QTest::newRow("csv") << "out.Csv"
                         << "wings.bee" << true << "" << QByteArray("picture,row,Ax,Ay,") << 1;
    QTest::newRow("csv of an edited data file")
        << "out.csv"
        << "wings.bee" << false << "" << QByteArray("picture,row,") << 2;
    QTest::newRow("tps of an edited data file")
        << "out.tps"
        << "wings.bee" << false << "no complete wing in" << QByteArray() << 0;
    QTest::newRow("unknown extension") << "out.txt"
                                       << "wings.bee" << true << ".tps or .csv" << QByteArray() << 0;
    QTest::newRow("missing data file") << "out.tps"
                                       << "none.bee" << true << "none.bee" << QByteArray() << 0;
    QTest::newRow("folder not there") << "no/out.tps"
                                      << "wings.bee" << true << "no/out.tps" << QByteArray() << 0;
}

void TestExchange::commandLine()
{
    QFETCH(QString, output);
    QFETCH(QString, data);
    QFETCH(bool, companionMatches);
    QFETCH(QString, error);
    QFETCH(QByteArray, start);
    QFETCH(int, notes);
    // Line 1 has its picture, line 2 none.
    QVERIFY(writePicture(path(QStringLiteral("w1.jpg")), "jpg", {64, 48}, 0));
    QVERIFY(writeBytes(path(QStringLiteral("wings.bee")), twoWings));
    RowPictures byLine;
    byLine.insert(1, *readPictureRecord(path(QStringLiteral("w1.jpg"))));
    // Writing the companion for the bytes "x" instead of twoWings makes it stale for the data file
    // on disk.
    QVERIFY(!writeCompanion(
        path(QStringLiteral("wings.bee")), companionMatches ? twoWings : QByteArray("x"), byLine));

    // Every failing row must give a single-line error that contains the expected text and leave no
    // output file behind.
    const CommandLineExport result = exportDataFile(path(output), path(data));
    if (!error.isEmpty()) {
        QVERIFY(result.error);
        QVERIFY2(result.error->contains(error), qPrintable(*result.error));
        QVERIFY(!result.error->contains(QLatin1Char('\n')));
        QVERIFY(!QFileInfo::exists(path(output)));
        return;
    }
    QVERIFY2(!result.error, qPrintable(result.error.value_or(QString())));
    QVERIFY(readBytes(path(output)).startsWith(start));
    QCOMPARE(result.notes.size(), notes);
}

// The 52-line file goes beyond the table. The notes have to name both the lines left out and the
// short line, while every other full line is still exported.
void TestExchange::commandLineSaysWhatWasLeftOut()
{
    // 52 lines, the second of them short: two lines past the table, one incomplete row.
    QByteArray data;
    // Every line ends in CRLF, the last one included, unlike twoWings.
    for (int line = 1; line <= 52; ++line) {
        QStringList values;
        for (int value = 1; value <= (line == 2 ? 10 : 14); ++value)
            values << QString::number(line * 100 + value);
        data += values.join(QLatin1Char('\t')).toLatin1() + "\r\n";
    }
    QVERIFY(writeBytes(path(QStringLiteral("many.bee")), data));
    const CommandLineExport result
        = exportDataFile(path(QStringLiteral("many.csv")), path(QStringLiteral("many.bee")));
    QVERIFY2(!result.error, qPrintable(result.error.value_or(QString())));
    const QString notes = result.notes.join(QLatin1Char('\n'));
    QVERIFY2(notes.contains(QStringLiteral("Lines 51 to 52")), qPrintable(notes));
    QVERIFY2(notes.contains(QStringLiteral("Line 2 holds fewer than 14 values")), qPrintable(notes));
    // 49 wings written: the heading and one record each.
    QCOMPARE(readBytes(path(QStringLiteral("many.csv"))).count("\r\n"), 50);
}

// ':' sorts before letters, so the colon name comes first, and b8 comes before b10 by value.
void TestExchange::namesBeginningWithAColon()
{
    // A leading colon marks one of Qt's built-in resources; here it is only a scan's name.
    QVERIFY(writePicture(path(QStringLiteral("b8.bmp")), "bmp", {8, 6}, 0));
    QVERIFY(writePicture(path(QStringLiteral(":b9 colon.bmp")), "bmp", {8, 6}, 0));
    QVERIFY(writePicture(path(QStringLiteral("b10.bmp")), "bmp", {8, 6}, 0));
    QCOMPARE(picturesInFolder(m_dir->path()),
        QStringList({path(QStringLiteral(":b9 colon.bmp")), path(QStringLiteral("b8.bmp")),
            path(QStringLiteral("b10.bmp"))}));
    // The walk from b8 backwards lands on the colon file as an ordinary file on disk, not as one
    // of Qt's resources.
    const NeighbourPicture before = neighbourPicture(path(QStringLiteral("b8.bmp")), -1);
    QCOMPARE(before.path, path(QStringLiteral(":b9 colon.bmp")));
    QVERIFY(before.skipped.isEmpty());
    QCOMPARE(neighbourPicture(path(QStringLiteral(":b9 colon.bmp")), 1).path, path(QStringLiteral("b8.bmp")));
    const auto picture = readPictureRecord(path(QStringLiteral(":b9 colon.bmp")));
    QVERIFY(picture);
    QCOMPARE(picture->path, path(QStringLiteral(":b9 colon.bmp")));

    // A companion entry ":x" stays the same file through any number of saves and opens.
    const QString data = path(QStringLiteral("wings.bee"));
    QVERIFY(writeBytes(data, twoWings));
    RowPictures byLine;
    byLine.insert(1, record(path(QStringLiteral(":x")), {640, 480}));
    QByteArray first;
    // Three rounds of writing, reading and feeding the result back: the companion bytes must be
    // identical in each round, and the read must equal what was written.
    for (int round = 0; round < 3; ++round) {
        QVERIFY(!writeCompanion(data, twoWings, byLine));
        const QByteArray written = readBytes(companionPath(data));
        QVERIFY2(written.contains("\":x\""), written.constData());
        if (round == 0)
            first = written;
        QCOMPARE(written, first);
        const CompanionRead read = readCompanion(data, twoWings);
        QCOMPARE(read.status, CompanionStatus::Read);
        QCOMPARE(read.pictures, byLine);
        // The next round writes what was just read, so any change a read makes to the name would
        // show up as different bytes.
        byLine = read.pictures;
    }

    // Names from the command line are files in the current folder.
    const QString previous = QDir::currentPath();
    // Bare names on the command line resolve against the current folder, so it is switched for the
    // export.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    QVERIFY(QFile::copy(data, path(QStringLiteral(":wings.bee"))));
    const CommandLineExport result = exportDataFile(QStringLiteral(":out.csv"), QStringLiteral(":wings.bee"));
    // The current folder is restored before any check, so a failing check cannot leave the process
    // in the test's folder.
    QDir::setCurrent(previous);
    QVERIFY2(!result.error, qPrintable(result.error.value_or(QString())));
    QVERIFY(readBytes(path(QStringLiteral(":out.csv"))).startsWith("picture,row"));
}

// The 246-byte name gives a companion of 246 + 9 = 255 bytes, which fits; 247 gives 256. A
// 255-byte data file can itself be written, but its companion would need 264 bytes.
void TestExchange::companionOfTheLongestNames_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("fits");
    // The companion's name is the data file's and ".pictures", nine bytes more.
    QTest::newRow("companion of 255 bytes") << 246 << true;
    QTest::newRow("companion of 256 bytes") << 247 << false;
    QTest::newRow("data file of 255 bytes") << 255 << false;
}

void TestExchange::companionOfTheLongestNames()
{
    QFETCH(int, length);
    QFETCH(bool, fits);
    // length - 4 letters plus ".bee" give a name of exactly length bytes.
    const QString data = path(QString(length - 4, QLatin1Char('w')) + QStringLiteral(".bee"));
    QVERIFY(writeBytes(data, twoWings));
    RowPictures byLine;
    byLine.insert(1, record(path(QStringLiteral("w1.jpg")), {64, 48}));
    const auto failure = writeCompanion(data, twoWings, byLine);
    // When the name fits, the companion must also read back to the same pictures.
    if (fits) {
        QCOMPARE(failure, std::nullopt);
        QCOMPARE(readCompanion(data, twoWings).pictures, byLine);
        return;
    }
    // Said, with the name as the cause, never as a fault of the device.
    QVERIFY(failure);
    // The failure must carry this code and an explanation that names the length as the cause.
    QCOMPARE(failure->code, 52);
    QVERIFY2(failure->explained().contains(QStringLiteral("too long")), qPrintable(failure->explained()));
}

QTEST_GUILESS_MAIN(TestExchange)
#include "tst_exchange.moc"
