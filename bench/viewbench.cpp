// Speed and memory of opening, scrolling and fitting wing pictures, measured as ratios on
// pictures made here: opening against decoding alone, peak memory against the decoded
// picture, and scroll and thumbnail costs of a large picture against a small one; JPEG scans
// decoded row by row against djpeg; and what one journalled change costs, since the user
// waits for it on every click.
// Run by hand: build/bench/venalis_viewbench [--quick] [--journal] [--jpeg] [--zoom] [--waits]
// --waits prints what a user waits for at 200 MP and 2 MP, as ratios to djpeg on the same file;
// --small-loop opens 2 MP scans over and over, to run under a profiler (--filled: with 200
// junctions in the table).
#include "app/foldercommands.h"
#include "app/journalkeeper.h"
#include "app/picturecommand.h"
#include "app/pictureopening.h"
#include "app/recording.h"
#include "app/startupfiles.h"
#include "app/venalis.h"
#include "core/desktop/desktop.h"
#include "core/document/measurementdocument.h"
#include "core/document/pictureloading.h"
#include "core/journal/journalreader.h"
#include "core/journal/journalwriter.h"
#include "core/picture/jpegdecoder.h"
#include "core/picture/pictureloader.h"
#include "core/picture/pictureloadjob.h"
#include "core/picture/wingpicture.h"
#include "core/settings/settingsstore.h"
#include "core/view/pictureviewport.h"
#include "windows/mainwindow.h"
#include "windows/navigationwindow.h"
#include "windows/picturewindow.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QKeyEvent>
#include <QImageWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <vector>

#include <jpeglib.h>
#if defined(Q_OS_UNIX)
#include <ctime>
#include <unistd.h>
#endif

namespace {
// A desktop that answers the file dialog with the next queued name and prints any box.
class BenchDesktop : public Desktop
{
public:
    QStringList files;

    Answer message(const QString &text, const QString &title, Buttons, Icon, const MessageDetails &) override
    {
        std::fprintf(stderr, "box: %s [%s]\n", qPrintable(text), qPrintable(title));
        return Answer::Ok;
    }
    int ask(const QString &text, const QString &title, const QStringList &, int defaultButton) override
    {
        std::fprintf(stderr, "question: %s [%s]\n", qPrintable(text), qPrintable(title));
        return defaultButton;
    }
    std::optional<QString> openFileName(const QString &, const QString &) override
    {
        if (files.isEmpty())
            return std::nullopt;
        return files.takeFirst();
    }
    std::optional<QString> saveFileName(const QString &, const QString &) override { return std::nullopt; }
    bool setClipboardText(const QString &) override { return true; }
    bool openWithAssociatedProgram(const QString &, OpenFailed) override { return true; }
    bool startProgram(const QString &, const QStringList &) override { return true; }
    QString environmentVariable(const QString &) const override { return {}; }
    QString programFolder() const override { return {}; }
    double logicalDpiX() const override { return 96; }
    double logicalDpiY() const override { return 96; }
    QRect availableGeometry() const override { return {0, 0, 1600, 1000}; }
    int scrollBarExtent() const override { return 17; }
};

class BenchSettings : public SettingsStore
{
public:
    QString read(const QString &key) const override { return m_values.value(key.toLower()); }
    std::optional<Failure> write(const QString &key, const QString &value) override
    {
        m_values.insert(key.toLower(), value);
        return std::nullopt;
    }
    bool hasAnyValue() const override { return !m_values.isEmpty(); }

private:
    QHash<QString, QString> m_values;
};

// Kilobytes from /proc/self/status ("VmRSS", "VmHWM"); 0 where there is no such file.
qint64 statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// Starts a new peak: the high-water mark falls back to what is in use now.
bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// A scan-like picture: smooth shading with fine grain, which JPEG compresses as it does a scan.
QImage scanLike(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(42);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int grain = int(random.bounded(16u)) - 8;
            const int shade = 150 + (x * 60 / width) - (y * 40 / height) + grain;
            const bool vein = ((x + y / 3) % 400) < 4 || ((x / 2 - y) % 530 + 530) % 530 < 3;
            const int v = vein ? 60 + grain : shade;
            line[x] = qRgb(std::clamp(v + 10, 0, 255), std::clamp(v, 0, 255), std::clamp(v - 15, 0, 255));
        }
    }
    return image;
}

