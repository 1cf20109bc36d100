#include "Model/Automaton/totalvolume.h"
#include "Model/ModelExtraction/envelopebuilder.h"
#include "Model/ModelExtraction/extractedmodel.h"
#include "Model/ModelExtraction/rectangularcuboidenvelope.h"
#include "support/testvolumes.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <vector>

using Model::Automaton::TotalVolume;
using Model::ModelExtraction::EnvelopeBuilder;
using Model::ModelExtraction::RectangularCuboidEnvelope;
using TestSupport::cellIds;
using TestSupport::MaterialAt;

namespace {

struct Volume
{
    unsigned sx, sy, sz;
    MaterialAt materialAt;

    std::unique_ptr<TotalVolume> build() const
    {
        return std::unique_ptr<TotalVolume>(new TotalVolume(sx, sy, sz, 1, 1, 1, Util::Vector3D(),
                                                            cellIds(sx, sy, sz, materialAt)));
    }
};

// A 3 x 3 x 3 volume of material 1 with material 3 in its centre cell.
const Volume centreBlock{3, 3, 3, [](unsigned x, unsigned y, unsigned z) {
                             return x == 1 && y == 1 && z == 1 ? 3u : 1u;
                         }};

// 4 x 1 x 2: the bottom row of material 1, the top row 3 below x = 2 and 4
// from there, so the only planes are x 2 and z 1.
const Volume twoByTwo{
    4, 1, 2, [](unsigned x, unsigned, unsigned z) { return z == 0 ? 1u : (x < 2 ? 3u : 4u); }};

std::vector<int> asVector(const std::list<int>& list)
{
    return std::vector<int>(list.begin(), list.end());
}

TEST(EnvelopeTest, SetNeighbourCountsLinks)
{
    RectangularCuboidEnvelope a(0, 0, 0, 1, 1, 1, 1), b(1, 0, 0, 1, 1, 1, 1),
        c(2, 0, 0, 1, 1, 1, 1);
    EXPECT_EQ(a.getLinkCount(), 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(a.getNeighbour(i), nullptr);

    a.setNeighbour(1, &b); // empty slot filled
    EXPECT_EQ(a.getLinkCount(), 1);
    a.setNeighbour(1, &c); // set slot replaced
    EXPECT_EQ(a.getLinkCount(), 1);
    EXPECT_EQ(a.getNeighbour(1), &c);
    a.setNeighbour(4, nullptr); // empty slot stays empty
    EXPECT_EQ(a.getLinkCount(), 1);
    a.setNeighbour(0, &b);
    EXPECT_EQ(a.getLinkCount(), 2);
    a.setNeighbour(1, nullptr); // set slot emptied
    EXPECT_EQ(a.getLinkCount(), 1);
    EXPECT_EQ(a.getNeighbour(1), nullptr);
    EXPECT_EQ(a.getNeighbour(0), &b);
}

struct PlaneCase
{
    const char* name;
    Volume volume;
    std::vector<int> x, y, z;
};

TEST(EnvelopeBuilderTest, CollectsEachChangePlaneOnce)
{
    const PlaneCase cases[] = {
        {"one material", {3, 2, 2, [](unsigned, unsigned, unsigned) { return 1u; }}, {}, {}, {}},
        // The centre cell differs from its neighbours at 1 and 2 on every axis.
        {"centre block", centreBlock, {1, 2}, {1, 2}, {1, 2}},
        // Cells (3, 2, 0) and (4, 2, 0) in the last y layer: x plane 3 from
        // the pair (2, 2, 0)-(3, 2, 0), y plane 2 from (3, 1, 0)-(3, 2, 0).
        {"change in the last layer",
         {5, 3, 1, [](unsigned x, unsigned y, unsigned) { return x >= 3 && y == 2 ? 3u : 1u; }},
         {3},
         {2},
         {}},
        // One cell thick along y: no y plane, x and z planes as elsewhere.
        {"thin along y",
         {4, 1, 3, [](unsigned x, unsigned, unsigned z) { return x >= 2 || z >= 1 ? 1u : 5u; }},
         {2},
         {},
         {1}},
        // x = 0 of material 1, x = 1 of material 3: nine cell pairs, one plane.
        {"plane found at many cells",
         {2, 3, 3, [](unsigned x, unsigned, unsigned) { return x == 0 ? 1u : 3u; }},
         {1},
         {},
         {}},
    };
    for (const PlaneCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TotalVolume> volume = c.volume.build();
        EnvelopeBuilder builder(volume.get());
        std::list<int> x, y, z;
        builder.collectChangePlanes(x, y, z);
        EXPECT_EQ(asVector(x), c.x);
        EXPECT_EQ(asVector(y), c.y);
        EXPECT_EQ(asVector(z), c.z);
    }
}

// An expected envelope with the list positions of its six neighbours
// (-1 for none).
struct ExpectedEnvelope
{
    int x, y, z, sizeX, sizeY, sizeZ, material;
    int neighbours[6];
};

struct DecomposeCase
{
    const char* name;
    Volume volume;
    std::vector<ExpectedEnvelope> envelopes;
};

TEST(EnvelopeBuilderTest, DecomposesAndLinksInWalkOrder)
{
    const DecomposeCase cases[] = {
        {"one material",
         {3, 2, 2, [](unsigned, unsigned, unsigned) { return 1u; }},
         {{0, 0, 0, 3, 2, 2, 1, {-1, -1, -1, -1, -1, -1}}}},
        {"all empty", {3, 2, 2, [](unsigned, unsigned, unsigned) { return 0u; }}, {}},
        // Walk: pop (0,0,0), push x seed (2,0,0) then z seed (0,0,1); pop
        // (0,0,1), push (2,0,1); pop (2,0,1); pop (2,0,0), whose z seed was
        // pushed already. Each box touches two others along x or z.
        {"walk order",
         twoByTwo,
         {{0, 0, 0, 2, 1, 1, 1, {-1, 3, -1, -1, -1, 1}},
          {0, 0, 1, 2, 1, 1, 3, {-1, 2, -1, -1, 0, -1}},
          {2, 0, 1, 2, 1, 1, 4, {1, -1, -1, -1, 3, -1}},
          {2, 0, 0, 2, 1, 1, 1, {0, -1, -1, -1, -1, 2}}}},
        // Planes x 2 (from the top row) and y 1: the bottom row of material 1
        // is cut in two by the plane, and the halves are linked along x.
        // Walk: (0,0) pushes (2,0) and (0,1); (0,1) pushes (2,1); then (2,0).
        {"same material split by a plane",
         {4, 2, 1, [](unsigned x, unsigned y, unsigned) { return y == 1 && x >= 2 ? 3u : 1u; }},
         {{0, 0, 0, 2, 1, 1, 1, {-1, 3, -1, 1, -1, -1}},
          {0, 1, 0, 2, 1, 1, 1, {-1, 2, 0, -1, -1, -1}},
          {2, 1, 0, 2, 1, 1, 3, {1, -1, 3, -1, -1, -1}},
          {2, 0, 0, 2, 1, 1, 1, {0, -1, -1, 2, -1, -1}}}},
        // The empty middle box yields no envelope; the boxes either side of
        // it are not linked.
        {"empty box between",
         {3, 1, 1, [](unsigned x, unsigned, unsigned) { return x == 1 ? 0u : 1u; }},
         {{0, 0, 0, 1, 1, 1, 1, {-1, -1, -1, -1, -1, -1}},
          {2, 0, 0, 1, 1, 1, 1, {-1, -1, -1, -1, -1, -1}}}},
    };
    for (const DecomposeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TotalVolume> volume = c.volume.build();
        EnvelopeBuilder builder(volume.get());
        builder.decompose();
        const EnvelopeBuilder::EnvelopeList list = builder.getEnvelopes();
        const std::vector<boost::shared_ptr<RectangularCuboidEnvelope>> got(list.begin(),
                                                                            list.end());
        ASSERT_EQ(got.size(), c.envelopes.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            const ExpectedEnvelope& e = c.envelopes[i];
            const RectangularCuboidEnvelope& g = *got[i];
            EXPECT_EQ(g.getX(), e.x);
            EXPECT_EQ(g.getY(), e.y);
            EXPECT_EQ(g.getZ(), e.z);
            EXPECT_EQ(g.getSizeX(), e.sizeX);
            EXPECT_EQ(g.getSizeY(), e.sizeY);
            EXPECT_EQ(g.getSizeZ(), e.sizeZ);
            EXPECT_EQ(g.getMaterial(), e.material);
            int links = 0;
            for (int k = 0; k < 6; ++k) {
                const RectangularCuboidEnvelope* want =
                    e.neighbours[k] < 0 ? nullptr
                                        : got[static_cast<std::size_t>(e.neighbours[k])].get();
                EXPECT_EQ(g.getNeighbour(k), want) << "neighbour " << k;
                links += e.neighbours[k] < 0 ? 0 : 1;
            }
            EXPECT_EQ(g.getLinkCount(), links);
        }
    }
}

TEST(EnvelopeBuilderTest, CentreBlockHasSixLinksInAGridOfTwentySeven)
{
    std::unique_ptr<TotalVolume> volume = centreBlock.build();
    EnvelopeBuilder builder(volume.get());
    builder.decompose();
    const EnvelopeBuilder::EnvelopeList list = builder.getEnvelopes();
    ASSERT_EQ(list.size(), 27u);
    int centres = 0;
    for (const auto& envelope : list) {
        // Planes 1 and 2 on each axis: every box is one cell.
        EXPECT_EQ(envelope->getSizeX() * envelope->getSizeY() * envelope->getSizeZ(), 1);
        const int onEdge =
            (envelope->getX() != 1) + (envelope->getY() != 1) + (envelope->getZ() != 1);
        // Two links along an axis on which the box is in the middle, one
        // along an axis on which it lies on the volume's edge.
        EXPECT_EQ(envelope->getLinkCount(), 6 - onEdge);
        if (envelope->getMaterial() == 3) {
            ++centres;
            EXPECT_EQ(onEdge, 0);
            for (int k = 0; k < 6; ++k)
                ASSERT_NE(envelope->getNeighbour(k), nullptr);
            // -x, +x, -y, +y, -z, +z in that order.
            EXPECT_EQ(envelope->getNeighbour(0)->getX(), 0);
            EXPECT_EQ(envelope->getNeighbour(1)->getX(), 2);
            EXPECT_EQ(envelope->getNeighbour(2)->getY(), 0);
            EXPECT_EQ(envelope->getNeighbour(3)->getY(), 2);
            EXPECT_EQ(envelope->getNeighbour(4)->getZ(), 0);
            EXPECT_EQ(envelope->getNeighbour(5)->getZ(), 2);
        } else {
            EXPECT_EQ(envelope->getMaterial(), 1);
        }
    }
    EXPECT_EQ(centres, 1);
}

TEST(EnvelopeBuilderTest, LinksOnlyWholeSharedFaces)
{
    struct Case
    {
        const char* name;
        RectangularCuboidEnvelope a, b;
        int aSlot, bSlot; // -1: not linked
    };
    const Case cases[] = {
        {"b on the -x side", {2, 0, 0, 1, 2, 3, 1}, {0, 0, 0, 2, 2, 3, 1}, 0, 1},
        {"b on the +x side", {0, 0, 0, 2, 2, 3, 1}, {2, 0, 0, 1, 2, 3, 1}, 1, 0},
        {"b on the -y side", {0, 4, 0, 2, 1, 3, 1}, {0, 1, 0, 2, 3, 3, 1}, 2, 3},
        {"b on the +z side", {0, 0, 0, 2, 2, 3, 1}, {0, 0, 3, 2, 2, 5, 1}, 5, 4},
        {"faces of another size", {0, 0, 0, 2, 2, 3, 1}, {2, 0, 0, 1, 3, 3, 1}, -1, -1},
        {"faces only overlapping", {0, 0, 0, 2, 2, 3, 1}, {2, 1, 0, 1, 2, 3, 1}, -1, -1},
        {"a gap between", {0, 0, 0, 2, 2, 3, 1}, {3, 0, 0, 1, 2, 3, 1}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectangularCuboidEnvelope a = c.a, b = c.b;
        EnvelopeBuilder builder(nullptr);
        builder.linkIfAdjacent(&a, &b);
        EXPECT_EQ(a.getLinkCount(), c.aSlot < 0 ? 0 : 1);
        EXPECT_EQ(b.getLinkCount(), c.bSlot < 0 ? 0 : 1);
        if (c.aSlot >= 0) {
            EXPECT_EQ(a.getNeighbour(c.aSlot), &b);
            EXPECT_EQ(b.getNeighbour(c.bSlot), &a);
        }
    }
}

TEST(EnvelopeBuilderTest, BuildGivesAModelSharingTheEnvelopes)
{
    std::unique_ptr<TotalVolume> volume = twoByTwo.build();
    boost::shared_ptr<Model::ModelExtraction::ExtractedModel> model;
    EnvelopeBuilder::EnvelopeList fromBuilder;
    {
        EnvelopeBuilder builder(volume.get());
        model = builder.build();
        fromBuilder = builder.getEnvelopes();
    }
    ASSERT_TRUE(model);
    EXPECT_EQ(model->getObjectType(), 2);
    // The same envelope objects, alive after the builder is gone.
    EXPECT_EQ(model->getEnvelopes(), fromBuilder);
    ASSERT_EQ(fromBuilder.size(), 4u);
    EXPECT_EQ(fromBuilder.back()->getNeighbour(5), std::next(fromBuilder.begin(), 2)->get());
}

} // namespace
