#include "app/journalkeeper.h"

#include "core/desktop/desktop.h"
#include "core/desktop/failure.h"
#include "core/document/measurementdocument.h"
#include "core/journal/abandonedjournal.h"
#include "core/journal/journalreader.h"
#include "core/journal/journalstate.h"
#include "core/journal/recoveryquestion.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <algorithm>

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
    connect(&document, &MeasurementDocument::cellChanged, this, &JournalKeeper::cellChanged);
    connect(&document, &MeasurementDocument::cursorMoved, this, &JournalKeeper::flushUnlessInBatch);
    connect(&document, &MeasurementDocument::rowPicturesChanged, this, [this] {
        m_picturesChanged = true;
        flushUnlessInBatch();
    });
    connect(&document, &MeasurementDocument::tableReset, this, [this] { recordWhole(journal::NewTable {}); });
    connect(&document, &MeasurementDocument::pictureChanged, this, [this] {
        // Closing the picture window forgets the picture, but recovery still reopens the last
        // one the user measured on.
        const QString path = m_document.picturePath();
        if (path.isEmpty())
            return;
        const QSize size = m_document.pictureSize();
        recordWhole(journal::OpenedPicture {path, size.width(), size.height()});
    });
    connect(&document, &MeasurementDocument::batchStarted, this, [this] { ++m_batchDepth; });
    connect(&document, &MeasurementDocument::batchFinished, this, [this] {
        if (m_batchDepth > 0)
            --m_batchDepth;
        flushUnlessInBatch();
    });
    // The data file name does not change with a save, so the journal keeps the document's.
    connect(&document, &MeasurementDocument::dataFileSaved, this,
        [this] { recordWhole(journal::Saved {m_document.datafilename()}); });
    connect(&document, &MeasurementDocument::dataFileOpened, this, [this](const QString &fileName) {
        recordWhole(journal::OpenedDataFile {fileName, cellsOf(m_document)});
        // The journal starts again from the opened file: its rows' pictures go in afresh.
        m_picturesChanged = true;
        flushUnlessInBatch();
    });
}

JournalKeeper::~JournalKeeper() = default;

QString JournalKeeper::filePath() const
{
    return m_started && !m_closed ? m_journal.writer().filePath() : QString();
}

JournalState JournalKeeper::documentState() const
{
    JournalState state;
    state.cells = cellsOf(m_document);
    state.savedCells = m_document.datasaved() ? state.cells : journal::Cells {};
    state.datasaved = m_document.datasaved();
    state.datafilename = m_document.datafilename();
    state.row = m_document.row();
    state.col = m_document.col();
    state.picturePath = m_document.picturePath();
    state.pictureSize = m_document.pictureSize();
    for (int row = 1; row <= journal::Rows; ++row)
        state.rowPictures[row - 1] = m_document.rowPictureRecord(row);
    state.lastChange = QDateTime::currentDateTimeUtc();
    return state;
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
    m_failing = false;
    // The sync leaves the main thread: a click shows its values at once, and the next input
    // waits (in eventFilter) only for what is still being synced. Every record is in the file
    // before the action's handler returns, so a crash of the program loses nothing; a power cut
    // can take only a record that no later input has built on, as with a sync on this thread.
    if (QCoreApplication::instance()) {
        m_journal.writer().setBackgroundSync(true);
        QCoreApplication::instance()->installEventFilter(this);
        m_syncingInBackground = true;
    }
    // The document may already hold a table: the journal begins from it.
    if (m_document.hasValues() || !m_document.datafilename().isEmpty()
        || !m_document.rowPictureRecords().isEmpty()) {
        if (auto failure = m_journal.adopt(documentState()))
            reportFailure(*failure);
    }
}

void JournalKeeper::cellChanged(int row, int col)
{
    m_changedCells.emplace_back(row, col);
    flushUnlessInBatch();
}

void JournalKeeper::flushUnlessInBatch()
{
    if (m_batchDepth == 0)
        flush();
}

void JournalKeeper::flush()
{
    std::vector<std::pair<int, int>> cells;
    cells.swap(m_changedCells);
    const bool pictures = std::exchange(m_picturesChanged, false);
    if (!m_started || m_closed || m_rebuilding)
        return;
    const JournalState &state = m_journal.state();
    journal::Action action;
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    for (const auto &[row, col] : cells) {
        const QString text = m_document.text(row, col);
        if (state.text(row, col) != text)
            action.changes.append(journal::SetCell {row, col, text});
    }
    if (pictures) {
        for (int row = 1; row <= journal::Rows; ++row) {
            const auto picture = m_document.rowPictureRecord(row);
            if (picture != state.rowPictures[row - 1])
                action.changes.append(journal::RowPicture {row, picture});
        }
    }
    // The cursor last: a recovered action leaves it where the action left it.
    if (m_document.row() != state.row || m_document.col() != state.col)
        action.changes.append(journal::SetCursor {m_document.row(), m_document.col()});
    if (!action.changes.isEmpty())
        record(action);
}

