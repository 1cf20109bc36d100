#include "Core/Operations/SpinCoatingOperation/spincoating.h"

#include "Model/Automaton/totalvolume.h"

#include <algorithm>

namespace Core {
namespace Operations {

SpinCoating::SpinCoating(Model::Automaton::TotalVolume* volume,
                         const SpinCoatingParameters& parameters)
    : material(parameters.material), height(std::min(parameters.height, volume->getSizeZ())),
      pass(volume)
{
}

SpinCoating::~SpinCoating() = default;

void SpinCoating::run()
{
    if (height == 0 || material == 0)
        return;
    pass.run([this](const LayerBandPass::Slab& slab) {
        slab.change(0, height, [this](Model::Automaton::Voxel& cell) {
            if (cell.getMaterialId() == 0)
                cell.setMaterialId(material);
        });
    });
}

} // namespace Operations
} // namespace Core
