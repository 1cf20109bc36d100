#pragma once

#include "Core/Operations/SimpleReactiveIonEtchingOperation/simplereactiveionetchingparameters.h"
#include "Core/Operations/cellindexset.h"
#include "Core/Operations/columnslabs.h"
#include "Model/Automaton/voxel.h"
#include "Util/slabpassrunner.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Model {
namespace Automaton {
class TotalVolume;
}
} // namespace Model

namespace Core {
namespace Operations {

// SimpleReactiveIonEtching: removes one material column by column, straight
// down from its exposed top surfaces (the cell above empty), straight up
// from its exposed bottom surfaces (the cell below empty), or both, one cell
// per step for the given depth. Other materials and empty cells end the etch
// in a column; exposure is judged once, before the first step, and the
// outside of the volume does not count as empty. Columns never touch each
// other, so each slab takes its columns one by one through every step, the
// column's cells staying in cache, and a column stops once it has nothing
// left to etch; the cells are those of steps taken over the whole volume.
class SimpleReactiveIonEtching
{
public:
    SimpleReactiveIonEtching(Model::Automaton::TotalVolume* volume,
                             const SimpleReactiveIonEtchingParameters& parameters);
    ~SimpleReactiveIonEtching();

    SimpleReactiveIonEtching(const SimpleReactiveIonEtching&) = delete;
    SimpleReactiveIonEtching& operator=(const SimpleReactiveIonEtching&) = delete;

    // The whole etch; takes the volume's cell mutex, so the caller must not
    // hold it.
    void run();
    void simulate() { run(); }

    unsigned getThreadCount() const { return threadCount; }
    const std::vector<ColumnSlabs::SlabBounds>& getSlabBounds() const { return slabBounds; }
    // The steps the last run took.
    unsigned getStepsRun() const { return stepsRun; }

private:
    void setupSlabs();
    void stepSlabs();
    // The exposed cells of the slab: its front.
    void setupSlab(unsigned slab);
    // Every step of the slab, column by column from the front.
    void stepSlab(unsigned slab);
    // Empties the cells the current step of a column marked.
    void removeMarkedCells(unsigned slab);

    Model::Automaton::TotalVolume* volume;
    unsigned material;
    int depth;
    std::uint8_t directions;
    unsigned sizeX;
    unsigned sizeY;
    unsigned sizeZ;
    Model::Automaton::Voxel* voxels;
    unsigned strideY;
    unsigned strideZ;
    unsigned threadCount;
    std::vector<CellIndexSet> fronts;
    // Per slab: the column's front in the current and the next step, and the
    // cells the current step empties.
    std::vector<std::vector<unsigned>> columnFronts;
    std::vector<std::vector<unsigned>> nextColumnFronts;
    std::vector<std::vector<unsigned>> removed;
    // The most steps a column of the slab took.
    std::vector<unsigned> slabSteps;
    std::vector<ColumnSlabs::SlabBounds> slabBounds;
    std::unique_ptr<Util::SlabPassRunner> passRunner;
    unsigned stepsRun;
};

} // namespace Operations
} // namespace Core
