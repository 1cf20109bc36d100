#pragma once

#include "Core/Operations/PlanarizationOperation/planarizationparameters.h"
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
    const std::vector<ColumnSlabs::SlabBounds>& getSlabBounds() const { return slabBounds; }

private:
    void runSlab(unsigned slab);
    // Empties the cells of columns [x0, x1) with zBegin <= z < zEnd.
    void clearLayers(unsigned x0, unsigned x1, unsigned zBegin, unsigned zEnd);

    Model::Automaton::TotalVolume* volume;
    unsigned maximumHeight;
    unsigned minimumHeight;
    unsigned sizeX;
    unsigned sizeY;
    unsigned sizeZ;
    Model::Automaton::Voxel* voxels;
    unsigned strideY;
    unsigned strideZ;
    unsigned threadCount;
    std::vector<ColumnSlabs::SlabBounds> slabBounds;
    std::unique_ptr<Util::SlabPassRunner> passRunner;
};

} // namespace Operations
} // namespace Core
