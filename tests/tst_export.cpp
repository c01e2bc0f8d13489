// The spreadsheet export: the table's text on the clipboard, and a copy of the template
// workbook in a private folder inside the temporary folder, opened by the desktop.
#include "app/datafilecommands.h"
#include "core/datafile/spreadsheetexport.h"
#include "core/desktop/failure.h"
#include "core/document/measurementdocument.h"
#include "core/measure/measurementtable.h"
#include "support/testapp.h"
#include "tst_datafile_fixtures.h"
#include "windows/mainwindow.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace fixtures;

namespace {
// Bytes written as the template workbook in init(). Tests compare a copy against them to tell a
// fresh copy of the template from an earlier copy that was changed in place.
const QByteArray templateBytes = "template workbook";

// Writes the values into columns 1 onward of the given row and leaves column 0 alone. For example,
// three values land in columns 1, 2 and 3.
void fillRow(MeasurementDocument *table, int row, const QStringList &values)
{
    for (qsizetype col = 0; col < values.size(); ++col)
        table->setText(row, int(col) + 1, values.at(col));
}
} // namespace

// Tests for the export command and the spreadsheet helpers it uses. init() and cleanup() give each
// test function, and each data row, its own temporary folder and a freshly started test
// application.
class TestExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void workbookCopiesOutliveTheProgramForAWeek();

    void temporaryFolder_data();
    void temporaryFolder();
    void templateWorkbookPath();

    void exportsTextAndOpensACopy();
    void emptyTableSaysSoAndKeepsTheClipboard();
    void copyGoesToTheChosenFolder_data();
    void copyGoesToTheChosenFolder();
    void missingTemplate();
    void copyThatCannotBeReplacedIsStillOpened();
    void plantedAtTheOldNameChangesNothing_data();
    void plantedAtTheOldNameChangesNothing();
    void noProgramForTheWorkbook_data();
    void noProgramForTheWorkbook();
    void clipboardFailure();

private:
    // Root of every path a test builds through path(). It is created before the application and
    // reset after it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestApp> m_app;
    // Cleaned so these paths compare equal to the cleaned paths that openedCopy() checks against.
    QString path(const QString &name) const { return QDir::cleanPath(m_dir->filePath(name)); }
    // The document the test application starts with; the tests fill its rows before exporting.
    MeasurementDocument *table() const { return &m_app->startedDocument(); }
    // The copy the last export opened, checked to lie in a private folder of its own directly
    // inside the temporary folder.
    QString openedCopy(const QString &temporaryFolder) const;
};

// Returns an empty string when nothing was opened. When a check fails it returns a message rather
// than a path, so any readBytes or path comparison made with the result fails too.
QString TestExport::openedCopy(const QString &temporaryFolder) const
{
    if (m_app->desktop.opened.isEmpty())
        return QString();
    // The last path opened, so that after a second export the newer copy is the one checked.
    const QFileInfo copy(m_app->desktop.opened.last());
    const QFileInfo folder(copy.absolutePath());
    // The copy must be named venalis.xls. Its folder must sit directly in the given temporary
    // folder, and that folder's name must start with venalis-.
    if (copy.fileName() != QLatin1String("venalis.xls")
        || folder.absolutePath() != QDir::cleanPath(temporaryFolder)
        || !folder.fileName().startsWith(QLatin1String("venalis-")))
        return QStringLiteral("not in a private folder: ") + copy.filePath();
#ifdef Q_OS_UNIX
    // Every group and other bit must be clear and the owner must have read, write and execute. A
    // folder with mode 0700 passes, while 0750 or 0600 is reported as open.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions owner
        = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QFileDevice::Permissions mode = QFile::permissions(folder.filePath());
    if ((mode & others) || (mode & owner) != owner)
        return QStringLiteral("open to others: ") + folder.filePath();
#endif
    return copy.filePath();
}

// Sets up a program folder holding the template and a tmp folder. The application is created only
// after both exist, and the desktop is then pointed at them.
void TestExport::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(path(QStringLiteral("program"))));
    QVERIFY(QDir().mkpath(path(QStringLiteral("tmp"))));
    QVERIFY(writeBytes(path(QStringLiteral("program/venalis.xls")), templateBytes));
    m_app = std::make_unique<TestApp>();
    m_app->presetLayouts();
    // The export looks for the template workbook in the desktop's program folder.
    m_app->desktop.folder = path(QStringLiteral("program"));
    // A lower-case variable name. copyGoesToTheChosenFolder expects the names to match whatever
    // their letter case.
    m_app->desktop.environment.insert(QStringLiteral("tmp"), path(QStringLiteral("tmp")));
}

