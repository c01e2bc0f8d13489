/*
 * Finds the template workbook, picks the temporary folder, makes a folder inside it that only this
 * user can use, and copies the template there for another program to open. makePrivateFolder comes
 * first. isPrivateFolderOf says whether a folder kept from before still serves. workbookCopyPath
 * names the copy inside the folder, copyTemplateWorkbook writes it, and isOwnWorkbook checks what
 * lies at that path before it is handed on.
 */
#include "core/datafile/spreadsheetexport.h"

#include "core/datafile/filefailures.h"
#include "core/files/durablefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace spreadsheet {

QString workbookName()
{
    return QStringLiteral("venalis.xls");
}

QString temporaryFolder(const QString &tmp, const QString &temp)
{
    if (!tmp.isEmpty())
        return tmp;
    if (!temp.isEmpty())
        return temp;
    return QDir::toNativeSeparators(QDir::tempPath());
}

QStringList templateWorkbookCandidates(const QString &programFolder)
{
    const QDir folder(programFolder);
    return {QDir::toNativeSeparators(folder.filePath(workbookName())),
        QDir::toNativeSeparators(
            QDir::cleanPath(folder.filePath(QLatin1String("../share/venalis/") + workbookName())))};
}

QString templateWorkbookPath(const QString &programFolder)
{
    // With no candidate present, the first one (beside the program) is still returned, so the copy
    // step reports file not found for that path.
    const QStringList candidates = templateWorkbookCandidates(programFolder);
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return candidates.first();
}

QString workbookCopyPath(const QString &folder)
{
    return QDir::toNativeSeparators(QDir(folder).filePath(workbookName()));
}

PrivateFolder makePrivateFolder(const QString &temporaryFolder)
{
    // A missing temporary folder reports file not found; a folder that cannot be made or
    // restricted reports permission denied. QTemporaryDir replaces the XXXXXX with random
    // characters.
    if (!QFileInfo(temporaryFolder).isDir())
        return {nullptr, datafile::fileNotFound()};
    auto folder
        = std::make_unique<QTemporaryDir>(QDir(temporaryFolder).filePath(QStringLiteral("venalis-XXXXXX")));
    if (!folder->isValid())
        return {nullptr, datafile::permissionDenied()};
    // QTemporaryDir makes it so already; said again, because everything rests on it.
    if (!QFile::setPermissions(
            folder->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return {nullptr, datafile::permissionDenied()};
    return {std::move(folder), std::nullopt};
}

bool isPrivateFolderOf(const QTemporaryDir &folder, const QString &temporaryFolder)
{
    const QFileInfo own(folder.path());
    // Canonical paths are compared, so the private folder's parent and the temporary folder match
    // even when one is reached through a link or written differently; a private folder that is
    // itself a link fails.
    return folder.isValid() && own.isDir() && !own.isSymbolicLink()
        && QFileInfo(own.absolutePath()).canonicalFilePath()
        == QFileInfo(temporaryFolder).canonicalFilePath();
}

std::optional<Failure> copyTemplateWorkbook(const QString &source, const QString &copy)
{
    QFile in(source);
    if (!QFileInfo(source).isFile())
        return datafile::fileNotFound();
    if (!in.open(QIODevice::ReadOnly))
        return datafile::permissionDenied();
    const QByteArray bytes = in.readAll();
    // The whole template is read before the copy is touched, so a failed read leaves any earlier
    // copy as it was.
    if (in.error() != QFileDevice::NoError)
        return datafile::deviceIoError();

    // The copy is written like a data file, which writes through a link at its name; here the
    // link goes, so that the copy cannot land wherever someone made the link point.
    if (QFileInfo(copy).isSymbolicLink() && !QFile::remove(copy))
        return datafile::permissionDenied();
    return files::writeDurably(copy, bytes);
}

bool isOwnWorkbook(const QString &copy)
{
    const QFileInfo info(copy);
    if (info.isSymbolicLink() || !info.isFile())
        return false;
#ifdef Q_OS_UNIX
    return info.ownerId() == ::getuid();
#else
    return true;
#endif
}

QString notAllowedText()
{
    return QStringLiteral("Windows is not allowing you to open the file. Check that the \"Ignore Other "
                          "Applications\" box in Excel is not checked.");
}

} // namespace spreadsheet
