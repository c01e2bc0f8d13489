// Keeps the recovery journal in step with the document: every change reaches the disk before
// the next input, and a start finds and offers what a program that stopped uncleanly left.
#pragma once

#include "core/exchange/companionfile.h"

#include "core/journal/journal.h"

#include <QObject>
#include <optional>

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

    // Looks at the journals programs left behind: an unreadable one is reported (the core has
    // moved it aside), one without unsaved work goes, and the user decides about the first with
    // work, whose table then comes back. The picture to reopen when work came back.
    std::optional<QString> offerRecovery();

    // A clean exit is the main window unloaded (the user has answered for unsaved work) and
    // then the application quitting; only then does the journal go.
    void mainWindowUnloaded() { m_unloaded = true; }
    void applicationQuitting();

private:
    void recordRowPictures();
    void record(const JournalChange &change);
    void recordCell(int row, int col);
    void recordCursor(int row, int col);
    void recordPicture();
    void recordBatch();
    void reportFailure(const Failure &failure);
    void rebuild(const JournalState &state);

    MeasurementDocument &m_document;
    Desktop &m_desktop;
    QString m_folder;
    Journal m_journal;
    bool m_started = false;
    bool m_closed = false;
    bool m_unloaded = false;
    bool m_failureReported = false;
    // Changes the keeper makes itself (a recovery rebuilding the table) are already journalled.
    bool m_rebuilding = false;
    // Each row's picture as last written to the journal, so that only a change is written.
    QMap<int, exchange::PictureRecord> m_journalledRowPictures;
    int m_batchDepth = 0;
    bool m_batchChanged = false;
};
