/*
 * Checks how SubstrateBlueprint turns a box or a sphere into material ids. The tests read the raw
 * ids after fillCells, or the TotalVolume from buildVolume, and compare the cells with a rule
 * worked out in the test itself; cells outside the shape are expected to hold 0. Volumes with too
 * many cells for 32 bits or for the memory must be refused with a false or empty result, and the
 * memory case runs in a child process because it lowers a process-wide limit.
 */
#include "Core/Operations/substrateblueprint.h"
#include "Model/Automaton/totalvolume.h"
#include "support/testvolumes.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

using TestSupport::materialIds;

namespace {

std::size_t countOf(const std::vector<std::uint32_t>& cells, std::uint32_t id)
{
    std::size_t count = 0;
    for (std::uint32_t cell : cells)
        count += cell == id;
    return count;
}

TEST(SubstrateBlueprintTest, DefaultBoxOfTheDialogFillsTheLowestThirtyLayers)
{
    SubstrateBlueprint substrate =
        SubstrateBlueprint::box(1, 100, 100, 80, Util::Vector3D(0, 0, 0), 0, 0, 0, 100, 100, 30);
    const boost::shared_ptr<Model::Automaton::TotalVolume> volume = substrate.buildVolume();
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->getSizeX(), 100u);
    EXPECT_EQ(volume->getSizeY(), 100u);
    EXPECT_EQ(volume->getSizeZ(), 80u);
    EXPECT_EQ(volume->getCellSizeX(), 1.0f);
    EXPECT_EQ(volume->getCellSizeZ(), 1.0f);
    const std::vector<unsigned> ids = materialIds(*volume);
    // Mismatches are counted and checked once, so a wrong fill gives one failure instead of up to
    // 800,000.
    std::size_t wrong = 0;
    for (unsigned x = 0; x < 100; ++x)
        for (unsigned y = 0; y < 100; ++y)
            for (unsigned z = 0; z < 80; ++z)
                wrong += ids[volume->index(x, y, z)] != (z < 30 ? 1u : 0u);
    EXPECT_EQ(wrong, 0u);
}

TEST(SubstrateBlueprintTest, SphereOfRadiusOneIsTheCentreAndItsSixFaceNeighbours)
{
    SubstrateBlueprint substrate =
        SubstrateBlueprint::sphere(7, 11, 11, 11, Util::Vector3D(), 5, 5, 5, 1);
    ASSERT_TRUE(substrate.fillCells());
    const std::vector<std::uint32_t>& cells = substrate.getCells();
    // Seven in total, so together with the positions below this rules out the diagonal neighbours,
    // whose squared distance is 2.
    EXPECT_EQ(countOf(cells, 7), 7u);
    // z runs fastest, then y, then x: (5, 5, 5) is cell (5 * 11 + 5) * 11 + 5 = 665, and a step in
    // x moves 121 cells.
    const auto at = [&cells](unsigned x, unsigned y, unsigned z) {
        return cells[(x * 11 + y) * 11 + z];
    };
    EXPECT_EQ(at(5, 5, 5), 7u);
    EXPECT_EQ(at(5, 5, 4), 7u);
    EXPECT_EQ(at(5, 5, 6), 7u);
    EXPECT_EQ(at(5, 4, 5), 7u);
    EXPECT_EQ(at(5, 6, 5), 7u);
    EXPECT_EQ(at(4, 5, 5), 7u);
    EXPECT_EQ(at(6, 5, 5), 7u);
}

