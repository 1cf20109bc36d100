/*
 * Empties one material column by column, starting from the cells that seed put into fronts. remove
 * stores the call's settings in members, has removeSlab run for the slabs and returns the largest
 * count they left in slabRounds. Each slab works with its own scratch lists and count, sharing
 * only the settings and the voxel array.
 */
#include "Core/Operations/columnfrontremoval.h"

#include <algorithm>

namespace Core {
namespace Operations {

// slabBounds must stay declared before passRunner and the per-slab vectors, because they take
// their size from it here.
ColumnFrontRemoval::ColumnFrontRemoval(unsigned sizeX, unsigned sizeY, unsigned sizeZ,
                                       unsigned slabCount, unsigned minimumWidth)
    : sizeZ(sizeZ), planeSize(sizeY * sizeZ),
      slabBounds(ColumnSlabs::divide(sizeX, slabCount, minimumWidth)),
      passRunner(new Util::SlabPassRunner(static_cast<unsigned>(slabBounds.size()))),
      fronts(slabBounds.size()), columnFronts(slabBounds.size()),
      nextColumnFronts(slabBounds.size()), removed(slabBounds.size()),
      slabRounds(slabBounds.size(), 0), voxels(nullptr), material(0), roundLimit(0),
      movesDown(false), movesUp(false)
{
}

ColumnFrontRemoval::~ColumnFrontRemoval() = default;

// Needs a preceding seed; the fronts are not emptied here, so a second call would start from the
// same seeds.
unsigned ColumnFrontRemoval::remove(Model::Automaton::Voxel* cells, unsigned removedMaterial,
                                    unsigned rounds, bool down, bool up)
{
    voxels = cells;
    material = removedMaterial;
    roundLimit = rounds;
    movesDown = down;
    movesUp = up;
    passRunner->run(slabBounds, [this](unsigned, unsigned, unsigned s) { removeSlab(s); });
    voxels = nullptr;
    unsigned most = 0;
    for (std::size_t s = 0; s < slabBounds.size(); ++s)
        most = std::max(most, slabRounds[s]);
    return most;
}

void ColumnFrontRemoval::removeSlab(unsigned slab)
{
    std::vector<unsigned>& front = columnFronts[slab];
    std::vector<unsigned>& next = nextColumnFronts[slab];
    std::vector<unsigned>& marked = removed[slab];
    const unsigned* seeds = fronts[slab].begin();
    const std::size_t seedCount = fronts[slab].size();
    unsigned most = 0;
    for (std::size_t i = 0; i < seedCount;) {
        // The seeds of one column are neighbours in the ordered front.
        const unsigned column = seeds[i] / sizeZ;
        // Subtracting this gives the height: with sizeZ 10, cell 37 lies in column 3, first is 30
        // and z is 7.
        const unsigned first = column * sizeZ;
        front.clear();
        for (; i < seedCount && seeds[i] / sizeZ == column; ++i)
            front.push_back(seeds[i]);
        unsigned round = 0;
        for (; round < roundLimit && !front.empty(); ++round) {
            if (front.size() == 1) {
                // One cell in the column's front: nothing else of the column
                // is read in this round, so it can go at once.
                const unsigned cell = front[0];
                front.clear();
                if (voxels[cell].getMaterialId() != material)
                    continue;
                voxels[cell].setMaterialId(0);
                const unsigned z = cell - first;
                // At z 0, cell - 1 is the top of the neighbouring column, so the bounds tests keep
                // the front inside its own.
                if (movesDown && z >= 1 && voxels[cell - 1].getMaterialId() == material)
                    front.push_back(cell - 1);
                if (movesUp && z + 1 < sizeZ && voxels[cell + 1].getMaterialId() == material)
                    front.push_back(cell + 1);
                continue;
            }
            next.clear();
            marked.clear();
            for (unsigned cell : front) {
                if (voxels[cell].getMaterialId() != material)
                    continue;
                marked.push_back(cell);
                // Only cells of the material go on; anything else would be
                // dropped in the next round anyway.
                const unsigned z = cell - first;
                if (movesDown && z >= 1 && voxels[cell - 1].getMaterialId() == material)
                    next.push_back(cell - 1);
                if (movesUp && z + 1 < sizeZ && voxels[cell + 1].getMaterialId() == material)
                    next.push_back(cell + 1);
            }
            // Emptying waits until the whole front is read. With 5 and 6 in a front moving down, 6
            // still passes on 5, which the next round drops.
            removeMarkedCells(slab);
            // Moving both ways, cells 4 and 6 both push 5; one copy is kept.
            std::sort(next.begin(), next.end());
            next.erase(std::unique(next.begin(), next.end()), next.end());
            front.swap(next);
        }
        most = std::max(most, round);
    }
    slabRounds[slab] = most;
}

void ColumnFrontRemoval::removeMarkedCells(unsigned slab)
{
    for (unsigned cell : removed[slab])
        voxels[cell].setMaterialId(0);
}

} // namespace Operations
} // namespace Core
