// Help: finding the manual beside the program, opening it with the desktop's viewer (F1
// included), and the manual itself: complete, with every link and picture in place.
#include "app/helpabout.h"
#include "core/desktop/failure.h"
#include "support/testapp.h"
#include "windows/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QImageReader>
#include <QMenu>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolBar>
#include <QtTest>
#include <memory>

namespace {
const QString manualSource = QStringLiteral(VENALIS_MANUAL_SOURCE);
const QString buildFolder = QStringLiteral(VENALIS_PROGRAM_FOLDER);

// Creates any missing parent folders first, so a test can ask for a nested path such as
// "share/…/help/index.html" in an empty temporary root. Returns true only when the file opened and
// every byte of the contents was written; the default contents make a minimal but valid HTML page.
bool makeFile(const QString &path, const QByteArray &contents = "<!DOCTYPE html><title>Venalis</title>")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// Collects every .html file below the manual's source folder, subfolders included. The list is
// sorted so that pages are visited in the same order whatever order the file system lists them in.
QStringList manualPages()
{
    QStringList pages;
    QDirIterator it(manualSource, {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        pages << it.next();
    pages.sort();
    return pages;
}

// Returns an empty string when the file cannot be opened, so a later contains() check on it fails
// and names the page rather than stopping the test here.
QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The words a reader sees, entities decoded and blanks collapsed.
QString visibleText(const QString &html)
{
    // QTextDocument parses the HTML, so tags disappear from the text and entities come back as the
    // characters a reader sees.
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText().simplified();
}
} // namespace

class TestHelp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void manualLocations_data();
    void manualLocations();
    void findManual_data();
    void findManual();

    void contentsOpensTheManualWithoutWaiting();
    void contentsReportsAMissingManual();
    void contentsReportsAViewerThatCannotStart_data();
    void contentsReportsAViewerThatCannotStart();
    void f1RunsContents_data();
    void f1RunsContents();

    void buildPutsTheManualBesideTheProgram();
    void manualLinksAndPicturesResolve();
    void manualPicturesAreSmallPngs();
    void manualPicturesKeepTheirProportions();
    void manualNamesEveryCommandAndShortcut();
};

// Each row gives a program folder and the candidate manual paths expected for it, in order: the
// help folder beside the program, then share/venalis/help and Resources/help, both under the
// program folder's parent.
void TestHelp::manualLocations_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("locations");
    const QStringList spaced {
        QStringLiteral("/opt/Wing Tools/bin/help/index.html"),
        QStringLiteral("/opt/Wing Tools/share/venalis/help/index.html"),
        QStringLiteral("/opt/Wing Tools/Resources/help/index.html"),
    };
    // A folder with blanks in its name is used as it is: nothing is quoted or split.
    QTest::newRow("blanks in the folder") << QStringLiteral("/opt/Wing Tools/bin") << spaced;
    // A trailing separator must not add an empty path element, so it gives the same three paths as
    // the folder without one.
    QTest::newRow("trailing separator") << QStringLiteral("/opt/Wing Tools/bin/") << spaced;
    // In a bundle the program folder's parent is Contents, so the share and Resources candidates
    // land inside the bundle.
    QTest::newRow("bundle")
        << QStringLiteral("/Applications/venalis.app/Contents/MacOS")
        << QStringList {
               QStringLiteral("/Applications/venalis.app/Contents/MacOS/help/index.html"),
               QStringLiteral("/Applications/venalis.app/Contents/share/venalis/help/index.html"),
               QStringLiteral("/Applications/venalis.app/Contents/Resources/help/index.html"),
           };
}

void TestHelp::manualLocations()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, locations);
    // The folder is passed in native separators, as the running program would see it, while the
    // expected list keeps forward slashes.
    QCOMPARE(::manualLocations(QDir::toNativeSeparators(folder)), locations);
}

// Paths are relative to a temporary root whose "bin" folder plays the program folder, so share/
// and Resources/ sit beside bin, under its parent.
void TestHelp::findManual_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("found");
    QTest::newRow("beside the program")
        << QStringList {QStringLiteral("bin/help/index.html")} << QStringLiteral("bin/help/index.html");
    QTest::newRow("installed in share") << QStringList {QStringLiteral("share/venalis/help/index.html")}
                                        << QStringLiteral("share/venalis/help/index.html");
    QTest::newRow("in a bundle's resources") << QStringList {QStringLiteral("Resources/help/index.html")}
                                             << QStringLiteral("Resources/help/index.html");
    // The share copy is created first, so the result cannot depend on the order in which the files
    // were made; only the search order can pick bin.
    QTest::newRow("beside wins over share") << QStringList {QStringLiteral("share/venalis/help/index.html"),
        QStringLiteral("bin/help/index.html")}
                                            << QStringLiteral("bin/help/index.html");
    // With no file at all the result is an empty string, which the test compares against an empty
    // expected path.
    QTest::newRow("none") << QStringList {} << QString();
    // Here "index.html" is a folder holding a page, and a folder by that name must not be taken
    // for the manual.
    QTest::newRow("a folder is not a page")
        << QStringList {QStringLiteral("bin/help/index.html/page.html")} << QString();
}

