/*
 * Wraps one journal that an ended program left behind, together with the lock taken on it, and
 * finds such journals in the recovery folder. findAbandonedJournals first makes sure the folder
 * can be listed and passes privacyProblem, then lists the journals oldest first and keeps each one
 * whose lock it can take. read() replays a journal once and keeps the result. takeOver hands that
 * state to the running Journal and then discards the file; discard removes it, or moves a partly
 * damaged one aside.
 */
#include "core/journal/abandonedjournal.h"

#include "core/desktop/failure.h"
#include "core/journal/journal.h"
#include "core/journal/journalwriter.h"

#include <QDir>
#include <QLockFile>
#include <cerrno>

AbandonedJournal::AbandonedJournal(const QString &path, std::unique_ptr<QLockFile> lock)
    : m_path(path)
    , m_lock(std::move(lock))
{ }

AbandonedJournal::~AbandonedJournal() = default;

const journal::ReadResult &AbandonedJournal::read()
{
    // The result is kept, so replaying happens once per object and takeOver reuses a read the
    // caller already made.
    if (!m_read) {
        m_read = journal::readJournal(m_path);
        // An unreadable journal gives up its lock at once, so a later discard() finds no lock and
        // returns without touching the file.
        if (m_read->status == journal::ReadResult::Unreadable)
            release();
    }
    return *m_read;
}

void AbandonedJournal::release()
{
    m_lock.reset();
}

void AbandonedJournal::discard()
{
    // No lock means leave(), an unreadable read or an earlier discard already let go, so a second
    // call does nothing.
    if (!m_lock)
        return;
    // Only a read that found partial damage moves the file aside; a journal never read is removed
    // outright. If moveAside gives nothing, keptAs stays empty.
    if (m_read && m_read->status == journal::ReadResult::PartlyDamaged)
        m_keptAs = journal::moveAside(m_path).value_or(QString());
    else
        QFile::remove(m_path);
    release();
}

std::optional<Failure> AbandonedJournal::takeOver(Journal &journal)
{
    const journal::ReadResult &result = read();
    // read() has already released the lock here, so the journal stays on disk for a later start.
    if (result.status == journal::ReadResult::Unreadable)
        return Failure {Failure::PathFileAccess, result.note};
    if (auto failure = journal.adopt(result.state))
        return failure;
    discard();
    return std::nullopt;
}

namespace journal {

namespace {
QString place(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Whether the folder can be listed: an empty listing does not tell a folder without journals
// from one that cannot be read.
std::optional<QString> listingProblem(const QString &folder)
{
    const QFileInfo info(folder);
    // A missing folder is no problem here: the listing below then finds nothing.
    if (!info.exists())
        return std::nullopt;
    if (!info.isDir())
        return systemFailure(ENOTDIR).description;
    QDir dir(folder);
    if (!dir.isReadable())
        return systemFailure(EACCES).description;
    return std::nullopt;
}
} // namespace

FoundJournals findAbandonedJournals(const QString &folder)
{
    FoundJournals found;
    if (auto reason = listingProblem(folder)) {
        found.problems << QStringLiteral("Venalis cannot look into its recovery folder %1 (%2). Work from an "
                                         "earlier session may be waiting there.")
                              .arg(place(folder), *reason);
        return found;
    }
    if (QFileInfo::exists(folder)) {
        if (auto reason = privacyProblem(folder)) {
            found.problems << QStringLiteral(
                "Venalis did not look into the recovery folder %1: %2. Work from "
                "an earlier session may be waiting there; check the folder and "
                "its journals, then make it yours alone.")
                                  .arg(place(folder), *reason);
            return found;
        }
    }
    // QDir::Time sorts newest first and Reversed turns that into oldest first. Hidden and System
    // take in journals that a plain file listing would skip.
    const QFileInfoList journals = QDir(folder).entryInfoList(
        {QLatin1Char('*') + Suffix}, QDir::Files | QDir::Hidden | QDir::System, QDir::Time | QDir::Reversed);
    for (const QFileInfo &info : journals) {
        if (auto reason = privacyProblem(info.filePath())) {
            found.problems << QStringLiteral("Venalis did not read the recovery journal %1: %2.")
                                  .arg(place(info.filePath()), *reason);
            continue;
        }
        auto lock = std::make_unique<QLockFile>(lockPathFor(info.filePath()));
        // A running program holds its lock for hours: only a dead owner makes it stale, never
        // its age.
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0)) {
            // Held by a running program is the normal case, and its lock names it; anything
            // else keeps work unseen.
            qint64 pid = 0;
            QString host;
            QString application;
            // A lock failure whose holder can be read means a live program owns the journal; it is
            // skipped without a note.
            if (lock->error() == QLockFile::LockFailedError && lock->getLockInfo(&pid, &host, &application))
                continue;
            const QString reason = lock->error() == QLockFile::PermissionError
                ? systemFailure(EACCES).description
                : QStringLiteral("its lock %1 cannot be read").arg(place(lockPathFor(info.filePath())));
            found.problems << QStringLiteral("The recovery journal %1 may hold work from an earlier session, "
                                             "but Venalis cannot lock it (%2).")
                                  .arg(place(info.filePath()), reason);
            continue;
        }
        // The journal may have gone between listing and locking: its program ended cleanly.
        if (!QFileInfo::exists(info.filePath())) {
            lock->unlock();
            continue;
        }
        found.journals.push_back(std::make_unique<AbandonedJournal>(info.filePath(), std::move(lock)));
    }
    return found;
}

std::vector<std::unique_ptr<AbandonedJournal>> abandonedJournals(const QString &folder)
{
    // The problems gathered on the way are dropped here; only the journals remain.
    return std::move(findAbandonedJournals(folder).journals);
}

} // namespace journal
