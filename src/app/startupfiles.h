// Files named on the command line (or handed over by the desktop's file manager), opened as
// the open commands open a file the user chose, once the splash has handed over.
#pragma once

#include <QStringList>

class PictureLoading;
class Venalis;

// Data files (.bee) go to the table, anything else to the picture window, in the order given.
void openFiles(Venalis &app, const QStringList &files);

// Starts decoding the first picture named, at once, so that it is there (or arriving) when
// the main window appears; openFilesAfterSplash() then takes it over. Relative names are taken
// from the current folder now.
void preloadFirstPicture(PictureLoading &loading, const QStringList &files);

// Opens the files when the start-up splash has gone and the main window is shown; call it
// after Venalis::start(). Relative names are taken from the current folder now.
void openFilesAfterSplash(Venalis &app, const QStringList &files);
