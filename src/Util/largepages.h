#pragma once

#include <cstddef>

namespace Util {

// LargePages: memory for the big arrays that live as long as a volume (cells,
// fronts, face and vertex arrays). A block of at least blockThreshold bytes is
// mapped fresh, aligned to 2 MB and marked for transparent huge pages, so the
// kernel backs it with large pages where it offers them on request: touching
// fresh memory then costs one fault per 2 MB instead of one per 4 KB, and
// passes that jump between distant cells miss the page tables far less often.
// A block of at least keptThreshold bytes but below blockThreshold is mapped
// in small pages; smaller blocks come from the ordinary heap. A released
// mapped block is kept, up to keptBytesLimit() bytes and 1024 blocks in all,
// and handed out again for a request of its size: the lists and bitmaps of a
// pass are made afresh at every step, and the heap would give their pages
// back to the kernel and fault them in again each time. The memory is not
// initialised: a block may hold what its last user left in it.
class LargePages
{
public:
    static constexpr std::size_t pageSize = std::size_t(2) << 20;
    static constexpr std::size_t blockThreshold = std::size_t(1) << 20;
    static constexpr std::size_t keptThreshold = std::size_t(64) << 10;

    // Throws std::bad_alloc when no memory is left.
    static void* allocate(std::size_t bytes);
    // The most released memory kept for reuse: an eighth of the machine's
    // memory, at least 1 GB.
    static std::size_t keptBytesLimit();

    // bytes as given to allocate.
    static void release(void* block, std::size_t bytes) noexcept;
    // The released memory kept now.
    static std::size_t keptBytes();
    // Unmaps every kept block.
    static void releaseKept() noexcept;
};

} // namespace Util
