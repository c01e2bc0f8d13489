// Paths the user gave, a folder listed or a stored file names, made absolute. Qt takes a path
// that begins with ':' for one of the program's built-in resources; here every such name is a
// file the user has (a scan named ":b9 colon.bmp"), so nothing reaches Qt still relative.
#pragma once

#include <QString>

namespace files {

// path made absolute against folder (itself absolute) and cleaned; an absolute path is only
// cleaned. A name beginning with ':' is a name in folder like any other.
QString absoluteUserPath(const QString &path, const QString &folder);
// The same against the current folder, for names from the command line.
QString absoluteUserPath(const QString &path);

} // namespace files
