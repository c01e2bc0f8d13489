// The running program's recovery journal: the document hands it every change, and it keeps
// the journal file and the state the file replays to in step.
#pragma once

#include "core/journal/journalwriter.h"

class Journal
{
public:
    // The app passes QStandardPaths::writableLocation(AppLocalDataLocation) + "/recovery".
    explicit Journal(const QString &folder);

    // Takes the journal file; the state starts as an empty, saved table.
    std::optional<Failure> start();

    // Writes one change, or one user action's changes as one record, before returning. A
    // change that fails the data file's checks is refused and left out of the state. After a
    // save, an open or a new table the journal starts again from that table, so it never grows
    // beyond the work since. After a write that failed, the next record is the whole state.
    std::optional<Failure> record(const JournalChange &change);
    std::optional<Failure> record(const journal::Action &action);

    // Returns once every record is on the disk (see JournalWriter::setBackgroundSync()). A
    // sync that failed may have lost records the file still shows: the next record is then
    // the whole state.
    std::optional<Failure> waitForDisk();

    // Continues from recovered work: the journal now holds exactly this state.
    std::optional<Failure> adopt(const JournalState &state);

    // The program ends and the user has answered for every unsaved change.
    void closeCleanly() { m_writer.removeOnCleanExit(); }

    const JournalState &state() const { return m_state; }
    // Whether the disk lacks a change the state holds (the last write failed).
    bool behind() const { return m_behind; }
    JournalWriter &writer() { return m_writer; }
    const JournalWriter &writer() const { return m_writer; }

private:
    JournalWriter m_writer;
    JournalState m_state;
    bool m_behind = false;
};
