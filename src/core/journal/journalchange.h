// The changes the recovery journal records: each one small enough to write before the next
// input is taken, and together enough to rebuild the table, its flags and its pictures.
#pragma once

#include <QString>
#include <array>
#include <optional>
#include <variant>

namespace journal {

constexpr int Rows = 50;
constexpr int Columns = 14;
// As long as a data file's line may be: a longer value could never have come from one.
constexpr int MaxTextLength = 32765;
// Longer than any path a desktop file dialog hands out.
constexpr int MaxPathLength = 32767;
// Larger than any picture the loader opens.
constexpr int MaxPictureSide = 1 << 20;

using Cells = std::array<std::array<QString, Columns>, Rows>;

// One cell's new text: a recorded, moved or cleared junction, and undo and redo, all come
// down to this. Rows and columns are counted from 1.
struct SetCell
{
    int row = 1;
    int col = 1;
    QString text;
    bool operator==(const SetCell &) const = default;
};

struct SetCursor
{
    int row = 1;
    int col = 1;
    bool operator==(const SetCursor &) const = default;
};

// The table emptied: every cell empty, the cursor on (1, 1), no data file name, saved, and
// no row remembers a picture.
struct NewTable
{
    bool operator==(const NewTable &) const = default;
};

// A data file read into the table: its name and every cell as the table now holds it. The
// table counts as saved; rows forget their pictures. The cursor is recorded on its own.
struct OpenedDataFile
{
    QString path;
    Cells cells;
    bool operator==(const OpenedDataFile &) const = default;
};

// The table written to a data file: what it now holds is what the file holds.
struct Saved
{
    QString path;
    bool operator==(const Saved &) const = default;
};

struct OpenedPicture
{
    QString path;
    int width = 0;
    int height = 0;
    bool operator==(const OpenedPicture &) const = default;
};

// The picture a row was measured on; an empty path means the row has none (any more).
struct RowPicture
{
    int row = 1;
    QString path;
    int width = 0;
    int height = 0;
    // Pixels per inch, when the picture file states one.
    std::optional<double> resolution;
    // The row's junctions were recorded on more than one picture.
    bool mixed = false;
    bool operator==(const RowPicture &) const = default;
};

} // namespace journal

using JournalChange = std::variant<journal::SetCell, journal::SetCursor, journal::NewTable,
    journal::OpenedDataFile, journal::Saved, journal::OpenedPicture, journal::RowPicture>;

namespace journal {

// Why a change cannot be journalled, checked as a data file's values are: rows and columns
// in range, texts no longer than a data file's line, no control characters, and cell texts
// a single-byte data file can store. Nothing when the change is sound.
std::optional<QString> checkChange(const JournalChange &change);
std::optional<QString> checkCellText(const QString &text);
std::optional<QString> checkPath(const QString &path);

} // namespace journal
