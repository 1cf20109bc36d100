/*
 * Replaces the global operator new and delete with versions on malloc and free that keep a live
 * total and its peak in two atomics. Blocks count at their usable size, which delete can ask for
 * again, so no size is stored.
 */
#include "heapcounter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> live(0);
std::atomic<std::size_t> peak(0);

} // namespace

void* operator new(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    const std::size_t now = live += malloc_usable_size(p);
    std::size_t seen = peak.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once the peak is at least now.
    while (now > seen && !peak.compare_exchange_weak(seen, now))
        ;
    return p;
}

void operator delete(void* p) noexcept
{
    if (!p)
        return;
    live -= malloc_usable_size(p);
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}

namespace HeapCounter {

std::size_t liveBytes()
{
    return live;
}

std::size_t peakBytes()
{
    return peak;
}

std::size_t startPeak()
{
    const std::size_t now = live;
    peak = now;
    return now;
}

} // namespace HeapCounter
