#include "core/picture/picturememory.h"

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

namespace {
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
constexpr qsizetype hugePage = qsizetype(2) << 20;

struct Mapping
{
    void *start;
    size_t length;
};

void unmap(void *info)
{
    auto *mapping = static_cast<Mapping *>(info);
    munmap(mapping->start, mapping->length);
    delete mapping;
}
#endif
} // namespace

QImage allocatePicture(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    const qsizetype stride = qsizetype(width) * 4;
    const qsizetype size = stride * height;
    if (size >= hugePage) {
        const qsizetype rounded = (size + hugePage - 1) / hugePage * hugePage;
        // One huge page more than needed, to start on a boundary inside it.
        const size_t length = size_t(rounded + hugePage);
        void *start = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (start == MAP_FAILED)
            return {};
        auto *pixels
            = reinterpret_cast<uchar *>((quintptr(start) + quintptr(hugePage) - 1) & ~quintptr(hugePage - 1));
        // Advice only: where huge pages are off, the picture is in ordinary pages.
        madvise(pixels, size_t(rounded), MADV_HUGEPAGE);
        auto *mapping = new Mapping {start, length};
        QImage image(pixels, width, height, stride, QImage::Format_RGB32, &unmap, mapping);
        if (image.isNull())
            unmap(mapping);
        return image;
    }
#endif
    return QImage(width, height, QImage::Format_RGB32);
}
