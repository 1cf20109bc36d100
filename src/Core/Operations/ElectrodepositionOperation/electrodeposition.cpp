#include "Core/Operations/ElectrodepositionOperation/electrodeposition.h"

namespace Core {
namespace Operations {

Electrodeposition::Electrodeposition(Model::Automaton::TotalVolume* volume,
                                     const ElectrodepositionParameters& parameters)
    : AbstractDistanceCountingAutomatonNoFinalize(volume),
      depositedMaterial(parameters.depositedMaterial),
      conductingMaterial(parameters.conductingMaterial), thickness(parameters.thickness),
      thicknessSquared(thickness * thickness)
{
    computeNeighbourOffsets();
    propagationMaterials.insert(0);
    propagationMaterials.insert(depositedMaterial);
}

Electrodeposition::~Electrodeposition() = default;

void Electrodeposition::deposit()
{
    run(getDistanceStepCount(thickness, getSmallestCellSize()));
}

bool Electrodeposition::hasConductingNeighbour(unsigned cell) const
{
    unsigned x, y, z;
    getCellCoordinates(cell, x, y, z);
    bool inside[6];
    unsigned index[6];
    getFaceNeighbours(cell, x, y, z, inside, index);
    for (int k = 0; k < 6; ++k)
        if (inside[k] && voxels[index[k]].getMaterialId() == conductingMaterial)
            return true;
    return false;
}

void Electrodeposition::initCell(unsigned cell, unsigned slab)
{
    Model::Automaton::Voxel& voxel = voxels[cell];
    const unsigned current = voxel.getMaterialId();
    if (current == conductingMaterial) {
        voxel.setFixed(true);
        voxel.setDistance(0, 0, 0);
        return;
    }
    voxel.setDistance(thickness, thickness, thickness);
    if (current != 0) {
        voxel.setFixed(true);
        return;
    }
    voxel.setFixed(false);
    if (hasConductingNeighbour(cell))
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

void Electrodeposition::processSlab(unsigned x0, unsigned x1, unsigned slab)
{
    relaxSlab(x0, x1, slab, thicknessSquared, rule());
}

void Electrodeposition::processCell(unsigned cell, int x0, int x1, CellIndexSet& newFront,
                                    unsigned slab)
{
    relaxCell(cell, thicknessSquared, rule(), x0, x1, newFront, slab);
}

} // namespace Operations
} // namespace Core
