// The masked-cut worker on small volumes: which columns a mask spares, how
// the counters move, and the x slabs it runs on at several thread counts.

#include "Core/Operations/Visualization/cutcellvolume.h"
#include "Model/Automaton/totalvolume.h"
#include "support/testvolumes.h"

#include <QThreadPool>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Core::Operations::CutCellVolume;
using Core::Operations::CutMask;
using Model::Automaton::TotalVolume;

std::unique_ptr<TotalVolume> makeVolume(unsigned sx, unsigned sy, unsigned sz)
{
    return std::unique_ptr<TotalVolume>(new TotalVolume(
        sx, sy, sz, 1, 1, 1, Util::Vector3D(0, 0, 0),
        TestSupport::cellIds(sx, sy, sz, [](unsigned, unsigned, unsigned) { return 1u; })));
}

std::vector<unsigned> cutCounts(TotalVolume& volume)
{
    std::vector<unsigned> counts;
    const Model::Automaton::Voxel* cells = volume.lockVoxels();
    for (std::size_t i = 0; i < volume.getCellCount(); ++i)
        counts.push_back(cells[i].getCutCount());
    volume.unlockVoxels();
    return counts;
}

// The counts a volume has when every cell of column (x, y) holds count(x, y).
std::vector<unsigned> columnCounts(unsigned sx, unsigned sy, unsigned sz,
                                   unsigned (*count)(unsigned, unsigned))
{
    std::vector<unsigned> counts;
    for (unsigned x = 0; x < sx; ++x)
        for (unsigned y = 0; y < sy; ++y)
            for (unsigned z = 0; z < sz; ++z)
                counts.push_back(count(x, y));
    return counts;
}

// Restores the global pool's thread count after a test changed it.
class PoolThreads
{
public:
    PoolThreads() : saved(QThreadPool::globalInstance()->maxThreadCount()) {}
    ~PoolThreads() { QThreadPool::globalInstance()->setMaxThreadCount(saved); }
    void set(int threads) { QThreadPool::globalInstance()->setMaxThreadCount(threads); }

private:
    int saved;
};

TEST(CutCellVolumeSlabs, FirstSlabsTakeTheRemainder)
{
    struct Case
    {
        unsigned sizeX, threads;
        std::vector<std::pair<unsigned, unsigned>> slabs;
    };
    // q = sizeX / threads, r = sizeX % threads: the first r slabs are q + 1
    // wide; q <= 1 leaves the columns to the caller (no slab).
    const Case cases[] = {
        {10, 4, {{0, 3}, {3, 6}, {6, 8}, {8, 10}}}, // q 2, r 2
        {12, 3, {{0, 4}, {4, 8}, {8, 12}}},         // q 4, r 0
        {10, 8, {}},                                // q 1
        {1, 1, {}},                                 // q 1
        {5, 1, {{0, 5}}},                           // q 5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sizeX << " columns, " << c.threads << " threads");
        std::vector<std::pair<unsigned, unsigned>> slabs;
        for (const auto& slab : CutCellVolume::splitIntoSlabs(c.sizeX, c.threads))
            slabs.emplace_back(slab.begin, slab.end);
        EXPECT_EQ(slabs, c.slabs);
    }
}

