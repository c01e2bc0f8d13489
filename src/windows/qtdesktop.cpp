#include "windows/qtdesktop.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QUrl>
#include <vector>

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

void QtDesktop::makeRoomForTitle(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    // The title in the title bar's font, and room for the window manager's buttons and its
    // own margins beside it.
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    const int wanted = metrics.horizontalAdvance(box.windowTitle()) + 8 * metrics.height();
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0,
        1, grid->columnCount());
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
    // A path or a reason in a box is there to be copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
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
    makeRoomForTitle(box);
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
    makeRoomForTitle(box);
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

namespace {
// Openers still at work when the program ends: deleting one would kill it, and with it, where
// it waits for the program it started, possibly that program too. They are left running.
std::vector<QProcess *> &openersLeftRunning()
{
    static auto *left = new std::vector<QProcess *>;
    return *left;
}

// The desktop's own opener, where the program runs straight on a free desktop. Qt starts it
// detached and hears only that it started; run here, its exit status tells the user when
// there is no program for the file or the program failed. Sandboxed, Qt's portal is the way.
QString desktopOpener()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS) && !defined(Q_OS_ANDROID) && !defined(Q_OS_IOS)
    if (qEnvironmentVariableIsSet("FLATPAK_ID") || qEnvironmentVariableIsSet("SNAP"))
        return {};
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
#else
    return {};
#endif
}

// What the desktop's opener (xdg-open) means by the status it ended with.
Desktop::OpenFailure openerFailure(int exitCode, bool crashed)
{
    if (crashed)
        return {false, QStringLiteral("The desktop's opener (xdg-open) stopped before it could open the file.")};
    switch (exitCode) {
    case 3:
        return {true, QStringLiteral("No program on this computer is set to open files of this kind.")};
    case 2:
        return {false, QStringLiteral("The desktop's opener (xdg-open) did not find the file.")};
    default:
        return {false,
            QStringLiteral("The desktop could not open the file: it has no program for it, or the program "
                           "failed (xdg-open ended with status %1).")
                .arg(exitCode)};
    }
}
} // namespace

QtDesktop::QtDesktop() = default;

QtDesktop::~QtDesktop()
{
    const QList<QProcess *> openers = m_openers.findChildren<QProcess *>(Qt::FindDirectChildrenOnly);
    for (QProcess *opener : openers) {
        if (opener->state() == QProcess::NotRunning)
            continue;
        opener->disconnect();
        opener->setParent(nullptr);
        openersLeftRunning().push_back(opener);
    }
}

bool QtDesktop::openWithAssociatedProgram(const QString &path, OpenFailed failed)
{
    const QUrl url = QUrl::fromLocalFile(path);
    const QString opener = desktopOpener();
    if (opener.isEmpty())
        return QDesktopServices::openUrl(url);

    // The file goes as an encoded file: URL, one argument, never through a shell.
    auto *process = new QProcess(&m_openers);
    process->setProgram(opener);
    process->setArguments({QString::fromLatin1(url.toEncoded())});
    // Its words go where the program's own go; a pipe kept by a program it leaves running
    // would break once this side stopped reading.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, &m_openers,
        [process, failed = std::move(failed)](int exitCode, QProcess::ExitStatus status) {
            process->deleteLater();
            const bool crashed = status == QProcess::CrashExit;
            if ((crashed || exitCode != 0) && failed)
                failed(openerFailure(exitCode, crashed));
        });
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return QDesktopServices::openUrl(url);
    }
    return true;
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
