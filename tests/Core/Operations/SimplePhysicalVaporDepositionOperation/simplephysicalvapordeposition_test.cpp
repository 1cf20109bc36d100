// Simple physical vapour deposition: only the faces toward the vapour seed
// the film, which then spreads by the ratio rule of anisotropic deposition.

#include "Core/Operations/SimplePhysicalVaporDepositionOperation/simplephysicalvapordeposition.h"
#include "Core/Operations/crosssection.h"

#include <gtest/gtest.h>

namespace {

using namespace TestSupport;
using Core::Operations::SimplePhysicalVaporDeposition;
using Core::Operations::SimplePhysicalVaporDepositionParameters;

const Legend legend = {{'.', 0}, {'#', 1}, {'f', 4}};

// A box three cells on a side standing free in the volume; unit cells.
const Picture box = {
    ".........", // z = 11
    ".........", //
    ".........", //
    ".........", //
    ".........", // z = 7
    "...###...", // z = 6, the box's top
    "...###...", //
    "...###...", // z = 4, the box's bottom
    ".........", //
    ".........", //
    ".........", //
    ".........", // z = 0
};

SimplePhysicalVaporDepositionParameters vapour(int depositOn, float thickness = 2, float ratio = 1)
{
    SimplePhysicalVaporDepositionParameters parameters;
    parameters.material = 4;
    parameters.thickness = thickness;
    parameters.horizontalRatio = ratio;
    parameters.depositOn = depositOn;
    return parameters;
}

struct ModeCase
{
    const char* name;
    int depositOn;
    Picture expected;
};

// T = 2, r = 1, 3 steps. On top, the seeds are the box's top cells (x = 3
// to 5, z = 6); the other box cells block without seeding. A free cell
// fills iff its nearest seed, through free cells, lies within 2: over the
// top z = 7 and 8 (1 and 2 up); beside the top cells x = 1, 2 and 6, 7 at
// z = 6 (1 and 2 sideways); the corners (2, 7), (6, 7) at |(1, 1)|^2 = 2
// and one cell down the sides, (2, 5) and (6, 5), at 2 as well; (1, 7),
// (2, 8) and (2, 4) lie at 5. On bottom the picture is the mirror image
// about z = 5; on both sides the union of the two.
TEST(SimplePhysicalVaporDeposition, FilmGrowsFromTheFacesTowardTheVapour)
{
    const ModeCase cases[] = {
        {"on top",
         SimplePhysicalVaporDepositionParameters::depositOnTop,
         {".........", ".........", ".........", "...fff...", "..fffff..", ".ff###ff.", "..f###f..",
          "...###...", ".........", ".........", ".........", "........."}},
        {"on bottom",
         SimplePhysicalVaporDepositionParameters::depositOnBottom,
         {".........", ".........", ".........", ".........", ".........", "...###...", "..f###f..",
          ".ff###ff.", "..fffff..", "...fff...", ".........", "........."}},
        {"on both sides",
         SimplePhysicalVaporDepositionParameters::depositOnTopAndBottom,
         {".........", ".........", ".........", "...fff...", "..fffff..", ".ff###ff.", "..f###f..",
          ".ff###ff.", "..fffff..", "...fff...", ".........", "........."}},
        {"no such mode", 0, box},
        {"no such mode either", 4, box},
    };
    PoolSize pool(3);
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto volume = makeFromPicture(box, legend);
        SimplePhysicalVaporDeposition(volume.get(), vapour(c.depositOn)).deposit();
        expectPicture(*volume, legend, c.expected);
    }
}

// A column over the whole height at x = 0 and a layer one cell thick at
// z = 2. The layer's cells at x = 1 to 3 seed on both sides; the column's
// top cell lies in the volume's top layer and its bottom cell in the bottom
// layer, so neither seeds: with T = 1 the cells (1, 4) and (1, 0) beside
// them stay empty.
TEST(SimplePhysicalVaporDeposition, VolumeBoundaryIsNoExposedFace)
{
    const Picture column = {"#...", "#...", "####", "#...", "#..."};
    PoolSize pool(2);
    auto volume = makeFromPicture(column, legend, 1);
    SimplePhysicalVaporDeposition(
        volume.get(), vapour(SimplePhysicalVaporDepositionParameters::depositOnTopAndBottom, 1))
        .deposit();
    expectPicture(*volume, legend, {"#...", "#fff", "####", "#fff", "#..."});
}

// The dialog's defaults, thickness 10 and ratio 0.5, on a flat top face of
// a slab 4 cells wide: 10 cells grow above it; sideways dx' = 2, so at the
// slab's top height the film reaches floor(10 / 2) = 5 cells beside it.
TEST(SimplePhysicalVaporDeposition, DefaultsGrowTenUpAndFiveSideways)
{
    PoolSize pool(2);
    auto volume = makeVolume(14, 1, 14, [](unsigned x, unsigned, unsigned z) {
        return x >= 5 && x < 9 && z < 2 ? 1u : 0u;
    });
    SimplePhysicalVaporDeposition(
        volume.get(), vapour(SimplePhysicalVaporDepositionParameters::depositOnTop, 10, 0.5f))
        .deposit();
    const auto ids = materialIds(*volume);
    for (unsigned z = 2; z < 12; ++z)
        EXPECT_EQ(ids[volume->index(6, 0, z)], 4u) << "z " << z;
    EXPECT_EQ(ids[volume->index(6, 0, 12)], 0u);
    // Beside the slab at its top height, x = 9 to 13 lie 2, 4, ..., 10 away
    // from the seed (8, 1); on the other side x = 0 lies 5 cells, 10 units,
    // from (5, 1).
    for (unsigned x = 0; x < 14; ++x)
        EXPECT_EQ(ids[volume->index(x, 0, 1)], x >= 5 && x < 9 ? 1u : 4u) << "x " << x;
    // One below the top height the nearest seed is one down and a cell
    // sideways: |(2 k, 1)| <= 10 for k <= 4, so x = 0 (k = 5) stays empty.
    EXPECT_EQ(ids[volume->index(1, 0, 0)], 4u);
    EXPECT_EQ(ids[volume->index(0, 0, 0)], 0u);
}

} // namespace
