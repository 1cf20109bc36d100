// Gluing a top volume onto a base volume: the measured heights, the plain
// and the inverted placement, shifts, a top wider than the base, refused
// placements and results that do not depend on the thread count.

#include "Core/Operations/GlueSubstrateOperation/substrategluing.h"
#include "support/testvolumes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace TestSupport;
using Core::Operations::GlueSubstrateParameters;
using Core::Operations::SubstrateGluing;

// A top cell's material tells where it came from: 1000 + 100 x + 10 y + z.
unsigned tagOf(unsigned x, unsigned y, unsigned z)
{
    return 1000 + 100 * x + 10 * y + z;
}

std::unique_ptr<TotalVolume> layers(unsigned sx, unsigned sy, unsigned sz, unsigned from,
                                    unsigned to, bool tagged, unsigned material = 1)
{
    return makeVolume(sx, sy, sz, [=](unsigned x, unsigned y, unsigned z) {
        if (z < from || z > to)
            return 0u;
        return tagged ? tagOf(x, y, z) : material;
    });
}

std::size_t countNonEmpty(const std::vector<unsigned>& ids)
{
    std::size_t n = 0;
    for (unsigned id : ids)
        n += id != 0 ? 1 : 0;
    return n;
}

TEST(SubstrateGluing, MeasuresHeightsAndDerivesTheLimits)
{
    // Base 10 x 10 x 10 filled in z 0 to 4: hb = 5. Top filled in z 0 to 2:
    // zmin 0, ht 3. Minimum Z = 5 + 3 - 0 = 8, preset Z = 9.
    auto base = layers(10, 10, 10, 0, 4, false);
    auto top = layers(10, 10, 10, 0, 2, true);
    const SubstrateGluing::Geometry g = SubstrateGluing::computeGeometry(*base, *top);
    EXPECT_EQ(g.baseHeight, 5u);
    EXPECT_EQ(g.topBottom, 0u);
    EXPECT_EQ(g.topHeight, 3u);
    EXPECT_FALSE(g.topEmpty);
    EXPECT_EQ(g.minimumSizeX, 10u);
    EXPECT_EQ(g.minimumSizeY, 10u);
    EXPECT_EQ(g.minimumSizeZ, 8u);
    EXPECT_EQ(g.maxDisplacementX, 0);
    EXPECT_EQ(g.maxDisplacementY, 0);
    const GlueSubstrateParameters preset = SubstrateGluing::getPresetParameters(g);
    EXPECT_EQ(preset.finalSizeX, 10u);
    EXPECT_EQ(preset.finalSizeY, 10u);
    EXPECT_EQ(preset.finalSizeZ, 9u);
    EXPECT_EQ(preset.displacementX, 0);
    EXPECT_FALSE(preset.invert);

    // A top occupied in z 3 to 5 of 8 only: zmin 3, ht 6, so 3 layers again.
    auto raised = layers(4, 7, 8, 3, 5, true);
    const auto r = SubstrateGluing::computeGeometry(*base, *raised);
    EXPECT_EQ(r.topBottom, 3u);
    EXPECT_EQ(r.topHeight, 6u);
    EXPECT_EQ(r.minimumSizeZ, 8u);
    EXPECT_EQ(r.maxDisplacementX, 6);
    EXPECT_EQ(r.maxDisplacementY, 3);

    // An empty base counts one layer; an empty top is marked.
    auto emptyBase = layers(5, 5, 5, 1, 0, false);
    const auto e = SubstrateGluing::computeGeometry(*emptyBase, *emptyBase);
    EXPECT_EQ(e.baseHeight, 1u);
    EXPECT_TRUE(e.topEmpty);
    EXPECT_EQ(e.topBottom, 5u);
    EXPECT_EQ(e.topHeight, 1u);
}

