#pragma once

#include <cstdint>

namespace Core {
namespace Operations {

// The inputs of a simple reactive-ion etching.
struct SimpleReactiveIonEtchingParameters
{
    // Direction flags: the etch runs from exposed top surfaces, from exposed
    // bottom surfaces, or both. The values are those process lists store.
    static constexpr std::uint8_t etchFromTop = 1;
    static constexpr std::uint8_t etchFromBottom = 2;

    // The etched material.
    unsigned material = 0;
    // The number of cell layers removed from each exposed end.
    int depth = 0;
    std::uint8_t directions = etchFromTop;
};

} // namespace Operations
} // namespace Core
