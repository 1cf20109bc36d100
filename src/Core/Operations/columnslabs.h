#pragma once

#include <utility>
#include <vector>

namespace Core {
namespace Operations {

// ColumnSlabs: the slab division of the layer and column steps (Moore
// neighbourhood, photolithography, planarization, spin coating, reactive-ion
// etching): slabs of w = sizeX / T whole x columns each, the last one taking
// the rest up to sizeX. A volume too thin for slabs of the step's minimum
// width is one slab, which the slab runner works in the calling thread.
class ColumnSlabs
{
public:
    using SlabBounds = std::pair<unsigned, unsigned>;

    // The maximum thread count of the global pool, at least 1.
    static unsigned poolSlabCount();

    // [x0, x1) per slab; a single slab [0, sizeX) when sizeX / slabCount is
    // below minimumWidth. Empty for sizeX 0.
    static std::vector<SlabBounds> divide(unsigned sizeX, unsigned slabCount,
                                          unsigned minimumWidth);
};

} // namespace Operations
} // namespace Core
