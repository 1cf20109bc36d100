#pragma once

#include "Util/largepageallocator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Core {
namespace Operations {

// CellIndexSet: a set of cell indexes as the automata use it for fronts and
// hand-offs: filled by insertions during a pass, then sealed once and walked
// in ascending order. Membership of the indexes in one contiguous range (the
// x planes a slab owns) is kept in a bitmap, so an insertion is a bit test and
// an append, with no allocation per cell and no node-based tree. Indexes
// outside that range are accepted as well; their duplicates are removed when
// the set is sealed.
class CellIndexSet
{
public:
    CellIndexSet() = default;

    // Tracks [first, first + count) in the bitmap; empties the set.
    void setRange(unsigned first, unsigned count);
    // Tracks the cells of the x planes [x0, x1), planeSize cells each.
    void setPlanes(unsigned x0, unsigned x1, unsigned planeSize)
    {
        setRange(x0 * planeSize, (x1 - x0) * planeSize);
    }
    // Points the sets of the slab [x0, x1) of a volume sizeX planes long at
    // their planes: both fronts at the slab's own, the hand-offs at the plane
    // just below x0 and the one at x1, where neighbours one plane beyond
    // either end of the slab land (none past the ends of the volume).
    static void setSlabPlanes(unsigned x0, unsigned x1, unsigned sizeX, unsigned planeSize,
                              CellIndexSet& front, CellIndexSet& nextFront,
                              CellIndexSet& toPrevious, CellIndexSet& toNext)
    {
        front.setPlanes(x0, x1, planeSize);
        nextFront.setPlanes(x0, x1, planeSize);
        toPrevious.setPlanes(x0 > 0 ? x0 - 1 : 0, x0, planeSize);
        toNext.setPlanes(x1, x1 < sizeX ? x1 + 1 : x1, planeSize);
    }

    // Adds a cell; returns false when it was already there (for an index
    // outside the tracked range the answer is only known after seal()).
    bool insert(unsigned cell)
    {
        const unsigned offset = cell - first;
        if (offset < count) {
            std::uint64_t& word = bits[offset >> 6];
            const std::uint64_t mask = std::uint64_t(1) << (offset & 63u);
            if (word & mask)
                return false;
            word |= mask;
        } else {
            untracked = true;
        }
        if (!items.empty() && cell <= items.back())
            ordered = false;
        items.push_back(cell);
        return true;
    }

    // The membership bits of the tracked range, to be read where the set
    // does not change: a copy that the compiler can keep in registers.
    struct TrackedBits
    {
        const std::uint64_t* words;
        unsigned first;
        // Whether a cell of the tracked range is in the set.
        bool contains(unsigned cell) const
        {
            const unsigned offset = cell - first;
            return ((words[offset >> 6] >> (offset & 63u)) & 1u) != 0;
        }
    };
    TrackedBits trackedBits() const { return TrackedBits{bits.data(), first}; }

    void clear();

    // Puts the members in ascending order without duplicates; call after the
    // last insertion and before walking the set.
    void seal();

    bool empty() const { return items.empty(); }
    std::size_t size() const { return items.size(); }
    const unsigned* begin() const { return items.data(); }
    const unsigned* end() const { return items.data() + items.size(); }

private:
    std::vector<std::uint64_t, Util::LargePageAllocator<std::uint64_t>> bits;
    std::vector<unsigned, Util::LargePageAllocator<unsigned>> items;
    unsigned first = 0;
    unsigned count = 0;
    bool ordered = true;
    bool untracked = false;
};

} // namespace Operations
} // namespace Core
