#pragma once

#include "Core/Operations/PlanarizationOperation/planarizationparameters.h"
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

// Planarization: trims a volume to a band of layers. Every cell below the
// minimum height and every cell at or above the maximum height becomes
// empty, whatever it holds; the layers in between keep their cells. Heights
// above the volume count as its height, so a list step written for a taller
// volume never addresses a cell outside this one.
class Planarization
{
public:
    Planarization(Model::Automaton::TotalVolume* volume, const PlanarizationParameters& parameters);
    ~Planarization();

    Planarization(const Planarization&) = delete;
    Planarization& operator=(const Planarization&) = delete;

    // The whole step; takes the volume's cell mutex, so the caller must not
    // hold it.
    void run();
    void simulate() { run(); }

    unsigned getMaximumHeight() const { return maximumHeight; }
    unsigned getMinimumHeight() const { return minimumHeight; }
    const std::vector<ColumnSlabs::SlabBounds>& getSlabBounds() const
    {
        return pass.getSlabBounds();
    }

private:
    unsigned maximumHeight;
    unsigned minimumHeight;
    unsigned sizeZ;
    LayerBandPass pass;
};

} // namespace Operations
} // namespace Core
