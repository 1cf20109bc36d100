#include "Core/Operations/AnisotropicFilmEtchingOperation/anisotropicfilmetching.h"

#include "Core/Operations/horizontalratio.h"

namespace Core {
namespace Operations {

AnisotropicFilmEtching::AnisotropicFilmEtching(Model::Automaton::TotalVolume* volume,
                                               const AnisotropicEtchingParameters& parameters)
    : AbstractDistanceCountingAutomatonNoFinalize(volume), material(parameters.material),
      depth(parameters.depth), depthSquared(parameters.depth * parameters.depth)
{
    applyHorizontalRatio(parameters.horizontalRatio, depth, cellSizeX, cellSizeY);
    computeNeighbourOffsets();
    propagationMaterials.insert(material);
    propagationMaterials.insert(0);
    // Vectors change only by relaxation, and the only useful initial vectors
    // are those of the empty sources, whose etchable neighbours all start in
    // the front.
    pushOnlyImprovableNeighbours = true;
}

AnisotropicFilmEtching::~AnisotropicFilmEtching() = default;

void AnisotropicFilmEtching::etch()
{
    run(getDistanceStepCount(depth, getSmallestCellSize()));
}

inline void AnisotropicFilmEtching::initCellAt(unsigned cell, unsigned x, unsigned y, unsigned z,
                                               unsigned slab)
{
    Model::Automaton::Voxel& voxel = voxels[cell];
    const unsigned current = voxel.getMaterialId();
    if (current == 0) {
        voxel.setFixed(true);
        voxel.setDistance(0, 0, 0);
        return;
    }
    voxel.setDistance(depth, depth, depth);
    if (current != material) {
        voxel.setFixed(true);
        return;
    }
    voxel.setFixed(false);
    if (hasFaceNeighbour(cell, x, y, z, false))
        fronts[slab].insert(cell);
}

void AnisotropicFilmEtching::initSlab(unsigned x0, unsigned x1, unsigned slab)
{
    initSlabCells(x0, x1, slab, [this, slab](unsigned cell, unsigned x, unsigned y, unsigned z) {
        initCellAt(cell, x, y, z, slab);
    });
}

void AnisotropicFilmEtching::initCell(unsigned cell, unsigned slab)
{
    unsigned x, y, z;
    getCellCoordinates(cell, x, y, z);
    initCellAt(cell, x, y, z, slab);
}

void AnisotropicFilmEtching::processCell(unsigned cell, int x0, int x1, CellIndexSet& newFront,
                                         unsigned slab)
{
    if (voxels[cell].isFixed())
        return;
    relaxDistance(cell, depthSquared, 0, x0, x1, newFront, slab);
}

} // namespace Operations
} // namespace Core
