/*
 * Deposition is only a choice of arguments: cells of material 0 are rewritten to the chosen
 * material, layer by layer.
 */
#include "Core/Operations/MooreNeighborhoodDepositionOperation/mooreneighborhooddeposition.h"

namespace Core {
namespace Operations {

MooreNeighborhoodDeposition::MooreNeighborhoodDeposition(
    Model::Automaton::TotalVolume* volume, const MooreNeighborhoodParameters& parameters)
    : MooreLayerAutomaton(volume, 0, false, parameters.material, parameters.layers)
{
}

} // namespace Operations
} // namespace Core
