// The bridges of real-valued event-driven nodes. d_to_real drives zero, one, or half way between
// them for an unknown input, times the enable (one when it is null, zero unless it is one), after
// its delay. real_to_v drives gain times its input as an analog voltage: a change of the input
// starts a ramp over transition_time from where the output stood.
#include "engines/nerith/devices/codemodels/codemodel.h"

namespace nerith::codemodels {

namespace {

using events::State;
using events::Value;

constexpr int32_t In = 0;
constexpr int32_t Enable = 1;
constexpr int32_t RealOut = 2;

void dtoreal(Call& call)
{
    if (!call.event)
        return;
    const double zero = call.real(parameterof("d_to_real", "zero"));
    const double one = call.real(parameterof("d_to_real", "one"));
    const double enable = call.null(Enable) || call.level(Enable) == State::One ? 1 : 0;
    const State in = call.level(In);
    const double level = in == State::Zero ? zero : (in == State::One ? one : (zero + one) / 2);
    const Value out = Value::of(level * enable);
    if (call.analysis == Analysis::Dc)
        call.drive(RealOut, 0, out, 0);
    else if (call.time > 0)
        call.drive(RealOut, 0, out, call.real(parameterof("d_to_real", "delay")));
}

constexpr int32_t Out = 1;
// Kept over event calls: the ramp's start and end times and values.
constexpr int32_t StartTime = 0;
constexpr int32_t EndTime = 1;
constexpr int32_t StartValue = 2;
constexpr int32_t EndValue = 3;

void realtov(Call& call)
{
    const double gain = call.real(parameterof("real_to_v", "gain"));
    double& t0 = call.eventkept(StartTime);
    double& t1 = call.eventkept(EndTime);
    double& v0 = call.eventkept(StartValue);
    double& v1 = call.eventkept(EndValue);
    if (!call.event) {
        double out = v1;
        if (call.time == 0)
            v0 = v1 = out = call.number(In);
        else if (call.time <= t0)
            out = v0;
        else if (call.time < t1)
            out = v0 + (v1 - v0) * (call.time - t0) / (t1 - t0);
        call.output(Out, out * gain);
        return;
    }
    // Called at each analog point as well as at the input's changes: a ramp under way starts again
    // from where it stands, toward the input.
    if (call.time == 0)
        return;
    if (call.time < t1)
        v0 += (v1 - v0) * (call.time - t0) / (t1 - t0);
    else
        v0 = v1;
    v1 = call.number(In);
    t0 = call.time;
    t1 = call.time + call.real(parameterof("real_to_v", "transition_time"));
}

constexpr Behaviour behaviours[] = {
    { "d_to_real", dtoreal },
    { "real_to_v", realtov, nullptr, nullptr, fixedcount<4> },
};

} // namespace

std::span<const Behaviour> realbridgebehaviours()
{
    return behaviours;
}

} // namespace nerith::codemodels
