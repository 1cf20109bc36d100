#pragma once

#include "Core/Operations/moorelayerautomaton.h"
#include "Core/Operations/mooreneighborhoodparameters.h"

namespace Core {
namespace Operations {

// MooreNeighborhoodDeposition: gives the material to every empty cell that
// touches a non-empty cell (any material, diagonals included), then to the
// empty cells touching those, for the given number of layers. The film grows
// into cavities and under overhangs alike; occupied cells never change.
class MooreNeighborhoodDeposition : public MooreLayerAutomaton
{
public:
    MooreNeighborhoodDeposition(Model::Automaton::TotalVolume* volume,
                                const MooreNeighborhoodParameters& parameters);
};

} // namespace Operations
} // namespace Core
