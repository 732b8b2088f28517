#pragma once

// The value of an event-driven node of any type: a digital state and strength, or the number of a
// real or an integer node; how the values of several drivers resolve, what an inverted port sees
// and how a value prints.

#include "engines/nerith/events/digital.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace nerith::events {

enum class NodeType : uint8_t { Digital, Real, Integer };

// As a card's port type names them.
inline constexpr std::string_view nodetypenames[] = { "d", "real", "int" };

struct Value {
    Digital digital; // of a digital node
    double number = 0; // of a real or an integer node (a whole number there)

    constexpr Value() = default;
    constexpr Value(Digital value)
        : digital(value)
    {
    }
    static constexpr Value of(double number)
    {
        Value v;
        v.number = number;
        return v;
    }

    friend bool operator==(const Value&, const Value&) = default;
};

// Digital drivers resolve by strength; numbers add up.
constexpr Value resolve(NodeType type, const Value& a, const Value& b)
{
    if (type == NodeType::Digital)
        return resolve(a.digital, b.digital);
    return Value::of(a.number + b.number);
}

// A digital value's complement; a number's negative.
constexpr Value invert(NodeType type, const Value& v)
{
    if (type == NodeType::Digital)
        return complement(v.digital);
    return Value::of(-v.number);
}

// As eprint prints it: a digital value's state and strength, a real in 15 columns of six decimals'
// exponent form, an integer in 8 columns.
inline std::string text(NodeType type, const Value& v)
{
    if (type == NodeType::Digital)
        return std::string(text(v.digital));
    char printed[40];
    if (type == NodeType::Real)
        std::snprintf(printed, sizeof printed, "%15.6e", v.number);
    else
        std::snprintf(printed, sizeof printed, "%8lld", static_cast<long long>(v.number));
    return printed;
}

} // namespace nerith::events
