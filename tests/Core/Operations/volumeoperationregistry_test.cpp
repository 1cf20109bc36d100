/*
 * Checks that VolumeOperationRegistry keeps a stale-lattice flag and a last operation separately
 * for each integer key, and that clear() forgets both.
 */
#include "Core/Operations/volumeoperationregistry.h"

#include <gtest/gtest.h>

namespace {

TEST(VolumeOperationRegistryTest, LatticeCountsAsStaleUntilMarkedFresh)
{
    VolumeOperationRegistry registry;
    EXPECT_TRUE(registry.needsLatticeRebuild(4));

    registry.setLatticeDirty(false, 4);
    EXPECT_FALSE(registry.needsLatticeRebuild(4));
    EXPECT_TRUE(registry.needsLatticeRebuild(5));

    registry.setLatticeDirty(true, 4);
    EXPECT_TRUE(registry.needsLatticeRebuild(4));

    // Marked fresh again first, since key 4 is stale at this point and clear() would otherwise
    // have no visible effect.
    registry.setLatticeDirty(false, 4);
    registry.clear();
    EXPECT_TRUE(registry.needsLatticeRebuild(4));
}

TEST(VolumeOperationRegistryTest, LastOperationIsReplacedAndCleared)
{
    VolumeOperationRegistry registry;
    // -1 means that no operation is stored for the key.
    EXPECT_EQ(registry.getLastOperation(4), -1);
    registry.setLastOperation(13, 4);
    registry.setLastOperation(14, 4);
    registry.setLastOperation(22, 5);
    EXPECT_EQ(registry.getLastOperation(4), 14);
    EXPECT_EQ(registry.getLastOperation(5), 22);

    registry.clear();
    EXPECT_EQ(registry.getLastOperation(4), -1);
}

} // namespace
