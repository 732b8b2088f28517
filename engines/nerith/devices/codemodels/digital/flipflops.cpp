// The edge-triggered flip-flops (D, JK, T, SR). A change of set or reset acts at once after its
// delay, set winning over a reset being released and both high making the output unknown; with
// neither active a rising clock loads the next state after the clock delay. A changing output adds
// its rise or fall delay; the complementary output mirrors it. At the operating point the output is
// the initial state `ic` unless set or reset force it.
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
    if (!target || (*target == before && !always)) {
        call.eventkept(KeptOut) = static_cast<double>(before);
        return;
    }
    const State out = *target;
    call.eventkept(KeptOut) = static_cast<double>(out);
    double delayout = delay, delaynout = delay;
    if (out != before) {
        const bool rising = out == State::One || (out == State::Unknown && before == State::Zero);
        delayout += call.real(rising ? Rise : Fall);
        delaynout += call.real(rising ? Fall : Rise);
    }
    drive(call, Out, out, delayout, delaynout);
}

constexpr Behaviour behaviours[] = {
    { "d_dff", flipflop<1, nextd>, nullptr, nullptr, fixedcount<4> },
    { "d_tff", flipflop<1, nextt>, nullptr, nullptr, fixedcount<4> },
    { "d_jkff", flipflop<2, nextjk>, nullptr, nullptr, fixedcount<4> },
    { "d_srff", flipflop<2, nextsr>, nullptr, nullptr, fixedcount<4> },
};

} // namespace

std::span<const Behaviour> flipflopbehaviours()
{
    return behaviours;
}

} // namespace nerith::codemodels
