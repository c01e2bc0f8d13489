#include "app/venalis.h"
#include "windows/qtdesktop.h"
#include "core/shell/settingsstore.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>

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
} // namespace

int main(int argc, char *argv[])
{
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

    QtDesktop desktop;
    IniSettingsStore settings;
    Venalis venalis(desktop, settings);
    venalis.start();
    return application.exec();
}
