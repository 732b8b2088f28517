// Outputs of other strengths: the tristate buffer (high impedance when disabled, undetermined when
// the enable is unknown), the open-collector and open-emitter buffers (the state they do not drive
// left at high impedance) and the resistive pull-up and pull-down.
#include "engines/nerith/devices/codemodels/codemodel.h"

namespace nerith::codemodels {

namespace {

using events::Digital;
using events::State;
using events::Strength;

void tristate(Call& call)
{
    if (!call.event)
        return;
    const State enable = call.level(1);
    const Strength strength = enable == State::Zero
        ? Strength::HighImpedance
        : (enable == State::Unknown ? Strength::Undetermined : Strength::Strong);
    call.drive(2, 0, { call.level(0), strength }, call.analysis == Analysis::Dc ? 0 : call.real(0));
}

// An open output: `Driven` is the state it drives strongly, the other one it leaves open. The
// first parameter is the delay of going to one, the second of going to zero.
template <State Driven> void open(Call& call)
{
    if (!call.event)
        return;
    const State state = call.level(0);
    const auto before = static_cast<State>(call.eventbefore(0));
    call.eventkept(0) = static_cast<double>(state);
    const Strength strength = state == State::Unknown
        ? Strength::Undetermined
        : (state == Driven ? Strength::Strong : Strength::HighImpedance);
    const bool rising = state == State::One || (state == State::Unknown && before == State::Zero);
    const double delay = call.analysis == Analysis::Dc ? 0 : call.real(rising ? 0 : 1);
    call.drive(1, 0, { state, strength }, delay);
}

template <State Level> void pull(Call& call)
{
    if (call.event)
        call.drive(0, 0, { Level, Strength::Resistive }, 0);
}

constexpr Behaviour behaviours[] = {
    { "d_tristate", tristate },
    { "d_open_c", open<State::Zero>, nullptr, nullptr, fixedcount<1> },
    { "d_open_e", open<State::One>, nullptr, nullptr, fixedcount<1> },
    { "d_pullup", pull<State::One> },
    { "d_pulldown", pull<State::Zero> },
};

} // namespace

std::span<const Behaviour> driverbehaviours()
{
    return behaviours;
}

} // namespace nerith::codemodels
