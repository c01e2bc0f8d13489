// Faults fresh memory in ahead of the code that fills it, on a helper thread, so that the filler
// does not stop at every new page for the kernel to find and clear one.
#pragma once

#include <QtGlobal>
#include <atomic>
#include <thread>

class MemoryPrefault
{
public:
    // Starts on [begin, begin + size) from the front. The filler may write anywhere in it at
    // any time: the helper never changes a byte's value.
    MemoryPrefault(uchar *begin, qsizetype size);
    // Stops the helper where it is and waits for it.
    ~MemoryPrefault();
    MemoryPrefault(const MemoryPrefault &) = delete;
    MemoryPrefault &operator=(const MemoryPrefault &) = delete;

    // Faults the range in on the calling thread, whole; false where the kernel cannot do it in
    // one call (then nothing is done). For callers that want the memory ready before they start.
    static bool populateNow(uchar *begin, qsizetype size);

private:
    void run();

    uchar *m_begin;
    qsizetype m_size;
    std::atomic<bool> m_stop {false};
    std::thread m_thread;
};
