/*
 * Plates a film onto the conducting material through the empty space around it. Conducting cells
 * are the distance sources, empty cells are free and start at the full thickness, and all other
 * cells are fixed. initCellAt sets this up and puts the empty cells that touch a conductor in the
 * front; deposit() runs the automaton, and rule() fills the free cells.
 */
#include "Core/Operations/ElectrodepositionOperation/electrodeposition.h"

namespace Core {
namespace Operations {

Electrodeposition::Electrodeposition(Model::Automaton::TotalVolume* volume,
                                     const ElectrodepositionParameters& parameters)
    : DistanceStep(volume, parameters.thickness), depositedMaterial(parameters.depositedMaterial),
      conductingMaterial(parameters.conductingMaterial), thickness(parameters.thickness)
{
    computeNeighbourOffsets();
    // Vectors pass through empty cells and also through plated ones, so the film's own growth does
    // not cut off the cells beyond it.
    propagationMaterials.insert(0);
    propagationMaterials.insert(depositedMaterial);
}

void Electrodeposition::deposit()
{
    run(getDistanceStepCount(thickness, getSmallestCellSize()));
}

inline bool Electrodeposition::hasConductingNeighbour(unsigned cell, unsigned x, unsigned y,
                                                      unsigned z) const
{
    bool inside[6];
    unsigned index[6];
    getFaceNeighbours(cell, x, y, z, inside, index);
    // Only face neighbours count, so an empty cell that meets the conductor just at an edge or
    // corner starts outside the front.
    for (int k = 0; k < 6; ++k)
        if (inside[k] && voxels[index[k]].getMaterialId() == conductingMaterial)
            return true;
    return false;
}

inline void Electrodeposition::initCellAt(unsigned cell, unsigned x, unsigned y, unsigned z,
                                          unsigned slab)
{
    Model::Automaton::Voxel& voxel = voxels[cell];
    const unsigned current = voxel.getMaterialId();
    if (current == conductingMaterial) {
        voxel.setFixed(true);
        voxel.setDistance(0, 0, 0);
        return;
    }
    voxel.setDistance(thickness, thickness, thickness);
    // This includes cells that held the deposited material before the run, unless it is also the
    // conducting one: they are no sources, and rule() refuses them.
    if (current != 0) {
        voxel.setFixed(true);
        return;
    }
    voxel.setFixed(false);
    if (hasConductingNeighbour(cell, x, y, z))
        fronts[slab].insert(cell);
}

inline auto Electrodeposition::rule() const
{
    return [this](const Model::Automaton::Voxel& voxel, unsigned& newMaterial) {
        if (voxel.isFixed())
            return false;
        // A cell plated already keeps its material when a shorter vector
        // reaches it.
        const unsigned current = voxel.getMaterialId();
        newMaterial = current != 0 ? current : depositedMaterial;
        return true;
    };
}

// Placed after rule(), whose deduced return type must be known before the templates can use it.
template class RelaxingStep<Electrodeposition>;
template class DistanceStep<Electrodeposition>;

} // namespace Operations
} // namespace Core
