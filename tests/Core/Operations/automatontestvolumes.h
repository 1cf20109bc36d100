/*
 * Builds small cell volumes from a function or from weighted random draws, and copies their cells
 * into plain vectors so that a test can compare the state before and after a run. The builders
 * hand over ids with z running fastest, then y, then x, while the read-outs follow the volume's
 * own cell index. The global thread pool's size can be overridden for a scope, which lets one test
 * repeat at several thread counts.
 */
#pragma once

// Small cell volumes and read-outs shared by the automaton tests.

#include "Model/Automaton/totalvolume.h"

#include <QThreadPool>

#include <cstddef>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace AutomatonTest {

using Model::Automaton::TotalVolume;
using Model::Automaton::Voxel;

// A volume whose cell x, y, z holds materialAt(x, y, z).
inline std::unique_ptr<TotalVolume>
makeVolume(unsigned sx, unsigned sy, unsigned sz,
           const std::function<unsigned(unsigned, unsigned, unsigned)>& materialAt, float csx = 1,
           float csy = 1, float csz = 1)
{
    std::vector<unsigned> ids;
    // Widening the first factor makes the whole product std::size_t, so it cannot wrap at the
    // range of unsigned.
    ids.reserve(static_cast<std::size_t>(sx) * sy * sz);
    // In a 2 x 1 x 3 volume, cell (1, 0, 2) gets index 1 * 3 + 0 + 2 = 5.
    for (unsigned x = 0; x < sx; ++x)
        for (unsigned y = 0; y < sy; ++y)
            for (unsigned z = 0; z < sz; ++z)
                ids.push_back(materialAt(x, y, z));
    return std::unique_ptr<TotalVolume>(
        new TotalVolume(sx, sy, sz, csx, csy, csz, Util::Vector3D(), ids));
}

// Random materials: 0 with weight empty, 1 with weight one, 2 with weight two.
inline std::unique_ptr<TotalVolume> makeRandomVolume(unsigned sx, unsigned sy, unsigned sz,
                                                     unsigned seed, int empty, int one, int two,
                                                     float csx = 1, float csy = 1, float csz = 1)
{
    std::mt19937 engine(seed);
    // Weights are relative: 1, 1, 2 give material 2 about half the cells. One draw is made per
    // cell in makeVolume's loop order, so an equal seed, size and weights repeat the volume.
    std::discrete_distribution<unsigned> pick({double(empty), double(one), double(two)});
    return makeVolume(
        sx, sy, sz, [&](unsigned, unsigned, unsigned) { return pick(engine); }, csx, csy, csz);
}

inline std::vector<unsigned> materials(TotalVolume& volume)
{
    std::vector<unsigned> ids(volume.getCellCount());
    const Voxel* cells = volume.lockVoxels();
    for (std::size_t i = 0; i < ids.size(); ++i)
        ids[i] = cells[i].getMaterialId();
    volume.unlockVoxels();
    return ids;
}

// Everything an automaton leaves in a cell, for exact comparisons.
struct CellState
{
    unsigned material;
    bool fixed;
    float dx, dy, dz;
    bool operator==(const CellState& o) const
    {
        // Floats are compared with no tolerance, so a difference in the last bit counts as a
        // change.
        return material == o.material && fixed == o.fixed && dx == o.dx && dy == o.dy && dz == o.dz;
    }
};

inline std::vector<CellState> cellStates(TotalVolume& volume)
{
    std::vector<CellState> states(volume.getCellCount());
    const Voxel* cells = volume.lockVoxels();
    for (std::size_t i = 0; i < states.size(); ++i)
        states[i] = {cells[i].getMaterialId(), cells[i].isFixed(), cells[i].getDistanceX(),
                     cells[i].getDistanceY(), cells[i].getDistanceZ()};
    volume.unlockVoxels();
    return states;
}

// Expects after to be at least as long as before, whose size alone bounds the loop. {1, 0, 2}
// against {1, 1, 0} gives 2.
inline std::size_t countChanged(const std::vector<unsigned>& before,
                                const std::vector<unsigned>& after)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        n += before[i] != after[i] ? 1 : 0;
    return n;
}

// Sets the global pool's size for one test and restores it afterwards.
class PoolSize
{
public:
    // The old count is read in the initializer, before the body overwrites it. Nested instances
    // unwind in reverse order, each restoring what it found.
    explicit PoolSize(int threads) : saved(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
    }
    ~PoolSize() { QThreadPool::globalInstance()->setMaxThreadCount(saved); }
    // A copy's destructor would reset the pool while the original is still in scope.
    PoolSize(const PoolSize&) = delete;
    PoolSize& operator=(const PoolSize&) = delete;

private:
    int saved;
};

} // namespace AutomatonTest
