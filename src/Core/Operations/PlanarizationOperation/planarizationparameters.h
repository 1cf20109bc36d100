#pragma once

namespace Core {
namespace Operations {

// The inputs of a planarization, in cell layers from the bottom (z = 0).
struct PlanarizationParameters
{
    // Layers from this height up are emptied.
    unsigned maximumHeight = 0;
    // Layers below this height are emptied.
    unsigned minimumHeight = 0;
};

} // namespace Operations
} // namespace Core
