// The animation's colours with the design's default colour set and maximum voltage (6 V): logic
// states by level and contention, voltages blended from the zero colour by the square roots of the
// fraction of the maximum.

#include <gtest/gtest.h>

#include <cstdint>

#include "schematic/objects/animstate.h"
#include "schematic/objects/drawsettings.h"

namespace {

constexpr double M = 6.0;

TEST(AnimationColours, LogicStatesTakeTheirLevelsColourAndContentionIsCyan)
{
    const struct {
        uint32_t state;
        COLORREF colour;
    } table[] = {
        { 0x23, 0x00FFFF }, { 0x20, 0x00FFFF }, { 3, 0x4040FF }, { 0x1F, 0x4040FF }, { 1, 0xFF4040 }, { 2, 0x808080 },
        { 0x10, 0x808080 }, { 0, ANIM_NOCOLOUR },
    };
    for (const auto& row : table)
        EXPECT_EQ(getstatecolour(row.state), row.colour) << std::hex << row.state;
}

TEST(AnimationColours, VoltagesBlendFromZeroAndOnlyBeyondTheMaximumTakeTheColourItself)
{
    ASSERT_EQ(drawsettings().maxvoltage, M);
    // A quarter of the maximum: each channel 0.5 x the positive (negative) colour's and 0.866 x
    // the zero colour's, truncated: red 127.5 + 83.1, green 138.6, blue 83.1.
    const struct {
        double volts;
        uint32_t colour;
    } table[] = {
        { 0, 0x60A060 }, { M / 4, 0x538AD2 }, { -M / 4, 0xD28A53 }, { M, 0x0000FF }, { -M, 0xFF0000 },
        { M * 1.01, 0x0000FF }, { -M * 2, 0xFF0000 },
    };
    for (const auto& row : table)
        EXPECT_EQ(getvoltagecolour(row.volts), row.colour) << row.volts;
}

} // namespace
