#pragma once

// Comparing a volume's cells with the cells a rule gives, worked out by hand.

#include "Model/Automaton/totalvolume.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace TestSupport {

// Whether cell x, y, z of the volume holds expected(x, y, z) for every cell;
// the message names the first few cells that do not.
inline ::testing::AssertionResult
cellsAre(Model::Automaton::TotalVolume& volume,
         const std::function<unsigned(unsigned, unsigned, unsigned)>& expected)
{
    std::ostringstream wrong;
    unsigned mismatches = 0;
    const Model::Automaton::Voxel* cells = volume.lockVoxels();
    for (unsigned x = 0; x < volume.getSizeX(); ++x)
        for (unsigned y = 0; y < volume.getSizeY(); ++y)
            for (unsigned z = 0; z < volume.getSizeZ(); ++z) {
                const unsigned want = expected(x, y, z);
                const unsigned got = cells[volume.index(x, y, z)].getMaterialId();
                if (want != got && ++mismatches <= 8)
                    wrong << " (" << x << ", " << y << ", " << z << ") holds " << got
                          << " instead of " << want << ";";
            }
    volume.unlockVoxels();
    if (mismatches == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << mismatches << " cells differ:" << wrong.str();
}

} // namespace TestSupport
