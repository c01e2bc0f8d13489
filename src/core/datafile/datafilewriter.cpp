#include "core/datafile/datafilewriter.h"

#include "core/datafile/filefailures.h"
#include "core/measure/measurementtable.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTemporaryFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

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

// The commit renamed the new file into the folder; the folder's own entry reaches the disk only
// when the folder is synced, and until then a power cut can bring back the old file or none.
void syncFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return;
    int result;
    do {
        result = ::fsync(handle);
    } while (result != 0 && errno == EINTR);
    ::close(handle);
#else
    Q_UNUSED(folder);
#endif
}

// QSaveFile names its temporary file after the target with six more characters and a dot,
// which does not fit where the target's name is already close to the longest a folder
// entry may have.
bool nameTooLongForSaveFile(const QFileInfo &target)
{
    constexpr qsizetype longestEntry = 255;
    constexpr qsizetype saveFileSuffix = 7;
    return QFile::encodeName(target.fileName()).size() + saveFileSuffix > longestEntry;
}

// The same safe replacement with a short temporary name of our own in the same folder, renamed
// over the target in one step once all the bytes have reached the disk.
bool writeThroughShortName(const QFileInfo &target, const QByteArray &bytes)
{
#ifdef Q_OS_UNIX
    QTemporaryFile file(QDir(target.absolutePath()).filePath(QStringLiteral("venalis-save-XXXXXX")));
    if (!file.open())
        return false;
    // A replaced file keeps its permissions, as QSaveFile keeps them.
    file.setPermissions(target.exists() ? target.permissions()
                                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner
                | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (file.write(bytes) != bytes.size() || !file.flush())
        return false;
    int result;
    do {
        result = ::fsync(file.handle());
    } while (result != 0 && errno == EINTR);
    if (result != 0 && errno != EINVAL && errno != ENOTSUP)
        return false;
    if (::rename(QFile::encodeName(file.fileName()).constData(),
            QFile::encodeName(target.absoluteFilePath()).constData())
        != 0)
        return false;
    file.setAutoRemove(false);
    return true;
#else
    Q_UNUSED(target);
    Q_UNUSED(bytes);
    return false;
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
    bool written = false;
    if (nameTooLongForSaveFile(target)) {
        written = writeThroughShortName(target, bytes);
    } else {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return pathFileAccessError();
        written = file.write(bytes) == bytes.size() && syncedToDisk(file);
        if (written)
            written = file.commit();
        else
            file.cancelWriting();
    }
    if (written)
        syncFolder(folder.absoluteFilePath());
    if (!written) {
        const QStorageInfo storage(folder.absoluteFilePath());
        if (storage.isValid() && storage.bytesAvailable() < bytes.size())
            return diskFull();
        return deviceIoError();
    }
    return std::nullopt;
}

} // namespace datafile
