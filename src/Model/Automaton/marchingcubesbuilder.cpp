#include "Model/Automaton/marchingcubesbuilder.h"

#include "Model/Automaton/marchingcubestables.h"
#include "Model/Automaton/voxel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Model {
namespace Automaton {

namespace {

using Tables = MarchingCubesTables;

// Sums of normals per grid point, in an open-addressing hash keyed by the
// point's index in the volume's corner grid ((sizeX + 1) x (sizeY + 1) x
// (sizeZ + 1) points, 64 bits wide), so that no volume size overflows the
// keys and the table only grows with the surface, not with the volume.
class NormalSums
{
public:
    struct Entry
    {
        std::uint64_t key; // grid index + 1; 0 marks a free slot
        float sum[3];
        int count;
    };

    explicit NormalSums(std::size_t expected)
    {
        std::size_t capacity = 64;
        while (capacity < expected * 2)
            capacity *= 2;
        entries.assign(capacity, Entry{0, {0, 0, 0}, 0});
    }

    Entry& at(std::uint64_t gridIndex)
    {
        if ((used + 1) * 2 > entries.size())
            grow();
        Entry* entry = slot(gridIndex + 1);
        if (entry->key == 0) {
            entry->key = gridIndex + 1;
            ++used;
        }
        return *entry;
    }

    Entry* find(std::uint64_t gridIndex)
    {
        Entry* entry = slot(gridIndex + 1);
        return entry->key == 0 ? nullptr : entry;
    }

    std::vector<Entry>& all() { return entries; }

private:
    Entry* slot(std::uint64_t key)
    {
        const std::size_t mask = entries.size() - 1;
        // Neighbouring grid points go to neighbouring slots: vertices come in
        // grid order, so the table is walked nearly in order.
        std::size_t i = std::size_t(key ^ (key >> 29)) & mask;
        while (entries[i].key != 0 && entries[i].key != key)
            i = (i + 1) & mask;
        return &entries[i];
    }

    void grow()
    {
        std::vector<Entry> old(entries.size() * 2, Entry{0, {0, 0, 0}, 0});
        old.swap(entries);
        for (const Entry& entry : old) {
            if (entry.key != 0)
                *slot(entry.key) = entry;
        }
    }

    std::vector<Entry> entries;
    std::size_t used = 0;
};

std::uint64_t gridKey(const float* position, const float cellSize[3], unsigned sizeY,
                      unsigned sizeZ)
{
    // The nearest grid point, halves rounded up.
    const std::int64_t i = std::int64_t(std::floor(position[0] / cellSize[0] + 0.5f));
    const std::int64_t j = std::int64_t(std::floor(position[1] / cellSize[1] + 0.5f));
    const std::int64_t k = std::int64_t(std::floor(position[2] / cellSize[2] + 0.5f));
    return (std::uint64_t(i) * (std::uint64_t(sizeY) + 1) + std::uint64_t(j)) *
               (std::uint64_t(sizeZ) + 1) +
           std::uint64_t(k);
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
    }

    void polygonizeSlab(unsigned xBegin, unsigned xEnd, std::vector<Triangle>& triangles) const;

private:
    static bool inRange(unsigned i, unsigned low, unsigned high, unsigned size)
    {
        return low < i && i <= high && i < size;
    }
    // The values of the grid points j in [minimum y, yEnd], k in [minimum z,
    // zEnd] of grid plane x.
    void fillPlane(unsigned x, std::uint32_t* values) const;

