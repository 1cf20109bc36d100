/*
 * Turns the cells of the visible range into cubic faces, one slab of x planes at a time. For a
 * surface, each slab fills its own face lists and its own merger, then the parts are joined and
 * the translucent faces go into a BSP tree. The faces of empty cells take a separate path that
 * skips merging and leaves any surface untouched.
 */
#include "Model/Automaton/directfacesbuilder.h"

#include "Model/Automaton/cellfacepass.h"
#include "Model/Automaton/voxel.h"

#include <cstdint>

namespace Model {
namespace Automaton {

using Geometry::BSPTree;
using Geometry::QuadFace;

namespace {

const float emptyCellColor[4] = {0.8f, 0.8f, 0.8f, 1.0f};

using Pass = CellFacePass<CellFaceRule::CellFaces>;

} // namespace

void DirectFacesBuilder::build(const SurfaceRequest& request, VolumeSurface& surface) const
{
    const Pass pass(request);
    const unsigned begin = request.visibleMin[0];
    const unsigned end = request.visibleMax[0];
    std::vector<Slab> slabs = splitIntoSlabs(begin, end, request.threads);
    // No split means one slab, worked on by the calling thread. It is added even when begin equals
    // end, so index 0 exists for work(0).
    const bool single = slabs.empty();
    if (single)
        slabs.push_back(Slab{begin, end});
    // Every list and array of an earlier build is refilled in place.
    startParts(surface, slabs.size(), true);
    surface.windows.resize(slabs.size());
    std::vector<std::vector<QuadFace>>& opaqueParts = surface.opaqueParts;
    std::vector<std::vector<QuadFace>>& translucentParts = surface.translucentParts;
    std::vector<std::vector<QuadFace>>& mergedParts = surface.mergedParts;
    // Task i touches only entry i of each list, so slabs share no output. The merger must be reset
    // before buildFaces, because it indexes x planes from the slab's first, and read only after
    // it.
    const auto work = [&](std::size_t i) {
        CoplanarFaceMerger& merger = surface.mergers[i];
        merger.reset(slabs[i].begin, slabs[i].end, request.sizeY, request.sizeZ);
        pass.buildFaces(slabs[i].begin, slabs[i].end, opaqueParts[i], translucentParts[i], &merger,
                        surface.windows[i], nullptr, nullptr);
        merger.appendQuads(*request.colors, request.cellSize, mergedParts[i]);
        surface.mergedOpaqueArrays[i].assign(mergedParts[i]);
    };
    if (single)
        work(0);
    else
        runSlabs(slabs, work);
    // The edge pass alone draws the cell faces' arrays: they are laid out
    // when it first needs them, not at every rebuild.
    joinParts(surface, true);
    surface.translucentTree = BSPTree::buildBSPTree(surface.translucentFaces);
}

void DirectFacesBuilder::buildEmptyCellFaces(const SurfaceRequest& request,
                                             std::vector<QuadFace>& faces)
{
    const Pass pass(request);
    const unsigned begin = request.visibleMin[0];
    const unsigned end = request.visibleMax[0];
    std::vector<Slab> slabs = splitIntoSlabs(begin, end, request.threads);
    // Unlike in build, an empty range adds no slab and so no faces.
    if (slabs.empty() && begin < end)
        slabs.push_back(Slab{begin, end});
    std::vector<std::vector<QuadFace>> parts(slabs.size());
    // Widened so that the cell index is computed in size_t. With sizeY 4 and sizeZ 5, cell (2, 3,
    // 1) is at (2 * 4 + 3) * 5 + 1 = 56.
    const std::size_t sizeY = request.sizeY;
    const std::size_t sizeZ = request.sizeZ;
    const unsigned* low = request.visibleMin;
    const unsigned* high = request.visibleMax;
    runSlabs(slabs, [&](std::size_t i) {
        // Fetched inside the task, so each worker uses its own thread's block.
        QuadFace::SerialBlock& serials = QuadFace::SerialBlock::ofThisThread();
        for (unsigned x = slabs[i].begin; x < slabs[i].end; ++x) {
            for (unsigned y = low[1]; y < high[1]; ++y) {
                const std::size_t column = (x * sizeY + y) * sizeZ;
                for (unsigned z = low[2]; z < high[2]; ++z) {
                    if (request.cells[column + z].getMaterialId() != 0)
                        continue;
                    for (int face = 0; face < 6; ++face)
                        pass.addFace(parts[i], x, y, z, face, emptyCellColor, 0, serials);
                }
            }
        }
    });
    appendParts(faces, parts);
}

} // namespace Automaton
} // namespace Model
