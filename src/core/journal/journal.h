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

    // Writes one change before returning. A change that fails the data file's checks is
    // refused and left out of the state. After a save, an open or a new table the journal
    // starts again from that table, so it never grows beyond the work since.
    std::optional<Failure> record(const JournalChange &change);

    // Continues from recovered work: the journal now holds exactly this state.
    std::optional<Failure> adopt(const JournalState &state);

    // The program ends and the user has answered for every unsaved change.
    void closeCleanly() { m_writer.removeOnCleanExit(); }

    const JournalState &state() const { return m_state; }
    JournalWriter &writer() { return m_writer; }
    const JournalWriter &writer() const { return m_writer; }

private:
    JournalWriter m_writer;
    JournalState m_state;
};
