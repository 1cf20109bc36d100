// Blocks of the lists and bitmaps that passes make afresh at every step are
// kept when given back and handed out again, so a step does not fault their
// pages in anew.

#include "Util/largepages.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Util::LargePages;

class LargePagesTest : public ::testing::Test
{
protected:
    void SetUp() override { LargePages::releaseKept(); }
    void TearDown() override { LargePages::releaseKept(); }
};

TEST_F(LargePagesTest, AMiddleBlockGivenBackServesTheNextRequestOfItsSize)
{
    // 200,001 bytes take 49 pages of 4,096 bytes: 200,704 bytes.
    const std::size_t bytes = 200001;
    void* first = LargePages::allocate(bytes);
    std::memset(first, 0x5a, bytes);
    LargePages::release(first, bytes);
    EXPECT_EQ(LargePages::keptBytes(), 200704u);

    // A request of another size maps a block of its own.
    void* other = LargePages::allocate(bytes + 4096);
    EXPECT_NE(other, first);
    EXPECT_EQ(LargePages::keptBytes(), 200704u);

    void* again = LargePages::allocate(bytes);
    EXPECT_EQ(again, first);
    EXPECT_EQ(LargePages::keptBytes(), 0u);
    // What the last user left is still there: a kept block is not cleared.
    EXPECT_EQ(static_cast<unsigned char*>(again)[bytes - 1], 0x5a);
    LargePages::release(again, bytes);
    LargePages::release(other, bytes + 4096);
    EXPECT_EQ(LargePages::keptBytes(), 200704u + 204800u);
}

TEST_F(LargePagesTest, BlocksBelowTheThresholdComeFromTheHeap)
{
    const std::size_t bytes = LargePages::keptThreshold - 1;
    void* block = LargePages::allocate(bytes);
    std::memset(block, 1, bytes);
    LargePages::release(block, bytes);
    EXPECT_EQ(LargePages::keptBytes(), 0u);
}

TEST_F(LargePagesTest, KeptBlocksAreUnmappedOnRequest)
{
    void* middle = LargePages::allocate(LargePages::keptThreshold);
    void* large = LargePages::allocate(LargePages::blockThreshold);
    LargePages::release(middle, LargePages::keptThreshold);
    LargePages::release(large, LargePages::blockThreshold);
    EXPECT_GT(LargePages::keptBytes(), LargePages::keptThreshold);
    LargePages::releaseKept();
    EXPECT_EQ(LargePages::keptBytes(), 0u);
}

} // namespace
