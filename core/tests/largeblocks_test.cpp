#include "core/containers/largeblocks.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

constexpr std::size_t MEGABYTE = std::size_t { 1 } << 20;

// Empties the store of blocks the test's would fit: they are taken until a new one comes back.
void drain()
{
    while (takelargeblock(MEGABYTE).capacity() > MEGABYTE) { }
}

TEST(LargeBlocks, ALargeBlockGivenBackIsTheNextOneThatFits)
{
    drain();
    std::vector<double> first = takelargeblock(2 * MEGABYTE); // 16 MB
    first.assign(2 * MEGABYTE, 1.0);
    const double* pages = first.data();
    givebacklargeblock(std::move(first));
    std::vector<double> larger = takelargeblock(3 * MEGABYTE);
    EXPECT_NE(larger.data(), pages) << "a block too small is not handed out";
    std::vector<double> again = takelargeblock(MEGABYTE);
    EXPECT_EQ(again.data(), pages);
    EXPECT_TRUE(again.empty()) << "it comes back empty, its room kept";
    EXPECT_GE(again.capacity(), 2 * MEGABYTE);
}

} // namespace