TEST(SubstrateGluing, PlacesTheTopLayersOnTheBaseOrInverted)
{
    PoolSize pool(2);
    auto base = layers(10, 10, 10, 0, 4, false, 3);
    auto top = layers(10, 10, 10, 0, 2, true);
    const auto g = SubstrateGluing::computeGeometry(*base, *top);
    for (bool invert : {false, true}) {
        SCOPED_TRACE(invert ? "inverted" : "plain");
        GlueSubstrateParameters p = SubstrateGluing::getPresetParameters(g);
        p.invert = invert;
        const std::vector<unsigned> ids = SubstrateGluing::mergeVolumes(*base, *top, g, p);
        ASSERT_EQ(ids.size(), 10u * 10 * 9);
        auto at = [&ids](unsigned x, unsigned y, unsigned z) { return ids[(x * 10 + y) * 9 + z]; };
        // The base keeps z 0 to 4.
        EXPECT_EQ(at(0, 0, 0), 3u);
        EXPECT_EQ(at(9, 9, 4), 3u);
        // Plain: top layer z goes to 5 + z. Inverted: to 7 - z, with x
        // reversed (top x 0 to x 9).
        if (!invert) {
            EXPECT_EQ(at(3, 4, 5), tagOf(3, 4, 0));
            EXPECT_EQ(at(3, 4, 6), tagOf(3, 4, 1));
            EXPECT_EQ(at(3, 4, 7), tagOf(3, 4, 2));
            EXPECT_EQ(at(0, 9, 5), tagOf(0, 9, 0));
        } else {
            EXPECT_EQ(at(9, 4, 7), tagOf(0, 4, 0));
            EXPECT_EQ(at(9, 4, 6), tagOf(0, 4, 1));
            EXPECT_EQ(at(9, 4, 5), tagOf(0, 4, 2));
            EXPECT_EQ(at(6, 2, 5), tagOf(3, 2, 2));
            EXPECT_EQ(at(0, 9, 7), tagOf(9, 9, 0));
        }
        // The extra layer z = 8 stays empty; 5 + 3 layers of 100 cells are
        // filled.
        for (unsigned x = 0; x < 10; ++x)
            for (unsigned y = 0; y < 10; ++y)
                EXPECT_EQ(at(x, y, 8), 0u);
        EXPECT_EQ(countNonEmpty(ids), 800u);
    }
}

// A top 4 wide on a base 10 wide can move by up to 6; moved by 6 it covers
// x 6 to 9, and inverted its x 0 lands at x 9.
TEST(SubstrateGluing, ShiftsANarrowTop)
{
    PoolSize pool(1);
    auto base = layers(10, 10, 10, 0, 4, false, 3);
    auto top = layers(4, 10, 10, 0, 2, true);
    const auto g = SubstrateGluing::computeGeometry(*base, *top);
    EXPECT_EQ(g.maxDisplacementX, 6);
    GlueSubstrateParameters p = SubstrateGluing::getPresetParameters(g);
    p.displacementX = 6;
    for (bool invert : {false, true}) {
        SCOPED_TRACE(invert ? "inverted" : "plain");
        p.invert = invert;
        const auto ids = SubstrateGluing::mergeVolumes(*base, *top, g, p);
        ASSERT_EQ(ids.size(), 10u * 10 * 9);
        auto at = [&ids](unsigned x, unsigned y, unsigned z) { return ids[(x * 10 + y) * 9 + z]; };
        for (unsigned x = 0; x < 6; ++x)
            EXPECT_EQ(at(x, 5, 5), 0u) << x;
        if (!invert) {
            EXPECT_EQ(at(6, 5, 5), tagOf(0, 5, 0));
            EXPECT_EQ(at(9, 5, 7), tagOf(3, 5, 2));
        } else {
            EXPECT_EQ(at(9, 5, 7), tagOf(0, 5, 0));
            EXPECT_EQ(at(6, 5, 7), tagOf(3, 5, 0));
        }
        EXPECT_EQ(countNonEmpty(ids), 500u + 4 * 10 * 3);
    }
}

// A top wider than the base: the result is as wide as the top, the base
// fills x 0 to 5 of its layers and the rest of them stays empty.
TEST(SubstrateGluing, TopWiderThanTheBase)
{
    PoolSize pool(4);
    auto base = layers(6, 5, 4, 0, 1, false, 3);
    auto top = layers(12, 8, 3, 1, 1, true);
    const auto g = SubstrateGluing::computeGeometry(*base, *top);
    EXPECT_EQ(g.minimumSizeX, 12u);
    EXPECT_EQ(g.minimumSizeY, 8u);
    EXPECT_EQ(g.minimumSizeZ, 3u); // hb 2 + ht 2 - zmin 1
    const GlueSubstrateParameters p = SubstrateGluing::getPresetParameters(g);
    std::unique_ptr<TotalVolume> glued(SubstrateGluing::glue(*base, *top, g, p));
    ASSERT_TRUE(glued);
    EXPECT_EQ(glued->getSizeX(), 12u);
    EXPECT_EQ(glued->getSizeY(), 8u);
    EXPECT_EQ(glued->getSizeZ(), 4u);
    const auto ids = materialIds(*glued);
    auto at = [&](unsigned x, unsigned y, unsigned z) { return ids[glued->index(x, y, z)]; };
    EXPECT_EQ(at(5, 4, 1), 3u);
    EXPECT_EQ(at(6, 4, 1), 0u);
    EXPECT_EQ(at(0, 5, 0), 0u);
    EXPECT_EQ(at(11, 7, 2), tagOf(11, 7, 1));
    EXPECT_EQ(countNonEmpty(ids), 6u * 5 * 2 + 12 * 8);
}

