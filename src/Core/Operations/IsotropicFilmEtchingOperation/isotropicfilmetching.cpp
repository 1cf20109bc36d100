#include "Core/Operations/IsotropicFilmEtchingOperation/isotropicfilmetching.h"

#include <cmath>

namespace Core {
namespace Operations {

IsotropicFilmEtching::IsotropicFilmEtching(Model::Automaton::TotalVolume* volume,
                                           const IsotropicFilmEtchingParameters& parameters)
    : FaceFrontStep(volume, parameters.depth, FrontNeighbour::Empty), material(parameters.material),
      depth(parameters.depth), etchable(false, depth, depth, depth), kept(true, depth, depth, depth)
{
    computeNeighbourOffsets();
    propagationMaterials.insert(0);
    propagationMaterials.insert(material);
    // Vectors change only by relaxation, and the only useful initial vectors
    // are those of the empty sources, whose material neighbours all start in
    // the front.
    pushOnlyImprovableNeighbours = true;
}

unsigned IsotropicFilmEtching::getEtchStepCount(float depth, float smallestCellSize)
{
    return toStepCount(std::ceil(static_cast<double>(depth) * distanceFactor /
                                 static_cast<double>(smallestCellSize)));
}

void IsotropicFilmEtching::etch()
{
    run(getEtchStepCount(depth, getSmallestCellSize()));
}

inline bool IsotropicFilmEtching::setCell(Model::Automaton::Voxel& voxel) const
{
    const unsigned current = voxel.getMaterialId();
    if (current == 0) {
        voxel.setFixedAndDistance(source);
        return false;
    }
    voxel.setFixedAndDistance(current != material ? kept : etchable);
    // Fixed cells at the surface join the front too; processCell skips them.
    return true;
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

template class RelaxingStep<IsotropicFilmEtching>;
template class FaceFrontStep<IsotropicFilmEtching>;

} // namespace Operations
} // namespace Core
