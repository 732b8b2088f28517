// The values of real and integer event-driven nodes: how several drivers resolve, what an inverted
// port sees and how eprint prints them, and a node that keeps the type it was made with.
#include "engines/nerith/events/eventside.h"
#include "engines/nerith/events/value.h"

#include <gtest/gtest.h>

namespace {

using nerith::events::Digital;
using nerith::events::EventSide;
using nerith::events::NodeType;
using nerith::events::State;
using nerith::events::Strength;
using nerith::events::Value;

void nothing(void*, bool, double)
{
}

} // namespace

TEST(EventValue, NumbersAddUpNegateAndPrintAsTheReference)
{
    struct Case {
        NodeType type;
        Value a, b;
        Value sum, inverted;
        const char* printed; // of a
    };
    const Case cases[] = {
        { NodeType::Real, Value::of(1.5), Value::of(-0.25), Value::of(1.25), Value::of(-1.5),
            "   1.500000e+00" },
        { NodeType::Real, Value::of(-1234567.0), Value::of(0), Value::of(-1234567.0), Value::of(1234567.0),
            "  -1.234567e+06" },
        { NodeType::Real, Value::of(0), Value::of(0), Value::of(0), Value::of(-0.0), "   0.000000e+00" },
        { NodeType::Integer, Value::of(-42), Value::of(5), Value::of(-37), Value::of(42), "     -42" },
        { NodeType::Integer, Value::of(123456789), Value::of(1), Value::of(123456790), Value::of(-123456789),
            "123456789" },
        { NodeType::Digital, Digital { State::One, Strength::Strong },
            Digital { State::Zero, Strength::Resistive }, Digital { State::One, Strength::Strong },
            Digital { State::Zero, Strength::Strong }, "1s" },
    };
    for (const Case& c : cases) {
        const std::string printed = nerith::events::text(c.type, c.a);
        EXPECT_EQ(nerith::events::resolve(c.type, c.a, c.b), c.sum) << printed;
        EXPECT_EQ(nerith::events::invert(c.type, c.a), c.inverted) << printed;
        EXPECT_EQ(printed, c.printed);
    }
    // The sign of a negative zero shows.
    EXPECT_EQ(nerith::events::text(NodeType::Real, Value::of(-0.0)), "  -0.000000e+00");
}

// Three drivers of a real node: their changes after their delays, the node the sum of all of them.
TEST(EventValue, DriversOfARealNodeAddUpOverTime)
{
    EventSide side;
    int owner = 0;
    const int32_t instance = side.enrol(&owner, nothing, false, 0);
    const int32_t a = side.output(instance, "n", NodeType::Real);
    const int32_t b = side.output(instance, "n", NodeType::Real);
    const int32_t c = side.output(instance, "N", NodeType::Real);
    ASSERT_GE(c, 0);
    // The node keeps its type, whatever port names it next.
    EXPECT_EQ(side.input(instance, "n", NodeType::Digital), -1);
    EXPECT_EQ(side.output(instance, "n", NodeType::Integer), -1);
    const int32_t node = side.findnode("n");
    EXPECT_EQ(side.nodetype(node), NodeType::Real);

    side.start(true);
    ASSERT_TRUE(side.settle(0));
    side.endop();
    side.post(a, Value::of(1.5), 1e-9);
    side.post(b, Value::of(-0.25), 2e-9);
    side.post(c, Value::of(3), 2e-9);
    side.post(c, Value::of(-1), 1.5e-9); // drops the later change still waiting
    side.advance(3e-9);
    EXPECT_EQ(side.number(node), 0.25);
    const auto history = side.history(node);
    ASSERT_EQ(history.size(), 4u);
    const double times[] = { 0, 1e-9, 1.5e-9, 2e-9 };
    const double values[] = { 0, 1.5, 0.5, 0.25 };
    for (std::size_t k = 0; k < history.size(); ++k) {
        EXPECT_EQ(history[k].time, times[k]) << k;
        EXPECT_EQ(history[k].value.number, values[k]) << k;
    }
}
