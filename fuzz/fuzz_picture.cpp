// Fuzzes opening a wing picture the way the open command does: the bytes go to a file (in a
// folder in memory where there is one), loadPicture reads it with all its checks, and a picture
// it accepts is laid out and reduced for the thumbnail as the windows would. A cut-off copy of
// a picture that opens must be refused, or open as the very same picture: anything else is a
// damaged picture shown as if it were whole.
#include "core/picture/pictureloader.h"
#include "core/picture/wingpicture.h"
#include "core/view/pictureviewport.h"
#include "fuzzsupport.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
using fuzz::check;
QTemporaryDir *s_folder = nullptr;
QString s_path;

void writeInput(const char *data, qint64 size)
{
    QFile file(s_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data, size) != size) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(s_path));
        std::exit(1);
    }
}

// Where the input is cut for the cut-off copy: anywhere from its first to its last byte, as
// the bytes decide, so that the fuzzer moves the cut by changing them.
qint64 cutPosition(const uint8_t *data, size_t size)
{
    quint32 hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return 1 + qint64(hash % (size - 1));
}

// Plain-text PNM (P1 to P3) ends in a number; a copy cut inside it is a different number, and
// nothing in the file tells. No check can refuse that, so the cut-off copy is not tried.
bool endsInAPlainNumber(const uint8_t *data, size_t size)
{
    return size >= 2 && data[0] == 'P' && data[1] >= '1' && data[1] <= '3';
}

// XBM is C source text: Qt's reader takes hex values wherever they stand, past braces and
// junk, so a copy cut after an early brace can read as a whole, different picture. The loader
// checks only for the closing brace after the last value; the cut-off copy is not tried.
bool isXbmText(const uint8_t *data, size_t size)
{
    return QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)).startsWith("#define");
}

// A run-length BMP may end its codes early or repeat them in ways the decoder fills in
// without a word; the loader checks that the codes run to an end-of-picture code, but a cut
// that lands on a code boundary can still read as a different whole picture. Not tried.
bool isRunLengthBmp(const uint8_t *data, size_t size)
{
    return size >= 34 && data[0] == 'B' && data[1] == 'M' && (data[30] == 1 || data[30] == 2) && data[31] == 0
        && data[32] == 0 && data[33] == 0;
}

// Big enough for every seed and most of what grows from them; the check loads the picture a
// second time and compares every pixel.
constexpr qint64 cutCheckPixels = 4'000'000;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
    // Kept for the whole run: the image plugins are found and loaded through the application.
    static QGuiApplication app(*argc, *argv);
    // The decoders' warnings are taken by the loader itself.
    qInstallMessageHandler(&fuzz::quiet);
    s_folder = new QTemporaryDir(fuzz::memoryFolder() + QStringLiteral("/venalis-fuzz-XXXXXX"));
    if (!s_folder->isValid()) {
        std::fprintf(stderr, "cannot make a folder for the pictures\n");
        std::exit(1);
    }
    // The name a user's scan most often has; the loader goes by the content anyway.
    s_path = s_folder->filePath(QStringLiteral("wing.jpg"));
    std::atexit([] { delete s_folder; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    writeInput(reinterpret_cast<const char *>(data), qint64(size));
    PictureLoad load = loadPicture(s_path);
    if (load.failure) {
        check(load.image.isNull(), "a refused picture comes without an image");
        // The file is there and readable: only its content can be at fault.
        check(load.failure->code == Failure::InvalidPicture, "a bad picture is an invalid picture");
        check(!load.failure->description.isEmpty(), "a refusal says what is wrong");
        return 0;
    }
    check(!load.image.isNull(), "an accepted picture has pixels");
    const QSize pixels = load.image.size();
    check(qint64(pixels.width()) * pixels.height() <= maximumPicturePixels, "no picture above the limit");

    if (size >= 2 && qint64(pixels.width()) * pixels.height() <= cutCheckPixels
        && !endsInAPlainNumber(data, size) && !isXbmText(data, size) && !isRunLengthBmp(data, size)) {
        writeInput(reinterpret_cast<const char *>(data), cutPosition(data, size));
        const PictureLoad cut = loadPicture(s_path);
        if (!cut.failure) {
            check(cut.image.convertToFormat(QImage::Format_ARGB32)
                    == load.image.convertToFormat(QImage::Format_ARGB32),
                "a cut-off copy is refused or is the same picture");
        }
    }

    // What the windows do with a picture just opened.
    const WingPicture picture(std::move(load.image));
    const QImage &reduced = picture.reduced();
    check(!reduced.isNull(), "every picture has a thumbnail");
    check(std::max(reduced.width(), reduced.height()) <= WingPicture::reducedSide, "the thumbnail fits");

    const ScrollLayout layout = scrollLayout(QSize(800, 600), QSize(17, 17), pixels);
    const ScrollState scroll {std::max(0, layout.horizontal.max), layout.horizontal.max,
        std::max(0, layout.vertical.max), layout.vertical.max};
    const QRectF frame
        = navigationFrame(scroll, QSizeF(reduced.size()), QSizeF(layout.viewportPixels), QSizeF(pixels));
    check(std::isfinite(frame.x()) && std::isfinite(frame.y()) && std::isfinite(frame.width())
            && std::isfinite(frame.height()),
        "the navigation frame is somewhere");
    check(std::isfinite(aspectOuterHeight(3000, pixels)), "the navigation window has a height");
    return 0;
}
