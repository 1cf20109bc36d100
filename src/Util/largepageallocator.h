#pragma once

#include "Util/largepages.h"

#include <cstddef>
#include <limits>
#include <new>

namespace Util {

// LargePageAllocator: a standard allocator over LargePages, for containers
// that can grow to volume size (fronts, change lists, face arrays).
template <typename T> class LargePageAllocator
{
public:
    using value_type = T;

    LargePageAllocator() noexcept = default;
    template <typename U> LargePageAllocator(const LargePageAllocator<U>&) noexcept {}

    T* allocate(std::size_t n)
    {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T*>(LargePages::allocate(n * sizeof(T)));
    }

    void deallocate(T* block, std::size_t n) noexcept { LargePages::release(block, n * sizeof(T)); }

    template <typename U> bool operator==(const LargePageAllocator<U>&) const noexcept
    {
        return true;
    }
    template <typename U> bool operator!=(const LargePageAllocator<U>&) const noexcept
    {
        return false;
    }
};

} // namespace Util
