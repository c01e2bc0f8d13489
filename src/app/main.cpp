#include "app/singleinstance.h"
#include "app/startupfiles.h"
#include "app/venalis.h"
#include "core/cli/commandline.h"
#include "core/document/measurementdocument.h"
#include "core/exchange/commandlineexport.h"
#include "core/files/userpath.h"
#include "core/settings/settingsstore.h"
#include "windows/qtdesktop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>

namespace {
// Without a display Qt aborts with a core dump; say what is missing instead.
bool displayAvailable()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

QStringList rawArguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// `venalis --export OUTPUT DATAFILE`: no windows and no display, only the files; what the user
// should know goes to standard error, one line each.
int runExportRequest(int &argc, char *argv[], const commandline::ExportRequest &request)
{
    QCoreApplication application(argc, argv);
    const exchange::CommandLineExport result = exchange::exportDataFile(request.output, request.datafile);
    if (result.error) {
        std::fprintf(stderr, "venalis: %s\n",
            qPrintable(QString(*result.error).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        return EXIT_FAILURE;
    }
    for (const QString &note : result.notes)
        std::fprintf(
            stderr, "venalis: %s\n", qPrintable(QString(note).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    return EXIT_SUCCESS;
}

// `venalis --check DATAFILE`: the shape check as CSV on standard output, whatever it finds;
// status 2 only when the data file cannot be read.
int runCheckRequest(int &argc, char *argv[], const QString &dataFile)
{
    QCoreApplication application(argc, argv);
    const exchange::CommandLineCheck result = exchange::checkDataFile(dataFile);
    if (result.error) {
        std::fprintf(stderr, "venalis: %s\n",
            qPrintable(QString(*result.error).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        return 2;
    }
    for (const QString &note : result.notes)
        std::fprintf(
            stderr, "venalis: %s\n", qPrintable(QString(note).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    std::fwrite(result.csv.constData(), 1, size_t(result.csv.size()), stdout);
    return EXIT_SUCCESS;
}
} // namespace

int main(int argc, char *argv[])
{
    // Help, the version and mistakes on the command line are answered without a display.
    const commandline::CommandLine line = commandline::parse(rawArguments(argc, argv));
    switch (line.action) {
    case commandline::CommandLine::Action::Help:
    case commandline::CommandLine::Action::Version:
        std::fputs(line.text.toLocal8Bit().constData(), stdout);
        return EXIT_SUCCESS;
    case commandline::CommandLine::Action::Error:
        std::fputs(line.text.toLocal8Bit().constData(), stderr);
        return 2;
    case commandline::CommandLine::Action::Run:
        break;
    }
    if (line.exportRequest)
        return runExportRequest(argc, argv, *line.exportRequest);
    if (line.checkRequest)
        return runCheckRequest(argc, argv, *line.checkRequest);

    if (!displayAvailable()) {
        std::fprintf(stderr,
            "venalis: no display found; start it from a desktop session "
            "(DISPLAY or WAYLAND_DISPLAY must be set).\n");
        return 2;
    }
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Venalis"));
    QApplication::setApplicationName(QStringLiteral("Venalis"));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(VENALIS_VERSION_MAJOR)
                                            .arg(VENALIS_VERSION_MINOR)
                                            .arg(VENALIS_VERSION_PATCH));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/logo/venalis.svg")));
    // Lets the desktop match the windows to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.venalis.venalis"));

    IniSettingsStore settings;
    // One program for each user and settings store: a second start hands its files to the
    // first, which comes to the front, unless the user asks for a second program.
    QStringList named;
    for (const QString &file : line.files)
        named << files::absoluteUserPath(file);
    SingleInstance instance(SingleInstance::serverNameFor(settings.fileName()));
    if (!line.newInstance) {
        if (instance.handOver(named))
            return EXIT_SUCCESS;
        instance.listen();
    }

    QtDesktop desktop;
    Venalis venalis(desktop, settings);
    // The picture named decodes while the splash shows.
    preloadFirstPicture(venalis.document().pictureLoading(), line.files);
    venalis.takeHandedFiles(instance);
    venalis.holdDataFiles(
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/venalis-held"));
    venalis.keepJournal(
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/recovery"));
    venalis.start();
    openFilesAfterSplash(venalis, named);
    return application.exec();
}
