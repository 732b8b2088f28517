/*
 * Checks the number helpers on an in-memory file: 8-, 16- and 32-bit values are written least
 * significant byte first and read back. A read with too few bytes left fails and keeps its
 * target's value. Coordinates are multiplied by the global fileunit, with results held at the
 * int32 limits, and vfremaining counts without moving.
 */
#include "core/files/ramfile.h"
#include "core/files/vfnumbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

TEST(VfNumbers, NumbersAreLittleEndianAndAShortFieldLeavesTheValue)
{
    RAMFILE f;
    ASSERT_TRUE(vfputu8(0xAB, f) && vfputu16(0x1234, f) && vfputu32(0x89ABCDEF, f));
    EXPECT_EQ(std::vector<unsigned char>(f.buffer, f.buffer + f.length),
        (std::vector<unsigned char> { 0xAB, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89 }));
    f.rewind();
    uint8_t b = 0;
    uint16_t w = 0;
    uint32_t d = 0;
    ASSERT_TRUE(vfgetu8(f, b) && vfgetu16(f, w));
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(w, 0x1234);
    // Seven bytes were written, so from offset 4 only three remain for the four-byte read.
    f.seek(4, 0);
    d = 99;
    EXPECT_FALSE(vfgetu32(f, d));
    EXPECT_EQ(d, 99u);
}

TEST(VfNumbers, CoordinatesScaleByTheFileUnitWithinTheRange)
{
    struct Case {
        int32_t unit, stored, read;
    };
    for (Case c : { Case { 1, -5, -5 }, Case { 10, 254, 2540 }, Case { 1000, INT_MAX / 10, INT_MAX }, Case { 1000, INT_MIN / 10, INT_MIN } }) {
        fileunit = c.unit;
        EXPECT_EQ(scalecoord(c.stored), c.read) << c.unit << " x " << c.stored;
    }
    // fileunit is global, so it is put back to 1 for whatever runs next.
    fileunit = 1;
}

TEST(VfNumbers, RemainingCountsFromThePositionAndKeepsIt)
{
    RAMFILE f;
    f.write("abcdef", 6);
    f.seek(2, 0);
    EXPECT_EQ(vfremaining(f), 4);
    EXPECT_EQ(f.tell(), 2);
}

} // namespace
