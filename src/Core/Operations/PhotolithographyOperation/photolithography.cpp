/*
 * Turns two masks into per-column protection grids, then removes the exposed runs of one material
 * in two passes over slabs of x. The first pass only reads cells and collects each slab's exposed
 * ones as its front; the second empties cells, column by column, starting from that front. Cell
 * (x, y, z) lies at (x * sizeY + y) * sizeZ + z, so a column is contiguous. Slabs need no locking
 * among themselves, since each touches only its own columns and its own entry in the per-slab
 * lists.
 */
#include "Core/Operations/PhotolithographyOperation/photolithography.h"

#include "Model/Automaton/totalvolume.h"

#include <algorithm>
#include <utility>

namespace Core {
namespace Operations {

namespace {

// Unlocks the volume's cells however the run ends.
class VoxelLock
{
public:
    // Locks nothing itself, so it must be built only after lockVoxels() has been called.
    explicit VoxelLock(Model::Automaton::TotalVolume* volume) : volume(volume) {}
    ~VoxelLock() { volume->unlockVoxels(); }
    VoxelLock(const VoxelLock&) = delete;
    VoxelLock& operator=(const VoxelLock&) = delete;

private:
    Model::Automaton::TotalVolume* volume;
};

} // namespace

Photolithography::Photolithography(Model::Automaton::TotalVolume* volume,
                                   const PhotolithographyParameters& parameters)
    : volume(volume), material(parameters.material), sizeX(volume->getSizeX()),
      sizeY(volume->getSizeY()), sizeZ(volume->getSizeZ()), voxels(nullptr), strideY(sizeY),
      strideZ(sizeZ), strideGridX(sizeY), threadCount(ColumnSlabs::poolSlabCount()), roundsRun(0)
{
    const std::size_t t = threadCount;
    // These lists are sized by thread count before the slabs exist, so divide() must not give more
    // slabs than threadCount.
    fronts.resize(t);
    columnFronts.resize(t);
    nextColumnFronts.resize(t);
    removed.resize(t);
    slabRounds.assign(t, 0);
    buildGrid(parameters.bottomMask, bottomGrid);
    buildGrid(parameters.topMask, topGrid);
    slabBounds = ColumnSlabs::divide(sizeX, threadCount, 2);
    passRunner.reset(new Util::SlabPassRunner(static_cast<unsigned>(slabBounds.size())));
}

Photolithography::~Photolithography() = default;

void Photolithography::buildGrid(const PhotolithographyMask& mask, std::vector<bool>& grid) const
{
    grid.assign(static_cast<std::size_t>(sizeX) * sizeY, false);
    if (mask.width < 0 || mask.height < 0)
        return;
    const std::size_t w = static_cast<std::size_t>(mask.width);
    const std::size_t h = static_cast<std::size_t>(mask.height);
    // A mismatched mask leaves the grid clear, which exposes every column, even for the negative
    // photoresist. An empty 0 x 0 mask passes this check instead: its columns all read as 0, so
    // they are exposed for other materials but protected for that photoresist.
    if (mask.bits.size() != w * h)
        return;
    const bool invert = material == negativePhotoresist;
    for (unsigned x = 0; x < sizeX; ++x)
        for (unsigned y = 0; y < sizeY; ++y) {
            const bool bit = x < w && y < h && mask.bits[x * h + y];
            grid[static_cast<std::size_t>(x) * sizeY + y] = bit != invert;
        }
}

void Photolithography::run()
{
    roundsRun = 0;
    if (slabBounds.empty() || sizeY == 0 || sizeZ == 0 || material == 0)
        return;
    const unsigned planeSize = sizeY * sizeZ;
    for (std::size_t s = 0; s < slabBounds.size(); ++s) {
        const unsigned x0 = slabBounds[s].first;
        const unsigned x1 = slabBounds[s].second;
        // The range is a first cell index and a count: with sizeY 10 and sizeZ 20 a plane has 200
        // cells, so slab [2, 5) starts at 400 and spans 600.
        fronts[s].setRange(x0 * planeSize, (x1 - x0) * planeSize);
        slabRounds[s] = 0;
    }

    voxels = volume->lockVoxels();
    VoxelLock unlockAtEnd(volume);
    passRunner->run(slabBounds,
                    [this](unsigned x0, unsigned x1, unsigned s) { seedExposedCells(x0, x1, s); });
    // Needs the fronts of the first pass, found under the same slab index.
    passRunner->run(slabBounds, [this](unsigned, unsigned, unsigned s) { developSlab(s); });
    // Columns count as developing side by side, so the result is the maximum, not the sum: slabs
    // taking 3 and 5 rounds give 5.
    for (std::size_t s = 0; s < slabBounds.size(); ++s)
        roundsRun = std::max(roundsRun, slabRounds[s]);
    voxels = nullptr;
}

void Photolithography::seedExposedCells(unsigned x0, unsigned x1, unsigned slab)
{
    CellIndexSet& front = fronts[slab];
    front.clear();
    const unsigned developed = static_cast<unsigned>(material);
    for (unsigned x = x0; x < x1; ++x)
        for (unsigned y = 0; y < sizeY; ++y) {
            const std::size_t column = static_cast<std::size_t>(x) * strideGridX + y;
            const bool fromAbove = !topGrid[column];
            const bool fromBelow = !bottomGrid[column];
            if (!fromAbove && !fromBelow)
                continue;
            const unsigned first = (x * strideY + y) * strideZ;
            for (unsigned z = 0; z < sizeZ; ++z) {
                const unsigned cell = first + z;
                if (voxels[cell].getMaterialId() != developed)
                    continue;
                // The z checks also keep the neighbour inside the column: with sizeZ 20, cell 19
                // is the top of column 0 and cell 20 already the bottom of column 1.
                if ((fromAbove && z + 1 < sizeZ && voxels[cell + 1].getMaterialId() == 0) ||
                    (fromBelow && z >= 1 && voxels[cell - 1].getMaterialId() == 0))
                    front.insert(cell);
            }
        }
    front.seal();
}

void Photolithography::developSlab(unsigned slab)
{
    const unsigned developed = static_cast<unsigned>(material);
    std::vector<unsigned>& front = columnFronts[slab];
    std::vector<unsigned>& next = nextColumnFronts[slab];
    std::vector<unsigned>& marked = removed[slab];
    const unsigned* seeds = fronts[slab].begin();
    const std::size_t seedCount = fronts[slab].size();
    unsigned most = 0;
    // Only the inner loop advances i; it takes at least the seed it starts at, so the outer loop
    // ends.
    for (std::size_t i = 0; i < seedCount;) {
        // The seeds of one column are neighbours in the ordered front.
        const unsigned column = seeds[i] / strideZ;
        const unsigned first = column * strideZ;
        front.clear();
        for (; i < seedCount && seeds[i] / strideZ == column; ++i)
            front.push_back(seeds[i]);
        // Size Z rounds finish every run; fewer do once the front is empty.
        unsigned round = 0;
        // For a run at z 3 to 7 seeded at 7 alone, one cell goes per round, five in all. Seeded at
        // both ends, 3 and 7 go first, then 4 and 6, then 5: three rounds.
        for (; round < sizeZ && !front.empty(); ++round) {
            if (front.size() == 1) {
                // One cell in the column's front: nothing else of the column
                // is read in this round, so it can go at once.
                const unsigned cell = front[0];
                front.clear();
                if (voxels[cell].getMaterialId() != developed)
                    continue;
                voxels[cell].setMaterialId(0);
                const unsigned z = cell - first;
                if (z >= 1 && voxels[cell - 1].getMaterialId() == developed)
                    front.push_back(cell - 1);
                if (z + 1 < sizeZ && voxels[cell + 1].getMaterialId() == developed)
                    front.push_back(cell + 1);
                continue;
            }
            next.clear();
            marked.clear();
            for (unsigned cell : front) {
                if (voxels[cell].getMaterialId() != developed)
                    continue;
                marked.push_back(cell);
                // Only cells of the material go on; anything else would be
                // dropped in the next round anyway.
                const unsigned z = cell - first;
                if (z >= 1 && voxels[cell - 1].getMaterialId() == developed)
                    next.push_back(cell - 1);
                if (z + 1 < sizeZ && voxels[cell + 1].getMaterialId() == developed)
                    next.push_back(cell + 1);
            }
            // Emptying waits until the whole front is read, so the cells of a round all see the
            // same state. Two neighbours meeting in the middle therefore push each other; the next
            // round drops both as empty, yet still counts.
            removeMarkedCells(slab);
            std::sort(next.begin(), next.end());
            // Fronts closing in from both sides can push the same cell twice, as 4 and 6 both push
            // 5; unique() needs the sorting to catch it.
            next.erase(std::unique(next.begin(), next.end()), next.end());
            front.swap(next);
        }
        most = std::max(most, round);
    }
    slabRounds[slab] = most;
}

void Photolithography::removeMarkedCells(unsigned slab)
{
    for (unsigned cell : removed[slab])
        voxels[cell].setMaterialId(0);
}

} // namespace Operations
} // namespace Core