QString make(const QTemporaryDir &dir, const QString &name, int width, int height, const char *format)
{
    const QString path = dir.filePath(name);
    QImageWriter writer(path, format);
    if (QByteArray(format) == "jpeg")
        writer.setQuality(90);
    if (!writer.write(scanLike(width, height)))
        qFatal("cannot write %s: %s", qPrintable(path), qPrintable(writer.errorString()));
    return path;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double milliseconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// A start after the first: every window finds its layout, and nothing is pinned.
void presetLayouts(BenchSettings &settings)
{
    const struct
    {
        const char *name;
        int top, left, width, height;
    } layouts[] = {{"frmdata", 0, 0, 9000, 6000}, {"frmwing", 6000, 0, 18000, 10500},
        {"Frmnavi", 0, 9500, 5565, 5505}, {"Frmguide", 3000, 9000, 4740, 2775}};
    for (const auto &l : layouts)
        savescreen(settings, QLatin1String(l.name), l.top, l.left, l.width, l.height);
    settings.write(QStringLiteral("guideontop"), QStringLiteral("False"));
    settings.write(QStringLiteral("navitop"), QStringLiteral("False"));
}

struct Program
{
    BenchDesktop desktop;
    BenchSettings settings;
    Venalis venalis {desktop, settings};

    Program()
    {
        presetLayouts(settings);
        venalis.mainWindow()->show();
        QCoreApplication::processEvents();
    }

    void open(const QString &path)
    {
        desktop.files << path;
        commands::openPictureFile(venalis.commandContext());
        // The picture loads on a worker thread; the command returns at once.
        while (venalis.document().pictureLoading().isLoading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Laid out and painted.
        QCoreApplication::processEvents();
    }

    // Closes the picture and the navigation windows, so the next open starts from nothing.
    void closePicture()
    {
        if (PictureWindow *wing = venalis.existingWingWindow())
            wing->close();
        if (NavigationWindow *navi = venalis.existingNaviWindow())
            navi->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

struct OpenFigures
{
    double decode = 0;
    double open = 0;
    double first = 0; // into a program without picture windows yet
    double peakRatio = 0;
    qint64 decodedBytes = 0;
};

OpenFigures measureOpen(Program &program, const QString &path, int runs)
{
    OpenFigures figures;
    {
        QImageReader reader(path);
        figures.decodedBytes = reader.read().sizeInBytes();
    }
    // Memory first: the program with its windows shown and no picture, then the open.
    program.closePicture();
    program.venalis.naviWindow()->show();
    QCoreApplication::processEvents();
    const qint64 empty = statusKilobytes("VmRSS");
    const bool peakKnown = resetPeak();
    figures.first = milliseconds([&] { program.open(path); });
    const qint64 peak = statusKilobytes("VmHWM");
    if (peakKnown && peak > 0)
        figures.peakRatio = (peak - empty) * 1024.0 / double(figures.decodedBytes);

    // Then the usual case: the next picture into the open windows, the thumbnail on screen.
    std::vector<double> decodes;
    std::vector<double> opens;
    for (int run = 0; run < runs; ++run) {
        decodes.push_back(milliseconds([&] {
            QImageReader reader(path);
            const QImage image = reader.read();
            if (image.isNull())
                qFatal("cannot decode %s", qPrintable(path));
        }));
        opens.push_back(milliseconds([&] { program.open(path); }));
    }
    program.closePicture();
    figures.decode = median(decodes);
    figures.open = median(opens);
    return figures;
}

// A scan-like JPEG of width x height, written row by row with libjpeg (a picture of 200
// megapixels never has to be held whole), 4:2:0 or 4:4:4. Kept between runs: making the
// largest takes a while.
QString largeJpeg(int width, int height, bool subsampled)
{
#if defined(Q_OS_UNIX)
    const QString user = QString::number(getuid());
#else
    const QString user = QStringLiteral("user");
#endif
    const QDir cache(QDir::tempPath() + QStringLiteral("/venalis-viewbench-") + user);
    if (!cache.exists() && !QDir().mkpath(cache.path()))
        qFatal("cannot make %s", qPrintable(cache.path()));
    const QString path = cache.filePath(
        QStringLiteral("%1x%2-%3.jpg").arg(width).arg(height).arg(subsampled ? "420" : "444"));
    if (QFileInfo::exists(path))
        return path;
    std::printf("  making %s ...\n", qPrintable(path));
    std::fflush(stdout);

    const QString partial = path + QStringLiteral(".part");
    FILE *out = std::fopen(QFile::encodeName(partial).constData(), "wb");
    if (!out)
        qFatal("cannot write %s", qPrintable(partial));
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    info.comp_info[0].h_samp_factor = subsampled ? 2 : 1;
    info.comp_info[0].v_samp_factor = subsampled ? 2 : 1;
    jpeg_start_compress(&info, TRUE);
    // The same shading, veins and grain as scanLike().
    std::vector<uchar> row(size_t(width) * 3);
    QRandomGenerator random(42);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int grain = int(random.bounded(16u)) - 8;
            const int shade = 150 + int(qint64(x) * 60 / width) - int(qint64(y) * 40 / height) + grain;
            const bool vein = ((x + y / 3) % 400) < 4 || ((x / 2 - y) % 530 + 530) % 530 < 3;
            const int v = vein ? 60 + grain : shade;
            uchar *pixel = row.data() + size_t(x) * 3;
            pixel[0] = uchar(std::clamp(v + 10, 0, 255));
            pixel[1] = uchar(std::clamp(v, 0, 255));
            pixel[2] = uchar(std::clamp(v - 15, 0, 255));
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(out);
    if (!QFile::rename(partial, path))
        qFatal("cannot name %s", qPrintable(path));
    return path;
}

struct RowFigures
{
    double djpeg = 0; // 0 where djpeg is not installed
    double first = 0; // the first screenful: 1200 rows final
    double whole = 0; // every row, the file read to its end
    double load = 0; // loadPicture: the same, plus the checks for cuts
    double peakRatio = 0;
};

// The file read once and decoded on this thread, as the window's worker will: from the open to
// the first screenful and to the whole picture.
std::pair<double, double> decodeRows(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    uchar *mapped = file.map(0, file.size());
    if (!mapped)
        qFatal("cannot map %s", qPrintable(path));
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), file.size());
    JpegDecoder decoder;
    if (const auto failure = decoder.start(bytes))
        qFatal("cannot decode %s: %s", qPrintable(path), qPrintable(failure->description));
    double first = 0;
    std::atomic<int> rowsReady = 0;
    const std::atomic<bool> cancel = false;
    const auto failure = decoder.decodeAll(rowsReady, cancel, [&](int rows) {
        if (first == 0 && rows >= 1200)
            first = timer.nsecsElapsed() / 1e6;
    });
    if (failure)
        qFatal("cannot decode %s: %s", qPrintable(path), qPrintable(failure->description));
    return {first, timer.nsecsElapsed() / 1e6};
}

RowFigures measureRows(const QString &path, int runs, bool djpeg)
{
    RowFigures figures;
    const qint64 decodedBytes
        = qint64(QImageReader(path).size().width()) * QImageReader(path).size().height() * 4;
    // Memory first: the loader's peak above what is in use before it.
    {
        const qint64 empty = statusKilobytes("VmRSS");
        const bool peakKnown = resetPeak();
        const PictureLoad load = loadPicture(path);
        if (load.failure)
            qFatal("cannot load %s: %s", qPrintable(path), qPrintable(load.failure->description));
        const qint64 peak = statusKilobytes("VmHWM");
        if (peakKnown && peak > 0)
            figures.peakRatio = (peak - empty) * 1024.0 / double(decodedBytes);
    }
    std::vector<double> djpegs;
    std::vector<double> firsts;
    std::vector<double> wholes;
    std::vector<double> loads;
    for (int run = 0; run < runs; ++run) {
        if (djpeg) {
            djpegs.push_back(milliseconds([&] {
                QProcess process;
                process.start(QStringLiteral("djpeg"),
                    {QStringLiteral("-ppm"), QStringLiteral("-outfile"), QStringLiteral("/dev/null"), path});
                if (!process.waitForFinished(-1) || process.exitCode() != 0)
                    qFatal("djpeg failed on %s", qPrintable(path));
            }));
        }
        const auto [first, whole] = decodeRows(path);
        firsts.push_back(first);
        wholes.push_back(whole);
        loads.push_back(milliseconds([&] {
            if (loadPicture(path).failure)
                qFatal("cannot load %s", qPrintable(path));
        }));
    }
    figures.djpeg = djpeg ? median(djpegs) : 0;
    figures.first = median(firsts);
    figures.whole = median(wholes);
    figures.load = median(loads);
    return figures;
}

struct StepFigures
{
    double scroll = 0;
    double resize = 0;
};

StepFigures measureSteps(Program &program, const QString &path, int steps)
{
    program.open(path);
    PictureWindow *wing = program.venalis.existingWingWindow();
    NavigationWindow *navi = program.venalis.naviWindow();
    navi->show();
    QCoreApplication::processEvents();
    QScrollBar *h = wing->findChild<QScrollBar *>(QStringLiteral("HScroll1"));
    QScrollBar *v = wing->findChild<QScrollBar *>(QStringLiteral("VScroll1"));

    StepFigures figures;
    std::vector<double> scrolls;
    for (int i = 0; i < steps; ++i) {
        scrolls.push_back(milliseconds([&] {
            // An arrow click, alternately right and down, then the repaint it causes.
            (i % 2 ? v : h)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            wing->repaint();
            navi->repaint();
        }));
    }
    figures.scroll = median(scrolls);

    std::vector<double> resizes;
    const int width = navi->width();
    for (int i = 0; i < steps / 4; ++i) {
        resizes.push_back(milliseconds([&] {
            navi->resize(width + (i % 2 ? 24 : -24), navi->height());
            navi->repaint();
        }));
    }
    figures.resize = median(resizes);
    program.closePicture();
    return figures;
}
struct ZoomFigures
{
    double firstFit = 0; // the first repaint at "Fit picture", halvings made on the way
    double fitRepaint = 0; // a full repaint at "Fit picture" once they are there
    double stepOut = 0; // one scroll step and what it repaints, at 25%
    double stepIn = 0; // the same at 800%
    double stepActual = 0; // and at 100%
    double halvingShare = 0; // memory of the halvings against the decoded picture
};

// Zooming one in-memory picture: what a full repaint at "Fit picture" and one scroll step at
// 25%, 100% and 800% cost, each painted as the window system asks for it.
ZoomFigures measureZoom(Program &program, const QImage &image, int steps)
{
    Venalis &venalis = program.venalis;
    auto picture = std::make_shared<WingPicture>(image);
    venalis.document().setPicture(QStringLiteral("/bench/wing.png"), picture);
    PictureWindow *wing = venalis.wingWindow();
    wing->show();
    QCoreApplication::processEvents();
    QScrollBar *h = wing->findChild<QScrollBar *>(QStringLiteral("HScroll1"));
    QScrollBar *v = wing->findChild<QScrollBar *>(QStringLiteral("VScroll1"));
    QWidget *box = wing->findChild<QWidget *>(QStringLiteral("Picture2"));

    ZoomFigures figures;
    figures.firstFit = milliseconds([&] {
        wing->fitPicture();
        box->repaint();
    });
    std::vector<double> repaints;
    for (int i = 0; i < steps / 4; ++i)
        repaints.push_back(milliseconds([&] { box->repaint(); }));
    figures.fitRepaint = median(repaints);

    const auto stepsAt = [&](double zoom) {
        venalis.viewport().zoomAboutCentre(zoom);
        box->repaint();
        std::vector<double> times;
        for (int i = 0; i < steps; ++i) {
            times.push_back(milliseconds([&] {
                (i % 2 ? v : h)
                    ->triggerAction((i / 2) % 2 ? QAbstractSlider::SliderSingleStepSub
                                                : QAbstractSlider::SliderSingleStepAdd);
                QCoreApplication::processEvents();
            }));
        }
        return median(times);
    };
    figures.stepOut = stepsAt(0.25);
    figures.stepActual = stepsAt(1.0);
    figures.stepIn = stepsAt(8.0);

    qint64 halvings = 0;
    for (int level = 1; level <= picture->halvingsKept(); ++level)
        halvings += picture->halved(level).sizeInBytes();
    figures.halvingShare = double(halvings) / double(image.sizeInBytes());
    wing->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return figures;
}

void zoomFigures(bool quick)
{
    const int steps = quick ? 40 : 200;
    std::printf("\nZoomed views (median of %d; picture window 1200 x 700 pixels)\n", steps);
    std::fflush(stdout);
    Program program;
    const ZoomFigures small = measureZoom(program, scanLike(1732, 1155), steps);
    const ZoomFigures large = measureZoom(program, scanLike(16330, 12248), steps);
    const auto row = [](const char *what, double a, double b, const char *target) {
        std::printf("  %-34s 2 MP %8.3f ms  200 MP %8.3f ms  ratio %.2f%s\n", what, a, b, b / a, target);
    };
    row("first repaint at Fit picture", small.firstFit, large.firstFit, " (makes the halvings once)");
    row("full repaint at Fit picture", small.fitRepaint, large.fitRepaint, " (target within 1.5)");
    row("one scroll step at 25%", small.stepOut, large.stepOut, " (target within 1.5)");
    row("one scroll step at 100%", small.stepActual, large.stepActual, "");
    row("one scroll step at 800%", small.stepIn, large.stepIn, " (target within 1.5)");
    std::printf(
        "  halvings kept: %.3f x the decoded picture at 200 MP (target under 0.5)\n", large.halvingShare);
}

struct JournalFigures
{
    double median = 0;
    double worst = 0;
};

// Appends of what one click records (its two cells, its row's picture and the cursor move, one
// record), every one written and synced to the disk.
JournalFigures measureJournal(const QString &folder, int appends)
{
    JournalWriter writer(folder);
    if (auto failure = writer.start())
        qFatal("cannot start a journal in %s: %s", qPrintable(folder), qPrintable(failure->description));
    const exchange::PictureRecord picture {
        QStringLiteral("/scans/wing.jpg"), QSize(1732, 1155), 23.6, 23.6, false};
    std::vector<double> times;
    for (int i = 0; i < appends; ++i) {
        const int row = 1 + (i / 7) % 50;
        const int col = 1 + 2 * (i % 7);
        const journal::Action click {{journal::SetCell {row, col, QString::number(100 + i * 7.25)},
            journal::SetCell {row, col + 1, QString::number(50 + i * 3.5)},
            journal::RowPicture {row, picture}, journal::SetCursor {row, col + 2 > 14 ? 1 : col + 2}}};
        times.push_back(milliseconds([&] {
            if (auto failure = writer.append(click))
                qFatal("journal append failed: %s", qPrintable(failure->description));
        }));
    }
    writer.removeOnCleanExit();
    return {median(times), *std::max_element(times.begin(), times.end())};
}

struct ClickFigures
{
    double recordsPerClick = 0;
    JournalFigures click;
    JournalFigures nextInput;
};

// Clicks through the real recording command with the journal kept: how many records each
// writes, how long the click takes until its values are in the table (its record in the file),
// and how long an input right after it waits for the record's sync to the disk.
ClickFigures measureClicks(const QString &folder, int clicks)
{
    Program program;
    program.venalis.keepJournal(folder);
    JournalKeeper *keeper = program.venalis.journalKeeper();
    const int before = journal::readJournal(keeper->filePath()).records;
    std::vector<double> times;
    std::vector<double> waits;
    for (int i = 0; i < clicks; ++i) {
        const QPoint pixel(10 + i % 300, 20 + i % 200);
        times.push_back(
            milliseconds([&] { commands::recordJunction(program.venalis.commandContext(), pixel); }));
        // A key the program ignores: it passes the journal's gate like any input.
        QKeyEvent key(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
        waits.push_back(milliseconds([&] { QCoreApplication::sendEvent(program.venalis.mainWindow(), &key); }));
    }
    const int records = journal::readJournal(keeper->filePath()).records - before;
    return {double(records) / double(times.size()), {median(times), *std::max_element(times.begin(), times.end())},
        {median(waits), *std::max_element(waits.begin(), waits.end())}};
}

// The row-by-row JPEG decoder on scans of 24, 100 and 200 megapixels, against djpeg.
void jpegRows(bool quick, int runs)
{
    const bool djpeg = !QStandardPaths::findExecutable(QStringLiteral("djpeg")).isEmpty();
    std::printf("\nJPEG scans decoded row by row (median of %d; djpeg = djpeg -ppm -outfile /dev/null%s)\n",
        runs, djpeg ? "" : ", not installed: no ratios");
    std::vector<std::tuple<const char *, int, int>> scans {{"24 MP", 6000, 4000}};
    if (!quick) {
        scans.emplace_back("100 MP", 12248, 8165);
        scans.emplace_back("200 MP", 17320, 11547);
    }
    for (const auto &[name, width, height] : scans) {
        for (const bool subsampled : {true, false}) {
            const QString path = largeJpeg(width, height, subsampled);
            const RowFigures f = measureRows(path, runs, djpeg);
            std::printf(
                "  %-6s %s  djpeg %7.1f ms  first 1200 rows %6.1f ms  whole %7.1f ms  loadPicture %7.1f ms\n",
                name, subsampled ? "4:2:0" : "4:4:4", f.djpeg, f.first, f.whole, f.load);
            if (djpeg)
                std::printf(
                    "                first/djpeg %.3f (target < 0.3)  whole/djpeg %.3f (target < 1.25)  "
                    "load/djpeg %.3f\n",
                    f.first / f.djpeg, f.whole / f.djpeg, f.load / f.djpeg);
            if (f.peakRatio > 0)
                std::printf("                peak memory of loadPicture: %.3f x the decoded picture (target "
                            "<= 1.15)\n",
                    f.peakRatio);
        }
    }
}
// Opening a scan through the real open path while a 10 ms timer runs on the main thread: the
// longest the main thread did not answer, the time to the first screenful of rows and to the
// whole picture, and the peak memory of the open over a picture already shown.
void loadAnswering(bool quick)
{
    std::printf("\nOpening over a shown picture, decoded on a worker thread (10 ms timer on the main "
                "thread; 4:2:0)\n");
    std::vector<std::tuple<const char *, int, int>> scans {{"24 MP", 6000, 4000}};
    if (!quick) {
        scans.emplace_back("100 MP", 12248, 8165);
        scans.emplace_back("200 MP", 17320, 11547);
    }
    Program program;
    for (const auto &[name, width, height] : scans) {
        const QString path = largeJpeg(width, height, true);
        // The same scan first, so that the open is over a picture as large as itself.
        program.open(path);
        const int screenful = program.venalis.existingWingWindow()->viewportPixels().height();
        const qint64 before = statusKilobytes("VmRSS");
        const bool peakKnown = resetPeak();

        QElapsedTimer clock;
        qint64 lastTick = 0;
        qint64 longestGap = 0;
        QTimer ticker;
        ticker.setInterval(10);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longestGap = std::max(longestGap, now - lastTick);
            lastTick = now;
        });
        double firstScreenful = 0;
        clock.start();
        ticker.start();
        commands::openPictureAt(program.venalis.commandContext(), path);
        PictureLoading &opening = program.venalis.document().pictureLoading();
        if (PictureLoadJob *job = opening.job()) {
            QObject::connect(job, &PictureLoadJob::rowsReady, job, [&](int rows) {
                if (firstScreenful == 0 && rows >= screenful)
                    firstScreenful = clock.nsecsElapsed() / 1e6;
            });
        }
        while (opening.isLoading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double whole = clock.nsecsElapsed() / 1e6;
        // The gap that ends with the open done: the picture handed to the windows.
        QCoreApplication::processEvents();
        ticker.stop();
        longestGap = std::max(longestGap, clock.nsecsElapsed() - lastTick);
        const qint64 peak = statusKilobytes("VmHWM");
        const double decoded = double(width) * height * 4;
        std::printf(
            "  %-6s longest main-thread gap %6.1f ms (target under 100 ms)  first screenful %7.1f ms  "
            "whole %7.1f ms\n",
            name, longestGap / 1e6, firstScreenful, whole);
        if (peakKnown && peak > 0)
            std::printf("         peak memory above the shown picture: %.3f x the decoded picture\n",
                (peak - before) * 1024.0 / decoded);
        program.closePicture();
    }
}
// --- What a user waits for, as ratios to djpeg on the same file -------------------------------

double djpegMilliseconds(const QString &path, int runs)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        times.push_back(milliseconds([&] {
            QProcess process;
            process.start(QStringLiteral("djpeg"),
                {QStringLiteral("-ppm"), QStringLiteral("-outfile"), QStringLiteral("/dev/null"), path});
            if (!process.waitForFinished(-1) || process.exitCode() != 0)
                qFatal("djpeg failed on %s", qPrintable(path));
        }));
    }
    return median(times);
}

