/*
 * Checks every kind of journal change against the table's bounds and what a data file can store,
 * and returns a reason in words or nothing. checkChange hands the change to Checker through
 * std::visit, and Checker's overloads share the cell, path, size and picture checks. Rows and
 * columns count from 1.
 */
#include "core/journal/journalchange.h"

#include <cmath>

namespace journal {

namespace {
bool inTable(int row, int col)
{
    // Both ends are inclusive: row 1 and row Rows pass, while row 0 and row Rows + 1 fail.
    return row >= 1 && row <= Rows && col >= 1 && col <= Columns;
}

bool holdsControlCharacter(const QString &text)
{
    // Only code points below 0x20 count, so DEL (0x7f) passes this check.
    for (const QChar c : text) {
        if (c.unicode() < 0x20)
            return true;
    }
    return false;
}

std::optional<QString> checkSize(int width, int height)
{
    // Zero is accepted on either side and MaxPictureSide itself passes; for example 0 x 0 is a
    // valid size.
    if (width < 0 || height < 0 || width > MaxPictureSide || height > MaxPictureSide)
        return QStringLiteral("picture size %1 x %2 out of range").arg(width).arg(height);
    return std::nullopt;
}

std::optional<QString> checkCell(int row, int col, const QString &text)
{
    if (!inTable(row, col))
        return QStringLiteral("cell (%1, %2) outside the table").arg(row).arg(col);
    if (auto reason = checkCellText(text))
        return QStringLiteral("cell (%1, %2): %3").arg(row).arg(col).arg(*reason);
    return std::nullopt;
}

bool isScale(double pixelsPerMillimetre)
{
    // Zero passes; NaN, the infinities and negative values fail.
    return std::isfinite(pixelsPerMillimetre) && pixelsPerMillimetre >= 0;
}

struct Checker
{
    std::optional<QString> operator()(const SetCell &c) const { return checkCell(c.row, c.col, c.text); }
    std::optional<QString> operator()(const SetCursor &c) const
    {
        if (!inTable(c.row, c.col))
            return QStringLiteral("cursor (%1, %2) outside the table").arg(c.row).arg(c.col);
        return std::nullopt;
    }
    std::optional<QString> operator()(const NewTable &) const { return std::nullopt; }
    std::optional<QString> operator()(const OpenedDataFile &c) const
    {
        if (auto reason = checkPath(c.path))
            return reason;
        // The cells are held from index 0 while positions are reported from 1. The first bad cell
        // ends the check, so later faults go unreported.
        for (int row = 1; row <= Rows; ++row) {
            for (int col = 1; col <= Columns; ++col) {
                if (auto reason = checkCell(row, col, c.cells[row - 1][col - 1]))
                    return reason;
            }
        }
        return std::nullopt;
    }
    std::optional<QString> operator()(const Saved &c) const { return checkPath(c.path); }
    std::optional<QString> operator()(const OpenedPicture &c) const
    {
        if (auto reason = checkPath(c.path))
            return reason;
        return checkSize(c.width, c.height);
    }
    std::optional<QString> operator()(const RowPicture &c) const
    {
        if (c.row < 1 || c.row > Rows)
            return QStringLiteral("row %1 outside the table").arg(c.row);
        // A row that carries no picture passes on its row check alone.
        return c.picture ? checkPicture(*c.picture) : std::nullopt;
    }
};
} // namespace

std::optional<QString> checkCellText(const QString &text)
{
    // The length is counted in UTF-16 code units, as QString::size gives it.
    if (text.size() > MaxTextLength)
        return QStringLiteral("text of %1 characters is longer than a data file's line").arg(text.size());
    if (holdsControlCharacter(text))
        return QStringLiteral("text holds a control character");
    for (const QChar c : text) {
        // Together with the control check, only characters from 0x20 to 0xff pass, that is
        // printable Latin-1.
        if (c.unicode() > 0xff)
            return QStringLiteral("text holds a character a data file cannot store");
    }
    return std::nullopt;
}

std::optional<QString> checkPath(const QString &path)
{
    // A file name may hold any character but the separator and NUL, control characters
    // included: the journal stores names by length, so none of them can break a record.
    if (path.size() > MaxPathLength)
        return QStringLiteral("path of %1 characters is too long").arg(path.size());
    return std::nullopt;
}

std::optional<QString> checkPicture(const exchange::PictureRecord &picture)
{
    if (picture.path.isEmpty())
        return QStringLiteral("a row's picture has no path");
    if (auto reason = checkPath(picture.path))
        return reason;
    // A size never read is the invalid size (-1 x -1).
    if (picture.size != QSize()) {
        // Only the unread size skips the range check; any other negative size fails it, so 5 x -1
        // is refused.
        if (auto reason = checkSize(picture.size.width(), picture.size.height()))
            return reason;
    }
    // Each axis is checked on its own: 11.8 x -1 fails because of the second value.
    if (!isScale(picture.pixelsPerMillimetreX) || !isScale(picture.pixelsPerMillimetreY))
        return QStringLiteral("resolution %1 x %2 pixels per mm is no resolution")
            .arg(picture.pixelsPerMillimetreX)
            .arg(picture.pixelsPerMillimetreY);
    return std::nullopt;
}

std::optional<QString> checkChange(const JournalChange &change)
{
    return std::visit(Checker {}, change);
}

} // namespace journal
