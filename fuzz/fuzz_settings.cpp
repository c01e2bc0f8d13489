// Fuzzes reading the settings file: any bytes in Venalis.ini must give each window's layout as
// numbers of twips that a screen can hold, or a failure, and every conversion of a stored
// layout to screen pixels must stay defined.
#include "core/screen/pixelrectangle.h"
#include "core/settings/settingsstore.h"
#include "core/settings/startuplayout.h"
#include "core/units/units.h"
#include "fuzzsupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
using fuzz::check;
QTemporaryDir *s_folder = nullptr;
quint64 s_runs = 0;

// Twips per pixel of screens from 1440 down to 48 DPI, and uneven ones.
constexpr double twipsPerPixel[] = {1.0, 7.5, 15.0, 20.0, 30.0, 14.4};

void convertLayout(const QRectF &twips)
{
    for (const double tx : twipsPerPixel) {
        for (const double ty : twipsPerPixel) {
            const QRect pixels = pixelRectangle(twips, tx, ty);
            // Within maximumLayoutTwips, the pixels are the rounded quotients, no end clipped.
            check(std::abs(double(pixels.x()) - twips.x() / tx) <= 0.5, "x in pixels");
            check(std::abs(double(pixels.height()) - twips.height() / ty) <= 0.5, "height in pixels");
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    qInstallMessageHandler(&fuzz::quiet);
    s_folder = new QTemporaryDir(fuzz::memoryFolder() + QStringLiteral("/venalis-fuzz-XXXXXX"));
    if (!s_folder->isValid()) {
        std::fprintf(stderr, "cannot make a folder for the settings\n");
        std::exit(1);
    }
    std::atexit([] { delete s_folder; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A new name every time: QSettings keeps what it read of a file by name, and a file
    // rewritten within the same second may look unchanged to it.
    const QString path = s_folder->filePath(QStringLiteral("Venalis-%1.ini").arg(s_runs++));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            std::exit(1);
        }
    }
    {
        IniSettingsStore store(path);
        store.hasAnyValue();
        for (const char *name : {"frmdata", "frmwing", "Frmnavi", "frmguide"}) {
            const LayoutRead layout = readLayout(store, QLatin1String(name));
            if (layout.twips) {
                const QRectF &twips = *layout.twips;
                for (const double value : {twips.x(), twips.y(), twips.width(), twips.height()})
                    check(
                        std::isfinite(value) && std::abs(value) <= maximumLayoutTwips, "layout within reach");
                convertLayout(twips);
            } else {
                check(
                    layout.failure.code == Failure::TypeMismatch || layout.failure.code == Failure::Overflow,
                    "a bad layout is a type mismatch or an overflow");
            }
        }
        Failure failure;
        for (const char *key : {"frmguidetop", "frmguideleft"}) {
            if (const auto twips = readTwips(store, QLatin1String(key), &failure)) {
                check(std::abs(*twips) <= maximumLayoutTwips, "guide within reach");
                // As the guide converts it: through a 32-bit float.
                roundToInt32(float(*twips) / 15.0);
            }
        }
        for (const char *key : {"guideontop", "navitop"})
            readBoolean(store, QLatin1String(key), &failure);
        // A window written back over whatever the file held, keys in any case.
        if (!store.write(QStringLiteral("frmdatatop"), QStringLiteral("825")))
            check(store.read(QStringLiteral("FRMDATATOP")) == QLatin1String("825"),
                "a written value reads back");
    }
    QFile::remove(path);
    return 0;
}
