#pragma once

// Building cell volumes for tests and reading their cells back.

#include "Model/Automaton/totalvolume.h"
#include "Model/object.h"

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <functional>
#include <vector>

namespace TestSupport {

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

} // namespace TestSupport
