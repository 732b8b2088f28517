// The blocks over real-valued event-driven nodes. real_gain drives gain * (in + in_offset) +
// out_offset after its delay at each change of its input; in the operating point it drives ic and
// calls itself at its delay, so that the transient starts from its input. real_delay passes its
// input to its output, after its delay, at each rising edge of its clock (a z^-1 of sampled data);
// in the operating point it drives nothing.
#include "engines/nerith/devices/codemodels/codemodel.h"

namespace nerith::codemodels {

namespace {

using events::State;
using events::Value;

constexpr int32_t In = 0;
constexpr int32_t Out = 1;

void realgain(Call& call)
{
    if (!call.event)
        return;
    const double delay = call.real(parameterof("real_gain", "delay"));
    if (call.analysis == Analysis::Dc) {
        call.drive(Out, 0, Value::of(call.real(parameterof("real_gain", "ic"))), 0);
        // Asked at every pass: the calls asked for one time make one call.
        call.callat(delay);
        return;
    }
    const double gain = call.real(parameterof("real_gain", "gain"));
    const double inoffset = call.real(parameterof("real_gain", "in_offset"));
    const double outoffset = call.real(parameterof("real_gain", "out_offset"));
    call.drive(Out, 0, Value::of(gain * (call.number(In) + inoffset) + outoffset), delay);
}

constexpr int32_t Clock = 1;
constexpr int32_t DelayOut = 2;
// Kept: the clock's state, and whether the operating point took it.
constexpr int32_t ClockState = 0;
constexpr int32_t ClockTaken = 1;

void realdelay(Call& call)
{
    if (!call.event)
        return;
    const State clock = call.level(Clock);
    // The operating point takes the clock at its first call only, as the reference does: an edge
    // its later passes make counts at the first call of the transient.
    if (call.analysis == Analysis::Dc) {
        if (call.eventkept(ClockTaken) == 0) {
            call.eventkept(ClockState) = static_cast<double>(clock);
            call.eventkept(ClockTaken) = 1;
        }
        return;
    }
    call.eventkept(ClockState) = static_cast<double>(clock);
    if (clock != State::One || call.eventbefore(ClockState) == static_cast<double>(State::One))
        return;
    call.drive(DelayOut, 0, Value::of(call.number(In)), call.real(parameterof("real_delay", "delay")));
}

constexpr Behaviour behaviours[] = {
    { "real_gain", realgain },
    { "real_delay", realdelay, nullptr, nullptr, fixedcount<2> },
};

} // namespace

std::span<const Behaviour> realblockbehaviours()
{
    return behaviours;
}

} // namespace nerith::codemodels
