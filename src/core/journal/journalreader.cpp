/*
 * Rebuilds a JournalState from a journal's bytes. replay decodes the header first, since its
 * format version decides every later layout, then walks the records in order: it applies each
 * change or action, replaces the whole state at each snapshot and, past damage, resumes at the
 * next whole record that findWholeRecord finds within one byte budget shared by the whole replay.
 * From format 2 on, sequence numbers decide whether a record builds on everything before it;
 * format 1 has only the absence of skipped bytes to go on. readJournal reads the file within a
 * size limit, hands it to replay and renames a file it cannot use with moveAside, while damageNote
 * and clock word the user's message.
 */
#include "core/journal/journalreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace journal {

namespace {
QString clock(const QDateTime &time)
{
    // Record times are decoded as UTC; the note shows them as local hours and minutes, without a
    // date.
    return time.toLocalTime().toString(QStringLiteral("HH:mm"));
}

// What was lost and what came back, for the user.
QString damageNote(bool lost, const QDateTime &lostAfter, const QDateTime &resumedAt)
{
    const QString damaged = QStringLiteral("Part of the recovery journal is damaged.") + QLatin1Char(' ');
    if (!lost)
        return damaged + QStringLiteral("No change in it was lost.");
    // resumedAt is valid only when a snapshot followed the last loss; lostAfter is valid when the
    // state had a last change time at the first loss. For example, a loss after 10:02 and a
    // snapshot at 10:30 read "Changes made after 10:02 are lost; the table as it stood at 10:30
    // and the changes after it were recovered."
    if (resumedAt.isValid()) {
        const QString from = lostAfter.isValid() ? QStringLiteral("after %1").arg(clock(lostAfter))
                                                 : QStringLiteral("before %1").arg(clock(resumedAt));
        return damaged
            + QStringLiteral("Changes made %1 are lost; the table as it stood at %2 and the changes "
                             "after it were recovered.")
                  .arg(from, clock(resumedAt));
    }
    if (lostAfter.isValid())
        return damaged
            + QStringLiteral("The changes up to %1 were recovered; later changes are lost.")
                  .arg(clock(lostAfter));
    // Something was lost, but nothing before the loss carried a time and no snapshot came after
    // it.
    return damaged + QStringLiteral("No change could be recovered from it.");
}
} // namespace

