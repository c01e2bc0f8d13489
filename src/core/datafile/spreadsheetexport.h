// The spreadsheet export's file work: where the template workbook lies, which temporary
// folder receives its copy, and the copy itself.
#pragma once

#include "core/desktop/failure.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QDateTime;
class QTemporaryDir;

namespace spreadsheet {

QString workbookName();

// The temporary folder: "tmp" when set, else "temp" when set, else the platform's own.
QString temporaryFolder(const QString &tmp, const QString &temp);

// Where the template workbook may lie, in the order they are tried: beside the program,
// then in the shared data folder of an installed program (bin/../share/venalis).
QStringList templateWorkbookCandidates(const QString &programFolder);
// The first candidate that exists, or the first candidate when none does.
QString templateWorkbookPath(const QString &programFolder);

// The copy's path in a folder.
QString workbookCopyPath(const QString &folder);

// A folder of the program's own inside the temporary folder, readable by this user alone, for
// the workbook copy: nobody else can put a file or a link at the copy's name first. The
// spreadsheet program opens the copy after the export has ended, and may still have it open
// after the program ends: the folder is kept, and removeOldWorkbookCopies clears old ones.
struct PrivateFolder
{
    std::unique_ptr<QTemporaryDir> folder;
    std::optional<Failure> failure;
};
PrivateFolder makePrivateFolder(const QString &temporaryFolder);

// Removes this user's private folders of workbook copies in the temporary folder that have
// not changed for a week before now; returns how many went.
int removeOldWorkbookCopies(const QString &temporaryFolder, const QDateTime &now);

// Whether a private folder made earlier still serves for this temporary folder.
bool isPrivateFolderOf(const QTemporaryDir &folder, const QString &temporaryFolder);

// Copies the template over any earlier copy. An earlier copy stays as it was when the new
// one cannot be written; a symbolic link at the copy's path is replaced, never followed.
std::optional<Failure> copyTemplateWorkbook(const QString &source, const QString &copy);

// Whether the file at the copy's path is ours to hand to another program: a plain file, no
// link, owned by the user where the platform tells owners. A folder shared by all users
// may hold a workbook that someone else put there.
bool isOwnWorkbook(const QString &copy);

// Shown when the desktop has no workbook to open.
QString notAllowedText();

} // namespace spreadsheet
