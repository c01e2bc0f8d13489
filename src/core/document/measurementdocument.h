// What the user is measuring: the table of wings with its one cursor, the data file it came
// from or goes to, whether it is saved, and the picture now open. Windows read it and follow
// its signals; every change goes through its methods, so that undo, the recovery journal and
// the saved flag see each one.
#pragma once

#include "core/exchange/companionfile.h"
#include "core/picture/wingpicture.h"

#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

class MeasurementTable;
class PictureLevelMaker;
class PictureLoading;
class QAbstractItemModel;
class QUndoCommand;
class QUndoStack;

class MeasurementDocument : public QObject
{
    Q_OBJECT

public:
    explicit MeasurementDocument(QObject *parent = nullptr);
    ~MeasurementDocument() override;

    // The table, read-only, and as the model a grid shows.
    const MeasurementTable &table() const { return *m_table; }
    QAbstractItemModel *model() const;
    QUndoStack *undoStack() const { return m_undoStack; }

    // The cursor: the cell the next recorded junction lands in, rows and columns from 1.
    int row() const;
    int col() const;
    void setCursor(int row, int col);
    QString text(int row, int col) const;
    // A row's cell texts in column order (rows from 1): what wing:: judges and reads.
    QStringList rowValues(int row) const;
    void setText(int row, int col, const QString &text);
    QString gridtext() const;
    // Whether any cell holds a value.
    bool hasValues() const;

    bool datasaved() const;
    void setDatasaved(bool saved);
    QString datafilename() const;
    void setDatafilename(const QString &fileName);

    // Whether the data file holds lines a save cannot write back (past the 50th, or short
    // ones): saving over it loses them.
    bool fileNotWhole() const { return m_fileNotWhole; }

    // The folder of the data file last saved or chosen to open: where a save without a picture
    // starts.
    QString lastDataFolder() const { return m_lastDataFolder; }
    void setLastDataFolder(const QString &folder) { m_lastDataFolder = folder; }

    // Empties the table, cursor on (1, 1), saved, no data file name.
    void newdata();
    // The user clicked the cursor's cell: a y cell moves the cursor to its x cell, and the
    // guide is asked to mark that junction.
    void click();
    // Asks the guide to show the marker of junction 1 to 7, or none (0).
    void markJunction(int junction);
    // The junction whose marker the cursor's cell calls for.
    int cursorJunction() const;

    // Fills the table from a data file's rows (line i, value j); the cursor and the flags stay.
    void loadRows(const QList<QStringList> &rows);

    // Whole operations, each what one command makes of the table.
    // The table, just emptied, takes a data file's rows and its wings' pictures: the file is
    // the table's, saved, with the cursor on the first free row (the last row when all are
    // full). fileNotWhole: the file holds lines that a save cannot write back.
    void openDataFile(const QString &fileName, const QList<QStringList> &rows,
        const exchange::RowPictures &pictures, bool fileNotWhole);
    // The table was written to fileName, whole or without its incomplete wings: the file is
    // whole now, and the table saved unless wings were left out.
    void markSaved(const QString &fileName, bool withEveryWing);
    // Work given back by the recovery journal: the cells (row by row, 14 texts each), the
    // data file's name, the wings' pictures and the cursor. It is unsaved, since it exists
    // nowhere but in the table.
    void restoreWork(const QList<QStringList> &rows, const QString &fileName,
        const exchange::RowPictures &pictures, int row, int col);
    // Whether the table holds values that no file has: closing it or starting anew loses them.
    // Incomplete wings count too, since a save leaves them out.
    bool hasUnsavedWork() const;

    // The picture being loaded, its state and progress; the way to open a picture.
    PictureLoading &pictureLoading() const { return *m_loading; }

