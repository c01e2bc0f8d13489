#include "windows/qtdesktop.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QStyle>
#include <QUrl>

namespace {
QScreen *screen()
{
    return QGuiApplication::primaryScreen();
}
} // namespace

QString qtFileDialogFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        const QStringList given = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString &pattern : given) {
            // "*.*" means every file, also one without a dot in its name.
            if (pattern == QLatin1String("*.*")) {
                patterns << QStringLiteral("*");
                continue;
            }
            patterns << pattern;
#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
            // Qt's own dialog matches without regard to case, and so do the Windows and macOS
            // dialogs; a GTK dialog does not, so scans named in capitals get their own pattern.
            if (pattern.toUpper() != pattern)
                patterns << pattern.toUpper();
#endif
        }
        patterns.removeDuplicates();
        entries << QStringLiteral("%1 (%2)").arg(parts.at(i), patterns.join(QLatin1Char(' ')));
    }
    return entries.join(QLatin1String(";;"));
}

Desktop::Answer QtDesktop::message(
    const QString &text, const QString &title, Buttons buttons, Icon icon, const MessageDetails &details)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title.isEmpty() ? QStringLiteral("Venalis") : title);
    box.setText(text);
    // The title bar cuts a long title; the reason is readable in full here.
    if (!details.reason.isEmpty())
        box.setInformativeText(details.reason);
    switch (icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    }
    if (details.defaultAnswer) {
        switch (*details.defaultAnswer) {
        case Answer::Ok:
            box.setDefaultButton(QMessageBox::Ok);
            break;
        case Answer::Cancel:
            box.setDefaultButton(QMessageBox::Cancel);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        case Answer::Yes:
            box.setDefaultButton(QMessageBox::Yes);
            break;
        case Answer::No:
            box.setDefaultButton(QMessageBox::No);
            break;
        }
    }
    switch (box.exec()) {
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Ok;
    }
}

int QtDesktop::ask(const QString &text, const QString &title, const QStringList &buttons, int defaultButton)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title.isEmpty() ? QStringLiteral("Venalis") : title);
    box.setText(text);
    box.setIcon(QMessageBox::Question);
    QList<QAbstractButton *> added;
    // No button takes Escape: a question that can lose work is answered by a click or Enter.
    for (const QString &caption : buttons)
        added << box.addButton(caption, QMessageBox::ActionRole);
    if (defaultButton >= 0 && defaultButton < added.size())
        box.setDefaultButton(qobject_cast<QPushButton *>(added.at(defaultButton)));
    box.exec();
    return int(added.indexOf(box.clickedButton()));
}

std::optional<QString> QtDesktop::openFileName(const QString &filter, const QString &proposedName)
{
    const QString name = QFileDialog::getOpenFileName(
        QApplication::activeWindow(), QString(), proposedName, qtFileDialogFilter(filter));
    if (name.isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(name);
}

std::optional<QString> QtDesktop::saveFileName(const QString &filter, const QString &proposedName)
{
    const QString name = QFileDialog::getSaveFileName(
        QApplication::activeWindow(), QString(), proposedName, qtFileDialogFilter(filter));
    if (name.isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(name);
}

bool QtDesktop::setClipboardText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->clear();
    clipboard->setText(text);
    return true;
}

bool QtDesktop::openWithAssociatedProgram(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtDesktop::startProgram(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

QString QtDesktop::environmentVariable(const QString &name) const
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (environment.contains(name))
        return environment.value(name);
    const QStringList keys = environment.keys();
    for (const QString &key : keys) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return environment.value(key);
    }
    return {};
}

QString QtDesktop::programFolder() const
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

double QtDesktop::logicalDpiX() const
{
    return screen() ? screen()->logicalDotsPerInchX() : 96.0;
}

double QtDesktop::logicalDpiY() const
{
    return screen() ? screen()->logicalDotsPerInchY() : 96.0;
}

QRect QtDesktop::availableGeometry() const
{
    return screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
}

int QtDesktop::scrollBarExtent() const
{
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

QList<QRect> QtDesktop::screenGeometries() const
{
    QList<QRect> areas;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens)
        areas << screen->availableGeometry();
    if (areas.isEmpty())
        areas << availableGeometry();
    return areas;
}
