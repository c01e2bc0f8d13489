// Lets a window take files dragged onto it from a file manager: it says which local files
// were dropped and leaves opening them to the application.
#pragma once

#include <QObject>
#include <QStringList>

class QMimeData;
class QWidget;

class FileDropTarget : public QObject
{
    Q_OBJECT

public:
    // Makes window accept drops of local files; the target lives as long as the window.
    explicit FileDropTarget(QWidget *window);

    // The local files among dropped data, in the order given; remote addresses are left out.
    static QStringList localFiles(const QMimeData *data);

Q_SIGNALS:
    void filesDropped(const QStringList &paths);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
