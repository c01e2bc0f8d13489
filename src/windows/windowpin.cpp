#include "windows/windowpin.h"

#include <QWidget>
#include <QWindow>

void setStaysOnTop(QWidget *window, bool onTop)
{
    // QWidget::setWindowFlag would re-create the native window: it hides the window and,
    // on X11, puts it back shifted by the frame. Changing the flags of the existing native
    // window instead sends the window manager a keep-above request and nothing else.
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    window->overrideWindowFlags(flags);
    if (QWindow *handle = window->windowHandle())
        handle->setFlags(flags);
}

bool staysOnTop(const QWidget *window)
{
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}
