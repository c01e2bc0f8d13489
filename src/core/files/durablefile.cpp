#include "core/files/durablefile.h"

#include "core/datafile/filefailures.h"
#include "core/files/userpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QSaveFile>
#endif

namespace files {

namespace {
// The end of the chain of links that starts at path; nothing for a chain that goes round.
std::optional<QString> writeTarget(const QString &path)
{
    // As many links as the system itself follows before it gives up.
    constexpr int mostLinks = 40;
    QString target = absoluteUserPath(path);
    for (int links = 0; QFileInfo(target).isSymLink(); ++links) {
        if (links == mostLinks)
            return std::nullopt;
        target = QFileInfo(target).symLinkTarget();
    }
    return target;
}

#ifdef Q_OS_UNIX
int retried(const auto &call)
{
    int result;
    do {
        result = call();
    } while (result != 0 && errno == EINTR);
    return result;
}

// A file system that cannot sync (a pipe, some network mounts) has nothing more to do.
bool synced(int handle)
{
    return retried([handle] { return ::fsync(handle); }) == 0 || errno == EINVAL || errno == ENOTSUP;
}

// The rename put the new entry into the folder; the entry reaches the disk only when the folder
// is synced, and until then a power cut can bring back the old file or none. The file is in
// place by now, so a folder that cannot be synced fails nothing.
void syncFolder(const QByteArray &folder)
{
    const int handle = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return;
    synced(handle);
    ::close(handle);
}

// A short name beside the target, hidden, so that the longest names a folder takes still
// leave room for it and a file dialog does not show it while it exists.
QByteArray temporaryName(const QByteArray &folder)
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = folder + "/.venalis-";
    for (int i = 0; i < 8; ++i)
        name += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
    return name + ".tmp";
}

// The temporary file, created only where no file of that name was: nothing else is written over.
int createTemporary(const QByteArray &folder, QByteArray *name)
{
    constexpr int attempts = 100;
    for (int i = 0; i < attempts; ++i) {
        *name = temporaryName(folder);
        const int handle = ::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (handle >= 0 || errno != EEXIST)
            return handle;
    }
    return -1;
}

std::optional<int> writeAll(int handle, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(handle, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        left -= written;
    }
    return std::nullopt;
}

std::optional<Failure> replace(const QString &target, const QByteArray &bytes)
{
    const QByteArray file = QFile::encodeName(target);
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    struct stat old = {};
    const bool replacing = ::stat(file.constData(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode))
        return datafile::systemFailure(EISDIR);
    // The rename would replace a file the user may not write to: refuse as writing into it would.
    if (replacing && ::access(file.constData(), W_OK) != 0)
        return datafile::systemFailure(errno);

    QByteArray temporary;
    const int handle = createTemporary(folder, &temporary);
    if (handle < 0)
        return datafile::systemFailure(errno);
    const auto fail = [&](int error) {
        ::close(handle);
        ::unlink(temporary.constData());
        return datafile::systemFailure(error);
    };
    if (replacing && retried([&] { return ::fchmod(handle, old.st_mode & 07777); }) != 0)
        return fail(errno);
    if (const auto error = writeAll(handle, bytes))
        return fail(*error);
    // A disk that defers allocating blocks may report running out of them only here.
    if (!synced(handle))
        return fail(errno);
    if (::close(handle) != 0 && errno != EINTR) {
        const int error = errno;
        ::unlink(temporary.constData());
        return datafile::systemFailure(error);
    }
    if (::rename(temporary.constData(), file.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return datafile::systemFailure(error);
    }
    syncFolder(folder);
    return std::nullopt;
}
#else
std::optional<Failure> replace(const QString &target, const QByteArray &bytes)
{
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Failure {datafile::pathFileAccessError().code, datafile::pathFileAccessError().description,
            file.errorString()};
    if (file.write(bytes) != bytes.size() || !file.commit())
        return Failure {datafile::pathFileAccessError().code, datafile::pathFileAccessError().description,
            file.errorString()};
    return std::nullopt;
}
#endif
} // namespace

std::optional<Failure> writeDurably(const QString &path, const QByteArray &bytes)
{
    const auto target = writeTarget(path);
    if (!target)
        return datafile::systemFailure(ELOOP);
    return replace(*target, bytes);
}

} // namespace files
