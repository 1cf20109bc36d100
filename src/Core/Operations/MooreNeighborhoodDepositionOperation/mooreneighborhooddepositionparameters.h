#pragma once

namespace Core {
namespace Operations {

// The inputs of a Moore-neighbourhood deposition.
struct MooreNeighborhoodDepositionParameters
{
    // The deposited material.
    unsigned material = 0;
    // The number of cell layers grown.
    unsigned thickness = 0;
};

} // namespace Operations
} // namespace Core
