#include "view/pictureloader.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <QtEndian>

namespace {
Failure failure(int code, const QString &description)
{
    return Failure {code, description};
}

bool isDecoderCategory(const char *category)
{
    return category && qstrncmp(category, "qt.gui.imageio", 14) == 0;
}

// Collects what the decoders log while a picture is read. Qt's JPEG decoder reports a file
// that ends early only as a logged warning and hands back a picture grey below the cut; the
// warning is the one sign of it. The decoders' warnings are switched on while reading even
// where the user's logging rules turn them off.
class DecoderMessages
{
public:
    DecoderMessages()
    {
        s_current = this;
        s_previousHandler = qInstallMessageHandler(&capture);
        s_previousFilter = QLoggingCategory::installFilter(&enableDecoderWarnings);
    }
    ~DecoderMessages()
    {
        QLoggingCategory::installFilter(s_previousFilter);
        qInstallMessageHandler(s_previousHandler);
        s_current = nullptr;
    }
    DecoderMessages(const DecoderMessages &) = delete;
    DecoderMessages &operator=(const DecoderMessages &) = delete;

    QStringList messages;

private:
    static void capture(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (s_current && type != QtDebugMsg && type != QtInfoMsg && isDecoderCategory(context.category))
            s_current->messages << text;
        else if (s_previousHandler)
            s_previousHandler(type, context, text);
    }
    static void enableDecoderWarnings(QLoggingCategory *category)
    {
        if (s_previousFilter)
            s_previousFilter(category);
        if (isDecoderCategory(category->categoryName()))
            category->setEnabled(QtWarningMsg, true);
    }

    static inline DecoderMessages *s_current = nullptr;
    static inline QtMessageHandler s_previousHandler = nullptr;
    static inline QLoggingCategory::CategoryFilter s_previousFilter = nullptr;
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
} // namespace

int pictureAllocationLimitMegabytes()
{
    constexpr qint64 megabyte = 1024 * 1024;
    return int((maximumPicturePixels * 4 + megabyte - 1) / megabyte);
}

std::optional<QString> bmpShortfall(const QByteArray &header, qint64 fileSize)
{
    if (header.size() < 26 || !header.startsWith("BM"))
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const uchar *>(header.constData());
    const quint32 dataOffset = qFromLittleEndian<quint32>(bytes + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(bytes + 14);
    qint64 width = 0;
    qint64 height = 0;
    int bitsPerPixel = 0;
    quint32 compression = 0;
    if (infoSize == 12) {
        width = qFromLittleEndian<quint16>(bytes + 18);
        height = qFromLittleEndian<quint16>(bytes + 20);
        bitsPerPixel = qFromLittleEndian<quint16>(bytes + 24);
    } else if (infoSize >= 40 && header.size() >= 34) {
        width = qFromLittleEndian<qint32>(bytes + 18);
        height = qAbs(qint64(qFromLittleEndian<qint32>(bytes + 22)));
        bitsPerPixel = qFromLittleEndian<quint16>(bytes + 28);
        compression = qFromLittleEndian<quint32>(bytes + 30);
    } else {
        return std::nullopt;
    }
    // Only uncompressed rows have a size known from the header (3 = bit fields, still plain rows).
    if ((compression != 0 && compression != 3) || width <= 0 || height <= 0 || bitsPerPixel <= 0)
        return std::nullopt;
    const qint64 stride = (width * bitsPerPixel + 31) / 32 * 4;
    // Some writers leave out the padding of the last row. Counted in double: a header may claim
    // sizes whose product overflows 64 bits.
    const double needed
        = double(dataOffset) + double(stride) * double(height - 1) + double((width * bitsPerPixel + 7) / 8);
    if (double(fileSize) >= needed)
        return std::nullopt;
    return QStringLiteral("BMP file cut off: %1 of %2 bytes").arg(fileSize).arg(needed, 0, 'f', 0);
}

PictureLoad loadPicture(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName().isEmpty() ? path : info.fileName();
    if (!info.exists())
        return {{}, failure(Failure::FileNotFound, QStringLiteral("No such file: %1").arg(name))};
    if (info.isDir())
        return {
            {}, failure(Failure::PathFileAccess, QStringLiteral("%1 is a folder, not a picture").arg(name))};

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{},
            failure(
                Failure::PathFileAccess, QStringLiteral("Cannot read %1: %2").arg(name, file.errorString()))};
    const qint64 fileSize = file.size();
    const QByteArray head = file.peek(64);
    if (fileSize == 0)
        return {{}, failure(Failure::InvalidPicture, QStringLiteral("%1 is empty").arg(name))};

    QImageReader::setAllocationLimit(pictureAllocationLimitMegabytes());
    QImageReader reader(&file);
    // The picture's own content decides its format, whatever its name says.
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return {{}, failure(Failure::InvalidPicture, reader.errorString())};

    const QByteArray format = reader.format();
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > maximumPicturePixels) {
        return {{},
            failure(Failure::InvalidPicture,
                QStringLiteral("Picture too large: %1 x %2 pixels, more than %3 megapixels")
                    .arg(size.width())
                    .arg(size.height())
                    .arg(maximumPicturePixels / 1'000'000))};
    }
    if (format == "bmp") {
        if (const auto shortfall = bmpShortfall(head, fileSize))
            return {{}, failure(Failure::InvalidPicture, *shortfall)};
    }

    QImage image;
    QStringList messages;
    {
        DecoderMessages decoder;
        image = reader.read();
        messages = decoder.messages;
    }
    if (image.isNull()) {
        const QString description = messages.isEmpty() ? reader.errorString() : messages.constFirst();
        return {{}, failure(Failure::InvalidPicture, description)};
    }
    if (const auto truncated = truncationMessage(messages))
        return {{}, failure(Failure::InvalidPicture, *truncated)};
    return {std::move(image), std::nullopt};
}
