#pragma once

namespace Model {
namespace Automaton {

// TriangleVertex: one corner of a marching-cubes triangle: its position
// (volume-local), its normal, the material it shows and a count, 0 in a
// triangle; smoothing keeps one record per grid point whose count is the
// number of vertices summed into it.
struct TriangleVertex
{
    float position[3];
    float normal[3];
    unsigned materialId;
    int count;
};

// Triangle: a plain value record of three vertices, in drawing order.
struct Triangle
{
    // Left unset, so that a list about to be overwritten grows without
    // being cleared first.
    Triangle() {}

    TriangleVertex vertices[3];
};

} // namespace Automaton
} // namespace Model
