#pragma once

namespace Core {
namespace Operations {

// CellChange: one cell update queued by a distance-counting automaton during
// a step and written into the cell once every slab has finished reading the
// cells of that step.
struct CellChange
{
    unsigned cell;
    unsigned materialId;
    float distanceX;
    float distanceY;
    float distanceZ;
};

} // namespace Operations
} // namespace Core
