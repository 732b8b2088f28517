/*
 * Tests the vfvalues.h helpers against a RAMFILE: numbers and coordinates are written least
 * significant byte first and read back. A read that finds too few bytes fails without touching its
 * target. Coordinates read back are multiplied by fileunit and held at the int32 limits, and
 * vfremaining leaves the position alone.
 */
#include "core/files/ramfile.h"
#include "core/files/vfvalues.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

std::vector<unsigned char> bytesof(const RAMFILE& f)
{
    return std::vector<unsigned char>(f.buffer, f.buffer + f.length);
}

TEST(VfValues, NumbersAreLittleEndianAndReadBack)
{
    RAMFILE f;
    ASSERT_TRUE(vfputu8(0xAB, f) && vfputu16(0x1234, f) && vfputu32(0x89ABCDEF, f) && vfputcoord(-2, f));
    // The coordinate -2 goes out as its four two's-complement bytes FE FF FF FF.
    EXPECT_EQ(bytesof(f), (std::vector<unsigned char> { 0xAB, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 0xFE, 0xFF, 0xFF, 0xFF }));
    f.rewind();
    uint8_t b = 0;
    uint16_t w = 0;
    uint32_t d = 0;
    int32_t c = 0;
    ASSERT_TRUE(vfgetu8(b, f) && vfgetu16(w, f) && vfgetu32(d, f) && vfgetcoord(c, f));
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(d, 0x89ABCDEFu);
    EXPECT_EQ(c, -2);
}

TEST(VfValues, AShortFieldIsRefusedAndLeavesTheValue)
{
    RAMFILE f;
    vfputu16(7, f);
    f.rewind();
    uint32_t d = 99;
    EXPECT_FALSE(vfgetu32(d, f));
    EXPECT_EQ(d, 99u);
    f.rewind();
    // Consuming one of the two written bytes leaves one, too few for the 16-bit read.
    f.getc();
    uint16_t w = 5;
    EXPECT_FALSE(vfgetu16(w, f));
    EXPECT_EQ(w, 5);
}

TEST(VfValues, CoordinatesScaleByTheFileUnitWithinTheRange)
{
    struct Case {
        int32_t unit, stored, read;
    };
    for (Case c : { Case { 1, -5, -5 }, Case { 10, 254, 2540 }, Case { 1000, INT_MAX / 10, INT_MAX }, Case { 1000, INT_MIN / 10, INT_MIN } }) {
        RAMFILE f;
        vfputcoord(c.stored, f);
        f.rewind();
        // fileunit is set between the write and the read, so only the reading side's scaling is
        // checked; 1000 times INT_MAX/10 lies beyond int32 and must come back as INT_MAX.
        fileunit = c.unit;
        int32_t value = 0;
        EXPECT_TRUE(vfgetcoord(value, f));
        EXPECT_EQ(value, c.read) << c.unit << " x " << c.stored;
    }
    fileunit = 1;
}

TEST(VfValues, RemainingCountsFromThePositionAndKeepsIt)
{
    RAMFILE f;
    f.write("abcdef", 6);
    f.seek(2, 0);
    EXPECT_EQ(vfremaining(f), 4);
    EXPECT_EQ(f.tell(), 2);
}

} // namespace
