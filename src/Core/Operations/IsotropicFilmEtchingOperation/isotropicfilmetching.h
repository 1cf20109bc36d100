#pragma once

#include "Core/Operations/IsotropicFilmEtchingOperation/isotropicfilmetchingparameters.h"
#include "Core/Operations/distancestep.h"

namespace Core {
namespace Operations {

// IsotropicFilmEtching: removes one material equally in every direction
// within the etch depth of the empty region. The distance spreads only
// through empty and etched cells; cells of any other material stay and stop
// the etch.
class IsotropicFilmEtching : public FaceFrontStep<IsotropicFilmEtching>
{
public:
    IsotropicFilmEtching(Model::Automaton::TotalVolume* volume,
                         const IsotropicFilmEtchingParameters& parameters);

    // Runs the automaton for the depth with the etching step rule.
    void etch();
    void simulate() { etch(); }

    // The etching step rule: ceil(depth * distanceFactor / smallest cell
    // size) in double.
    static unsigned getEtchStepCount(float depth, float smallestCellSize);

private:
    friend class RelaxingStep<IsotropicFilmEtching>;
    friend class FaceFrontStep<IsotropicFilmEtching>;

    // Sets a cell's fields; whether it joins the front next to an empty
    // cell.
    bool setCell(Model::Automaton::Voxel& voxel) const;
    auto rule() const;

    unsigned material;
    float depth;
    // The fields setCell gives an empty cell (a source), a cell of the
    // etched material and any other cell.
    const Model::Automaton::Voxel::FixedAndDistance source{true, 0, 0, 0};
    const Model::Automaton::Voxel::FixedAndDistance etchable;
    const Model::Automaton::Voxel::FixedAndDistance kept;
};

extern template class RelaxingStep<IsotropicFilmEtching>;
extern template class FaceFrontStep<IsotropicFilmEtching>;

} // namespace Operations
} // namespace Core
