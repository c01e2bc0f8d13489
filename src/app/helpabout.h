// The "Help" menu's manual; the About box is the splash, which the application shows.
#pragma once

#include <QString>
#include <QStringList>

class Desktop;

namespace commands {
// Opens the manual with the desktop's viewer for HTML, without waiting for it.
void Contents(Desktop &desktop);
} // namespace commands

// Where the manual's first page may lie, relative to the program's folder, in the order they
// are tried: beside the program (the build tree, a Windows installation), in share/ of a
// Unix installation, in the Resources of a macOS bundle.
QStringList manualLocations(const QString &programFolder);

// The first of those that exists; empty when none does.
QString findManual(const QString &programFolder);
