#include "core/picture/jpegdecoder.h"

#include "core/picture/jpegmarkers.h"
#include "core/picture/memoryprefault.h"
#include "core/picture/picturememory.h"
#include "core/picture/pictureloader.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

// libjpeg reports a fault by calling back; the callbacks leave the library with longjmp to the
// step that called it (libjpeg is C: no exception may pass through it). So the steps that call
// libjpeg (the lambdas given to guarded()) hold nothing that needs destroying.
struct JpegDecoder::Private
{
    jpeg_decompress_struct info {};
    jpeg_error_mgr errors {};
    jpeg_source_mgr source {};
    jpeg_progress_mgr progress {};
    std::jmp_buf jump {};
    bool created = false;
    bool started = false;
    // Past the header: in decodeAll().
    bool decoding = false;

    // The data ran out before the end-of-image marker: the file is cut off.
    bool ranDry = false;
    // The first fault libjpeg reported, as its message number and its own words.
    int complaintCode = -1;
    char complaint[JMSG_LENGTH_MAX] = {};
    const std::atomic<bool> *cancel = nullptr;
    bool cancelled = false;

    QByteArray bytes;
    QImage image;
    uchar *pixels = nullptr;
    qsizetype stride = 0;
    // Four inks per pixel, which libjpeg does not turn into colours itself.
    bool cmyk = false;

    ~Private()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }

    Failure refusal() const;
};

