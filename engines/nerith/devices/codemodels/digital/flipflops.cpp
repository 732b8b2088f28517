// The edge-triggered flip-flops (D, JK, T, SR) and the level-sensitive latches (D, SR). A change of
// set or reset acts at once after its delay, set winning over a reset being released and both high
// making the output unknown; with neither active a rising clock loads the next state after the
// clock delay, or an enabled latch follows its inputs (after the enable delay when the enable
// rises, the data delay when the inputs change). A changing output adds its rise or fall delay; the
// complementary output mirrors it. At the operating point the output is the initial state `ic`
// unless an enabled latch's inputs, or set or reset, force it.
#include "engines/nerith/devices/codemodels/codemodel.h"

#include <optional>

namespace nerith::codemodels {

namespace {

using events::complement;
using events::Digital;
using events::State;
using events::Strength;

// Kept values: the clock, set and reset as last seen, and the output.
constexpr int32_t KeptClock = 0;
constexpr int32_t KeptSet = 1;
constexpr int32_t KeptReset = 2;
constexpr int32_t KeptOut = 3;

// The parameters come in one order for every flip-flop.
constexpr int32_t ClockDelay = 0;
constexpr int32_t SetDelay = 1;
constexpr int32_t ResetDelay = 2;
constexpr int32_t Initial = 3;
constexpr int32_t Rise = 4;
constexpr int32_t Fall = 5;

State toggled(State s)
{
    return complement({ s, Strength::Strong }).state;
}

State kept(const Call& call, int32_t slot)
{
    return static_cast<State>(call.eventbefore(slot));
}

// The next state at a rising clock from the data inputs (connections 0 and 1 where there are two).
State nextd(const Call& call, State)
{
    return call.level(0);
}
State nextt(const Call& call, State old)
{
    const State t = call.level(0);
    return t == State::One ? toggled(old) : (t == State::Zero ? old : State::Unknown);
}
State nextjk(const Call& call, State old)
{
    const State j = call.level(0), k = call.level(1);
    if (j == State::Unknown || k == State::Unknown)
        return State::Unknown;
    if (j == k)
        return j == State::One ? toggled(old) : old;
    return j;
}
State nextsr(const Call& call, State old)
{
    const State s = call.level(0), r = call.level(1);
    if (s == State::Unknown || r == State::Unknown || (s == State::One && r == State::One))
        return State::Unknown;
    if (s == r)
        return old;
    return s;
}

void drive(Call& call, int32_t out, State state, double delayout, double delaynout)
{
    if (!call.null(out))
        call.drive(out, 0, { state, Strength::Strong }, delayout);
    if (!call.null(out + 1))
        call.drive(out + 1, 0, { toggled(state), Strength::Strong }, delaynout);
}

// Drives the outputs toward `target` after `delay` and its rise or fall delay (parameters at
// `rise` and `rise + 1`); nothing when there is no target or it is the present state, unless
// `always`.
void finish(Call& call, int32_t out, int32_t rise, State before, std::optional<State> target, double delay,
    bool always)
{
    if (!target || (*target == before && !always)) {
        call.eventkept(KeptOut) = static_cast<double>(before);
        return;
    }
    const State state = *target;
    call.eventkept(KeptOut) = static_cast<double>(state);
    double delayout = delay, delaynout = delay;
    if (state != before) {
        const bool rising = state == State::One || (state == State::Unknown && before == State::Zero);
        delayout += call.real(rising ? rise : rise + 1);
        delaynout += call.real(rising ? rise + 1 : rise);
    }
    drive(call, out, state, delayout, delaynout);
}

template <int32_t Clock, State (*Next)(const Call&, State)> void flipflop(Call& call)
{
    if (!call.event)
        return;
    constexpr int32_t Set = Clock + 1, Reset = Clock + 2, Out = Clock + 3;
    const State clock = call.level(Clock);
    const State set = call.null(Set) ? State::Zero : call.level(Set);
    const State reset = call.null(Reset) ? State::Zero : call.level(Reset);
    const State clockbefore = kept(call, KeptClock), setbefore = kept(call, KeptSet),
                resetbefore = kept(call, KeptReset), before = kept(call, KeptOut);
    call.eventkept(KeptClock) = static_cast<double>(clock);
    call.eventkept(KeptSet) = static_cast<double>(set);
    call.eventkept(KeptReset) = static_cast<double>(reset);
    if (call.analysis == Analysis::Dc || call.time == 0) {
        State initial = static_cast<State>(call.real(Initial));
        if (set == State::One || reset == State::One)
            initial = set == reset ? State::Unknown : set;
        call.eventkept(KeptOut) = static_cast<double>(initial);
        drive(call, Out, initial, 0, 0);
        return;
    }
    // What changed decides: set first, then reset, then the clock. `always` drives the output even
    // where it stays, as a set released under an active reset does.
    std::optional<State> target;
    double delay = 0;
    bool always = false;
    if (set != setbefore) {
        delay = call.real(SetDelay);
        if (set == State::One)
            target = reset == State::One ? State::Unknown : State::One;
        else if (reset == State::One)
            target = State::Zero;
        always = set == State::Unknown && reset == State::One;
    } else if (reset != resetbefore) {
        delay = call.real(ResetDelay);
        if (reset == State::One)
            target = set == State::One ? State::Unknown : State::Zero;
        else if (set == State::One)
            target = State::One;
        always = reset == State::Unknown && set == State::One;
    } else if (clock != clockbefore && clock == State::One && set != State::One && reset != State::One) {
        delay = call.real(ClockDelay);
        target = Next(call, before);
    }
    finish(call, Out, Rise, before, target, delay, always);
}

// The latches' parameters: the delay of a change of the data inputs, then as the flip-flops'
// from the enable's delay (in the clock's place) on, each one later.
constexpr int32_t DataDelay = 0;
constexpr int32_t KeptData = 4; // the data inputs as last seen, from here on

// What an enabled latch passes on: the data input, or the SR rule over the output it had.
State passd(const Call& call, State)
{
    return call.level(0);
}
State passsr(const Call& call, State old)
{
    return nextsr(call, old);
}
// At the operating point an enabled SR latch takes a set or a reset only.
State initialsr(const Call& call, State initial)
{
    const State s = call.level(0), r = call.level(1);
    return s != r && s != State::Unknown && r != State::Unknown ? s : initial;
}

template <int32_t Enable, State (*Pass)(const Call&, State), State (*Start)(const Call&, State)>
void latch(Call& call)
{
    if (!call.event)
        return;
    constexpr int32_t Set = Enable + 1, Reset = Enable + 2, Out = Enable + 3;
    const State enable = call.level(Enable);
    const State set = call.null(Set) ? State::Zero : call.level(Set);
    const State reset = call.null(Reset) ? State::Zero : call.level(Reset);
    const State enablebefore = kept(call, KeptClock), setbefore = kept(call, KeptSet),
                resetbefore = kept(call, KeptReset), before = kept(call, KeptOut);
    bool datachanged = false;
    for (int32_t k = 0; k < Enable; ++k) {
        const State data = call.level(k);
        datachanged = datachanged || data != kept(call, KeptData + k);
        call.eventkept(KeptData + k) = static_cast<double>(data);
    }
    call.eventkept(KeptClock) = static_cast<double>(enable);
    call.eventkept(KeptSet) = static_cast<double>(set);
    call.eventkept(KeptReset) = static_cast<double>(reset);
    const bool enabled = enable == State::One;
    if (call.analysis == Analysis::Dc || call.time == 0) {
        State initial = static_cast<State>(call.real(Initial + 1));
        if (enabled)
            initial = Start(call, initial);
        if (set == State::One || reset == State::One)
            initial = set == reset ? State::Unknown : set;
        call.eventkept(KeptOut) = static_cast<double>(initial);
        drive(call, Out, initial, 0, 0);
        return;
    }
    // As a flip-flop's, but a set or reset released hands the output to an enabled latch's inputs.
    std::optional<State> target;
    double delay = 0;
    if (set != setbefore) {
        delay = call.real(SetDelay + 1);
        if (set == State::One)
            target = reset == State::One ? State::Unknown : State::One;
        else if (reset == State::One)
            target = State::Zero;
        else if (enabled)
            target = Pass(call, before);
    } else if (reset != resetbefore) {
        delay = call.real(ResetDelay + 1);
        if (reset == State::One)
            target = set == State::One ? State::Unknown : State::Zero;
        else if (set == State::One)
            target = State::One;
        else if (enabled)
            target = Pass(call, before);
    } else if (set != State::One && reset != State::One && enabled && enable != enablebefore) {
        delay = call.real(ClockDelay + 1);
        target = Pass(call, before);
    } else if (set != State::One && reset != State::One && enabled && datachanged) {
        delay = call.real(DataDelay);
        target = Pass(call, before);
    }
    finish(call, Out, Rise + 1, before, target, delay, false);
}

State initiald(const Call& call, State)
{
    return call.level(0);
}

constexpr Behaviour behaviours[] = {
    { "d_dff", flipflop<1, nextd>, nullptr, nullptr, fixedcount<4> },
    { "d_tff", flipflop<1, nextt>, nullptr, nullptr, fixedcount<4> },
    { "d_jkff", flipflop<2, nextjk>, nullptr, nullptr, fixedcount<4> },
    { "d_srff", flipflop<2, nextsr>, nullptr, nullptr, fixedcount<4> },
    { "d_dlatch", latch<1, passd, initiald>, nullptr, nullptr, fixedcount<5> },
    { "d_srlatch", latch<2, passsr, initialsr>, nullptr, nullptr, fixedcount<6> },
};

} // namespace

std::span<const Behaviour> flipflopbehaviours()
{
    return behaviours;
}

} // namespace nerith::codemodels
