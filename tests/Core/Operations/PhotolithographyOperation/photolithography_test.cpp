// Photolithography: which vertical runs of the developed material a top and
// a bottom mask let the development remove, for a positive resist and for
// the negative one that inverts the masks.

#include "Core/Operations/PhotolithographyOperation/photolithography.h"
#include "Core/Operations/expectedcells.h"
#include "support/testvolumes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace TestSupport;
using Core::Operations::Photolithography;
using Core::Operations::PhotolithographyMask;
using Core::Operations::PhotolithographyParameters;
using TestSupport::cellsAre;

using MaterialAt = std::function<unsigned(unsigned, unsigned, unsigned)>;

const unsigned silicon = 1;
const unsigned oxide = 3;
const unsigned positive = 11;
const unsigned negative = 12;

// A mask of w x h columns, opaque where opaque(x, y).
PhotolithographyMask makeMask(int w, int h, const std::function<bool(int, int)>& opaque)
{
    PhotolithographyMask mask;
    mask.width = w;
    mask.height = h;
    mask.bits.assign(static_cast<std::size_t>(w * h), false);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            mask.bits[x * h + y] = opaque(x, y);
    return mask;
}

// Silicon below z = 2, a film of the resist at z = 2 and 3, empty above, in
// a 20 x 4 x 6 volume (slabs of 5 and 2 columns at 4 and 8 threads).
MaterialAt filmOf(unsigned resist)
{
    return [resist](unsigned, unsigned, unsigned z) {
        return z < 2 ? silicon : z < 4 ? resist : 0u;
    };
}

// The film kept only in the columns where kept(x, y).
MaterialAt filmKeptWhere(unsigned resist, const std::function<bool(unsigned, unsigned)>& kept)
{
    return [resist, kept](unsigned x, unsigned y, unsigned z) {
        if (z < 2)
            return silicon;
        return z < 4 && kept(x, y) ? resist : 0u;
    };
}

struct Case
{
    const char* name;
    unsigned sx, sy, sz;
    MaterialAt before;
    unsigned material;
    PhotolithographyMask bottom;
    PhotolithographyMask top;
    MaterialAt after;
};

TEST(Photolithography, DevelopsTheRunsTheMasksExpose)
{
    const PhotolithographyMask none;
    const auto onlyOrigin = makeMask(20, 4, [](int x, int y) { return x == 0 && y == 0; });
    const auto everything = makeMask(20, 4, [](int, int) { return true; });
    // Opaque where x + y is even.
    const auto checker = makeMask(20, 4, [](int x, int y) { return (x + y) % 2 == 0; });
    PhotolithographyMask wrongCount = everything;
    wrongCount.bits.pop_back();

    const Case cases[] = {
        // No masks: both grids clear for the positive resist, so the film,
        // open above, goes; the negative resist's grids are all set.
        {"no masks remove a positive film", 20, 4, 6, filmOf(positive), positive, none, none,
         filmKeptWhere(positive, [](unsigned, unsigned) { return false; })},
        {"no masks keep a negative film", 20, 4, 6, filmOf(negative), negative, none, none,
         filmOf(negative)},
        {"an opaque pixel keeps a positive film", 20, 4, 6, filmOf(positive), positive, none,
         onlyOrigin, filmKeptWhere(positive, [](unsigned x, unsigned y) { return x + y == 0; })},
        {"an opaque pixel removes a negative film", 20, 4, 6, filmOf(negative), negative, none,
         onlyOrigin, filmKeptWhere(negative, [](unsigned x, unsigned y) { return x + y != 0; })},
        {"a checkerboard across slab borders", 20, 4, 6, filmOf(positive), positive, none, checker,
         filmKeptWhere(positive, [](unsigned x, unsigned y) { return (x + y) % 2 == 0; })},
        {"a negative checkerboard", 20, 4, 6, filmOf(negative), negative, none, checker,
         filmKeptWhere(negative, [](unsigned x, unsigned y) { return (x + y) % 2 == 1; })},
        // A 2 x 2 opaque mask: columns beyond it count as transparent.
        {"columns beyond a small mask are exposed", 20, 4, 6, filmOf(positive), positive, none,
         makeMask(2, 2, [](int, int) { return true; }),
         filmKeptWhere(positive, [](unsigned x, unsigned y) { return x < 2 && y < 2; })},
        {"columns beyond a small mask protect a negative film", 20, 4, 6, filmOf(negative),
         negative, none, makeMask(2, 2, [](int, int) { return true; }),
         filmKeptWhere(negative, [](unsigned x, unsigned y) { return !(x < 2 && y < 2); })},
        // A 25 x 7 mask, opaque but for (21, 5) beyond the volume and (3, 1):
        // cut at the volume's edge.
        {"a larger mask is cut at the volume's edge", 20, 4, 6, filmOf(positive), positive, none,
         makeMask(25, 7, [](int x, int y) { return !(x == 3 && y == 1) && !(x == 21 && y == 5); }),
         filmKeptWhere(positive, [](unsigned x, unsigned y) { return !(x == 3 && y == 1); })},
        // One bit short of 20 x 4: ignored, every column exposed, for the
        // negative resist as well.
        {"a mask whose bits do not match its size is ignored", 20, 4, 6, filmOf(negative), negative,
         none, wrongCount, filmKeptWhere(negative, [](unsigned, unsigned) { return false; })},
        // The bottom mask does not matter for a film on silicon: nothing
        // empty lies below it.
        {"an open bottom does not expose a film lying on silicon", 20, 4, 6, filmOf(positive),
         positive, none, everything, filmOf(positive)},
        // Film at z = 4 and 5 of a 6-high volume: nothing empty above it
        // inside the volume.
        {"a film at the volume's top face is not developed from above", 20, 4, 6,
         [](unsigned, unsigned, unsigned z) { return z < 4 ? silicon : positive; }, positive, none,
         none, [](unsigned, unsigned, unsigned z) { return z < 4 ? silicon : positive; }},
        // Silicon at z = 0, empty at z = 1, resist at z = 2 and 3, an oxide
        // cap at z = 4: the run's bottom faces the gap and the bottom grid is
        // clear, so it goes even under the fully opaque top mask.
        {"an overhang is developed from below", 20, 4, 6,
         [](unsigned, unsigned, unsigned z) {
             const unsigned column[] = {silicon, 0, positive, positive, oxide, 0};
             return column[z];
         },
         positive, none, everything,
         [](unsigned, unsigned, unsigned z) {
             const unsigned column[] = {silicon, 0, 0, 0, oxide, 0};
             return column[z];
         }},
        // Column: silicon, resist, resist, empty, resist, oxide, empty, empty.
        // The lower run (z = 1, 2) has a gap above it and goes although more
        // resist lies higher; the upper run (z = 4) lies under oxide and on
        // the gap: exposed from below only, which the opaque bottom mask
        // covers, so it stays.
        {"each run is judged on its own", 11, 3, 8,
         [](unsigned, unsigned, unsigned z) {
             const unsigned column[] = {silicon, positive, positive, 0, positive, oxide, 0, 0};
             return column[z];
         },
         positive, everything, none,
         [](unsigned, unsigned, unsigned z) {
             const unsigned column[] = {silicon, 0, 0, 0, positive, oxide, 0, 0};
             return column[z];
         }},
        // A 14-cell run from z = 1 to 14 in a 16-high volume, open at both
        // ends: it takes 7 rounds from each end.
        {"a long run open at both ends goes whole", 11, 2, 16,
         [](unsigned, unsigned, unsigned z) { return z >= 1 && z <= 14 ? positive : 0u; }, positive,
         none, none, [](unsigned, unsigned, unsigned) { return 0u; }},
    };
    for (const Case& c : cases)
        for (int threads : {1, 4, 8}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(threads) + " threads");
            PoolSize pool(threads);
            auto volume = makeVolume(c.sx, c.sy, c.sz, c.before);
            PhotolithographyParameters parameters;
            parameters.material = static_cast<int>(c.material);
            parameters.bottomMask = c.bottom;
            parameters.topMask = c.top;
            Photolithography lithography(volume.get(), parameters);
            lithography.run();
            EXPECT_TRUE(cellsAre(*volume, c.after));
        }
}

