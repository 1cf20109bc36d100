#include "Core/Operations/MooreNeighborhoodDepositionOperation/mooreneighborhooddeposition.h"

namespace Core {
namespace Operations {

MooreNeighborhoodDeposition::MooreNeighborhoodDeposition(
    Model::Automaton::TotalVolume* volume, const MooreNeighborhoodDepositionParameters& parameters)
    : MooreLayerAutomaton(volume, 0, false, parameters.material, parameters.thickness)
{
}

} // namespace Operations
} // namespace Core
