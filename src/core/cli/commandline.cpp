/*
 * Turns the program's arguments into a CommandLine before the toolkit starts. parse reads the
 * arguments one at a time. It collects file names, sets the program's own options, and passes over
 * the toolkit's options together with their values. Help and version end the parsing at once, and
 * any error ends it with a reason and a pointer to --help. Once the loop is done, the combinations
 * that cannot run together are refused. fileKind then decides, from the name alone, how each
 * collected file is opened.
 */
#include "core/cli/commandline.h"

#include "core/files/userpath.h"

#include <QFileInfo>
#include <array>

namespace commandline {

namespace {
struct ToolkitOption
{
    const char *name;
    bool takesValue;
};

// The options QGuiApplication and QApplication take out of the arguments themselves. They
// are known here only so that a value such as the "offscreen" of -platform offscreen is not
// taken for a file.
constexpr std::array toolkitOptions {
    ToolkitOption {"platform", true},
    ToolkitOption {"platformpluginpath", true},
    ToolkitOption {"platformtheme", true},
    ToolkitOption {"plugin", true},
    ToolkitOption {"qwindowgeometry", true},
    ToolkitOption {"qwindowicon", true},
    ToolkitOption {"qwindowtitle", true},
    ToolkitOption {"session", true},
    ToolkitOption {"display", true},
    ToolkitOption {"geometry", true},
    ToolkitOption {"style", true},
    ToolkitOption {"stylesheet", true},
    ToolkitOption {"reverse", false},
    ToolkitOption {"widgetcount", false},
    ToolkitOption {"nograb", false},
    ToolkitOption {"dograb", false},
    ToolkitOption {"sync", false},
};

// The toolkit accepts its options with one dash or two, and a value after '=' for some.
const ToolkitOption *toolkitOption(const QString &argument)
{
    // One or two leading dashes and any "=value" are cut away: "--platform=xcb" and "-platform"
    // both look up "platform".
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    name = name.section(QLatin1Char('='), 0, 0);
    for (const ToolkitOption &option : toolkitOptions) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    // No match sends the caller on to its "unknown option" error.
    return nullptr;
}

CommandLine failed(const QString &reason)
{
    CommandLine line;
    line.action = CommandLine::Action::Error;
    // The reason comes first, then the hint, and the text ends with a line end, as the header
    // promises for error text.
    line.text = QStringLiteral("venalis: %1\nTry 'venalis --help' for more information.\n").arg(reason);
    return line;
}

CommandLine answered(CommandLine::Action action, const QString &text)
{
    CommandLine line;
    line.action = action;
    line.text = text;
    return line;
}
} // namespace

QString helpText()
{
    return QStringLiteral(
        "Usage: venalis [OPTION]... [FILE]...\n"
        "Measure bee forewings: click seven vein junctions on a wing picture and keep their\n"
        "positions in a table that is saved as a .bee data file.\n"
        "\n"
        "Each FILE is opened once the main window is up: a name ending in .bee as a data\n"
        "file, any other as a wing picture (JPEG, BMP, PNG, TIFF, WebP). When Venalis already\n"
        "runs for you on the same settings, the files are opened there and its window comes\n"
        "to the front.\n"
        "\n"
        "  -h, --help                    show this help and exit\n"
        "  -v, --version                 show the version and exit\n"
        "      --export OUTPUT DATAFILE  write the measurements of DATAFILE to OUTPUT and exit,\n"
        "                                without opening a window\n"
        "      --new-instance            start a second Venalis even when one runs already\n"
        "      --check DATAFILE          check the shape of every wing in DATAFILE and print\n"
        "                                one CSV line per wing to standard output:\n"
        "                                wing,status,distance,centroid_size_px,\n"
        "                                centroid_size_mm,junctions\n"
        "      --                        take every later argument as a FILE\n"
        "\n"
        "Window positions are kept in $XDG_CONFIG_HOME/Venalis/Venalis.ini.\n");
}

QString versionText()
{
    return QStringLiteral("venalis %1.%2.%3\n")
        .arg(VENALIS_VERSION_MAJOR)
        .arg(VENALIS_VERSION_MINOR)
        .arg(VENALIS_VERSION_PATCH);
}

CommandLine parse(const QStringList &arguments)
{
    CommandLine line;
    bool onlyFiles = false;
    // Index 0 is the program's own name and is skipped.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // A lone dash is a file name as good as any (the shell's word for standard input
        // means nothing here, and opening it fails with the usual message).
        if (onlyFiles || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            line.files << argument;
            continue;
        }
        // After "--", every argument is taken as a file, even "--help".
        if (argument == QLatin1String("--")) {
            onlyFiles = true;
        } else if (argument == QLatin1String("-h") || argument == QLatin1String("--help")
            || argument == QLatin1String("-?")) {
            // Help and version return at once, so later arguments are never looked at: "--help
            // --bogus" prints help. An error found earlier still wins, so "--bogus --help" fails.
            return answered(CommandLine::Action::Help, helpText());
        } else if (argument == QLatin1String("-v") || argument == QLatin1String("--version")) {
            return answered(CommandLine::Action::Version, versionText());
        } else if (argument == QLatin1String("--new-instance")) {
            line.newInstance = true;
        } else if (argument == QLatin1String("--export")) {
            if (line.exportRequest)
                return failed(QStringLiteral("--export given twice"));
            // Both values must be present: with [prog, --export, out], i is 1 and size is 3, so 1
            // + 2 >= 3 fails.
            if (i + 2 >= arguments.size())
                return failed(QStringLiteral("--export needs two arguments: --export OUTPUT DATAFILE"));
            // The two values are taken as they stand, even when they start with a dash.
            ExportRequest request {arguments.at(i + 1), arguments.at(i + 2)};
            if (request.output.isEmpty() || request.datafile.isEmpty())
                return failed(QStringLiteral("--export needs two file names that are not empty"));
            // Writing over the data file itself would lose the measurements it holds.
            if (files::absoluteUserPath(request.output) == files::absoluteUserPath(request.datafile))
                return failed(QStringLiteral("--export OUTPUT must not be the DATAFILE itself"));
            line.exportRequest = request;
            // This skips the two values; the loop's own ++i then moves past the second.
            i += 2;
        } else if (argument.startsWith(QLatin1String("--export="))) {
            return failed(QStringLiteral("--export takes two arguments: --export OUTPUT DATAFILE"));
        } else if (argument == QLatin1String("--check")) {
            if (line.checkRequest)
                return failed(QStringLiteral("--check given twice"));
            // The next argument becomes the data file even if it starts with a dash: "--check
            // --help" checks a file named "--help".
            if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty())
                return failed(QStringLiteral("--check needs a data file: --check DATAFILE"));
            line.checkRequest = arguments.at(++i);
        } else if (argument.startsWith(QLatin1String("--check="))) {
            return failed(
                QStringLiteral("--check takes its data file as the next argument: --check DATAFILE"));
        } else if (const ToolkitOption *option = toolkitOption(argument)) {
            // Only a value-taking option written without "=" takes the next argument: "-platform
            // offscreen" takes it, while "-platform=offscreen" and "-reverse" take nothing more.
            if (option->takesValue && !argument.contains(QLatin1Char('='))) {
                if (i + 1 >= arguments.size())
                    return failed(QStringLiteral("option '%1' needs a value").arg(argument));
                // The value is skipped and not kept; the toolkit reads it from the arguments
                // itself.
                ++i;
            }
        } else {
            // Any other argument starting with a dash, such as "-x" or "--Help", is refused,
            // because the comparisons are case sensitive.
            return failed(QStringLiteral("unknown option '%1'").arg(argument));
        }
    }
    // An export runs without windows, so there is nowhere to open other files.
    if (line.exportRequest && !line.files.isEmpty())
        return failed(QStringLiteral("--export opens no other FILE (%1)").arg(line.files.constFirst()));
    // A check runs without windows too, and prints one table.
    if (line.checkRequest && line.exportRequest)
        return failed(QStringLiteral("--check and --export cannot be given together"));
    // The first stray file is named in the message; later files are not listed.
    if (line.checkRequest && !line.files.isEmpty())
        return failed(QStringLiteral("--check opens no other FILE (%1)").arg(line.files.constFirst()));
    return line;
}

FileKind fileKind(const QString &path)
{
    // Only the ending is compared, in any letter case: "WINGS.BEE" is a data file, and "bee" with
    // no dot is a picture.
    return path.endsWith(QLatin1String(".bee"), Qt::CaseInsensitive) ? FileKind::DataFile : FileKind::Picture;
}

} // namespace commandline
