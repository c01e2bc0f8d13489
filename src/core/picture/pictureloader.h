// Reads a wing picture file. Tells a missing file from a file that is not a readable picture,
// and refuses damaged pictures (cut-off files, which the decoders would fill with grey or
// black) and pictures too large to hold, before they cost memory.
#pragma once

#include "core/desktop/failure.h"

#include <QImage>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>

class PictureMemory;

// The largest picture the program opens: a 200-megapixel scan.
inline constexpr qint64 maximumPicturePixels = 200'000'000;

// The decoders' allocation limit in megabytes: what the largest picture needs at four bytes a
// pixel. Qt refuses anything above 128 MB on its own.
int pictureAllocationLimitMegabytes();

struct PictureLoad
{
    QImage image;
    // FileNotFound, InvalidPicture or PathFileAccess, with a description fit for a box title.
    std::optional<Failure> failure;
};

// Safe to call on several threads at once. JPEG files go through JpegDecoder; the rest
// through Qt's readers.
PictureLoad loadPicture(const QString &path);

// What a load on a worker thread tells and asks while it runs. Every function is called on the
// loading thread.
struct PictureLoadHooks
{
    // Set by another thread to give up: the load then fails with a Cancelled failure.
    const std::atomic<bool> *cancel = nullptr;
    // A JPEG picture, allocated and about to be filled from the top: its pixels are shared
    // with the decoder; only rows below the count given to rowsReady may be read.
    std::function<void(const QImage &arriving)> arriving;
    // How many rows from the top of the arriving picture are final.
    std::function<void(int rows)> rowsReady;
    // Where a JPEG picture's memory comes from (a spare one, say); fresh memory when null.
    PictureMemory *memory = nullptr;
};

// The same load, with a way to follow the rows as they arrive and to cancel it.
PictureLoad loadPicture(const QString &path, const PictureLoadHooks &hooks);

// The failure of a load given up on request.
Failure loadCancelled();

// The refusal of a picture larger than maximumPicturePixels, its header's size in the words.
Failure pictureTooLarge(qint64 width, qint64 height);

// How a file of this format that ends before its picture does is described.
QString cutOffDescription(const QByteArray &format, qint64 size);

// For a BMP file's first bytes and the file's size: a description of the shortfall when the
// pixel data the header announces does not fit in the file, nothing otherwise (also for
// compressed or unknown layouts; cutOffShortfall follows run-length coded ones).
std::optional<QString> bmpShortfall(const QByteArray &header, qint64 fileSize);

// For a picture file's bytes and its format as the decoders name it: a description of the cut
// when the file ends before the picture it holds does, nothing otherwise. Only for the formats
// whose decoders show such a file as a whole picture without a word: a JPEG cut between two of
// its scans or inside a marker, a run-length coded BMP, a GIF and an XBM. Other damage, and
// files these walks cannot follow, are left to the decoders.
std::optional<QString> cutOffShortfall(const QByteArray &format, const QByteArray &bytes);
