/*
 * Empties the layers outside a height band. run() holds the volume's lock while each slab clears
 * its own columns in two calls, one below the band and one from its upper limit upwards. Slabs
 * share no column, so they write without further locking.
 */
#include "Core/Operations/PlanarizationOperation/planarization.h"

#include "Model/Automaton/totalvolume.h"

#include <algorithm>

namespace Core {
namespace Operations {

// Heights are clamped, not rejected: in a volume 100 high, a maximum of 500 becomes 100 and
// nothing is trimmed above.
Planarization::Planarization(Model::Automaton::TotalVolume* volume,
                             const PlanarizationParameters& parameters)
    : volume(volume), maximumHeight(std::min(parameters.maximumHeight, volume->getSizeZ())),
      minimumHeight(std::min(parameters.minimumHeight, volume->getSizeZ())),
      sizeX(volume->getSizeX()), sizeY(volume->getSizeY()), sizeZ(volume->getSizeZ()),
      voxels(nullptr), strideY(sizeY), strideZ(sizeZ), threadCount(ColumnSlabs::poolSlabCount())
{
    // Slabs under three columns wide are not worth a task each.
    slabBounds = ColumnSlabs::divide(sizeX, threadCount, 3);
    passRunner.reset(new Util::SlabPassRunner(static_cast<unsigned>(slabBounds.size())));
}

Planarization::~Planarization() = default;

void Planarization::run()
{
    if (slabBounds.empty() || sizeY == 0 || sizeZ == 0)
        return;
    voxels = volume->lockVoxels();
    passRunner->run(slabBounds, [this](unsigned, unsigned, unsigned s) { runSlab(s); });
    voxels = nullptr;
    volume->unlockVoxels();
}

void Planarization::runSlab(unsigned slab)
{
    const unsigned x0 = slabBounds[slab].first;
    const unsigned x1 = slabBounds[slab].second;
    clearLayers(x0, x1, 0, minimumHeight);
    // If the minimum exceeds the maximum, the two ranges overlap and everything goes: 8 and 5
    // clear [0, 8) and [5, sizeZ).
    clearLayers(x0, x1, maximumHeight, sizeZ);
}

void Planarization::clearLayers(unsigned x0, unsigned x1, unsigned zBegin, unsigned zEnd)
{
    if (zBegin >= zEnd)
        return;
    const unsigned end = x1 * strideY * strideZ;
    // Each step of strideZ moves to the bottom cell of the next column.
    for (unsigned first = x0 * strideY * strideZ; first < end; first += strideZ)
        for (unsigned z = zBegin; z < zEnd; ++z) {
            // Cells that are empty already are left unwritten.
            Model::Automaton::Voxel& cell = voxels[first + z];
            if (cell.getMaterialId() != 0)
                cell.setMaterialId(0);
        }
}

} // namespace Operations
} // namespace Core
