// The command line: help and version, files to open, the export request and the toolkit's
// own options, and the mistakes that must stop the program before it starts.
#include "core/cli/commandline.h"

#include <QtTest>

using commandline::CommandLine;
using commandline::ExportRequest;
using Action = CommandLine::Action;
using OptionalExport = std::optional<ExportRequest>;

Q_DECLARE_METATYPE(CommandLine::Action)
Q_DECLARE_METATYPE(OptionalExport)

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void errors_data();
    void errors();
    void texts();
    void newInstance();
    void check();
    void fileKind_data();
    void fileKind();
};

// Each row lists the arguments without the program name, then the expected action, files to open
// and export request.
void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<OptionalExport>("exportRequest");

    const QStringList none;
    const OptionalExport noExport;
    // With no arguments the program simply runs, with no files and no export.
    QTest::newRow("nothing") << QStringList() << Action::Run << none << noExport;
    QTest::newRow("files in order") << QStringList {"b.bee", "wing.JPG", "/tmp/a.bee"} << Action::Run
                                    << QStringList {"b.bee", "wing.JPG", "/tmp/a.bee"} << noExport;
    QTest::newRow("help") << QStringList {"--help"} << Action::Help << none << noExport;
    QTest::newRow("short help") << QStringList {"-h"} << Action::Help << none << noExport;
    // Help wins over files that come before it, and it drops them: the expected file list is
    // empty.
    QTest::newRow("help after files") << QStringList {"a.bee", "-h"} << Action::Help << none << noExport;
    QTest::newRow("version") << QStringList {"--version"} << Action::Version << none << noExport;
    QTest::newRow("short version") << QStringList {"-v"} << Action::Version << none << noExport;
    // When both help and version are given, the first one decides the action.
    QTest::newRow("first of help and version wins")
        << QStringList {"--version", "--help"} << Action::Version << none << noExport;
    // "--" itself is dropped, and every argument after it is kept verbatim as a file, even
    // "--help" and "-v".
    QTest::newRow("after -- options are files") << QStringList {"--", "--help", "-v", "x.bee"} << Action::Run
                                                << QStringList {"--help", "-v", "x.bee"} << noExport;
    // A single dash is not an option here, so it is kept as a file name.
    QTest::newRow("lone dash is a file") << QStringList {"-"} << Action::Run << QStringList {"-"} << noExport;
    QTest::newRow("names with spaces and non-ASCII")
        << QStringList {"my wing é.jpg"} << Action::Run << QStringList {"my wing é.jpg"} << noExport;
    // The request holds the output first and the data file second; neither of the two values is
    // also listed as a file to open.
    QTest::newRow("export") << QStringList {"--export", "out.csv", "in.bee"} << Action::Run << none
                            << OptionalExport(ExportRequest {"out.csv", "in.bee"});
    // --export takes the next two arguments whatever they look like, so "--help" here is a data
    // file name and the action stays Run.
    QTest::newRow("export values that look like options") << QStringList {"--export", "-out.csv",
        "--help"} << Action::Run << none << OptionalExport(ExportRequest {"-out.csv", "--help"});
    // The toolkit option is dropped together with its separate value, so only "a.bee" is left as a
    // file.
    QTest::newRow("toolkit option with its value") << QStringList {"-platform", "offscreen", "a.bee"}
                                                   << Action::Run << QStringList {"a.bee"} << noExport;
    QTest::newRow("toolkit option with two dashes")
        << QStringList {"--style", "fusion", "a.bee"} << Action::Run << QStringList {"a.bee"} << noExport;
    // With "=" the value sits inside the same argument, so nothing after it is consumed.
    QTest::newRow("toolkit option with =")
        << QStringList {"-platform=xcb", "a.bee"} << Action::Run << QStringList {"a.bee"} << noExport;
    // A toolkit flag without a value must not swallow the next argument, so "a.bee" stays a file.
    QTest::newRow("toolkit flag takes no value")
        << QStringList {"-reverse", "a.bee"} << Action::Run << QStringList {"a.bee"} << noExport;
}

// The program path is put in front because the parser treats the first argument as the program
// itself and never as a file.
void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(QStringList, files);
    QFETCH(OptionalExport, exportRequest);

    arguments.prepend(QStringLiteral("/usr/bin/venalis"));
    const CommandLine line = commandline::parse(arguments);
    QCOMPARE(line.action, action);
    QCOMPARE(line.files, files);
    QCOMPARE(line.exportRequest, exportRequest);
    // Only Help and Version carry text; a normal run must leave it empty.
    if (action == Action::Run)
        QVERIFY(line.text.isEmpty());
}

