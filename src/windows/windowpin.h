// Keeps a window above the other windows of the desktop, or lets it go back among them,
// without hiding, moving or resizing it.
#pragma once

class QWidget;

void setStaysOnTop(QWidget *window, bool onTop);
bool staysOnTop(const QWidget *window);
