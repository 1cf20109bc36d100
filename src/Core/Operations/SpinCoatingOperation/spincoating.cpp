/*
 * Fills the empty cells under a flat level with one material, in parallel over x slabs. The
 * constructor fixes the level and the slab bounds, run locks the cells and starts the pass, and
 * fillLayers walks the columns of one slab. Cells lie with z running fastest, then y, then x, so a
 * slab is one contiguous range and no two slabs write the same cell.
 */
#include "Core/Operations/SpinCoatingOperation/spincoating.h"

#include "Model/Automaton/totalvolume.h"

#include <algorithm>

namespace Core {
namespace Operations {

// The height is cut to sizeZ because fillLayers does not check it: a larger value would run on
// into the next column.
SpinCoating::SpinCoating(Model::Automaton::TotalVolume* volume,
                         const SpinCoatingParameters& parameters)
    : volume(volume), material(parameters.material),
      height(std::min(parameters.height, volume->getSizeZ())), sizeX(volume->getSizeX()),
      sizeY(volume->getSizeY()), sizeZ(volume->getSizeZ()), voxels(nullptr),
      threadCount(ColumnSlabs::poolSlabCount())
{
    // Slabs under three columns wide are not worth a task each.
    slabBounds = ColumnSlabs::divide(sizeX, threadCount, 3);
    passRunner.reset(new Util::SlabPassRunner(static_cast<unsigned>(slabBounds.size())));
}

SpinCoating::~SpinCoating() = default;

void SpinCoating::run()
{
    if (slabBounds.empty() || sizeY == 0 || sizeZ == 0 || height == 0 || material == 0)
        return;
    voxels = volume->lockVoxels();
    passRunner->run(slabBounds, [this](unsigned, unsigned, unsigned s) { runSlab(s); });
    voxels = nullptr;
    volume->unlockVoxels();
}

void SpinCoating::runSlab(unsigned slab)
{
    fillLayers(slabBounds[slab].first, slabBounds[slab].second, height);
}

void SpinCoating::fillLayers(unsigned x0, unsigned x1, unsigned zEnd)
{
    if (x0 >= x1)
        return;
    // With sizeY 10 and sizeZ 20, slab [3, 6) covers cells 600 up to 1200, and first moves by 20
    // from one column's bottom cell to the next.
    const unsigned end = x1 * sizeY * sizeZ;
    for (unsigned first = x0 * sizeY * sizeZ; first < end; first += sizeZ)
        for (unsigned z = 0; z < zEnd; ++z) {
            Model::Automaton::Voxel& cell = voxels[first + z];
            if (cell.getMaterialId() == 0)
                cell.setMaterialId(material);
        }
}

} // namespace Operations
} // namespace Core
