// The bridges between analog and event-driven nodes. The analog-to-digital bridge reads its inputs
// at each solved analog point: at or below in_low a zero, at or above in_high a one, unknown
// between. The digital-to-analog bridge drives out_low, out_high or out_undef, ramping to a new
// level over t_rise or t_fall from where the output stood; the start and end of each ramp are
// analog break points.
#include "engines/nerith/devices/codemodels/codemodel.h"

#include <algorithm>
#include <cmath>

namespace nerith::codemodels {

namespace {

using events::State;
using events::Strength;

constexpr int32_t In = 0;
constexpr int32_t Out = 1;

void adcbridge(Call& call)
{
    if (!call.event)
        return;
    const double low = call.real(parameterof("adc_bridge", "in_low"));
    const double high = call.real(parameterof("adc_bridge", "in_high"));
    const bool dc = call.analysis == Analysis::Dc || call.time == 0;
    for (int32_t k = 0; k < call.size(Out); ++k) {
        const double in = call.input(In, k);
        const State state = in <= low ? State::Zero : (in >= high ? State::One : State::Unknown);
        const auto before = static_cast<State>(call.eventbefore(k));
        call.eventkept(k) = static_cast<double>(state);
        if (dc) {
            call.drive(Out, k, { state, Strength::Strong }, 0);
            continue;
        }
        if (state == before)
            continue;
        const bool rising = state == State::One || (state == State::Unknown && before == State::Zero);
        const double delay = call.real(parameterof("adc_bridge", rising ? "rise_delay" : "fall_delay"));
        call.drive(Out, k, { state, Strength::Strong }, delay);
    }
}

struct DacLevels {
    double low, high, undefined;

    double of(State s) const { return s == State::Zero ? low : (s == State::One ? high : undefined); }
};

DacLevels daclevels(const Call& call)
{
    const int32_t low = parameterof("dac_bridge", "out_low");
    const int32_t high = parameterof("dac_bridge", "out_high");
    const int32_t undefined = parameterof("dac_bridge", "out_undef");
    const Values& v = call.values();
    DacLevels levels { call.real(low), call.real(high), call.real(undefined) };
    // Given both levels and no level of its own, unknown lies half way.
    if (v.isgiven(low) && v.isgiven(high) && !v.isgiven(undefined))
        levels.undefined = levels.low + (levels.high - levels.low) / 2;
    return levels;
}

// The output moved from `from` toward the level of `toward` over `elapsed`, at the rise or fall slope.
double ramp(const DacLevels& levels, double slope, double from, State toward, double elapsed)
{
    const double target = levels.of(toward);
    if (from < target)
        return std::min(target, from + slope * elapsed);
    return std::max(target, from - slope * elapsed);
}

void dacbridge(Call& call)
{
    const DacLevels levels = daclevels(call);
    const double rise = call.real(parameterof("dac_bridge", "t_rise"));
    const double fall = call.real(parameterof("dac_bridge", "t_fall"));
    const int32_t size = call.size(In);
    if (call.event) {
        // A change of an input starts a ramp: the analog step ends there.
        for (int32_t k = 0; k < size; ++k) {
            const State state = call.level(In, k);
            if (call.analysis == Analysis::Transient && static_cast<double>(state) != call.eventbefore(k))
                call.eventbreak(call.time);
            call.eventkept(k) = static_cast<double>(state);
        }
        return;
    }
    const double span = levels.high - levels.low;
    for (int32_t k = 0; k < size; ++k) {
        const State in = call.level(In, k);
        double out = levels.of(in);
        if (!call.init && call.analysis == Analysis::Transient && call.time > 0) {
            const double old = call.state(k, 1);
            const auto before = static_cast<State>(call.eventbefore(k));
            const double elapsed = call.time - call.lasttime;
            // Up to this point the output went on toward the level it had before the input changed.
            const State toward = before == in ? in : before;
            const double slope = old < levels.of(toward) ? span / rise : span / fall;
            out = ramp(levels, slope, old, toward, elapsed);
            if (before != in) {
                const double target = levels.of(in);
                const double duration = target > out ? rise : fall;
                call.permanentbreak(call.time + std::fabs(target - out) / span * duration);
            }
        }
        call.state(k) = out;
        call.output(Out, k, out);
    }
}

// The bridges keep a value per port; their port counts are not among the model's values.
constexpr int32_t MostPorts = 256;

} // namespace

std::span<const Behaviour> bridgebehaviours()
{
    static constexpr Behaviour behaviours[] = {
        { "adc_bridge", adcbridge, nullptr, nullptr, fixedcount<MostPorts> },
        { "dac_bridge", dacbridge, fixedcount<MostPorts>, nullptr, fixedcount<MostPorts> },
    };
    return behaviours;
}

} // namespace nerith::codemodels
