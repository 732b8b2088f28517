// The digital gates, buffer and inverter: a change of an input recomputes the output, which follows
// after the rise delay when it goes to one and the fall delay when it goes to zero; an unknown
// output takes the delay of leaving the state it had.
#include "engines/nerith/devices/codemodels/codemodel.h"

#include <array>

namespace nerith::codemodels {

namespace {

using events::Digital;
using events::State;
using events::Strength;

constexpr int32_t In = 0;
constexpr int32_t Out = 1;
constexpr int32_t Rise = 0;
constexpr int32_t Fall = 1;
constexpr int32_t Table = parameterof("d_lut", "table_values");

State invert(State s)
{
    return events::complement({ s, Strength::Strong }).state;
}

double delayto(const Call& call, State to, State from)
{
    if (to == State::One || (to == State::Unknown && from == State::Zero))
        return call.real(Rise);
    return call.real(Fall);
}

// Drives the output with `state`; `always` posts it even when unchanged, which drops a change
// still waiting on the output.
void drivegate(Call& call, State state, bool always)
{
    const auto before = static_cast<State>(call.eventbefore(0));
    call.eventkept(0) = static_cast<double>(state);
    if (!always && state == before && call.analysis != Analysis::Dc)
        return;
    const double delay = call.analysis == Analysis::Dc ? 0 : delayto(call, state, before);
    call.drive(Out, 0, { state, Strength::Strong }, delay);
}

void buffer(Call& call)
{
    if (call.event)
        drivegate(call, call.level(In), true);
}

void inverter(Call& call)
{
    if (call.event)
        drivegate(call, invert(call.level(In)), true);
}

// A gate over its inputs: `dominant` decides the output wherever an input has it; otherwise an
// unknown input makes it unknown; `combine` folds known inputs.
template <State (*Fold)(std::span<const State>), bool Inverted> void gate(Call& call)
{
    if (!call.event)
        return;
    std::array<State, 64> small {};
    std::vector<State> large;
    const int32_t size = call.size(In);
    std::span<State> inputs;
    if (size <= static_cast<int32_t>(small.size())) {
        inputs = std::span<State>(small.data(), static_cast<std::size_t>(size));
    } else {
        large.resize(static_cast<std::size_t>(size));
        inputs = large;
    }
    for (int32_t k = 0; k < size; ++k)
        inputs[static_cast<std::size_t>(k)] = call.level(In, k);
    const State folded = Fold(inputs);
    drivegate(call, Inverted ? invert(folded) : folded, false);
}

template <State Dominant> State dominated(std::span<const State> inputs)
{
    State out = invert(Dominant);
    for (State s : inputs) {
        if (s == Dominant)
            return Dominant;
        if (s == State::Unknown)
            out = State::Unknown;
    }
    return out;
}

State parity(std::span<const State> inputs)
{
    bool odd = false;
    for (State s : inputs) {
        if (s == State::Unknown)
            return State::Unknown;
        odd = odd != (s == State::One);
    }
    return odd ? State::One : State::Zero;
}

// The lookup table: the inputs index its text (the first input the lowest bit); '1' and '0' give
// their states, any other character, an unknown input or an index past the text gives unknown.
void lut(Call& call)
{
    if (!call.event)
        return;
    const std::span<const double> table = call.values().array(Table);
    std::size_t index = 0;
    State state = State::Zero;
    for (int32_t k = 0; k < call.size(In) && state != State::Unknown; ++k) {
        const State input = call.level(In, k);
        if (input == State::Unknown)
            state = State::Unknown;
        else if (input == State::One)
            index = k < 48 ? index | std::size_t { 1 } << k : table.size(); // past any table
    }
    if (state != State::Unknown) {
        const double entry = index < table.size() ? table[index] : 0;
        state = entry == '1' ? State::One : (entry == '0' ? State::Zero : State::Unknown);
    }
    drivegate(call, state, false);
}

constexpr Behaviour behaviours[] = {
    { "d_buffer", buffer, nullptr, nullptr, fixedcount<1> },
    { "d_inverter", inverter, nullptr, nullptr, fixedcount<1> },
    { "d_and", gate<dominated<State::Zero>, false>, nullptr, nullptr, fixedcount<1> },
    { "d_nand", gate<dominated<State::Zero>, true>, nullptr, nullptr, fixedcount<1> },
    { "d_or", gate<dominated<State::One>, false>, nullptr, nullptr, fixedcount<1> },
    { "d_nor", gate<dominated<State::One>, true>, nullptr, nullptr, fixedcount<1> },
    { "d_xor", gate<parity, false>, nullptr, nullptr, fixedcount<1> },
    { "d_xnor", gate<parity, true>, nullptr, nullptr, fixedcount<1> },
    { "d_lut", lut, nullptr, nullptr, fixedcount<1> },
};

} // namespace

std::span<const Behaviour> gatebehaviours()
{
    return behaviours;
}

} // namespace nerith::codemodels
