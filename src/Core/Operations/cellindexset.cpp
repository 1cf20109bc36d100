#include "Core/Operations/cellindexset.h"

#include <algorithm>

namespace Core {
namespace Operations {

void CellIndexSet::setRange(unsigned rangeFirst, unsigned rangeCount)
{
    items.clear();
    first = rangeFirst;
    count = rangeCount;
    bits.assign((static_cast<std::size_t>(rangeCount) + 63) / 64, 0);
    ordered = true;
    untracked = false;
}

void CellIndexSet::clear()
{
    // Clearing bit by bit costs the set's size, wiping the bitmap its range;
    // take whichever is less.
    if (items.size() * 16 >= bits.size()) {
        std::fill(bits.begin(), bits.end(), 0);
    } else {
        for (unsigned cell : items) {
            const unsigned offset = cell - first;
            if (offset < count)
                bits[offset >> 6] &= ~(std::uint64_t(1) << (offset & 63u));
        }
    }
    items.clear();
    ordered = true;
    untracked = false;
}

void CellIndexSet::seal()
{
    if (ordered && !untracked)
        return;
    if (!untracked && items.size() * 32 >= bits.size()) {
        // A dense set comes out sorted from a scan of its bitmap faster than
        // from a comparison sort.
        std::size_t n = 0;
        for (std::size_t w = 0; w < bits.size(); ++w) {
            std::uint64_t word = bits[w];
            while (word) {
                const unsigned bit = static_cast<unsigned>(__builtin_ctzll(word));
                items[n++] = first + static_cast<unsigned>(w * 64 + bit);
                word &= word - 1;
            }
        }
    } else {
        std::sort(items.begin(), items.end());
        if (untracked)
            items.erase(std::unique(items.begin(), items.end()), items.end());
    }
    ordered = true;
    untracked = false;
}

} // namespace Operations
} // namespace Core