// A folder of `count` scans with the same pixels under different names, as a folder of
// same-size scans is stepped through (hard links where the file system has them).
QStringList sameSizeFolder(const QString &scan, const QString &folder, int count)
{
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path
            = QDir(folder).filePath(QStringLiteral("wing%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0')));
        if (!QFileInfo::exists(path)) {
#if defined(Q_OS_UNIX)
            if (::link(QFile::encodeName(scan).constData(), QFile::encodeName(path).constData()) != 0)
#endif
                QFile::copy(scan, path);
        }
        paths << path;
    }
    return paths;
}

// The longest time the main thread did not answer a 5 ms timer, from `action` (run from the
// event loop) until `done()` holds and `settle` ms more have passed.
double longestGap(const std::function<void()> &action, const std::function<bool()> &done, int settle = 150)
{
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - lastTick);
        lastTick = now;
    });
    clock.start();
    ticker.start();
    QTimer::singleShot(0, action);
    qint64 doneAt = -1;
    while (true) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (doneAt < 0 && done())
            doneAt = clock.nsecsElapsed();
        if (doneAt >= 0 && clock.nsecsElapsed() - doneAt > qint64(settle) * 1'000'000)
            break;
    }
    ticker.stop();
    longest = std::max(longest, clock.nsecsElapsed() - lastTick);
    return longest / 1e6;
}

