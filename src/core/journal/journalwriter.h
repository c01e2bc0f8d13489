// The journal file of one running program: each change is on disk before append() returns,
// and a lock beside the file tells later starts that its program still runs.
#pragma once

#include "core/journal/journalrecord.h"
#include "core/shell/failure.h"

#include <QFile>
#include <functional>
#include <memory>

class QLockFile;

namespace journal {
// Journal files end in this; their locks have the same name ending in LockSuffix instead.
inline const QString Suffix = QStringLiteral(".journal");
inline const QString LockSuffix = QStringLiteral(".lock");

QString lockPathFor(const QString &journalPath);
// Makes the disk hold what was written to the file (and, for a folder, its entries).
bool syncFile(QFileDevice &file);
bool syncFolder(const QString &folder);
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

    // Writes one change and returns once it is on the disk. A change that fails the data
    // file's checks is not written.
    std::optional<Failure> append(const JournalChange &change);

    // Replaces the journal, in one step, by a header and this state: what follows builds on it.
    // After a save the state is the saved one; after a recovery it is the recovered work.
    std::optional<Failure> restartFrom(const JournalState &state);

    // The program ends with nothing left to recover: the journal and its lock go.
    void removeOnCleanExit();

    // The time stamped on the last change written.
    QDateTime lastWritten() const { return m_lastWritten; }
    QString filePath() const { return m_path; }
    const journal::Header &header() const { return m_header; }

    // Where the times of changes come from; the clock by default.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    std::optional<Failure> writeDurably(const QByteArray &bytes);
    QByteArray headerRecord(const QDateTime &time) const;

    QString m_folder;
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    QFile m_file;
    journal::Header m_header;
    std::function<QDateTime()> m_clock;
    QDateTime m_lastWritten;
};
