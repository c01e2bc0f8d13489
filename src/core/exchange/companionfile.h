// The file beside a data file that remembers each wing's picture: "wings.bee" keeps them in
// "wings.bee.pictures". The data file stays exactly the table's text; the companion names the
// pictures relative to the data file's folder, so the two can move together with the scans,
// and carries a checksum of the data file, so that a data file edited elsewhere is never
// paired with pictures that no longer match its lines.
#pragma once

#include "core/desktop/failure.h"
#include "core/exchange/picturerecord.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

class MeasurementTable;

namespace exchange {

// Pictures by row of the table, or by line of a data file; both count from 1.
using RowPictures = QMap<int, PictureRecord>;

// A companion larger than this is not one of ours (50 records of long paths are far smaller).
inline constexpr qint64 maximumCompanionSize = 1024 * 1024;

QString companionPath(const QString &dataFilePath);

// The table's complete rows in order: line i of a saved data file is row completeRows()[i - 1].
QList<int> completeRows(const MeasurementTable &table);

// The pictures of a data file's lines, from the pictures of the table's rows it was saved from.
RowPictures picturesByLine(const QList<int> &savedRows, const RowPictures &byRow);

enum class CompanionStatus {
    Read, // pictures hold what the companion says
    Missing, // no companion: rows without pictures, nothing to tell the user
    Stale, // the data file changed since the companion was written
    Damaged, // not a companion we can read
};

struct CompanionRead
{
    RowPictures pictures; // by line of the data file, absolute paths
    CompanionStatus status = CompanionStatus::Missing;
    // One sentence for the user when the companion was ignored; empty otherwise.
    QString note;
};

QByteArray companionBytes(
    const QByteArray &dataFileBytes, const RowPictures &byLine, const QString &dataFolder);
CompanionRead parseCompanion(
    const QByteArray &companion, const QByteArray &dataFileBytes, const QString &dataFolder);

// Reads the companion of the data file whose bytes are given.
CompanionRead readCompanion(const QString &dataFilePath, const QByteArray &dataFileBytes);

// Writes the companion of a data file just written with these bytes, replacing the old one
// only once the new one is whole. With no picture to remember, an old companion is removed
// instead, and nothing is written.
std::optional<Failure> writeCompanion(
    const QString &dataFilePath, const QByteArray &dataFileBytes, const RowPictures &byLine);

} // namespace exchange
