#pragma once

#include <cstdint>

namespace Model {
namespace Automaton {

// MarchingCubesTables: the classic edge and triangle tables of the
// marching-cubes method (Paul Bourke's), with the corner and edge numbering
// they go with. Corner k of the cube with low corner (x, y, z) lies at
// (x, y, z) + cornerOffsets[k]; this is Bourke's corner k mirrored in y, so
// with bit k of the cube index meaning "corner k holds material" the
// triangles face away from the material.
struct MarchingCubesTables
{
    // Bit e set when edge e joins an inside and an outside corner.
    static const std::uint16_t edgeTable[256];
    // Up to five triangles as edge indices, three per triangle, ended by -1.
    static const std::int8_t triangleTable[256][16];
    static const int cornerOffsets[8][3];
    // The two corners of each edge; the first named is the one whose value
    // gives the edge vertex its material when it is not empty.
    static const int edgeCorners[12][2];
};

} // namespace Automaton
} // namespace Model