// The application goes first, while the folders it used still exist; the temporary folder and
// everything left in it go after.
void TestExport::cleanup()
{
    m_app.reset();
    m_dir.reset();
}

// The rule being checked: tmp is taken over temp, an empty value counts as unset, and with neither
// set the platform's temporary path is returned with native separators.
void TestExport::temporaryFolder_data()
{
    QTest::addColumn<QString>("tmp");
    QTest::addColumn<QString>("temp");
    QTest::addColumn<QString>("folder");
    QTest::newRow("tmp before temp") << "/a"
                                     << "/b"
                                     << "/a";
    QTest::newRow("tmp alone") << "/a"
                               << ""
                               << "/a";
    QTest::newRow("temp when tmp is empty") << ""
                                            << "/b"
                                            << "/b";
    QTest::newRow("the platform's own when neither is set")
        << ""
        << "" << QDir::toNativeSeparators(QDir::tempPath());
}

void TestExport::temporaryFolder()
{
    QFETCH(QString, tmp);
    QFETCH(QString, temp);
    QFETCH(QString, folder);
    // Pure function of the two values, so no environment is touched here.
    QCOMPARE(spreadsheet::temporaryFolder(tmp, temp), folder);
}

// Search order: venalis.xls beside the program's folder first, then share/venalis/venalis.xls one
// level up from it. When neither exists, the path beside the program comes back.
void TestExport::templateWorkbookPath()
{
    const QString bin = path(QStringLiteral("install/bin"));
    const QString shared = path(QStringLiteral("install/share/venalis/venalis.xls"));
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(QDir().mkpath(path(QStringLiteral("install/share/venalis"))));
    const QString beside = QDir(bin).filePath(QStringLiteral("venalis.xls"));

    // Neither: the place beside the program, so the report names the usual place.
    QCOMPARE(spreadsheet::templateWorkbookPath(bin), beside);
    // Only the shared copy exists, so it is chosen.
    QVERIFY(writeBytes(shared, templateBytes));
    QCOMPARE(spreadsheet::templateWorkbookPath(bin), shared);
    // With both present, the one beside the program wins.
    QVERIFY(writeBytes(beside, templateBytes));
    QCOMPARE(spreadsheet::templateWorkbookPath(bin), beside);
}

// Row 2 gets only 13 values, so it is not a complete wing and is left out of the clipboard text.
// The test also checks that exporting leaves the document's saved flag and file name as they were.
void TestExport::exportsTextAndOpensACopy()
{
    fillRow(table(), 1, rowValues(1));
    // The first 13 values only, which makes row 2 incomplete.
    fillRow(table(), 2, rowValues(2).mid(0, 13));
    fillRow(table(), 3, rowValues(3));
    // Unsaved state and a file name are set so the test can see that export does not touch them.
    table()->setDatasaved(false);
    table()->setDatafilename(QStringLiteral("/data/bees.bee"));

    commands::Export(m_app->venalis.commandContext(), m_app->venalis.exportFolder());
    QCOMPARE(m_app->desktop.problems(), QString());
    QVERIFY(m_app->desktop.boxes.isEmpty());
    // The complete rows are joined by CR LF with no trailing separator: row 1, then row 3.
    QCOMPARE(m_app->desktop.clipboard, QString::fromLatin1(line(rowValues(1)) + "\r\n" + line(rowValues(3))));
    const QString copy = openedCopy(path(QStringLiteral("tmp")));
    QCOMPARE(readBytes(copy), templateBytes);
    QVERIFY(!table()->datasaved());
    QCOMPARE(table()->datafilename(), QStringLiteral("/data/bees.bee"));

    // The next export of the session replaces the copy, perhaps changed in the spreadsheet,
    // in the same folder.
    QVERIFY(writeBytes(copy, QByteArray(20000, 'x')));
    // Same session: the export must rewrite the copy with the template bytes and open the same
    // path again.
    commands::Export(m_app->venalis.commandContext(), m_app->venalis.exportFolder());
    QCOMPARE(m_app->desktop.problems(), QString());
    // Both exports opened one and the same path, so the session reuses its private folder.
    QCOMPARE(m_app->desktop.opened, (QStringList {copy, copy}));
    QCOMPARE(readBytes(copy), templateBytes);

    // The folder stays while the program runs, for the spreadsheet program, and after it:
    // the spreadsheet program may still have the copy open.
    m_app.reset();
    // The copy outlives the application, so the test removes its folder itself.
    QVERIFY(QFileInfo::exists(copy));
    QDir(QFileInfo(copy).absolutePath()).removeRecursively();
}

