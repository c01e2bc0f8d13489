#include "core/journal/journal.h"

#include "core/datafile/filefailures.h"

Journal::Journal(const QString &folder)
    : m_writer(folder)
{ }

std::optional<Failure> Journal::start()
{
    m_state = {};
    m_behind = false;
    return m_writer.start();
}

std::optional<Failure> Journal::record(const JournalChange &change)
{
    return record(journal::Action {{change}});
}

std::optional<Failure> Journal::record(const journal::Action &action)
{
    std::optional<Failure> refused;
    journal::Action sound;
    for (const JournalChange &change : action.changes) {
        if (auto reason = journal::checkChange(change)) {
            if (!refused)
                refused = Failure {datafile::invalidFileFormat().code, *reason};
            continue;
        }
        sound.changes.append(change);
    }
    if (sound.changes.isEmpty())
        return refused;

    // A change the disk did not take has still been made: the state follows the document, and
    // the next record written is this whole state, so that no later change builds on a hole.
    m_state.apply(sound);
    std::optional<Failure> failure;
    if (m_behind) {
        m_state.lastChange = QDateTime::currentDateTimeUtc();
        failure = m_writer.appendSnapshot(m_state);
    } else {
        failure = sound.changes.size() == 1 ? m_writer.append(sound.changes.first()) : m_writer.append(sound);
        m_state.lastChange = failure ? QDateTime::currentDateTimeUtc() : m_writer.lastWritten();
    }
    m_behind = failure.has_value();
    if (failure)
        return failure;
    // A save, an open or an emptied table leaves nothing the data file lacks: what came
    // before no longer matters.
    for (const JournalChange &change : std::as_const(sound.changes)) {
        if (std::holds_alternative<journal::Saved>(change)
            || std::holds_alternative<journal::OpenedDataFile>(change)
            || std::holds_alternative<journal::NewTable>(change)) {
            if (auto restart = m_writer.restartFrom(m_state))
                return restart;
            break;
        }
    }
    return refused;
}

std::optional<Failure> Journal::waitForDisk()
{
    auto failure = m_writer.waitForDisk();
    if (failure)
        m_behind = true;
    return failure;
}

std::optional<Failure> Journal::adopt(const JournalState &state)
{
    // The state is the document's whatever the disk says: a journal that could not take it
    // writes it whole with its next record.
    m_state = state;
    m_behind = false;
    if (auto failure = m_writer.restartFrom(state)) {
        m_behind = true;
        return failure;
    }
    return std::nullopt;
}
