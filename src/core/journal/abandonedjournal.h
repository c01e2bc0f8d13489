// Journals that programs left behind when they ended without a clean exit. Finding one takes
// its lock, so that no other start offers the same work while the user decides about it.
#pragma once

#include "core/journal/journalreader.h"

#include <QStringList>
#include <memory>
#include <vector>

class Journal;
class QLockFile;
struct Failure;

class AbandonedJournal
{
public:
    AbandonedJournal(const QString &path, std::unique_ptr<QLockFile> lock);
    ~AbandonedJournal();
    AbandonedJournal(const AbandonedJournal &) = delete;
    AbandonedJournal &operator=(const AbandonedJournal &) = delete;

    QString path() const { return m_path; }

    // Replays the journal; one that cannot be read is moved aside (the result says where).
    const journal::ReadResult &read();

    // The user turned the work down: the journal goes. One that was partly damaged is moved
    // aside instead, since it still holds changes no one could read; keptAs() says where.
    void discard();
    // Where a damaged journal was set aside; empty when it was not.
    QString keptAs() const { return m_keptAs; }
    // Lets the journal stay where it is, unlocked, for a later start.
    void leave() { release(); }

    // The user wants the work back: the running program's journal continues from the
    // recovered state, and this journal goes as with discard(). On failure it is kept.
    std::optional<Failure> takeOver(Journal &journal);

private:
    void release();

    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    std::optional<journal::ReadResult> m_read;
    QString m_keptAs;
};

namespace journal {
struct FoundJournals
{
    std::vector<std::unique_ptr<AbandonedJournal>> journals;
    // For the user: work that may be waiting but could not be looked at (a folder that cannot
    // be listed, a journal that cannot be locked) or was refused (another user's, or one
    // others may change), each with its place and the reason.
    QStringList problems;
};

// The journals in folder whose program no longer runs (its lock is gone or stale), oldest
// first. Never the journal of a running program, this one's included. Each comes with its
// lock held until it is discarded or taken over, or until the object goes.
FoundJournals findAbandonedJournals(const QString &folder);
std::vector<std::unique_ptr<AbandonedJournal>> abandonedJournals(const QString &folder);
} // namespace journal
