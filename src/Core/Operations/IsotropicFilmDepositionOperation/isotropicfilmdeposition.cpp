#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdeposition.h"

namespace Core {
namespace Operations {

IsotropicFilmDeposition::IsotropicFilmDeposition(
    Model::Automaton::TotalVolume* volume, const IsotropicFilmDepositionParameters& parameters)
    : AbstractDistanceCountingAutomatonNoFinalize(volume), material(parameters.material),
      thickness(parameters.thickness), thicknessSquared(thickness * thickness)
{
    computeNeighbourOffsets();
    propagationMaterials.insert(0);
    propagationMaterials.insert(material);
    // Vectors change only by relaxation, and the only useful initial vectors
    // are those of the occupied sources, whose empty neighbours all start in
    // the front.
    pushOnlyImprovableNeighbours = true;
}

IsotropicFilmDeposition::~IsotropicFilmDeposition() = default;

void IsotropicFilmDeposition::deposit()
{
    run(getDistanceStepCount(thickness, getSmallestCellSize()));
}

inline void IsotropicFilmDeposition::initCellAt(unsigned cell, unsigned x, unsigned y, unsigned z,
                                                unsigned slab)
{
    Model::Automaton::Voxel& voxel = voxels[cell];
    if (voxel.getMaterialId() != 0) {
        voxel.setFixed(true);
        voxel.setDistance(0, 0, 0);
        return;
    }
    voxel.setFixed(false);
    voxel.setDistance(thickness, thickness, thickness);
    if (hasFaceNeighbour(cell, x, y, z, true))
        fronts[slab].insert(cell);
}

void IsotropicFilmDeposition::initSlab(unsigned x0, unsigned x1, unsigned slab)
{
    initSlabCells(x0, x1, slab, [this, slab](unsigned cell, unsigned x, unsigned y, unsigned z) {
        initCellAt(cell, x, y, z, slab);
    });
}

void IsotropicFilmDeposition::initCell(unsigned cell, unsigned slab)
{
    unsigned x, y, z;
    getCellCoordinates(cell, x, y, z);
    initCellAt(cell, x, y, z, slab);
}

inline auto IsotropicFilmDeposition::rule() const
{
    return [this](const Model::Automaton::Voxel& voxel, unsigned& newMaterial) {
        if (voxel.isFixed())
            return false;
        // A cell already grown keeps its material when a shorter vector
        // reaches it.
        const unsigned current = voxel.getMaterialId();
        newMaterial = current != 0 ? current : material;
        return true;
    };
}

void IsotropicFilmDeposition::processSlab(unsigned x0, unsigned x1, unsigned slab)
{
    relaxSlab(x0, x1, slab, thicknessSquared, rule());
}

void IsotropicFilmDeposition::processCell(unsigned cell, int x0, int x1, CellIndexSet& newFront,
                                          unsigned slab)
{
    relaxCell(cell, thicknessSquared, rule(), x0, x1, newFront, slab);
}

} // namespace Operations
} // namespace Core
