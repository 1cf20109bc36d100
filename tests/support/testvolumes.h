#pragma once

// Building cell volumes for tests, reading their cells back, and setting the
// thread pool's size for a threaded run.

#include "Model/Automaton/totalvolume.h"
#include "Model/object.h"

#include <QThreadPool>

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace TestSupport {

using Model::Automaton::TotalVolume;
using Model::Automaton::Voxel;
using MaterialAt = std::function<unsigned(unsigned x, unsigned y, unsigned z)>;

// The material ids of a sx x sy x sz volume in cell order, cell x, y, z
// holding materialAt(x, y, z).
inline std::vector<unsigned> cellIds(unsigned sx, unsigned sy, unsigned sz,
                                     const MaterialAt& materialAt)
{
    std::vector<unsigned> ids;
    ids.reserve(static_cast<std::size_t>(sx) * sy * sz);
    for (unsigned x = 0; x < sx; ++x)
        for (unsigned y = 0; y < sy; ++y)
            for (unsigned z = 0; z < sz; ++z)
                ids.push_back(materialAt(x, y, z));
    return ids;
}

// The material id of every cell of the volume, in cell order.
inline std::vector<unsigned> materialIds(Model::Automaton::TotalVolume& volume)
{
    std::vector<unsigned> ids;
    ids.reserve(volume.getCellCount());
    const Model::Automaton::Voxel* cells = volume.lockVoxels();
    for (std::size_t i = 0; i < volume.getCellCount(); ++i)
        ids.push_back(cells[i].getMaterialId());
    volume.unlockVoxels();
    return ids;
}

// The same for a document object; none when it is no cell volume.
inline std::vector<unsigned> materialIds(const boost::shared_ptr<Model::Object>& object)
{
    const auto volume = boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(object);
    return volume ? materialIds(*volume) : std::vector<unsigned>();
}

using Model::Automaton::TotalVolume;
using Model::Automaton::Voxel;

// A volume whose cell x, y, z holds materialAt(x, y, z).
inline std::unique_ptr<TotalVolume> makeVolume(unsigned sx, unsigned sy, unsigned sz,
                                               const MaterialAt& materialAt, float csx = 1,
                                               float csy = 1, float csz = 1)
{
    return std::unique_ptr<TotalVolume>(new TotalVolume(sx, sy, sz, csx, csy, csz, Util::Vector3D(),
                                                        cellIds(sx, sy, sz, materialAt)));
}

// Random materials: 0 with weight empty, 1 with weight one, 2 with weight two.
inline std::unique_ptr<TotalVolume> makeRandomVolume(unsigned sx, unsigned sy, unsigned sz,
                                                     unsigned seed, int empty, int one, int two,
                                                     float csx = 1, float csy = 1, float csz = 1)
{
    std::mt19937 engine(seed);
    std::discrete_distribution<unsigned> pick({double(empty), double(one), double(two)});
    return makeVolume(
        sx, sy, sz, [&](unsigned, unsigned, unsigned) { return pick(engine); }, csx, csy, csz);
}

// Everything an automaton leaves in a cell, for exact comparisons.
struct CellState
{
    unsigned material;
    bool fixed;
    float dx, dy, dz;
    bool operator==(const CellState& o) const
    {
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
    explicit PoolSize(int threads) : saved(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
    }
    ~PoolSize() { QThreadPool::globalInstance()->setMaxThreadCount(saved); }
    PoolSize(const PoolSize&) = delete;
    PoolSize& operator=(const PoolSize&) = delete;

private:
    int saved;
};

} // namespace TestSupport
