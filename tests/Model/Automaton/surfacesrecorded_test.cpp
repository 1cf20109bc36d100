// The marching-cubes triangles (with their smoothed normals) and the octree
// faces, in order and bit for bit, against digests recorded from the
// builders as they were before their buffers were kept across rebuilds and
// the octree was built on the pool; the cell faces of modes 0 and 3 (no
// field), against digests recorded before their slabs took serial ids in
// blocks and joined their lists over the faces of the build before. The digests and counts were
// printed by the same checks (the failure message shows the digest found) run on that code, at 1,
// 3, 8 and 15 threads; a change of the builders must leave every bit as it was. The meshes the
// painter draws are checked against the list.

#include "Model/Automaton/directfacesbuilder.h"
#include "Model/Automaton/fieldfacesbuilder.h"
#include "Model/Automaton/marchingcubesbuilder.h"
#include "Model/Automaton/materialcolortable.h"
#include "Model/Automaton/octreebuilder.h"
#include "Model/Automaton/totalvolume.h"
#include "support/testdigest.h"
#include "support/testsurfaces.h"
#include "support/testvolumes.h"

#include <QThreadPool>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using Model::Automaton::DirectFacesBuilder;
using Model::Automaton::FieldFacesBuilder;
using Model::Automaton::MarchingCubesBuilder;
using Model::Automaton::MaterialColorTable;
using Model::Automaton::OctreeBuilder;
using Model::Automaton::SurfaceBuilder;
using Model::Automaton::TotalVolume;
using Model::Automaton::Triangle;
using Model::Automaton::VolumeSurface;
using Model::Automaton::Voxel;
using Model::Geometry::QuadFace;
using TestSupport::Digest;

namespace {

const unsigned OpaqueA = 7301;
const unsigned OpaqueB = 7302;
const unsigned GlassA = 7303;
const unsigned GlassB = 7304;

std::uint64_t digestOf(const std::vector<Triangle>& triangles)
{
    Digest digest;
    for (const Triangle& triangle : triangles) {
        for (const auto& vertex : triangle.vertices) {
            digest.add(vertex.position, sizeof vertex.position);
            digest.add(vertex.normal, sizeof vertex.normal);
            digest.addValue(vertex.materialId);
            digest.addValue(vertex.count);
        }
    }
    return digest.get();
}

std::uint64_t digestOf(const std::vector<QuadFace>& faces)
{
    Digest digest;
    for (const QuadFace& face : faces) {
        for (int k = 0; k < 4; ++k)
            digest.add(face.getVertex(k), 3 * sizeof(float));
        digest.add(face.getNormal(), 3 * sizeof(float));
        digest.add(face.getFillColor(), 4 * sizeof(float));
        digest.add(face.getOutlineColor(), 4 * sizeof(float));
        digest.addValue(face.getMaterialId());
    }
    return digest.get();
}

// The slab meshes the painter draws, each index triple a triangle, give the
// list's triangles in order, bit for bit.
void expectMeshesGiveTheTriangles(const VolumeSurface& surface)
{
    std::size_t next = 0;
    for (const auto& slab : surface.marchingCubesSlabs) {
        const auto& mesh = slab.mesh;
        ASSERT_EQ(0u, mesh.indices.size() % 3);
        ASSERT_EQ(3 * mesh.materials.size(), mesh.positions.size());
        ASSERT_EQ(mesh.positions.size(), mesh.normals.size());
        for (std::size_t i = 0; i < mesh.indices.size(); ++i, ++next) {
            ASSERT_LT(next / 3, surface.triangles.size());
            const auto& vertex = surface.triangles[next / 3].vertices[next % 3];
            const std::uint32_t v = mesh.indices[i];
            ASSERT_LT(v, mesh.materials.size());
            EXPECT_EQ(0,
                      std::memcmp(&mesh.positions[3 * v], vertex.position, sizeof vertex.position));
            EXPECT_EQ(0, std::memcmp(&mesh.normals[3 * v], vertex.normal, sizeof vertex.normal));
            EXPECT_EQ(mesh.materials[v], vertex.materialId);
        }
    }
    EXPECT_EQ(3 * surface.triangles.size(), next);
}

struct Volume
{
    const char* name;
    std::function<std::unique_ptr<TotalVolume>()> make;
    std::array<unsigned, 3> minimum;
    std::array<unsigned, 3> maximum;
};

// Cuts every cell whose index is a multiple of `every`.
void cutSome(TotalVolume& volume, std::size_t every)
{
    Voxel* cells = volume.lockVoxels();
    for (std::size_t i = 0; i < volume.getCellCount(); i += every)
        cells[i].incrementCutCount();
    volume.unlockVoxels();
}

class RecordedSurfacesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestSupport::addColoredMaterials("Recorded",
                                         {{OpaqueA, {1, 0, 0, 1}},
                                          {OpaqueB, {0, 1, 0, 1}},
                                          {GlassA, {0, 0, 1, 0.5f}},
                                          {GlassB, {1, 1, 0, 0.25f}}},
                                         colors);
    }
    void TearDown() override { QThreadPool::globalInstance()->setMaxThreadCount(8); }

    void build(const SurfaceBuilder& builder, TotalVolume& volume, const Volume& v,
               unsigned threads, VolumeSurface& surface)
    {
        QThreadPool::globalInstance()->setMaxThreadCount(int(threads));
        TestSupport::buildSurface(builder, volume, v.minimum, v.maximum, colors, threads, surface);
    }

    MaterialColorTable colors;
};

