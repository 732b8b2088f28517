// The resolution of digital drivers on one node, against the reference's table of outcomes.
#include "engines/nerith/events/digital.h"

#include <gtest/gtest.h>

namespace {

using nerith::events::Digital;
using nerith::events::resolve;
using nerith::events::State;
using nerith::events::Strength;
using nerith::events::text;

constexpr State L = State::Zero, H = State::One, U = State::Unknown;
constexpr Strength s = Strength::Strong, r = Strength::Resistive, z = Strength::HighImpedance,
                   u = Strength::Undetermined;

} // namespace

TEST(Digital, DriversResolveAsTheReference)
{
    struct Case {
        Digital a, b, expected;
    };
    const Case cases[] = {
        { { L, s }, { H, s }, { U, s } }, // equal strengths that disagree
        { { H, r }, { H, r }, { H, r } },
        { { L, z }, { H, z }, { U, z } },
        { { L, s }, { H, r }, { L, s } }, // the stronger wins
        { { H, r }, { L, z }, { H, r } },
        { { U, r }, { L, z }, { U, r } },
        { { L, s }, { U, z }, { L, s } },
        { { L, s }, { L, u }, { L, s } }, // undetermined: a strong winner keeps its strength
        { { L, s }, { H, u }, { U, s } },
        { { H, r }, { H, u }, { H, u } },
        { { H, r }, { L, u }, { U, u } },
        { { L, z }, { L, u }, { L, u } },
        { { U, u }, { H, s }, { U, s } },
        { { U, s }, { L, z }, { U, s } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resolve(c.a, c.b), c.expected) << text(c.a) << " with " << text(c.b);
        EXPECT_EQ(resolve(c.b, c.a), c.expected) << text(c.b) << " with " << text(c.a);
    }
}
