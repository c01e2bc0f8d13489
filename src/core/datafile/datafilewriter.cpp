#include "core/datafile/datafilewriter.h"

#include "core/measure/measurementtable.h"
#include "core/wing/wingtable.h"

#include <QFileInfo>

namespace datafile {

QString proposedFileName(
    const QString &datafilename, const QString &picturePath, const QString &lastDataFolder)
{
    if (!datafilename.isEmpty())
        return datafilename;
    if (picturePath.isEmpty())
        return lastDataFolder;
    // Only the last extension goes: "x.tar.jpg" becomes "x.tar.bee", and "w12.jpeg" does not
    // leave a dot behind as cutting four characters would.
    const QFileInfo picture(picturePath);
    const QString name = picture.completeBaseName() + QLatin1String(".bee");
    // The picture's path as it was given, separators included, with only the name replaced.
    const qsizetype cut = picturePath.size() - picture.fileName().size();
    return picturePath.left(cut) + name;
}

QString withBeeExtension(const QString &name)
{
    if (name.isEmpty())
        return name;
    if (name.endsWith(QLatin1Char('.')))
        return name + QLatin1String("bee");
    // A dot inside the last part of the path, after its first character, starts an extension;
    // a leading dot only hides the file.
    const QString fileName = QFileInfo(name).fileName();
    if (fileName.lastIndexOf(QLatin1Char('.')) > 0)
        return name;
    return name + QLatin1String(".bee");
}

namespace {
bool isSingleByte(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xff)
            return false;
    }
    return true;
}
} // namespace

std::optional<Cell> unstorableCell(const MeasurementTable &table)
{
    for (int row = 1; row <= wing::Rows; ++row) {
        const QStringList values = table.rowValues(row);
        if (!wing::isComplete(values))
            continue;
        for (int col = 1; col <= wing::Columns; ++col) {
            if (!isSingleByte(values.at(col - 1)))
                return Cell {row, col};
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> fileBytes(const QString &gridText)
{
    if (!isSingleByte(gridText))
        return std::nullopt;
    return gridText.toLatin1();
}

} // namespace datafile
