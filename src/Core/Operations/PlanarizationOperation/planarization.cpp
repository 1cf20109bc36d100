#include "Core/Operations/PlanarizationOperation/planarization.h"

#include "Model/Automaton/totalvolume.h"

#include <algorithm>

namespace Core {
namespace Operations {

Planarization::Planarization(Model::Automaton::TotalVolume* volume,
                             const PlanarizationParameters& parameters)
    : maximumHeight(std::min(parameters.maximumHeight, volume->getSizeZ())),
      minimumHeight(std::min(parameters.minimumHeight, volume->getSizeZ())),
      sizeZ(volume->getSizeZ()), pass(volume)
{
}

Planarization::~Planarization() = default;

void Planarization::run()
{
    pass.run([this](const LayerBandPass::Slab& slab) {
        // Cells that are empty already are left unwritten.
        const auto empty = [](Model::Automaton::Voxel& cell) {
            if (cell.getMaterialId() != 0)
                cell.setMaterialId(0);
        };
        slab.change(0, minimumHeight, empty);
        slab.change(maximumHeight, sizeZ, empty);
    });
}

} // namespace Operations
} // namespace Core
