#include "core/exchange/commandlineexport.h"

#include "core/datafile/datafilereader.h"
#include "core/datafile/filefailures.h"
#include "core/exchange/companionfile.h"
#include "core/exchange/wingexport.h"
#include "core/files/durablefile.h"
#include "core/files/userpath.h"
#include "core/shape/wingcheck.h"
#include "core/wing/wingtable.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace exchange {

namespace {
struct DataFileBytes
{
    QByteArray bytes;
    std::optional<Failure> failure;
};

DataFileBytes readBytes(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {{}, datafile::fileNotFound()};
    if (!info.isFile())
        return {{}, datafile::pathFileAccessError()};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, datafile::permissionDenied()};
    // The longest file the reader can use, and one byte more so that it sees the excess.
    constexpr qint64 enough = qint64(wing::Rows) * (datafile::MaxLineLength + 2) + 1;
    QByteArray bytes = file.read(enough);
    if (file.error() != QFileDevice::NoError)
        return {{}, datafile::deviceIoError()};
    return {bytes, std::nullopt};
}
} // namespace

CommandLineExport exportDataFile(const QString &outputName, const QString &dataFileName)
{
    // Names from the command line are files, whatever they begin with.
    const QString outputPath = files::absoluteUserPath(outputName);
    const QString dataFilePath = files::absoluteUserPath(dataFileName);
    const QString extension = QFileInfo(outputPath).suffix().toLower();
    if (extension != QLatin1String("tps") && extension != QLatin1String("csv"))
        return {QStringLiteral("The export file must end in .tps or .csv: %1").arg(outputPath), {}};

    const DataFileBytes data = readBytes(dataFilePath);
    if (data.failure)
        return {QStringLiteral("Cannot read %1: %2").arg(dataFilePath, data.failure->description), {}};
    // Read again by the reader, which counts every line past the table however long the file.
    const datafile::ReadResult rows = datafile::readDataFile(dataFilePath);
    if (rows.failure)
        return {QStringLiteral("Cannot read %1: %2").arg(dataFilePath, rows.failure->description), {}};

    CommandLineExport result;
    // The window says what it left out of the table; so does the command line, line by line.
    const QString notLoaded = datafile::notLoadedText(rows);
    if (!notLoaded.isEmpty())
        result.notes << notLoaded;
    const CompanionRead companion = readCompanion(dataFilePath, data.bytes);
    if (!companion.note.isEmpty())
        result.notes << companion.note;

    const QList<Wing> wings = wingsOfDataFile(rows.rows, companion.pictures);
    const WingExport written
        = extension == QLatin1String("tps") ? tpsExport(wings, QLocale()) : csvExport(wings, QLocale());
    if (written.exportedRows.isEmpty()) {
        const QString reason = extension == QLatin1String("tps") && !wings.isEmpty()
            ? QStringLiteral("no complete wing in %1 has a known picture")
            : QStringLiteral("no complete wing in %1");
        result.error = QStringLiteral("Nothing to export: ") + reason.arg(dataFilePath);
        return result;
    }
    if (const auto failure = files::writeDurably(outputPath, written.bytes)) {
        result.error = QStringLiteral("Cannot write %1: %2").arg(outputPath, failure->explained());
        return result;
    }
    result.notes << exportNotes(written);
    return result;
}

CommandLineCheck checkDataFile(const QString &dataFileName)
{
    CommandLineCheck result;
    // A name from the command line is a file, whatever it begins with.
    const QString dataFilePath = files::absoluteUserPath(dataFileName);
    const DataFileBytes data = readBytes(dataFilePath);
    if (data.failure) {
        result.error = QStringLiteral("Cannot read %1: %2").arg(dataFilePath, data.failure->description);
        return result;
    }
    // Read again by the reader, which counts every line past the table however long the file.
    const datafile::ReadResult rows = datafile::readDataFile(dataFilePath);
    if (rows.failure) {
        result.error = QStringLiteral("Cannot read %1: %2").arg(dataFilePath, rows.failure->description);
        return result;
    }
    const CompanionRead companion = readCompanion(dataFilePath, data.bytes);
    if (!companion.note.isEmpty())
        result.notes << companion.note;
    if (rows.linesBeyondTable > 0)
        result.notes << QStringLiteral("%1 lines after line %2 were not checked")
                            .arg(rows.linesBeyondTable)
                            .arg(rows.rows.size());
    QList<shape::WingInput> wings;
    for (qsizetype i = 0; i < rows.rows.size(); ++i) {
        const int line = int(i + 1);
        const auto picture = companion.pictures.constFind(line);
        wings << shape::WingInput {line, rows.rows.at(i),
            picture == companion.pictures.cend() ? std::nullopt : std::optional(*picture)};
    }
    result.csv = shape::csvReport(shape::checkWings(wings, QLocale()));
    return result;
}

} // namespace exchange
