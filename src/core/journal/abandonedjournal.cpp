#include "core/journal/abandonedjournal.h"

#include "core/journal/journal.h"
#include "core/journal/journalwriter.h"
#include "core/shell/failure.h"

#include <QDir>
#include <QLockFile>

AbandonedJournal::AbandonedJournal(const QString &path, std::unique_ptr<QLockFile> lock)
    : m_path(path)
    , m_lock(std::move(lock))
{ }

AbandonedJournal::~AbandonedJournal() = default;

const journal::ReadResult &AbandonedJournal::read()
{
    if (!m_read) {
        m_read = journal::readJournal(m_path);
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
    if (!m_lock)
        return;
    if (m_read && m_read->status == journal::ReadResult::PartlyDamaged)
        journal::moveAside(m_path);
    else
        QFile::remove(m_path);
    release();
}

std::optional<Failure> AbandonedJournal::takeOver(Journal &journal)
{
    const journal::ReadResult &result = read();
    if (result.status == journal::ReadResult::Unreadable)
        return Failure {Failure::PathFileAccess, result.note};
    if (auto failure = journal.adopt(result.state))
        return failure;
    discard();
    return std::nullopt;
}

namespace journal {

std::vector<std::unique_ptr<AbandonedJournal>> abandonedJournals(const QString &folder)
{
    std::vector<std::unique_ptr<AbandonedJournal>> found;
    const QFileInfoList journals = QDir(folder).entryInfoList(
        {QLatin1Char('*') + Suffix}, QDir::Files | QDir::Hidden, QDir::Time | QDir::Reversed);
    for (const QFileInfo &info : journals) {
        auto lock = std::make_unique<QLockFile>(lockPathFor(info.filePath()));
        // A running program holds its lock for hours: only a dead owner makes it stale, never
        // its age.
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0))
            continue;
        // The journal may have gone between listing and locking: its program ended cleanly.
        if (!QFileInfo::exists(info.filePath())) {
            lock->unlock();
            continue;
        }
        found.push_back(std::make_unique<AbandonedJournal>(info.filePath(), std::move(lock)));
    }
    return found;
}

} // namespace journal
