#pragma once

#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdepositionparameters.h"
#include "Core/Operations/distancestep.h"

namespace Core {
namespace Operations {

// IsotropicFilmDeposition: grows a film of one material equally in every
// direction into the empty cells that lie within the film thickness of the
// material already there. Occupied cells are the sources and never change.
class IsotropicFilmDeposition : public DistanceStep<IsotropicFilmDeposition>
{
public:
    IsotropicFilmDeposition(Model::Automaton::TotalVolume* volume,
                            const IsotropicFilmDepositionParameters& parameters);

    // Runs the automaton with the distance step rule for the thickness.
    void deposit();
    void simulate() { deposit(); }

protected:
    // The rule of initCellAt through initSlabFaces.
    void initSlab(unsigned x0, unsigned x1, unsigned slab) override;

private:
    friend class RelaxingStep<IsotropicFilmDeposition>;
    friend class DistanceStep<IsotropicFilmDeposition>;

    void initCellAt(unsigned cell, unsigned x, unsigned y, unsigned z, unsigned slab);
    // Sets a cell's fields; whether it joins the front next to an occupied
    // cell.
    bool setCell(Model::Automaton::Voxel& voxel) const;
    auto rule() const;

    unsigned material;
    float thickness;
};

extern template class RelaxingStep<IsotropicFilmDeposition>;
extern template class DistanceStep<IsotropicFilmDeposition>;

} // namespace Operations
} // namespace Core
