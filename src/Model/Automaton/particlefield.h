#pragma once

#include "Model/Geometry/colorscale.h"

#include <cstddef>
#include <cstdint>

namespace Model {
namespace Automaton {

// ParticleField: the dopant particle counts a random-walk doping left in a
// volume (seven counters per cell, per type, when the type's property is
// present), the field mode that picks the value drawn (0 N-type count, 1
// P-type count, 2 P minus N) and the colour scale it is drawn with.
struct ParticleField
{
    static constexpr int countersPerCell = 7;

    const std::uint32_t* nCounters = nullptr;
    const std::uint32_t* pCounters = nullptr;
    bool nPresent = false;
    bool pPresent = false;
    int mode = 2;
    ColorScale scale{0.0f, 1.0f, 0};

    // Whether the mode has values: its counters (mode 0 and 1) or either
    // property (mode 2).
    bool isDefined() const
    {
        switch (mode) {
        case 0:
            return nCounters && nPresent;
        case 1:
            return pCounters && pPresent;
        case 2:
            return nPresent || pPresent;
        default:
            return false;
        }
    }

    // The cell's particle count of one type: the sum of its counters, as a
    // signed 32-bit number; 0 without counters.
    static std::int32_t count(const std::uint32_t* counters, std::size_t cell)
    {
        if (!counters)
            return 0;
        std::uint32_t sum = 0;
        for (int i = 0; i < countersPerCell; ++i)
            sum += counters[cell * countersPerCell + std::size_t(i)];
        return std::int32_t(sum);
    }

    // The field value of a cell for the mode (defined modes only).
    std::int32_t value(std::size_t cell) const
    {
        switch (mode) {
        case 0:
            return count(nCounters, cell);
        case 1:
            return count(pCounters, cell);
        default:
            return std::int32_t(std::uint32_t(count(pCounters, cell)) -
                                std::uint32_t(count(nCounters, cell)));
        }
    }
};

} // namespace Automaton
} // namespace Model
