/*
 * Hands out 32-bit RGB pictures, placing large ones (on Linux builds with huge-page advice) in
 * their own anonymous mapping that starts on a huge-page boundary. When such a picture's last copy
 * goes, letGo gives its mapping to the PictureMemory it came from as the one spare, and a later
 * allocate of a fitting size takes that spare instead of mapping afresh. Each mapping holds the
 * shared State only weakly, so a picture that outlives its PictureMemory unmaps its own memory.
 * The mutex guards the spare and the reuse count across threads. Small pictures, and builds
 * without mappings, get ordinary QImage memory.
 */
#include "core/picture/picturememory.h"

#include <mutex>
#include <utility>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
#define VENALIS_PICTURE_MAPPINGS 1
#endif

struct PictureMemory::State
{
    std::mutex mutex;
#if defined(VENALIS_PICTURE_MAPPINGS)
    void *spare = nullptr;
    size_t spareLength = 0;
#endif
    int reuses = 0;
};

namespace {
#if defined(VENALIS_PICTURE_MAPPINGS)
// 2 MiB.
constexpr qsizetype hugePage = qsizetype(2) << 20;

struct Mapping
{
    void *start;
    size_t length;
    // The memory the mapping goes back to when its picture is let go; none for unmapping.
    std::weak_ptr<PictureMemory::State> owner;
};

void letGo(void *info)
{
    auto *mapping = static_cast<Mapping *>(info);
    if (const auto owner = mapping->owner.lock()) {
        const std::lock_guard lock(owner->mutex);
        // Only one spare is kept, the larger: this mapping is unmapped when the spare is at least
        // as long, and otherwise replaces it.
        if (owner->spare && owner->spareLength >= mapping->length) {
            munmap(mapping->start, mapping->length);
        } else {
            if (owner->spare)
                munmap(owner->spare, owner->spareLength);
            owner->spare = mapping->start;
            owner->spareLength = mapping->length;
        }
    } else {
        munmap(mapping->start, mapping->length);
    }
    delete mapping;
}

// What a picture of this size needs: its rows, rounded up to huge pages, and one huge page
// more to start on a boundary inside it.
size_t mappingLength(qsizetype size)
{
    // A 5 MiB picture rounds up to 6 MiB, and the extra page makes 8 MiB, so the aligned start
    // still leaves 6 MiB.
    const qsizetype rounded = (size + hugePage - 1) / hugePage * hugePage;
    return size_t(rounded + hugePage);
}

QImage inMapping(
    void *start, size_t length, int width, int height, std::weak_ptr<PictureMemory::State> owner, bool fresh)
{
    const qsizetype stride = qsizetype(width) * 4;
    const qsizetype size = stride * height;
    // Rounds the start up to the next 2 MiB boundary, which the extra huge page in the length
    // leaves room for.
    auto *pixels
        = reinterpret_cast<uchar *>((quintptr(start) + quintptr(hugePage) - 1) & ~quintptr(hugePage - 1));
    // Advice only: where huge pages are off, the picture is in ordinary pages.
    if (fresh)
        madvise(pixels, size_t((size + hugePage - 1) / hugePage * hugePage), MADV_HUGEPAGE);
    auto *mapping = new Mapping {start, length, std::move(owner)};
    // The image does not own the pixels; letGo runs when the last copy of it is released.
    QImage image(pixels, width, height, stride, QImage::Format_RGB32, &letGo, mapping);
    if (image.isNull())
        letGo(mapping);
    return image;
}

QImage mapped(int width, int height, std::weak_ptr<PictureMemory::State> owner)
{
    const size_t length = mappingLength(qsizetype(width) * 4 * height);
    void *start = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED)
        return {};
    return inMapping(start, length, width, height, std::move(owner), true);
}
#endif

bool ownMapping(int width, int height)
{
#if defined(VENALIS_PICTURE_MAPPINGS)
    // 1024 x 512 pixels is exactly 2 MiB and gets its own mapping; one row fewer does not.
    return qsizetype(width) * 4 * height >= hugePage;
#else
    Q_UNUSED(width);
    Q_UNUSED(height);
    return false;
#endif
}
} // namespace

QImage allocatePicture(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
#if defined(VENALIS_PICTURE_MAPPINGS)
    if (ownMapping(width, height))
        return mapped(width, height, {});
#endif
    return QImage(width, height, QImage::Format_RGB32);
}

PictureMemory::PictureMemory()
    : m_state(std::make_shared<State>())
{ }

PictureMemory::~PictureMemory()
{
#if defined(VENALIS_PICTURE_MAPPINGS)
    const std::lock_guard lock(m_state->mutex);
    if (m_state->spare)
        munmap(m_state->spare, m_state->spareLength);
    m_state->spare = nullptr;
#endif
}

QImage PictureMemory::allocate(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    if (!ownMapping(width, height))
        return allocatePicture(width, height);
#if defined(VENALIS_PICTURE_MAPPINGS)
    const size_t length = mappingLength(qsizetype(width) * 4 * height);
    {
        std::unique_lock lock(m_state->mutex);
        // The spare fits when it is at least as long as needed but not more than twice as long: a
        // 40 MiB need takes a spare of 40 to 80 MiB, and a longer spare stays where it is.
        if (m_state->spare && length <= m_state->spareLength && 2 * length >= m_state->spareLength) {
            void *start = std::exchange(m_state->spare, nullptr);
            const size_t spareLength = std::exchange(m_state->spareLength, 0);
            ++m_state->reuses;
            // Unlocked before the image is built, since a failed build calls letGo, which takes
            // the same mutex.
            lock.unlock();
            return inMapping(start, spareLength, width, height, m_state, false);
        }
    }
    return mapped(width, height, m_state);
#else
    return allocatePicture(width, height);
#endif
}

void PictureMemory::releaseSpare()
{
#if defined(VENALIS_PICTURE_MAPPINGS)
    const std::lock_guard lock(m_state->mutex);
    if (!m_state->spare)
        return;
#if defined(MADV_FREE)
    // The kernel takes the pages when it needs them; a write before that keeps them.
    if (madvise(m_state->spare, m_state->spareLength, MADV_FREE) == 0)
        return;
#endif
    munmap(m_state->spare, m_state->spareLength);
    m_state->spare = nullptr;
    m_state->spareLength = 0;
#endif
}

qsizetype PictureMemory::spareBytes() const
{
#if defined(VENALIS_PICTURE_MAPPINGS)
    const std::lock_guard lock(m_state->mutex);
    return m_state->spare ? qsizetype(m_state->spareLength) : 0;
#else
    return 0;
#endif
}

int PictureMemory::reuses() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->reuses;
}
