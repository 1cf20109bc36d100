/*
 * Mirrors the deposition's arguments: cells of the chosen material are rewritten to 0, with the
 * flag true where deposition passes false.
 */
#include "Core/Operations/MooreNeighborhoodEtchingOperation/mooreneighborhoodetching.h"

namespace Core {
namespace Operations {

MooreNeighborhoodEtching::MooreNeighborhoodEtching(Model::Automaton::TotalVolume* volume,
                                                   const MooreNeighborhoodParameters& parameters)
    : MooreLayerAutomaton(volume, parameters.material, true, 0, parameters.layers)
{
}

} // namespace Operations
} // namespace Core