struct OpenTiming
{
    double firstScreenful = 0; // rows enough to fill the viewport are shown
    double whole = 0; // the picture is the document's and painted
};

// Runs `start` (an open command) and follows its load: to the first screenful of final rows
// and to the whole picture painted.
OpenTiming timeOpen(Program &program, const std::function<void()> &start)
{
    Venalis &venalis = program.venalis;
    PictureLoading &opening = venalis.document().pictureLoading();
    const int screenful
        = venalis.existingWingWindow() ? venalis.existingWingWindow()->viewportPixels().height() : 700;
    OpenTiming timing;
    QElapsedTimer clock;
    clock.start();
    start();
    // The first screenful counts once it is on screen: rows enough, shown in the window.
    PictureLoadJob *job = opening.job();
    while (opening.isLoading()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const PictureWindow *wing = venalis.existingWingWindow();
        if (timing.firstScreenful == 0 && job && opening.job() == job && wing && wing->isArriving()
            && job->rows() >= screenful)
            timing.firstScreenful = clock.nsecsElapsed() / 1e6;
    }
    // Painted.
    QCoreApplication::processEvents();
    timing.whole = clock.nsecsElapsed() / 1e6;
    if (timing.firstScreenful == 0)
        timing.firstScreenful = timing.whole;
    return timing;
}

