#pragma once

#include "Core/Operations/columnslabs.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/voxel.h"
#include "Model/Automaton/voxellock.h"
#include "Util/slabpassrunner.h"

#include <memory>
#include <vector>

namespace Core {
namespace Operations {

// LayerBandPass: one pass of the flat layer steps (planarization, spin
// coating) over bands of whole layers of a volume, in slabs of at least
// three columns along x, the cells of each column walked bottom-up.
class LayerBandPass
{
public:
    explicit LayerBandPass(Model::Automaton::TotalVolume* volume)
        : volume(volume), sizeY(volume->getSizeY()), sizeZ(volume->getSizeZ()),
          // Slabs under three columns wide are not worth a task each.
          slabBounds(ColumnSlabs::divide(volume->getSizeX(), ColumnSlabs::poolSlabCount(), 3)),
          passRunner(new Util::SlabPassRunner(static_cast<unsigned>(slabBounds.size())))
    {
    }

    LayerBandPass(const LayerBandPass&) = delete;
    LayerBandPass& operator=(const LayerBandPass&) = delete;

    const std::vector<ColumnSlabs::SlabBounds>& getSlabBounds() const { return slabBounds; }

    // Holds the volume's cell mutex for the pass and has each slab task call
    // work(slab) with slab.change(zBegin, zEnd, change) at hand; the caller
    // must not hold the mutex. Does nothing on a volume without cells.
    template <typename Work> void run(const Work& work)
    {
        if (slabBounds.empty() || sizeY == 0 || sizeZ == 0)
            return;
        Model::Automaton::VoxelLock cells(*volume);
        Model::Automaton::Voxel* voxels = cells.get();
        passRunner->run(slabBounds, [this, voxels, &work](unsigned x0, unsigned x1, unsigned) {
            work(Slab{voxels, x0, x1, sizeY, sizeZ});
        });
    }

    // The cells of one slab's columns.
    struct Slab
    {
        Model::Automaton::Voxel* voxels;
        unsigned x0;
        unsigned x1;
        unsigned sizeY;
        unsigned sizeZ;

        // change(cell) on the cells with zBegin <= z < zEnd of every column.
        template <typename Change>
        void change(unsigned zBegin, unsigned zEnd, const Change& changeCell) const
        {
            if (zBegin >= zEnd)
                return;
            const unsigned end = x1 * sizeY * sizeZ;
            for (unsigned first = x0 * sizeY * sizeZ; first < end; first += sizeZ)
                for (unsigned z = zBegin; z < zEnd; ++z)
                    changeCell(voxels[first + z]);
        }
    };

private:
    Model::Automaton::TotalVolume* volume;
    unsigned sizeY;
    unsigned sizeZ;
    std::vector<ColumnSlabs::SlabBounds> slabBounds;
    std::unique_ptr<Util::SlabPassRunner> passRunner;
};

} // namespace Operations
} // namespace Core