ReadResult replay(QByteArrayView bytes)
{
    ReadResult result;
    const Decoded first = decodeRecord(bytes);
    // Without a whole header there is no format version to decode any later record with.
    if (first.outcome != Decoded::Whole || !std::holds_alternative<Header>(first.record)) {
        if (first.outcome == Decoded::Incomplete) {
            // The program stopped before its header was on the disk: it recorded nothing.
            result.status = ReadResult::CutShort;
        } else {
            result.status = ReadResult::Unreadable;
            // A whole record of another kind gets a fixed reason; a bad one passes on the
            // decoder's reason.
            result.note = first.outcome == Decoded::Whole
                ? QStringLiteral("does not begin with a journal header")
                : QStringLiteral("its first record is damaged (%1)").arg(first.reason);
        }
        return result;
    }
    result.header = std::get<Header>(first.record);
    // Version 1 records carry no sequence number, so decodeRecord must be told which layout to
    // expect.
    const quint32 version = result.header->formatVersion;

    // A search past damage may check about twice the journal's bytes, however they are made.
    qsizetype budget = 2 * bytes.size() + 64 * 1024;
    bool damaged = false;
    // Bytes were skipped since the last whole record: only its number can tell whether a
    // record was among them.
    bool damageSinceLast = false;
    // A record is missing: later changes are not trusted until a snapshot.
    bool untrusted = false;
    quint32 lastSequence = 0;
    bool lost = false;
    QDateTime lostAfter;
    QDateTime resumedAt;
    // lostAfter is taken only at the first loss of a run, so it keeps the time of the last trusted
    // change. resumedAt is cleared because an earlier recovery point now lies before a newer loss.
    const auto loseFromHere = [&] {
        if (!untrusted)
            lostAfter = result.state.lastChange;
        untrusted = true;
        damaged = true;
        lost = true;
        resumedAt = {};
    };

    qsizetype at = first.size;
    while (at < bytes.size()) {
        const Decoded decoded = decodeRecord(bytes.sliced(at), version);
        if (decoded.outcome == Decoded::Whole) {
            // From format 2 on, the record must carry the next number: after 41 comes 42. Format 1
            // has no numbers, so a record follows only when no bytes were skipped before it.
            // Snapshots ignore this test.
            const bool follows = version >= 2 ? decoded.sequence == lastSequence + 1 : !damageSinceLast;
            if (std::holds_alternative<Header>(decoded.record)) {
                // A second header belongs to no journal that was written whole.
                loseFromHere();
            } else if (const auto *snapshot = std::get_if<Snapshot>(&decoded.record)) {
                // A whole state needs nothing before it.
                result.state = snapshot->state;
                // A snapshot after a loss is where the note says recovery resumed. After skipped
                // bytes with no loss, damageNote does not use resumedAt.
                if (untrusted || damageSinceLast)
                    resumedAt = decoded.time;
                untrusted = false;
                // Later records number on from the snapshot's own number, so a gap before it does
                // not count against what follows.
                lastSequence = decoded.sequence;
            } else {
                // A gap in the numbers means a record is missing, so this change and all later
                // ones are skipped until a snapshot.
                if (!follows)
                    loseFromHere();
                if (untrusted) {
                    ++result.skipped;
                } else {
                    if (const auto *action = std::get_if<Action>(&decoded.record)) {
                        // An action's changes are applied together, or none are when the record is
                        // untrusted.
                        result.state.apply(*action);
                        result.changes += action->changes.size();
                    } else {
                        result.state.apply(std::get<JournalChange>(decoded.record));
                        ++result.changes;
                    }
                    ++result.records;
                    result.state.lastChange = decoded.time;
                }
                // Skipped records advance the number too, so a later record is checked against its
                // true predecessor.
                lastSequence = decoded.sequence;
            }
            // A whole record ends any run of skipped bytes.
            damageSinceLast = false;
            at += decoded.size;
            continue;
        }
        // The search starts one byte on, because the record at this offset has just failed.
        const qsizetype next = findWholeRecord(bytes, at + 1, version, budget);
        // An unfinished last record is the normal end of a program that stopped while writing.
        if (next < 0 && decoded.outcome == Decoded::Incomplete)
            break;
        damaged = true;
        damageSinceLast = true;
        // Damage with no whole record after it: everything to the end of the journal is lost.
        if (next < 0) {
            loseFromHere();
            break;
        }
        at = next;
    }
    if (damaged) {
        result.status = ReadResult::PartlyDamaged;
        result.note = damageNote(lost, lostAfter, resumedAt);
    } else if (at < bytes.size()) {
        result.status = ReadResult::CutShort;
    }
    return result;
}

std::optional<QString> moveAside(const QString &path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Tries the stamped name first, then the same name with suffixes 1 to 99, passing over names
    // already taken. The first rename that fails ends the attempts.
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
    // A missing file or a folder is reported but left where it is; only a file that could be
    // opened is set aside.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        result.status = ReadResult::Unreadable;
        result.note = QStringLiteral("The recovery journal %1 could not be opened.").arg(name);
        return result;
    }
    // A file over the limit is not read. Its size is reported in whole megabytes, so 70.5 MB shows
    // as 70.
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
        // A cut-short or partly damaged journal is returned as it stands; only an unreadable one
        // is set aside.
        if (result.status != ReadResult::Unreadable)
            return result;
        // Beginning with the record mark tells a damaged journal from a foreign file. A file
        // shorter than the mark is compared over its own length, and an empty file counts as
        // foreign.
        problem = bytes.startsWith(QByteArrayView(Mark, std::min<qsizetype>(MarkSize, bytes.size())))
                && !bytes.isEmpty()
            ? QStringLiteral("The recovery journal %1 is damaged and could not be read.").arg(name)
            : QStringLiteral("The file %1 in the recovery folder is not a Venalis recovery journal.")
                  .arg(name);
        // Drops replay's partial header and state, so that nothing from an unreadable journal is
        // returned.
        result = {};
    }
    // Closed before the rename, so that this handle cannot hold the file in place.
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
