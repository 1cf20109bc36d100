#include "Model/Automaton/marchingcubesbuilder.h"
#include "Model/Automaton/marchingcubestables.h"
#include "Model/Automaton/materialcolortable.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Materials/materialfactory.h"
#include "support/testvolumes.h"

#include <QThreadPool>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <vector>

using Model::Automaton::MarchingCubesBuilder;
using Model::Automaton::MarchingCubesTables;
using Model::Automaton::MaterialColorTable;
using Model::Automaton::SurfaceRequest;
using Model::Automaton::TotalVolume;
using Model::Automaton::Triangle;
using Model::Automaton::VolumeSurface;
using Model::Automaton::Voxel;

namespace {

const unsigned Solid = 7101;

class MarchingCubesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const float color[4] = {0.2f, 0.4f, 0.9f, 1};
        Model::Materials::MaterialFactory::getInstance()->addMaterial(
            Model::Materials::Material(int(Solid), "Solid", 1, 1, 0.3f, color));
        colors.rebuild(*Model::Materials::MaterialFactory::getInstance());
    }
    void TearDown() override { QThreadPool::globalInstance()->setMaxThreadCount(8); }

    // The surface over the range [minimum, maximum) (the volume's whole box
    // unless given) with the given number of slabs.
    std::vector<Triangle> build(TotalVolume& volume, unsigned threads,
                                std::array<unsigned, 3> minimum = {0, 0, 0},
                                std::array<unsigned, 3> maximum = {0, 0, 0})
    {
        VolumeSurface surface;
        buildSurface(surface, volume, threads, minimum, maximum);
        return surface.triangles;
    }

    void buildSurface(VolumeSurface& surface, TotalVolume& volume, unsigned threads,
                      std::array<unsigned, 3> minimum = {0, 0, 0},
                      std::array<unsigned, 3> maximum = {0, 0, 0})
    {
        if (maximum == std::array<unsigned, 3>{0, 0, 0})
            maximum = {volume.getSizeX(), volume.getSizeY(), volume.getSizeZ()};
        SurfaceRequest request;
        request.cells = volume.lockVoxels();
        request.sizeX = volume.getSizeX();
        request.sizeY = volume.getSizeY();
        request.sizeZ = volume.getSizeZ();
        for (int axis = 0; axis < 3; ++axis) {
            request.visibleMin[axis] = minimum[axis];
            request.visibleMax[axis] = maximum[axis];
        }
        request.cellSize[0] = volume.getCellSizeX();
        request.cellSize[1] = volume.getCellSizeY();
        request.cellSize[2] = volume.getCellSizeZ();
        request.colors = &colors;
        request.threads = threads;
        MarchingCubesBuilder().build(request, surface);
        volume.unlockVoxels();
    }

    MaterialColorTable colors;
};

std::set<int> edgesOfRow(int cubeIndex)
{
    std::set<int> edges;
    const std::int8_t* row = MarchingCubesTables::triangleTable[cubeIndex];
    for (int i = 0; i < 16 && row[i] != -1; ++i)
        edges.insert(row[i]);
    return edges;
}

using Point = std::tuple<int, int, int>;

// A position in half cells, exact for midpoints of unit cells.
Point halves(const float* p)
{
    return Point(int(std::lround(p[0] * 2)), int(std::lround(p[1] * 2)),
                 int(std::lround(p[2] * 2)));
}

} // namespace

TEST(MarchingCubesTablesTest, EdgeTableIsTheOrOfTheTriangleRowsAndComplementSymmetric)
{
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        // Each row: whole triangles, edge indices 0 to 11, ended by -1.
        const std::int8_t* row = MarchingCubesTables::triangleTable[c];
        int length = 0;
        while (length < 16 && row[length] != -1)
            ++length;
        EXPECT_EQ(0, length % 3);
        EXPECT_LE(length, 15);
        for (int i = length; i < 16; ++i)
            EXPECT_EQ(-1, row[i]);
        unsigned mask = 0;
        for (int e : edgesOfRow(c)) {
            EXPECT_GE(e, 0);
            EXPECT_LT(e, 12);
            mask |= 1u << e;
        }
        EXPECT_EQ(unsigned(MarchingCubesTables::edgeTable[c]), mask);
        // An edge is cut exactly when its corners differ, the same for the
        // cube and its complement.
        unsigned fromCorners = 0;
        for (int e = 0; e < 12; ++e) {
            const int a = MarchingCubesTables::edgeCorners[e][0];
            const int b = MarchingCubesTables::edgeCorners[e][1];
            if (((c >> a) & 1) != ((c >> b) & 1))
                fromCorners |= 1u << e;
        }
        EXPECT_EQ(fromCorners, unsigned(MarchingCubesTables::edgeTable[c]));
        EXPECT_EQ(MarchingCubesTables::edgeTable[c], MarchingCubesTables::edgeTable[255 - c]);
        EXPECT_EQ(edgesOfRow(c), edgesOfRow(255 - c));
    }
    // The published tables begin so.
    EXPECT_EQ(0x109, MarchingCubesTables::edgeTable[1]);
    EXPECT_EQ(0x203, MarchingCubesTables::edgeTable[2]);
    EXPECT_EQ(0x30A, MarchingCubesTables::edgeTable[3]);
    const std::int8_t* row1 = MarchingCubesTables::triangleTable[1];
    EXPECT_EQ(0, row1[0]);
    EXPECT_EQ(8, row1[1]);
    EXPECT_EQ(3, row1[2]);
    EXPECT_EQ(-1, row1[3]);
}