// The reason is a piece of the message, not the whole of it; errors() checks the fixed start and
// end on its own.
void TestCommandLine::errors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");

    QTest::newRow("unknown long option") << QStringList {"--open", "a.bee"} << "unknown option '--open'";
    QTest::newRow("unknown short option") << QStringList {"-x"} << "unknown option '-x'";
    QTest::newRow("export without values") << QStringList {"--export"} << "--export needs two arguments";
    QTest::newRow("export with one value")
        << QStringList {"--export", "out.csv"} << "--export needs two arguments";
    QTest::newRow("export with an empty value")
        << QStringList {"--export", "", "in.bee"} << "--export needs two file names that are not empty";
    // The "=" form gets its own message, not the one for missing values.
    QTest::newRow("export with =") << QStringList {"--export=out.csv", "in.bee"}
                                   << "--export takes two arguments";
    QTest::newRow("export twice") << QStringList {"--export", "a.csv", "a.bee", "--export", "b.csv", "b.bee"}
                                  << "--export given twice";
    // "in.bee" and "./in.bee" must count as the same file, so the parser compares more than the
    // raw strings.
    QTest::newRow("export onto its own data file")
        << QStringList {"--export", "in.bee", "./in.bee"} << "must not be the DATAFILE itself";
    // A file before --export is still refused, and the message names it in parentheses.
    QTest::newRow("export and files to open") << QStringList {"wing.jpg", "--export", "out.csv", "in.bee"}
                                              << "--export opens no other FILE (wing.jpg)";
    QTest::newRow("check without a data file") << QStringList {"--check"} << "--check needs a data file";
    QTest::newRow("check twice") << QStringList {"--check", "a.bee", "--check", "b.bee"}
                                 << "--check given twice";
    QTest::newRow("check and export")
        << QStringList {"--check", "a.bee", "--export", "out.csv", "in.bee"} << "cannot be given together";
    QTest::newRow("check and files to open")
        << QStringList {"--check", "a.bee", "wing.jpg"} << "--check opens no other FILE (wing.jpg)";
    QTest::newRow("toolkit option without its value")
        << QStringList {"-platform"} << "'-platform' needs a value";
    // An unknown option before --help gives an error, although help otherwise wins over files.
    QTest::newRow("an error before help") << QStringList {"--bogus", "--help"} << "unknown option '--bogus'";
}

// Every error message has the same frame (program name prefix, reason, hint line ending in a
// newline), and an error clears files, export and check.
void TestCommandLine::errors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);

    // A bare program name is used so that the "venalis: " prefix check matches.
    arguments.prepend(QStringLiteral("venalis"));
    const CommandLine line = commandline::parse(arguments);
    QCOMPARE(line.action, Action::Error);
    QVERIFY2(line.text.startsWith(QStringLiteral("venalis: ")), qPrintable(line.text));
    QVERIFY2(line.text.contains(reason), qPrintable(line.text));
    QVERIFY(line.text.endsWith(QStringLiteral("Try 'venalis --help' for more information.\n")));
    QVERIFY(line.files.isEmpty());
    QVERIFY(!line.exportRequest);
    QVERIFY(!line.checkRequest);
}

// A toolkit option before --check is skipped, and the check request then holds the data file
// instead of a file to open.
void TestCommandLine::check()
{
    // The data file may look like an option: it is the argument after --check whatever it is.
    const CommandLine line = commandline::parse({"venalis", "-platform", "offscreen", "--check", "-w.bee"});
    QCOMPARE(line.action, Action::Run);
    QCOMPARE(line.checkRequest, std::optional<QString>(QStringLiteral("-w.bee")));
    QVERIFY(line.files.isEmpty());
    QVERIFY(!line.exportRequest);
}

void TestCommandLine::texts()
{
    const CommandLine help = commandline::parse({"venalis", "--help"});
    QVERIFY(help.text.startsWith(QStringLiteral("Usage: venalis [OPTION]... [FILE]...\n")));
    // Each listed option must appear in the help; the option text itself is the failure message,
    // so a failure names the missing option.
    for (const char *option : {"--help", "--version", "--export OUTPUT DATAFILE", "--new-instance", "--check DATAFILE"})
        QVERIFY2(help.text.contains(QLatin1String(option)), option);
    QVERIFY(help.text.endsWith(QLatin1Char('\n')));

    // The version a package and the About box show, as "NAME VERSION" for scripts.
    const CommandLine version = commandline::parse({"venalis", "--version"});
    // The expected text is built from the build's version macros, so the test follows the version
    // numbers without being edited.
    QCOMPARE(version.text,
        QStringLiteral("venalis %1.%2.%3\n")
            .arg(VENALIS_VERSION_MAJOR)
            .arg(VENALIS_VERSION_MINOR)
            .arg(VENALIS_VERSION_PATCH));
}

// --new-instance takes no value and may stand between files: both files stay in order.
void TestCommandLine::newInstance()
{
    QVERIFY(!commandline::parse({"venalis", "a.bee"}).newInstance);
    const CommandLine line = commandline::parse({"venalis", "a.bee", "--new-instance", "wing.jpg"});
    QCOMPARE(line.action, CommandLine::Action::Run);
    QVERIFY(line.newInstance);
    QCOMPARE(line.files, (QStringList {"a.bee", "wing.jpg"}));
}

// Only the last suffix counts, in any case; a ".bee" folder or a ".bee" before another suffix does
// not make a data file, nor does a bare name "bee".
void TestCommandLine::fileKind_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("dataFile");

    QTest::newRow("bee") << "/home/a/wings.bee" << true;
    QTest::newRow("upper case") << "WINGS.BEE" << true;
    QTest::newRow("mixed case") << "wings.Bee" << true;
    QTest::newRow("jpeg") << "wing.jpg" << false;
    QTest::newRow("bee folder, picture inside") << "/data/x.bee/wing.bmp" << false;
    QTest::newRow("bee in the middle") << "wings.bee.png" << false;
    QTest::newRow("no extension") << "bee" << false;
}

void TestCommandLine::fileKind()
{
    QFETCH(QString, path);
    QFETCH(bool, dataFile);
    // The kind is reduced to a yes or no for the data-file case, which is all the column records.
    QCOMPARE(commandline::fileKind(path) == commandline::FileKind::DataFile, dataFile);
}

// The main function builds no application object, because these tests use only the parser.
QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
