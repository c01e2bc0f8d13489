// The changes the recovery journal records: each one small enough to write before the next
// input is taken, and together enough to rebuild the table, its flags and its pictures.
#pragma once

#include "core/exchange/picturerecord.h"
#include "core/wing/wingtable.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <variant>

namespace journal {

constexpr int Rows = wing::Rows;
constexpr int Columns = wing::Columns;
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

// The picture a row was measured on, exactly as the document holds it (both resolutions, the
// mixed mark); none when the row has none (any more).
struct RowPicture
{
    int row = 1;
    std::optional<exchange::PictureRecord> picture;
    bool operator==(const RowPicture &) const = default;
};

} // namespace journal

using JournalChange = std::variant<journal::SetCell, journal::SetCursor, journal::NewTable,
    journal::OpenedDataFile, journal::Saved, journal::OpenedPicture, journal::RowPicture>;

namespace journal {
// What one user action changed (a recorded junction: its two cells, its row's picture and the
// cursor's move), written as one record so that a recovery has all of it or none.
struct Action
{
    QList<JournalChange> changes;
    bool operator==(const Action &) const = default;
};
} // namespace journal

namespace journal {

// Why a change cannot be journalled, checked as a data file's values are: rows and columns
// in range, cell texts no longer than a data file's line, without control characters and
// storable in a single-byte data file. Paths are the system's names and may hold any
// character but are limited in length. Nothing when the change is sound.
std::optional<QString> checkChange(const JournalChange &change);
std::optional<QString> checkPicture(const exchange::PictureRecord &picture);
std::optional<QString> checkCellText(const QString &text);
std::optional<QString> checkPath(const QString &path);

} // namespace journal