TEST(MarchingCubesCubeTest, CornerZeroAloneGivesTheTriangleOfRowOne)
{
    // The cube with low corner (3, 2, 3); corner 0 (offset (0, 1, 0)) is
    // the grid point (3, 3, 3). Row 1 is edges 0, 8, 3: edge 0 joins corners
    // 0 and 1, midpoint (3.5, 3, 3); edge 8 corners 0 and 4, (3, 3, 3.5);
    // edge 3 corners 3 and 0, (3, 2.5, 3). Normal (P1 - P0) x (P2 - P0) =
    // (-0.5, 0, 0.5) x (-0.5, -0.5, 0) = (0.25, -0.25, 0.25), away from the
    // material at (3, 3, 3).
    float corners[8][3];
    std::uint32_t values[8] = {Solid, 0, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 8; ++k) {
        corners[k][0] = float(3 + MarchingCubesTables::cornerOffsets[k][0]);
        corners[k][1] = float(2 + MarchingCubesTables::cornerOffsets[k][1]);
        corners[k][2] = float(3 + MarchingCubesTables::cornerOffsets[k][2]);
    }
    std::vector<Triangle> triangles;
    MarchingCubesBuilder::polygonizeCube(corners, values, triangles);
    ASSERT_EQ(1u, triangles.size());
    const float expected[3][3] = {{3.5f, 3, 3}, {3, 3, 3.5f}, {3, 2.5f, 3}};
    const float n = 1 / std::sqrt(3.0f);
    for (int v = 0; v < 3; ++v) {
        SCOPED_TRACE(v);
        const auto& vertex = triangles[0].vertices[v];
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(expected[v][c], vertex.position[c]);
        EXPECT_NEAR(n, vertex.normal[0], 1e-6);
        EXPECT_NEAR(-n, vertex.normal[1], 1e-6);
        EXPECT_NEAR(n, vertex.normal[2], 1e-6);
        EXPECT_EQ(Solid, vertex.materialId);
        EXPECT_EQ(0, vertex.count);
    }
}

