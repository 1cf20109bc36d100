#pragma once

#include "Core/Operations/moorelayerautomaton.h"
#include "Core/Operations/mooreneighborhoodparameters.h"

namespace Core {
namespace Operations {

// MooreNeighborhoodEtching: empties every cell of the material that touches
// an empty cell (diagonals included), then the cells of the material behind
// those, for the given number of layers. Other materials are never touched
// and stop the etch; the outside of the volume does not count as empty.
class MooreNeighborhoodEtching : public MooreLayerAutomaton
{
public:
    MooreNeighborhoodEtching(Model::Automaton::TotalVolume* volume,
                             const MooreNeighborhoodParameters& parameters);
};

} // namespace Operations
} // namespace Core
