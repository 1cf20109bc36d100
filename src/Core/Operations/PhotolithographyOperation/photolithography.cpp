#include "Core/Operations/PhotolithographyOperation/photolithography.h"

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

Photolithography::Photolithography(Model::Automaton::TotalVolume* volume,
                                   const PhotolithographyParameters& parameters)
    : volume(volume), material(parameters.material), sizeX(volume->getSizeX()),
      sizeY(volume->getSizeY()), sizeZ(volume->getSizeZ()), voxels(nullptr), strideY(sizeY),
      strideZ(sizeZ), strideGridX(sizeY), threadCount(ColumnSlabs::poolSlabCount()), roundsRun(0)
{
    const std::size_t t = threadCount;
    fronts.resize(t);
    nextFronts.resize(t);
    removed.resize(t);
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
        fronts[s].setRange(x0 * planeSize, (x1 - x0) * planeSize);
        nextFronts[s].setRange(x0 * planeSize, (x1 - x0) * planeSize);
    }

    voxels = volume->lockVoxels();
    VoxelLock unlockAtEnd(volume);
    passRunner->run(slabBounds,
                    [this](unsigned x0, unsigned x1, unsigned s) { seedExposedCells(x0, x1, s); });
    // Size Z rounds finish every run; fewer do once no front is left.
    for (unsigned round = 0; round < sizeZ; ++round) {
        bool anyFront = false;
        for (std::size_t s = 0; s < slabBounds.size(); ++s)
            anyFront = anyFront || !fronts[s].empty();
        if (!anyFront)
            break;
        passRunner->run(slabBounds, [this](unsigned, unsigned, unsigned s) { developStep(s); });
        ++roundsRun;
    }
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
                if ((fromAbove && z + 1 < sizeZ && voxels[cell + 1].getMaterialId() == 0) ||
                    (fromBelow && z >= 1 && voxels[cell - 1].getMaterialId() == 0))
                    front.insert(cell);
            }
        }
    front.seal();
}

void Photolithography::developStep(unsigned slab)
{
    CellIndexSet& nextFront = nextFronts[slab];
    nextFront.clear();
    std::vector<unsigned>& marked = removed[slab];
    marked.clear();
    const unsigned developed = static_cast<unsigned>(material);
    const unsigned* cells = fronts[slab].begin();
    const std::size_t count = fronts[slab].size();
    for (std::size_t i = 0; i < count; ++i) {
        // Front cells lie a column apart in memory; fetch a few ahead.
        if (i + prefetchDistance < count)
            __builtin_prefetch(voxels + cells[i + prefetchDistance] - 1, 1);
        const unsigned cell = cells[i];
        if (voxels[cell].getMaterialId() != developed)
            continue;
        marked.push_back(cell);
        // Only cells of the material go on; anything else would be dropped
        // in the next round anyway.
        const unsigned z = cell % strideZ;
        if (z >= 1 && voxels[cell - 1].getMaterialId() == developed)
            nextFront.insert(cell - 1);
        if (z + 1 < sizeZ && voxels[cell + 1].getMaterialId() == developed)
            nextFront.insert(cell + 1);
    }
    removeMarkedCells(slab);
    nextFront.seal();
    std::swap(fronts[slab], nextFronts[slab]);
}

void Photolithography::removeMarkedCells(unsigned slab)
{
    for (unsigned cell : removed[slab])
        voxels[cell].setMaterialId(0);
}

} // namespace Operations
} // namespace Core
