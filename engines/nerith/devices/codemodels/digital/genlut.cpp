// The general lookup table: n inputs index a table of 2^n entries for each of its outputs, the
// tables one after another in the text ('0', '1', 'z' for high impedance, any other character
// undetermined and unknown, entries past the text the same). An unknown input makes every output
// undetermined. A changed output follows after the largest input delay among the inputs that
// changed and its own rise or fall delay; the delay arrays give one value an output (or input), the
// last value serving those beyond.
#include "engines/nerith/devices/codemodels/codemodel.h"

namespace nerith::codemodels {

namespace {

using events::Digital;
using events::State;
using events::Strength;

constexpr int32_t In = 0;
constexpr int32_t Out = 1;
constexpr int32_t Rise = parameterof("d_genlut", "rise_delay");
constexpr int32_t Fall = parameterof("d_genlut", "fall_delay");
constexpr int32_t InputDelay = parameterof("d_genlut", "input_delay");
constexpr int32_t Table = parameterof("d_genlut", "table_values");
// Tables of more inputs than this lie past any text.
constexpr int32_t MostIndexed = 48;

constexpr Digital Undetermined { State::Unknown, Strength::Undetermined };

// Element k of an array parameter, its last element for k past its end.
double element(const Call& call, int32_t p, int32_t k)
{
    return call.real(p, std::min(k, call.values().count(p) - 1));
}

Digital entry(std::span<const double> table, std::size_t at)
{
    const double c = at < table.size() ? table[at] : 0;
    if (c == '0' || c == '1')
        return { c == '1' ? State::One : State::Zero, Strength::Strong };
    if (c == 'z')
        return { State::Unknown, Strength::HighImpedance };
    return Undetermined;
}

// The delay of an output leaving `old` for `now`: rising or falling by the states, or where only
// the strength changes, by the old state.
double outputdelay(const Call& call, int32_t k, Digital old, Digital now)
{
    bool rising = now.state == State::One || (now.state == State::Unknown && old.state == State::Zero);
    if (now.state == old.state)
        rising = (now.strength == Strength::Strong) == (old.state != State::Zero);
    return element(call, rising ? Rise : Fall, k);
}

// Kept: each output's value (its code), then each input's state.
void genlut(Call& call)
{
    if (!call.event)
        return;
    const int32_t inputs = call.size(In);
    const int32_t outputs = call.size(Out);
    std::size_t index = 0;
    bool known = true;
    // The inputs past an unknown one are not read, as the reference leaves them.
    for (int32_t i = 0; i < inputs && known; ++i) {
        const State s = call.level(In, i);
        call.eventkept(outputs + i) = static_cast<double>(s);
        known = s != State::Unknown;
        if (s == State::One)
            index |= std::size_t { 1 } << std::min(i, MostIndexed);
    }
    const std::span<const double> table = call.values().array(Table);
    // Where output k's entry lies; the tables after the first of a wide one lie past any text.
    auto place = [&](int32_t k) {
        if (k == 0)
            return index;
        return inputs < MostIndexed ? index + (static_cast<std::size_t>(k) << inputs) : table.size();
    };
    const bool dc = call.analysis == Analysis::Dc;
    double inputdelay = 0;
    for (int32_t i = 0; i < inputs && !dc; ++i) {
        if (call.eventkept(outputs + i) != call.eventbefore(outputs + i))
            inputdelay = std::max(inputdelay, element(call, InputDelay, i));
    }
    for (int32_t k = 0; k < outputs; ++k) {
        const Digital now = known ? entry(table, place(k)) : Undetermined;
        const Digital old = events::fromcode(static_cast<int32_t>(call.eventbefore(k)));
        call.eventkept(k) = events::code(now);
        if (dc)
            call.drive(Out, k, now, 0);
        else if (now != old)
            call.drive(Out, k, now, inputdelay + outputdelay(call, k, old, now));
    }
}

int32_t keptcount(const Values& values)
{
    return values.ports[In] + values.ports[Out];
}

constexpr Behaviour behaviours[] = {
    { "d_genlut", genlut, nullptr, nullptr, keptcount },
};

} // namespace

std::span<const Behaviour> genlutbehaviours()
{
    return behaviours;
}

} // namespace nerith::codemodels