void TestHelp::findManual()
{
    QFETCH(QStringList, files);
    QFETCH(QString, found);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // The program folder is made even when no file goes into it, so the search always starts from
    // a folder that exists.
    QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("bin"))));
    for (const QString &file : files)
        QVERIFY(makeFile(root.filePath(file)));
    // An empty expected value stays empty. Otherwise it is made absolute and native, to match what
    // findManual returns.
    const QString expected = found.isEmpty() ? QString() : QDir::toNativeSeparators(root.filePath(found));
    QCOMPARE(::findManual(QDir::toNativeSeparators(root.filePath(QStringLiteral("bin")))), expected);
}

void TestHelp::contentsOpensTheManualWithoutWaiting()
{
    QTemporaryDir root;
    // The folder name holds a blank, so the page path must reach the viewer whole and not split at
    // the space.
    const QString folder = root.filePath(QStringLiteral("Wing Tools"));
    QVERIFY(makeFile(folder + QLatin1String("/help/index.html")));
    TestApp app;
    app.desktop.folder = QDir::toNativeSeparators(folder);

    // The fake desktop records what it is asked to do: opened files, started programs and message
    // boxes, each checked below.
    commands::Contents(app.venalis.desktop());
    // The page goes to the desktop's viewer as a file, not as a command line to a shell.
    QCOMPARE(app.desktop.opened,
        QStringList {QDir::toNativeSeparators(folder + QLatin1String("/help/index.html"))});
    QVERIFY(app.desktop.started.isEmpty());
    QVERIFY(app.desktop.boxes.isEmpty());

    // Each use opens it again.
    commands::Contents(app.venalis.desktop());
    QCOMPARE(app.desktop.opened.size(), 2);
    QCOMPARE(app.desktop.problems(), QString());
}

// No help folder exists under the temporary root, so every candidate location is missing.
void TestHelp::contentsReportsAMissingManual()
{
    QTemporaryDir root;
    TestApp app;
    app.desktop.folder = QDir::toNativeSeparators(root.path());
    app.desktop.expectMessage(generalErrorText());

    commands::Contents(app.venalis.desktop());
    QCOMPARE(app.desktop.problems(), QString());
    QCOMPARE(app.desktop.boxes.size(), 1);
    // The title names the first candidate, the help folder beside the program, as the place where
    // the manual was expected.
    QCOMPARE(app.desktop.boxes.first().title,
        QStringLiteral("Help file not found: ")
            + QDir::toNativeSeparators(root.filePath(QStringLiteral("help/index.html"))));
    // Only an OK button is offered, since there is nothing to retry.
    QCOMPARE(app.desktop.boxes.first().buttons, Desktop::Buttons::Ok);
    QVERIFY(app.desktop.opened.isEmpty());
}

void TestHelp::contentsReportsAViewerThatCannotStart_data()
{
    // Nothing started at all, or the desktop's opener telling afterwards that it found no
    // browser or that the browser failed.
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("noProgram");
    QTest::addColumn<QString>("reason");
    // Each row gives whether the open call itself succeeds, whether the later failure says no
    // program handles the file, and the text the box must then contain.
    QTest::newRow("nothing started") << false << false << QStringLiteral("could not start a program");
    QTest::newRow("no browser") << true << true << QStringLiteral("No web browser");
    QTest::newRow("browser failed") << true << false << QStringLiteral("status 4");
}

