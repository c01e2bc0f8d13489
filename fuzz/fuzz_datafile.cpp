// Fuzzes reading a data file: any bytes must either be refused as a whole or become rows the
// table holds, and the complete rows must save back to a file that reads the same.
#include "core/datafile/datafilereader.h"
#include "core/datafile/datafilewriter.h"
#include "core/measure/measurementtable.h"
#include "core/wing/wingtable.h"
#include "fuzzsupport.h"

#include <QByteArray>
#include <cstdio>
#include <cstdlib>

namespace {
using fuzz::check;

bool holdsNoLineBreakOrControl(const QString &value)
{
    for (const QChar c : value) {
        if (c.unicode() < 0x20 || c.unicode() > 0xff)
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const datafile::ReadResult read = datafile::parseDataFile(bytes);
    if (read.failure) {
        check(*read.failure == datafile::invalidFileFormat(), "a refused file is an invalid file format");
        check(read.rows.isEmpty() && read.droppedValues == 0, "a refused file yields nothing");
        return 0;
    }
    check(read.rows.size() <= wing::Rows, "at most 50 rows");
    check(read.droppedValues >= 0, "dropped values are counted up");
    check(read.rows.isEmpty() == bytes.isEmpty(), "bytes give at least one row");

    // What opening the file does with the rows.
    MeasurementTable table;
    QList<QStringList> complete;
    for (qsizetype i = 0; i < read.rows.size(); ++i) {
        const QStringList &values = read.rows.at(i);
        check(!values.isEmpty() && values.size() <= wing::Columns, "one to fourteen values a row");
        bool full = values.size() == MeasurementTable::Columns;
        for (qsizetype j = 0; j < values.size(); ++j) {
            check(holdsNoLineBreakOrControl(values.at(j)), "values are single-byte text without controls");
            full = full && !values.at(j).isEmpty();
            table.setText(int(i) + 1, int(j) + 1, values.at(j));
        }
        if (full)
            complete << values;
    }
    const int rows = int(read.rows.size());
    table.setCol(1);
    if (rows < MeasurementTable::Rows)
        table.setRow(rows + 1);

    // Saving what was opened must write the complete rows, and reading that back must give
    // them again, value for value.
    const QString grid = table.gridtext();
    check(grid.isEmpty() == complete.isEmpty(), "grid text holds the complete rows");
    if (grid.isEmpty())
        return 0;
    check(!datafile::unstorableCell(table), "every value read can be stored again");
    const std::optional<QByteArray> saved = datafile::fileBytes(grid);
    check(saved.has_value(), "the grid text of an opened file can be saved");
    const datafile::ReadResult again = datafile::parseDataFile(*saved);
    check(!again.failure, "a saved file reads again");
    check(again.rows == complete, "a saved file reads back as the complete rows");
    check(again.droppedValues == 0, "a saved file has no values beyond the last column");
    return 0;
}
