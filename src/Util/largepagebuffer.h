#pragma once

#include "Util/largepages.h"

#include <cstddef>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

namespace Util {

// LargePageBuffer: a fixed-size array of plain records in LargePages memory,
// allocated but not constructed, so that the threads of a slab pass can
// construct (and so first touch) the part each of them will work on.
template <typename T> class LargePageBuffer
{
    static_assert(std::is_trivially_destructible<T>::value,
                  "records are released without destruction");

public:
    LargePageBuffer() = default;
    explicit LargePageBuffer(std::size_t count)
    {
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_alloc();
        items = static_cast<T*>(LargePages::allocate(count * sizeof(T)));
        itemCount = count;
    }
    ~LargePageBuffer() { LargePages::release(items, itemCount * sizeof(T)); }

    LargePageBuffer(LargePageBuffer&& other) noexcept
        : items(std::exchange(other.items, nullptr)), itemCount(std::exchange(other.itemCount, 0))
    {
    }
    LargePageBuffer& operator=(LargePageBuffer&& other) noexcept
    {
        std::swap(items, other.items);
        std::swap(itemCount, other.itemCount);
        return *this;
    }
    LargePageBuffer(const LargePageBuffer&) = delete;
    LargePageBuffer& operator=(const LargePageBuffer&) = delete;

    T* data() { return items; }
    const T* data() const { return items; }
    std::size_t size() const { return itemCount; }
    T& operator[](std::size_t i) { return items[i]; }
    const T& operator[](std::size_t i) const { return items[i]; }

private:
    T* items = nullptr;
    std::size_t itemCount = 0;
};

} // namespace Util