void TestHelp::contentsReportsAViewerThatCannotStart()
{
    QFETCH(bool, started);
    QFETCH(bool, noProgram);
    QFETCH(QString, reason);
    QTemporaryDir root;
    QVERIFY(makeFile(root.filePath(QStringLiteral("help/index.html"))));
    TestApp app;
    app.desktop.folder = QDir::toNativeSeparators(root.path());
    // With openWorks false the open call fails at once and the box appears during Contents itself.
    app.desktop.openWorks = started;
    app.desktop.expectMessage(generalErrorText());

    commands::Contents(app.venalis.desktop());
    // When opening was accepted, no box may appear yet. The failure only arrives when the opener's
    // callback runs, which the test triggers by hand with the row's reason.
    if (started) {
        QVERIFY(app.desktop.boxes.isEmpty());
        QCOMPARE(app.desktop.openFailed.size(), 1);
        app.desktop.openFailed.first()(
            {noProgram, QStringLiteral("The program the desktop started for the file failed (status 4).")});
    }
    QCOMPARE(app.desktop.problems(), QString());
    QCOMPARE(app.desktop.boxes.size(), 1);
    QCOMPARE(app.desktop.boxes.first().title, QStringLiteral("Cannot start the help viewer"));
    // What failed, and the page to open by hand.
    const QString shown = app.desktop.boxes.first().details.reason;
    QVERIFY2(shown.contains(reason), qPrintable(shown));
    QVERIFY2(shown.contains(QDir::toNativeSeparators(root.filePath(QStringLiteral("help/index.html")))),
        qPrintable(shown));
}

void TestHelp::f1RunsContents_data()
{
    QTest::addColumn<QString>("focus");
    // The values are the object names of the widgets that get the key press: the table, the
    // toolbar and the main window itself.
    QTest::newRow("table") << QStringLiteral("MSFlexGrid1");
    QTest::newRow("toolbar") << QStringLiteral("Toolbar1");
    QTest::newRow("window") << QStringLiteral("frmdata");
}

void TestHelp::f1RunsContents()
{
    QFETCH(QString, focus);
    QTemporaryDir root;
    QVERIFY(makeFile(root.filePath(QStringLiteral("help/index.html"))));
    TestApp app;
    // The window's layouts are set before it is shown, as they are at start-up.
    app.presetLayouts();
    app.desktop.folder = QDir::toNativeSeparators(root.path());
    MainWindow *main = app.venalis.mainWindow();
    main->show();
    main->activateWindow();
    // Key events reach a widget only once its window is active, so the test waits for that before
    // pressing F1.
    QVERIFY(QTest::qWaitForWindowActive(main));
    QWidget *target = focus == main->objectName() ? main : main->findChild<QWidget *>(focus);
    QVERIFY(target);
    // The grid is given focus explicitly and the test waits until it has it, so the key press goes
    // to the table and not to whatever had focus before.
    if (target == main->grid()) {
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());
    }

    // One F1 press must open the manual exactly once, whichever widget had focus.
    QTest::keyClick(target, Qt::Key_F1);
    QCOMPARE(app.desktop.opened.size(), 1);
    QCOMPARE(app.desktop.problems(), QString());
}

void TestHelp::buildPutsTheManualBesideTheProgram()
{
    // buildFolder is the folder the build wrote the program to, so findManual must pick the help
    // folder beside it, the first candidate.
    const QString found = ::findManual(QDir::toNativeSeparators(buildFolder));
    QCOMPARE(found, QDir::toNativeSeparators(buildFolder + QLatin1String("/help/index.html")));
    // Every page and picture of the manual is there, as written.
    QDirIterator it(manualSource, QDir::Files, QDirIterator::Subdirectories);
    int copied = 0;
    while (it.hasNext()) {
        const QString source = it.next();
        // Only pages, style sheets and pictures are compared; any other file in the source folder
        // is ignored.
        if (!source.endsWith(QLatin1String(".html")) && !source.endsWith(QLatin1String(".css"))
            && !source.endsWith(QLatin1String(".png")))
            continue;
        const QString copy
            = buildFolder + QLatin1String("/help/") + QDir(manualSource).relativeFilePath(source);
        QFile a(source), b(copy);
        QVERIFY2(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly), qPrintable(copy));
        // The copy must match the source byte for byte.
        QVERIFY2(a.readAll() == b.readAll(), qPrintable(copy));
        ++copied;
    }
    // Without this check, an empty or wrong source folder would pass with nothing compared.
    QVERIFY(copied > 0);
}

