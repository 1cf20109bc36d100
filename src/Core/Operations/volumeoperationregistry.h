#pragma once

#include <map>

// VolumeOperationRegistry: per cell volume (by object id), the operation id
// of the last process step applied to it and whether its silicon lattice is
// stale. A volume never recorded counts as stale, so the lattice etches
// rebuild its lattice before their first run.
class VolumeOperationRegistry
{
public:
    void setLastOperation(int operationId, int volumeObjectId);
    void setLatticeDirty(bool stale, int volumeObjectId);
    bool needsLatticeRebuild(int volumeObjectId) const;
    // The last operation recorded for the volume, or -1 when there is none.
    int getLastOperation(int volumeObjectId) const;
    void clear();

private:
    std::map<unsigned int, int> lastOperations;
    std::map<unsigned int, bool> latticeState;
};
