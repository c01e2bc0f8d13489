// The journal file of one running program: each change is on disk before append() returns,
// and a lock beside the file tells later starts that its program still runs.
#pragma once

#include "core/desktop/failure.h"
#include "core/journal/journalrecord.h"

#include <QFile>
#include <functional>
#include <memory>

class QLockFile;

namespace journal {
// Journal files end in this; their locks have the same name ending in LockSuffix instead.
inline const QString Suffix = QStringLiteral(".journal");
inline const QString LockSuffix = QStringLiteral(".lock");

QString lockPathFor(const QString &journalPath);
// Makes the disk hold what was written to the file.
bool syncFile(QFileDevice &file);

// The failure of a file operation, named by the operating system's reason (errno on POSIX):
// "No space left on device" rather than a general I/O error.
Failure systemFailure(int error);

// Why a recovery folder or journal must not be trusted, as ssh judges its keys: it belongs to
// another user, or others may change it. Nothing where it may be used (and on Windows, whose
// per-user folders are private by their access lists).
std::optional<QString> privacyProblem(const QString &path);
// Makes the recovery folder (only its owner may enter it) or says why it cannot be used.
std::optional<Failure> makePrivateFolder(const QString &folder);
} // namespace journal

class JournalWriter
{
public:
    // The folder is made when missing. Nothing is written before start().
    explicit JournalWriter(const QString &folder);
    // Leaves the journal for the next start to find: only a clean exit removes it.
    ~JournalWriter();
    JournalWriter(const JournalWriter &) = delete;
    JournalWriter &operator=(const JournalWriter &) = delete;

    // Takes a new journal file and its lock and writes the header.
    std::optional<Failure> start();
    bool isStarted() const { return m_file.isOpen(); }

    // Writes one change, or all changes of one user action in one record, and returns once
    // they are on the disk. A change that fails the data file's checks is not written.
    std::optional<Failure> append(const JournalChange &change);
    std::optional<Failure> append(const journal::Action &action);
    // Writes a whole state, on which later changes build: after a write that failed, so
    // that the journal has no hole.
    std::optional<Failure> appendSnapshot(const JournalState &state);

    // Replaces the journal, in one step, by a header and this state: what follows builds on it.
    // After a save the state is the saved one; after a recovery it is the recovered work.
    std::optional<Failure> restartFrom(const JournalState &state);

    // The program ends with nothing left to recover: the journal and its lock go.
    void removeOnCleanExit();

    // Where the sync to the disk runs. By default on the caller's thread: each append returns
    // once its record is on the disk. In the background: each append returns once its record is
    // in the file (a crash of the program can no longer lose it), a thread of the writer's own
    // syncs it, and waitForDisk() waits for that sync; the caller calls it before it takes the
    // next input, so that a power cut, too, can lose no record that an input built on.
    void setBackgroundSync(bool background);
    // Returns once every record appended is on the disk; the failure of a background sync,
    // once (the records since are in the file, but perhaps not on the disk).
    std::optional<Failure> waitForDisk();

    // The time stamped on the last change written.
    QDateTime lastWritten() const { return m_lastWritten; }
    QString filePath() const { return m_path; }
    const journal::Header &header() const { return m_header; }

    // Where the times of changes come from; the clock by default.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    class SyncThread;
    std::optional<Failure> appendRecord(const journal::Record &record);
    std::optional<Failure> writeDurably(const QByteArray &bytes);
    QByteArray headerRecord(const QDateTime &time) const;

    QString m_folder;
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    QFile m_file;
    journal::Header m_header;
    std::function<QDateTime()> m_clock;
    QDateTime m_lastWritten;
    // The number of the last record written whole; the next is one more.
    quint32 m_sequence = 0;
    bool m_background = false;
    // Declared last: it goes first, before the file it syncs.
    std::unique_ptr<SyncThread> m_syncThread;
};