void TestHelp::manualLinksAndPicturesResolve()
{
    // The expression matches only href or src values written in double quotes; the first capture
    // is the quoted target.
    const QRegularExpression reference(QStringLiteral("(?:href|src)\\s*=\\s*\"([^\"]*)\""));
    const QStringList pages = manualPages();
    QVERIFY(!pages.isEmpty());
    for (const QString &page : pages) {
        const QString html = readText(page);
        auto matches = reference.globalMatch(html);
        while (matches.hasNext()) {
            const QString target = matches.next().captured(1);
            // Links to the web and mail addresses cannot be checked on disk and are skipped.
            if (target.startsWith(QLatin1String("http:")) || target.startsWith(QLatin1String("https:"))
                || target.startsWith(QLatin1String("mailto:")))
                continue;
            // The target is split at its first '#'. For example "a.html#b" gives file "a.html" and
            // fragment "b", while "#b" alone gives an empty file, meaning the page itself.
            const qsizetype hash = target.indexOf(QLatin1Char('#'));
            const QString file = hash < 0 ? target : target.left(hash);
            const QString fragment = hash < 0 ? QString() : target.mid(hash + 1);
            // Relative targets are resolved against the folder of the page that holds them, not
            // against the manual's top folder.
            const QString path = file.isEmpty() ? page : QFileInfo(page).dir().filePath(file);
            const QString where = QFileInfo(page).fileName() + QLatin1String(": ") + target;
            QVERIFY2(QFileInfo(path).isFile(), qPrintable(where));
            // A fragment counts as found when the target page holds the exact text id="fragment",
            // which is a plain text search, not an HTML parse.
            if (!fragment.isEmpty())
                QVERIFY2(
                    readText(path).contains(QStringLiteral("id=\"%1\"").arg(fragment)), qPrintable(where));
        }
    }
}

void TestHelp::manualPicturesAreSmallPngs()
{
    // Only files directly in the images folder are checked; subfolders are not searched.
    QDirIterator it(manualSource + QLatin1String("/images"), QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        QVERIFY2(path.endsWith(QLatin1String(".png")), qPrintable(path));
        // Each picture may take at most 150 × 1024 = 153600 bytes.
        QVERIFY2(QFileInfo(path).size() <= 150 * 1024, qPrintable(path));
        QImageReader reader(path);
        // QImageReader tells the format from the file's contents, so a renamed JPEG fails here
        // even with a .png name. Reading the whole image then proves that it decodes.
        QCOMPARE(reader.format(), QByteArray("png"));
        QVERIFY2(!reader.read().isNull(), qPrintable(path));
    }
}

void TestHelp::manualPicturesKeepTheirProportions()
{
    // A retaken screenshot of another size must not be shown squeezed to the old one.
    const QRegularExpression image(
        QStringLiteral("<img\\s[^>]*src=\"([^\"]+)\"[^>]*width=\"(\\d+)\"[^>]*height=\"(\\d+)\""));
    const QStringList pages = manualPages();
    for (const QString &page : pages) {
        auto matches = image.globalMatch(readText(page));
        while (matches.hasNext()) {
            const auto match = matches.next();
            const QSize picture = QImageReader(QFileInfo(page).dir().filePath(match.captured(1))).size();
            const int width = match.captured(2).toInt();
            const int height = match.captured(3).toInt();
            const QString where = QFileInfo(page).fileName() + QLatin1String(": ") + match.captured(1);
            QVERIFY2(picture.isValid(), qPrintable(where));
            // Within a pixel of the picture's own proportions.
            QVERIFY2(std::abs(qint64(width) * picture.height() - qint64(height) * picture.width())
                    <= std::max(picture.width(), picture.height()),
                qPrintable(where));
        }
    }
}

void TestHelp::manualNamesEveryCommandAndShortcut()
{
    QString manual;
    const QStringList pages = manualPages();
    // Pages are joined with a blank, so a word that ends one page and one that starts the next
    // cannot run together into a false match.
    for (const QString &page : pages)
        manual += visibleText(readText(page)) + QLatin1Char(' ');

    TestApp app;
    app.presetLayouts();
    MainWindow *main = app.venalis.mainWindow();
    const QList<QAction *> actions = main->findChildren<QAction *>();
    int entries = 0;
    for (const QAction *action : actions) {
        // Menu entries; the toolbar's buttons carry no caption.
        if (action->text().isEmpty() || action->isSeparator() || action->menu() || !action->isVisible())
            continue;
        ++entries;
        QVERIFY2(manual.contains(action->text()), qPrintable(action->text()));
        // PortableText writes the shortcut in the portable form, for example "Ctrl+S", which is
        // also the form the manual text is searched for.
        const QString shortcut = action->shortcut().toString(QKeySequence::PortableText);
        if (!shortcut.isEmpty())
            QVERIFY2(manual.contains(shortcut), qPrintable(action->text() + QLatin1String(": ") + shortcut));
    }
    // A floor on the count catches a window whose actions were not found, which would otherwise
    // pass with nothing checked.
    QVERIFY(entries >= 12);
    // Besides the commands, the manual must name each menu, the settings file and the data file's
    // extension.
    for (const char *title : {"File", "Spreadsheet", "Window", "Help", "Venalis.ini", ".bee"})
        QVERIFY2(manual.contains(QLatin1String(title)), title);
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
