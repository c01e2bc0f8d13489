#include "core/picture/pictureloader.h"

#include "core/picture/jpegdecoder.h"
#include "core/picture/jpegmarkers.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <QMutex>
#include <QtEndian>
#include <atomic>
#include <cstring>

namespace {
Failure failure(int code, const QString &description)
{
    return Failure {code, description};
}

bool isDecoderCategory(const char *category)
{
    return category && qstrncmp(category, "qt.gui.imageio", 14) == 0;
}

// Collects what Qt's decoders log while a picture is read on this thread. Qt's decoders report
// some damage only as a logged warning, handing back a picture with the damaged part filled
// in; the warning is the one sign of it. The message handler is the process's: it is put in
// place while any thread reads a picture (counted under a lock) and passes on every message
// that is not a decoder's on a reading thread. The decoders' warnings are switched on while
// reading even where the user's logging rules turn them off.
class DecoderMessages
{
public:
    DecoderMessages()
    {
        t_current = this;
        const QMutexLocker lock(&s_mutex);
        if (s_readers++ == 0) {
            s_previousHandler.store(qInstallMessageHandler(&capture));
            s_previousFilter.store(QLoggingCategory::installFilter(&enableDecoderWarnings));
        }
    }
    ~DecoderMessages()
    {
        t_current = nullptr;
        const QMutexLocker lock(&s_mutex);
        if (--s_readers == 0) {
            QLoggingCategory::installFilter(s_previousFilter.load());
            qInstallMessageHandler(s_previousHandler.load());
        }
    }
    DecoderMessages(const DecoderMessages &) = delete;
    DecoderMessages &operator=(const DecoderMessages &) = delete;

    QStringList messages;

private:
    static void capture(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (t_current && type != QtDebugMsg && type != QtInfoMsg && isDecoderCategory(context.category))
            t_current->messages << text;
        else if (const QtMessageHandler previous = s_previousHandler.load())
            previous(type, context, text);
    }
    static void enableDecoderWarnings(QLoggingCategory *category)
    {
        if (const QLoggingCategory::CategoryFilter previous = s_previousFilter.load())
            previous(category);
        if (isDecoderCategory(category->categoryName()))
            category->setEnabled(QtWarningMsg, true);
    }

