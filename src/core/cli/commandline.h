// What the command line asks for: help, the version, files to open at start, or an export or
// a shape check without windows. Parsed before the toolkit starts, so that --help works
// without a display.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace commandline {

// --export OUTPUT DATAFILE: the measurements of DATAFILE written to OUTPUT, no windows shown.
struct ExportRequest
{
    QString output;
    QString datafile;

    friend bool operator==(const ExportRequest &, const ExportRequest &) = default;
};

struct CommandLine
{
    enum class Action { Run, Help, Version, Error };

    Action action = Action::Run;
    // For Help and Version the text for standard output, for Error the text for standard
    // error; each ends with a line end.
    QString text;
    // Files to open once the main window is up, in the order given.
    QStringList files;
    std::optional<ExportRequest> exportRequest;
    // --new-instance: run beside a program already running on the same settings, instead of
    // handing the files to it.
    bool newInstance = false;
    // --check DATAFILE: the shape check of DATAFILE's wings as CSV on standard output.
    std::optional<QString> checkRequest;
};

// Parses the arguments; the first is the program's own name. The toolkit's own options
// (-platform NAME, -style NAME, -reverse and the like) are passed over: the toolkit takes them.
CommandLine parse(const QStringList &arguments);

QString helpText();
QString versionText();

enum class FileKind { DataFile, Picture };
// A name ending in .bee, in any letter case, is a data file; anything else is taken for a
// picture, since the picture loader tells the formats apart by their bytes.
FileKind fileKind(const QString &path);

} // namespace commandline
