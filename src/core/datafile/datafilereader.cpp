#include "core/datafile/datafilereader.h"

#include <QFile>
#include <QFileInfo>

namespace datafile {

namespace {
bool holdsControlCharacter(QByteArrayView line)
{
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && byte != '\t')
            return true;
    }
    return false;
}
} // namespace

ReadResult parseDataFile(const QByteArray &bytes)
{
    ReadResult result;
    const qsizetype size = bytes.size();
    qsizetype start = 0;
    while (start < size && result.rows.size() < MaxRows) {
        qsizetype end = bytes.indexOf('\n', start);
        const bool hasLineEnd = end >= 0;
        if (!hasLineEnd)
            end = size;
        qsizetype lineEnd = end;
        if (hasLineEnd && lineEnd > start && bytes.at(lineEnd - 1) == '\r')
            --lineEnd;
        const QByteArrayView line(bytes.constData() + start, lineEnd - start);
        if (line.size() > MaxLineLength || holdsControlCharacter(line))
            return {{}, 0, invalidFileFormat()};

        QStringList values;
        qsizetype valueStart = 0;
        int count = 0;
        // One value more than there are TABs: a line ending in a TAB ends in an empty value.
        while (true) {
            qsizetype tab = line.indexOf('\t', valueStart);
            const qsizetype valueEnd = tab < 0 ? line.size() : tab;
            ++count;
            if (count <= MaxValues)
                values << QString::fromLatin1(line.sliced(valueStart, valueEnd - valueStart));
            if (tab < 0)
                break;
            valueStart = tab + 1;
        }
        result.droppedValues += std::max(0, count - MaxValues);
        result.rows << values;
        start = hasLineEnd ? end + 1 : size;
    }
    return result;
}

ReadResult readDataFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {{}, 0, fileNotFound()};
    // Directories, pipes and devices are no data files; opening a pipe would also wait forever.
    if (!info.isFile())
        return {{}, 0, pathFileAccessError()};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, 0, file.exists() ? permissionDenied() : fileNotFound()};
    // Enough for 50 lines of the longest length with their line ends, and one byte more, so
    // that a file whose first lines are too long is seen to be so without reading all of it.
    constexpr qint64 enough = qint64(MaxRows) * (MaxLineLength + 2) + 1;
    QByteArray bytes;
    bytes.reserve(std::min<qint64>(enough, std::max<qint64>(file.size(), 0)));
    while (bytes.size() < enough) {
        const QByteArray chunk = file.read(enough - bytes.size());
        if (chunk.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                return {{}, 0, deviceIoError()};
            break;
        }
        bytes += chunk;
    }
    return parseDataFile(bytes);
}

} // namespace datafile
