#include "Model/Automaton/surfacebuilder.h"

#include "Model/Automaton/volumesurface.h"

#include <algorithm>
#include <cstddef>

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

void SurfaceBuilder::joinPartsOnPool(std::vector<Geometry::QuadFace>& list,
                                     std::vector<std::vector<Geometry::QuadFace>>& parts,
                                     std::vector<Geometry::QuadFace>& spare)
{
    if (!list.empty() || parts.size() < 2) {
        appendParts(list, parts);
        return;
    }
    std::vector<std::size_t> starts(parts.size() + 1, 0);
    for (std::size_t i = 0; i < parts.size(); ++i)
        starts[i + 1] = starts[i] + parts[i].size();
    const std::size_t total = starts.back();
    // The faces of the last build are assigned over, in place; only faces
    // beyond them are constructed, one by one on this thread.
    list.swap(spare);
    spare.clear();
    if (total > list.capacity()) {
        // Room to grow, so that the next build of a slightly larger surface
        // (a step adds a film) still fits; memory never written costs nothing.
        std::vector<Geometry::QuadFace>().swap(list);
        list.reserve(total + total / 4);
    }
    list.resize(total);
    std::vector<Slab> slabs;
    slabs.reserve(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i)
        slabs.push_back(Slab{unsigned(i), unsigned(i + 1)});
    runSlabs(slabs, [&](std::size_t i) {
        std::copy(parts[i].begin(), parts[i].end(), list.begin() + std::ptrdiff_t(starts[i]));
        parts[i].clear();
    });
}

void SurfaceBuilder::startParts(VolumeSurface& surface, std::size_t slabs, bool merged)
{
    for (auto* parts : {&surface.opaqueParts, &surface.translucentParts, &surface.mergedParts}) {
        parts->resize(slabs);
        for (std::vector<Geometry::QuadFace>& part : *parts)
            part.clear();
    }
    // A build in one slab hands its list over whole (see appendParts); the
    // list of the build before, already faulted in, takes its place.
    if (slabs == 1 && surface.opaqueParts[0].capacity() < surface.spareOpaqueFaces.capacity()) {
        surface.opaqueParts[0].swap(surface.spareOpaqueFaces);
        surface.opaqueParts[0].clear();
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
    joinPartsOnPool(surface.opaqueFaces, surface.opaqueParts, surface.spareOpaqueFaces);
    appendParts(surface.translucentFaces, surface.translucentParts);
    appendParts(surface.mergedOpaqueFaces, surface.mergedParts);
    surface.opaqueArraysPending = true;
}

} // namespace Automaton
} // namespace Model
