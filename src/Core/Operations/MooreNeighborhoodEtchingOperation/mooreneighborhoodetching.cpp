#include "Core/Operations/MooreNeighborhoodEtchingOperation/mooreneighborhoodetching.h"

namespace Core {
namespace Operations {

MooreNeighborhoodEtching::MooreNeighborhoodEtching(
    Model::Automaton::TotalVolume* volume, const MooreNeighborhoodEtchingParameters& parameters)
    : MooreLayerAutomaton(volume, parameters.material, true, 0, parameters.depth)
{
}

} // namespace Operations
} // namespace Core