// Materials with the given weights: empty, OpaqueA, OpaqueB, GlassA, GlassB.
std::function<std::unique_ptr<TotalVolume>()>
randomVolume(unsigned sx, unsigned sy, unsigned sz, unsigned seed, std::array<double, 5> weights,
             float csx = 1, float csy = 1, float csz = 1, std::size_t cutEvery = 0)
{
    return [=]() {
        std::mt19937 engine(seed);
        std::discrete_distribution<unsigned> pick(weights.begin(), weights.end());
        const unsigned ids[5] = {0, OpaqueA, OpaqueB, GlassA, GlassB};
        auto volume = TestSupport::makeVolume(
            sx, sy, sz, [&](unsigned, unsigned, unsigned) { return ids[pick(engine)]; }, csx, csy,
            csz);
        if (cutEvery)
            cutSome(*volume, cutEvery);
        return volume;
    };
}

// Blocks of 4 cells of one material each, a few cells of them changed, so
// that cubes merge at several levels.
std::unique_ptr<TotalVolume> blockyVolume()
{
    std::mt19937 engine(99);
    std::uniform_int_distribution<unsigned> block(0, 4);
    std::uniform_int_distribution<unsigned> noise(0, 40);
    const unsigned ids[5] = {0, OpaqueA, OpaqueB, GlassA, GlassB};
    const unsigned sx = 40, sy = 33, sz = 20;
    std::vector<unsigned> blocks(10 * 9 * 5);
    for (unsigned& b : blocks)
        b = ids[block(engine)];
    return TestSupport::makeVolume(
        sx, sy, sz,
        [&](unsigned x, unsigned y, unsigned z) {
            const unsigned n = noise(engine);
            if (n < 5)
                return ids[n];
            return blocks[(x / 4 * 9 + y / 4) * 5 + z / 4];
        },
        0.5f, 1.5f, 2.0f);
}

} // namespace

TEST_F(RecordedSurfacesTest, MarchingCubesTrianglesAndNormalsAreAsRecorded)
{
    struct Case
    {
        Volume volume;
        std::size_t triangles;
        std::uint64_t digest[4]; // at 1, 3, 8 and 15 threads
    } cases[] = {
        {{"random, unit cells, some cut",
          randomVolume(14, 11, 9, 17, {1, 1, 1, 0, 0}, 1, 1, 1, 7),
          {0, 0, 0},
          {14, 11, 9}},
         3744,
         {17111059643718310967ull, 13200556107023448543ull, 13642073516615893133ull,
          17111059643718310967ull}},
        {{"random, uneven cells, narrowed range",
          randomVolume(23, 17, 13, 5, {2, 1, 1, 1, 0}, 0.3f, 0.7f, 1.1f),
          {2, 1, 0},
          {20, 17, 12}},
         11288,
         {7641146385195077164ull, 12060005517180314398ull, 12079252292750549759ull,
          13173914357785537577ull}},
        {{"half-filled box of tenth cells",
          []() {
              return TestSupport::makeVolume(
                  32, 24, 16, [](unsigned, unsigned, unsigned z) { return z < 8 ? OpaqueA : 0u; },
                  0.1f, 0.1f, 0.1f);
          },
          {0, 0, 0},
          {32, 24, 16}},
         4360,
         {7868197081017558328ull, 3685698389974776548ull, 3614953008897659296ull,
          3671584153714678564ull}},
    };
    const unsigned threadCounts[4] = {1, 3, 8, 15};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume.name);
        auto volume = c.volume.make();
        // One surface for all builds, emptied as the painter does: each
        // build runs over what the one before left.
        VolumeSurface surface;
        for (int round = 0; round < 2; ++round) {
            for (int t = 0; t < 4; ++t) {
                SCOPED_TRACE(threadCounts[t]);
                surface.clear();
                build(MarchingCubesBuilder(), *volume, c.volume, threadCounts[t], surface);
                EXPECT_EQ(c.triangles, surface.triangles.size());
                EXPECT_EQ(c.digest[t], digestOf(surface.triangles));
                expectMeshesGiveTheTriangles(surface);
            }
        }
    }
}

