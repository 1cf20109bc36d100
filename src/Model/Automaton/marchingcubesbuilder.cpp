#include "Model/Automaton/marchingcubesbuilder.h"

#include "Model/Automaton/marchingcubestables.h"
#include "Model/Automaton/voxel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace Model {
namespace Automaton {

namespace {

using Tables = MarchingCubesTables;

const std::uint32_t none = 0xFFFFFFFFu;

// Per cube edge: its axis and the offset of its low grid point from the
// cube's low corner.
struct CubeEdge
{
    int axis;
    unsigned offset[3];
};

const CubeEdge* cubeEdges()
{
    static const CubeEdge* edges = [] {
        static CubeEdge table[12];
        for (int e = 0; e < 12; ++e) {
            const int* a = Tables::cornerOffsets[Tables::edgeCorners[e][0]];
            const int* b = Tables::cornerOffsets[Tables::edgeCorners[e][1]];
            for (int c = 0; c < 3; ++c) {
                if (a[c] != b[c])
                    table[e].axis = c;
                table[e].offset[c] = unsigned(std::min(a[c], b[c]));
            }
        }
        return table;
    }();
    return edges;
}

} // namespace

// One build: the request's range and sizes, read by the slab tasks.
class MarchingCubesBuilder::Pass
{
public:
    explicit Pass(const SurfaceRequest& request)
        : cells(request.cells), sizeX(request.sizeX), sizeY(request.sizeY),
          sizeZ(request.sizeZ), minimum{request.visibleMin[0], request.visibleMin[1],
                                        request.visibleMin[2]},
          maximum{request.visibleMax[0], request.visibleMax[1], request.visibleMax[2]},
          cellSize{request.cellSize[0], request.cellSize[1], request.cellSize[2]},
          yEnd(std::min(maximum[1] + 1, sizeY)), zEnd(std::min(maximum[2] + 1, sizeZ))
    {
        const unsigned sizes[3] = {sizeX, sizeY, sizeZ};
        for (int axis = 0; axis < 3; ++axis) {
            const unsigned n = sizes[axis];
            points[axis].resize(std::size_t(n) + 1);
            midpoints[axis].resize(n);
            midpointKeysUp[axis].resize(n);
            // A coordinate that is not cut is the midpoint of a point and
            // itself, which is the point.
            for (unsigned i = 0; i <= n; ++i)
                points[axis][i] = float(i) * cellSize[axis];
            for (unsigned i = 0; i < n; ++i) {
                midpoints[axis][i] = (points[axis][i] + points[axis][i + 1]) * 0.5f;
                midpointKeysUp[axis][i] =
                    std::floor(midpoints[axis][i] / cellSize[axis] + 0.5f) > float(i);
            }
        }
    }

    // The cubes of [xBegin, xEnd) into the slab's mesh, each cut edge's
    // vertex once, with the normal sums of its grid points taken in the
    // order the triangles come in.
    void polygonizeSlab(unsigned xBegin, unsigned xEnd, MarchingCubesSlab& slab) const;

private:
    static bool inRange(unsigned i, unsigned low, unsigned high, unsigned size)
    {
        return low < i && i <= high && i < size;
    }
    // The values of the grid points j in [minimum y, yEnd], k in [minimum z,
    // zEnd] of grid plane x.
    // and whether each is inside (1) or not (0).
    void fillPlane(unsigned x, std::uint32_t* values, std::uint8_t* inside) const;

