/*
 * Prepares the cells of an anisotropic film deposition so that growth starts from exposed top
 * faces, bottom faces or both. The constructor hands material, thickness and ratio to the base
 * class and keeps the face choice itself. The overrides initSlab and initCell both end in
 * initCellAt, so a cell gets the same start value whether it is set up with its slab or alone.
 */
#include "Core/Operations/SimplePhysicalVaporDepositionOperation/simplephysicalvapordeposition.h"

namespace Core {
namespace Operations {

namespace {

AnisotropicFilmDepositionParameters
filmOf(const SimplePhysicalVaporDepositionParameters& parameters)
{
    AnisotropicFilmDepositionParameters film;
    film.material = parameters.material;
    film.thickness = parameters.thickness;
    film.horizontalRatio = parameters.horizontalRatio;
    return film;
}

} // namespace

SimplePhysicalVaporDeposition::SimplePhysicalVaporDeposition(
    Model::Automaton::TotalVolume* volume,
    const SimplePhysicalVaporDepositionParameters& parameters)
    : AnisotropicFilmDeposition(volume, filmOf(parameters)), depositOn(parameters.depositOn)
{
}

SimplePhysicalVaporDeposition::~SimplePhysicalVaporDeposition() = default;

inline void SimplePhysicalVaporDeposition::initCellAt(unsigned cell, unsigned x, unsigned y,
                                                      unsigned z, unsigned slab)
{
    // Empty cells are left to the base class; only occupied ones are decided here.
    Model::Automaton::Voxel& voxel = voxels[cell];
    if (voxel.getMaterialId() == 0) {
        initEmptyCell(cell, x, y, z, slab);
        return;
    }
    voxel.setFixed(true);
    // The volume's own boundary is no exposed face.
    const bool onTop =
        (depositOn == SimplePhysicalVaporDepositionParameters::depositOnTop ||
         depositOn == SimplePhysicalVaporDepositionParameters::depositOnTopAndBottom) &&
        z + 1 < sizeZ && voxels[cell + 1].getMaterialId() == 0;
    const bool onBottom =
        (depositOn == SimplePhysicalVaporDepositionParameters::depositOnBottom ||
         depositOn == SimplePhysicalVaporDepositionParameters::depositOnTopAndBottom) &&
        z > 0 && voxels[cell - 1].getMaterialId() == 0;
    // Distance 0 makes the cell a source. When depositing on top, an occupied cell at z = 4 under
    // an empty one at z = 5 gets 0, while the occupied cell at z = 3 starts at the full thickness.
    if (onTop || onBottom)
        voxel.setDistance(0, 0, 0);
    else
        voxel.setDistance(thickness, thickness, thickness);
}

void SimplePhysicalVaporDeposition::initSlab(unsigned x0, unsigned x1, unsigned slab)
{
    initSlabCells(x0, x1, slab, [this, slab](unsigned cell, unsigned x, unsigned y, unsigned z) {
        initCellAt(cell, x, y, z, slab);
    });
}

void SimplePhysicalVaporDeposition::initCell(unsigned cell, unsigned slab)
{
    // Only the index is given here, so the coordinates that the face tests need are worked out
    // from it.
    unsigned x, y, z;
    getCellCoordinates(cell, x, y, z);
    initCellAt(cell, x, y, z, slab);
}

} // namespace Operations
} // namespace Core