// Every cell against x^2 + y^2 + z^2 <= r^2 (the surface counts as inside),
// for a ball cut by the volume's faces and one that sticks out on one side.
TEST(SubstrateBlueprintTest, LargeSpheresHoldExactlyTheCellsOfTheirDefinition)
{
    const struct
    {
        const char* name;
        unsigned sizeX, sizeY, sizeZ;
        unsigned cx, cy, cz, r;
    } cases[] = {
        {"eighth of a ball at the origin", 100, 100, 80, 0, 0, 0, 50},
        {"ball cut by the top", 60, 70, 40, 30, 35, 30, 17},
        {"radius beyond every cell", 10, 10, 10, 5, 5, 5, 2000000000u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SubstrateBlueprint substrate = SubstrateBlueprint::sphere(
            3, c.sizeX, c.sizeY, c.sizeZ, Util::Vector3D(), c.cx, c.cy, c.cz, c.r);
        ASSERT_TRUE(substrate.fillCells());
        const std::vector<std::uint32_t>& cells = substrate.getCells();
        ASSERT_EQ(cells.size(), std::size_t(c.sizeX) * c.sizeY * c.sizeZ);
        std::size_t wrong = 0;
        std::size_t inside = 0;
        // Advances with the innermost loop, which matches the cell order only while the loops stay
        // nested x, y, z.
        std::size_t index = 0;
        // The cast comes before the multiplication, which would wrap in 32 bits: 2,000,000,000
        // squared is 4 * 10^18, still below the signed 64-bit limit of about 9.2 * 10^18.
        const std::int64_t r2 = std::int64_t(c.r) * c.r;
        for (std::int64_t x = 0; x < c.sizeX; ++x)
            for (std::int64_t y = 0; y < c.sizeY; ++y)
                for (std::int64_t z = 0; z < c.sizeZ; ++z, ++index) {
                    const std::int64_t dx = x - c.cx, dy = y - c.cy, dz = z - c.cz;
                    const bool in = dx * dx + dy * dy + dz * dz <= r2;
                    inside += in;
                    wrong += cells[index] != (in ? 3u : 0u);
                }
        EXPECT_EQ(wrong, 0u);
        // A case whose ball held no cell would also pass with an all-empty volume.
        EXPECT_GT(inside, 0u);
    }
}

TEST(SubstrateBlueprintTest, BoxIsClippedToTheVolume)
{
    // The volume is 6 x 5 x 4. The first case starts at x = 2 and would end at 12, so it is cut to
    // [2, 6). Near 2^32 the sum 4,000,000,000 + 999,999,999 wraps to 705,032,703 in 32 bits, so an
    // end computed that way would be wrong.
    const struct
    {
        const char* name;
        unsigned dx, dy, dz, sx, sy, sz;
        unsigned endX, endY, endZ; // expected filled range [d, end)
    } cases[] = {
        {"reaches past every face", 2, 1, 3, 10, 10, 10, 6, 5, 4},
        {"inside", 1, 1, 1, 2, 2, 2, 3, 3, 3},
        {"delta at the size", 0, 0, 4, 6, 5, 3, 0, 0, 0},
        {"delta and size near 2^32", 4000000000u, 0, 0, 999999999u, 5, 4, 0, 0, 0},
        {"size near 2^32", 0, 0, 0, 4294967295u, 4294967295u, 4294967295u, 6, 5, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SubstrateBlueprint substrate = SubstrateBlueprint::box(9, 6, 5, 4, Util::Vector3D(1, 2, 3),
                                                               c.dx, c.dy, c.dz, c.sx, c.sy, c.sz);
        const boost::shared_ptr<Model::Automaton::TotalVolume> volume = substrate.buildVolume();
        // A box that misses the volume still gives a volume, just one without a filled cell.
        ASSERT_TRUE(volume);
        EXPECT_EQ(volume->getPosition().x, 1.0);
        EXPECT_EQ(volume->getPosition().z, 3.0);
        const std::vector<unsigned> ids = materialIds(*volume);
        std::size_t wrong = 0;
        for (unsigned x = 0; x < 6; ++x)
            for (unsigned y = 0; y < 5; ++y)
                for (unsigned z = 0; z < 4; ++z) {
                    const bool in = x >= c.dx && x < c.endX && y >= c.dy && y < c.endY &&
                                    z >= c.dz && z < c.endZ;
                    wrong += ids[volume->index(x, y, z)] != (in ? 9u : 0u);
                }
        EXPECT_EQ(wrong, 0u);
    }
}

TEST(SubstrateBlueprintTest, VolumesBeyondTwoToTheThirtySecondCellsAreRefused)
{
    // 65,536 x 65,536 is exactly 2^32, the smallest count refused here. The last product does not
    // fit 64 bits either, so its count of 0 means that getCellCount is not checked.
    const struct
    {
        unsigned x, y, z;
        std::uint64_t count;
    } cases[] = {
        {10000, 10000, 10000, 1000000000000ull},
        {65536, 65536, 1, 4294967296ull},
        {4294967295u, 4294967295u, 4294967295u, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        SubstrateBlueprint box =
            SubstrateBlueprint::box(1, c.x, c.y, c.z, Util::Vector3D(), 0, 0, 0, 1, 1, 1);
        if (c.count != 0) {
            EXPECT_EQ(box.getCellCount(), c.count);
        }
        EXPECT_FALSE(box.fillCells());
        EXPECT_TRUE(box.getCells().empty());
        EXPECT_FALSE(box.buildVolume());
        SubstrateBlueprint ball =
            SubstrateBlueprint::sphere(1, c.x, c.y, c.z, Util::Vector3D(), 0, 0, 0, 5);
        EXPECT_FALSE(ball.buildVolume());
    }
}

// Run in a child process: limits the address space, then builds a volume
// whose ids do not fit and one whose ids fit but whose cells do not.
void buildWithLimitedMemory()
{
    // 2 GiB; the cast comes first because 2 << 30 overflows a 32-bit int.
    const rlim_t limit = rlim_t(2) << 30;
    // Lowers the hard limit too, which an unprivileged process cannot raise again, so this must
    // not run in the test process itself.
    rlimit bound{limit, limit};
    if (setrlimit(RLIMIT_AS, &bound) != 0)
        std::exit(3);
    // 2^32 - 1 cells need 16 GiB for the ids alone.
    SubstrateBlueprint huge =
        SubstrateBlueprint::box(1, 65535, 65537, 1, Util::Vector3D(), 0, 0, 0, 1, 1, 1);
    const bool refused = !huge.fillCells() && !huge.buildVolume();
    // 200,000,000 ids of 4 bytes take 800 MB and fit the limit; the volume built from them needs
    // more on top.
    SubstrateBlueprint medium =
        SubstrateBlueprint::box(1, 1000, 1000, 200, Util::Vector3D(), 0, 0, 0, 1, 1, 1);
    const bool idsFit = medium.fillCells();
    const bool volumeRefused = !medium.buildVolume();
    std::exit(refused && idsFit && volumeRefused ? 0 : 1);
}

// A volume that fits 32 bits but not the memory: the address space of a
// child process is limited, so the allocation really fails there.
TEST(SubstrateBlueprintDeathTest, AVolumeWithoutMemoryForItsCellsIsRefused)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sanitizers reserve the address space this test limits";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    GTEST_SKIP() << "sanitizers reserve the address space this test limits";
#endif
#endif
    // Starts the test binary anew for the child instead of only forking, so no thread or lock
    // state of the parent is carried over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(buildWithLimitedMemory(), testing::ExitedWithCode(0), "");
}

} // namespace