void JournalKeeper::record(const journal::Action &action)
{
    if (!m_started || m_closed || m_rebuilding)
        return;
    if (auto failure = m_journal.record(action)) {
        reportFailure(*failure);
        return;
    }
    // With the sync in the background the journal has worked only once the sync has.
    if (!m_syncingInBackground)
        m_failing = false;
}

void JournalKeeper::recordWhole(const JournalChange &change)
{
    flush();
    record(journal::Action {{change}});
}

void JournalKeeper::reportFailure(const Failure &failure)
{
    // A full disk fails every click: the user hears once, and again only after the journal
    // worked in between.
    if (m_failing)
        return;
    m_failing = true;
    warn(QStringLiteral("Venalis cannot write its recovery journal in %1 (%2). You can go on "
                        "working, but what you measure is safe only once you save it.")
             .arg(QDir::toNativeSeparators(m_folder), failure.description));
}

void JournalKeeper::warn(const QString &text)
{
    m_desktop.message(text, QString(), Desktop::Buttons::Ok, Desktop::Icon::Warning);
}

std::optional<QString> JournalKeeper::offerRecovery()
{
    std::optional<QString> picture;
    bool recovered = false;
    journal::FoundJournals found = journal::findAbandonedJournals(m_folder);
    for (const QString &problem : std::as_const(found.problems))
        warn(problem);
    for (auto &abandoned : found.journals) {
        const journal::ReadResult &read = abandoned->read();
        if (read.status == journal::ReadResult::Unreadable) {
            warn(read.note);
            continue;
        }
        const bool damaged = read.status == journal::ReadResult::PartlyDamaged;
        // Said after the journal was dealt with, with the place it was kept.
        const auto sayDamage = [&] {
            if (!damaged)
                return;
            const QString kept = abandoned->keptAs().isEmpty()
                ? QStringLiteral("It stays as %1.").arg(QDir::toNativeSeparators(abandoned->path()))
                : QStringLiteral("It was kept as %1.").arg(QDir::toNativeSeparators(abandoned->keptAs()));
            warn(read.note + QLatin1Char(' ') + kept);
        };
        if (!read.state.hasUnsavedWork()) {
            abandoned->discard();
            sayDamage();
            continue;
        }
        // The table holds one program's work; a second journal waits for the next start.
        if (recovered)
            continue;
        const QStringList buttons {QStringLiteral("Recover"), QStringLiteral("Discard")};
        const int answer = m_desktop.ask(journal::recoveryQuestion(read.state), QString(), buttons, 0);
        if (answer == 1) {
            abandoned->discard();
            sayDamage();
            continue;
        }
        // A box closed without an answer loses nothing: the journal is asked about again.
        if (answer != 0)
            continue;
        // A journal of our own that could not be started gets another chance: the work is
        // about to exist nowhere else.
        start();
        const JournalState state = read.state;
        bool takenOver = false;
        if (m_started) {
            if (auto failure = abandoned->takeOver(m_journal))
                reportFailure(*failure);
            else
                takenOver = true;
        }
        rebuild(state);
        recovered = true;
        if (!takenOver) {
            warn(QStringLiteral("The work was recovered, but Venalis cannot keep a recovery journal of its "
                                "own. The old journal %1 stays until Venalis ends normally: save the "
                                "table soon.")
                     .arg(QDir::toNativeSeparators(abandoned->path())));
            m_kept = std::move(abandoned);
        } else {
            sayDamage();
        }
        if (!state.picturePath.isEmpty())
            picture = state.picturePath;
    }
    return picture;
}

void JournalKeeper::rebuild(const JournalState &state)
{
    m_rebuilding = true;
    QList<QStringList> rows;
    exchange::RowPictures pictures;
    for (int row = 1; row <= journal::Rows; ++row) {
        QStringList &cells = rows.emplace_back();
        for (int col = 1; col <= journal::Columns; ++col)
            cells << state.text(row, col);
        // Exactly the record that was journalled: both resolutions, the mixed mark.
        if (const auto &picture = state.rowPictures[row - 1])
            pictures.insert(row, *picture);
    }
    // The work exists nowhere but in the table: closing must still ask about it.
    m_document.restoreWork(rows, state.datafilename, pictures, state.row, state.col);
    m_changedCells.clear();
    m_picturesChanged = false;
    m_rebuilding = false;
}

bool JournalKeeper::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::Drop:
    case QEvent::Close:
        if (m_started && !m_closed) {
            if (auto failure = m_journal.waitForDisk())
                reportFailure(*failure);
            else if (!m_journal.behind())
                m_failing = false;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void JournalKeeper::applicationQuitting()
{
    if (!m_unloaded || m_closed)
        return;
    if (m_kept)
        m_kept->discard();
    m_kept.reset();
    if (!m_started)
        return;
    m_journal.closeCleanly();
    m_closed = true;
}