namespace {
using Private = JpegDecoder::Private;

Private &owner(j_common_ptr info)
{
    return *static_cast<Private *>(info->client_data);
}

[[noreturn]] void complain(j_common_ptr info)
{
    Private &d = owner(info);
    if (d.complaintCode < 0) {
        d.complaintCode = info->err->msg_code;
        info->err->format_message(info, d.complaint);
    }
    std::longjmp(d.jump, 1);
}

// Warnings that say nothing about the pixels: an odd header field the decoder reads past, and
// stray bytes between the header's segments (a segment whose length is given short), which
// Qt's reader and others accept. Stray bytes after a scan's data may mean it was misread.
bool harmless(const Private &d, int code)
{
    return code == JWRN_ADOBE_XFORM || code == JWRN_JFIF_MAJOR || code == JWRN_NOT_SEQUENTIAL
        || code == JWRN_BOGUS_ICC || (code == JWRN_EXTRANEOUS_DATA && !d.decoding);
}

void errorExit(j_common_ptr info)
{
    complain(info);
}

// Level -1 is a warning: libjpeg would go on with guessed data (grey or repeated blocks for a
// lost part), which must never be measured. Levels 0 and up are traces.
void emitMessage(j_common_ptr info, int level)
{
    if (level < 0 && !harmless(owner(info), info->err->msg_code))
        complain(info);
}

void outputMessage(j_common_ptr) { }

void checkCancel(j_common_ptr info)
{
    Private &d = owner(info);
    if (d.cancel && d.cancel->load(std::memory_order_relaxed)) {
        d.cancelled = true;
        std::longjmp(d.jump, 1);
    }
}

const JOCTET endOfImage[2] = {0xff, JPEG_EOI};

void initSource(j_decompress_ptr) { }

// Past the end of the data: the file is cut off. What follows is an end-of-image marker, as
// libjpeg asks of a source, and no warning: the decoder then says whether the cut fell inside
// a scan's data (its own "premature end of data segment") or elsewhere (refusal() names the cut).
boolean fillInput(j_decompress_ptr info)
{
    owner(reinterpret_cast<j_common_ptr>(info)).ranDry = true;
    info->src->next_input_byte = endOfImage;
    info->src->bytes_in_buffer = sizeof endOfImage;
    return TRUE;
}

void skipInput(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr *source = info->src;
    if (size_t(count) > source->bytes_in_buffer) {
        fillInput(info);
        return;
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= size_t(count);
}

void termSource(j_decompress_ptr) { }

// Runs one libjpeg step; false when libjpeg refused or the decoding was cancelled.
template<typename Step> bool guarded(Private &d, Step &&step)
{
    if (setjmp(d.jump))
        return false;
    step();
    return true;
}

// The inks of Adobe's inverted CMYK, as the usual writers store them, to colours in place.
void inksToColours(uchar *row, int width)
{
    auto *out = reinterpret_cast<QRgb *>(row);
    for (int x = 0; x < width; ++x, row += 4) {
        const int k = row[3];
        out[x] = qRgb(k * row[0] / 255, k * row[1] / 255, k * row[2] / 255);
    }
}
} // namespace

Failure JpegDecoder::Private::refusal() const
{
    if (cancelled)
        return {Failure::Cancelled, QStringLiteral("Opening the picture was cancelled")};
    // A cut inside a scan's data that cost pixels gets libjpeg's own words ("premature end of
    // data segment"); any other cut is named as such, with the file's size.
    if (ranDry && !(complaintCode == JWRN_HIT_MARKER && walkJpegMarkers(bytes).endsInScanData))
        return {Failure::InvalidPicture, cutOffDescription("jpeg", bytes.size())};
    if (complaintCode >= 0)
        return {Failure::InvalidPicture, QString::fromLocal8Bit(complaint)};
    return {Failure::InvalidPicture, QStringLiteral("Not a readable JPEG file")};
}

JpegDecoder::JpegDecoder()
    : d(std::make_unique<Private>())
{ }

JpegDecoder::~JpegDecoder() = default;

std::optional<Failure> JpegDecoder::start(const QByteArray &bytes, PictureMemory *memory)
{
    if (d->created)
        d = std::make_unique<Private>();
    d->bytes = bytes;

    d->info.err = jpeg_std_error(&d->errors);
    d->errors.error_exit = &errorExit;
    d->errors.emit_message = &emitMessage;
    d->errors.output_message = &outputMessage;
    d->info.client_data = d.get();
    d->source.init_source = &initSource;
    d->source.fill_input_buffer = &fillInput;
    d->source.skip_input_data = &skipInput;
    d->source.resync_to_restart = &jpeg_resync_to_restart;
    d->source.term_source = &termSource;
    d->source.next_input_byte = reinterpret_cast<const JOCTET *>(d->bytes.constData());
    d->source.bytes_in_buffer = size_t(d->bytes.size());
    d->progress.progress_monitor = &checkCancel;

    Private &p = *d;
    const bool read = guarded(p, [&p] {
        jpeg_create_decompress(&p.info);
        p.created = true;
        p.info.src = &p.source;
        jpeg_read_header(&p.info, TRUE);
    });
    if (!read)
        return d->refusal();

    const qint64 width = d->info.image_width;
    const qint64 height = d->info.image_height;
    if (width * height > maximumPicturePixels)
        return pictureTooLarge(width, height);

    d->cmyk = d->info.jpeg_color_space == JCS_CMYK || d->info.jpeg_color_space == JCS_YCCK;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    constexpr J_COLOR_SPACE rgb32 = JCS_EXT_BGRA;
#else
    constexpr J_COLOR_SPACE rgb32 = JCS_EXT_ARGB;
#endif
    // Four bytes a pixel in the order of QImage::Format_RGB32, the alpha byte set to 0xff, so
    // that rows go from the decoder to the picture as they are. The slow exact transform and
    // smooth upsampling are the decoder's defaults and what Qt's own reader uses.
    d->info.out_color_space = d->cmyk ? JCS_CMYK : rgb32;
    d->info.dct_method = JDCT_ISLOW;
    d->info.do_fancy_upsampling = TRUE;

    d->image = memory ? memory->allocate(int(width), int(height)) : allocatePicture(int(width), int(height));
    if (d->image.isNull())
        return Failure {Failure::InvalidPicture,
            QStringLiteral("Not enough memory for a %1 x %2 picture").arg(width).arg(height)};
    // Taken once, here, while the decoder holds the only reference: a later bits() on a
    // picture shared with a window would copy it.
    d->pixels = d->image.bits();
    d->stride = d->image.bytesPerLine();
    d->started = true;
    return std::nullopt;
}

QSize JpegDecoder::size() const
{
    return d->image.size();
}

bool JpegDecoder::isProgressive() const
{
    return d->created && jpeg_has_multiple_scans(&d->info);
}

QImage JpegDecoder::image() const
{
    return d->image;
}

std::optional<Failure> JpegDecoder::decodeAll(
    std::atomic<int> &rowsReady, const std::atomic<bool> &cancel, const std::function<void(int)> &batchDone)
{
    rowsReady.store(0, std::memory_order_release);
    if (!d->started)
        return Failure {Failure::InvalidPicture, QStringLiteral("No JPEG picture to decode")};
    d->started = false;
    d->decoding = true;
    d->cancel = &cancel;
    d->info.progress = &d->progress;

    const int width = d->image.width();
    const int height = d->image.height();
    std::vector<JSAMPROW> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[size_t(y)] = d->pixels + qsizetype(y) * d->stride;

    Private &p = *d;
    bool decoded = false;
    {
        const MemoryPrefault prefault(d->pixels, d->stride * height);
        bool going = guarded(p, [&p] { jpeg_start_decompress(&p.info); });
        // A progressive file is read whole here: a cut found now shows no row at all.
        going = going && !p.ranDry;
        while (going && p.info.output_scanline < p.info.output_height) {
            if (cancel.load(std::memory_order_relaxed)) {
                p.cancelled = true;
                going = false;
                break;
            }
            const JDIMENSION first = p.info.output_scanline;
            going = guarded(p, [&p, &rows, first, height] {
                jpeg_read_scanlines(&p.info, rows.data() + first, JDIMENSION(height) - first);
            });
            if (!going)
                break;
            if (p.cmyk) {
                for (JDIMENSION y = first; y < p.info.output_scanline; ++y)
                    inksToColours(rows[y], width);
            }
            rowsReady.store(int(p.info.output_scanline), std::memory_order_release);
            if (batchDone)
                batchDone(int(p.info.output_scanline));
        }
        // Read on to the end-of-image marker: a file cut after its last row is still cut.
        decoded = going && guarded(p, [&p] { jpeg_finish_decompress(&p.info); }) && !p.ranDry;
    }
    d->cancel = nullptr;
    d->info.progress = nullptr;
    if (decoded)
        return std::nullopt;
    jpeg_abort_decompress(&d->info);
    d->image = QImage();
    d->pixels = nullptr;
    return d->refusal();
}
