#include "Util/largepages.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace Util {

namespace {

std::size_t roundedUp(std::size_t bytes)
{
    return (bytes + LargePages::pageSize - 1) & ~(LargePages::pageSize - 1);
}

// Blocks that all started on a large-page boundary would map to the same
// cache sets, and lists that grow in step (fronts, change lists) would then
// evict each other at every append. Each block starts a little further into
// its first page, cycling through 16 distinct offsets.
std::size_t nextColour()
{
    static std::atomic<unsigned> counter{0};
    return (counter.fetch_add(1, std::memory_order_relaxed) % 16) * (4096 + 64 * 5);
}

} // namespace

void* LargePages::allocate(std::size_t bytes)
{
    if (bytes < blockThreshold)
        return ::operator new(bytes == 0 ? 1 : bytes);
    const std::size_t colour = nextColour();
    const std::size_t size = roundedUp(bytes + colour);
    if (size < bytes)
        throw std::bad_alloc();
    // Map one large page more than needed and cut off what lies outside the
    // aligned block, so the block starts on a large-page boundary.
    const std::size_t mapped = size + pageSize;
    void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + pageSize - 1) & ~std::uintptr_t(pageSize - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    const std::uintptr_t tail = aligned + size;
    const std::uintptr_t mappedEnd = start + mapped;
    if (mappedEnd > tail)
        munmap(reinterpret_cast<void*>(tail), mappedEnd - tail);
    void* block = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    // Only a hint: a kernel without transparent huge pages gives small ones.
    madvise(block, size, MADV_HUGEPAGE);
#endif
    return static_cast<char*>(block) + colour;
}

void LargePages::release(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    if (bytes < blockThreshold) {
        ::operator delete(block);
        return;
    }
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(block);
    const std::size_t colour = address & (pageSize - 1);
    munmap(reinterpret_cast<void*>(address - colour), roundedUp(bytes + colour));
}

} // namespace Util