// A single value in row 1 is not a complete wing. The export must show the message, open nothing,
// and leave the clipboard, the saved flag and the empty file name alone.
void TestExport::emptyTableSaysSoAndKeepsTheClipboard()
{
    m_app->desktop.clipboard = QStringLiteral("something else");
    table()->setText(1, 1, QStringLiteral("5")); // an incomplete wing is not exported either
    table()->setDatasaved(true);
    // The message the export is expected to show for a table with no complete wing.
    m_app->desktop.expectMessage(QStringLiteral("No complete wing to export: a wing needs all seven junctions. "
                                                "The clipboard was left as it was."));
    commands::Export(m_app->venalis.commandContext(), m_app->venalis.exportFolder());
    QCOMPARE(m_app->desktop.problems(), QString());
    QCOMPARE(m_app->desktop.clipboard, QStringLiteral("something else"));
    QVERIFY(m_app->desktop.opened.isEmpty());
    QVERIFY(table()->datasaved());
    QCOMPARE(table()->datafilename(), QString());
}

// Each row gives the two variables' names in some letter case, plus their values as folder names
// under the test folder. An empty name leaves that variable unset. The platform row relies on
// TMPDIR, which the test sets to its own folder.
void TestExport::copyGoesToTheChosenFolder_data()
{
    QTest::addColumn<QString>("tmpName");
    QTest::addColumn<QString>("tmp");
    QTest::addColumn<QString>("tempName");
    QTest::addColumn<QString>("temp");
    QTest::addColumn<QString>("folder");
    QTest::newRow("tmp over temp") << "TMP"
                                   << "a"
                                   << "Temp"
                                   << "b"
                                   << "a";
    QTest::newRow("temp when tmp is empty") << "tmp"
                                            << ""
                                            << "TEMP"
                                            << "b"
                                            << "b";
    QTest::newRow("temp when tmp is not set") << ""
                                              << ""
                                              << "temp"
                                              << "b"
                                              << "b";
    QTest::newRow("neither: the platform's temporary folder") << ""
                                                              << ""
                                                              << ""
                                                              << ""
                                                              << "platform";
}

void TestExport::copyGoesToTheChosenFolder()
{
    fillRow(table(), 1, rowValues(1)); // a wing to export
    QFETCH(QString, tmpName);
    QFETCH(QString, tmp);
    QFETCH(QString, tempName);
    QFETCH(QString, temp);
    QFETCH(QString, folder);
    // All three candidate folders start empty. Any folder that was not chosen must still be empty
    // afterwards, which shows that nothing was written there.
    for (const QString name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("platform")})
        QVERIFY(QDir().mkpath(path(name)));
    // Drops the tmp variable init() set, so only this row's variables apply.
    m_app->desktop.environment.clear();
    if (!tmpName.isEmpty())
        m_app->desktop.environment.insert(tmpName, tmp.isEmpty() ? QString() : path(tmp));
    if (!tempName.isEmpty())
        m_app->desktop.environment.insert(tempName, temp.isEmpty() ? QString() : path(temp));
    const QByteArray oldTmpdir = qgetenv("TMPDIR");
    // QDir::tempPath() reads TMPDIR on Unix, so the platform's fallback resolves to the test's own
    // platform folder. The old value is put back right after the export.
    qputenv("TMPDIR", QFile::encodeName(path(QStringLiteral("platform"))));
    commands::Export(m_app->venalis.commandContext(), m_app->venalis.exportFolder());
    qputenv("TMPDIR", oldTmpdir);

    QCOMPARE(m_app->desktop.problems(), QString());
    // The copy must be in a private folder inside the expected folder.
    const QString copy = openedCopy(path(folder));
    QCOMPARE(readBytes(copy), templateBytes);
    const QStringList others = QStringList {"a", "b", "platform"};
    // Only the chosen folder may have gained the private folder.
    for (const QString &other : others) {
        if (other != folder)
            QVERIFY2(QDir(path(other)).isEmpty(), qPrintable(other));
    }
    // Never the root folder.
    QVERIFY(!m_app->desktop.opened.first().startsWith(QLatin1String("/venalis")));
}

