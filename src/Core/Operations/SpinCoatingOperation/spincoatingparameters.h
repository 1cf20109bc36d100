#pragma once

namespace Core {
namespace Operations {

// The inputs of a spin coating (pouring a material to a level).
struct SpinCoatingParameters
{
    // The poured material.
    unsigned material = 0;
    // Empty cells below this height, in cell layers from the bottom, are
    // filled.
    unsigned height = 0;
};

} // namespace Operations
} // namespace Core
