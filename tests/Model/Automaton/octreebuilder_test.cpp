#include "Model/Automaton/directfacesbuilder.h"
#include "Model/Automaton/materialcolortable.h"
#include "Model/Automaton/octreebuilder.h"
#include "Model/Automaton/totalvolume.h"
#include "support/testsurfaces.h"
#include "support/testvolumes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <tuple>
#include <vector>

using Model::Automaton::DirectFacesBuilder;
using Model::Automaton::MaterialColorTable;
using Model::Automaton::OctreeBuilder;
using Model::Automaton::SurfaceRequest;
using Model::Automaton::TotalVolume;
using Model::Automaton::VolumeSurface;
using Model::Automaton::Voxel;
using Model::Geometry::QuadFace;

namespace {

const unsigned OpaqueA = 7201;
const unsigned OpaqueB = 7202;
const unsigned GlassA = 7203;
const unsigned GlassB = 7204;

class OctreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestSupport::addColoredMaterials("Test",
                                         {{OpaqueA, {1, 0, 0, 1}},
                                          {OpaqueB, {0, 1, 0, 1}},
                                          {GlassA, {0, 0, 1, 0.5f}},
                                          {GlassB, {1, 1, 0, 0.5f}}},
                                         colors);
    }

    SurfaceRequest request(TotalVolume& volume, std::array<unsigned, 3> minimum,
                           std::array<unsigned, 3> maximum)
    {
        const Voxel* cells = volume.lockVoxels();
        volume.unlockVoxels();
        SurfaceRequest r = TestSupport::surfaceRequest(volume, cells, minimum, maximum, colors, 2);
        r.cellSize[0] = r.cellSize[1] = r.cellSize[2] = 1;
        return r;
    }

    VolumeSurface build(TotalVolume& volume, std::array<unsigned, 3> minimum = {0, 0, 0},
                        std::array<unsigned, 3> maximum = {0, 0, 0})
    {
        if (maximum == std::array<unsigned, 3>{0, 0, 0})
            maximum = {volume.getSizeX(), volume.getSizeY(), volume.getSizeZ()};
        VolumeSurface surface;
        OctreeBuilder().build(request(volume, minimum, maximum), surface);
        return surface;
    }

    MaterialColorTable colors;
};

// The edge of a square face (in cells).
float edgeOf(const QuadFace& face)
{
    float edge = 0;
    for (int c = 0; c < 3; ++c)
        edge = std::max(edge, std::fabs(face.getVertex(2)[c] - face.getVertex(0)[c]));
    return edge;
}

using UnitFace = std::tuple<int, int, int, int, int>; // normal, low corner, material

// Every face cut into the unit faces it covers.
std::multiset<UnitFace> unitFaces(const std::vector<QuadFace>& faces)
{
    std::multiset<UnitFace> units;
    for (const QuadFace& face : faces) {
        float low[3], high[3];
        for (int c = 0; c < 3; ++c) {
            low[c] = high[c] = face.getVertex(0)[c];
            for (int k = 1; k < 4; ++k) {
                low[c] = std::min(low[c], face.getVertex(k)[c]);
                high[c] = std::max(high[c], face.getVertex(k)[c]);
            }
        }
        const int n = face.getNormalIndex();
        const int flat = n < 2 ? 2 : (n < 4 ? 1 : 0);
        int a[3], b[3];
        for (int c = 0; c < 3; ++c) {
            a[c] = int(low[c]);
            b[c] = c == flat ? a[c] + 1 : int(high[c]);
        }
        for (int x = a[0]; x < b[0]; ++x)
            for (int y = a[1]; y < b[1]; ++y)
                for (int z = a[2]; z < b[2]; ++z)
                    units.insert(UnitFace(n, x, y, z, face.getMaterialId()));
    }
    return units;
}

} // namespace

