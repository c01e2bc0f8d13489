#include "core/journal/journalwriter.h"

#include "core/datafile/filefailures.h"
#include "core/files/durablefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QStorageInfo>
#include <QSysInfo>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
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

namespace {
bool syncHandle(int handle)
{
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
} // namespace

bool syncFile(QFileDevice &file)
{
    if (!file.flush())
        return false;
    const int handle = file.handle();
    if (handle < 0)
        return false;
    return syncHandle(handle);
}

Failure systemFailure(int error)
{
    // The number the data files would give; the text is the system's own, which is what the
    // journal's reports show.
    const Failure failure = datafile::systemFailure(error == 0 ? EIO : error);
    return {failure.code, failure.reason};
}

std::optional<QString> privacyProblem(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("it is a symbolic link");
    if (info.st_uid != ::geteuid())
        return QStringLiteral("it belongs to another user");
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("other users may change it");
#else
    Q_UNUSED(path);
#endif
    return std::nullopt;
}

std::optional<Failure> makePrivateFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return systemFailure(errno);
#ifdef Q_OS_UNIX
    struct stat info;
    const QByteArray name = QFile::encodeName(folder);
    if (::stat(name.constData(), &info) != 0)
        return systemFailure(errno);
    if (info.st_uid != ::geteuid())
        return Failure {
            datafile::permissionDenied().code, QStringLiteral("the recovery folder belongs to another user")};
    // Journals hold the user's measurements and picture names: nobody else enters the folder,
    // and nobody else can plant a journal in it.
    if ((info.st_mode & 077) != 0 && ::chmod(name.constData(), 0700) != 0)
        return systemFailure(errno);
#endif
    return std::nullopt;
}

} // namespace journal

using namespace journal;

// Syncs the journal's file on a thread of its own: the main thread says how many records are
// written, and waits (before the next input) until the thread has synced as many.
class JournalWriter::SyncThread
{
public:
    explicit SyncThread(int handle)
        : m_handle(handle)
        , m_thread([this] { run(); })
    { }
    ~SyncThread()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    void written()
    {
        {
            const std::lock_guard lock(m_mutex);
            ++m_written;
        }
        m_wake.notify_all();
    }

    // 0 once everything written is synced, or the error of a sync that failed.
    int waitForDisk()
    {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this] { return m_synced >= m_written; });
        return std::exchange(m_error, 0);
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || m_synced < m_written; });
            if (m_synced >= m_written && m_stop)
                return;
            const quint64 target = m_written;
            lock.unlock();
            errno = 0;
            const bool synced = syncHandle(m_handle);
            const int error = synced ? 0 : (errno ? errno : EIO);
            lock.lock();
            if (error != 0 && m_error == 0)
                m_error = error;
            m_synced = target;
            m_done.notify_all();
        }
    }

    const int m_handle;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    quint64 m_written = 0;
    quint64 m_synced = 0;
    int m_error = 0;
    bool m_stop = false;
    std::thread m_thread;
};

JournalWriter::JournalWriter(const QString &folder)
    : m_folder(folder)
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
{ }

JournalWriter::~JournalWriter()
{
    // Whatever was written reaches the disk before the file closes.
    m_syncThread.reset();
}

void JournalWriter::setBackgroundSync(bool background)
{
    if (background == m_background)
        return;
    m_syncThread.reset();
    if (background && isStarted())
        m_syncThread = std::make_unique<SyncThread>(m_file.handle());
    m_background = background;
}

std::optional<Failure> JournalWriter::waitForDisk()
{
    if (!m_syncThread)
        return std::nullopt;
    if (const int error = m_syncThread->waitForDisk())
        return systemFailure(error);
    return std::nullopt;
}

QByteArray JournalWriter::headerRecord(const QDateTime &time) const
{
    return encodeRecord(m_header, time, 0);
}

std::optional<Failure> JournalWriter::start()
{
    if (isStarted())
        return std::nullopt;
    if (auto failure = makePrivateFolder(m_folder))
        return failure;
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
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            continue;
        m_path = path;
        m_lock = std::move(lock);
    }
    if (!m_file.isOpen())
        return systemFailure(errno);
    m_sequence = 0;
    if (auto failure = writeDurably(headerRecord(m_header.started))) {
        m_file.close();
        QFile::remove(m_path);
        m_lock.reset();
        return failure;
    }
    files::syncFolder(m_folder);
    if (m_background)
        m_syncThread = std::make_unique<SyncThread>(m_file.handle());
    return std::nullopt;
}

std::optional<Failure> JournalWriter::writeDurably(const QByteArray &bytes)
{
    const qint64 before = m_file.size();
    int error = 0;
    errno = 0;
    if (m_file.write(bytes) != bytes.size()) {
        error = errno ? errno : EIO;
    } else if (m_syncThread) {
        m_syncThread->written();
        return std::nullopt;
    } else if (!syncFile(m_file)) {
        error = errno ? errno : EIO;
    }
    if (error == 0)
        return std::nullopt;
    // Take back what part of the record reached the file, so that the next one follows a
    // whole record. Should even that fail, the next record is a snapshot, which a reader
    // trusts after any damage.
    m_file.resize(before);
    return systemFailure(error);
}

std::optional<Failure> JournalWriter::appendRecord(const Record &record)
{
    if (!isStarted())
        return Failure {
            datafile::pathFileAccessError().code, QStringLiteral("the journal was never started")};
    const QDateTime now = m_clock();
    if (auto failure = writeDurably(encodeRecord(record, now, m_sequence + 1)))
        return failure;
    ++m_sequence;
    m_lastWritten = now;
    return std::nullopt;
}

std::optional<Failure> JournalWriter::append(const JournalChange &change)
{
    if (auto reason = checkChange(change))
        return Failure {datafile::invalidFileFormat().code, *reason};
    return appendRecord(Record(change));
}

std::optional<Failure> JournalWriter::append(const Action &action)
{
    for (const JournalChange &change : action.changes) {
        if (auto reason = checkChange(change))
            return Failure {datafile::invalidFileFormat().code, *reason};
    }
    return appendRecord(Record(action));
}

std::optional<Failure> JournalWriter::appendSnapshot(const JournalState &state)
{
    return appendRecord(Record(Snapshot {state}));
}

std::optional<Failure> JournalWriter::restartFrom(const JournalState &state)
{
    if (!isStarted())
        return Failure {
            datafile::pathFileAccessError().code, QStringLiteral("the journal was never started")};
    const QDateTime now = m_clock();
    const QByteArray bytes = headerRecord(now) + encodeRecord(Snapshot {state}, now, 1);

    // The replacement is written whole and synced before it takes the old one's place, so the
    // old one's pending sync no longer matters. Windows renames only over a closed file; a
    // failed replacement leaves the old journal whole, and appending goes on there.
    m_syncThread.reset();
    m_file.close();
    const auto replaced = files::writeDurably(m_path, bytes);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        const int error = errno;
        m_lock.reset();
        return systemFailure(error);
    }
    if (m_background)
        m_syncThread = std::make_unique<SyncThread>(m_file.handle());
    if (replaced)
        return Failure {replaced->code, replaced->reason.isEmpty() ? replaced->description : replaced->reason};
    m_sequence = 1;
    m_lastWritten = now;
    return std::nullopt;
}

void JournalWriter::removeOnCleanExit()
{
    if (!isStarted())
        return;
    m_syncThread.reset();
    m_file.close();
    QFile::remove(m_path);
    files::syncFolder(m_folder);
    m_lock.reset();
}
