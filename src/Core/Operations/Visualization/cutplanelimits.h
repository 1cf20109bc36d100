#pragma once

#include <array>

namespace Core {
namespace Operations {

// CutPlaneLimits: the box of cells a volume's painter draws, per axis
// (x, y, z) the cells with lower <= index < upper.
struct CutPlaneLimits
{
    std::array<unsigned, 3> lower{{0, 0, 0}};
    std::array<unsigned, 3> upper{{0, 0, 0}};
};

} // namespace Operations
} // namespace Core
