// Isotropic film etching: which cells of the etched material an etch of a
// given depth removes, and that other materials stay and stop it.

#include "Core/Operations/IsotropicFilmEtchingOperation/isotropicfilmetching.h"
#include "support/testvolumes.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using namespace TestSupport;
using Core::Operations::IsotropicFilmEtching;

// A block of material 1 around one empty cell. As with deposition, a removed
// cell holds the exact vector to the empty cell, so the etch removes the
// cells with |v| <= D that lie within s face steps, now with the etching rule
// s = ceil(D * 1.70711):
// - D = 1, s = 2: the 6 face neighbours.
// - D = 2, s = 4: 32 cells (|v|^2 = 1, 2, 3, 4), all within 3 face steps.
// - D = 3, s = 6: 122 cells, the farthest 5 face steps away.
// - D = 7, s = 12: here the rule reaches the whole ball of 1418 cells, the
//   corners (4, 4, 4) with their 12 face steps included.
TEST(IsotropicFilmEtching, RemovesCellsAroundOneEmptyCellAsTheRulesReach)
{
    struct Case
    {
        float depth;
        unsigned size;
        std::size_t removed;
    };
    const Case cases[] = {{1, 5, 6}, {2, 7, 32}, {3, 9, 122}, {7, 17, 1418}};
    PoolSize pool(3);
    for (const Case& c : cases) {
        SCOPED_TRACE("depth " + std::to_string(c.depth));
        const unsigned mid = c.size / 2;
        auto volume = makeVolume(c.size, c.size, c.size, [mid](unsigned x, unsigned y, unsigned z) {
            return x == mid && y == mid && z == mid ? 0u : 1u;
        });
        IsotropicFilmEtching etching(volume.get(), {1, c.depth});
        etching.etch();
        const auto states = cellStates(*volume);
        std::size_t removed = 0;
        for (unsigned x = 0; x < c.size; ++x)
            for (unsigned y = 0; y < c.size; ++y)
                for (unsigned z = 0; z < c.size; ++z) {
                    const CellState& s = states[volume->index(x, y, z)];
                    if ((x == mid && y == mid && z == mid) || s.material != 0)
                        continue;
                    ++removed;
                    const CellState exact{0, false, float(mid) - float(x), float(mid) - float(y),
                                          float(mid) - float(z)};
                    EXPECT_EQ(s, exact) << "at " << x << ", " << y << ", " << z;
                }
        EXPECT_EQ(removed, c.removed);
    }
}

TEST(IsotropicFilmEtching, OtherMaterialsStayAndStopTheEtch)
{
    PoolSize pool(4);
    // Material 1 in z <= 5 under empty cells, with one cell of material 3 in
    // the top layer at (4, 4, 5). Depth 2 (4 steps) removes the top two layers,
    // 80 cells each, but not (4, 4, 4) under the material-3 cell: its only
    // short way to the surface runs through that cell, and around it, via
    // (3, 4, 4), the vector (-1, 0, 2) is longer than 2.
    auto volume = makeVolume(9, 9, 8, [](unsigned x, unsigned y, unsigned z) {
        if (x == 4 && y == 4 && z == 5)
            return 3u;
        return z <= 5 ? 1u : 0u;
    });
    const auto before = materialIds(*volume);
    IsotropicFilmEtching etching(volume.get(), {1, 2});
    etching.etch();
    const auto after = materialIds(*volume);
    EXPECT_EQ(countChanged(before, after), 160u);
    for (unsigned x = 0; x < 9; ++x)
        for (unsigned y = 0; y < 9; ++y)
            for (unsigned z = 0; z < 8; ++z) {
                SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y) + ", " +
                             std::to_string(z));
                const unsigned id = after[volume->index(x, y, z)];
                if (x == 4 && y == 4 && z == 5)
                    EXPECT_EQ(id, 3u);
                else if (x == 4 && y == 4 && z == 4)
                    EXPECT_EQ(id, 1u);
                else
                    EXPECT_EQ(id, z < 4 ? 1u : 0u);
            }
}

TEST(IsotropicFilmEtching, ReachesAPocketOnlyThroughTheDetour)
{
    // One x plane, y to the right, z up; E empty, 1 etched, 3 other material:
    //   z 6:  E 3 3 3 3 3
    //   z 5:  1 3 P 3 3 3
    //   z 4:  1 1 X 3 3 3
    //   z 3:  3 3 3 3 3 3
    // Depth 3 (6 steps). From E the etch runs down and right: (0, 5) at
    // distance^2 1, (0, 4) at 4, (1, 4) at 5, X at 8. The pocket P, walled in
    // but for X, is reached through X only and lies at distance^2 5 from E,
    // so it goes as well, holding the vector back to E.
    const char* rows[] = {"333333", "111333", "13P333", "E33333"};
    PoolSize pool(1);
    auto volume = makeVolume(1, 6, 7, [&](unsigned, unsigned y, unsigned z) {
        if (z < 3)
            return 3u;
        const char c = rows[z - 3][y];
        return c == 'E' ? 0u : c == '3' ? 3u : 1u;
    });
    IsotropicFilmEtching etching(volume.get(), {1, 3});
    etching.etch();
    const auto states = cellStates(*volume);
    const auto at = [&](unsigned y, unsigned z) { return states[volume->index(0, y, z)]; };
    EXPECT_EQ(at(0, 5), (CellState{0, false, 0, 0, 1}));
    EXPECT_EQ(at(0, 4), (CellState{0, false, 0, 0, 2}));
    EXPECT_EQ(at(1, 4), (CellState{0, false, 0, -1, 2}));
    EXPECT_EQ(at(2, 4), (CellState{0, false, 0, -2, 2}));
    EXPECT_EQ(at(2, 5), (CellState{0, false, 0, -2, 1}));
    std::size_t empty = 0;
    for (const CellState& s : states)
        empty += s.material == 0 ? 1 : 0;
    EXPECT_EQ(empty, 6u);
}

TEST(IsotropicFilmEtching, RemovesOnlyTheChosenMaterial)
{
    PoolSize pool(3);
    auto volume = makeRandomVolume(11, 9, 9, 4, 3, 4, 4);
    const auto before = materialIds(*volume);
    IsotropicFilmEtching etching(volume.get(), {2, 3});
    etching.etch();
    const auto after = materialIds(*volume);
    std::size_t removed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (after[i] != before[i]) {
            EXPECT_EQ(before[i], 2u) << "cell " << i;
            EXPECT_EQ(after[i], 0u) << "cell " << i;
            ++removed;
        }
    }
    EXPECT_GT(removed, 0u);
}

TEST(IsotropicFilmEtching, NothingToEtchChangesNothing)
{
    PoolSize pool(2);
    struct Case
    {
        const char* name;
        unsigned material;
        float depth;
    };
    const Case cases[] = {
        {"material absent from the volume", 2, 5},
        {"empty as the material", 0, 5},
        {"depth below one cell", 1, 0.9f},
        {"negative depth", 1, -3},
        {"depth not a number", 1, std::numeric_limits<float>::quiet_NaN()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Materials 0, 1 and 3 only.
        auto volume = makeVolume(9, 7, 7, [](unsigned x, unsigned y, unsigned z) {
            if (z >= 5)
                return 0u;
            return (x + y + z) % 4 == 0 ? 3u : 1u;
        });
        const auto before = materialIds(*volume);
        IsotropicFilmEtching etching(volume.get(), {c.material, c.depth});
        etching.etch();
        EXPECT_EQ(materialIds(*volume), before);
    }
}

} // namespace
