/*
 * Keeps two independent maps keyed by volume id, one for the last operation and one for lattice
 * staleness; recording an operation does not itself mark the lattice stale.
 */
#include "Core/Operations/volumeoperationregistry.h"

void VolumeOperationRegistry::setLastOperation(int operationId, int volumeObjectId)
{
    lastOperations[static_cast<unsigned int>(volumeObjectId)] = operationId;
}

void VolumeOperationRegistry::setLatticeDirty(bool stale, int volumeObjectId)
{
    latticeState[static_cast<unsigned int>(volumeObjectId)] = stale;
}

bool VolumeOperationRegistry::needsLatticeRebuild(int volumeObjectId) const
{
    // find adds no entry, so asking about an unknown volume leaves it unrecorded.
    const auto found = latticeState.find(static_cast<unsigned int>(volumeObjectId));
    return found == latticeState.end() || found->second;
}

int VolumeOperationRegistry::getLastOperation(int volumeObjectId) const
{
    const auto found = lastOperations.find(static_cast<unsigned int>(volumeObjectId));
    return found == lastOperations.end() ? -1 : found->second;
}

void VolumeOperationRegistry::clear()
{
    lastOperations.clear();
    latticeState.clear();
}
