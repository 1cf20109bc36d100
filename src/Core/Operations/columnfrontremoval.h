#pragma once

#include "Core/Operations/cellindexset.h"
#include "Core/Operations/columnslabs.h"
#include "Model/Automaton/voxel.h"
#include "Util/slabpassrunner.h"

#include <memory>
#include <vector>

namespace Core {
namespace Operations {

// ColumnFrontRemoval: the column passes of photolithography and reactive-ion
// etching. Each slab seeds a front of exposed cells of one material; then it
// takes its columns one by one through every round, the column's cells
// staying in cache. A round empties the front's cells that still hold the
// material and moves the front one cell down and/or up the column onto cells
// of the material. Columns never touch each other, so a column stops once
// its front is empty, and the cells are those of rounds taken over the whole
// volume.
class ColumnFrontRemoval
{
public:
    ColumnFrontRemoval(unsigned sizeX, unsigned sizeY, unsigned sizeZ, unsigned slabCount,
                       unsigned minimumWidth);
    ~ColumnFrontRemoval();

    ColumnFrontRemoval(const ColumnFrontRemoval&) = delete;
    ColumnFrontRemoval& operator=(const ColumnFrontRemoval&) = delete;

    const std::vector<ColumnSlabs::SlabBounds>& getSlabBounds() const { return slabBounds; }

    // Seeds the front of every slab: seedColumns(x0, x1, front) runs in the
    // slab's task and inserts the exposed cells of columns x0 to x1 - 1.
    template <typename Seed> void seed(const Seed& seedColumns)
    {
        for (std::size_t s = 0; s < slabBounds.size(); ++s)
            fronts[s].setPlanes(slabBounds[s].first, slabBounds[s].second, planeSize);
        passRunner->run(slabBounds, [this, &seedColumns](unsigned x0, unsigned x1, unsigned s) {
            CellIndexSet& front = fronts[s];
            seedColumns(x0, x1, front);
            front.seal();
        });
    }

    // Inserts the cells of the material in the column whose lowest cell is
    // `first` that are exposed: from above when the cell directly above is
    // empty, from below when the cell directly below is. The outside of the
    // volume does not count as empty.
    static void seedColumn(const Model::Automaton::Voxel* voxels, unsigned first, unsigned sizeZ,
                           unsigned material, bool fromAbove, bool fromBelow, CellIndexSet& front)
    {
        for (unsigned z = 0; z < sizeZ; ++z) {
            const unsigned cell = first + z;
            if (voxels[cell].getMaterialId() != material)
                continue;
            if ((fromAbove && z + 1 < sizeZ && voxels[cell + 1].getMaterialId() == 0) ||
                (fromBelow && z >= 1 && voxels[cell - 1].getMaterialId() == 0))
                front.insert(cell);
        }
    }

    // At most `rounds` rounds on every column of the seeded fronts, the
    // front moving down (to z - 1), up (to z + 1) or both; returns the most
    // rounds a column took.
    unsigned remove(Model::Automaton::Voxel* cells, unsigned removedMaterial, unsigned rounds,
                    bool down, bool up);

private:
    // Every round of the slab, column by column from its front.
    void removeSlab(unsigned slab);
    // Empties the cells the current round of a column marked.
    void removeMarkedCells(unsigned slab);

    unsigned sizeZ;
    unsigned planeSize;
    std::vector<ColumnSlabs::SlabBounds> slabBounds;
    std::unique_ptr<Util::SlabPassRunner> passRunner;
    std::vector<CellIndexSet> fronts;
    // Per slab: the column's front in the current and the next round, and
    // the cells the current round empties.
    std::vector<std::vector<unsigned>> columnFronts;
    std::vector<std::vector<unsigned>> nextColumnFronts;
    std::vector<std::vector<unsigned>> removed;
    // The most rounds a column of the slab took.
    std::vector<unsigned> slabRounds;

    // The current removal.
    Model::Automaton::Voxel* voxels;
    unsigned material;
    unsigned roundLimit;
    bool movesDown;
    bool movesUp;
};

} // namespace Operations
} // namespace Core
