// The controlled digital oscillator: the control input sets the frequency through a table, the phase
// integrates it over the analog points, and each analog point works out the times of the next rising
// (t1) and falling (t3) edges, at which it asks to be called; the call at an edge drives the output
// after its rise or fall delay. The phase starts at init_phase (degrees).
#include "engines/nerith/devices/codemodels/codemodel.h"
#include "engines/nerith/devices/codemodels/smooth.h"

#include <cmath>

namespace nerith::codemodels {

namespace {

using events::State;
using events::Strength;

constexpr int32_t Control = 0;
constexpr int32_t Out = 1;
constexpr int32_t Cntl = parameterof("d_osc", "cntl_array"), Freq = parameterof("d_osc", "freq_array"),
                  Duty = parameterof("d_osc", "duty_cycle"), InitPhase = parameterof("d_osc", "init_phase"),
                  Rise = parameterof("d_osc", "rise_delay"), Fall = parameterof("d_osc", "fall_delay");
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

void analog(Call& call)
{
    const double time = call.time, last = call.lasttime;
    if (time == 0) {
        startphase(call, 0);
        call.state(Phase, 1) = call.state(Phase, 0);
    }
    double frequency
        = lookup(call.values().array(Cntl), call.values().array(Freq), call.input(Control), LowestFrequency);
    if (frequency < 0)
        frequency = LowestFrequency;
    const double before = call.state(Phase, 1);
    call.state(Phase) = before + frequency * (time - last);
    double into = before - std::floor(before);
    const double duty = call.real(Duty);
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

void oscillator(Call& call)
{
    if (call.analysis == Analysis::Ac)
        return;
    if (call.event)
        event(call);
    else
        analog(call);
}

constexpr Behaviour behaviours[] = {
    { "d_osc", oscillator, fixedcount<3> },
};

} // namespace

std::span<const Behaviour> oscillatorbehaviours()
{
    return behaviours;
}

} // namespace nerith::codemodels
