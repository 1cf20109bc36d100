#pragma once

#include "Core/Operations/SpinCoatingOperation/spincoatingparameters.h"
#include "Core/Operations/columnslabs.h"
#include "Core/Operations/layerbandpass.h"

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
    const std::vector<ColumnSlabs::SlabBounds>& getSlabBounds() const
    {
        return pass.getSlabBounds();
    }

private:
    unsigned material;
    unsigned height;
    LayerBandPass pass;
};

} // namespace Operations
} // namespace Core
