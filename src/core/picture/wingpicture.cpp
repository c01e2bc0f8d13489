/*
 * Builds the reduced copies of a decoded picture and keeps them beside it: one thumbnail copy, and
 * a chain of halvings in which each level is made from the level above. makeReduced and
 * makeHalving do all the making under one mutex, and they publish each result through an atomic
 * flag or count with release order. Readers such as reducedIfMade and halvedSoFar therefore take
 * what is published without locking, while reduced and halved make what is missing on the calling
 * thread. makeLevels runs the same steps in order on a helper thread. reducedCopy and halvedCopy
 * add two 8-bit channels at a time, held in the two 16-bit halves of one 32-bit word.
 */
#include "core/picture/wingpicture.h"

#include "core/picture/picturememory.h"
#include "core/units/units.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Halves both sides, rounding down but never below 1, until both are 1. For example, 1000 x 3
// becomes 500 x 1, 250, 125, 62, 31, 15, 7, 3 and 1, which is 9 levels.
int levelsOf(QSize size)
{
    int levels = 0;
    while (size.width() > 1 || size.height() > 1) {
        size = QSize(std::max(1, size.width() / 2), std::max(1, size.height() / 2));
        ++levels;
    }
    return levels;
}

// A null pointer means the work cannot be stopped. Relaxed order is enough because only the flag
// itself is read.
bool stopped(const std::atomic<bool> *stop)
{
    return stop && stop->load(std::memory_order_relaxed);
}
} // namespace

WingPicture::WingPicture(QImage image)
    : m_image(std::move(image))
{
    if (m_image.isNull())
        return;
    // The cap matches the size of m_halvings, so the index level - 1 always stays inside the
    // array.
    m_levels = std::min(levelsOf(m_image.size()), maximumLevels);
    // A picture that fits the thumbnail is its own reduced copy.
    if (std::max(m_image.width(), m_image.height()) <= reducedSide) {
        // The thumbnail shares the picture's pixels through QImage's implicit sharing, so nothing
        // is copied.
        m_reduced = m_image;
        m_reducedMade.store(true, std::memory_order_release);
    }
}

bool WingPicture::makeReduced(const std::atomic<bool> *stop) const
{
    // The flag is checked only after the lock is taken, so two threads asking at the same moment
    // make the copy once: the second one finds the flag set.
    const std::lock_guard lock(m_making);
    if (m_reducedMade.load(std::memory_order_acquire))
        return true;
    QImage made = reducedCopy(m_image, reducedSide, stop);
    // On a stop or when memory runs out, the flag stays unset, so a later call tries again.
    if (made.isNull())
        return false;
    m_reduced = std::move(made);
    // The release store comes after m_reduced is assigned, so any reader that sees the flag with
    // acquire order also sees the finished copy.
    m_reducedMade.store(true, std::memory_order_release);
    return true;
}

const QImage &WingPicture::reduced() const
{
    // For a null picture nothing is made and the null m_reduced is returned. The same null comes
    // back when making fails.
    if (!m_reducedMade.load(std::memory_order_acquire) && !m_image.isNull())
        makeReduced(nullptr);
    return m_reduced;
}

QImage WingPicture::reducedIfMade() const
{
    return m_reducedMade.load(std::memory_order_acquire) ? m_reduced : QImage();
}

bool WingPicture::makeHalving(int level, const std::atomic<bool> *stop) const
{
    const std::lock_guard lock(m_making);
    // The count is read under the lock. A level at or below it already exists, even one that
    // another thread made in the meantime.
    const int made = m_halvingsMade.load(std::memory_order_acquire);
    if (level <= made)
        return true;
    // Only the next level is made here: each comes from the one above.
    Q_ASSERT(level == made + 1);
    // Level 1 comes from the picture itself. Level n comes from level n - 1, which is stored at
    // index n - 2.
    const QImage &above = made == 0 ? m_image : m_halvings[size_t(made) - 1];
    QImage half = halvedCopy(above, stop);
    if (half.isNull())
        return false;
    m_halvings[size_t(level) - 1] = std::move(half);
    // The count is raised only after the image is stored, which publishes both together.
    m_halvingsMade.store(level, std::memory_order_release);
    return true;
}

