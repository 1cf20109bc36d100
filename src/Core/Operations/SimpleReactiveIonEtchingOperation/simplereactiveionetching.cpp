/*
 * Etches one material vertically through a voxel volume, with the columns divided into slabs along
 * x. run() checks the inputs, locks the cells and makes two passes over the slabs: setupSlab
 * collects the exposed cells as seeds, then stepSlab follows each seeded column down, up or both
 * ways until the depth is reached or nothing is left. A column lies wholly within one slab, and a
 * slab writes only its own buffers and cells, so the slabs need no locking among themselves.
 */
#include "Core/Operations/SimpleReactiveIonEtchingOperation/simplereactiveionetching.h"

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
    // Does not lock by itself: the caller must have locked the voxels before creating it.
    explicit VoxelLock(Model::Automaton::TotalVolume* volume) : volume(volume) {}
    ~VoxelLock() { volume->unlockVoxels(); }
    VoxelLock(const VoxelLock&) = delete;
    VoxelLock& operator=(const VoxelLock&) = delete;

private:
    Model::Automaton::TotalVolume* volume;
};

} // namespace

SimpleReactiveIonEtching::SimpleReactiveIonEtching(
    Model::Automaton::TotalVolume* volume, const SimpleReactiveIonEtchingParameters& parameters)
    : volume(volume), material(parameters.material), depth(parameters.depth),
      directions(parameters.directions), sizeX(volume->getSizeX()), sizeY(volume->getSizeY()),
      sizeZ(volume->getSizeZ()), voxels(nullptr), strideY(sizeY), strideZ(sizeZ),
      threadCount(ColumnSlabs::poolSlabCount()), stepsRun(0)
{
    // Fewer columns than threads: one slab.
    if (sizeX / threadCount == 0)
        threadCount = 1;
    // One entry per slab in every buffer, so that no two slabs share one.
    const std::size_t t = threadCount;
    fronts.resize(t);
    columnFronts.resize(t);
    nextColumnFronts.resize(t);
    removed.resize(t);
    slabSteps.assign(t, 0);
    slabBounds = ColumnSlabs::divide(sizeX, threadCount, 1);
    passRunner.reset(new Util::SlabPassRunner(static_cast<unsigned>(slabBounds.size())));
}

SimpleReactiveIonEtching::~SimpleReactiveIonEtching() = default;

void SimpleReactiveIonEtching::run()
{
    // Reset before the early return, so a run that has nothing to do reports 0 steps.
    stepsRun = 0;
    // Etching material 0 would empty empty cells.
    if (slabBounds.empty() || sizeY == 0 || sizeZ == 0 || material == 0 || depth <= 0 ||
        (directions & 3) == 0)
        return;
    const unsigned planeSize = sizeY * sizeZ;
    for (std::size_t s = 0; s < slabBounds.size(); ++s) {
        const unsigned x0 = slabBounds[s].first;
        const unsigned x1 = slabBounds[s].second;
        // Takes the first cell and the number of cells. With planes of 50 cells, a slab from x = 2
        // up to but not including 4 starts at cell 100 and covers 100.
        fronts[s].setRange(x0 * planeSize, (x1 - x0) * planeSize);
        slabSteps[s] = 0;
    }

    voxels = volume->lockVoxels();
    VoxelLock unlockAtEnd(volume);
    setupSlabs();
    stepSlabs();
    for (std::size_t s = 0; s < slabBounds.size(); ++s)
        stepsRun = std::max(stepsRun, slabSteps[s]);
    // Cleared while the lock is still held; the guard releases it on leaving the function.
    voxels = nullptr;
}

void SimpleReactiveIonEtching::setupSlabs()
{
    passRunner->run(slabBounds, [this](unsigned, unsigned, unsigned s) { setupSlab(s); });
}

void SimpleReactiveIonEtching::stepSlabs()
{
    passRunner->run(slabBounds, [this](unsigned, unsigned, unsigned s) { stepSlab(s); });
}