TEST(SubstrateGluing, ResultTakesTheLargerCellSizesAndTheBasePlace)
{
    std::vector<unsigned> filled(4 * 4 * 4, 1);
    TotalVolume base(4, 4, 4, 1, 2, 0.5f, Util::Vector3D(3, -2, 1), filled);
    TotalVolume top(4, 4, 4, 1.5f, 1, 0.5f, Util::Vector3D(40, 40, 40), filled);
    const auto g = SubstrateGluing::computeGeometry(base, top);
    std::unique_ptr<TotalVolume> glued(
        SubstrateGluing::glue(base, top, g, SubstrateGluing::getPresetParameters(g)));
    ASSERT_TRUE(glued);
    EXPECT_EQ(glued->getCellSizeX(), 1.5f);
    EXPECT_EQ(glued->getCellSizeY(), 2.0f);
    EXPECT_EQ(glued->getCellSizeZ(), 0.5f);
    EXPECT_EQ(glued->getPosition().x, 3);
    EXPECT_EQ(glued->getPosition().y, -2);
    EXPECT_EQ(glued->getPosition().z, 1);
    EXPECT_EQ(glued->getSizeZ(), 9u);
}

TEST(SubstrateGluing, RefusesPlacementsThatDoNotFit)
{
    auto base = layers(10, 10, 10, 0, 4, false);
    auto top = layers(4, 10, 10, 0, 2, true);
    auto emptyTop = layers(4, 4, 4, 1, 0, false);
    const auto g = SubstrateGluing::computeGeometry(*base, *top);
    const struct
    {
        const char* name;
        void (*change)(GlueSubstrateParameters&);
    } cases[] = {
        {"size X below the minimum", [](GlueSubstrateParameters& p) { p.finalSizeX = 9; }},
        {"size Z below the minimum", [](GlueSubstrateParameters& p) { p.finalSizeZ = 7; }},
        {"shift beyond the largest", [](GlueSubstrateParameters& p) { p.displacementX = 7; }},
        {"negative shift", [](GlueSubstrateParameters& p) { p.displacementY = -1; }},
        {"more cells than a volume holds",
         [](GlueSubstrateParameters& p) { p.finalSizeZ = 999999999; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GlueSubstrateParameters p = SubstrateGluing::getPresetParameters(g);
        c.change(p);
        EXPECT_FALSE(SubstrateGluing::checkParameters(g, p).isEmpty());
        EXPECT_TRUE(SubstrateGluing::mergeVolumes(*base, *top, g, p).empty());
        EXPECT_FALSE(SubstrateGluing::glue(*base, *top, g, p));
    }
    const auto empty = SubstrateGluing::computeGeometry(*base, *emptyTop);
    EXPECT_FALSE(
        SubstrateGluing::checkParameters(empty, SubstrateGluing::getPresetParameters(empty))
            .isEmpty());
    // A volume cannot be glued onto itself.
    const auto self = SubstrateGluing::computeGeometry(*base, *base);
    EXPECT_TRUE(SubstrateGluing::mergeVolumes(*base, *base, self,
                                              SubstrateGluing::getPresetParameters(self))
                    .empty());
}

// Slabs split both volumes along x; with fewer than two planes per slab of
// either volume the merge runs as one slab. Every thread count gives the
// same ids.
TEST(SubstrateGluing, ResultDoesNotDependOnThreadCount)
{
    auto base = makeVolume(17, 6, 7, [](unsigned x, unsigned y, unsigned z) {
        return z <= (x + y) % 5 ? 1u + (x + z) % 3 : 0u;
    });
    auto top = layers(9, 5, 6, 1, 3, true);
    const auto g = SubstrateGluing::computeGeometry(*base, *top);
    GlueSubstrateParameters p = SubstrateGluing::getPresetParameters(g);
    p.displacementX = 5;
    p.displacementY = 1;
    p.finalSizeZ += 2;
    for (bool invert : {false, true}) {
        p.invert = invert;
        PoolSize one(1);
        const auto expected = SubstrateGluing::mergeVolumes(*base, *top, g, p);
        ASSERT_FALSE(expected.empty());
        for (int threads : {2, 3, 4, 5, 8}) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            PoolSize pool(threads);
            EXPECT_EQ(SubstrateGluing::mergeVolumes(*base, *top, g, p), expected);
        }
    }
}

} // namespace