TEST(Photolithography, GridsFollowTheMaskAndTheResist)
{
    auto volume = makeVolume(3, 2, 2, filmOf(positive));
    // Mask (1, 0) opaque in a 2 x 2 mask: bit 1 * 2 + 0 = 2.
    PhotolithographyParameters parameters;
    parameters.material = static_cast<int>(positive);
    parameters.topMask = makeMask(2, 2, [](int x, int y) { return x == 1 && y == 0; });
    Photolithography positiveRun(volume.get(), parameters);
    parameters.material = static_cast<int>(negative);
    Photolithography negativeRun(volume.get(), parameters);
    for (unsigned x = 0; x < 3; ++x)
        for (unsigned y = 0; y < 2; ++y) {
            const bool opaque = x == 1 && y == 0;
            EXPECT_EQ(positiveRun.isTopProtected(x, y), opaque) << x << ", " << y;
            EXPECT_EQ(negativeRun.isTopProtected(x, y), !opaque) << x << ", " << y;
            // An empty bottom mask: exposed for the positive, protected for
            // the negative resist.
            EXPECT_FALSE(positiveRun.isBottomProtected(x, y));
            EXPECT_TRUE(negativeRun.isBottomProtected(x, y));
        }
}

TEST(Photolithography, ThinVolumesRunInOneSlabAndRoundsStopEarly)
{
    PoolSize pool(8);
    // 15 columns on 8 threads: 15 / 8 = 1, one slab.
    auto thin = makeVolume(15, 2, 40, filmOf(positive));
    Photolithography one(thin.get(), PhotolithographyParameters{11, {}, {}});
    ASSERT_EQ(one.getSlabBounds().size(), 1u);
    one.run();
    // A two-cell film is eaten in 2 rounds, not the volume's 40.
    EXPECT_EQ(one.getRoundsRun(), 2u);
    EXPECT_TRUE(cellsAre(*thin, filmKeptWhere(positive, [](unsigned, unsigned) { return false; })));

    auto wide = makeVolume(16, 2, 6, filmOf(positive));
    Photolithography eight(wide.get(), PhotolithographyParameters{11, {}, {}});
    EXPECT_EQ(eight.getSlabBounds().size(), 8u);
}

} // namespace
