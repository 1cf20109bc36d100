#pragma once

#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/voxel.h"

namespace Model {
namespace Automaton {

// VoxelLock: holds a volume's cell mutex for one scope, so the cells are
// unlocked on every way out of it, an exception included.
class VoxelLock
{
public:
    explicit VoxelLock(TotalVolume& volume) : volume(volume), cells(volume.lockVoxels()) {}
    ~VoxelLock() { volume.unlockVoxels(); }
    VoxelLock(const VoxelLock&) = delete;
    VoxelLock& operator=(const VoxelLock&) = delete;

    Voxel* get() const { return cells; }

private:
    TotalVolume& volume;
    Voxel* cells;
};

} // namespace Automaton
} // namespace Model