    static inline thread_local DecoderMessages *t_current = nullptr;
    static inline QMutex s_mutex;
    static inline int s_readers = 0;
    static inline std::atomic<QtMessageHandler> s_previousHandler = nullptr;
    static inline std::atomic<QLoggingCategory::CategoryFilter> s_previousFilter = nullptr;
};

// The words of a decoder warning that means the picture data stopped before its end.
std::optional<QString> truncationMessage(const QStringList &messages)
{
    for (const QString &message : messages) {
        if (message.contains(QLatin1String("premature end"), Qt::CaseInsensitive))
            return message;
    }
    return std::nullopt;
}

// What a BMP header tells of the picture's rows, read as the decoder reads it.
struct BmpLayout
{
    qint64 width = 0;
    qint64 height = 0;
    int bitsPerPixel = 0;
    quint32 compression = 0;
    // Where the rows start: where the header says, but never before the end of the header,
    // the colour masks and the palette, where the decoder starts them when the header says less.
    double rowsStart = 0;
    // A row's pixel bytes, and the same padded to whole 32-bit words as rows are stored.
    qint64 pixelBytes = 0;
    qint64 stride = 0;
};

std::optional<BmpLayout> bmpLayout(QByteArrayView header)
{
    if (header.size() < 26 || !header.startsWith("BM"))
        return std::nullopt;
    const char *bytes = header.data();
    const quint32 dataOffset = qFromLittleEndian<quint32>(bytes + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(bytes + 14);
    // The decoder reads 32-bit sizes from the four Windows and OS/2 headers it knows, and any
    // other header as the oldest one, with 16-bit sizes and no compression.
    const bool wide = infoSize == 40 || infoSize == 64 || infoSize == 108 || infoSize == 124;
    if (wide && header.size() < 50)
        return std::nullopt;
    BmpLayout layout;
    layout.width = wide ? qFromLittleEndian<qint32>(bytes + 18) : qFromLittleEndian<qint16>(bytes + 18);
    layout.height = qAbs(
        wide ? qint64(qFromLittleEndian<qint32>(bytes + 22)) : qint64(qFromLittleEndian<qint16>(bytes + 20)));
    layout.bitsPerPixel = qFromLittleEndian<quint16>(bytes + (wide ? 28 : 24));
    layout.compression = wide ? qFromLittleEndian<quint32>(bytes + 30) : 0;
    if (layout.width <= 0 || layout.height <= 0 || layout.bitsPerPixel <= 0)
        return std::nullopt;
    const qint64 masks = layout.compression == 3 && infoSize < 108 ? 12 : 0;
    const quint32 coloursUsed = wide ? qFromLittleEndian<quint32>(bytes + 46) : 0;
    const qint64 colours = layout.bitsPerPixel > 8 ? 0
        : coloursUsed                              ? coloursUsed
                                                   : qint64(1) << layout.bitsPerPixel;
    const qint64 palette = colours * (infoSize == 12 ? 3 : 4);
    layout.rowsStart = std::max(double(dataOffset), 14.0 + double(infoSize) + double(masks + palette));
    layout.pixelBytes = (layout.width * layout.bitsPerPixel + 7) / 8;
    layout.stride = (layout.width * layout.bitsPerPixel + 31) / 32 * 4;
    return layout;
}

// The bytes an uncompressed BMP's last row lacks of its padding when every pixel byte is
// there: some writers leave that padding out, and Qt's reader, which reads whole padded rows,
// would drop the row. 0 for any other file.
qint64 bmpMissingPadding(QByteArrayView header, qint64 fileSize)
{
    const std::optional<BmpLayout> layout = bmpLayout(header);
    if (!layout || (layout->compression != 0 && layout->compression != 3))
        return 0;
    // In double: a header may claim sizes whose product overflows 64 bits.
    const double whole = layout->rowsStart + double(layout->stride) * double(layout->height);
    const double missing = whole - double(fileSize);
    return missing > 0 && missing <= double(layout->stride - layout->pixelBytes) ? qint64(missing) : 0;
}

// JPEG: every marker segment whole and the end-of-image marker reached.
bool jpegCutOff(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    if (bytes.size() < 2 || data[0] != 0xff || data[1] != 0xd8)
        return false;
    return !walkJpegMarkers(bytes).reachedEnd;
}

// GIF: the first picture's data, which is all the decoder shows, complete to its terminator.
bool gifCutOff(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    if (!bytes.startsWith("GIF87a") && !bytes.startsWith("GIF89a"))
        return false;
    if (size < 13)
        return true;
    const auto colourTable = [](uchar flags) { return flags & 0x80 ? qsizetype(3) << ((flags & 7) + 1) : 0; };
    // Sub-blocks: a length byte and as many bytes, up to a zero length; -1 when cut.
    const auto afterSubBlocks = [&](qsizetype at) -> qsizetype {
        while (at < size) {
            const uchar length = data[at];
            if (length == 0)
                return at + 1;
            at += 1 + length;
        }
        return -1;
    };
    qsizetype at = 13 + colourTable(data[10]);
    while (at < size) {
        const uchar block = data[at];
        if (block == 0x21) { // an extension: a label, then sub-blocks
            at = afterSubBlocks(at + 2);
            if (at < 0)
                return true;
        } else if (block == 0x2c) { // the picture: a descriptor, colours, a code size, sub-blocks
            if (at + 10 > size)
                return true;
            at += 10 + colourTable(data[at + 9]);
            return afterSubBlocks(at + 1) < 0;
        } else {
            return false;
        }
    }
    return true;
}

// A run-length coded BMP: the codes followed to the end-of-bitmap code, or until every row is
// there (some writers leave the code out).
bool bmpRunLengthCutOff(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    const std::optional<BmpLayout> layout = bmpLayout(bytes);
    if (!layout || (layout->compression != 1 && layout->compression != 2))
        return false;
    if (layout->rowsStart >= double(size))
        return true;
    const qint64 width = layout->width;
    const qint64 height = layout->height;
    const quint32 compression = layout->compression;
    const bool fourBits = compression == 2;
    qint64 at = qint64(layout->rowsStart);
    qint64 row = 0;
    qint64 x = 0;
    while (row < height && !(row == height - 1 && x >= width)) {
        if (at + 2 > size)
            return true;
        const uchar count = data[at];
        const uchar value = data[at + 1];
        at += 2;
        if (count > 0) {
            x += count;
        } else if (value == 0) { // end of line
            ++row;
            x = 0;
        } else if (value == 1) { // end of bitmap
            return false;
        } else if (value == 2) { // a move right and up
            if (at + 2 > size)
                return true;
            x += data[at];
            row += data[at + 1];
            at += 2;
        } else { // `value` pixels as they are, padded to a 16-bit boundary
            qint64 length = fourBits ? (value + 1) / 2 : value;
            length += length & 1;
            if (at + length > size)
                return true;
            at += length;
            x += value;
        }
    }
    return false;
}

// XBM: the closing brace after the last value (a file cut inside the values has none).
bool xbmCutOff(QByteArrayView bytes)
{
    const qsizetype lastValue = bytes.lastIndexOf(QByteArrayView("0x"));
    return lastValue >= 0 && bytes.lastIndexOf('}') < lastValue;
}

// Whether the file must be read whole for cutOffShortfall: not for the formats it leaves alone,
// nor for an uncompressed BMP, which the header tells enough about.
bool followedToItsEnd(const QByteArray &format, const QByteArray &head)
{
    if (format == "jpeg" || format == "gif" || format == "xbm")
        return true;
    const std::optional<BmpLayout> layout = format == "bmp" ? bmpLayout(head) : std::nullopt;
    return layout && (layout->compression == 1 || layout->compression == 2);
}
} // namespace

std::optional<QString> cutOffShortfall(const QByteArray &format, const QByteArray &bytes)
{
    bool cut = false;
    if (format == "jpeg")
        cut = jpegCutOff(bytes);
    else if (format == "gif")
        cut = gifCutOff(bytes);
    else if (format == "bmp")
        cut = bmpRunLengthCutOff(bytes);
    else if (format == "xbm")
        cut = xbmCutOff(bytes);
    if (!cut)
        return std::nullopt;
    return cutOffDescription(format, bytes.size());
}

QString cutOffDescription(const QByteArray &format, qint64 size)
{
    return QStringLiteral("%1 file cut off after %2 bytes").arg(QString::fromLatin1(format.toUpper())).arg(size);
}

Failure pictureTooLarge(qint64 width, qint64 height)
{
    return failure(Failure::InvalidPicture,
        QStringLiteral("Picture too large: %1 x %2 pixels, more than %3 megapixels")
            .arg(width)
            .arg(height)
            .arg(maximumPicturePixels / 1'000'000));
}

int pictureAllocationLimitMegabytes()
{
    constexpr qint64 megabyte = 1024 * 1024;
    return int((maximumPicturePixels * 4 + megabyte - 1) / megabyte);
}

std::optional<QString> bmpShortfall(const QByteArray &header, qint64 fileSize)
{
    const std::optional<BmpLayout> layout = bmpLayout(header);
    // Only uncompressed rows have a size known from the header (3 = bit fields, still plain rows).
    if (!layout || (layout->compression != 0 && layout->compression != 3))
        return std::nullopt;
    // Some writers leave out the padding of the last row (the load puts it back). Counted in
    // double: a header may claim sizes whose product overflows 64 bits.
    const double needed = layout->rowsStart + double(layout->stride) * double(layout->height - 1)
        + double(layout->pixelBytes);
    if (double(fileSize) >= needed)
        return std::nullopt;
    return QStringLiteral("BMP file cut off: %1 of %2 bytes").arg(fileSize).arg(needed, 0, 'f', 0);
}

namespace {
// A JPEG file through the row-by-row decoder, all on this thread.
PictureLoad loadJpeg(const QByteArray &bytes, const PictureLoadHooks &hooks)
{
    JpegDecoder decoder;
    if (auto refusal = decoder.start(bytes, hooks.memory))
        return {{}, std::move(refusal)};
    if (hooks.arriving)
        hooks.arriving(decoder.image());
    std::atomic<int> rowsReady = 0;
    const std::atomic<bool> neverCancelled = false;
    if (auto refusal = decoder.decodeAll(rowsReady, hooks.cancel ? *hooks.cancel : neverCancelled, hooks.rowsReady))
        return {{}, std::move(refusal)};
    if (const auto cut = cutOffShortfall("jpeg", bytes))
        return {{}, failure(Failure::InvalidPicture, *cut)};
    return {decoder.image(), std::nullopt};
}
} // namespace

PictureLoad loadPicture(const QString &path)
{
    return loadPicture(path, PictureLoadHooks {});
}

Failure loadCancelled()
{
    return failure(Failure::Cancelled, QStringLiteral("Opening the picture was cancelled"));
}

PictureLoad loadPicture(const QString &path, const PictureLoadHooks &hooks)
{
    const auto cancelled = [&hooks] { return hooks.cancel && hooks.cancel->load(std::memory_order_relaxed); };
    const QFileInfo info(path);
    const QString name = info.fileName().isEmpty() ? path : info.fileName();
    if (!info.exists())
        return {{}, failure(Failure::FileNotFound, QStringLiteral("No such file: %1").arg(name))};
    if (info.isDir())
        return {
            {}, failure(Failure::PathFileAccess, QStringLiteral("%1 is a folder, not a picture").arg(name))};
    // A named pipe, socket or device is no picture, and opening a pipe would wait for a writer
    // forever: refuse them before the file is opened.
    if (!info.isFile())
        return {{}, failure(Failure::PathFileAccess, QStringLiteral("%1: Not a regular file").arg(name))};

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{},
            failure(
                Failure::PathFileAccess, QStringLiteral("Cannot read %1: %2").arg(name, file.errorString()))};
    const qint64 fileSize = file.size();
    if (fileSize == 0)
        return {{}, failure(Failure::InvalidPicture, QStringLiteral("%1 is empty").arg(name))};

