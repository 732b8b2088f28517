// The controlled digital oscillator and the pulse-width modulator: the control input sets the
// frequency (d_osc) or the duty cycle (d_pwm) through a table, the phase integrates the frequency
// over the analog points, and each analog point works out the times of the next rising (t1) and
// falling (t3) edges, at which it asks to be called; the call at an edge drives the output after its
// rise or fall delay. The phase starts at init_phase (degrees).
#include "engines/nerith/devices/codemodels/codemodel.h"
#include "engines/nerith/devices/codemodels/smooth.h"

#include <algorithm>
#include <cmath>

namespace nerith::codemodels {

namespace {

using events::State;
using events::Strength;

constexpr int32_t Control = 0;
constexpr int32_t Out = 1;
// Both models' parameters: the control table, one of frequency and duty cycle, the other, the phase
// and the delays.
constexpr int32_t Cntl = 0, Table = 1, Fixed = 2, InitPhase = 3, Rise = 4, Fall = 5;
static_assert(Table == parameterof("d_osc", "freq_array") && Fixed == parameterof("d_osc", "duty_cycle")
    && Table == parameterof("d_pwm", "dc_array") && Fixed == parameterof("d_pwm", "frequency")
    && InitPhase == parameterof("d_pwm", "init_phase") && Fall == parameterof("d_osc", "fall_delay"));
// Analog states: the phase in cycles and the next rising and falling edges.
constexpr int32_t Phase = 0;
constexpr int32_t RisingEdge = 1;
constexpr int32_t FallingEdge = 2;
constexpr double LowestFrequency = 1e-16;

// At the operating point: the initial phase, no edge yet.
void startphase(Call& call, int32_t point)
{
    const double degrees = call.real(InitPhase);
    call.state(Phase, point) = (degrees < 0 ? degrees + 360 : degrees) / 360;
    call.state(RisingEdge, point) = -1;
    call.state(FallingEdge, point) = -1;
}

struct Rate {
    double frequency;
    double duty;
};

// d_osc: the table gives the frequency, kept above zero.
Rate oscillatorrate(const Call& call)
{
    const double frequency
        = lookup(call.values().array(Cntl), call.values().array(Table), call.input(Control), LowestFrequency);
    return { frequency < 0 ? LowestFrequency : frequency, call.real(Fixed) };
}

// d_pwm: the table gives the duty cycle, kept within [0, 1].
Rate modulatorrate(const Call& call)
{
    const double duty = lookup(call.values().array(Cntl), call.values().array(Table), call.input(Control), 0);
    return { call.real(Fixed), std::clamp(duty, 0.0, 1.0) };
}

template <Rate (*RateOf)(const Call&)> void analog(Call& call)
{
    const double time = call.time, last = call.lasttime;
    if (time == 0) {
        startphase(call, 0);
        call.state(Phase, 1) = call.state(Phase, 0);
    }
    const auto [frequency, duty] = RateOf(call);
    const double before = call.state(Phase, 1);
    call.state(Phase) = before + frequency * (time - last);
    double into = before - std::floor(before);
    double& rising = call.state(RisingEdge);
    double& falling = call.state(FallingEdge);
    if (rising <= time && time <= falling) {
        // High: the fall ends this cycle.
        falling = last + (1 - into) / frequency;
        if (time < falling)
            call.callat(falling);
        return;
    }
    if (into > 1 - duty)
        into -= 1;
    const bool low = falling <= time && time <= rising;
    rising = last + ((1 - duty) - into) / frequency;
    if (time < rising || (!low && last == 0))
        call.callat(rising);
    if (!low)
        falling = last + (1 - into) / frequency;
}

void event(Call& call)
{
    // The edges as the last accepted point left them, or the point just solved.
    const int32_t point = call.statepoint;
    if (call.time == 0)
        startphase(call, point);
    const double rising = call.state(RisingEdge, point), falling = call.state(FallingEdge, point);
    if (rising == call.time) {
        call.drive(Out, 0, { State::One, Strength::Strong }, call.real(Rise));
    } else if (falling == call.time) {
        call.drive(Out, 0, { State::Zero, Strength::Strong }, call.real(Fall));
    } else if (call.time == 0) {
        const State state = rising < call.time && call.time < falling ? State::One : State::Zero;
        call.drive(Out, 0, { state, Strength::Strong }, 0);
    }
}

template <Rate (*RateOf)(const Call&)> void oscillator(Call& call)
{
    if (call.analysis == Analysis::Ac)
        return;
    if (call.event)
        event(call);
    else
        analog<RateOf>(call);
}

constexpr Behaviour behaviours[] = {
    { "d_osc", oscillator<oscillatorrate>, fixedcount<3> },
    { "d_pwm", oscillator<modulatorrate>, fixedcount<3> },
};

} // namespace

std::span<const Behaviour> oscillatorbehaviours()
{
    return behaviours;
}

} // namespace nerith::codemodels
