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
    // The rule of initCellAt, with the occupied face neighbours read from
    // initSlabFaces's cell bytes.
    void initSlab(unsigned x0, unsigned x1, unsigned slab) override;

private:
    friend class RelaxingStep<IsotropicFilmDeposition>;
    friend class DistanceStep<IsotropicFilmDeposition>;

    void initCellAt(unsigned cell, unsigned x, unsigned y, unsigned z, unsigned slab);
    // The rule for a cell given whether it has an occupied face neighbour.
    void initCellNear(unsigned cell, bool near, unsigned slab);
    auto rule() const;

    unsigned material;
    float thickness;
};

extern template class RelaxingStep<IsotropicFilmDeposition>;
extern template class DistanceStep<IsotropicFilmDeposition>;

} // namespace Operations
} // namespace Core
