#include "core/datafile/datafilewriter.h"

#include "core/datafile/filefailures.h"
#include "core/measure/measurementtable.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

namespace datafile {

QString proposedFileName(const QString &datafilename, const QString &wingCaption)
{
    if (!datafilename.isEmpty())
        return datafilename;
    return wingCaption.chopped(std::min<qsizetype>(4, wingCaption.size())) + QLatin1String(".bee");
}

namespace {
// A disk that defers allocating blocks may report running out of them only here; the commit
// itself does not look at this result.
bool syncedToDisk(QSaveFile &file)
{
#ifdef Q_OS_UNIX
    const int handle = file.handle();
    if (handle < 0)
        return true;
    int result;
    do {
        result = ::fsync(handle);
    } while (result != 0 && errno == EINTR);
    return result == 0 || errno == EINVAL || errno == ENOTSUP;
#else
    Q_UNUSED(file);
    return true;
#endif
}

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
    for (int row = 1; row <= MeasurementTable::Rows; ++row) {
        bool complete = true;
        for (int col = 1; col <= MeasurementTable::Columns && complete; ++col)
            complete = !table.text(row, col).isEmpty();
        if (!complete)
            continue;
        for (int col = 1; col <= MeasurementTable::Columns; ++col) {
            if (!isSingleByte(table.text(row, col)))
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

std::optional<Failure> writeWholeFile(const QString &path, const QByteArray &bytes)
{
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir())
        return fileNotFound();
    if (target.isDir())
        return pathFileAccessError();
    if (!folder.isWritable() || (target.exists() && !target.isWritable()))
        return permissionDenied();

    // The new bytes go to a file of their own beside the old one, which they replace only
    // when all of them have reached the disk. Unbuffered, because a buffered write that the
    // disk takes only in part (a full disk) is not reported as a failure by the commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return pathFileAccessError();
    bool written = file.write(bytes) == bytes.size() && syncedToDisk(file);
    if (written)
        written = file.commit();
    else
        file.cancelWriting();
    if (!written) {
        const QStorageInfo storage(folder.absoluteFilePath());
        if (storage.isValid() && storage.bytesAvailable() < bytes.size())
            return diskFull();
        return deviceIoError();
    }
    return std::nullopt;
}

} // namespace datafile