void waitForLevels(Program &program)
{
    while (!program.venalis.document().pictureLevelsComplete())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

// `venalis FILE` as main() starts it: the picture's load begins before the splash, the splash
// hands over after its time, and the picture window paints the picture (or its first rows).
// Milliseconds from the start to the main window shown, and from there to the first pixels.
std::pair<double, double> startWithFile(const QString &path)
{
    BenchDesktop desktop;
    BenchSettings settings;
    presetLayouts(settings);

    QElapsedTimer clock;
    clock.start();
    double mainShown = -1;
    double firstPixels = -1;
    Venalis *app = nullptr;
    struct Watcher : QObject
    {
        std::function<bool(QObject *, QEvent *)> watch;
        bool eventFilter(QObject *o, QEvent *e) override { return watch(o, e); }
    } watcher;
    watcher.watch = [&](QObject *object, QEvent *event) {
        if (event->type() == QEvent::Show && object->objectName() == QLatin1String("frmdata")
            && mainShown < 0)
            mainShown = clock.nsecsElapsed() / 1e6;
        if (event->type() == QEvent::Paint && object->objectName() == QLatin1String("Picture2")
            && firstPixels < 0 && mainShown >= 0) {
            PictureWindow *wing = app->existingWingWindow();
            if (wing && wing->isVisible() && (wing->isArriving() || app->document().picture()))
                firstPixels = clock.nsecsElapsed() / 1e6;
        }
        return false;
    };
    qApp->installEventFilter(&watcher);
    {
        Venalis venalis(desktop, settings);
        app = &venalis;
        const QStringList files {path};
        preloadFirstPicture(venalis.document().pictureLoading(), files);
        venalis.start();
        openFilesAfterSplash(venalis, files);
        while (firstPixels < 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        while (venalis.document().pictureLoading().isLoading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        app = nullptr;
    }
    qApp->removeEventFilter(&watcher);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return {mainShown, firstPixels - mainShown};
}

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().split(' ').value(0).toDouble();
}

// 2 MP scans opened over and over, by Page Down and by the Open dialog's path: a loop to run
// under a profiler (--small-loop).
void smallLoop(int rounds)
{
    const QString small = largeJpeg(1732, 1155, true);
    const QStringList folder
        = sameSizeFolder(small, QFileInfo(small).absolutePath() + QStringLiteral("/folder2"), 12);
    Program program;
    Venalis &venalis = program.venalis;
    program.desktop.files << folder.first();
    commands::openPictureFile(venalis.commandContext());
    while (venalis.document().pictureLoading().isLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // A table with wings in it, as a folder half measured has.
    if (QCoreApplication::arguments().contains(QStringLiteral("--filled"))) {
        for (int i = 0; i < 200; ++i)
            commands::recordJunction(venalis.commandContext(), QPoint(10 + i, 20 + i));
    }
    std::vector<double> pageDowns;
    std::vector<double> opens;
    // CPU time as well as the wall clock: on a busy machine the wall clock says more about the
    // neighbours than about the program.
    enum class Clock { Process, MainThread };
    const auto cpu = [](Clock which) {
#if defined(Q_OS_UNIX)
        timespec t {};
        clock_gettime(which == Clock::Process ? CLOCK_PROCESS_CPUTIME_ID : CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
#else
        Q_UNUSED(which);
        return 0.0; // not measured here
#endif
    };
    const double processBefore = cpu(Clock::Process);
    const double mainBefore = cpu(Clock::MainThread);
    for (int round = 0; round < rounds; ++round) {
        for (int i = 1; i < folder.size(); ++i)
            pageDowns.push_back(
                timeOpen(program, [&] { commands::nextPicture(venalis.commandContext()); }).whole);
        // Backwards, so that the next round pages down from the first again.
        for (auto path = folder.crbegin(); path != folder.crend(); ++path) {
            program.desktop.files << *path;
            opens.push_back(
                timeOpen(program, [&] { commands::openPictureFile(venalis.commandContext()); }).whole);
        }
    }
    const double count = double(pageDowns.size() + opens.size());
    std::printf(
        "2 MP: Page Down %.2f ms, Open dialog %.2f ms (medians of %zu and %zu); CPU per open: %.2f ms in "
        "all, %.2f ms on the main thread\n",
        median(pageDowns), median(opens), pageDowns.size(), opens.size(),
        (cpu(Clock::Process) - processBefore) / count, (cpu(Clock::MainThread) - mainBefore) / count);
}

void userWaits(bool quick)
{
    const int runs = quick ? 3 : 5;
    if (QStandardPaths::findExecutable(QStringLiteral("djpeg")).isEmpty())
        qFatal("djpeg is not installed: the figures are ratios to it");
    std::printf(
        "What a user waits for: 200 MP (17320 x 11547) and 2 MP (1732 x 1155) 4:2:0 scans, ratios to\n"
        "djpeg -ppm -outfile /dev/null on the same file (median of %d); %d cores, load average %.1f\n",
        runs, QThread::idealThreadCount(), loadAverage());
    std::fflush(stdout);
    const QString large = largeJpeg(17320, 11547, true);
    const QString small = largeJpeg(1732, 1155, true);
    const QString cache = QFileInfo(large).absolutePath();
    const QStringList largeFolder
        = sameSizeFolder(large, cache + QStringLiteral("/folder200"), quick ? 4 : 6);
    const QStringList smallFolder = sameSizeFolder(small, cache + QStringLiteral("/folder2"), 12);
    const double djpegLarge = djpegMilliseconds(large, runs);
    const double djpegSmall = djpegMilliseconds(small, runs * 3);
    const double decoded = 17320.0 * 11547 * 4;
    std::printf("  djpeg: 200 MP %.1f ms, 2 MP %.2f ms\n", djpegLarge, djpegSmall);

    Program program;
    Venalis &venalis = program.venalis;
    const auto picturesPath = [&] { return venalis.document().picturePath(); };

    // The first open of the day: peak memory until the picture is shown, then with every
    // reduced copy made.
    const qint64 empty = statusKilobytes("VmRSS");
    const bool peakKnown = resetPeak();
    program.desktop.files << largeFolder.first();
    double openGap = 0;
    openGap = longestGap([&] { commands::openPictureFile(venalis.commandContext()); },
        [&] { return !venalis.document().pictureLoading().isLoading(); }, 0);
    const qint64 peakShown = statusKilobytes("VmHWM");
    waitForLevels(program);
    const qint64 peakLevels = statusKilobytes("VmHWM");

    // Page Down through same-size scans, each waited for as a user would (its reduced copies
    // made before the next).
    std::vector<double> wholes;
    std::vector<double> firsts;
    double pageDownGap = 0;
    for (int i = 1; i < largeFolder.size(); ++i) {
        waitForLevels(program);
        const OpenTiming t = timeOpen(program, [&] { commands::nextPicture(venalis.commandContext()); });
        if (picturesPath() != largeFolder.at(i))
            qFatal("Page Down did not open %s", qPrintable(largeFolder.at(i)));
        // The first Page Down has no spare memory yet: it is left out of the median.
        if (i > 1) {
            wholes.push_back(t.whole);
            firsts.push_back(t.firstScreenful);
        }
        std::printf("  Page Down %d: first screenful %.0f ms, whole %.0f ms\n", i, t.firstScreenful, t.whole);
        std::fflush(stdout);
    }
    waitForLevels(program);
    // Page Down back, watched by the ticker.
    pageDownGap = longestGap([&] { commands::previousPicture(venalis.commandContext()); },
        [&] { return !venalis.document().pictureLoading().isLoading(); });
    const int spareReuses = venalis.document().pictureLoading().memory().reuses();

    // The actions on a shown 200 MP picture. Fit right after the open, before the halvings are
    // there, is the case the paint must not wait in.
    MainWindow *main = venalis.mainWindow();
    const auto trigger = [&](MainWindow::Command command) { main->action(command)->trigger(); };
    program.desktop.files << largeFolder.at(1);
    commands::openPictureFile(venalis.commandContext());
    while (venalis.document().pictureLoading().isLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double fitAtOnceGap
        = longestGap([&] { trigger(MainWindow::Command::FitPicture); }, [] { return true; });
    waitForLevels(program);
    const double fitGap = longestGap(
        [&] {
            trigger(MainWindow::Command::ActualSize);
            trigger(MainWindow::Command::FitPicture);
        },
        [] { return true; });
    double zoomGap = 0;
    for (const auto command : {MainWindow::Command::ZoomIn, MainWindow::Command::ZoomIn,
             MainWindow::Command::ZoomOut, MainWindow::Command::ZoomIn, MainWindow::Command::ZoomIn}) {
        zoomGap = std::max(zoomGap, longestGap([&] { trigger(command); }, [] { return true; }, 50));
    }
    PictureWindow *wing = venalis.existingWingWindow();
    QScrollBar *h = wing->findChild<QScrollBar *>(QStringLiteral("HScroll1"));
    QScrollBar *v = wing->findChild<QScrollBar *>(QStringLiteral("VScroll1"));
    double scrollGap = 0;
    for (int i = 0; i < 10; ++i) {
        scrollGap = std::max(scrollGap,
            longestGap([&] { (i % 2 ? v : h)->triggerAction(QAbstractSlider::SliderPageStepAdd); },
                [] { return true; }, 30));
    }
    // Clicks on the picture at actual size: each records a junction in the table.
    trigger(MainWindow::Command::ActualSize);
    QCoreApplication::processEvents();
    QWidget *box = wing->findChild<QWidget *>(QStringLiteral("Picture2"));
    std::vector<double> clicks;
    double clickGap = 0;
    const int clickCount = quick ? 60 : 200;
    for (int i = 0; i < clickCount; ++i) {
        const QPoint at(20 + (i * 37) % 600, 20 + (i * 53) % 400);
        const int before = venalis.document().row() * 100 + venalis.document().col();
        double took = 0;
        const double gap = longestGap(
            [&] { took = milliseconds([&] { QTest::mouseClick(box, Qt::LeftButton, {}, at); }); },
            [] { return true; }, 10);
        clickGap = std::max(clickGap, gap);
        clicks.push_back(took);
        if (qEnvironmentVariableIsSet("VIEWBENCH_VERBOSE"))
            std::printf("    click %d: %.2f ms, gap %.1f ms\n", i, took, gap), std::fflush(stdout);
        if (venalis.document().row() * 100 + venalis.document().col() == before)
            qFatal("a click did not record a junction");
    }
    std::sort(clicks.begin(), clicks.end());
    const double clickP99 = clicks[std::min(clicks.size() - 1, size_t(clicks.size() * 0.99))];

    // 2 MP: Page Down, and the Open dialog's path (the dialog answers at once here).
    program.desktop.files << smallFolder.first();
    commands::openPictureFile(venalis.commandContext());
    while (venalis.document().pictureLoading().isLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::vector<double> smallPageDowns;
    for (int i = 1; i < smallFolder.size(); ++i)
        smallPageDowns.push_back(
            timeOpen(program, [&] { commands::nextPicture(venalis.commandContext()); }).whole);
    std::vector<double> smallOpens;
    for (int i = 0; i < smallFolder.size(); ++i) {
        program.desktop.files << smallFolder.at(i);
        smallOpens.push_back(
            timeOpen(program, [&] { commands::openPictureFile(venalis.commandContext()); }).whole);
    }
    program.closePicture();

    // `venalis FILE`.
    const auto [largeMain, largeFirst] = startWithFile(largeFolder.first());
    const auto [smallMain, smallFirst] = startWithFile(smallFolder.first());

    const double whole = median(wholes);
    const double first = median(firsts);
    std::printf("\n  Longest main-thread gap at 200 MP (target under 50 ms):\n");
    std::printf("    open %.1f ms  Page Down %.1f ms  Fit at once after the open %.1f ms  Fit %.1f ms\n",
        openGap, pageDownGap, fitAtOnceGap, fitGap);
    std::printf("    zoom step %.1f ms  scroll page %.1f ms  click %.1f ms\n", zoomGap, scrollGap, clickGap);
    std::printf(
        "  Page Down through same-size 200 MP scans (median of %zu after the first):\n", wholes.size());
    std::printf(
        "    whole picture %.0f ms = %.3f x djpeg (target <= 1.1)  first screenful %.0f ms = %.3f x djpeg "
        "(target < 0.2)\n",
        whole, whole / djpegLarge, first, first / djpegLarge);
    std::printf("    pictures given the spare memory: %d\n", spareReuses);
    std::printf("  2 MP by Page Down %.1f ms = %.2f x djpeg (target <= 1.5); by the Open dialog %.1f ms = "
                "%.2f x djpeg "
                "(target <= 2)\n",
        median(smallPageDowns), median(smallPageDowns) / djpegSmall, median(smallOpens),
        median(smallOpens) / djpegSmall);
    std::printf(
        "  venalis FILE: first pixels %.0f ms after the main window appears at 200 MP, %.0f ms at 2 MP "
        "(target 100 ms; main window at %.0f / %.0f ms)\n",
        largeFirst, smallFirst, largeMain, smallMain);
    std::printf(
        "  click to table cell, p99 over %d clicks: %.2f ms (target under 20 ms)\n", clickCount, clickP99);
    if (peakKnown && peakShown > 0)
        std::printf(
            "  peak memory of the first open: %.3f x the decoded picture (target <= 1.15); with the reduced "
            "levels made %.3f x (target <= 1.45)\n",
            (peakShown - empty) * 1024.0 / decoded, (peakLevels - empty) * 1024.0 / decoded);
    std::printf("  load average at the end: %.1f\n", loadAverage());
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const bool quick = application.arguments().contains(QStringLiteral("--quick"));
    const int runs = quick ? 3 : 7;
    if (application.arguments().contains(QStringLiteral("--zoom"))) {
        zoomFigures(quick);
        return 0;
    }
    if (application.arguments().contains(QStringLiteral("--small-loop"))) {
        smallLoop(quick ? 3 : 20);
        return 0;
    }
    if (application.arguments().contains(QStringLiteral("--waits"))) {
        userWaits(quick);
        return 0;
    }
    if (application.arguments().contains(QStringLiteral("--jpeg"))) {
        jpegRows(quick, quick ? 3 : 5);
        loadAnswering(quick);
        return 0;
    }

    {
        // Beside the program rather than in the temporary folder, which may live in memory.
        QTemporaryDir journalDir(
            QCoreApplication::applicationDirPath() + QStringLiteral("/journalbench-XXXXXX"));
        if (!journalDir.isValid())
            qFatal("no folder for the journal");
        const QStorageInfo storage(journalDir.path());
        const int appends = 200;
        const JournalFigures f = measureJournal(journalDir.path(), appends);
        std::printf("One journalled click (one record: two cells, the row's picture and the cursor; append + "
                    "sync to disk), %d appends on %s (%s)\n",
            appends, qPrintable(storage.device()), qPrintable(storage.fileSystemType()));
        std::printf("  median %.3f ms  worst %.3f ms (target under 5 ms)\n", f.median, f.worst);
        const ClickFigures c = measureClicks(journalDir.filePath(QStringLiteral("clicks")), 200);
        std::printf("  %d clicks through the recording command: %.2f journal writes per click (target one)\n", 200,
            c.recordsPerClick);
        std::printf("  click until its values are in the table and its record in the file: median %.3f ms  worst "
                    "%.3f ms\n",
            c.click.median, c.click.worst);
        std::printf("  an input right after it, held until the record is on the disk: median %.3f ms  worst %.3f "
                    "ms\n\n",
            c.nextInput.median, c.nextInput.worst);
        std::fflush(stdout);
    }
    if (application.arguments().contains(QStringLiteral("--journal")))
        return 0;

    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");
    std::printf("Making pictures in %s ...\n", qPrintable(dir.path()));
    std::fflush(stdout);
    const QString jpeg24 = make(dir, QStringLiteral("24mp.jpg"), 6000, 4000, "jpeg");
    const QString bmp24 = make(dir, QStringLiteral("24mp.bmp"), 6000, 4000, "bmp");
    const QString jpeg2 = make(dir, QStringLiteral("2mp.jpg"), 1732, 1155, "jpeg");
    const QString jpeg40 = make(dir, QStringLiteral("40mp.jpg"), 7746, 5164, "jpeg");

    Program program;
    std::printf("\nOpening, from the command to the picture laid out and the thumbnail ready\n");
    std::printf(
        "(median of %d; decode = QImageReader alone on the same file; navigation window shown)\n", runs);
    for (const QString &path : {jpeg24, bmp24}) {
        const OpenFigures f = measureOpen(program, path, runs);
        std::printf("  %-9s decode %7.1f ms  open %7.1f ms  open/decode %.3f (target <= 1.15)\n",
            qPrintable(QFileInfo(path).fileName()), f.decode, f.open, f.open / f.decode);
        std::printf("            first open, creating the picture windows: %.1f ms\n", f.first);
        if (f.peakRatio > 0)
            std::printf("            peak memory above the empty program: %.3f x the decoded %lld bytes "
                        "(target <= 1.15)\n",
                f.peakRatio, f.decodedBytes);
        else
            std::printf("            peak memory: not measurable here (no /proc/self/clear_refs)\n");
    }

    std::printf("\nOne scroll step and one resize of the navigation window (median of many)\n");
    const StepFigures small = measureSteps(program, jpeg2, quick ? 100 : 400);
    const StepFigures large = measureSteps(program, jpeg40, quick ? 100 : 400);
    std::printf("  scroll step  2 MP %.3f ms  40 MP %.3f ms  ratio %.2f (target within 1.5)\n", small.scroll,
        large.scroll, large.scroll / small.scroll);
    std::printf("  navi resize  2 MP %.3f ms  40 MP %.3f ms  ratio %.2f (target within 1.5)\n", small.resize,
        large.resize, large.resize / small.resize);

    jpegRows(quick, runs);
    zoomFigures(quick);

    std::printf("\nLarge scans\n");
    for (const auto &[name, width, height] :
        {std::tuple {"35mp.jpg", 7200, 4861}, std::tuple {"100mp.jpg", 12000, 8334}}) {
        const QString path = make(dir, QLatin1String(name), width, height, "jpeg");
        const double ms = milliseconds([&] { program.open(path); });
        PictureWindow *wing = program.venalis.existingWingWindow();
        const bool opened = wing && wing->picture() && wing->picture()->size() == QSize(width, height);
        std::printf("  %-9s %s in %.0f ms\n", name, opened ? "opens" : "DOES NOT OPEN", ms);
        program.closePicture();
        QFile::remove(path);
    }
    return 0;
}
