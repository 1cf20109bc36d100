/*
 * Takes the slab count from the global QThreadPool and cuts the x range into half-open pieces that
 * follow one another without gaps.
 */
#include "Core/Operations/columnslabs.h"

#include <QThreadPool>

#include <algorithm>

namespace Core {
namespace Operations {

unsigned ColumnSlabs::poolSlabCount()
{
    // A pool limited to 0 or fewer threads still runs one slab.
    return static_cast<unsigned>(std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
}

std::vector<ColumnSlabs::SlabBounds> ColumnSlabs::divide(unsigned sizeX, unsigned slabCount,
                                                         unsigned minimumWidth)
{
    std::vector<SlabBounds> bounds;
    if (sizeX == 0)
        return bounds;
    const unsigned slabs = std::max(1u, slabCount);
    const unsigned width = sizeX / slabs;
    // The floor of 1 also catches more slabs than columns, where width is 0.
    if (slabs == 1 || width < std::max(1u, minimumWidth)) {
        bounds.emplace_back(0u, sizeX);
        return bounds;
    }
    bounds.reserve(slabs);
    for (unsigned s = 0; s + 1 < slabs; ++s)
        bounds.emplace_back(s * width, (s + 1) * width);
    // With sizeX 10 and three slabs, width is 3 and the last slab is [6, 10).
    bounds.emplace_back((slabs - 1) * width, sizeX);
    return bounds;
}

} // namespace Operations
} // namespace Core