// The template is gone. The clipboard is still filled, and an error plus a second message are
// shown. Later, a copy made by an earlier export in the same session is opened without being
// rewritten.
void TestExport::missingTemplate()
{
    QVERIFY(QFile::remove(path(QStringLiteral("program/venalis.xls"))));
    fillRow(table(), 1, rowValues(1));

    // No earlier copy: the failed copy is reported and there is nothing to open.
    m_app->desktop.expectMessage(generalErrorText());
    // Expected second, after the general error: a box with no title and only an Ok button, as
    // checked below.
    m_app->desktop.expectMessage(spreadsheet::notAllowedText());
    commands::Export(m_app->venalis.commandContext(), m_app->venalis.exportFolder());
    QCOMPARE(m_app->desktop.problems(), QString());
    QCOMPARE(m_app->desktop.boxes.size(), 2);
    QCOMPARE(m_app->desktop.boxes.at(0).title, QStringLiteral("File not found"));
    QCOMPARE(m_app->desktop.boxes.at(1).title, QString());
    QCOMPARE(m_app->desktop.boxes.at(1).buttons, Desktop::Buttons::Ok);
    QVERIFY(m_app->desktop.opened.isEmpty());
    // The clipboard is set even though copying the template failed.
    QCOMPARE(m_app->desktop.clipboard, QString::fromLatin1(line(rowValues(1))));

    // The copy an earlier export of the session made is opened as it is.
    QVERIFY(writeBytes(path(QStringLiteral("program/venalis.xls")), templateBytes));
    // Cleared so the count below covers only the last export. The export just after this one, with
    // the template present, must add no box.
    m_app->desktop.boxes.clear();
    commands::Export(m_app->venalis.commandContext(), m_app->venalis.exportFolder());
    const QString copy = openedCopy(path(QStringLiteral("tmp")));
    // Marks the copy so it can be told apart from the template bytes if it were rewritten.
    QVERIFY(writeBytes(copy, "earlier"));
    QVERIFY(QFile::remove(path(QStringLiteral("program/venalis.xls"))));
    m_app->desktop.expectMessage(generalErrorText());
    commands::Export(m_app->venalis.commandContext(), m_app->venalis.exportFolder());
    QCOMPARE(m_app->desktop.problems(), QString());
    // Only the error about the missing template. Opening the earlier copy needs no message.
    QCOMPARE(m_app->desktop.boxes.size(), 1);
    QCOMPARE(readBytes(copy), QByteArray("earlier"));
    QCOMPARE(m_app->desktop.opened, (QStringList {copy, copy}));
}

