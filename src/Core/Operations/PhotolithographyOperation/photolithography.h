#pragma once

#include "Core/Operations/PhotolithographyOperation/photolithographyparameters.h"
#include "Core/Operations/cellindexset.h"
#include "Core/Operations/columnslabs.h"
#include "Model/Automaton/voxel.h"
#include "Util/slabpassrunner.h"

#include <memory>
#include <vector>

namespace Model {
namespace Automaton {
class TotalVolume;
}
} // namespace Model

namespace Core {
namespace Operations {

// Photolithography: develops a film of one material through a top and a
// bottom mask, one mask pixel per column (x, y). A vertical run of the
// material (a stack of its cells lying directly on each other) is removed
// whole when its top cell has an empty cell directly above it in a column
// the top mask exposes, or its bottom cell has an empty cell directly below
// it in a column the bottom mask exposes. Exposure is judged once, on the
// cells before development; the outside of the volume does not count as
// empty. Development moves one cell per round up and down from the exposed
// ends. Columns never touch each other, so each slab takes its columns one
// by one through every round, the column's cells staying in cache, and a
// column stops once no run of it is left to eat; the cells are those of
// rounds taken over the whole volume.
class Photolithography
{
public:
    // The built-in negative photoresist, which stays under transparent
    // pixels and is developed under opaque ones.
    static constexpr int negativePhotoresist = 12;

    Photolithography(Model::Automaton::TotalVolume* volume,
                     const PhotolithographyParameters& parameters);
    ~Photolithography();

    Photolithography(const Photolithography&) = delete;
    Photolithography& operator=(const Photolithography&) = delete;

    // The whole development; takes the volume's cell mutex, so the caller
    // must not hold it.
    void run();
    void simulate() { run(); }

    // Whether column (x, y) is protected on that side (set grid bit).
    bool isTopProtected(unsigned x, unsigned y) const { return topGrid[x * strideGridX + y]; }
    bool isBottomProtected(unsigned x, unsigned y) const { return bottomGrid[x * strideGridX + y]; }
    unsigned getThreadCount() const { return threadCount; }
    const std::vector<ColumnSlabs::SlabBounds>& getSlabBounds() const { return slabBounds; }
    // The development rounds the last run took.
    unsigned getRoundsRun() const { return roundsRun; }

private:
    // A side's grid from its mask: the mask bit of each column (0 beyond the
    // mask), inverted for the negative photoresist; all clear when the
    // mask's bit count does not match its size.
    void buildGrid(const PhotolithographyMask& mask, std::vector<bool>& grid) const;

    // The exposed cells of the slab: its front.
    void seedExposedCells(unsigned x0, unsigned x1, unsigned slab);
    // Every development round of the slab, column by column from the front.
    void developSlab(unsigned slab);
    // Empties the cells the current round of a column marked.
    void removeMarkedCells(unsigned slab);

    Model::Automaton::TotalVolume* volume;
    int material;
    std::vector<bool> bottomGrid;
    std::vector<bool> topGrid;
    unsigned sizeX;
    unsigned sizeY;
    unsigned sizeZ;
    Model::Automaton::Voxel* voxels;
    unsigned strideY;
    unsigned strideZ;
    unsigned strideGridX;
    unsigned threadCount;
    std::vector<CellIndexSet> fronts;
    // Per slab: the column's front in the current and the next round, and
    // the cells the current round empties.
    std::vector<std::vector<unsigned>> columnFronts;
    std::vector<std::vector<unsigned>> nextColumnFronts;
    std::vector<std::vector<unsigned>> removed;
    // The most rounds a column of the slab took.
    std::vector<unsigned> slabRounds;
    std::vector<ColumnSlabs::SlabBounds> slabBounds;
    std::unique_ptr<Util::SlabPassRunner> passRunner;
    unsigned roundsRun;
};

} // namespace Operations
} // namespace Core
