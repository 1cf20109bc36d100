#pragma once

// Cell volumes drawn as x-z cross-sections, for tests whose expected cells
// are easiest to read as a picture. A picture is a list of rows, the top row
// (highest z) first, one character per x; a legend maps the characters to
// material ids. Every y slice of the volume holds the same picture.

#include "support/testvolumes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace TestSupport {

using Picture = std::vector<std::string>;
using Legend = std::map<char, unsigned>;

inline std::unique_ptr<TotalVolume> makeFromPicture(const Picture& rows, const Legend& legend,
                                                    unsigned sizeY = 2, float csx = 1,
                                                    float csy = 1, float csz = 1)
{
    const unsigned sizeZ = static_cast<unsigned>(rows.size());
    const unsigned sizeX = static_cast<unsigned>(rows.front().size());
    return makeVolume(
        sizeX, sizeY, sizeZ,
        [&](unsigned x, unsigned, unsigned z) { return legend.at(rows[sizeZ - 1 - z][x]); }, csx,
        csy, csz);
}

// The y slice of the volume drawn with the legend; '?' for an id it lacks.
inline Picture pictureOf(TotalVolume& volume, const Legend& legend, unsigned y)
{
    std::map<unsigned, char> symbol;
    for (const auto& entry : legend)
        symbol[entry.second] = entry.first;
    const std::vector<unsigned> ids = materialIds(volume);
    Picture rows;
    for (unsigned z = volume.getSizeZ(); z-- > 0;) {
        std::string row;
        for (unsigned x = 0; x < volume.getSizeX(); ++x) {
            const auto found = symbol.find(ids[volume.index(x, y, z)]);
            row += found == symbol.end() ? '?' : found->second;
        }
        rows.push_back(row);
    }
    return rows;
}

// Every y slice must show the expected picture.
inline void expectPicture(TotalVolume& volume, const Legend& legend, const Picture& expected)
{
    for (unsigned y = 0; y < volume.getSizeY(); ++y)
        EXPECT_EQ(pictureOf(volume, legend, y), expected) << "slice y = " << y;
}

} // namespace TestSupport
