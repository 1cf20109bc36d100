#include "Core/Operations/SimpleReactiveIonEtchingOperation/simplereactiveionetching.h"

#include "Model/Automaton/totalvolume.h"

#include <utility>

namespace Core {
namespace Operations {

namespace {

// Unlocks the volume's cells however the run ends.
class VoxelLock
{
public:
    explicit VoxelLock(Model::Automaton::TotalVolume* volume) : volume(volume) {}
    ~VoxelLock() { volume->unlockVoxels(); }
    VoxelLock(const VoxelLock&) = delete;
    VoxelLock& operator=(const VoxelLock&) = delete;

private:
    Model::Automaton::TotalVolume* volume;
};

// How many front cells ahead a step fetches cell data.
constexpr std::size_t prefetchDistance = 16;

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
    const std::size_t t = threadCount;
    fronts.resize(t);
    nextFronts.resize(t);
    removed.resize(t);
    slabBounds = ColumnSlabs::divide(sizeX, threadCount, 1);
    passRunner.reset(new Util::SlabPassRunner(static_cast<unsigned>(slabBounds.size())));
}

SimpleReactiveIonEtching::~SimpleReactiveIonEtching() = default;

void SimpleReactiveIonEtching::run()
{
    stepsRun = 0;
    // Etching material 0 would empty empty cells.
    if (slabBounds.empty() || sizeY == 0 || sizeZ == 0 || material == 0 || depth <= 0 ||
        (directions & 3) == 0)
        return;
    const unsigned planeSize = sizeY * sizeZ;
    for (std::size_t s = 0; s < slabBounds.size(); ++s) {
        const unsigned x0 = slabBounds[s].first;
        const unsigned x1 = slabBounds[s].second;
        fronts[s].setRange(x0 * planeSize, (x1 - x0) * planeSize);
        nextFronts[s].setRange(x0 * planeSize, (x1 - x0) * planeSize);
    }

    voxels = volume->lockVoxels();
    VoxelLock unlockAtEnd(volume);
    setupSlabs();
    for (int step = 0; step < depth; ++step) {
        bool anyFront = false;
        for (std::size_t s = 0; s < slabBounds.size(); ++s)
            anyFront = anyFront || !fronts[s].empty();
        if (!anyFront)
            break;
        stepSlabs();
        ++stepsRun;
    }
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
    for (unsigned first = slabBounds[slab].first * strideY * strideZ; first < end; first += strideZ)
        for (unsigned z = 0; z < sizeZ; ++z) {
            const unsigned cell = first + z;
            if (voxels[cell].getMaterialId() != material)
                continue;
            if ((fromTop && z + 1 < sizeZ && voxels[cell + 1].getMaterialId() == 0) ||
                (fromBottom && z >= 1 && voxels[cell - 1].getMaterialId() == 0))
                front.insert(cell);
        }
    front.seal();
}

void SimpleReactiveIonEtching::stepSlab(unsigned slab)
{
    CellIndexSet& nextFront = nextFronts[slab];
    nextFront.clear();
    std::vector<unsigned>& marked = removed[slab];
    marked.clear();
    const bool fromTop = (directions & SimpleReactiveIonEtchingParameters::etchFromTop) != 0;
    const bool fromBottom = (directions & SimpleReactiveIonEtchingParameters::etchFromBottom) != 0;
    const unsigned* cells = fronts[slab].begin();
    const std::size_t count = fronts[slab].size();
    for (std::size_t i = 0; i < count; ++i) {
        // Front cells lie a column apart in memory; fetch a few ahead.
        if (i + prefetchDistance < count)
            __builtin_prefetch(voxels + cells[i + prefetchDistance] - 1, 1);
        const unsigned cell = cells[i];
        if (voxels[cell].getMaterialId() != material)
            continue;
        marked.push_back(cell);
        const unsigned z = cell % strideZ;
        // From the top the etch goes down, from the bottom it goes up.
        if (fromBottom && z + 1 < sizeZ && voxels[cell + 1].getMaterialId() == material)
            nextFront.insert(cell + 1);
        if (fromTop && z >= 1 && voxels[cell - 1].getMaterialId() == material)
            nextFront.insert(cell - 1);
    }
    removeMarkedCells(slab);
    nextFront.seal();
    std::swap(fronts[slab], nextFronts[slab]);
}

void SimpleReactiveIonEtching::removeMarkedCells(unsigned slab)
{
    for (unsigned cell : removed[slab])
        voxels[cell].setMaterialId(0);
}

} // namespace Operations
} // namespace Core
