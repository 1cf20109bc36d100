#pragma once

namespace Core {
namespace Operations {

// CellChange: one cell update queued by a distance-counting automaton during
// a step and written into the cell once every slab has finished reading the
// cells of that step.
struct CellChange
{
    // Leaves the fields unset: a change appended in place is filled field by
    // field, and zeroing it first would only cost stores.
    CellChange() {}
    CellChange(unsigned cell, unsigned materialId, float distanceX, float distanceY,
               float distanceZ)
        : cell(cell), materialId(materialId), distanceX(distanceX), distanceY(distanceY),
          distanceZ(distanceZ)
    {
    }

    unsigned cell;
    unsigned materialId;
    float distanceX;
    float distanceY;
    float distanceZ;
};

} // namespace Operations
} // namespace Core
