#pragma once

#include "Core/Operations/IsotropicFilmEtchingOperation/isotropicfilmetchingparameters.h"
#include "Core/Operations/distancestep.h"

namespace Core {
namespace Operations {

// IsotropicFilmEtching: removes one material equally in every direction
// within the etch depth of the empty region. The distance spreads only
// through empty and etched cells; cells of any other material stay and stop
// the etch.
class IsotropicFilmEtching : public DistanceStep<IsotropicFilmEtching>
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

protected:
    // The rule of initCellAt through initSlabFaces.
    void initSlab(unsigned x0, unsigned x1, unsigned slab) override;

private:
    friend class RelaxingStep<IsotropicFilmEtching>;
    friend class DistanceStep<IsotropicFilmEtching>;

    void initCellAt(unsigned cell, unsigned x, unsigned y, unsigned z, unsigned slab);
    // Sets a cell's fields; whether it joins the front next to an empty
    // cell.
    bool setCell(Model::Automaton::Voxel& voxel) const;
    auto rule() const;

    unsigned material;
    float depth;
};

extern template class RelaxingStep<IsotropicFilmEtching>;
extern template class DistanceStep<IsotropicFilmEtching>;

} // namespace Operations
} // namespace Core