const QImage &WingPicture::halved(int level) const
{
    // A level beyond the last one is clamped to the last. Zero or a negative level gives the
    // picture itself.
    level = std::min(level, m_levels);
    if (level <= 0)
        return m_image;
    // Each missing level is made in turn, because makeHalving makes only the next one. For
    // example, with 2 kept and level 5 asked, it makes 3, 4 and 5. Levels that another thread made
    // in the meantime return true at once.
    for (int next = halvingsKept() + 1; next <= level; ++next) {
        if (!makeHalving(next, nullptr))
            return halvedSoFar(level);
    }
    return m_halvings[size_t(level) - 1];
}

const QImage &WingPicture::halvedSoFar(int level, int *madeLevel) const
{
    // For example, with level 5 asked and 3 kept, level 3 is given. With level -1 asked, level 0
    // is given.
    const int given = std::clamp(std::min(level, halvingsKept()), 0, m_levels);
    if (madeLevel)
        *madeLevel = given;
    return given == 0 ? m_image : m_halvings[size_t(given) - 1];
}

bool WingPicture::makeLevels(const std::atomic<bool> &stop, const std::function<void()> &made) const
{
    // A null picture has nothing to make, so it counts as done.
    if (m_image.isNull())
        return true;
    // The thumbnail is made before any halving, and `made` is called once for it and then once for
    // each halving.
    if (!m_reducedMade.load(std::memory_order_acquire)) {
        if (!makeReduced(&stop))
            return false;
        if (made)
            made();
    }
    for (int level = halvingsKept() + 1; level <= m_levels; ++level) {
        // The stop flag is checked before each level as well as every 64 rows inside the copy.
        if (stopped(&stop) || !makeHalving(level, &stop))
            return false;
        if (made)
            made();
    }
    return true;
}

namespace {
// These three formats hold one QRgb per pixel, so their scan lines can be read directly as QRgb.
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
            // The s-th sample sits at fraction (s + 0.5) / samples of block r. For example, with
            // source 10, reduced 4 and 3 samples, block 0 gives 0, 1, 2 and block 1 gives 2, 3, 4.
            // The clamp keeps each position inside the line.
            const double at = (r + (s + 0.5) / samples) * source / reduced;
            positions.push_back(std::clamp(int(at), 0, source - 1));
        }
    }
    return positions;
}
} // namespace

