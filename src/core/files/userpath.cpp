#include "core/files/userpath.h"

#include <QDir>

namespace files {

QString absoluteUserPath(const QString &path, const QString &folder)
{
    // QDir::isAbsolutePath says yes to ":name" as a resource path; that is the one case taken
    // differently here.
    if (!path.startsWith(QLatin1Char(':')) && QDir::isAbsolutePath(path))
        return QDir::cleanPath(path);
    QString base = folder;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return QDir::cleanPath(base + path);
}

QString absoluteUserPath(const QString &path)
{
    return absoluteUserPath(path, QDir::currentPath());
}

} // namespace files
