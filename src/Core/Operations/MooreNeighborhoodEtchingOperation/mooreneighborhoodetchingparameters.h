#pragma once

namespace Core {
namespace Operations {

// The inputs of a Moore-neighbourhood etching.
struct MooreNeighborhoodEtchingParameters
{
    // The etched material.
    unsigned material = 0;
    // The number of cell layers removed.
    unsigned depth = 0;
};

} // namespace Operations
} // namespace Core
