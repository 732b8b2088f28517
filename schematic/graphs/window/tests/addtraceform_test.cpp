// The Add Trace form's rules: the types the graph allows, Digital and Noise on P1 alone, the axes
// of each type, the name following P1's probe, and the expression rebuilt from the probes chosen.

#include <gtest/gtest.h>

#include "schematic/graphs/window/addtraceform.h"

namespace {

const std::vector<OPERAND> probes = { { "PA", "A" }, { "PB", "B" }, { "PC", "C" } };
constexpr ADDTRACEINFO ANYTYPE { "ADD TRACE", TRACETYPE_ANALOG, 0xF, AXIS_LEFT };

TEST(AddTraceForm, ChoosingProbesNamesTheTraceAndBuildsTheExpression)
{
    ADDTRACESTATE state(ANYTYPE, probes);
    EXPECT_EQ(state.getchoice().expression, "");
    EXPECT_FALSE(state.complete()) << "no name, no expression";
    state.setprobe(0, 0);
    EXPECT_EQ(state.getchoice().name, "A");
    EXPECT_EQ(state.getchoice().expression, "P1");
    state.setprobe(1, 1);
    EXPECT_EQ(state.getchoice().expression, "P1+P2");
    // P1 changed: a name still P1's probe's follows; one the user typed stays.
    state.setprobe(0, 2);
    EXPECT_EQ(state.getchoice().name, "C");
    state.setname("MINE");
    state.setprobe(0, 1);
    EXPECT_EQ(state.getchoice().name, "MINE");
    // An expression over the chosen probes is kept; one that names another is rebuilt.
    state.setexpression("P2-P1");
    state.setprobe(1, 0);
    EXPECT_EQ(state.getchoice().expression, "P2-P1");
    state.setprobe(1, -1);
    EXPECT_EQ(state.getchoice().expression, "P1");
    EXPECT_EQ(state.getchoice().operands[0].key, "PB");
    EXPECT_TRUE(state.getchoice().operands[1].key.empty());
    EXPECT_TRUE(state.complete());
}

TEST(AddTraceForm, DigitalAndNoiseUseP1AloneAndEachTypeOffersItsAxes)
{
    ADDTRACESTATE state(ANYTYPE, probes);
    state.setprobe(0, 0);
    state.setprobe(2, 2);
    const struct {
        int type;
        bool single;
        int left, right, reference;
    } table[] = {
        { TRACETYPE_ANALOG, false, 1, 1, 0 },
        { TRACETYPE_DIGITAL, true, 0, 0, 0 },
        { TRACETYPE_PHASOR, false, 1, 1, 1 },
        { TRACETYPE_NOISE, true, 1, 1, 0 },
    };
    for (const auto& row : table) {
        state.settype(row.type);
        EXPECT_EQ(state.getchoice().type, row.type);
        for (int slot = 1; slot < 4; ++slot)
            EXPECT_EQ(state.operandenabled(slot), !row.single) << row.type;
        EXPECT_EQ(state.expressionenabled(), !row.single) << row.type;
        EXPECT_EQ(state.axisenabled(AXIS_LEFT), row.left) << row.type;
        EXPECT_EQ(state.axisenabled(AXIS_RIGHT), row.right) << row.type;
        EXPECT_EQ(state.axisenabled(AXIS_REFERENCE), row.reference) << row.type;
        if (row.single) {
            EXPECT_EQ(state.getchoice().expression, "P1") << row.type;
            EXPECT_EQ(state.probeof(2), -1) << "P2 to P4 cleared";
        }
    }
}

TEST(AddTraceForm, OnlyTheTypesTheGraphAllowsCanBeChosen)
{
    const ADDTRACEINFO digitalonly { "ADD TRACE", TRACETYPE_DIGITAL, 2, AXIS_LEFT };
    ADDTRACESTATE state(digitalonly, probes);
    EXPECT_EQ(state.getchoice().type, TRACETYPE_DIGITAL);
    EXPECT_EQ(state.getchoice().expression, "P1");
    state.settype(TRACETYPE_ANALOG);
    EXPECT_EQ(state.getchoice().type, TRACETYPE_DIGITAL);
    EXPECT_FALSE(state.typeenabled(TRACETYPE_ANALOG));
    EXPECT_FALSE(state.complete()) << "a name is still missing";
}

} // namespace
