#include "core/datafile/datafilereader.h"

#include "core/wing/wingtable.h"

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

// Lines as the reader counts them: a line end after the last line adds none.
qint64 lineCount(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return 0;
    return bytes.count('\n') + (bytes.back() == '\n' ? 0 : 1);
}

QString lineList(const QList<int> &lines)
{
    QStringList numbers;
    for (const int line : lines)
        numbers << QString::number(line);
    if (numbers.size() == 1)
        return numbers.first();
    const QString last = numbers.takeLast();
    return numbers.join(QLatin1String(", ")) + QLatin1String(" and ") + last;
}
} // namespace

ReadResult parseDataFile(const QByteArray &bytes)
{
    ReadResult result;
    const qsizetype size = bytes.size();
    qsizetype start = 0;
    while (start < size && result.rows.size() < wing::Rows) {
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
            if (count <= wing::Columns)
                values << QString::fromLatin1(line.sliced(valueStart, valueEnd - valueStart));
            if (tab < 0)
                break;
            valueStart = tab + 1;
        }
        result.droppedValues += std::max(0, count - wing::Columns);
        result.rows << values;
        if (count < wing::Columns)
            result.shortLines << int(result.rows.size());
        start = hasLineEnd ? end + 1 : size;
    }
    if (start < size)
        result.linesBeyondTable = lineCount(QByteArrayView(bytes).sliced(start));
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
    constexpr qint64 enough = qint64(wing::Rows) * (MaxLineLength + 2) + 1;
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
    ReadResult result = parseDataFile(bytes);
    if (bytes.size() < enough || result.failure || result.rows.size() < wing::Rows)
        return result;
    // The file goes on past what was read: count all of its lines, a piece at a time.
    if (!file.seek(0))
        return result;
    qint64 lines = 0;
    char last = '\n';
    while (true) {
        const QByteArray chunk = file.read(1 << 20);
        if (chunk.isEmpty())
            break;
        lines += chunk.count('\n');
        last = chunk.back();
    }
    if (last != '\n')
        ++lines;
    result.linesBeyondTable = std::max<qint64>(0, lines - wing::Rows);
    return result;
}

QString notLoadedText(const ReadResult &result)
{
    QStringList sentences;
    if (result.linesBeyondTable == 1) {
        sentences << QStringLiteral("Line %1 of the file was not loaded: the table holds %2 wings.")
                         .arg(wing::Rows + 1)
                         .arg(wing::Rows);
    } else if (result.linesBeyondTable > 1) {
        sentences << QStringLiteral("Lines %1 to %2 of the file were not loaded: the table holds %3 wings.")
                         .arg(wing::Rows + 1)
                         .arg(wing::Rows + result.linesBeyondTable)
                         .arg(wing::Rows);
    }
    if (result.shortLines.size() == 1) {
        sentences << QStringLiteral("Line %1 holds fewer than %2 values: its row is incomplete and is left "
                                    "out of a save or export.")
                         .arg(lineList(result.shortLines))
                         .arg(wing::Columns);
    } else if (result.shortLines.size() > 1) {
        sentences << QStringLiteral("Lines %1 hold fewer than %2 values: their rows are incomplete and are "
                                    "left out of a save or export.")
                         .arg(lineList(result.shortLines))
                         .arg(wing::Columns);
    }
    return sentences.join(QLatin1Char(' '));
}

} // namespace datafile