TEST_F(MarchingCubesTest, OneFilledCellGivesEightTrianglesWithSmoothedNormals)
{
    // The grid point of the cell is a corner of eight cubes, each with that
    // corner alone inside: one triangle each, its vertices halfway between
    // the point and its neighbours. Smoothing keys round halves up, so the
    // vertex half a cell above the point on an axis keys to the next grid
    // point and gathers the four triangles on that side: their normals
    // (1, +-1, +-1) / sqrt 3 (for +x) sum to the axis. The three vertices
    // half a cell below key to the point itself and gather all twelve
    // triangle corners on the low sides: (-1, -1, -1) / sqrt 3.
    struct Case
    {
        const char* name;
        unsigned size;
        unsigned cell;
    } cases[] = {
        {"middle of the volume", 7, 3},
        // Keys of the high vertices lie beyond the cells' index range.
        {"last cell of the volume", 6, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto volume = TestSupport::makeVolume(
            c.size, c.size, c.size, [&](unsigned x, unsigned y, unsigned z) {
                return x == c.cell && y == c.cell && z == c.cell ? Solid : 0u;
            });
        const std::vector<Triangle> triangles = build(*volume, 1);
        ASSERT_EQ(8u, triangles.size());
        const float m = float(c.cell);
        const float d = 1 / std::sqrt(3.0f);
        for (const Triangle& triangle : triangles) {
            for (const auto& vertex : triangle.vertices) {
                const float* p = vertex.position;
                const float offset[3] = {p[0] - m, p[1] - m, p[2] - m};
                int axis = -1;
                for (int a = 0; a < 3; ++a) {
                    if (std::fabs(offset[a]) == 0.5f)
                        axis = a;
                    else
                        EXPECT_EQ(0.0f, offset[a]);
                }
                ASSERT_NE(-1, axis);
                EXPECT_EQ(Solid, vertex.materialId);
                if (offset[axis] > 0) {
                    for (int a = 0; a < 3; ++a)
                        EXPECT_NEAR(a == axis ? 1.0f : 0.0f, vertex.normal[a], 1e-6);
                } else {
                    for (int a = 0; a < 3; ++a)
                        EXPECT_NEAR(-d, vertex.normal[a], 1e-6);
                }
            }
        }
    }
}

TEST_F(MarchingCubesTest, EmptyCutOrLowLayerCellsGiveNothing)
{
    struct Case
    {
        const char* name;
        bool cut;
        unsigned x;
    } cases[] = {
        {"all empty", false, 99},
        {"all cut", true, 2},
        {"cell in the layer at x = 0", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto volume = TestSupport::makeVolume(5, 5, 5, [&](unsigned x, unsigned, unsigned) {
            return c.cut || x == c.x ? Solid : 0u;
        });
        if (c.cut) {
            Voxel* cells = volume->lockVoxels();
            for (std::size_t i = 0; i < volume->getCellCount(); ++i)
                cells[i].incrementCutCount();
            volume->unlockVoxels();
        }
        EXPECT_TRUE(build(*volume, 4).empty());
    }
}

TEST_F(MarchingCubesTest, ClosedVolumeGivesAWatertightSurfaceAtAnyThreadCount)
{
    // Random material inside a box; every edge of the surface must be shared
    // by exactly two triangles, once in each direction, so it has no hole
    // and a consistent outside.
    auto volume = TestSupport::makeRandomVolume(14, 11, 9, 17, 1, 1, 0);
    std::vector<Triangle> reference;
    for (unsigned threads : {1u, 3u, 4u, 20u}) {
        SCOPED_TRACE(threads);
        const std::vector<Triangle> triangles = build(*volume, threads);
        ASSERT_FALSE(triangles.empty());
        std::map<std::pair<Point, Point>, int> directed;
        for (const Triangle& triangle : triangles) {
            for (int v = 0; v < 3; ++v)
                ++directed[{halves(triangle.vertices[v].position),
                            halves(triangle.vertices[(v + 1) % 3].position)}];
        }
        for (const auto& edge : directed) {
            EXPECT_EQ(1, edge.second);
            const auto back = directed.find({edge.first.second, edge.first.first});
            ASSERT_NE(directed.end(), back);
            EXPECT_EQ(1, back->second);
        }
        if (reference.empty()) {
            reference = triangles;
            continue;
        }
        // The same triangles in the same order, whatever the slabs.
        ASSERT_EQ(reference.size(), triangles.size());
        for (std::size_t i = 0; i < triangles.size(); ++i) {
            for (int v = 0; v < 3; ++v) {
                EXPECT_EQ(halves(reference[i].vertices[v].position),
                          halves(triangles[i].vertices[v].position));
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(reference[i].vertices[v].normal[c],
                                triangles[i].vertices[v].normal[c], 1e-5);
            }
        }
    }
}

TEST_F(MarchingCubesTest, NarrowedRangeKeepsItsMaximumLayerAndClosesBeyondIt)
{
    // With maximum x = 5, grid points up to x = 5 are inside (closed
    // maximum) and x = 6 is not, so the solid's surface on x lies halfway
    // between 5 and 6.
    auto volume = TestSupport::makeVolume(10, 4, 4, [](unsigned, unsigned y, unsigned z) {
        return y >= 1 && y <= 2 && z >= 1 && z <= 2 ? Solid : 0u;
    });
    const std::vector<Triangle> triangles = build(*volume, 2, {0, 0, 0}, {5, 4, 4});
    ASSERT_FALSE(triangles.empty());
    float low = 1e9f, high = -1e9f;
    for (const Triangle& triangle : triangles) {
        for (const auto& vertex : triangle.vertices) {
            low = std::min(low, vertex.position[0]);
            high = std::max(high, vertex.position[0]);
        }
    }
    EXPECT_FLOAT_EQ(0.5f, low);
    EXPECT_FLOAT_EQ(5.5f, high);
}

TEST_F(MarchingCubesTest, MeshDrawsEachCutEdgeVertexOnce)
{
    // One cell at (3, 3, 3): its grid point is inside, its six neighbours
    // along the axes are not, so six edges are cut and the eight triangles
    // (three corners each) share six vertices. A 2 x 1 x 1 block of cells at
    // (3, 3, 3) and (4, 3, 3): cut are the two x edges at its ends and the
    // four y and z edges of each of its two points, ten vertices; the
    // twelve cubes around the block hold 8 corner triangles and the four
    // cubes along its x edge two triangles each: 16 triangles.
    struct Case
    {
        const char* name;
        unsigned lastX;
        std::size_t vertices;
        std::size_t triangles;
    } cases[] = {{"one cell", 3, 6, 8}, {"two cells", 4, 10, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto volume = TestSupport::makeVolume(8, 7, 7, [&](unsigned x, unsigned y, unsigned z) {
            return x >= 3 && x <= c.lastX && y == 3 && z == 3 ? Solid : 0u;
        });
        VolumeSurface surface;
        buildSurface(surface, *volume, 1);
        ASSERT_EQ(c.triangles, surface.triangles.size());
        std::size_t vertices = 0;
        std::size_t indices = 0;
        for (const auto& slab : surface.marchingCubesSlabs) {
            vertices += slab.mesh.vertexCount();
            indices += slab.mesh.indices.size();
        }
        EXPECT_EQ(c.vertices, vertices);
        EXPECT_EQ(3 * c.triangles, indices);
    }
}