    // The file is read once, mapped where the file system allows, for the decoder and the
    // checks for cuts alike.
    const qint64 mappedSize = fileSize;
    uchar *mapped = file.map(0, mappedSize);
    const QByteArray bytes = mapped
        ? QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), qsizetype(mappedSize))
        : file.readAll();
    if (!mapped && file.error() != QFileDevice::NoError)
        return {{},
            failure(
                Failure::PathFileAccess, QStringLiteral("Cannot read %1: %2").arg(name, file.errorString()))};
    QBuffer device;
    // A BMP whose last row lacks only its padding is read with the padding put back; the file
    // is left as it is.
    if (const qint64 missing
        = bmpMissingPadding(QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), 64)), fileSize);
        missing > 0)
        device.setData(bytes + QByteArray(missing, '\0'));
    else
        device.setData(bytes);
    device.open(QIODevice::ReadOnly);

    QImageReader::setAllocationLimit(pictureAllocationLimitMegabytes());
    QImageReader reader(&device);
    // The picture's own content decides its format, whatever its name says.
    reader.setDecideFormatFromContent(true);
    // From the first look at the header on: a damaged header is reported while its size is read.
    DecoderMessages decoder;
    if (!reader.canRead())
        return {{}, failure(Failure::InvalidPicture, reader.errorString())};

    const QByteArray format = reader.format();
    if (format == "jpeg")
        return loadJpeg(bytes, hooks);
    if (cancelled())
        return {{}, loadCancelled()};

    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > maximumPicturePixels)
        return {{}, pictureTooLarge(size.width(), size.height())};
    const QByteArray head = bytes.left(64);
    if (format == "bmp") {
        if (const auto shortfall = bmpShortfall(head, fileSize))
            return {{}, failure(Failure::InvalidPicture, *shortfall)};
    }

    QImage image = reader.read();
    // Qt's readers cannot stop half-way; a picture read after the cancel is not wanted.
    if (cancelled())
        return {{}, loadCancelled()};
    const QStringList messages = decoder.messages;
    if (image.isNull()) {
        const QString description = messages.isEmpty() ? reader.errorString() : messages.constFirst();
        return {{}, failure(Failure::InvalidPicture, description)};
    }
    if (const auto truncated = truncationMessage(messages))
        return {{}, failure(Failure::InvalidPicture, *truncated)};
    // Where the decoder said nothing of a cut, the file's own structure may still show one.
    if (followedToItsEnd(format, head)) {
        if (const auto cut = cutOffShortfall(format, bytes))
            return {{}, failure(Failure::InvalidPicture, *cut)};
    }
    return {std::move(image), std::nullopt};
}
