// One undoable change to the measurement table: the texts of a few cells, and with them the
// cursor, the guide's marker and the picture a row was measured on. Every change the user
// makes to the table goes through one of these, so undo, redo and the saved flag see it.
#pragma once

#include "core/exchange/picturerecord.h"

#include <QList>
#include <QString>
#include <QUndoCommand>
#include <optional>

class MeasurementDocument;

class TableEditCommand : public QUndoCommand
{
public:
    struct Cell
    {
        int row = 0;
        int col = 0;
        QString before;
        QString after;
    };
    struct Cursor
    {
        int row = 1;
        int col = 1;
    };
    struct RowPicture
    {
        int row = 0;
        std::optional<exchange::PictureRecord> before;
        std::optional<exchange::PictureRecord> after;
    };

    TableEditCommand(MeasurementDocument &document, const QString &text);

    void addCell(int row, int col, const QString &after);
    // Where the cursor goes and which marker the guide shows once the change is made; undo
    // puts the cursor back where it was now and shows that junction's marker again.
    void moveCursor(int row, int col, int markerAfter);
    void setRowPicture(int row, const std::optional<exchange::PictureRecord> &picture);
    // The picture the change was made on: undoing or redoing it shows that picture again, so
    // that what the user does next lands on the wing it was meant for.
    void setMadeOnPicture(const QString &path) { m_madeOn = path; }

    // Whether the change would change anything at all.
    bool changesSomething() const;

    void redo() override;
    void undo() override;

private:
    MeasurementDocument &m_document;
    QList<Cell> m_cells;
    std::optional<Cursor> m_cursorBefore;
    std::optional<Cursor> m_cursorAfter;
    int m_markerAfter = 0;
    std::optional<RowPicture> m_picture;
    QString m_madeOn;
};

// "junction C of wing 3"
QString junctionCaption(int row, int junction);
