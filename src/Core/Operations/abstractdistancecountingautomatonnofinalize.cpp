/*
 * Drives the base's step loop through runPasses with false as its second argument and supplies an
 * empty finalizeCell.
 */
#include "Core/Operations/abstractdistancecountingautomatonnofinalize.h"

namespace Core {
namespace Operations {

AbstractDistanceCountingAutomatonNoFinalize::AbstractDistanceCountingAutomatonNoFinalize(
    Model::Automaton::TotalVolume* volume)
    : AbstractDistanceCountingAutomatonBase(volume)
{
}

AbstractDistanceCountingAutomatonNoFinalize::~AbstractDistanceCountingAutomatonNoFinalize() =
    default;

void AbstractDistanceCountingAutomatonNoFinalize::run(unsigned steps)
{
    runPasses(steps, false);
}

// Leaves the cell as it is, so a call changes nothing.
void AbstractDistanceCountingAutomatonNoFinalize::finalizeCell(unsigned, unsigned) {}

} // namespace Operations
} // namespace Core
