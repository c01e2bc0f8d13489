/*
 * Keeps a picture together with a reduced copy whose longer side fits a given number of pixels.
 * For each reduced pixel, the reduction reads up to four evenly spread source columns in each of
 * up to four rows and averages the channels of those samples. A reduced pixel therefore stands for
 * a block of the source without every pixel of that block being read. Pictures in a direct 32-bit
 * RGB format are read in place; any other format is converted one source line at a time.
 */
#include "view/wingpicture.h"

#include "shell/units.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The reduced copy is made once, from the image already moved into m_image, so m_image has to be
// declared before m_reduced for this to read a filled image.
WingPicture::WingPicture(QImage image)
    : m_image(std::move(image))
    , m_reduced(reducedCopy(m_image, reducedSide))
{ }

namespace {
bool isDirect32(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied;
}

// Sample positions along one axis: for each reduced pixel, `samples` source positions spread
// evenly over its block.
std::vector<int> samplePositions(int source, int reduced, int samples)
{
    std::vector<int> positions;
    positions.reserve(size_t(reduced) * samples);
    for (int r = 0; r < reduced; ++r) {
        for (int s = 0; s < samples; ++s) {
            // For a 1000-pixel source reduced to 200 with 4 samples, block 0 spans 0 to 5. The
            // samples fall at 0.625, 1.875, 3.125 and 4.375, so columns 0, 1, 3 and 4 are read.
            const double at = (r + (s + 0.5) / samples) * source / reduced;
            positions.push_back(std::clamp(int(at), 0, source - 1));
        }
    }
    return positions;
}
} // namespace

QImage reducedCopy(const QImage &image, int side)
{
    if (image.isNull() || side <= 0)
        return {};
    const int w = image.width();
    const int h = image.height();
    // A picture that already fits is returned unchanged and never enlarged.
    if (std::max(w, h) <= side)
        return image;

    const double scale = double(side) / std::max(w, h);
    // Each side keeps at least one pixel: a 4000 by 10 picture with side 200 gives 0.5 for the
    // height, which rounds to 0 and is clamped to 1.
    const int rw = std::clamp(int(roundHalfEven(w * scale)), 1, side);
    const int rh = std::clamp(int(roundHalfEven(h * scale)), 1, side);
    // The block size along each axis is rounded up and capped at four, so at most 16 source pixels
    // feed one reduced pixel.
    const int sx = std::clamp((w + rw - 1) / rw, 1, 4);
    const int sy = std::clamp((h + rh - 1) / rh, 1, 4);
    const std::vector<int> xs = samplePositions(w, rw, sx);
    const std::vector<int> ys = samplePositions(h, rh, sy);

    const bool direct = isDirect32(image.format());
    const QImage::Format format = direct ? image.format()
        : image.hasAlphaChannel()        ? QImage::Format_ARGB32_Premultiplied
                                         : QImage::Format_RGB32;
    QImage reduced(rw, rh, format);
    if (reduced.isNull())
        return {};

    // Four running sums per reduced column (red, green, blue, alpha). Sixteen samples of at most
    // 255 each stay far inside 32 bits.
    std::vector<quint32> sums(size_t(rw) * 4);
    QImage line; // one source line in a 32-bit format, for pictures stored otherwise
    const quint32 count = quint32(sx * sy);
    for (int ry = 0; ry < rh; ++ry) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int j = 0; j < sy; ++j) {
            const int y = ys[size_t(ry) * sy + j];
            const QRgb *source;
            if (direct) {
                source = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            } else {
                line = image.copy(0, y, w, 1).convertToFormat(format);
                source = reinterpret_cast<const QRgb *>(line.constScanLine(0));
            }
            const int *x = xs.data();
            quint32 *sum = sums.data();
            for (int rx = 0; rx < rw; ++rx, sum += 4) {
                for (int i = 0; i < sx; ++i) {
                    const QRgb pixel = source[*x++];
                    sum[0] += qRed(pixel);
                    sum[1] += qGreen(pixel);
                    sum[2] += qBlue(pixel);
                    sum[3] += qAlpha(pixel);
                }
            }
        }
        auto *target = reinterpret_cast<QRgb *>(reduced.scanLine(ry));
        const quint32 half = count / 2;
        for (int rx = 0; rx < rw; ++rx) {
            const quint32 *sum = sums.data() + size_t(rx) * 4;
            // Adding half the sample count before dividing rounds each mean to the nearest whole
            // value.
            target[rx] = qRgba(int((sum[0] + half) / count), int((sum[1] + half) / count),
                int((sum[2] + half) / count), int((sum[3] + half) / count));
        }
    }
    return reduced;
}
