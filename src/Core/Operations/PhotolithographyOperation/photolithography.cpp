#include "Core/Operations/PhotolithographyOperation/photolithography.h"

#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/voxellock.h"

namespace Core {
namespace Operations {

Photolithography::Photolithography(Model::Automaton::TotalVolume* volume,
                                   const PhotolithographyParameters& parameters)
    : volume(volume), material(parameters.material), sizeX(volume->getSizeX()),
      sizeY(volume->getSizeY()), sizeZ(volume->getSizeZ()), voxels(nullptr), strideY(sizeY),
      strideZ(sizeZ), strideGridX(sizeY), threadCount(ColumnSlabs::poolSlabCount()),
      removal(sizeX, sizeY, sizeZ, threadCount, 2), roundsRun(0)
{
    buildGrid(parameters.bottomMask, bottomGrid);
    buildGrid(parameters.topMask, topGrid);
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
    if (removal.getSlabBounds().empty() || sizeY == 0 || sizeZ == 0 || material == 0)
        return;
    Model::Automaton::VoxelLock cells(*volume);
    voxels = cells.get();
    removal.seed(
        [this](unsigned x0, unsigned x1, CellIndexSet& front) { seedExposedCells(x0, x1, front); });
    // Size Z rounds finish every run; fewer do once the fronts are empty.
    roundsRun = removal.remove(voxels, static_cast<unsigned>(material), sizeZ, true, true);
    voxels = nullptr;
}

void Photolithography::seedExposedCells(unsigned x0, unsigned x1, CellIndexSet& front) const
{
    const unsigned developed = static_cast<unsigned>(material);
    for (unsigned x = x0; x < x1; ++x)
        for (unsigned y = 0; y < sizeY; ++y) {
            const std::size_t column = static_cast<std::size_t>(x) * strideGridX + y;
            const bool fromAbove = !topGrid[column];
            const bool fromBelow = !bottomGrid[column];
            if (!fromAbove && !fromBelow)
                continue;
            ColumnFrontRemoval::seedColumn(voxels, (x * strideY + y) * strideZ, sizeZ, developed,
                                           fromAbove, fromBelow, front);
        }
}

} // namespace Operations
} // namespace Core
