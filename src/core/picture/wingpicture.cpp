#include "core/picture/wingpicture.h"

#include "core/shell/units.h"

#include <algorithm>
#include <cmath>
#include <vector>

WingPicture::WingPicture(QImage image)
    : m_image(std::move(image))
{ }

const QImage &WingPicture::reduced() const
{
    // Made when the thumbnail first needs it: a hidden navigation window costs nothing.
    if (m_reduced.isNull() && !m_image.isNull())
        m_reduced = reducedCopy(m_image, reducedSide);
    return m_reduced;
}

const QImage &WingPicture::halved(int level) const
{
    if (level <= 0 || m_image.isNull())
        return m_image;
    while (int(m_halvings.size()) < level) {
        const QImage &above = m_halvings.empty() ? m_image : m_halvings.back();
        if (above.width() <= 1 && above.height() <= 1)
            return above;
        m_halvings.push_back(halvedCopy(above));
    }
    return m_halvings[size_t(level) - 1];
}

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
    if (std::max(w, h) <= side)
        return image;

    const double scale = double(side) / std::max(w, h);
    const int rw = std::clamp(int(roundHalfEven(w * scale)), 1, side);
    const int rh = std::clamp(int(roundHalfEven(h * scale)), 1, side);
    const int sx = std::clamp((w + rw - 1) / rw, 1, 3);
    const int sy = std::clamp((h + rh - 1) / rh, 1, 3);
    const std::vector<int> xs = samplePositions(w, rw, sx);
    const std::vector<int> ys = samplePositions(h, rh, sy);

    const bool direct = isDirect32(image.format());
    const QImage::Format format = direct ? image.format()
        : image.hasAlphaChannel()        ? QImage::Format_ARGB32_Premultiplied
                                         : QImage::Format_RGB32;
    QImage reduced(rw, rh, format);
    if (reduced.isNull())
        return {};

    // Two channels to a 32-bit word (red and blue, alpha and green), 16 bits each: at most
    // 9 samples of 255 add up to well below 65536.
    std::vector<quint32> redBlue(static_cast<size_t>(rw));
    std::vector<quint32> alphaGreen(static_cast<size_t>(rw));
    QImage line; // one source line in a 32-bit format, for pictures stored otherwise
    const quint32 count = quint32(sx * sy);
    const quint32 half = count / 2;
    for (int ry = 0; ry < rh; ++ry) {
        std::fill(redBlue.begin(), redBlue.end(), 0u);
        std::fill(alphaGreen.begin(), alphaGreen.end(), 0u);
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
            for (int rx = 0; rx < rw; ++rx) {
                quint32 rb = 0;
                quint32 ag = 0;
                for (int i = 0; i < sx; ++i) {
                    const QRgb pixel = source[*x++];
                    rb += pixel & 0x00ff00ffu;
                    ag += (pixel >> 8) & 0x00ff00ffu;
                }
                redBlue[size_t(rx)] += rb;
                alphaGreen[size_t(rx)] += ag;
            }
        }
        auto *target = reinterpret_cast<QRgb *>(reduced.scanLine(ry));
        for (int rx = 0; rx < rw; ++rx) {
            const quint32 rb = redBlue[size_t(rx)];
            const quint32 ag = alphaGreen[size_t(rx)];
            target[rx] = qRgba(int(((rb >> 16) + half) / count), int(((ag & 0xffffu) + half) / count),
                int(((rb & 0xffffu) + half) / count), int(((ag >> 16) + half) / count));
        }
    }
    return reduced;
}

QImage halvedCopy(const QImage &image)
{
    if (image.isNull())
        return {};
    const int w = std::max(1, image.width() / 2);
    const int h = std::max(1, image.height() / 2);
    // Each pixel averages its 2 x 2 block.
    const QImage source = isDirect32(image.format())
        ? image
        : image.convertToFormat(
            image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    QImage half(w, h, source.format());
    if (half.isNull())
        return {};
    const int sx = image.width() > 1 ? 1 : 0;
    const int sy = image.height() > 1 ? 1 : 0;
    for (int y = 0; y < h; ++y) {
        const auto *top = reinterpret_cast<const QRgb *>(source.constScanLine(2 * y));
        const auto *bottom = reinterpret_cast<const QRgb *>(source.constScanLine(2 * y + sy));
        auto *target = reinterpret_cast<QRgb *>(half.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb a = top[2 * x], b = top[2 * x + sx], c = bottom[2 * x], d = bottom[2 * x + sx];
            const quint32 rb
                = (a & 0x00ff00ffu) + (b & 0x00ff00ffu) + (c & 0x00ff00ffu) + (d & 0x00ff00ffu) + 0x00020002u;
            const quint32 ag = ((a >> 8) & 0x00ff00ffu) + ((b >> 8) & 0x00ff00ffu) + ((c >> 8) & 0x00ff00ffu)
                + ((d >> 8) & 0x00ff00ffu) + 0x00020002u;
            target[x] = ((rb >> 2) & 0x00ff00ffu) | (((ag >> 2) & 0x00ff00ffu) << 8);
        }
    }
    return half;
}
