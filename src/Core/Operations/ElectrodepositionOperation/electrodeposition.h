#pragma once

#include "Core/Operations/ElectrodepositionOperation/electrodepositionparameters.h"
#include "Core/Operations/distancestep.h"

namespace Core {
namespace Operations {

// Electrodeposition: electroplating. A film of the deposited material grows
// out of the cells of the conducting material only, into the empty cells
// within the film thickness measured through empty space. Cells of every
// other material are fixed and offer no distance, so they neither grow nor
// block more than their own cells.
class Electrodeposition : public DistanceStep<Electrodeposition>
{
public:
    Electrodeposition(Model::Automaton::TotalVolume* volume,
                      const ElectrodepositionParameters& parameters);

    // Runs the automaton with the distance step rule for the thickness.
    void deposit();
    void simulate() { deposit(); }

private:
    friend class RelaxingStep<Electrodeposition>;
    friend class DistanceStep<Electrodeposition>;

    void initCellAt(unsigned cell, unsigned x, unsigned y, unsigned z, unsigned slab);
    auto rule() const;
    bool hasConductingNeighbour(unsigned cell, unsigned x, unsigned y, unsigned z) const;

    unsigned depositedMaterial;
    unsigned conductingMaterial;
    float thickness;
};

extern template class RelaxingStep<Electrodeposition>;
extern template class DistanceStep<Electrodeposition>;

} // namespace Operations
} // namespace Core
