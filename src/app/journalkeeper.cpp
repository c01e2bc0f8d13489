#include "app/journalkeeper.h"

#include "core/document/measurementdocument.h"
#include "core/journal/abandonedjournal.h"
#include "core/journal/journalstate.h"
#include "core/journal/recoveryquestion.h"
#include "core/shell/desktop.h"
#include "core/shell/failure.h"

#include <QDir>

namespace {
journal::Cells cellsOf(const MeasurementDocument &document)
{
    journal::Cells cells;
    for (int row = 1; row <= journal::Rows; ++row) {
        for (int col = 1; col <= journal::Columns; ++col)
            cells[row - 1][col - 1] = document.text(row, col);
    }
    return cells;
}
} // namespace

JournalKeeper::JournalKeeper(
    MeasurementDocument &document, Desktop &desktop, const QString &folder, QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_desktop(desktop)
    , m_folder(folder)
    , m_journal(folder)
{
    connect(&document, &MeasurementDocument::cellChanged, this, &JournalKeeper::recordCell);
    connect(&document, &MeasurementDocument::cursorMoved, this, &JournalKeeper::recordCursor);
    connect(&document, &MeasurementDocument::tableReset, this, [this] {
        m_journalledRowPictures.clear();
        record(journal::NewTable {});
    });
    connect(&document, &MeasurementDocument::pictureChanged, this, &JournalKeeper::recordPicture);
    connect(&document, &MeasurementDocument::batchStarted, this, [this] { ++m_batchDepth; });
    connect(&document, &MeasurementDocument::batchFinished, this, [this] {
        if (m_batchDepth > 0 && --m_batchDepth == 0)
            recordBatch();
    });
    // The data file name does not change with a save, so the journal keeps the document's.
    connect(&document, &MeasurementDocument::dataFileSaved, this,
        [this] { record(journal::Saved {m_document.datafilename()}); });
    connect(&document, &MeasurementDocument::dataFileOpened, this, [this](const QString &fileName) {
        record(journal::OpenedDataFile {fileName, cellsOf(m_document)});
        // The journal starts again from the opened file: its rows' pictures go in afresh.
        m_journalledRowPictures.clear();
        recordRowPictures();
    });
    connect(&document, &MeasurementDocument::rowPicturesChanged, this, &JournalKeeper::recordRowPictures);
}

void JournalKeeper::recordRowPictures()
{
    const exchange::RowPictures &now = m_document.rowPictureRecords();
    for (int row = 1; row <= journal::Rows; ++row) {
        const auto before = m_journalledRowPictures.constFind(row);
        const auto after = now.constFind(row);
        const bool had = before != m_journalledRowPictures.cend();
        const bool has = after != now.cend();
        if (had == has && (!has || *before == *after))
            continue;
        journal::RowPicture change;
        change.row = row;
        if (has) {
            change.path = after->path;
            change.width = after->size.width();
            change.height = after->size.height();
            if (const auto scale = after->pixelsPerMillimetre())
                change.resolution = *scale * 25.4;
            change.mixed = after->mixed;
            m_journalledRowPictures.insert(row, *after);
        } else {
            m_journalledRowPictures.remove(row);
        }
        record(change);
    }
}

JournalKeeper::~JournalKeeper() = default;

QString JournalKeeper::filePath() const
{
    return m_started && !m_closed ? m_journal.writer().filePath() : QString();
}

void JournalKeeper::start()
{
    if (m_started)
        return;
    if (auto failure = m_journal.start()) {
        reportFailure(*failure);
        return;
    }
    m_started = true;
    // The document may already hold a table: the journal begins from it.
    if (m_document.hasValues() || !m_document.datafilename().isEmpty()) {
        JournalState state;
        state.cells = cellsOf(m_document);
        state.savedCells = m_document.datasaved() ? state.cells : journal::Cells {};
        state.datasaved = m_document.datasaved();
        state.datafilename = m_document.datafilename();
        state.row = m_document.row();
        state.col = m_document.col();
        if (auto failure = m_journal.adopt(state))
            reportFailure(*failure);
    }
}

void JournalKeeper::record(const JournalChange &change)
{
    if (!m_started || m_closed || m_rebuilding)
        return;
    if (auto failure = m_journal.record(change))
        reportFailure(*failure);
}

void JournalKeeper::recordCell(int row, int col)
{
    if (m_batchDepth > 0) {
        m_batchChanged = true;
        return;
    }
    const QString text = m_document.text(row, col);
    if (m_journal.state().text(row, col) == text)
        return;
    record(journal::SetCell {row, col, text});
}

void JournalKeeper::recordCursor(int row, int col)
{
    if (m_journal.state().row == row && m_journal.state().col == col)
        return;
    record(journal::SetCursor {row, col});
}

void JournalKeeper::recordPicture()
{
    // Closing the picture window forgets the picture, but recovery still reopens the last one
    // the user measured on.
    const QString path = m_document.picturePath();
    if (path.isEmpty())
        return;
    const QSize size = m_document.pictureSize();
    record(journal::OpenedPicture {path, size.width(), size.height()});
}

void JournalKeeper::recordBatch()
{
    if (!m_batchChanged || !m_started || m_closed || m_rebuilding)
        return;
    m_batchChanged = false;
    // One write for the whole table instead of one for each of its cells.
    JournalState state = m_journal.state();
    const journal::Cells cells = cellsOf(m_document);
    for (int row = 1; row <= journal::Rows; ++row) {
        for (int col = 1; col <= journal::Columns; ++col) {
            if (state.text(row, col) != cells[row - 1][col - 1])
                state.apply(journal::SetCell {row, col, cells[row - 1][col - 1]});
        }
    }
    state.lastChange = QDateTime::currentDateTimeUtc();
    if (auto failure = m_journal.adopt(state))
        reportFailure(*failure);
}

void JournalKeeper::reportFailure(const Failure &failure)
{
    if (m_failureReported)
        return;
    m_failureReported = true;
    m_desktop.message(QStringLiteral("Venalis cannot write its recovery journal in %1 (%2). You can go on "
                                     "working, but what you measure is safe only once you save it.")
                          .arg(QDir::toNativeSeparators(m_folder), failure.description),
        QString(), Desktop::Buttons::Ok, Desktop::Icon::Warning);
}

std::optional<QString> JournalKeeper::offerRecovery()
{
    std::optional<QString> picture;
    bool recovered = false;
    for (const auto &abandoned : journal::abandonedJournals(m_folder)) {
        const journal::ReadResult &read = abandoned->read();
        if (read.status == journal::ReadResult::Unreadable) {
            m_desktop.message(read.note, QString(), Desktop::Buttons::Ok, Desktop::Icon::Warning);
            continue;
        }
        if (!read.state.hasUnsavedWork()) {
            abandoned->discard();
            continue;
        }
        // The table holds one program's work; a second journal waits for the next start.
        if (recovered)
            continue;
        const QStringList buttons {QStringLiteral("Recover"), QStringLiteral("Discard")};
        const int answer = m_desktop.ask(journal::recoveryQuestion(read.state), QString(), buttons, 0);
        if (answer == 1) {
            abandoned->discard();
            continue;
        }
        // A box closed without an answer loses nothing: the journal is asked about again.
        if (answer != 0 || !m_started)
            continue;
        const JournalState state = read.state;
        const QString note = read.note;
        if (auto failure = abandoned->takeOver(m_journal)) {
            reportFailure(*failure);
            continue;
        }
        rebuild(state);
        recovered = true;
        if (!note.isEmpty())
            m_desktop.message(note, QString(), Desktop::Buttons::Ok, Desktop::Icon::Warning);
        if (!state.picturePath.isEmpty())
            picture = state.picturePath;
    }
    return picture;
}

void JournalKeeper::rebuild(const JournalState &state)
{
    m_rebuilding = true;
    m_document.newdata();
    for (int row = 1; row <= journal::Rows; ++row) {
        for (int col = 1; col <= journal::Columns; ++col) {
            if (const QString text = state.text(row, col); !text.isEmpty())
                m_document.setText(row, col, text);
        }
    }
    m_document.setDatafilename(state.datafilename);
    exchange::RowPictures pictures;
    for (int row = 1; row <= journal::Rows; ++row) {
        const auto &picture = state.rowPictures[row - 1];
        if (!picture || picture->path.isEmpty())
            continue;
        exchange::PictureRecord record;
        record.path = picture->path;
        record.size = QSize(picture->width, picture->height);
        if (picture->resolution) {
            record.pixelsPerMillimetreX = *picture->resolution / 25.4;
            record.pixelsPerMillimetreY = *picture->resolution / 25.4;
        }
        record.mixed = picture->mixed;
        pictures.insert(row, record);
    }
    m_document.setRowPictureRecords(pictures);
    m_document.setCursor(state.row, state.col);
    // The work exists nowhere but in the table: closing must still ask about it.
    m_document.setDatasaved(false);
    m_rebuilding = false;
}

void JournalKeeper::applicationQuitting()
{
    if (!m_unloaded || !m_started || m_closed)
        return;
    m_journal.closeCleanly();
    m_closed = true;
}