TEST(CutCellVolumeMask, SparesExactlyTheSetBitsWithinTheVolume)
{
    std::unique_ptr<TotalVolume> volume = makeVolume(4, 3, 2);
    struct Case
    {
        const char* what;
        CutMask mask;
        std::vector<std::pair<unsigned, unsigned>> spared;
    };
    // Mask bit of column (x, y) is x * height + y.
    const Case cases[] = {
        // 2 x 2 mask, bits (0,0) and (1,1): columns beyond it are cut.
        {"smaller", {{true, false, false, true}, 2, 2}, {{0, 0}, {1, 1}}},
        // 5 x 4 mask all set except (4, *) and (*, 3), which lie outside.
        {"larger",
         {std::vector<bool>(20, true), 5, 4},
         {{0, 0},
          {0, 1},
          {0, 2},
          {1, 0},
          {1, 1},
          {1, 2},
          {2, 0},
          {2, 1},
          {2, 2},
          {3, 0},
          {3, 1},
          {3, 2}}},
        {"bit count not matching its size", {std::vector<bool>(5, true), 2, 2}, {}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CutCellVolume worker(volume.get(), c.mask);
        std::vector<std::pair<unsigned, unsigned>> spared;
        for (unsigned x = 0; x < 4; ++x)
            for (unsigned y = 0; y < 3; ++y)
                if (worker.isSpared(x, y))
                    spared.emplace_back(x, y);
        EXPECT_EQ(spared, c.spared);
    }
}

TEST(CutCellVolumeRuns, CountersMoveInUnsparedColumnsAtEveryThreadCount)
{
    PoolThreads pool;
    // 10 x 2 x 3 cells, spared: column (0, 0) and every column of x = 7.
    CutMask mask{std::vector<bool>(20, false), 10, 2};
    mask.bits[0] = true;
    mask.bits[7 * 2 + 0] = true;
    mask.bits[7 * 2 + 1] = true;
    for (int threads : {1, 2, 3, 4, 8}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        pool.set(threads);
        std::unique_ptr<TotalVolume> volume = makeVolume(10, 2, 3);

        CutCellVolume(volume.get(), mask).cut();
        CutCellVolume(volume.get(), mask).cut();
        const std::vector<unsigned> twice = columnCounts(10, 2, 3, [](unsigned x, unsigned y) {
            return (x == 0 && y == 0) || x == 7 ? 0u : 2u;
        });
        EXPECT_EQ(cutCounts(*volume), twice);

        CutCellVolume(volume.get(), mask).uncut();
        const std::vector<unsigned> once = columnCounts(10, 2, 3, [](unsigned x, unsigned y) {
            return (x == 0 && y == 0) || x == 7 ? 0u : 1u;
        });
        EXPECT_EQ(cutCounts(*volume), once);

        // Clearing with the whole volume unmasked resets every counter; a
        // further uncut stops at 0.
        CutCellVolume(volume.get(), CutMask()).runClear();
        CutCellVolume(volume.get(), CutMask()).uncut();
        EXPECT_EQ(cutCounts(*volume), std::vector<unsigned>(60, 0u));
    }
}

TEST(CutCellVolumeRuns, CounterSaturatesAt255)
{
    std::unique_ptr<TotalVolume> volume = makeVolume(1, 1, 2);
    for (int i = 0; i < 256; ++i)
        CutCellVolume(volume.get(), CutMask()).cut();
    EXPECT_EQ(cutCounts(*volume), std::vector<unsigned>(2, 255u));
    // One undo of the 256th cut already lowers it.
    CutCellVolume(volume.get(), CutMask()).uncut();
    EXPECT_EQ(cutCounts(*volume), std::vector<unsigned>(2, 254u));
}

TEST(CutCellVolumeRuns, ClearLeavesSparedColumnsAlone)
{
    PoolThreads pool;
    for (int threads : {1, 4}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        pool.set(threads);
        // 8 x 1 x 1: everything cut twice, then cleared except at x = 2.
        std::unique_ptr<TotalVolume> volume = makeVolume(8, 1, 1);
        CutCellVolume(volume.get(), CutMask()).cut();
        CutCellVolume(volume.get(), CutMask()).cut();
        CutMask keepTwo{std::vector<bool>(8, false), 8, 1};
        keepTwo.bits[2] = true;
        CutCellVolume(volume.get(), keepTwo).runClear();
        EXPECT_EQ(cutCounts(*volume), (std::vector<unsigned>{0, 0, 2, 0, 0, 0, 0, 0}));
    }
}

} // namespace
