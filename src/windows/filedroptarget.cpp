/*
 * Watches a window's events and accepts drags that carry at least one local file. On a drop it
 * emits the local paths found in the dropped data. Drags without local files, and all other
 * events, go on to the base filter untouched. The signal is queued, so the drop finishes before
 * any handler runs.
 */
#include "windows/filedroptarget.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

FileDropTarget::FileDropTarget(QWidget *window)
    : QObject(window)
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

QStringList FileDropTarget::localFiles(const QMimeData *data)
{
    QStringList paths;
    // Null data or data without addresses gives an empty list.
    if (!data || !data->hasUrls())
        return paths;
    const QList<QUrl> urls = data->urls();
    for (const QUrl &url : urls) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths << url.toLocalFile();
    }
    return paths;
}

bool FileDropTarget::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        // Only drags with local files are accepted; other drags keep the refusal the window would
        // give them.
        if (localFiles(drag->mimeData()).isEmpty())
            return QObject::eventFilter(watched, event);
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList paths = localFiles(drop->mimeData());
        if (paths.isEmpty())
            return QObject::eventFilter(watched, event);
        drop->acceptProposedAction();
        // Opening may ask questions in boxes of their own; the file manager's drag must not
        // wait for them.
        QMetaObject::invokeMethod(
            this, [this, paths] { Q_EMIT filesDropped(paths); }, Qt::QueuedConnection);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
