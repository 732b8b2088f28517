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
constexpr int32_t Rise = 4; // the fall delay follows it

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

// The clock (or a latch's enable) at connection `Clock`, set and reset after it (low where left
// unconnected), as they stand and as last seen, and the output as it was.
struct Controls {
    State clock, set, reset;
    State clockbefore, setbefore, resetbefore, before;
};

// Reads the controls and keeps them for the next call.
template <int32_t Clock> Controls readcontrols(Call& call)
{
    constexpr int32_t Set = Clock + 1, Reset = Clock + 2;
    const Controls c { call.level(Clock), call.null(Set) ? State::Zero : call.level(Set),
        call.null(Reset) ? State::Zero : call.level(Reset), kept(call, KeptClock), kept(call, KeptSet),
        kept(call, KeptReset), kept(call, KeptOut) };
    call.eventkept(KeptClock) = static_cast<double>(c.clock);
    call.eventkept(KeptSet) = static_cast<double>(c.set);
    call.eventkept(KeptReset) = static_cast<double>(c.reset);
    return c;
}

// The operating point's output, driven at once: `initial`, unless set or reset force it.
void startat(Call& call, int32_t out, State initial, const Controls& c)
{
    if (c.set == State::One || c.reset == State::One)
        initial = c.set == c.reset ? State::Unknown : c.set;
    call.eventkept(KeptOut) = static_cast<double>(initial);
    drive(call, out, initial, 0, 0);
}

// Where the output goes, after what delay, and whether it is driven even where it stays.
struct Step {
    std::optional<State> target;
    double delay = 0;
    bool always = false;
};

// What a change of set, else of reset, does (their delays the parameters SetDelay and ResetDelay,
// `shift` later): set high sets the output, reset high resets it, both make it unknown; with neither high
// there is no target. A set or reset gone unknown under the other still active drives the output
// even where it stays. Nothing where neither changed.
std::optional<Step> setorreset(const Call& call, const Controls& c, int32_t shift)
{
    Step step;
    if (c.set != c.setbefore) {
        step.delay = call.real(SetDelay + shift);
        if (c.set == State::One)
            step.target = c.reset == State::One ? State::Unknown : State::One;
        else if (c.reset == State::One)
            step.target = State::Zero;
        step.always = c.set == State::Unknown && c.reset == State::One;
        return step;
    }
    if (c.reset != c.resetbefore) {
        step.delay = call.real(ResetDelay + shift);
        if (c.reset == State::One)
            step.target = c.set == State::One ? State::Unknown : State::Zero;
        else if (c.set == State::One)
            step.target = State::One;
        step.always = c.reset == State::Unknown && c.set == State::One;
        return step;
    }
    return std::nullopt;
}

template <int32_t Clock, State (*Next)(const Call&, State)> void flipflop(Call& call)
{
    if (!call.event)
        return;
    constexpr int32_t Out = Clock + 3;
    const Controls c = readcontrols<Clock>(call);
    if (call.analysis == Analysis::Dc || call.time == 0) {
        startat(call, Out, static_cast<State>(call.real(Initial)), c);
        return;
    }
    // What changed decides: set first, then reset, then the clock.
    Step step;
    if (const std::optional<Step> forced = setorreset(call, c, 0)) {
        step = *forced;
    } else if (c.clock != c.clockbefore && c.clock == State::One && c.set != State::One
        && c.reset != State::One) {
        step.delay = call.real(ClockDelay);
        step.target = Next(call, c.before);
    }
    finish(call, Out, Rise, c.before, step.target, step.delay, step.always);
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
    constexpr int32_t Out = Enable + 3;
    const Controls c = readcontrols<Enable>(call);
    bool datachanged = false;
    for (int32_t k = 0; k < Enable; ++k) {
        const State data = call.level(k);
        datachanged = datachanged || data != kept(call, KeptData + k);
        call.eventkept(KeptData + k) = static_cast<double>(data);
    }
    const bool enabled = c.clock == State::One;
    if (call.analysis == Analysis::Dc || call.time == 0) {
        State initial = static_cast<State>(call.real(Initial + 1));
        if (enabled)
            initial = Start(call, initial);
        startat(call, Out, initial, c);
        return;
    }
    // As a flip-flop's, but a set or reset released hands the output to an enabled latch's inputs,
    // and an output that stays is not driven again.
    const bool passing = c.set != State::One && c.reset != State::One && enabled;
    Step step;
    if (const std::optional<Step> forced = setorreset(call, c, 1)) {
        step.delay = forced->delay;
        step.target = forced->target;
        if (!step.target && enabled)
            step.target = Pass(call, c.before);
    } else if (passing && c.clock != c.clockbefore) {
        step.delay = call.real(ClockDelay + 1);
        step.target = Pass(call, c.before);
    } else if (passing && datachanged) {
        step.delay = call.real(DataDelay);
        step.target = Pass(call, c.before);
    }
    finish(call, Out, Rise + 1, c.before, step.target, step.delay, false);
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
