// The desktop as Qt provides it: message boxes, file dialogs, clipboard, desktop services.
#pragma once

#include "core/desktop/desktop.h"

#include <QObject>

class QMessageBox;

class QtDesktop : public Desktop
{
public:
    // A message box is as narrow as its text, and a plain window manager then cuts its title
    // ("Confir...ation"): this widens the box to show the title whole.
    static void makeRoomForTitle(QMessageBox &box);

    QtDesktop();
    ~QtDesktop() override;

    Answer message(const QString &text, const QString &title, Buttons buttons, Icon icon,
        const MessageDetails &details = {}) override;
    int ask(const QString &text, const QString &title, const QStringList &buttons, int defaultButton) override;
    std::optional<QString> openFileName(const QString &filter, const QString &proposedName) override;
    std::optional<QString> saveFileName(const QString &filter, const QString &proposedName) override;
    bool setClipboardText(const QString &text) override;
    bool openWithAssociatedProgram(const QString &path, OpenFailed failed = {}) override;
    bool startProgram(const QString &program, const QStringList &arguments) override;
    QString environmentVariable(const QString &name) const override;
    QString programFolder() const override;
    double logicalDpiX() const override;
    double logicalDpiY() const override;
    QRect availableGeometry() const override;
    QList<QRect> screenGeometries() const override;
    int scrollBarExtent() const override;

private:
    // The context of the openers' signals: what an opener says after this desktop has gone is
    // heard by nobody.
    QObject m_openers;
};

// "description|pattern;pattern|..." as a Qt file dialog filter: "jpeg;bmp (*.jpg *.bmp)".
// The patterns match file names without regard to letter case in Qt's own dialog and the
// Windows and macOS ones; elsewhere each also comes in capitals ("*.jpg *.JPG").
QString qtFileDialogFilter(const QString &filter);
