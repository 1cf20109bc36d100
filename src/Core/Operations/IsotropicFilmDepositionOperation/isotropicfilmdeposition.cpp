#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdeposition.h"

namespace Core {
namespace Operations {

IsotropicFilmDeposition::IsotropicFilmDeposition(
    Model::Automaton::TotalVolume* volume, const IsotropicFilmDepositionParameters& parameters)
    : FaceFrontStep(volume, parameters.thickness, FrontNeighbour::Occupied),
      material(parameters.material), thickness(parameters.thickness),
      open(false, thickness, thickness, thickness)
{
    computeNeighbourOffsets();
    propagationMaterials.insert(0);
    propagationMaterials.insert(material);
    // Vectors change only by relaxation, and the only useful initial vectors
    // are those of the occupied sources, whose empty neighbours all start in
    // the front.
    pushOnlyImprovableNeighbours = true;
}

void IsotropicFilmDeposition::deposit()
{
    run(getDistanceStepCount(thickness, getSmallestCellSize()));
}

inline bool IsotropicFilmDeposition::setCell(Model::Automaton::Voxel& voxel) const
{
    const bool occupied = voxel.getMaterialId() != 0;
    voxel.setFixedAndDistance(occupied ? source : open);
    return !occupied;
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

template class RelaxingStep<IsotropicFilmDeposition>;
template class FaceFrontStep<IsotropicFilmDeposition>;

} // namespace Operations
} // namespace Core
