#include "core/journal/journal.h"

#include "core/datafile/filefailures.h"

Journal::Journal(const QString &folder)
    : m_writer(folder)
{ }

std::optional<Failure> Journal::start()
{
    m_state = {};
    return m_writer.start();
}

std::optional<Failure> Journal::record(const JournalChange &change)
{
    if (auto reason = journal::checkChange(change))
        return Failure {datafile::invalidFileFormat().code, *reason};
    // A change the disk did not take has still been made: the state follows the document, so
    // that the next save or recovery writes it whole.
    const std::optional<Failure> failure = m_writer.append(change);
    m_state.apply(change);
    m_state.lastChange = failure ? QDateTime::currentDateTimeUtc() : m_writer.lastWritten();
    if (failure)
        return failure;
    // A save, an open or an emptied table leaves nothing the data file lacks: what came
    // before no longer matters.
    if (std::holds_alternative<journal::Saved>(change)
        || std::holds_alternative<journal::OpenedDataFile>(change)
        || std::holds_alternative<journal::NewTable>(change))
        return m_writer.restartFrom(m_state);
    return std::nullopt;
}

std::optional<Failure> Journal::adopt(const JournalState &state)
{
    if (auto failure = m_writer.restartFrom(state))
        return failure;
    m_state = state;
    return std::nullopt;
}
