#pragma once

namespace Core {
namespace Operations {

// The inputs of a Moore-neighbourhood deposition or etching, which share
// their options dialog.
struct MooreNeighborhoodParameters
{
    // The deposited or the etched material.
    unsigned material = 0;
    // The number of cell layers grown or removed.
    unsigned layers = 0;
};

} // namespace Operations
} // namespace Core
