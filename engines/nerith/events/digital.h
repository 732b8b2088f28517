#pragma once

// A digital node's value: a state and the strength it is driven with, and how the values of several
// drivers on one node resolve.

#include <cstdint>
#include <string_view>

namespace nerith::events {

enum class State : uint8_t { Zero, One, Unknown };
// Ordered from the strongest: a strong driver overrides a resistive one, which overrides a high
// impedance; undetermined is no rank of its own.
enum class Strength : uint8_t { Strong, Resistive, HighImpedance, Undetermined };

struct Digital {
    State state = State::Zero;
    Strength strength = Strength::Undetermined;

    friend bool operator==(Digital, Digital) = default;
};

// The value of a node two drivers give: the stronger one wins; drivers of equal strength that
// disagree leave it unknown; an undetermined driver makes any disagreement unknown and weakens all
// but a strong winner to undetermined.
constexpr Digital resolve(Digital a, Digital b)
{
    const State agreed = a.state == b.state ? a.state : State::Unknown;
    if (a.strength == b.strength)
        return { agreed, a.strength };
    if (a.strength == Strength::Undetermined || b.strength == Strength::Undetermined) {
        const bool strong = a.strength == Strength::Strong || b.strength == Strength::Strong;
        return { agreed, strong ? Strength::Strong : Strength::Undetermined };
    }
    return a.strength < b.strength ? a : b;
}

// The other state at the same strength; unknown stays unknown.
constexpr Digital complement(Digital v)
{
    if (v.state != State::Unknown)
        v.state = v.state == State::One ? State::Zero : State::One;
    return v;
}

// A value as a number below Codes, the state varying fastest, and back: how a model keeps values
// and tables of them.
inline constexpr int32_t Codes = 12;
constexpr int32_t code(Digital v)
{
    return static_cast<int32_t>(v.strength) * 3 + static_cast<int32_t>(v.state);
}
constexpr Digital fromcode(int32_t c)
{
    return { static_cast<State>(c % 3), static_cast<Strength>(c / 3) };
}

// The printed form: the state (0, 1, U) and the strength (s, r, z, u).
constexpr std::string_view text(Digital v)
{
    constexpr std::string_view names[]
        = { "0s", "1s", "Us", "0r", "1r", "Ur", "0z", "1z", "Uz", "0u", "1u", "Uu" };
    return names[code(v)];
}

// The code of the value a printed form names; -1 for a word that is none.
constexpr int32_t codeof(std::string_view word)
{
    for (int32_t c = 0; c < Codes; ++c) {
        if (text(fromcode(c)) == word)
            return c;
    }
    return -1;
}

} // namespace nerith::events
