// The display options form's rules: what each graphics mode leaves working, and the multisampling
// choices a view's mask offers.

#include <gtest/gtest.h>

#include "schematic/app/displayoptions.h"

namespace {

TEST(DisplayOptions, EachModeEnablesTheHighlightAndMultisamplingItCanUse)
{
    constexpr int PLAIN = 0x03; // plain and double-buffered drawing only
    constexpr int OPENGL = 0x07;
    constexpr int ALL = 0x1F;
    const struct {
        int mode;
        int supported;
        bool highlight;
        bool multisampling;
    } cases[] = {
        { 0, ALL, false, false },
        { 1, ALL, false, false },
        { 2, ALL, true, true },
        { 3, ALL, true, false },
        { 2, OPENGL, true, true },
        // An OpenGL mode kept in the settings on a view that no longer offers it.
        { 2, PLAIN, true, false },
        { 3, PLAIN, true, false },
        { 0, PLAIN, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " supported " << c.supported);
        const DISPLAYENABLES enables = displayenables(c.mode, c.supported);
        EXPECT_EQ(enables.highlight, c.highlight);
        EXPECT_EQ(enables.multisampling, c.multisampling);
    }
}

TEST(DisplayOptions, MultisamplingOffersOffThenEachCountOfTheMask)
{
    EXPECT_EQ(multisamplecounts(0), std::vector<int> { 0 });
    // Bit i - 1 stands for i samples; bit 0 (one sample) is no multisampling and not offered.
    EXPECT_EQ(multisamplecounts(0x1 | 0x2 | 0x8 | 0x80), (std::vector<int> { 0, 2, 4, 8 }));
    EXPECT_EQ(multisamplecounts(0x80000000u), (std::vector<int> { 0, 32 }));
    EXPECT_EQ(multisamplename(0), "Off");
    EXPECT_EQ(multisamplename(8), "8x");
}

} // namespace
