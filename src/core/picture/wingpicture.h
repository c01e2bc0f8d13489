// The decoded wing picture: one full-size copy, shared by the picture window and the
// navigation thumbnail, with its reduced copies: a small one the thumbnail is drawn from, and
// the picture halved again and again for drawing it zoomed out. The reduced copies are made
// once, either on a helper thread (makeLevels(), while the windows paint from what exists) or
// on first need by whoever can wait.
#pragma once

#include <QImage>
#include <QSize>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class WingPicture
{
public:
    // The reduced copy fits a square of this many pixels.
    static constexpr int reducedSide = 1024;

    explicit WingPicture(QImage image);

    const QImage &image() const { return m_image; }
    QSize size() const { return m_image.size(); }

    // The thumbnail's copy, made here if it is not there yet.
    const QImage &reduced() const;
    // The same without waiting: null while it is being made.
    QImage reducedIfMade() const;

    // The picture halved `level` times (level 0 is the picture itself), made here from the
    // level above where it is not there yet, and kept: all of them together take a third of
    // the picture's memory at most.
    const QImage &halved(int level) const;
    // Without waiting: the picture halved `level` times if that is made, else the most halved
    // one made so far (the picture itself at worst). `madeLevel` receives the level given.
    const QImage &halvedSoFar(int level, int *madeLevel = nullptr) const;
    // How many halvings are made now.
    int halvingsKept() const { return m_halvingsMade.load(std::memory_order_acquire); }
    // How many halvings there are once all are made: down to a single pixel.
    int halvingLevels() const { return m_levels; }

    // Makes the thumbnail's copy, then every halving, on the calling thread (a helper's),
    // calling `made` after each; stops between rows once `stop` is set. Any thread may read
    // the copies meanwhile. Returns whether all were made.
    bool makeLevels(const std::atomic<bool> &stop, const std::function<void()> &made = {}) const;

private:
    bool makeHalving(int level, const std::atomic<bool> *stop) const;
    bool makeReduced(const std::atomic<bool> *stop) const;

    QImage m_image;
    int m_levels = 0;
    // Written once each, under m_making, before the count or flag that publishes it; read
    // without a lock once published.
    mutable std::mutex m_making;
    mutable QImage m_reduced;
    mutable std::atomic<bool> m_reducedMade = false;
    static constexpr int maximumLevels = 32;
    mutable std::array<QImage, maximumLevels> m_halvings;
    mutable std::atomic<int> m_halvingsMade = 0;
};

using SharedWingPicture = std::shared_ptr<const WingPicture>;

// A copy that fits a square of `side` pixels, keeping the proportions. Each reduced pixel
// averages an even grid of up to 3 x 3 samples of its block: close to a full box filter for
// a thumbnail, at a cost set by the reduced size, not the picture's. A picture that fits
// already is returned as it is (shared, not copied). Null when `stop` was set on the way.
QImage reducedCopy(const QImage &image, int side, const std::atomic<bool> *stop = nullptr);

// The picture at half its width and height (rounded down, at least 1), each pixel the mean of
// its 2 x 2 block, in a 32-bit format. Null when `stop` was set on the way.
QImage halvedCopy(const QImage &image, const std::atomic<bool> *stop = nullptr);
