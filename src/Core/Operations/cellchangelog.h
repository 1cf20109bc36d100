#pragma once

#include "Util/largepageallocator.h"
#include "Util/perslab.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Core {
namespace Operations {

// CellChangeLog: the cells a simulation wrote, each with its material just
// before that write, in the order of the writes. Every slab of the
// simulation notes into a list of its own and only cells it owns, so the
// slabs note at the same time without a lock and the first note of a cell
// holds its material before the step.
class CellChangeLog
{
public:
    struct Entry
    {
        std::uint32_t cell;
        std::uint32_t before;
    };
    using Entries = std::vector<Entry, Util::LargePageAllocator<Entry>>;

    // Empties the log and gives it one list per slab; called before the
    // slabs start noting.
    void reset(std::size_t slabCount)
    {
        slabs.clear();
        slabs.resize(slabCount);
    }

    void note(unsigned slab, std::uint32_t cell, std::uint32_t before)
    {
        slabs[slab].push_back(Entry{cell, before});
    }

    std::size_t getSlabCount() const { return slabs.size(); }
    Entries& getSlab(std::size_t slab) { return slabs[slab]; }

private:
    Util::PerSlab<Entries> slabs;
};

} // namespace Operations
} // namespace Core