QImage reducedCopy(const QImage &image, int side, const std::atomic<bool> *stop)
{
    if (image.isNull() || side <= 0)
        return {};
    const int w = image.width();
    const int h = image.height();
    if (std::max(w, h) <= side)
        return image;

    // The longer side is mapped to `side`. For example, 4000 x 3000 with side 1024 gives a scale
    // of 0.256 and a size of 1024 x 768.
    const double scale = double(side) / std::max(w, h);
    const int rw = std::clamp(int(roundHalfEven(w * scale)), 1, side);
    const int rh = std::clamp(int(roundHalfEven(h * scale)), 1, side);
    // The block size is rounded up and capped at 3 samples. In the example above, both (4000 +
    // 1023) / 1024 and (3000 + 767) / 768 are 4, so both become 3, for 9 samples per pixel.
    const int sx = std::clamp((w + rw - 1) / rw, 1, 3);
    const int sy = std::clamp((h + rh - 1) / rh, 1, 3);
    const std::vector<int> xs = samplePositions(w, rw, sx);
    const std::vector<int> ys = samplePositions(h, rh, sy);

    const bool direct = isDirect32(image.format());
    const QImage::Format format = direct ? image.format()
        : image.hasAlphaChannel()        ? QImage::Format_ARGB32_Premultiplied
                                         : QImage::Format_RGB32;
    QImage reduced(rw, rh, format);
    // Null when memory for the copy ran out.
    if (reduced.isNull())
        return {};

    // Two channels to a 32-bit word (red and blue, alpha and green), 16 bits each: at most
    // 9 samples of 255 add up to well below 65536.
    std::vector<quint32> redBlue(static_cast<size_t>(rw));
    std::vector<quint32> alphaGreen(static_cast<size_t>(rw));
    QImage line; // one source line in a 32-bit format, for pictures stored otherwise
    const quint32 count = quint32(sx * sy);
    const quint32 half = count / 2;
    // The rounded mean of a channel's sum, looked up: a division for each channel of each
    // pixel costs more than all the sampling.
    std::vector<uchar> mean(size_t(255 * count + 1));
    // The table covers every sum that count values of 0 to 255 can make. For example, with count 9
    // and half 4, a sum of 13 gives (13 + 4) / 9 = 1.
    for (quint32 sum = 0; sum < mean.size(); ++sum)
        mean[sum] = uchar((sum + half) / count);
    for (int ry = 0; ry < rh; ++ry) {
        if (ry % 64 == 0 && stopped(stop))
            return {};
        std::fill(redBlue.begin(), redBlue.end(), 0u);
        std::fill(alphaGreen.begin(), alphaGreen.end(), 0u);
        for (int j = 0; j < sy; ++j) {
            const int y = ys[size_t(ry) * sy + j];
            const QRgb *source;
            if (direct) {
                source = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            } else {
                // Only one source line is converted at a time, so the extra memory is a single
                // line rather than a converted copy of the whole picture.
                line = image.copy(0, y, w, 1).convertToFormat(format);
                source = reinterpret_cast<const QRgb *>(line.constScanLine(0));
            }
            const int *x = xs.data();
            for (int rx = 0; rx < rw; ++rx) {
                quint32 rb = 0;
                quint32 ag = 0;
                for (int i = 0; i < sx; ++i) {
                    const QRgb pixel = source[*x++];
                    // The mask keeps bits 16-23 and 0-7 in separate 16-bit halves. After the shift
                    // by 8, alpha and green fall into the same places.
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
            // Red is the high half of rb, green the low half of ag, blue the low half of rb, and
            // alpha the high half of ag.
            target[rx] = qRgba(mean[rb >> 16], mean[ag & 0xffffu], mean[rb & 0xffffu], mean[ag >> 16]);
        }
    }
    return reduced;
}

QImage halvedCopy(const QImage &image, const std::atomic<bool> *stop)
{
    if (image.isNull())
        return {};
    // An odd side drops its last row or column. For example, 5 x 3 gives 2 x 1.
    const int w = std::max(1, image.width() / 2);
    const int h = std::max(1, image.height() / 2);
    // Each pixel averages its 2 x 2 block.
    const QImage source = isDirect32(image.format())
        ? image
        : image.convertToFormat(
            image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // A large halving in memory that faults in as cheaply as the picture's own.
    QImage half
        = source.format() == QImage::Format_RGB32 ? allocatePicture(w, h) : QImage(w, h, source.format());
    // allocatePicture makes only Format_RGB32, so other formats get a plain QImage. Either one is
    // null when memory ran out.
    if (half.isNull())
        return {};
    // For a side of 1, the offset is 0, so the same pixel is read twice and every read stays
    // inside the line.
    const int sx = image.width() > 1 ? 1 : 0;
    const int sy = image.height() > 1 ? 1 : 0;
    for (int y = 0; y < h; ++y) {
        if (y % 64 == 0 && stopped(stop))
            return {};
        const auto *top = reinterpret_cast<const QRgb *>(source.constScanLine(2 * y));
        const auto *bottom = reinterpret_cast<const QRgb *>(source.constScanLine(2 * y + sy));
        auto *target = reinterpret_cast<QRgb *>(half.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb a = top[2 * x], b = top[2 * x + sx], c = bottom[2 * x], d = bottom[2 * x + sx];
            const quint32 rb
                = (a & 0x00ff00ffu) + (b & 0x00ff00ffu) + (c & 0x00ff00ffu) + (d & 0x00ff00ffu) + 0x00020002u;
            const quint32 ag = ((a >> 8) & 0x00ff00ffu) + ((b >> 8) & 0x00ff00ffu) + ((c >> 8) & 0x00ff00ffu)
                + ((d >> 8) & 0x00ff00ffu) + 0x00020002u;
            // The mask after the shift clears the bits that the upper half moved into the lower
            // half's byte.
            target[x] = ((rb >> 2) & 0x00ff00ffu) | (((ag >> 2) & 0x00ff00ffu) << 8);
        }
    }
    return half;
}
