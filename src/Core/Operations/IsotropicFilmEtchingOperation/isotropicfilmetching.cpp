#include "Core/Operations/IsotropicFilmEtchingOperation/isotropicfilmetching.h"

#include <cmath>

namespace Core {
namespace Operations {

IsotropicFilmEtching::IsotropicFilmEtching(Model::Automaton::TotalVolume* volume,
                                           const IsotropicFilmEtchingParameters& parameters)
    : AbstractDistanceCountingAutomatonNoFinalize(volume), material(parameters.material),
      depth(parameters.depth), depthSquared(depth * depth)
{
    computeNeighbourOffsets();
    propagationMaterials.insert(0);
    propagationMaterials.insert(material);
    // Vectors change only by relaxation, and the only useful initial vectors
    // are those of the empty sources, whose material neighbours all start in
    // the front.
    pushOnlyImprovableNeighbours = true;
}

IsotropicFilmEtching::~IsotropicFilmEtching() = default;

unsigned IsotropicFilmEtching::getEtchStepCount(float depth, float smallestCellSize)
{
    return toStepCount(std::ceil(static_cast<double>(depth) * distanceFactor /
                                 static_cast<double>(smallestCellSize)));
}

void IsotropicFilmEtching::etch()
{
    run(getEtchStepCount(depth, getSmallestCellSize()));
}

inline void IsotropicFilmEtching::initCellAt(unsigned cell, unsigned x, unsigned y, unsigned z,
                                             unsigned slab)
{
    Model::Automaton::Voxel& voxel = voxels[cell];
    const unsigned current = voxel.getMaterialId();
    if (current == 0) {
        voxel.setFixed(true);
        voxel.setDistance(0, 0, 0);
        return;
    }
    voxel.setFixed(current != material);
    voxel.setDistance(depth, depth, depth);
    // Fixed cells at the surface join the front too; processCell skips them.
    if (hasFaceNeighbour(cell, x, y, z, false))
        fronts[slab].insert(cell);
}

void IsotropicFilmEtching::initSlab(unsigned x0, unsigned x1, unsigned slab)
{
    initSlabCells(x0, x1, slab, [this, slab](unsigned cell, unsigned x, unsigned y, unsigned z) {
        initCellAt(cell, x, y, z, slab);
    });
}

void IsotropicFilmEtching::initCell(unsigned cell, unsigned slab)
{
    unsigned x, y, z;
    getCellCoordinates(cell, x, y, z);
    initCellAt(cell, x, y, z, slab);
}

inline auto IsotropicFilmEtching::rule() const
{
    return [this](const Model::Automaton::Voxel& voxel, unsigned& newMaterial) {
        const unsigned current = voxel.getMaterialId();
        if (voxel.isFixed() || (current != material && current != 0))
            return false;
        newMaterial = 0;
        return true;
    };
}

void IsotropicFilmEtching::processSlab(unsigned x0, unsigned x1, unsigned slab)
{
    relaxSlab(x0, x1, slab, depthSquared, rule());
}

void IsotropicFilmEtching::processCell(unsigned cell, int x0, int x1, CellIndexSet& newFront,
                                       unsigned slab)
{
    relaxCell(cell, depthSquared, rule(), x0, x1, newFront, slab);
}

} // namespace Operations
} // namespace Core