TEST_F(OctreeTest, FilledBlocksGiveTheirFaceCounts)
{
    // 4 x 4 x 4: the root of edge 4 merges into one leaf; the outer pass
    // gives its six sides, each of edge 4.
    // 5 x 5 x 5: the root has edge 8. Its octant at the origin (edge 4) is
    // full and merges; the rest of the block is the layers x = 4, y = 4 and
    // z = 4, whose cubes of edge 2 hold one filled and one empty layer and
    // split into single cells. On each low side (outer pass) that leaves one
    // face of edge 4, 4 + 4 faces of the two strips of edge 1 and one for
    // the corner cell: 10. On each high side, the viewers are the empty
    // cells of the layer 5, siblings of the filled cells: 25 faces of edge
    // 1. Together 3 * 10 + 3 * 25 = 105, where the direct faces have 150.
    struct Case
    {
        const char* name;
        unsigned size;
        std::size_t faces;
        int edge4Faces;
    } cases[] = {
        {"aligned 4 x 4 x 4", 4, 6, 6},
        {"not aligned, 5 x 5 x 5", 5, 105, 3},
        {"one cell", 1, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto volume = TestSupport::makeVolume(c.size, c.size, c.size,
                                              [](unsigned, unsigned, unsigned) { return OpaqueA; });
        const VolumeSurface surface = build(*volume);
        EXPECT_EQ(c.faces, surface.opaqueFaces.size());
        EXPECT_TRUE(surface.translucentFaces.empty());
        int edge4 = 0;
        for (const QuadFace& face : surface.opaqueFaces)
            edge4 += edgeOf(face) == 4.0f;
        EXPECT_EQ(c.edge4Faces, edge4);
        // The faces cover the block's surface once.
        const std::multiset<UnitFace> units = unitFaces(surface.opaqueFaces);
        EXPECT_EQ(6u * c.size * c.size, units.size());
        EXPECT_EQ(units.size(), std::set<UnitFace>(units.begin(), units.end()).size());
    }
}

TEST_F(OctreeTest, OpaqueMaterialsCoverTheSameSurfaceAsTheDirectFaces)
{
    // Random opaque materials, in the whole volume and in a range that is
    // not a power-of-two cube: cut into unit faces, the octree faces are
    // exactly the direct faces (no duplicates, none missing).
    auto volume = TestSupport::makeVolume(13, 9, 11, [](unsigned x, unsigned y, unsigned z) {
        const unsigned h = (x * 73856093u) ^ (y * 19349663u) ^ (z * 83492791u);
        return h % 3 == 0 ? 0u : (h % 3 == 1 ? OpaqueA : OpaqueB);
    });
    const std::array<unsigned, 3> ranges[][2] = {{{0, 0, 0}, {13, 9, 11}}, {{2, 1, 3}, {9, 9, 10}}};
    for (const auto& range : ranges) {
        SCOPED_TRACE(range[0][0]);
        const VolumeSurface octree = build(*volume, range[0], range[1]);
        VolumeSurface direct;
        DirectFacesBuilder().build(request(*volume, range[0], range[1]), direct);
        EXPECT_LT(octree.opaqueFaces.size(), direct.opaqueFaces.size() + 1);
        EXPECT_EQ(unitFaces(direct.opaqueFaces), unitFaces(octree.opaqueFaces));
    }
}

TEST_F(OctreeTest, ContactsOfMaterialsFollowTheirAlphas)
{
    // Two cells side by side along x in a 2 x 1 x 1 range: 10 outer faces
    // toward the empty space around the root (edge 2), plus the contact.
    struct Case
    {
        const char* name;
        unsigned first, second;
        std::size_t opaque, translucent;
    } cases[] = {
        {"two opaque materials: no contact face", OpaqueA, OpaqueB, 10, 0},
        // The glass cell is a viewer of the opaque one.
        {"glass against opaque: the opaque face only", OpaqueA, GlassA, 6, 5},
        {"two glasses: no contact face", GlassA, GlassB, 0, 10},
        {"one glass: no inner face", GlassA, GlassA, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto volume = TestSupport::makeVolume(
            2, 1, 1, [&](unsigned x, unsigned, unsigned) { return x == 0 ? c.first : c.second; });
        const VolumeSurface surface = build(*volume);
        EXPECT_EQ(c.opaque, surface.opaqueFaces.size());
        EXPECT_EQ(c.translucent, surface.translucentFaces.size());
    }
}

TEST_F(OctreeTest, MergedBlockShowsSmallFacesTowardFinerEmptyCells)
{
    // 4 x 4 x 4 range: a 2 x 2 x 2 block at the origin (a merged octant)
    // and a cell at (2, 0, 0) that splits the octant next to it into single
    // cells. Across x = 2 the block faces the cells (2, 1, 0), (2, 0, 1) and
    // (2, 1, 1), empty, with three faces of edge 1, and the filled cell with
    // none.
    auto volume = TestSupport::makeVolume(4, 4, 4, [](unsigned x, unsigned y, unsigned z) {
        return (x < 2 && y < 2 && z < 2) || (x == 2 && y == 0 && z == 0) ? OpaqueA : 0u;
    });
    const VolumeSurface surface = build(*volume);
    std::set<std::tuple<float, float>> atPlane;
    for (const QuadFace& face : surface.opaqueFaces) {
        if (face.getNormalIndex() != 5 || face.getVertex(0)[0] != 2.0f)
            continue;
        EXPECT_EQ(1.0f, edgeOf(face));
        float y = 9, z = 9;
        for (int k = 0; k < 4; ++k) {
            y = std::min(y, face.getVertex(k)[1]);
            z = std::min(z, face.getVertex(k)[2]);
        }
        atPlane.insert({y, z});
    }
    const std::set<std::tuple<float, float>> expected = {{1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    EXPECT_EQ(expected, atPlane);
}

TEST_F(OctreeTest, CutCellsAndEmptyRangesGiveNoFaces)
{
    auto volume =
        TestSupport::makeVolume(3, 3, 3, [](unsigned, unsigned, unsigned) { return OpaqueA; });
    EXPECT_TRUE(build(*volume, {1, 1, 1}, {1, 1, 1}).opaqueFaces.empty());
    Voxel* cells = volume->lockVoxels();
    for (std::size_t i = 0; i < volume->getCellCount(); ++i)
        cells[i].incrementCutCount();
    volume->unlockVoxels();
    EXPECT_TRUE(build(*volume).opaqueFaces.empty());
}

TEST_F(OctreeTest, TreeHoldsNodesOnlyWhereMaterialIsNotUniform)
{
    // One cell in an 8-cube range: the root and, on the path to the cell,
    // the cubes of edge 4 and 2 are split: 1 + 3 * 8 nodes. A full range
    // merges into the root alone; an empty one is the root alone.
    struct Case
    {
        const char* name;
        std::function<unsigned(unsigned, unsigned, unsigned)> material;
        std::size_t nodes;
    } cases[] = {
        {"one cell",
         [](unsigned x, unsigned y, unsigned z) {
             return x == 5 && y == 2 && z == 6 ? OpaqueA : 0u;
         },
         25},
        {"full", [](unsigned, unsigned, unsigned) { return OpaqueA; }, 1},
        {"empty", [](unsigned, unsigned, unsigned) { return 0u; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto volume = TestSupport::makeVolume(8, 8, 8, c.material);
        const SurfaceRequest r = request(*volume, {0, 0, 0}, {8, 8, 8});
        OctreeBuilder::Tree tree;
        tree.build(r);
        EXPECT_EQ(c.nodes, tree.getNodeCount());
        EXPECT_EQ(8, tree.getRoot().size);
    }
}
