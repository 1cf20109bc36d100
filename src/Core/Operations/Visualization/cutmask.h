#pragma once

#include <vector>

namespace Core {
namespace Operations {

// CutMask: a top-down mask of a cell volume's columns, width (x) by height
// (y) bits, the bit of column (x, y) at x * height + y; a set bit spares the
// column from a masked cut.
struct CutMask
{
    std::vector<bool> bits;
    int width = 0;
    int height = 0;
};

} // namespace Operations
} // namespace Core
