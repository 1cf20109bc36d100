#include "Core/Operations/AnisotropicFilmDepositionOperation/anisotropicfilmdeposition.h"

#include "Core/Operations/horizontalratio.h"

namespace Core {
namespace Operations {

AnisotropicFilmDeposition::AnisotropicFilmDeposition(
    Model::Automaton::TotalVolume* volume, const AnisotropicFilmDepositionParameters& parameters)
    : DistanceStep(volume, parameters.thickness), material(parameters.material),
      thickness(parameters.thickness)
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

inline auto AnisotropicFilmDeposition::rule() const
{
    return [this](const Model::Automaton::Voxel& voxel, unsigned& newMaterial) {
        if (voxel.isFixed())
            return false;
        newMaterial = material;
        return true;
    };
}

template class RelaxingStep<AnisotropicFilmDeposition>;
template class DistanceStep<AnisotropicFilmDeposition>;

} // namespace Operations
} // namespace Core
