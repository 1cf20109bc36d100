#include "Core/Operations/AnisotropicFilmDepositionOperation/anisotropicfilmdeposition.h"

#include "Core/Operations/horizontalratio.h"

namespace Core {
namespace Operations {

AnisotropicFilmDeposition::AnisotropicFilmDeposition(
    Model::Automaton::TotalVolume* volume, const AnisotropicFilmDepositionParameters& parameters)
    : AbstractDistanceCountingAutomatonNoFinalize(volume), material(parameters.material),
      thickness(parameters.thickness), thicknessSquared(parameters.thickness * parameters.thickness)
{
    applyHorizontalRatio(parameters.horizontalRatio, thickness, cellSizeX, cellSizeY);
    computeNeighbourOffsets();
    propagationMaterials.insert(0);
    propagationMaterials.insert(material);
    // Vectors change only by relaxation, and the only useful initial vectors
    // are those of the sources, whose empty neighbours all start in the
    // front.
    pushOnlyImprovableNeighbours = true;
}

AnisotropicFilmDeposition::~AnisotropicFilmDeposition() = default;

void AnisotropicFilmDeposition::deposit()
{
    // With a ratio of 0 or less and no thickness the smallest measuring size
    // is 0 too; 0 / 0 gives no step.
    run(getDistanceStepCount(thickness, getSmallestCellSize()));
}

inline void AnisotropicFilmDeposition::initCellAt(unsigned cell, unsigned x, unsigned y, unsigned z,
                                                  unsigned slab)
{
    Model::Automaton::Voxel& voxel = voxels[cell];
    if (voxel.getMaterialId() != 0) {
        voxel.setFixed(true);
        voxel.setDistance(0, 0, 0);
        return;
    }
    initEmptyCell(cell, x, y, z, slab);
}

void AnisotropicFilmDeposition::initSlab(unsigned x0, unsigned x1, unsigned slab)
{
    initSlabCells(x0, x1, slab, [this, slab](unsigned cell, unsigned x, unsigned y, unsigned z) {
        initCellAt(cell, x, y, z, slab);
    });
}

void AnisotropicFilmDeposition::initCell(unsigned cell, unsigned slab)
{
    unsigned x, y, z;
    getCellCoordinates(cell, x, y, z);
    initCellAt(cell, x, y, z, slab);
}

inline auto AnisotropicFilmDeposition::rule() const
{
    return [this](const Model::Automaton::Voxel& voxel, unsigned& newMaterial) {
        if (voxel.isFixed())
            return false;
        newMaterial = material;
        return true;
    };
}

void AnisotropicFilmDeposition::processSlab(unsigned x0, unsigned x1, unsigned slab)
{
    relaxSlab(x0, x1, slab, thicknessSquared, rule());
}

void AnisotropicFilmDeposition::processCell(unsigned cell, int x0, int x1, CellIndexSet& newFront,
                                            unsigned slab)
{
    relaxCell(cell, thicknessSquared, rule(), x0, x1, newFront, slab);
}

} // namespace Operations
} // namespace Core
