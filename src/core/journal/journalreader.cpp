#include "core/journal/journalreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace journal {

namespace {
// Whether a whole, sound record starts anywhere after from: then what stopped the replay was
// damage in the middle, not the end of a write that never finished.
bool wholeRecordAfter(QByteArrayView bytes, qsizetype from)
{
    const QByteArrayView mark(Mark, MarkSize);
    for (qsizetype at = bytes.indexOf(mark, from); at >= 0; at = bytes.indexOf(mark, at + 1)) {
        if (decodeRecord(bytes.sliced(at)).outcome == Decoded::Whole)
            return true;
    }
    return false;
}

QString clock(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("HH:mm"));
}
} // namespace

ReadResult replay(QByteArrayView bytes)
{
    ReadResult result;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const Decoded decoded = decodeRecord(bytes.sliced(at));
        const bool first = at == 0;
        if (decoded.outcome == Decoded::Whole) {
            const auto *header = std::get_if<Header>(&decoded.record);
            if (first != bool(header)) {
                if (first) {
                    result.status = ReadResult::Unreadable;
                    result.note = QStringLiteral("does not begin with a journal header");
                    return result;
                }
                // A second header is no change; treat it like any record that is out of place.
                result.status = ReadResult::PartlyDamaged;
                break;
            }
            if (header) {
                result.header = *header;
            } else if (const auto *snapshot = std::get_if<Snapshot>(&decoded.record)) {
                result.state = snapshot->state;
            } else {
                result.state.apply(std::get<JournalChange>(decoded.record));
                result.state.lastChange = decoded.time;
                ++result.changes;
            }
            at += decoded.size;
            continue;
        }
        if (first) {
            if (decoded.outcome == Decoded::Incomplete) {
                // The program stopped before its header was on the disk: it recorded nothing.
                result.status = ReadResult::CutShort;
            } else {
                result.status = ReadResult::Unreadable;
                result.note = QStringLiteral("its first record is damaged (%1)").arg(decoded.reason);
            }
            return result;
        }
        // An unfinished last record (or one the disk kept only part of) is the normal end of a
        // program that stopped while writing.
        result.status = wholeRecordAfter(bytes, at + 1) ? ReadResult::PartlyDamaged : ReadResult::CutShort;
        break;
    }
    if (result.status == ReadResult::PartlyDamaged) {
        result.note = result.state.lastChange.isValid()
            ? QStringLiteral("Part of the recovery journal is damaged. The changes up to %1 were "
                             "recovered; later changes are lost.")
                  .arg(clock(result.state.lastChange))
            : QStringLiteral("Part of the recovery journal is damaged. No change could be recovered "
                             "from it.");
    }
    return result;
}

std::optional<QString> moveAside(const QString &path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString target = path + QStringLiteral(".damaged-") + stamp;
        if (attempt > 0)
            target += QLatin1Char('-') + QString::number(attempt);
        if (QFileInfo::exists(target))
            continue;
        if (QFile::rename(path, target))
            return target;
        return std::nullopt;
    }
    return std::nullopt;
}

ReadResult readJournal(const QString &path, qint64 sizeLimit)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    ReadResult result;
    QString problem;
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        result.status = ReadResult::Unreadable;
        result.note = QStringLiteral("The recovery journal %1 could not be opened.").arg(name);
        return result;
    }
    if (file.size() > sizeLimit) {
        problem = QStringLiteral("The recovery journal %1 is too large to be read (%2 MB).")
                      .arg(name)
                      .arg(file.size() / (1024 * 1024));
    } else {
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            result.status = ReadResult::Unreadable;
            result.note = QStringLiteral("The recovery journal %1 could not be read.").arg(name);
            return result;
        }
        result = replay(bytes);
        if (result.status != ReadResult::Unreadable)
            return result;
        problem = bytes.startsWith(QByteArrayView(Mark, std::min<qsizetype>(MarkSize, bytes.size())))
                && !bytes.isEmpty()
            ? QStringLiteral("The recovery journal %1 is damaged and could not be read.").arg(name)
            : QStringLiteral("The file %1 in the recovery folder is not a Venalis recovery journal.")
                  .arg(name);
        result = {};
    }
    file.close();
    result.status = ReadResult::Unreadable;
    if (const auto target = moveAside(path)) {
        result.movedTo = *target;
        result.note = problem + QLatin1Char(' ')
            + QStringLiteral("It was set aside as %1.").arg(QDir::toNativeSeparators(*target));
    } else {
        result.note = problem + QLatin1Char(' ') + QStringLiteral("It could not be set aside.");
    }
    return result;
}

} // namespace journal
