/*
 * Replays journal changes into a JournalState. std::visit hands each change to the Applier
 * overload for its kind, and an action's changes apply in order. Emptying the table or opening a
 * file resets the cells, the saved copy and the row pictures. A save copies the cells into the
 * saved copy, which unsavedWings() compares against.
 */
#include "core/journal/journalstate.h"

namespace {
struct Applier
{
    JournalState &s;

    void forgetRowPictures()
    {
        for (auto &picture : s.rowPictures)
            picture.reset();
    }
    void operator()(const journal::SetCell &c)
    {
        // Change rows and columns count from 1; only cell edits clear datasaved, and cursor moves
        // leave it as it is.
        s.cells[c.row - 1][c.col - 1] = c.text;
        s.datasaved = false;
    }
    void operator()(const journal::SetCursor &c)
    {
        s.row = c.row;
        s.col = c.col;
    }
    void operator()(const journal::NewTable &)
    {
        s.cells = {};
        s.savedCells = {};
        s.row = 1;
        s.col = 1;
        s.datafilename.clear();
        s.datasaved = true;
        forgetRowPictures();
    }
    void operator()(const journal::OpenedDataFile &c)
    {
        s.cells = c.cells;
        s.savedCells = c.cells;
        s.datafilename = c.path;
        s.datasaved = true;
        forgetRowPictures();
    }
    void operator()(const journal::Saved &c)
    {
        s.savedCells = s.cells;
        s.datafilename = c.path;
        s.datasaved = true;
    }
    void operator()(const journal::OpenedPicture &c)
    {
        s.picturePath = c.path;
        s.pictureSize = QSize(c.width, c.height);
    }
    void operator()(const journal::RowPicture &c) { s.rowPictures[c.row - 1] = c.picture; }
};
} // namespace

void JournalState::apply(const JournalChange &change)
{
    std::visit(Applier {*this}, change);
}

void JournalState::apply(const journal::Action &action)
{
    for (const JournalChange &change : action.changes)
        apply(change);
}

int JournalState::unsavedWings() const
{
    int count = 0;
    for (int row = 0; row < journal::Rows; ++row) {
        // Each row counts once, however many of its cells differ.
        if (cells[row] != savedCells[row])
            ++count;
    }
    return count;
}
