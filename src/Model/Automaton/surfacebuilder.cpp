#include "Model/Automaton/surfacebuilder.h"

#include "Model/Automaton/volumesurface.h"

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

void SurfaceBuilder::startParts(VolumeSurface& surface, std::size_t slabs, bool merged)
{
    for (auto* parts : {&surface.opaqueParts, &surface.translucentParts, &surface.mergedParts}) {
        parts->resize(slabs);
        for (std::vector<Geometry::QuadFace>& part : *parts)
            part.clear();
    }
    surface.mergers.resize(slabs);
    surface.opaqueArrays.resize(slabs);
    surface.mergedOpaqueArrays.resize(merged ? slabs : 0);
}

void SurfaceBuilder::joinParts(VolumeSurface& surface, bool merged)
{
    const std::size_t slabs = surface.opaqueParts.size();
    surface.opaqueArrayStarts.assign(slabs, 0);
    surface.mergedArrayStarts.assign(merged ? slabs : 0, 0);
    for (std::size_t i = 1; i < slabs; ++i) {
        surface.opaqueArrayStarts[i] =
            surface.opaqueArrayStarts[i - 1] + surface.opaqueParts[i - 1].size();
        if (merged)
            surface.mergedArrayStarts[i] =
                surface.mergedArrayStarts[i - 1] + surface.mergedParts[i - 1].size();
    }
    appendParts(surface.opaqueFaces, surface.opaqueParts);
    appendParts(surface.translucentFaces, surface.translucentParts);
    appendParts(surface.mergedOpaqueFaces, surface.mergedParts);
    surface.opaqueArraysPending = true;
}

} // namespace Automaton
} // namespace Model
