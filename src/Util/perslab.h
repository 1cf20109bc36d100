#pragma once

#include <cstddef>
#include <vector>

namespace Util {

// PerSlab<T>: one item per slab of a pass, each on cache lines of its own.
// The slabs' tasks update their own items at the same time (a front's end,
// a change list's size); items side by side in a plain vector share lines,
// and every such update would then pull the line away from the neighbour's
// thread.
template <typename T> class PerSlab
{
public:
    static constexpr std::size_t lineSize = 64;

    void resize(std::size_t count) { items.resize(count); }
    void clear() { items.clear(); }
    std::size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }

    T& operator[](std::size_t slab) { return items[slab].value; }
    const T& operator[](std::size_t slab) const { return items[slab].value; }

private:
    struct alignas(lineSize) Item
    {
        T value;
    };

    std::vector<Item> items;
};

} // namespace Util
