#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdeposition.h"

namespace Core {
namespace Operations {

IsotropicFilmDeposition::IsotropicFilmDeposition(Model::Automaton::TotalVolume* volume,
                                                 unsigned material, float thickness)
    : AbstractDistanceCountingAutomatonNoFinalize(volume), material(material), thickness(thickness),
      thicknessSquared(thickness * thickness)
{
    computeNeighbourOffsets();
    propagationMaterials.insert(0);
    propagationMaterials.insert(material);
}

IsotropicFilmDeposition::~IsotropicFilmDeposition() = default;

void IsotropicFilmDeposition::deposit()
{
    run(getDistanceStepCount(thickness, getSmallestCellSize()));
}

void IsotropicFilmDeposition::initCell(unsigned cell, unsigned slab)
{
    Model::Automaton::Voxel& voxel = voxels[cell];
    if (voxel.getMaterialId() != 0) {
        voxel.setFixed(true);
        voxel.setDistance(0, 0, 0);
        return;
    }
    voxel.setFixed(false);
    voxel.setDistance(thickness, thickness, thickness);
    if (hasFaceNeighbour(cell, true))
        fronts[slab].insert(cell);
}

void IsotropicFilmDeposition::processCell(unsigned cell, int x0, int x1, CellIndexSet& newFront,
                                          unsigned slab)
{
    const Model::Automaton::Voxel& voxel = voxels[cell];
    if (voxel.isFixed())
        return;
    // A cell already grown keeps its material when a shorter vector reaches it.
    const unsigned current = voxel.getMaterialId();
    relaxDistance(cell, thicknessSquared, current != 0 ? current : material, x0, x1, newFront,
                  slab);
}

} // namespace Operations
} // namespace Core
