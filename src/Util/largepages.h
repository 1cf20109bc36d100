#pragma once

#include <cstddef>

namespace Util {

// LargePages: memory for the big arrays that live as long as a volume (cells,
// fronts, face and vertex arrays). A block of at least blockThreshold bytes is
// mapped fresh, aligned to 2 MB and marked for transparent huge pages, so the
// kernel backs it with large pages where it offers them on request: touching
// fresh memory then costs one fault per 2 MB instead of one per 4 KB, and
// passes that jump between distant cells miss the page tables far less often.
// Smaller blocks come from the ordinary heap. The memory is not initialised
// (a mapped block reads as zeros).
class LargePages
{
public:
    static constexpr std::size_t pageSize = std::size_t(2) << 20;
    static constexpr std::size_t blockThreshold = std::size_t(1) << 20;

    // Throws std::bad_alloc when no memory is left.
    static void* allocate(std::size_t bytes);
    // bytes as given to allocate.
    static void release(void* block, std::size_t bytes) noexcept;
};

} // namespace Util