// After the first export, the private folder is made unwritable. The second export must report
// "Permission denied", keep the earlier copy's contents and still open it.
void TestExport::copyThatCannotBeReplacedIsStillOpened()
{
    fillRow(table(), 1, rowValues(1)); // a wing to export
    // A temporary folder that turns read-only once the first export has made its copy.
    const QString held = path(QStringLiteral("held"));
    QVERIFY(QDir().mkpath(held));
    std::unique_ptr<TmpfsMount> mount;
    // Permission bits do not stop root from writing, so as root a small tmpfs is mounted at the
    // folder and later remounted read-only.
    if (isRoot()) {
        mount = std::make_unique<TmpfsMount>(held, "size=1m");
        if (!mount->mounted())
            QSKIP("cannot mount a tmpfs here");
    }
    m_app->desktop.environment.insert(QStringLiteral("tmp"), held);
    commands::Export(m_app->venalis.commandContext(), m_app->venalis.exportFolder());
    const QString copy = openedCopy(held);
    QCOMPARE(readBytes(copy), templateBytes);
    QVERIFY(writeBytes(copy, "earlier"));
    if (mount)
        QVERIFY(mount->remountReadOnly());
    else
        QVERIFY(QFile::setPermissions(
            QFileInfo(copy).absolutePath(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    m_app->desktop.expectMessage(generalErrorText());
    commands::Export(m_app->venalis.commandContext(), m_app->venalis.exportFolder());
    QCOMPARE(m_app->desktop.problems(), QString());
    QCOMPARE(m_app->desktop.boxes.size(), 1);
    QCOMPARE(m_app->desktop.boxes.first().title, QStringLiteral("Permission denied"));
    QCOMPARE(readBytes(copy), QByteArray("earlier"));
    QCOMPARE(m_app->desktop.opened, (QStringList {copy, copy}));
    // Write permission is given back so the folder can be removed later.
    if (!mount)
        QFile::setPermissions(QFileInfo(copy).absolutePath(),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The session's folder cannot go while the tmpfs is read-only: gone with the mount.
    m_app.reset();
}

// Four kinds of entry that may already sit at tmp/venalis.xls, directly in the temporary folder.
void TestExport::plantedAtTheOldNameChangesNothing_data()
{
    QTest::addColumn<QString>("planted");
    QTest::newRow("a link to another file") << "link";
    QTest::newRow("a file someone left") << "file";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a link to a missing file") << "dangling";
}

// Whatever sits at the old name must be left exactly as it is. The export must neither follow a
// link there nor write through it, and it must make its copy in its own private folder.
void TestExport::plantedAtTheOldNameChangesNothing()
{
    fillRow(table(), 1, rowValues(1)); // a wing to export
    // What another user of a shared temporary folder could put where the copy used to go.
    QFETCH(QString, planted);
    const QString victim = path(QStringLiteral("victim.txt"));
    QVERIFY(writeBytes(victim, "precious"));
    const QString old = path(QStringLiteral("tmp/venalis.xls"));
    // A dangling link points at a "nothing" path that is never created.
    if (planted == QLatin1String("link") || planted == QLatin1String("dangling")) {
        if (!QFile::link(planted == QLatin1String("link") ? victim : path(QStringLiteral("nothing")), old))
            QSKIP("this platform makes no symbolic links here");
    } else if (planted == QLatin1String("file")) {
        QVERIFY(writeBytes(old, "planted"));
    } else {
        QVERIFY(QDir().mkpath(old));
    }
    commands::Export(m_app->venalis.commandContext(), m_app->venalis.exportFolder());
    QCOMPARE(m_app->desktop.problems(), QString());
    QVERIFY(m_app->desktop.boxes.isEmpty());
    // The copy opened lies in a private folder, and it holds the template bytes.
    QCOMPARE(readBytes(openedCopy(path(QStringLiteral("tmp")))), templateBytes);
    // The file a link pointed to keeps its contents.
    QCOMPARE(readBytes(victim), QByteArray("precious"));
    if (planted == QLatin1String("file"))
        QCOMPARE(readBytes(old), QByteArray("planted"));
    else if (planted == QLatin1String("folder"))
        QVERIFY(QFileInfo(old).isDir());
    else
        QVERIFY(QFileInfo(old).isSymbolicLink());
}

// started sets whether the desktop's opener starts anything. noProgram is the flag later passed to
// the failure callback. text is the message expected, and reason is a piece of text the box's
// details must contain.
void TestExport::noProgramForTheWorkbook_data()
{
    // Nothing started at all, or the desktop's opener telling afterwards that it found no
    // program for .xls files or that the spreadsheet program failed.
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("noProgram");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    QTest::newRow("nothing started") << false << false << QStringLiteral("31")
                                     << QStringLiteral("could not start a program");
    QTest::newRow("no program") << true << true << QStringLiteral("31")
                                << QStringLiteral("No spreadsheet program");
    QTest::newRow("program failed") << true << false
                                    << QStringLiteral("The spreadsheet program did not open the workbook.")
                                    << QStringLiteral("status 4");
}

// When something was started, no box appears at export time. The box comes only when the desktop's
// failure callback is invoked afterwards. Either way there is one untitled Ok box whose details
// name the failure, mention the clipboard and give the copy's path.
void TestExport::noProgramForTheWorkbook()
{
    QFETCH(bool, started);
    QFETCH(bool, noProgram);
    QFETCH(QString, text);
    QFETCH(QString, reason);
    fillRow(table(), 1, rowValues(1)); // a wing to export
    m_app->desktop.openWorks = started;
    m_app->desktop.expectMessage(text);
    commands::Export(m_app->venalis.commandContext(), m_app->venalis.exportFolder());
    const QString copy = openedCopy(path(QStringLiteral("tmp")));
    if (started) {
        QVERIFY(m_app->desktop.boxes.isEmpty());
        // Calls the last failure callback the export registered, as the desktop would once the
        // opener reports back.
        m_app->desktop.openFailed.last()(
            {noProgram, QStringLiteral("The program the desktop started for the file failed (status 4).")});
    }
    QCOMPARE(m_app->desktop.problems(), QString());
    QCOMPARE(m_app->desktop.boxes.size(), 1);
    QCOMPARE(m_app->desktop.boxes.first().title, QString());
    QCOMPARE(m_app->desktop.boxes.first().buttons, Desktop::Buttons::Ok);
    // What failed, that the table is on the clipboard, and where the workbook is.
    const QString shown = m_app->desktop.boxes.first().details.reason;
    QVERIFY2(shown.contains(reason), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("clipboard")), qPrintable(shown));
    QVERIFY2(shown.contains(copy), qPrintable(shown));
    // The clipboard holds the table's grid text.
    QCOMPARE(m_app->desktop.clipboard, std::optional(table()->gridtext()));
}

// Even when the clipboard cannot be set, the error is shown, and the copy is still made and opened
// exactly once.
void TestExport::clipboardFailure()
{
    fillRow(table(), 1, rowValues(1));
    m_app->desktop.clipboardWorks = false;
    m_app->desktop.expectMessage(generalErrorText());
    commands::Export(m_app->venalis.commandContext(), m_app->venalis.exportFolder());
    QCOMPARE(m_app->desktop.problems(), QString());
    QCOMPARE(m_app->desktop.boxes.size(), 1);
    QCOMPARE(m_app->desktop.boxes.first().title, QStringLiteral("Can't open Clipboard"));
    QCOMPARE(readBytes(openedCopy(path(QStringLiteral("tmp")))), templateBytes);
    QCOMPARE(m_app->desktop.opened.size(), 1);
}

// Private folders and their copies outlive the object that made them. Cleanup removes only
// venalis- folders whose copy is more than a week old: not newer ones, not other folders, and not
// the one just made.
void TestExport::workbookCopiesOutliveTheProgramForAWeek()
{
    QTemporaryDir temporary;
    QString kept;
    {
        // The folder member is tested for truth, so it may be empty when no folder could be made.
        const spreadsheet::PrivateFolder made = spreadsheet::makePrivateFolder(temporary.path());
        QVERIFY(made.folder);
        kept = made.folder->path();
        QFile copy(spreadsheet::workbookCopyPath(kept));
        QVERIFY(copy.open(QIODevice::WriteOnly));
    }
    // The spreadsheet program may still have the copy open after the program ends.
    QVERIFY(QFileInfo(spreadsheet::workbookCopyPath(kept)).exists());

    // Makes a folder holding a copy whose modification time is set back by the given number of
    // days. The folder's own time stays current, so any removal must be judged by the copy's time.
    const auto makeOld = [&temporary](const QString &name, int daysAgo) {
        QDir(temporary.path()).mkdir(name);
        const QString folder = QDir(temporary.path()).filePath(name);
        QFile copy(spreadsheet::workbookCopyPath(folder));
        copy.open(QIODevice::WriteOnly);
        const QDateTime then = QDateTime::currentDateTime().addDays(-daysAgo);
        copy.setFileTime(then, QFileDevice::FileModificationTime);
        copy.close();
        return folder;
    };
    // Eight days old, with the prefix: the only folder expected to go.
    const QString weekOld = makeOld(QStringLiteral("venalis-AbC123"), 8);
    const QString daysOld = makeOld(QStringLiteral("venalis-XyZ789"), 3);
    const QString other = makeOld(QStringLiteral("another-folder"), 30);
    // Returns how many folders were removed, so the count must be exactly 1.
    QCOMPARE(spreadsheet::removeOldWorkbookCopies(temporary.path(), QDateTime::currentDateTime()), 1);
    QVERIFY(!QFileInfo::exists(weekOld));
    QVERIFY(QFileInfo::exists(daysOld));
    QVERIFY(QFileInfo::exists(other));
    QVERIFY(QFileInfo::exists(kept));
}

// Runs every private slot as a test, with init() before and cleanup() after each one.
QTEST_MAIN(TestExport)
#include "tst_export.moc"