    // The picture now open, shared with every window that shows it; null when none is.
    const SharedWingPicture &picture() const { return m_picture; }
    QString picturePath() const { return m_picturePath; }
    QSize pictureSize() const;
    // Takes a picture whole: the picture loading's, when its load ends.
    void setPicture(const QString &path, SharedWingPicture picture);
    void clearPicture();
    // Whether every reduced copy of the picture (thumbnail, halvings) is made; they are made
    // on a helper thread from setPicture() on, and pictureLevelsMade() tells of each.
    bool pictureLevelsComplete() const;
    // What is known of the picture now open: its path, size and the resolution its file
    // states; none when no picture is open.
    std::optional<exchange::PictureRecord> pictureRecord() const { return m_pictureRecord; }

    // The picture each wing was measured on, by row from 1: where it is, its size and stated
    // resolution. A recorded junction sets its row's picture (undoably); a data file's
    // companion or the journal gives them back; a new table forgets them all. None for a row
    // typed in or not measured.
    std::optional<exchange::PictureRecord> rowPictureRecord(int row) const;
    const exchange::RowPictures &rowPictureRecords() const { return m_rowPictureRecords; }
    void setRowPictureRecords(const exchange::RowPictures &byRow);
    void setRowPictureRecord(int row, const std::optional<exchange::PictureRecord> &record);
    // Whether the row's wing was measured on the picture now open.
    bool rowOnOpenPicture(int row) const;
    // The row heading's tooltip: the wing's picture, or nothing when none is known.
    static QString rowPictureToolTip(const exchange::PictureRecord &record);

    // Asks for the picture at path to be shown, when another one (or none) is open; nothing
    // for an empty path.
    void wantPicture(const QString &path);
    // The shape check's warning on a row's heading (rows from 1); advice, not a change of the
    // table, so neither undone nor journalled.
    void setRowWarning(int row, const QString &text);

    // Makes an undoable change: runs it and keeps it in the history.
    void apply(QUndoCommand *command);

    // Marks the changes of one user action (a recorded junction's two cells, its row's picture
    // and the cursor's move; an undo; a data file read in): batchStarted and batchFinished come
    // once around the outermost pair, so that a copy of the table (the recovery journal) takes
    // them as one.
    void beginBatch();
    void endBatch();

Q_SIGNALS:
    void cursorMoved(int row, int col);
    void cellChanged(int row, int col);
    // 0: every marker hidden; 1 to 7: only the marker of that junction shown.
    void junctionMarked(int junction);
    void datasavedChanged(bool saved);
    // The whole table was replaced (a new table or an opened data file).
    void tableReset();
    void pictureChanged();
    // More reduced copies of the picture are made: views drawn from a coarser copy redraw.
    void pictureLevelsMade();
    // A change taken back or made again belongs to this picture, which is not the one open.
    void pictureWanted(const QString &path);
    // One row's picture changed, and then the set of them as a whole.
    void rowPictureChanged(int row);
    void rowPicturesChanged();
    // One user action changes several things (see beginBatch()): cellChanged and the other
    // signals still come for each, and batchFinished says the action is whole.
    void batchStarted();
    void batchFinished();
    // The table was written to fileName, and is saved.
    void dataFileSaved(const QString &fileName);
    // The table was filled from fileName, and is saved.
    void dataFileOpened(const QString &fileName);

private:
    // Keeps the row's picture and its heading's tooltip, without a signal; false when nothing
    // changed.
    bool storeRowPicture(int row, const std::optional<exchange::PictureRecord> &record);
    void makeLevels();

    MeasurementTable *m_table = nullptr;
    QUndoStack *m_undoStack = nullptr;
    SharedWingPicture m_picture;
    PictureLevelMaker *m_levelMaker = nullptr;
    PictureLoading *m_loading = nullptr;
    QString m_picturePath;
    std::optional<exchange::PictureRecord> m_pictureRecord;
    exchange::RowPictures m_rowPictureRecords;
    QString m_lastDataFolder;
    bool m_fileNotWhole = false;
    bool m_followingHistory = false;
    int m_batchDepth = 0;
};
