#pragma once

#include "Core/Operations/SpinCoatingOperation/spincoatingparameters.h"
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

// SpinCoating: pours one material over the volume up to a flat level: every
// empty cell below the height takes the material, every other cell keeps
// what it holds. The pour ignores connectivity, so enclosed cavities and
// cells under overhangs below the level fill as well. A height above the
// volume counts as its height.
class SpinCoating
{
public:
    SpinCoating(Model::Automaton::TotalVolume* volume, const SpinCoatingParameters& parameters);
    ~SpinCoating();

    SpinCoating(const SpinCoating&) = delete;
    SpinCoating& operator=(const SpinCoating&) = delete;

    // The whole step; takes the volume's cell mutex, so the caller must not
    // hold it.
    void run();
    void simulate() { run(); }

    unsigned getHeight() const { return height; }
    const std::vector<ColumnSlabs::SlabBounds>& getSlabBounds() const { return slabBounds; }

private:
    void runSlab(unsigned slab);
    // Fills the empty cells of columns [x0, x1) with z < zEnd.
    void fillLayers(unsigned x0, unsigned x1, unsigned zEnd);

    Model::Automaton::TotalVolume* volume;
    unsigned material;
    unsigned height;
    unsigned sizeX;
    unsigned sizeY;
    unsigned sizeZ;
    Model::Automaton::Voxel* voxels;
    unsigned threadCount;
    std::vector<ColumnSlabs::SlabBounds> slabBounds;
    std::unique_ptr<Util::SlabPassRunner> passRunner;
};

} // namespace Operations
} // namespace Core
