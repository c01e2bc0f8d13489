#include "core/journal/journalwriter.h"

#include "core/datafile/filefailures.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QSaveFile>
#include <QStorageInfo>
#include <QSysInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <io.h>
#endif

namespace journal {

QString lockPathFor(const QString &journalPath)
{
    QString path = journalPath;
    if (path.endsWith(Suffix))
        path.chop(Suffix.size());
    return path + LockSuffix;
}

bool syncFile(QFileDevice &file)
{
    if (!file.flush())
        return false;
    const int handle = file.handle();
    if (handle < 0)
        return false;
#if defined(Q_OS_WIN)
    return ::_commit(handle) == 0;
#elif defined(Q_OS_UNIX)
    int result;
    do {
#if defined(Q_OS_LINUX)
        result = ::fdatasync(handle);
#else
        result = ::fsync(handle);
#endif
    } while (result != 0 && errno == EINTR);
    // File systems that cannot sync (some FUSE mounts) have nothing better to offer.
    return result == 0 || errno == EINVAL || errno == ENOTSUP;
#else
    return true;
#endif
}

bool syncFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return false;
    int result;
    do {
        result = ::fsync(handle);
    } while (result != 0 && errno == EINTR);
    const bool synced = result == 0 || errno == EINVAL || errno == ENOTSUP;
    ::close(handle);
    return synced;
#else
    // Windows keeps a folder's entries with the file's own metadata.
    Q_UNUSED(folder);
    return true;
#endif
}

} // namespace journal

using namespace journal;

JournalWriter::JournalWriter(const QString &folder)
    : m_folder(folder)
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
{ }

JournalWriter::~JournalWriter() = default;

QByteArray JournalWriter::headerRecord(const QDateTime &time) const
{
    return encodeRecord(m_header, time);
}

std::optional<Failure> JournalWriter::start()
{
    if (isStarted())
        return std::nullopt;
    if (!QDir().mkpath(m_folder))
        return datafile::pathFileAccessError();
    const QDir folder(m_folder);

    m_header.pid = QCoreApplication::applicationPid();
    m_header.host = QSysInfo::machineHostName();
    m_header.started = m_clock();
    const QString base = QStringLiteral("venalis-%1-%2")
                             .arg(m_header.started.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")))
                             .arg(m_header.pid);
    // Another program of the same second and process number (a reused number) gets a new name.
    for (int attempt = 0; attempt < 100 && !m_file.isOpen(); ++attempt) {
        const QString name = attempt == 0 ? base : QStringLiteral("%1-%2").arg(base).arg(attempt);
        const QString path = folder.filePath(name + Suffix);
        auto lock = std::make_unique<QLockFile>(lockPathFor(path));
        // Held as long as the program runs, so it must never count as stale by its age.
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0))
            continue;
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            continue;
        m_path = path;
        m_lock = std::move(lock);
    }
    if (!m_file.isOpen())
        return datafile::pathFileAccessError();
    if (auto failure = writeDurably(headerRecord(m_header.started))) {
        m_file.close();
        QFile::remove(m_path);
        m_lock.reset();
        return failure;
    }
    syncFolder(m_folder);
    return std::nullopt;
}

std::optional<Failure> JournalWriter::writeDurably(const QByteArray &bytes)
{
    const qint64 before = m_file.size();
    if (m_file.write(bytes) == bytes.size() && syncFile(m_file))
        return std::nullopt;
    // Take back what part of the record reached the file, so that the next one follows a
    // whole record and the journal stays readable to its end.
    m_file.resize(before);
    const QStorageInfo storage(m_folder);
    if (storage.isValid() && storage.bytesAvailable() < bytes.size())
        return datafile::diskFull();
    return datafile::deviceIoError();
}

std::optional<Failure> JournalWriter::append(const JournalChange &change)
{
    if (!isStarted())
        return datafile::pathFileAccessError();
    if (auto reason = checkChange(change))
        return Failure {datafile::invalidFileFormat().code, *reason};
    const QDateTime now = m_clock();
    if (auto failure = writeDurably(encodeRecord(Record(change), now)))
        return failure;
    m_lastWritten = now;
    return std::nullopt;
}

std::optional<Failure> JournalWriter::restartFrom(const JournalState &state)
{
    if (!isStarted())
        return datafile::pathFileAccessError();
    const QDateTime now = m_clock();
    const QByteArray bytes = headerRecord(now) + encodeRecord(Snapshot {state}, now);

    QSaveFile replacement(m_path);
    if (!replacement.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return datafile::pathFileAccessError();
    if (replacement.write(bytes) != bytes.size() || !syncFile(replacement)) {
        replacement.cancelWriting();
        return datafile::deviceIoError();
    }
    // Windows renames only over a closed file.
    m_file.close();
    const bool replaced = replacement.commit();
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        m_lock.reset();
        return datafile::pathFileAccessError();
    }
    if (!replaced)
        return datafile::deviceIoError();
    syncFolder(m_folder);
    return std::nullopt;
}

void JournalWriter::removeOnCleanExit()
{
    if (!isStarted())
        return;
    m_file.close();
    QFile::remove(m_path);
    syncFolder(m_folder);
    m_lock.reset();
}
