/*
 * Builds the record of a wing picture: its absolute path, its pixel size read by QImageReader
 * without decoding, and the resolution read straight from the JPEG, BMP, PNG or TIFF header
 * through short seeks. Every header reader goes through readAt, which returns an empty array on
 * any short read, so later indexes into those bytes stay inside them. Resolutions stored per metre
 * or per centimetre are turned back into whole dots per inch where they fit exactly.
 * rowPictureAfterJunction tracks whether a row's junctions came from more than one picture.
 */
#include "core/exchange/picturerecord.h"

#include "core/files/userpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QtEndian>
#include <cmath>

namespace exchange {

std::optional<double> PictureRecord::pixelsPerMillimetre() const
{
    if (!hasResolution())
        return std::nullopt;
    // Stored resolutions are rounded to whole units per metre or per inch, so "equal" allows
    // for that rounding.
    if (std::abs(pixelsPerMillimetreX - pixelsPerMillimetreY) > 1e-6 * pixelsPerMillimetreX)
        return std::nullopt;
    return pixelsPerMillimetreX;
}

QString PictureRecord::fileName() const
{
    return QFileInfo(path).fileName();
}

bool samePicture(const QString &a, const QString &b)
{
    // An empty path names no file, so it matches only another empty path and is never made
    // absolute.
    if (a.isEmpty() || b.isEmpty())
        return a == b;
    // A path from a dialog, the command line, a folder walk or a companion file: the same
    // file, however it was written down.
    const auto key = [](const QString &path) { return files::absoluteUserPath(path); };
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    // Letter case is ignored on these platforms, whose usual file systems ignore it.
    return key(a).compare(key(b), Qt::CaseInsensitive) == 0;
#else
    return key(a) == key(b);
#endif
}

namespace {
// Formats that count per metre mostly hold a whole number of dots per inch rounded to metres
// (600 dpi is stored as 23622). Taking the inch value back gives the scanner's exact scale.
double perMetreToPerMillimetre(quint32 perMetre)
{
    // Example: 23622 × 0.0254 = 599.9988, which rounds to 600 dpi, and 600 / 0.0254 rounds back to
    // 23622, so the result is 600 / 25.4 ≈ 23.622. For 1000 per metre, 25 dpi maps back to 984,
    // not 1000, so 1000 / 1000 = 1 is kept.
    const double dpi = std::nearbyint(perMetre * 0.0254);
    if (dpi > 0 && std::nearbyint(dpi / 0.0254) == double(perMetre))
        return dpi / 25.4;
    return perMetre / 1000.0;
}

// Units per centimetre kept as a fraction (TIFF) come from the same whole values per metre.
double perCentimetreToPerMillimetre(double perCentimetre)
{
    // Example: 236.22 per centimetre is 23622 per metre, within 0.01 of a whole number, so it goes
    // through the dpi check. The 4e9 bound keeps the value inside quint32.
    const double perMetre = perCentimetre * 100;
    const double whole = std::nearbyint(perMetre);
    if (whole > 0 && whole < 4e9 && std::abs(perMetre - whole) < 0.01)
        return perMetreToPerMillimetre(quint32(whole));
    return perCentimetre / 10;
}

std::optional<Resolution> resolutionIfStated(double x, double y)
{
    // Written as !(x > 0) so that NaN, for which every comparison is false, is rejected too.
    if (!(x > 0) || !(y > 0) || !std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    return Resolution {x, y};
}

QByteArray readAt(QIODevice &device, qint64 offset, qint64 size)
{
    if (offset < 0 || !device.seek(offset))
        return {};
    QByteArray bytes = device.read(size);
    // A partial read counts as none, so callers test only isEmpty and may then index any byte they
    // asked for.
    return bytes.size() == size ? bytes : QByteArray();
}

// These helpers do no bounds checks; each caller passes an array from readAt that holds the bytes
// read.
quint16 be16(const QByteArray &b, int at)
{
    return qFromBigEndian<quint16>(b.constData() + at);
}
quint32 be32(const QByteArray &b, int at)
{
    return qFromBigEndian<quint32>(b.constData() + at);
}
quint32 le32(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// A header walk stops well before a whole picture is read: the resolution sits near the start.
constexpr qint64 walkLimit = 4 * 1024 * 1024;

std::optional<Resolution> jpegResolution(QIODevice &device)
{
    // Offset 2 skips the start-of-image marker. Each segment is FF, a kind byte and a big-endian
    // length that counts itself but not the marker, hence the step of 2 + length.
    qint64 at = 2;
    while (at < walkLimit) {
        const QByteArray marker = readAt(device, at, 4);
        if (marker.isEmpty() || quint8(marker.at(0)) != 0xff)
            return std::nullopt;
        const quint8 kind = quint8(marker.at(1));
        // Start of scan or of a frame: no JFIF segment came before the picture data.
        if (kind == 0xda || (kind >= 0xc0 && kind <= 0xcf && kind != 0xc4 && kind != 0xc8 && kind != 0xcc))
            return std::nullopt;
        const quint16 length = be16(marker, 2);
        if (length < 2)
            return std::nullopt;
        // In an APP0 segment, after the length come "JFIF\0", a two-byte version, the units byte
        // at index 7 and the two densities at 8 and 10.
        if (kind == 0xe0 && length >= 16) {
            const QByteArray app = readAt(device, at + 4, 12);
            if (app.size() == 12 && app.startsWith(QByteArrayLiteral("JFIF\0"))) {
                const quint8 units = quint8(app.at(7));
                const double x = be16(app, 8);
                const double y = be16(app, 10);
                // Units 0 give only the aspect ratio of a pixel.
                if (units == 1)
                    return resolutionIfStated(x / 25.4, y / 25.4);
                if (units == 2)
                    return resolutionIfStated(
                        perCentimetreToPerMillimetre(x), perCentimetreToPerMillimetre(y));
                return std::nullopt;
            }
        }
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<Resolution> bmpResolution(QIODevice &device)
{
    const QByteArray header = readAt(device, 0, 46);
    // Offset 14 holds the info header's size; a header shorter than 40 bytes has no resolution
    // fields. Offsets 38 and 42 hold signed pixels per metre.
    if (header.isEmpty() || le32(header, 14) < 40)
        return std::nullopt;
    const qint32 x = qint32(le32(header, 38));
    const qint32 y = qint32(le32(header, 42));
    if (x <= 0 || y <= 0)
        return std::nullopt;
    return resolutionIfStated(perMetreToPerMillimetre(quint32(x)), perMetreToPerMillimetre(quint32(y)));
}

std::optional<Resolution> pngResolution(QIODevice &device)
{
    // Chunks follow the 8-byte signature. Each is length, type, data and a 4-byte CRC, hence 12 +
    // length. pHYs must come before IDAT, so reaching picture data ends the search.
    qint64 at = 8;
    while (at < walkLimit) {
        const QByteArray chunk = readAt(device, at, 8);
        if (chunk.isEmpty())
            return std::nullopt;
        const quint32 length = be32(chunk, 0);
        const QByteArray type = chunk.mid(4, 4);
        if (type == "IDAT" || type == "IEND")
            return std::nullopt;
        if (type == "pHYs" && length == 9) {
            const QByteArray data = readAt(device, at + 8, 9);
            // Unit byte 1 means per metre; 0 gives only an aspect ratio.
            if (data.isEmpty() || data.at(8) != 1)
                return std::nullopt;
            return resolutionIfStated(
                perMetreToPerMillimetre(be32(data, 0)), perMetreToPerMillimetre(be32(data, 4)));
        }
        at += 12 + qint64(length);
    }
    return std::nullopt;
}

std::optional<Resolution> tiffResolution(QIODevice &device)
{
    const QByteArray header = readAt(device, 0, 8);
    if (header.isEmpty())
        return std::nullopt;
    // "II" marks little-endian and anything else is read as big-endian. Offset 4 holds the offset
    // of the first directory.
    const bool little = header.startsWith("II");
    const auto u16 = [little](const QByteArray &b, int at) {
        return little ? qFromLittleEndian<quint16>(b.constData() + at)
                      : qFromBigEndian<quint16>(b.constData() + at);
    };
    const auto u32 = [little](const QByteArray &b, int at) {
        return little ? qFromLittleEndian<quint32>(b.constData() + at)
                      : qFromBigEndian<quint32>(b.constData() + at);
    };
    const qint64 ifd = u32(header, 4);
    const QByteArray countBytes = readAt(device, ifd, 2);
    if (countBytes.isEmpty())
        return std::nullopt;
    const int count = u16(countBytes, 0);
    // Each directory entry is 12 bytes: tag, type, count, and a value or an offset.
    const QByteArray entries = readAt(device, ifd + 2, qint64(count) * 12);
    if (entries.isEmpty())
        return std::nullopt;
    const auto rational = [&](quint32 offset) -> double {
        const QByteArray value = readAt(device, offset, 8);
        if (value.isEmpty() || u32(value, 4) == 0)
            return 0;
        return double(u32(value, 0)) / double(u32(value, 4));
    };
    double x = 0;
    double y = 0;
    int unit = 2; // inches unless the file says otherwise
    for (int i = 0; i < count; ++i) {
        const int at = i * 12;
        const quint16 tag = u16(entries, at);
        const quint16 type = u16(entries, at + 2);
        // Tags 282 and 283 are XResolution and YResolution, type 5 RATIONAL; their 8 bytes lie at
        // an offset because they do not fit the entry. Tag 296 is ResolutionUnit, type 3 SHORT,
        // and sits in the entry's first value bytes.
        if ((tag == 282 || tag == 283) && type == 5) {
            (tag == 282 ? x : y) = rational(u32(entries, at + 8));
        } else if (tag == 296 && type == 3) {
            unit = u16(entries, at + 8);
        }
    }
    // A missing tag or a zero denominator leaves x or y at 0, and resolutionIfStated then gives
    // nothing. Unit 1, which has no absolute unit, also gives nothing.
    if (unit == 2)
        return resolutionIfStated(x / 25.4, y / 25.4);
    if (unit == 3)
        return resolutionIfStated(perCentimetreToPerMillimetre(x), perCentimetreToPerMillimetre(y));
    return std::nullopt;
}
} // namespace

std::optional<Resolution> statedResolution(QIODevice &device)
{
    // A file shorter than 8 bytes gives an empty read and states nothing.
    const QByteArray magic = readAt(device, 0, 8);
    if (magic.isEmpty())
        return std::nullopt;
    if (magic.startsWith("\xff\xd8"))
        return jpegResolution(device);
    if (magic.startsWith("BM"))
        return bmpResolution(device);
    if (magic == QByteArrayLiteral("\x89PNG\r\n\x1a\n"))
        return pngResolution(device);
    if (magic.startsWith("II*\0") || magic.startsWith(QByteArrayLiteral("MM\0*")))
        return tiffResolution(device);
    return std::nullopt;
}

std::optional<Resolution> statedResolution(const QString &path)
{
    QFile file(path);
    // Checking isFile first keeps folders and missing paths from being opened.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return statedResolution(file);
}

namespace {
PictureRecord withResolution(const QString &path, QSize size)
{
    PictureRecord record;
    record.path = files::absoluteUserPath(path);
    record.size = size;
    if (const auto resolution = statedResolution(path)) {
        record.pixelsPerMillimetreX = resolution->pixelsPerMillimetreX;
        record.pixelsPerMillimetreY = resolution->pixelsPerMillimetreY;
    }
    return record;
}
} // namespace

std::optional<PictureRecord> readPictureRecord(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // size() reads only the header. A zero or invalid size means the decoders cannot tell the
    // dimensions.
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.isEmpty())
        return std::nullopt;
    return withResolution(path, size);
}

PictureRecord pictureRecord(const QString &path, const QImage &image)
{
    return withResolution(path, image.size());
}

PictureRecord rowPictureAfterJunction(
    const std::optional<PictureRecord> &before, bool rowHadValues, const PictureRecord &picture)
{
    PictureRecord after = picture;
    // Example: a row holds values from a.png and gets a junction on b.png, so mixed becomes true
    // and path is b.png. A later junction on b.png keeps mixed true because before is already
    // mixed. A row without values starts fresh, with mixed false whatever picture.mixed held.
    after.mixed = rowHadValues && before && (before->mixed || !samePicture(before->path, picture.path));
    // Values recorded before any picture was known came from somewhere we cannot name.
    if (rowHadValues && !before)
        after.mixed = true;
    return after;
}

} // namespace exchange
