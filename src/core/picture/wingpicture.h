// The decoded wing picture: one full-size copy, shared by the picture window and the
// navigation thumbnail, and a reduced copy that the thumbnail is drawn from so that fitting
// the thumbnail never touches the full picture again.
#pragma once

#include <QImage>
#include <QSize>
#include <memory>
#include <vector>

class WingPicture
{
public:
    // The reduced copy fits a square of this many pixels.
    static constexpr int reducedSide = 1024;

    explicit WingPicture(QImage image);

    const QImage &image() const { return m_image; }
    // Made on first use and kept.
    const QImage &reduced() const;
    QSize size() const { return m_image.size(); }
    // The picture halved `level` times (level 0 is the picture itself), made on first need
    // from the level above and kept: all of them together take a third of the picture's
    // memory at most.
    const QImage &halved(int level) const;
    // How many halvings are kept now.
    int halvingsKept() const { return int(m_halvings.size()); }

private:
    QImage m_image;
    mutable QImage m_reduced;
    mutable std::vector<QImage> m_halvings;
};

using SharedWingPicture = std::shared_ptr<const WingPicture>;

// A copy that fits a square of `side` pixels, keeping the proportions. Each reduced pixel
// averages an even grid of up to 3 x 3 samples of its block: close to a full box filter for
// a thumbnail, at a cost set by the reduced size, not the picture's. A picture that fits
// already is returned as it is (shared, not copied).
QImage reducedCopy(const QImage &image, int side);

// The picture at half its width and height (rounded down, at least 1), each pixel the mean of
// its 2 x 2 block, in a 32-bit format.
QImage halvedCopy(const QImage &image);
