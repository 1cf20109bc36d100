#pragma once

#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdepositionparameters.h"
#include "Core/Operations/distancestep.h"

namespace Core {
namespace Operations {

// IsotropicFilmDeposition: grows a film of one material equally in every
// direction into the empty cells that lie within the film thickness of the
// material already there. Occupied cells are the sources and never change.
class IsotropicFilmDeposition : public FaceFrontStep<IsotropicFilmDeposition>
{
public:
    IsotropicFilmDeposition(Model::Automaton::TotalVolume* volume,
                            const IsotropicFilmDepositionParameters& parameters);

    // Runs the automaton with the distance step rule for the thickness.
    void deposit();
    void simulate() { deposit(); }

private:
    friend class RelaxingStep<IsotropicFilmDeposition>;
    friend class FaceFrontStep<IsotropicFilmDeposition>;

    // Sets a cell's fields; whether it joins the front next to an occupied
    // cell.
    bool setCell(Model::Automaton::Voxel& voxel) const;
    auto rule() const;

    unsigned material;
    float thickness;
    // The fields setCell gives an occupied cell (a source) and an empty one.
    const Model::Automaton::Voxel::FixedAndDistance source{true, 0, 0, 0};
    const Model::Automaton::Voxel::FixedAndDistance open;
};

extern template class RelaxingStep<IsotropicFilmDeposition>;
extern template class FaceFrontStep<IsotropicFilmDeposition>;

} // namespace Operations
} // namespace Core
