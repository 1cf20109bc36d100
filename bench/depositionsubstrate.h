#pragma once

#include <cstddef>
#include <vector>

// The volume the deposition step benchmarks deposit on: 256 x 256 x 128
// cells, silicon below z = 64, empty above.
namespace DepositionSubstrate {

const unsigned sizeX = 256, sizeY = 256, sizeZ = 128;

// The material ids in cell order.
inline std::vector<unsigned> ids()
{
    std::vector<unsigned> ids(static_cast<std::size_t>(sizeX) * sizeY * sizeZ, 0);
    for (std::size_t column = 0; column < std::size_t(sizeX) * sizeY; ++column)
        for (unsigned z = 0; z < sizeZ / 2; ++z)
            ids[column * sizeZ + z] = 1;
    return ids;
}

} // namespace DepositionSubstrate
