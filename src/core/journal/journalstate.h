// What a journal replays into: the table, its cursor and flags, the pictures, and the table
// as it stood at the last save, open or emptying, which tells the work a crash would lose.
#pragma once

#include "core/journal/journalchange.h"

#include <QDateTime>
#include <QSize>

struct JournalState
{
    journal::Cells cells;
    // The cells as the data file last saved or opened holds them (all empty after a new
    // table): a wing whose cells differ from these is work that exists nowhere else.
    journal::Cells savedCells;
    int row = 1;
    int col = 1;
    QString datafilename;
    // The table's own flag: false from the first cell change after a save, open or emptying.
    bool datasaved = true;
    QString picturePath;
    QSize pictureSize;
    // Each row's picture (rows from 1 at index 0) as the document held it.
    std::array<std::optional<exchange::PictureRecord>, journal::Rows> rowPictures;
    // When the last change was made; invalid when none was.
    QDateTime lastChange;

    // Rows and columns counted from 1.
    QString text(int row, int col) const { return cells[row - 1][col - 1]; }
    void apply(const JournalChange &change);
    void apply(const journal::Action &action);

    // The wings (rows) holding at least one value that differs from the saved file: the
    // measured wings that closing without saving would lose. A wing cleared since the save
    // counts too, since the file still holds what the user removed.
    int unsavedWings() const;
    bool hasUnsavedWork() const { return unsavedWings() > 0; }

    bool operator==(const JournalState &) const = default;
};