    const Voxel* cells;
    unsigned sizeX;
    unsigned sizeY;
    unsigned sizeZ;
    unsigned minimum[3];
    unsigned maximum[3];
    float cellSize[3];
    unsigned yEnd; // cubes run over y in [minimum y, yEnd)
    unsigned zEnd;
    // Per axis and grid index i: the coordinate of grid point i, of the
    // midpoint of the edge from i to i + 1, and the grid index that
    // midpoint keys to on that axis (i or i + 1), all as a vertex of a cube
    // computes them. A vertex that is not cut on an axis keys to its own
    // index there: the coordinate i times the cell size, divided by it,
    // lies within i times 2^-23 of i, and it rounds to i for every index a
    // volume can have. So does a midpoint to i or i + 1, and each vertex
    // keys to one of its edge's two grid points.
    std::vector<float> points[3];
    std::vector<float> midpoints[3];
    std::vector<std::uint8_t> midpointKeysUp[3];
};

void MarchingCubesBuilder::Pass::fillPlane(unsigned x, std::uint32_t* values,
                                           std::uint8_t* inside) const
{
    const std::size_t rowLength = zEnd - minimum[2] + 1;
    // The grid points of a row that can be inside: minimum z < k <= maximum
    // z, k < size z.
    const unsigned kFirst = minimum[2] + 1;
    const unsigned kEnd = std::min(std::min(maximum[2], zEnd), sizeZ == 0 ? 0 : sizeZ - 1) + 1;
    const bool xInside = inRange(x, minimum[0], maximum[0], sizeX);
    for (unsigned j = minimum[1]; j <= yEnd; ++j, values += rowLength, inside += rowLength) {
        std::fill(values, values + rowLength, 0u);
        std::fill(inside, inside + rowLength, std::uint8_t(0));
        if (!xInside || !inRange(j, minimum[1], maximum[1], sizeY))
            continue;
        const Voxel* column = cells + (std::size_t(x) * sizeY + j) * sizeZ;
        for (unsigned k = kFirst; k < kEnd; ++k) {
            const std::uint32_t value = column[k].isCut() ? 0u : column[k].getMaterialId();
            values[k - minimum[2]] = value;
            inside[k - minimum[2]] = value != 0;
        }
    }
}

void MarchingCubesBuilder::Pass::polygonizeSlab(unsigned xBegin, unsigned xEnd,
                                                MarchingCubesSlab& slab) const
{
    TriangleMesh& mesh = slab.mesh;
    mesh.clear();
    slab.vertexSums.clear();
    slab.sums.clear();
    slab.faceNormals.clear();
    slab.firstPlaneSums.clear();
    slab.hasLastPlane = false;
    if (xBegin >= xEnd || minimum[1] >= yEnd || minimum[2] >= zEnd)
        return;
    const std::size_t rowLength = zEnd - minimum[2] + 1;
    const std::size_t planeSize = std::size_t(yEnd - minimum[1] + 1) * rowLength;
    for (int parity = 0; parity < 2; ++parity) {
        slab.planeSums[parity].assign(planeSize, none);
        slab.yEdges[parity].assign(planeSize, none);
        slab.zEdges[parity].assign(planeSize, none);
    }
    slab.xEdges.assign(planeSize, none);
    slab.values.resize(2 * planeSize);
    slab.codes.resize(rowLength);
    slab.inside.resize(2 * planeSize);
    std::uint32_t* low = slab.values.data();
    std::uint32_t* high = low + planeSize;
    std::uint8_t* lowInside = slab.inside.data();
    std::uint8_t* highInside = lowInside + planeSize;
    fillPlane(xBegin, low, lowInside);
    std::size_t cornerAt[8];
    bool cornerHigh[8];
    for (int k = 0; k < 8; ++k) {
        const int* offset = Tables::cornerOffsets[k];
        cornerHigh[k] = offset[0] != 0;
        cornerAt[k] = std::size_t(offset[1]) * rowLength + std::size_t(offset[2]);
    }
    const CubeEdge* edges = cubeEdges();
    // The counts of vertices and sums when the first cube layer of a plane
    // of that parity started: older entries of its windows are stale.
    std::uint32_t planeVertices[2] = {0, 0};
    std::uint32_t planeSums[2] = {0, 0};
    std::uint32_t values[8];
    std::uint32_t edgeVertex[12];
    for (unsigned x = xBegin; x < xEnd; ++x) {
        fillPlane(x + 1, high, highInside);
        const unsigned next = (x + 1) & 1;
        planeVertices[next] = std::uint32_t(mesh.vertexCount());
        planeSums[next] = std::uint32_t(slab.sums.size());
        const std::uint32_t layerVertices = std::uint32_t(mesh.vertexCount());
        for (unsigned y = minimum[1]; y < yEnd; ++y) {
            const std::size_t rowAt = std::size_t(y - minimum[1]) * rowLength;
            // Bits 0 to 3 of a cube's index come from the four corners at
            // its low z, bits 4 to 7 from those at its high z: the same four
            // bits of the next layer.
            std::uint8_t* codes = slab.codes.data();
            const std::uint8_t* in0 = lowInside + rowAt;
            const std::uint8_t* in1 = in0 + rowLength;
            const std::uint8_t* in2 = highInside + rowAt;
            const std::uint8_t* in3 = in2 + rowLength;
            // Eight points at once: each byte is 0 or 1, so the shifted
            // bytes do not run into each other.
            std::size_t k = 0;
            for (; k + 8 <= rowLength; k += 8) {
                std::uint64_t l0, l1, h0, h1;
                std::memcpy(&l0, in0 + k, 8);
                std::memcpy(&l1, in1 + k, 8);
                std::memcpy(&h0, in2 + k, 8);
                std::memcpy(&h1, in3 + k, 8);
                const std::uint64_t word = l1 | h1 << 1 | h0 << 2 | l0 << 3;
                std::memcpy(codes + k, &word, 8);
            }
            for (; k < rowLength; ++k)
                codes[k] = std::uint8_t(in1[k] | in3[k] << 1 | in2[k] << 2 | in0[k] << 3);
            for (unsigned z = minimum[2]; z < zEnd; ++z) {
                const std::size_t k = z - minimum[2];
                // Eight cubes at once when they are all outside or all
                // inside: nine equal codes, all 0 or all 15.
                if (k + 9 <= rowLength) {
                    std::uint64_t here;
                    std::uint64_t ahead;
                    std::memcpy(&here, codes + k, 8);
                    std::memcpy(&ahead, codes + k + 1, 8);
                    if (here == ahead && (here == 0 || here == 0x0F0F0F0F0F0F0F0Full)) {
                        z += 7;
                        continue;
                    }
                }
                const unsigned cubeIndex = unsigned(codes[k]) | unsigned(codes[k + 1]) << 4;
                if (cubeIndex == 0 || cubeIndex == 255)
                    continue;
                const std::size_t at = rowAt + k;
                for (int c = 0; c < 8; ++c)
                    values[c] = (cornerHigh[c] ? high : low)[at + cornerAt[c]];
                const unsigned cut = Tables::edgeTable[cubeIndex];
                for (int e = 0; e < 12; ++e) {
                    if (!(cut & (1u << e)))
                        continue;
                    const CubeEdge& edge = edges[e];
                    const unsigned point[3] = {x + edge.offset[0], y + edge.offset[1],
                                               z + edge.offset[2]};
                    const std::size_t inPlane =
                        std::size_t(point[1] - minimum[1]) * rowLength + (point[2] - minimum[2]);
                    std::uint32_t* window;
                    std::uint32_t current;
                    if (edge.axis == 0) {
                        window = &slab.xEdges[inPlane];
                        current = layerVertices;
                    } else {
                        window =
                            &(edge.axis == 1 ? slab.yEdges : slab.zEdges)[point[0] & 1][inPlane];
                        current = planeVertices[point[0] & 1];
                    }
                    if (*window != none && *window >= current) {
                        edgeVertex[e] = *window;
                        continue;
                    }
                    // A new vertex: the edge's midpoint, the material of its
                    // inside corner, the sum of the grid point it keys to.
                    const std::uint32_t vertex = std::uint32_t(mesh.vertexCount());
                    *window = vertex;
                    edgeVertex[e] = vertex;
                    unsigned key[3] = {point[0], point[1], point[2]};
                    for (int c = 0; c < 3; ++c) {
                        if (c == edge.axis) {
                            mesh.positions.push_back(midpoints[c][point[c]]);
                            key[c] += midpointKeysUp[c][point[c]];
                        } else {
                            mesh.positions.push_back(points[c][point[c]]);
                        }
                    }
                    const std::uint32_t a = values[Tables::edgeCorners[e][0]];
                    mesh.materials.push_back(a != 0 ? a : values[Tables::edgeCorners[e][1]]);
                    const std::size_t keyInPlane =
                        std::size_t(key[1] - minimum[1]) * rowLength + (key[2] - minimum[2]);
                    std::uint32_t& sum = slab.planeSums[key[0] & 1][keyInPlane];
                    if (sum == none || sum < planeSums[key[0] & 1]) {
                        sum = std::uint32_t(slab.sums.size());
                        slab.sums.push_back(MarchingCubesSlab::NormalSum{{0, 0, 0}, 0});
                        if (key[0] == xBegin)
                            slab.firstPlaneSums.emplace_back(std::uint32_t(keyInPlane), sum);
                    }
                    slab.vertexSums.push_back(sum);
                }
                const std::int8_t* row = Tables::triangleTable[cubeIndex];
                for (int i = 0; row[i] != -1; i += 3) {
                    const std::uint32_t v[3] = {edgeVertex[row[i]], edgeVertex[row[i + 1]],
                                                edgeVertex[row[i + 2]]};
                    const float* p0 = &mesh.positions[3 * std::size_t(v[0])];
                    const float* p1 = &mesh.positions[3 * std::size_t(v[1])];
                    const float* p2 = &mesh.positions[3 * std::size_t(v[2])];
                    const float u[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
                    const float w[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
                    float n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                                  u[0] * w[1] - u[1] * w[0]};
                    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                    if (length > 0) {
                        for (float& c : n)
                            c /= length;
                    }
                    for (int j = 0; j < 3; ++j) {
                        mesh.indices.push_back(v[j]);
                        MarchingCubesSlab::NormalSum& sum = slab.sums[slab.vertexSums[v[j]]];
                        for (int c = 0; c < 3; ++c)
                            sum.sum[c] += n[c];
                        ++sum.count;
                    }
                    slab.faceNormals.insert(slab.faceNormals.end(), n, n + 3);
                }
            }
        }
        std::swap(low, high);
        std::swap(lowInside, highInside);
    }
    slab.hasLastPlane = true;
    slab.lastPlane = xEnd;
    slab.lastPlaneSumsStart = planeSums[xEnd & 1];
}

void MarchingCubesBuilder::polygonizeCube(const float corners[8][3], const std::uint32_t values[8],
                                          std::vector<Triangle>& triangles)
{
    int cubeIndex = 0;
    for (int k = 0; k < 8; ++k) {
        if (values[k] != 0)
            cubeIndex |= 1 << k;
    }
    const unsigned edges = Tables::edgeTable[cubeIndex];
    if (edges == 0)
        return;
    float edgeVertex[12][3];
    std::uint32_t edgeMaterial[12];
    for (int e = 0; e < 12; ++e) {
        if (!(edges & (1u << e)))
            continue;
        const int a = Tables::edgeCorners[e][0];
        const int b = Tables::edgeCorners[e][1];
        for (int c = 0; c < 3; ++c)
            edgeVertex[e][c] = (corners[a][c] + corners[b][c]) * 0.5f;
        edgeMaterial[e] = values[a] != 0 ? values[a] : values[b];
    }
    const std::int8_t* row = Tables::triangleTable[cubeIndex];
    for (int i = 0; row[i] != -1; i += 3) {
        Triangle triangle;
        for (int v = 0; v < 3; ++v) {
            TriangleVertex& vertex = triangle.vertices[v];
            const int e = row[i + v];
            std::copy(edgeVertex[e], edgeVertex[e] + 3, vertex.position);
            vertex.materialId = edgeMaterial[e];
            vertex.count = 0;
        }
        const float* p0 = triangle.vertices[0].position;
        const float* p1 = triangle.vertices[1].position;
        const float* p2 = triangle.vertices[2].position;
        const float u[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const float w[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        float n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                      u[0] * w[1] - u[1] * w[0]};
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (length > 0) {
            for (float& c : n)
                c /= length;
        }
        for (TriangleVertex& vertex : triangle.vertices)
            std::copy(n, n + 3, vertex.normal);
        triangles.push_back(triangle);
    }
}

namespace {

// The unit mean of a grid point's normals; a count of 0 when they cancel
// out, which leaves the vertices their own.
void normalize(MarchingCubesSlab::NormalSum& entry)
{
    float mean[3];
    for (int c = 0; c < 3; ++c)
        mean[c] = entry.sum[c] / float(entry.count);
    const float length = std::sqrt(mean[0] * mean[0] + mean[1] * mean[1] + mean[2] * mean[2]);
    if (length > 0) {
        for (int c = 0; c < 3; ++c)
            entry.sum[c] = mean[c] / length;
    } else {
        entry.count = 0;
    }
}

// Writes the slab's triangles, from `first` on in the list, with their
// smoothed normals, and gives the mesh its normals; a vertex of a grid point
// whose normals cancel out is drawn apart for each triangle, with the
// triangle's own normal.
void finishSlab(MarchingCubesSlab& slab, Triangle* first)
{
    TriangleMesh& mesh = slab.mesh;
    const std::size_t vertices = mesh.vertexCount();
    mesh.normals.resize(3 * vertices);
    for (std::size_t v = 0; v < vertices; ++v) {
        const MarchingCubesSlab::NormalSum& sum = slab.sums[slab.vertexSums[v]];
        for (int c = 0; c < 3; ++c)
            mesh.normals[3 * v + c] = sum.count > 0 ? sum.sum[c] : 0.0f;
    }
    const std::size_t triangles = mesh.indices.size() / 3;
    for (std::size_t t = 0; t < triangles; ++t) {
        const float* faceNormal = &slab.faceNormals[3 * t];
        for (int j = 0; j < 3; ++j) {
            std::uint32_t& index = mesh.indices[3 * t + std::size_t(j)];
            TriangleVertex& vertex = first[t].vertices[j];
            const float* position = &mesh.positions[3 * std::size_t(index)];
            std::copy(position, position + 3, vertex.position);
            vertex.materialId = mesh.materials[index];
            vertex.count = 0;
            const MarchingCubesSlab::NormalSum& sum = slab.sums[slab.vertexSums[index]];
            if (sum.count > 0) {
                std::copy(sum.sum, sum.sum + 3, vertex.normal);
                continue;
            }
            std::copy(faceNormal, faceNormal + 3, vertex.normal);
            const std::uint32_t apart = std::uint32_t(mesh.vertexCount());
            mesh.positions.insert(mesh.positions.end(), vertex.position, vertex.position + 3);
            mesh.normals.insert(mesh.normals.end(), faceNormal, faceNormal + 3);
            mesh.materials.push_back(vertex.materialId);
            index = apart;
        }
    }
}

} // namespace

void MarchingCubesBuilder::build(const SurfaceRequest& request, VolumeSurface& surface) const
{
    const Pass pass(request);
    std::vector<Slab> slabs =
        splitIntoSlabs(request.visibleMin[0], request.visibleMax[0], request.threads);
    // Cubes outside the range yield nothing, so the slabs run on to the end
    // of the volume.
    if (slabs.empty())
        slabs.push_back(Slab{0, request.sizeX});
    else
        slabs.back().end = request.sizeX;
    // Slabs beyond those of this build keep their memory for a later one
    // on more threads, with empty meshes.
    std::vector<MarchingCubesSlab>& parts = surface.marchingCubesSlabs;
    const std::size_t count = slabs.size();
    if (parts.size() < count)
        parts.resize(count);
    for (std::size_t i = count; i < parts.size(); ++i)
        parts[i].mesh.clear();
    runSlabs(slabs,
             [&](std::size_t i) { pass.polygonizeSlab(slabs[i].begin, slabs[i].end, parts[i]); });
    // A grid point on the plane between two slabs collects vertices of both.
    for (std::size_t i = 1; i < count; ++i) {
        const MarchingCubesSlab& before = parts[i - 1];
        if (!before.hasLastPlane || before.lastPlane != slabs[i].begin)
            continue;
        const std::vector<std::uint32_t>& window = before.planeSums[before.lastPlane & 1];
        for (const auto& shared : parts[i].firstPlaneSums) {
            const std::uint32_t at = window[shared.first];
            if (at == none || at < before.lastPlaneSumsStart)
                continue;
            MarchingCubesSlab::NormalSum& other = parts[i - 1].sums[at];
            MarchingCubesSlab::NormalSum& entry = parts[i].sums[shared.second];
            for (int c = 0; c < 3; ++c) {
                const float total = other.sum[c] + entry.sum[c];
                other.sum[c] = total;
                entry.sum[c] = total;
            }
            other.count = entry.count = other.count + entry.count;
        }
    }
    std::vector<std::size_t> firsts(count + 1, 0);
    for (std::size_t i = 0; i < count; ++i)
        firsts[i + 1] = firsts[i] + parts[i].mesh.indices.size() / 3;
    surface.triangles.resize(firsts.back());
    runSlabs(slabs, [&](std::size_t i) {
        for (MarchingCubesSlab::NormalSum& entry : parts[i].sums)
            normalize(entry);
        finishSlab(parts[i], surface.triangles.data() + firsts[i]);
    });
}

} // namespace Automaton
} // namespace Model
