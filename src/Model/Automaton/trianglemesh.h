#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace Model {
namespace Automaton {

// TriangleMesh: the marching-cubes triangles of one x slab as the painter
// draws them, each vertex once: positions and normals (three floats each)
// and material ids per vertex, and three vertex indices per triangle, the
// triangles in the order of the surface's list.
struct TriangleMesh
{
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<std::uint32_t> materials;
    std::vector<std::uint32_t> indices;

    std::size_t vertexCount() const { return materials.size(); }
    void clear()
    {
        positions.clear();
        normals.clear();
        materials.clear();
        indices.clear();
    }
};

// MarchingCubesSlab: what the marching cubes keep of one x slab from one
// build to the next (so that a rebuild of about the same surface allocates
// nothing): the slab's mesh, the normal sums per grid point, the face normal
// of each triangle and the windows that find the vertex of a cut edge and the
// sum of a grid point in the planes the slab's cubes are in.
struct MarchingCubesSlab
{
    struct NormalSum
    {
        float sum[3];
        int count;
    };

    TriangleMesh mesh;
    std::vector<std::uint32_t> vertexSums; // per vertex, its grid point's sum
    std::vector<NormalSum> sums;
    std::vector<float> faceNormals; // three per triangle
    // Grid points of the slab's first plane that have a sum: (index in the
    // plane, sum).
    std::vector<std::pair<std::uint32_t, std::uint32_t>> firstPlaneSums;
    // Per plane parity: the sum of each grid point, the vertex of the edge
    // from each grid point along y and along z; the vertex of the edge along
    // x from each grid point of the low plane. An entry is current when it
    // is at least the count at which the plane's first cube layer started.
    std::vector<std::uint32_t> planeSums[2];
    std::vector<std::uint32_t> yEdges[2];
    std::vector<std::uint32_t> zEdges[2];
    std::vector<std::uint32_t> xEdges;
    std::vector<std::uint32_t> values; // two planes of grid point values
    std::vector<std::uint8_t> inside;  // and whether they are inside
    std::vector<std::uint8_t> codes;   // a row's corner bits (see the cubes)
    bool hasLastPlane = false;
    unsigned lastPlane = 0;
    std::uint32_t lastPlaneSumsStart = 0;
};

} // namespace Automaton
} // namespace Model
