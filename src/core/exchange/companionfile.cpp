/*
 * Keeps a JSON list beside a data file that pairs its lines with the pictures their wings were
 * measured on. On save, completeRows and picturesByLine turn table rows into 1-based line numbers.
 * companionBytes stores those lines with a SHA-256 of the data file's exact bytes, and
 * writeCompanion writes the list or removes an old one. On read, readCompanion reads a bounded
 * number of bytes and parseCompanion checks format, version, checksum and every entry: any bad
 * entry makes the whole list damaged, and a checksum mismatch makes it stale. Picture paths are
 * stored relative to the data file's folder and resolved against it again.
 */
#include "core/exchange/companionfile.h"

#include "core/datafile/filefailures.h"
#include "core/files/durablefile.h"
#include "core/files/userpath.h"
#include "core/measure/measurementtable.h"
#include "core/wing/wingtable.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace exchange {

namespace {
const QString formatName = QStringLiteral("venalis-pictures");
// A file with any other version is read as damaged.
constexpr int formatVersion = 1;

QString checksum(const QByteArray &bytes)
{
    // toHex gives lowercase digits; the read compares without regard to case.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString staleNote()
{
    return QStringLiteral("The data file was changed after its pictures were noted, so its wings are "
                          "shown without pictures.");
}

QString damagedNote()
{
    return QStringLiteral("The list of pictures beside the data file cannot be read, so its wings are "
                          "shown without pictures.");
}

CompanionRead damaged()
{
    return {{}, CompanionStatus::Damaged, damagedNote()};
}
} // namespace

QString companionPath(const QString &dataFilePath)
{
    return dataFilePath + QLatin1String(".pictures");
}

QList<int> completeRows(const MeasurementTable &table)
{
    QList<int> rows;
    // Only complete rows become lines of the saved file, in row order.
    for (int row = 1; row <= wing::Rows; ++row) {
        if (wing::isComplete(table.rowValues(row)))
            rows << row;
    }
    return rows;
}

RowPictures picturesByLine(const QList<int> &savedRows, const RowPictures &byRow)
{
    RowPictures byLine;
    // A picture's line is its position in savedRows: for savedRows {2, 5, 9} with a picture on row
    // 5 only, byLine is {2: that picture}.
    for (qsizetype i = 0; i < savedRows.size(); ++i) {
        const auto found = byRow.constFind(savedRows.at(i));
        if (found != byRow.cend())
            byLine.insert(int(i) + 1, *found);
    }
    return byLine;
}

QByteArray companionBytes(
    const QByteArray &dataFileBytes, const RowPictures &byLine, const QString &dataFolder)
{
    const QDir folder(dataFolder);
    QJsonArray wings;
    for (auto it = byLine.cbegin(); it != byLine.cend(); ++it) {
        const PictureRecord &picture = it.value();
        QJsonObject wing;
        wing.insert(QLatin1String("line"), it.key());
        // Forward slashes on every system, so a folder copied between systems still pairs.
        wing.insert(
            QLatin1String("picture"), QDir::fromNativeSeparators(folder.relativeFilePath(picture.path)));
        wing.insert(QLatin1String("width"), picture.size.width());
        wing.insert(QLatin1String("height"), picture.size.height());
        // Keys are left out for an unknown resolution; a read then finds 0 and leaves the record
        // without one.
        if (picture.hasResolution()) {
            wing.insert(QLatin1String("pixelsPerMillimetreX"), picture.pixelsPerMillimetreX);
            wing.insert(QLatin1String("pixelsPerMillimetreY"), picture.pixelsPerMillimetreY);
        }
        wing.insert(QLatin1String("mixed"), picture.mixed);
        wings.append(wing);
    }
    QJsonObject root;
    root.insert(QLatin1String("format"), formatName);
    root.insert(QLatin1String("version"), formatVersion);
    // Any later edit of the data file changes this sum and makes the list stale.
    root.insert(QLatin1String("dataSha256"), checksum(dataFileBytes));
    root.insert(QLatin1String("wings"), wings);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

CompanionRead parseCompanion(
    const QByteArray &companion, const QByteArray &dataFileBytes, const QString &dataFolder)
{
    // An oversized list is rejected before any parsing.
    if (companion.size() > maximumCompanionSize)
        return damaged();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(companion, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return damaged();
    const QJsonObject root = document.object();
    if (root.value(QLatin1String("format")).toString() != formatName
        || root.value(QLatin1String("version")).toInt(-1) != formatVersion)
        return damaged();
    const QJsonValue sum = root.value(QLatin1String("dataSha256"));
    if (!sum.isString())
        return damaged();
    // A stale list gives no pictures at all, and its wings are not checked.
    if (sum.toString().compare(checksum(dataFileBytes), Qt::CaseInsensitive) != 0)
        return {{}, CompanionStatus::Stale, staleNote()};

    const QJsonValue wings = root.value(QLatin1String("wings"));
    if (!wings.isArray())
        return damaged();
    // Made absolute so that relative picture paths do not depend on the working directory.
    const QString folder = QDir(dataFolder).absolutePath();
    CompanionRead result;
    result.status = CompanionStatus::Read;
    const QJsonArray list = wings.toArray();
    for (const QJsonValue &entry : list) {
        if (!entry.isObject())
            return damaged();
        const QJsonObject wing = entry.toObject();
        const int line = wing.value(QLatin1String("line")).toInt(0);
        const QString picture = wing.value(QLatin1String("picture")).toString();
        const int width = wing.value(QLatin1String("width")).toInt(0);
        const int height = wing.value(QLatin1String("height")).toInt(0);
        const QJsonValue mixed = wing.value(QLatin1String("mixed"));
        // A line out of range or given twice, an empty picture, a size of 0 or less, or a
        // non-boolean "mixed" rejects the whole list, not just that entry; a missing "mixed" is
        // allowed and reads as false.
        if (line < 1 || line > wing::Rows || result.pictures.contains(line) || picture.isEmpty() || width <= 0
            || height <= 0 || !(mixed.isBool() || mixed.isUndefined()))
            return damaged();
        PictureRecord record;
        record.path = files::absoluteUserPath(picture, folder);
        record.size = QSize(width, height);
        const double x = wing.value(QLatin1String("pixelsPerMillimetreX")).toDouble(0);
        const double y = wing.value(QLatin1String("pixelsPerMillimetreY")).toDouble(0);
        // Both resolutions must be positive and finite to be kept; otherwise the record keeps its
        // defaults.
        if (x > 0 && y > 0 && std::isfinite(x) && std::isfinite(y)) {
            record.pixelsPerMillimetreX = x;
            record.pixelsPerMillimetreY = y;
        }
        record.mixed = mixed.toBool(false);
        result.pictures.insert(line, record);
    }
    return result;
}

CompanionRead readCompanion(const QString &dataFilePath, const QByteArray &dataFileBytes)
{
    const QString path = companionPath(dataFilePath);
    const QFileInfo info(path);
    // A dangling symlink does not exist but is a symlink, so it goes on and is reported as damaged
    // rather than as absent.
    if (!info.exists() && !info.isSymLink())
        return {};
    if (!info.isFile())
        return damaged();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return damaged();
    // One byte more than allowed, so that an oversized file is seen to be so.
    const QByteArray bytes = file.read(maximumCompanionSize + 1);
    return parseCompanion(bytes, dataFileBytes, QFileInfo(dataFilePath).absolutePath());
}

std::optional<Failure> writeCompanion(
    const QString &dataFilePath, const QByteArray &dataFileBytes, const RowPictures &byLine)
{
    const QString path = companionPath(dataFilePath);
    // Without pictures, no list is written and an old one is removed; a missing file is no
    // failure.
    if (byLine.isEmpty()) {
        QFile old(path);
        if (QFileInfo(path).isFile() && !old.remove()) {
            Failure failure = datafile::permissionDenied();
            // The reason is the system's own message for the failed removal.
            failure.reason = old.errorString();
            return failure;
        }
        return std::nullopt;
    }
    return files::writeDurably(
        path, companionBytes(dataFileBytes, byLine, QFileInfo(dataFilePath).absolutePath()));
}

} // namespace exchange