void SimpleReactiveIonEtching::setupSlab(unsigned slab)
{
    CellIndexSet& front = fronts[slab];
    front.clear();
    const bool fromTop = (directions & SimpleReactiveIonEtchingParameters::etchFromTop) != 0;
    const bool fromBottom = (directions & SimpleReactiveIonEtchingParameters::etchFromBottom) != 0;
    const unsigned end = slabBounds[slab].second * strideY * strideZ;
    // Cells of a column have consecutive indices, so each turn moves on by one column and z + 1 is
    // simply the next cell.
    for (unsigned first = slabBounds[slab].first * strideY * strideZ; first < end; first += strideZ)
        for (unsigned z = 0; z < sizeZ; ++z) {
            const unsigned cell = first + z;
            if (voxels[cell].getMaterialId() != material)
                continue;
            // The z limits keep the test inside the column; without them it would read the end of
            // a neighbouring column.
            if ((fromTop && z + 1 < sizeZ && voxels[cell + 1].getMaterialId() == 0) ||
                (fromBottom && z >= 1 && voxels[cell - 1].getMaterialId() == 0))
                front.insert(cell);
        }
    front.seal();
}

void SimpleReactiveIonEtching::stepSlab(unsigned slab)
{
    const bool fromTop = (directions & SimpleReactiveIonEtchingParameters::etchFromTop) != 0;
    const bool fromBottom = (directions & SimpleReactiveIonEtchingParameters::etchFromBottom) != 0;
    // run() has already refused a depth of 0 or less, so the conversion keeps the value.
    const unsigned steps = static_cast<unsigned>(depth);
    std::vector<unsigned>& front = columnFronts[slab];
    std::vector<unsigned>& next = nextColumnFronts[slab];
    std::vector<unsigned>& marked = removed[slab];
    const unsigned* seeds = fronts[slab].begin();
    const std::size_t seedCount = fronts[slab].size();
    unsigned most = 0;
    for (std::size_t i = 0; i < seedCount;) {
        // The seeds of one column are neighbours in the ordered front.
        const unsigned column = seeds[i] / strideZ;
        // With sizeZ of 10, seed 37 lies in column 3, which starts at cell 30, so its z is 7.
        // Etching from the top to a depth of 3 empties cells 37, 36 and 35 if all hold the
        // material.
        const unsigned first = column * strideZ;
        front.clear();
        for (; i < seedCount && seeds[i] / strideZ == column; ++i)
            front.push_back(seeds[i]);
        unsigned step = 0;
        for (; step < steps && !front.empty(); ++step) {
            if (front.size() == 1) {
                // One cell in the column's front: nothing else of the column
                // is read in this step, so it can go at once.
                const unsigned cell = front[0];
                front.clear();
                // The cell may have been emptied since it was queued, because the step below
                // queues neighbours before it removes its marked cells.
                if (voxels[cell].getMaterialId() != material)
                    continue;
                voxels[cell].setMaterialId(0);
                const unsigned z = cell - first;
                if (fromBottom && z + 1 < sizeZ && voxels[cell + 1].getMaterialId() == material)
                    front.push_back(cell + 1);
                // Goes in before cell + 1, which keeps the front in ascending order.
                if (fromTop && z >= 1 && voxels[cell - 1].getMaterialId() == material)
                    front.insert(front.begin(), cell - 1);
                continue;
            }
            next.clear();
            marked.clear();
            for (unsigned cell : front) {
                if (voxels[cell].getMaterialId() != material)
                    continue;
                // Marked now and emptied after the loop, so that every cell of the front is judged
                // by the state at the start of the step. If cells 4 and 5 are etched from both
                // sides, each queues the other, and the material test above drops both in the next
                // step.
                marked.push_back(cell);
                const unsigned z = cell - first;
                // From the top the etch goes down, from the bottom it goes up.
                if (fromBottom && z + 1 < sizeZ && voxels[cell + 1].getMaterialId() == material)
                    next.push_back(cell + 1);
                if (fromTop && z >= 1 && voxels[cell - 1].getMaterialId() == material)
                    next.push_back(cell - 1);
            }
            removeMarkedCells(slab);
            // Fronts meeting from both sides can queue the same cell twice: 4 and 6 both add 5,
            // which must remain once.
            std::sort(next.begin(), next.end());
            next.erase(std::unique(next.begin(), next.end()), next.end());
            front.swap(next);
        }
        // Columns stop at different times, so the slab reports its longest one, and run() takes
        // the largest over the slabs.
        most = std::max(most, step);
    }
    slabSteps[slab] = most;
}

void SimpleReactiveIonEtching::removeMarkedCells(unsigned slab)
{
    for (unsigned cell : removed[slab])
        voxels[cell].setMaterialId(0);
}

} // namespace Operations
} // namespace Core