    const Voxel* cells;
    unsigned sizeX;
    unsigned sizeY;
    unsigned sizeZ;
    unsigned minimum[3];
    unsigned maximum[3];
    float cellSize[3];
    unsigned yEnd; // cubes run over y in [minimum y, yEnd)
    unsigned zEnd;
};

void MarchingCubesBuilder::Pass::fillPlane(unsigned x, std::uint32_t* values) const
{
    const bool xInside = inRange(x, minimum[0], maximum[0], sizeX);
    for (unsigned j = minimum[1]; j <= yEnd; ++j) {
        const bool yInside = xInside && inRange(j, minimum[1], maximum[1], sizeY);
        const Voxel* column = yInside ? cells + (std::size_t(x) * sizeY + j) * sizeZ : nullptr;
        for (unsigned k = minimum[2]; k <= zEnd; ++k) {
            std::uint32_t value = 0;
            if (column && inRange(k, minimum[2], maximum[2], sizeZ) && !column[k].isCut())
                value = column[k].getMaterialId();
            *values++ = value;
        }
    }
}

void MarchingCubesBuilder::Pass::polygonizeSlab(unsigned xBegin, unsigned xEnd,
                                                std::vector<Triangle>& triangles) const
{
    if (xBegin >= xEnd || minimum[1] >= yEnd || minimum[2] >= zEnd)
        return;
    const std::size_t rowLength = zEnd - minimum[2] + 1;
    const std::size_t planeSize = std::size_t(yEnd - minimum[1] + 1) * rowLength;
    std::vector<std::uint32_t> storage(2 * planeSize);
    std::uint32_t* low = storage.data();
    std::uint32_t* high = storage.data() + planeSize;
    fillPlane(xBegin, low);
    // Offset of each corner's value from the cube's low corner in the pair
    // of planes it lies in.
    std::size_t cornerAt[8];
    bool cornerHigh[8];
    for (int k = 0; k < 8; ++k) {
        const int* offset = Tables::cornerOffsets[k];
        cornerHigh[k] = offset[0] != 0;
        cornerAt[k] = std::size_t(offset[1]) * rowLength + std::size_t(offset[2]);
    }
    float corners[8][3];
    std::uint32_t values[8];
    for (unsigned x = xBegin; x < xEnd; ++x) {
        fillPlane(x + 1, high);
        for (unsigned y = minimum[1]; y < yEnd; ++y) {
            const std::size_t rowAt = std::size_t(y - minimum[1]) * rowLength;
            const std::uint32_t* low0 = low + rowAt;
            const std::uint32_t* low1 = low0 + rowLength;
            const std::uint32_t* high0 = high + rowAt;
            const std::uint32_t* high1 = high0 + rowLength;
            // Bits 0 to 3 of a cube's index come from the four corners at its
            // low z, bits 4 to 7 from those at its high z: the same four
            // bits of the next layer.
            auto layerBits = [&](std::size_t k) {
                return unsigned(low1[k] != 0) | unsigned(high1[k] != 0) << 1 |
                       unsigned(high0[k] != 0) << 2 | unsigned(low0[k] != 0) << 3;
            };
            unsigned lowBits = layerBits(0);
            for (unsigned z = minimum[2]; z < zEnd; ++z) {
                const std::size_t k = z - minimum[2];
                const unsigned highBits = layerBits(k + 1);
                const unsigned cubeIndex = lowBits | highBits << 4;
                lowBits = highBits;
                if (cubeIndex == 0 || cubeIndex == 255)
                    continue;
                const std::size_t at = rowAt + k;
                for (int c = 0; c < 8; ++c) {
                    values[c] = (cornerHigh[c] ? high : low)[at + cornerAt[c]];
                    const int* offset = Tables::cornerOffsets[c];
                    corners[c][0] = float(x + unsigned(offset[0])) * cellSize[0];
                    corners[c][1] = float(y + unsigned(offset[1])) * cellSize[1];
                    corners[c][2] = float(z + unsigned(offset[2])) * cellSize[2];
                }
                polygonizeCube(corners, values, triangles);
            }
        }
        std::swap(low, high);
    }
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

void MarchingCubesBuilder::smoothNormals(std::vector<std::vector<Triangle>>& parts,
                                         const std::vector<unsigned>& firstPlanes,
                                         const float cellSize[3], unsigned sizeY, unsigned sizeZ)
{
    const std::uint64_t planeSize = (std::uint64_t(sizeY) + 1) * (std::uint64_t(sizeZ) + 1);
    // The grid points of each part's first plane, the only ones it can
    // share with the part before.
    std::vector<std::vector<std::uint64_t>> shared(parts.size());
    const std::size_t count = parts.size();
    std::vector<NormalSums> sums;
    sums.reserve(count);
    for (const std::vector<Triangle>& part : parts)
        // A grid point gathers up to six vertices of a smooth surface.
        sums.emplace_back(part.size() * 3 / 4 + 1);
    std::vector<Slab> tasks(count);
    for (std::size_t i = 0; i < count; ++i)
        tasks[i] = Slab{unsigned(i), unsigned(i + 1)};

    runSlabs(tasks, [&](std::size_t i) {
        for (const Triangle& triangle : parts[i]) {
            for (const TriangleVertex& vertex : triangle.vertices) {
                const std::uint64_t key = gridKey(vertex.position, cellSize, sizeY, sizeZ);
                NormalSums::Entry& entry = sums[i].at(key);
                if (entry.count == 0 && key / planeSize == firstPlanes[i])
                    shared[i].push_back(key);
                for (int c = 0; c < 3; ++c)
                    entry.sum[c] += vertex.normal[c];
                ++entry.count;
            }
        }
    });
    // A grid point on the plane between two slabs collects vertices of both.
    for (std::size_t i = 1; i < count; ++i) {
        for (std::uint64_t key : shared[i]) {
            NormalSums::Entry& entry = *sums[i].find(key);
            NormalSums::Entry* other = sums[i - 1].find(key);
            if (!other)
                continue;
            for (int c = 0; c < 3; ++c) {
                const float total = other->sum[c] + entry.sum[c];
                other->sum[c] = total;
                entry.sum[c] = total;
            }
            other->count = entry.count = other->count + entry.count;
        }
    }
    runSlabs(tasks, [&](std::size_t i) {
        for (NormalSums::Entry& entry : sums[i].all()) {
            if (entry.key == 0)
                continue;
            float mean[3];
            for (int c = 0; c < 3; ++c)
                mean[c] = entry.sum[c] / float(entry.count);
            const float length =
                std::sqrt(mean[0] * mean[0] + mean[1] * mean[1] + mean[2] * mean[2]);
            // Opposite normals that cancel out leave the vertices theirs.
            if (length > 0) {
                for (int c = 0; c < 3; ++c)
                    entry.sum[c] = mean[c] / length;
            } else {
                entry.count = 0;
            }
        }
        for (Triangle& triangle : parts[i]) {
            for (TriangleVertex& vertex : triangle.vertices) {
                const NormalSums::Entry* entry =
                    sums[i].find(gridKey(vertex.position, cellSize, sizeY, sizeZ));
                if (entry && entry->count > 0)
                    std::copy(entry->sum, entry->sum + 3, vertex.normal);
            }
        }
    });
}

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
    std::vector<std::vector<Triangle>> parts(slabs.size());
    runSlabs(slabs,
             [&](std::size_t i) { pass.polygonizeSlab(slabs[i].begin, slabs[i].end, parts[i]); });
    std::vector<unsigned> firstPlanes;
    for (const Slab& slab : slabs)
        firstPlanes.push_back(slab.begin);
    smoothNormals(parts, firstPlanes, request.cellSize, request.sizeY, request.sizeZ);
    if (parts.size() == 1) {
        surface.triangles.swap(parts[0]);
        return;
    }
    std::size_t total = 0;
    for (const std::vector<Triangle>& part : parts)
        total += part.size();
    surface.triangles.reserve(total);
    for (std::vector<Triangle>& part : parts) {
        surface.triangles.insert(surface.triangles.end(), part.begin(), part.end());
        std::vector<Triangle>().swap(part);
    }
}

} // namespace Automaton
} // namespace Model
