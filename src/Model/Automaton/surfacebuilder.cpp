#include "Model/Automaton/surfacebuilder.h"

namespace Model {
namespace Automaton {

std::vector<SurfaceBuilder::Slab> SurfaceBuilder::splitIntoSlabs(unsigned begin, unsigned end,
                                                                 unsigned threads)
{
    std::vector<Slab> slabs;
    if (threads == 0 || end <= begin)
        return slabs;
    const unsigned width = (end - begin) / threads;
    if (width == 0)
        return slabs;
    slabs.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) {
        const unsigned first = begin + i * width;
        slabs.push_back(Slab{first, i + 1 == threads ? end : first + width});
    }
    return slabs;
}

void SurfaceBuilder::appendParts(std::vector<Geometry::QuadFace>& list,
                                 std::vector<std::vector<Geometry::QuadFace>>& parts)
{
    // A lone part changes places with the empty list: both keep their memory.
    if (list.empty() && parts.size() == 1) {
        list.swap(parts[0]);
        parts[0].clear();
        return;
    }
    std::size_t total = list.size();
    for (const std::vector<Geometry::QuadFace>& part : parts)
        total += part.size();
    list.reserve(total);
    for (std::vector<Geometry::QuadFace>& part : parts) {
        list.insert(list.end(), part.begin(), part.end());
        part.clear();
    }
}

} // namespace Automaton
} // namespace Model
