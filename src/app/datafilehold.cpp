#include "app/datafilehold.h"

#include "core/document/measurementdocument.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace {
// One name for a file however it was reached (a link, "..", a relative name).
QString samePath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}
} // namespace

DataFileHold::DataFileHold(MeasurementDocument &document, const QString &folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
{
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    connect(&document, &MeasurementDocument::dataFileOpened, this, &DataFileHold::hold);
    connect(&document, &MeasurementDocument::dataFileSaved, this, &DataFileHold::hold);
    // A new table lets the file go. The reset comes before the table forgets its file name,
    // so the name is looked at once the emptying is done.
    connect(
        &document, &MeasurementDocument::tableReset, this,
        [this, &document] {
            if (document.datafilename().isEmpty())
                hold(QString());
        },
        Qt::QueuedConnection);
}

DataFileHold::~DataFileHold() = default;

QString DataFileHold::lockPath(const QString &path) const
{
    const QByteArray key
        = QCryptographicHash::hash(samePath(path).toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(m_folder).filePath(QStringLiteral("%1.lock").arg(QString::fromLatin1(key.left(32))));
}

void DataFileHold::hold(const QString &path)
{
    if (!path.isEmpty() && !m_path.isEmpty() && samePath(path) == samePath(m_path))
        return;
    m_lock.reset();
    m_path.clear();
    if (path.isEmpty())
        return;
    auto lock = std::make_unique<QLockFile>(lockPath(path));
    // A lock that never goes stale by age: only a program that has ended leaves one behind,
    // and the lock file knows that by its process number.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        m_path = path;
    }
}

std::optional<qint64> DataFileHold::heldElsewhere(const QString &path) const
{
    if (path.isEmpty() || (!m_path.isEmpty() && samePath(path) == samePath(m_path)))
        return std::nullopt;
    QLockFile probe(lockPath(path));
    probe.setStaleLockTime(0);
    if (probe.tryLock(0)) {
        probe.unlock();
        return std::nullopt;
    }
    qint64 pid = 0;
    QString host, application;
    if (!probe.getLockInfo(&pid, &host, &application))
        return std::nullopt;
    return pid;
}