TEST_F(RecordedSurfacesTest, OctreeFacesAreAsRecordedInOrder)
{
    struct Case
    {
        Volume volume;
        std::size_t opaque;
        std::size_t translucent;
        std::uint64_t opaqueDigest;
        std::uint64_t translucentDigest;
    } cases[] = {
        {{"random, all materials",
          randomVolume(13, 9, 11, 3, {3, 2, 2, 1, 1}),
          {0, 0, 0},
          {13, 9, 11}},
         2026,
         686,
         10712082357271797793ull,
         5436480831421510749ull},
        {{"random, some cut, narrowed range",
          randomVolume(13, 9, 11, 4, {2, 2, 1, 1, 1}, 1, 1, 1, 5),
          {2, 1, 3},
          {9, 9, 10}},
         546,
         342,
         6365418202056673777ull,
         826788234742596357ull},
        {{"blocks, uneven cells", blockyVolume, {0, 0, 0}, {40, 33, 20}},
         14738,
         6831,
         1815665907357181182ull,
         3783810910244607732ull},
        {{"blocks, range off the origin", blockyVolume, {3, 5, 1}, {37, 30, 19}},
         9792,
         5141,
         5742720263385944653ull,
         5417839965364380352ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume.name);
        auto volume = c.volume.make();
        VolumeSurface surface;
        for (unsigned threads : {1u, 3u, 8u, 15u, 1u}) {
            SCOPED_TRACE(threads);
            surface.clear();
            build(OctreeBuilder(), *volume, c.volume, threads, surface);
            EXPECT_EQ(c.opaque, surface.opaqueFaces.size());
            EXPECT_EQ(c.translucent, surface.translucentFaces.size());
            EXPECT_EQ(c.opaqueDigest, digestOf(surface.opaqueFaces));
            EXPECT_EQ(c.translucentDigest, digestOf(surface.translucentFaces));
        }
    }
}

TEST_F(RecordedSurfacesTest, CellFacesAreAsRecordedInOrder)
{
    // The opaque, merged and translucent lists of the cell-face mode and of
    // the field mode without a field, one surface reused for every build
    // (ranges and thread counts change in turn). The merged quads do not
    // cross slabs, so their list depends on the thread count.
    struct Case
    {
        Volume volume;
        std::size_t opaque[2], translucent[2]; // mode 0, mode 3
        std::uint64_t opaqueDigest[2], translucentDigest[2];
        std::size_t merged[2][4]; // at 1, 3, 8 and 15 threads
        std::uint64_t mergedDigest[2][4];
    } cases[] = {
        {{"random, all materials, some cut",
          randomVolume(19, 13, 23, 8, {3, 2, 2, 1, 1}, 1, 1, 1, 6),
          {0, 0, 0},
          {19, 13, 23}},
         {8344, 8344},
         {3691, 2009},
         {4644545083779303245ull, 4644545083779303245ull},
         {6350450875958542328ull, 15303755415898989720ull},
         {{7023, 7062, 7159, 7291}, {7023, 7062, 7159, 7291}},
         {{16112035599198324377ull, 7054186344274455025ull, 1944940297583326106ull,
           12065255251381093342ull},
          {16112035599198324377ull, 7054186344274455025ull, 1944940297583326106ull,
           12065255251381093342ull}}},
        {{"blocks, range off the origin", blockyVolume, {3, 5, 1}, {37, 30, 19}},
         {9876, 9876},
         {8228, 5246},
         {1719132143024975801ull, 1719132143024975801ull},
         {3019064512792833566ull, 5108974786097700681ull},
         {{5282, 5300, 5387, 5486}, {5282, 5300, 5387, 5486}},
         {{8123917598251548789ull, 782822691391318893ull, 4164276825845769846ull,
           15033460992824381949ull},
          {8123917598251548789ull, 782822691391318893ull, 4164276825845769846ull,
           15033460992824381949ull}}},
    };
    const unsigned threadCounts[4] = {1, 3, 8, 15};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume.name);
        auto volume = c.volume.make();
        VolumeSurface surface;
        // A smaller build before each, so that the lists shrink and grow.
        Volume inner = c.volume;
        inner.maximum = {c.volume.maximum[0] - 2, c.volume.maximum[1], c.volume.maximum[2] - 3};
        for (int mode = 0; mode < 2; ++mode) {
            for (int t : {0, 1, 2, 3, 0, 2}) {
                SCOPED_TRACE(testing::Message() << "mode " << 3 * mode << ", " << threadCounts[t]);
                for (const Volume* range : {static_cast<const Volume*>(&inner), &c.volume}) {
                    surface.clear();
                    if (mode == 0)
                        build(DirectFacesBuilder(), *volume, *range, threadCounts[t], surface);
                    else
                        build(FieldFacesBuilder(), *volume, *range, threadCounts[t], surface);
                }
                EXPECT_EQ(c.opaque[mode], surface.opaqueFaces.size());
                EXPECT_EQ(c.translucent[mode], surface.translucentFaces.size());
                EXPECT_EQ(c.merged[mode][t], surface.mergedOpaqueFaces.size());
                EXPECT_EQ(c.opaqueDigest[mode], digestOf(surface.opaqueFaces));
                EXPECT_EQ(c.translucentDigest[mode], digestOf(surface.translucentFaces));
                EXPECT_EQ(c.mergedDigest[mode][t], digestOf(surface.mergedOpaqueFaces));
            }
        }
    }
}
