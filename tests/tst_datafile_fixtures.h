// Small file-system fixtures for the data file and export tests: byte files, read-only
// folders and a tiny full disk, each built by the test itself and removed afterwards.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QString>
#include <QStringList>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace fixtures {

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline bool isRoot()
{
#ifdef Q_OS_UNIX
    return ::geteuid() == 0;
#else
    return false;
#endif
}

// Fourteen distinct values for a row, as recorded coordinates look.
inline QStringList rowValues(int row)
{
    QStringList values;
    for (int col = 1; col <= 14; ++col)
        values << QString::number(row * 100 + col);
    return values;
}

inline QByteArray line(const QStringList &values)
{
    return values.join(QLatin1Char('\t')).toLatin1();
}

// A tmpfs mounted on a folder (Linux, as root); unmounted when it goes.
class TmpfsMount
{
public:
    TmpfsMount(const QString &folder, const QByteArray &options)
        : m_folder(folder)
    {
#ifdef Q_OS_LINUX
        QDir().mkpath(folder);
        m_mounted = isRoot()
            && ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
#endif
    }
    ~TmpfsMount()
    {
#ifdef Q_OS_LINUX
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
#endif
    }
    TmpfsMount(const TmpfsMount &) = delete;
    TmpfsMount &operator=(const TmpfsMount &) = delete;

    bool mounted() const
    {
        return m_mounted;
    }
    bool remountReadOnly()
    {
#ifdef Q_OS_LINUX
        return m_mounted
            && ::mount(
                   "tmpfs", QFile::encodeName(m_folder).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr)
            == 0;
#else
        return false;
#endif
    }

private:
    QString m_folder;
    bool m_mounted = false;
};

// A folder nobody may write into, holding the files given: a read-only mount as root (who
// may write anywhere else), a folder without write permission otherwise.
class ReadOnlyFolder
{
public:
    ReadOnlyFolder(const QString &folder, const QList<QPair<QString, QByteArray>> &files)
        : m_folder(folder)
        , m_mount(isRoot() ? new TmpfsMount(folder, "size=1m") : nullptr)
    {
        QDir().mkpath(folder);
        bool written = true;
        for (const auto &file : files)
            written = writeBytes(QDir(folder).filePath(file.first), file.second) && written;
        if (!written)
            return;
        if (m_mount)
            m_ready = m_mount->remountReadOnly();
        else
            m_ready = QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    ~ReadOnlyFolder()
    {
        if (!m_mount)
            QFile::setPermissions(
                m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        delete m_mount;
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    bool ready() const { return m_ready; }
    QString filePath(const QString &name) const { return QDir(m_folder).filePath(name); }

private:
    QString m_folder;
    TmpfsMount *m_mount = nullptr;
    bool m_ready = false;
};

} // namespace fixtures
