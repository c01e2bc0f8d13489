// Keeps the recovery journal in step with the document: every user action reaches the disk as
// one record before the next input, and a start finds and offers what a program that stopped
// uncleanly left.
#pragma once

#include "core/journal/journal.h"

#include <QObject>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AbandonedJournal;
class Desktop;
class MeasurementDocument;
struct JournalState;

class JournalKeeper : public QObject
{
    Q_OBJECT

public:
    // folder: where journals live; the program passes its recovery folder, tests their own.
    JournalKeeper(
        MeasurementDocument &document, Desktop &desktop, const QString &folder, QObject *parent = nullptr);
    ~JournalKeeper() override;

    // Takes this program's journal, starting from the document as it is.
    void start();
    QString folder() const { return m_folder; }
    QString filePath() const;
    const JournalState &state() const { return m_journal.state(); }

    // Looks at the journals programs left behind: an unreadable or damaged one is reported with
    // the place it was kept, one without unsaved work goes, one that could not be looked at is
    // named, and the user decides about the first with work, whose table then comes back. The
    // picture to reopen when work came back.
    std::optional<QString> offerRecovery();

    // A clean exit is the main window unloaded (the user has answered for unsaved work) and
    // then the application quitting; only then does the journal go.
    void mainWindowUnloaded() { m_unloaded = true; }
    void applicationQuitting();

protected:
    // Holds each input until the journal's records are on the disk.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cellChanged(int row, int col);
    void flushUnlessInBatch();
    // Writes what the document changed since the last record (cells, row pictures, cursor) as
    // one record.
    void flush();
    void record(const journal::Action &action);
    // A change that stands for the whole table (a save, an open, a new table), or the picture.
    void recordWhole(const JournalChange &change);
    void reportFailure(const Failure &failure);
    void warn(const QString &text);
    void rebuild(const JournalState &state);
    JournalState documentState() const;

    MeasurementDocument &m_document;
    Desktop &m_desktop;
    QString m_folder;
    Journal m_journal;
    bool m_started = false;
    bool m_closed = false;
    bool m_unloaded = false;
    // The last write failed and the user was told; the next failure after a write that worked
    // is told again.
    bool m_failing = false;
    bool m_syncingInBackground = false;
    // Changes the keeper makes itself (a recovery rebuilding the table) are already journalled.
    bool m_rebuilding = false;
    int m_batchDepth = 0;
    std::vector<std::pair<int, int>> m_changedCells;
    bool m_picturesChanged = false;
    // Recovered work this program could not take into a journal of its own: the old journal
    // stays, locked, until the user has answered for the table at a clean exit.
    std::unique_ptr<AbandonedJournal> m_kept;
};
