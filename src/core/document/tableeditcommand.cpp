/*
 * Collects the cell texts, cursor move and row picture of one table change, reading each "before"
 * value from the document at the moment it is added; redo writes the "after" values and undo the
 * "before" ones. So the adders must be called before the document changes, and before the command
 * is pushed.
 */
#include "core/document/tableeditcommand.h"

#include "core/document/measurementdocument.h"
#include "core/measure/measurementtable.h"
#include "core/wing/wingtable.h"

TableEditCommand::TableEditCommand(MeasurementDocument &document, const QString &text)
    : QUndoCommand(text)
    , m_document(document)
{ }

void TableEditCommand::addCell(int row, int col, const QString &after)
{
    // The old text is read now, so a cell added after the document already holds the new text
    // would undo to that same text.
    m_cells.append({row, col, m_document.text(row, col), after});
}

void TableEditCommand::moveCursor(int row, int col, int markerAfter)
{
    // The cursor's current place is what undo goes back to.
    m_cursorBefore = Cursor {m_document.row(), m_document.col()};
    m_cursorAfter = Cursor {row, col};
    m_markerAfter = markerAfter;
}

void TableEditCommand::setRowPicture(int row, const std::optional<exchange::PictureRecord> &picture)
{
    m_picture = RowPicture {row, m_document.rowPictureRecord(row), picture};
}

bool TableEditCommand::changesSomething() const
{
    for (const Cell &cell : m_cells) {
        if (cell.before != cell.after)
            return true;
    }
    // A cursor move alone counts as a change; a row picture alone does not.
    return m_cursorAfter.has_value();
}

void TableEditCommand::redo()
{
    for (const Cell &cell : m_cells) {
        // A recording walks the cursor over the cells it writes, so that the cursor's colour
        // follows each of them.
        if (m_cursorAfter)
            m_document.setCursor(cell.row, cell.col);
        m_document.setText(cell.row, cell.col, cell.after);
    }
    if (m_picture)
        m_document.setRowPictureRecord(m_picture->row, m_picture->after);
    if (m_cursorAfter) {
        m_document.setCursor(m_cursorAfter->row, m_cursorAfter->col);
        // All markers off once the values are in, then the next junction's, as a recording
        // always did.
        m_document.markJunction(0);
        if (m_markerAfter != 0)
            m_document.markJunction(m_markerAfter);
    }
}

void TableEditCommand::undo()
{
    // In reverse, so that a cell added twice ends up with the text it had before the first of
    // them.
    for (auto cell = m_cells.crbegin(); cell != m_cells.crend(); ++cell)
        m_document.setText(cell->row, cell->col, cell->before);
    if (m_picture)
        m_document.setRowPictureRecord(m_picture->row, m_picture->before);
    if (m_cursorBefore) {
        m_document.setCursor(m_cursorBefore->row, m_cursorBefore->col);
        // The marker shown is the one for the junction the restored cursor stands on.
        m_document.markJunction(m_document.cursorJunction());
    }
}

QString junctionCaption(int row, int junction)
{
    // The letter comes first in the text, then the row, as the header's example shows.
    return QStringLiteral("junction %1 of wing %2").arg(wing::junctionLetter(junction)).arg(row);
}
