// The "Help" menu: the manual and the About box.
#pragma once

#include <QString>
#include <QStringList>

class Venalis;

namespace commands {
// Opens the manual with the desktop's viewer for HTML, without waiting for it.
void Contents(Venalis &app);
// Shows the splash as the About box; every other window is disabled until it closes.
void About(Venalis &app);
} // namespace commands

// Where the manual's first page may lie, relative to the program's folder, in the order they
// are tried: beside the program (the build tree, a Windows installation), in share/ of a
// Unix installation, in the Resources of a macOS bundle.
QStringList manualLocations(const QString &programFolder);

// The first of those that exists; empty when none does.
QString findManual(const QString &programFolder);
