#include "Core/Operations/SimpleReactiveIonEtchingOperation/simplereactiveionetching.h"

#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/voxellock.h"

namespace Core {
namespace Operations {

SimpleReactiveIonEtching::SimpleReactiveIonEtching(
    Model::Automaton::TotalVolume* volume, const SimpleReactiveIonEtchingParameters& parameters)
    : volume(volume), material(parameters.material), depth(parameters.depth),
      directions(parameters.directions), sizeX(volume->getSizeX()), sizeY(volume->getSizeY()),
      sizeZ(volume->getSizeZ()), voxels(nullptr), strideY(sizeY), strideZ(sizeZ),
      // Fewer columns than threads: one slab.
      threadCount(sizeX / ColumnSlabs::poolSlabCount() == 0 ? 1 : ColumnSlabs::poolSlabCount()),
      removal(sizeX, sizeY, sizeZ, threadCount, 1), stepsRun(0)
{
}

SimpleReactiveIonEtching::~SimpleReactiveIonEtching() = default;

void SimpleReactiveIonEtching::run()
{
    stepsRun = 0;
    // Etching material 0 would empty empty cells.
    if (removal.getSlabBounds().empty() || sizeY == 0 || sizeZ == 0 || material == 0 ||
        depth <= 0 || (directions & 3) == 0)
        return;
    const bool fromTop = (directions & SimpleReactiveIonEtchingParameters::etchFromTop) != 0;
    const bool fromBottom = (directions & SimpleReactiveIonEtchingParameters::etchFromBottom) != 0;

    Model::Automaton::VoxelLock cells(*volume);
    voxels = cells.get();
    removal.seed([this, fromTop, fromBottom](unsigned x0, unsigned x1, CellIndexSet& front) {
        const unsigned end = x1 * strideY * strideZ;
        for (unsigned first = x0 * strideY * strideZ; first < end; first += strideZ)
            ColumnFrontRemoval::seedColumn(voxels, first, sizeZ, material, fromTop, fromBottom,
                                           front);
    });
    // From the top the etch goes down, from the bottom it goes up.
    stepsRun = removal.remove(voxels, material, static_cast<unsigned>(depth), fromTop, fromBottom);
    voxels = nullptr;
}

} // namespace Operations
} // namespace Core
