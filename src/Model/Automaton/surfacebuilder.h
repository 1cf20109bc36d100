#pragma once

#include "Model/Automaton/volumesurface.h"
#include "Util/slabpassrunner.h"

#include <vector>

namespace Model {
namespace Automaton {

class MaterialColorTable;
class Voxel;
struct ParticleField;

// What a surface builder reads: the cells (the caller holds the volume's
// cell mutex), the volume's strides, the visible range [visibleMin,
// visibleMax) per axis, the cell size, the colours and the number of slabs
// to aim for.
struct SurfaceRequest
{
    const Voxel* cells;
    unsigned sizeY;
    unsigned sizeZ;
    unsigned visibleMin[3];
    unsigned visibleMax[3];
    float cellSize[3];
    const MaterialColorTable* colors;
    unsigned threads;
    // The volume's x size, for builders that read beyond the visible range.
    unsigned sizeX = 0;
    // The particle counts, for the builder of the particle-count field.
    const ParticleField* field = nullptr;
};

// SurfaceBuilder: turns the cells of a volume into the surface one render
// mode draws. Builders are headless: plain C++ over the cells, cut into x
// slabs that run on the global thread pool through the slab runner; the
// painter draws what they build.
class SurfaceBuilder
{
public:
    // One x slab of a build: the columns [begin, end).
    struct Slab
    {
        unsigned begin;
        unsigned end;
    };

    virtual ~SurfaceBuilder() = default;

    // Fills the surface, which the caller has emptied.
    virtual void build(const SurfaceRequest& request, VolumeSurface& surface) const = 0;

    // The x slabs a build of the columns [begin, end) runs on with the given
    // number of threads: one per thread, the last one taking the remainder;
    // no slab at all when there are fewer columns than threads.
    static std::vector<Slab> splitIntoSlabs(unsigned begin, unsigned end, unsigned threads);
    // Runs work(i) for every slab i on the global thread pool and returns
    // when all of them are done.
    template <typename Work> static void runSlabs(const std::vector<Slab>& slabs, const Work& work);
    // Appends the parts to the end of the list in order and empties each part,
    // keeping its memory for the next build.
    static void appendParts(std::vector<Geometry::QuadFace>& list,
                            std::vector<std::vector<Geometry::QuadFace>>& parts);
    // As appendParts, into an empty list, the parts copied on the global
    // thread pool over the faces of `spare`, which takes the list's memory.
    static void joinPartsOnPool(std::vector<Geometry::QuadFace>& list,
                                std::vector<std::vector<Geometry::QuadFace>>& parts,
                                std::vector<Geometry::QuadFace>& spare);
    // Readies the surface's per-slab lists, mergers and vertex arrays for a
    // build on `slabs` slabs, emptied with their memory kept; merged arrays
    // only when the build merges its opaque faces.
    static void startParts(VolumeSurface& surface, std::size_t slabs, bool merged);
    // Joins the per-slab lists into the surface's lists, recording where the
    // faces of each slab's vertex arrays start; the cell-face arrays are
    // left to be laid out when first drawn.
    static void joinParts(VolumeSurface& surface, bool merged);
};

template <typename Work>
void SurfaceBuilder::runSlabs(const std::vector<Slab>& slabs, const Work& work)
{
    std::vector<Util::SlabPassRunner::SlabBounds> bounds;
    bounds.reserve(slabs.size());
    for (const Slab& slab : slabs)
        bounds.emplace_back(slab.begin, slab.end);
    Util::SlabPassRunner runner(static_cast<unsigned>(bounds.size()));
    runner.run(bounds, [&](unsigned, unsigned, unsigned slab) { work(slab); });
}

} // namespace Automaton
} // namespace Model
