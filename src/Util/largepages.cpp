#include "Util/largepages.h"

#include "Util/physicalmemory.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace Util {

namespace {

// Whole pages of the given size, a power of two.
std::size_t roundedUp(std::size_t bytes, std::size_t page = LargePages::pageSize)
{
    return (bytes + page - 1) & ~(page - 1);
}

// A middle block takes whole small pages.
constexpr std::size_t smallPage = 4096;

bool isMiddle(std::size_t bytes)
{
    return bytes >= LargePages::keptThreshold && bytes < LargePages::blockThreshold;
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

// Blocks given back, kept mapped for the next request of their size: the
// pages of a fresh block cost the kernel a fault, a zeroing and often an
// assembly of free memory into large pages, while a kept block is ready.
// Volumes come and go in one size (undo, clone, batch runs), and so do the
// lists of the passes over them. The oldest kept blocks are unmapped first
// once more than the limit is kept.
class KeptBlocks
{
public:
    // The base of a kept block of exactly size bytes, or null.
    void* take(std::size_t size)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto it = blocks.end(); it != blocks.begin();) {
            --it;
            if (it->size == size) {
                void* base = it->base;
                keptBytes -= size;
                blocks.erase(it);
                return base;
            }
        }
        return nullptr;
    }

    void give(void* base, std::size_t size) noexcept
    {
        std::vector<Block> dropped;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (size > LargePages::keptBytesLimit()) {
                dropped.push_back(Block{base, size});
            } else {
                try {
                    blocks.push_back(Block{base, size});
                    keptBytes += size;
                } catch (...) {
                    munmap(base, size);
                    return;
                }
                std::size_t oldest = 0;
                while (keptBytes > LargePages::keptBytesLimit() ||
                       blocks.size() - oldest > maxBlocks) {
                    keptBytes -= blocks[oldest].size;
                    munmap(blocks[oldest].base, blocks[oldest].size);
                    ++oldest;
                }
                blocks.erase(blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t>(oldest));
            }
        }
        for (const Block& block : dropped)
            munmap(block.base, block.size);
    }

    std::size_t bytes()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return keptBytes;
    }

    void clear() noexcept
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const Block& block : blocks)
            munmap(block.base, block.size);
        blocks.clear();
        keptBytes = 0;
    }

private:
    struct Block
    {
        void* base;
        std::size_t size;
    };
    static constexpr std::size_t maxBlocks = 1024;

    std::mutex mutex;
    std::vector<Block> blocks;
    std::size_t keptBytes = 0;
};

KeptBlocks& keptBlocks()
{
    // Never destroyed: blocks may be given back while the program ends.
    static KeptBlocks* const kept = new KeptBlocks();
    return *kept;
}

// Fresh memory of size bytes; throws std::bad_alloc when none is left.
void* mapFresh(std::size_t size)
{
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED && keptBlocks().bytes() != 0) {
        // The blocks kept for reuse may be what stands in the way.
        keptBlocks().clear();
        block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    }
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    return block;
}

} // namespace

void* LargePages::allocate(std::size_t bytes)
{
    if (isMiddle(bytes)) {
        const std::size_t size = roundedUp(bytes, smallPage);
        if (void* kept = keptBlocks().take(size))
            return kept;
        return mapFresh(size);
    }
    if (bytes < blockThreshold)
        return ::operator new(bytes == 0 ? 1 : bytes);
    std::size_t colour = nextColour();
    std::size_t size = roundedUp(bytes + colour);
    if (size < bytes)
        throw std::bad_alloc();
    if (void* kept = keptBlocks().take(size))
        return static_cast<char*>(kept) + colour;
    // A kept block one large page shorter serves without the offset.
    if (roundedUp(bytes) != size) {
        if (void* kept = keptBlocks().take(roundedUp(bytes)))
            return kept;
    }
    // Map one large page more than needed and cut off what lies outside the
    // aligned block, so the block starts on a large-page boundary.
    const std::size_t mapped = size + pageSize;
    void* raw = mapFresh(mapped);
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
    if (isMiddle(bytes)) {
        keptBlocks().give(block, roundedUp(bytes, smallPage));
        return;
    }
    if (bytes < blockThreshold) {
        ::operator delete(block);
        return;
    }
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(block);
    const std::size_t colour = address & (pageSize - 1);
    keptBlocks().give(reinterpret_cast<void*>(address - colour), roundedUp(bytes + colour));
}

std::size_t LargePages::keptBytesLimit()
{
    static const std::size_t limit = [] {
        const std::uint64_t eighth = Util::PhysicalMemory::getBytes() / 8;
        return static_cast<std::size_t>(std::max<std::uint64_t>(eighth, std::uint64_t(1) << 30));
    }();
    return limit;
}

std::size_t LargePages::keptBytes()
{
    return keptBlocks().bytes();
}

void LargePages::releaseKept() noexcept
{
    keptBlocks().clear();
}

} // namespace Util
