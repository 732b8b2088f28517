// The event-driven side's probe of a node: what the other drivers give it, as a bridge both ways
// reads its own node.
#include "engines/nerith/events/eventside.h"

#include <gtest/gtest.h>

using namespace nerith::events;

TEST(EventSide, ProbeResolvesTheOtherDriversOfANode)
{
    EventSide side;
    int self = 0;
    const int32_t instance = side.enrol(
        &self, [](void*, bool, double) {}, false, 0);
    const int32_t strong = side.output(instance, "bus");
    const int32_t resistive = side.output(instance, "bus");
    const int32_t alone = side.output(instance, "line");
    side.start(false);
    side.post(strong, Digital { State::One, Strength::Strong }, 0);
    side.post(resistive, Digital { State::Zero, Strength::Resistive }, 0);
    struct Case {
        int32_t output;
        Digital assumed, expected;
    };
    constexpr Digital HighImpedance { State::Unknown, Strength::HighImpedance };
    const Case cases[] = {
        { strong, HighImpedance, { State::Zero, Strength::Resistive } },
        { resistive, HighImpedance, { State::One, Strength::Strong } },
        // The assumed value takes part: a strong zero against a resistive one wins.
        { strong, { State::Zero, Strength::Strong }, { State::Zero, Strength::Strong } },
        { resistive, { State::Zero, Strength::Strong }, { State::Unknown, Strength::Strong } },
        { alone, { State::One, Strength::Resistive }, { State::One, Strength::Resistive } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(side.probe(c.output, c.assumed), c.expected) << c.output << " " << text(c.assumed);
    // Probing leaves the node as its drivers set it.
    ASSERT_TRUE(side.settle(0));
    EXPECT_EQ(side.value(side.findnode("bus")), (Digital { State::One, Strength::Strong }));
}
