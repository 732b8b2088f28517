// A sine generator wired to the starter libraries' one-bit converter in a new project, and a
// voltage probe clicked onto that wire in Probe Mode: the probe's label shows the name it is
// listed under, its net's converter pin, as the generator's does.

#include <gtest/gtest.h>

#include <string>

#include "schematic/app/tests/e2e/runstep.h"

namespace {

using e2e::at;

TEST(AdcProbeEndToEnd, AProbeClickedOntoAConvertersInputShowsTheNameItIsListedUnder)
{
    std::string output;
    const e2e::REPORT built = e2e::drawcircuit("adcprobe", "", output);
    ASSERT_EQ(at(built, "placed"), "2") << output;
    EXPECT_EQ(at(built, "probe"), "U1(A)") << "the label as drawn";
    EXPECT_EQ(at(built, "probe.listed"), "U1(A)");
    EXPECT_EQ(at(built, "source"), "U1(A)");
}

} // namespace
