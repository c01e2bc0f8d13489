#include "core/picture/memoryprefault.h"

#include <algorithm>
#include <atomic>

#if defined(Q_OS_UNIX)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {
// What the helper does in one step: far enough to make a system call worth it, short enough
// to stop soon when asked.
constexpr qsizetype chunkBytes = qsizetype(4) << 20;

qsizetype pageSize()
{
#if defined(Q_OS_UNIX)
    const long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? qsizetype(size) : 4096;
#else
    return 4096;
#endif
}

// Asks the kernel to map [begin, begin + size) writable now. Pages already there, and what
// they hold, stay as they are.
bool populate(uchar *begin, qsizetype size)
{
#if defined(MADV_POPULATE_WRITE)
    return madvise(begin, size_t(size), MADV_POPULATE_WRITE) == 0;
#else
    Q_UNUSED(begin);
    Q_UNUSED(size);
    return false;
#endif
}

// Writes to one byte of each page without changing it: an atomic "or with zero" faults the
// page in for writing and leaves the filler's value in place, whenever the filler writes.
void touch(uchar *begin, qsizetype size, qsizetype page)
{
    for (qsizetype at = 0; at < size; at += page)
        std::atomic_ref<uchar>(begin[at]).fetch_or(uchar(0), std::memory_order_relaxed);
}

// The page-aligned part of [begin, begin + size); the pages at either end are the filler's own.
std::pair<uchar *, qsizetype> alignedPart(uchar *begin, qsizetype size, qsizetype page)
{
    const quintptr start = (quintptr(begin) + quintptr(page) - 1) & ~quintptr(page - 1);
    const quintptr end = (quintptr(begin) + quintptr(size)) & ~quintptr(page - 1);
    if (end <= start)
        return {begin, 0};
    return {reinterpret_cast<uchar *>(start), qsizetype(end - start)};
}
} // namespace

MemoryPrefault::MemoryPrefault(uchar *begin, qsizetype size)
    : m_begin(begin)
    , m_size(size)
{
    if (begin && size > 0)
        m_thread = std::thread([this] { run(); });
}

MemoryPrefault::~MemoryPrefault()
{
    m_stop.store(true, std::memory_order_relaxed);
    if (m_thread.joinable())
        m_thread.join();
}

bool MemoryPrefault::populateNow(uchar *begin, qsizetype size)
{
    const auto [start, length] = alignedPart(begin, size, pageSize());
    return length > 0 && populate(start, length);
}

void MemoryPrefault::run()
{
    const qsizetype page = pageSize();
    const auto [start, length] = alignedPart(m_begin, m_size, page);
    bool kernelPopulates = true;
    for (qsizetype at = 0; at < length && !m_stop.load(std::memory_order_relaxed); at += chunkBytes) {
        const qsizetype size = std::min(chunkBytes, length - at);
        // Older kernels do not know the advice; then the pages are touched one by one.
        if (kernelPopulates && populate(start + at, size))
            continue;
        kernelPopulates = false;
        touch(start + at, size, page);
    }
}
