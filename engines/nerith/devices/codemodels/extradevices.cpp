// Code models that stand for circuit elements of their own law: the memristor, the simple diode
// sidiode, the capacitor and inductor that start from their initial conditions, and the
// potentiometer.
#include "engines/nerith/devices/codemodels/codemodel.h"
#include "engines/nerith/devices/codemodels/smooth.h"

#include <algorithm>
#include <cmath>

namespace nerith::codemodels {

namespace {

// A resistance that drifts with the voltage across it, slowly inside a threshold and fast beyond it,
// between rmin and rmax (Pershin and Di Ventra's memristive device with threshold). Outside a
// transient it is rinit.
void memristor(Call& call)
{
    constexpr int32_t Memris = 0;
    constexpr int32_t RMin = parameterof("memristor", "rmin"), RMax = parameterof("memristor", "rmax"),
                      RInit = parameterof("memristor", "rinit"), Alpha = parameterof("memristor", "alpha"),
                      Beta = parameterof("memristor", "beta"), Threshold = parameterof("memristor", "vt");
    const double v = call.input(Memris);
    const double initial = call.real(RInit);
    if (call.analysis == Analysis::Ac) {
        call.gain(Memris, Memris, 1 / initial);
        return;
    }
    if (call.analysis == Analysis::Dc || call.time == 0) {
        call.state(0) = initial;
        call.output(Memris, v / initial);
        call.partial(Memris, Memris, 1 / initial);
        return;
    }
    const double alpha = call.real(Alpha), beta = call.real(Beta), threshold = call.real(Threshold);
    const double rate
        = beta * v + 0.5 * (alpha - beta) * (std::fabs(v + threshold) - std::fabs(v - threshold));
    // The bounds hold against the last iterate's resistance, as the reference's.
    const double last = call.state(0);
    const bool moving = (rate > 0 && last < call.real(RMax)) || (rate < 0 && last > call.real(RMin));
    double byrate = 0;
    const double r = call.integrate(0, moving ? rate : 0, &byrate);
    call.output(Memris, v / r);
    // The conductance Newton sees is the resistance's slope against its rate, as the reference's: it
    // settles slowly, and the shorter steps that forces keep the first-order integral of the
    // resistance near a tight run's (3 % off), where the true conductance lets it drift to 5 %.
    call.partial(Memris, Memris, byrate);
}

// A current limit the diode has not been given: its default of 1e30 stands for none.
constexpr double NoLimit = 1e29;

// A region's far end, from the current `at` and slope `slope` where it starts (`from`): straight on,
// or bent toward `limit` by a tanh that leaves with the straight line's rate over the limit.
Sloped beyondknee(double v, double from, double at, double slope, double limit, bool limited)
{
    if (!limited)
        return { at + (v - from) * slope, slope };
    const double rate = slope / limit;
    const double t = std::tanh(rate * (v - from));
    return { (limit - at) * t + at, (limit - at) * rate * (1 - t * t) };
}

// Straight pieces (reverse breakdown, off, on) joined by parabolas `revepsilon` and `epsilon` wide,
// the breakdown and the on current bent toward their limits where given.
void sidiode(Call& call)
{
    constexpr int32_t Ds = 0;
    constexpr int32_t ROn
        = parameterof("sidiode", "ron"),
        ROff = parameterof("sidiode", "roff"), VFwd = parameterof("sidiode", "vfwd"),
        VRev = parameterof("sidiode", "vrev"), ILimit = parameterof("sidiode", "ilimit"),
        RevILimit = parameterof("sidiode", "revilimit"), Epsilon = parameterof("sidiode", "epsilon"),
        RevEpsilon = parameterof("sidiode", "revepsilon"), RRev = parameterof("sidiode", "rrev");
    const double gon = 1 / call.real(ROn), goff = 1 / call.real(ROff);
    const double grev = call.real(RRev) == 0 ? gon : 1 / call.real(RRev);
    const double forward = call.real(VFwd), reverse = -call.real(VRev);
    const double epsilon = call.real(Epsilon), revepsilon = call.real(RevEpsilon);
    const double v = call.input(Ds);
    Sloped i { v * goff, goff };
    if (v < reverse - revepsilon) {
        // The straight piece goes on from where the parabola ends; the reference's starts from
        // the off line at vrev, which leaves a step of revepsilon (grev - goff) / 2 in the current.
        const double knee = reverse - revepsilon;
        const double limit = -call.real(RevILimit);
        i = beyondknee(
            v, knee, knee * goff + 0.5 * revepsilon * (goff - grev), grev, limit, limit > -NoLimit);
    } else if (v < reverse) {
        const double bend = (goff - grev) / revepsilon;
        i = { 0.5 * (v - reverse) * (v - reverse) * bend + v * goff, (v - reverse) * bend + goff };
    } else if (v >= forward + epsilon) {
        const double knee = forward + epsilon;
        const double limit = call.real(ILimit);
        i = beyondknee(v, knee, knee * goff + 0.5 * epsilon * (gon - goff), gon, limit, limit < NoLimit);
    } else if (v >= forward) {
        const double bend = (gon - goff) / epsilon;
        i = { 0.5 * (v - forward) * (v - forward) * bend + v * goff, (v - forward) * bend + goff };
    }
    if (call.analysis != Analysis::Ac)
        call.output(Ds, i.value);
    call.slope(Ds, Ds, i.slope);
}

// The capacitor (its port senses the current and drives the voltage) and the inductor (senses the
// voltage, drives the current) drive the integral of their input over their value, from the initial
// condition: at an operating point, and while a transient ramps it up, they are that condition, a
// source; in the small-signal analysis 1 / (j omega value). The reference gives its inductor
// j omega l there, an admittance that grows with the frequency.
void storage(Call& call)
{
    constexpr int32_t Port = 0;
    constexpr int32_t Value = parameterof("capacitoric", "c"), Initial = parameterof("capacitoric", "ic");
    static_assert(Value == parameterof("inductoric", "l") && Initial == parameterof("inductoric", "ic"));
    const double value = call.real(Value);
    if (call.analysis == Analysis::Ac) {
        call.gain(Port, Port, { 0, -1 / (call.omega * value) });
        return;
    }
    if (call.analysis == Analysis::Dc || call.time == 0 || call.ramp < 1) {
        call.state(0) = call.real(Initial) * call.ramp;
        call.output(Port, call.state(0));
        return;
    }
    double slope = 0;
    call.output(Port, call.integrate(0, call.input(Port) / value, &slope));
    call.partial(Port, Port, slope / value);
}

// Two resistances from the wiper to the ends, split by the position along the track or, with log,
// the lower one falling tenfold each 1 / log_multiplier of it. A wiper at an end stays a hair off it,
// as the reference's. The small-signal conductances are those of the operating point; the reference
// negates them.
void potentiometer(Call& call)
{
    constexpr int32_t R0 = 0, Wiper = 1, R1 = 2;
    constexpr int32_t Position = parameterof("potentiometer", "position"),
                      Log = parameterof("potentiometer", "log"), R = parameterof("potentiometer", "r"),
                      Multiplier = parameterof("potentiometer", "log_multiplier");
    constexpr double Nearest = 1e-9, Farthest = 0.999999999;
    const double position = std::clamp(call.real(Position), Nearest, Farthest);
    const double r = call.real(R);
    const double lower = call.flag(Log) ? r / std::pow(10.0, position * call.real(Multiplier)) : position * r;
    const double gl = 1 / lower, gu = 1 / (r - lower);
    if (call.analysis != Analysis::Ac) {
        const double v0 = call.input(R0), vw = call.input(Wiper), v1 = call.input(R1);
        call.output(R0, (v0 - vw) * gl);
        call.output(R1, (v1 - vw) * gu);
        call.output(Wiper, (vw - v0) * gl + (vw - v1) * gu);
    }
    call.slope(R0, R0, gl);
    call.slope(R0, Wiper, -gl);
    call.slope(R1, R1, gu);
    call.slope(R1, Wiper, -gu);
    call.slope(Wiper, R0, -gl);
    call.slope(Wiper, R1, -gu);
    call.slope(Wiper, Wiper, gl + gu);
}

constexpr Behaviour behaviours[] = {
    { "memristor", memristor, fixedcount<2> },
    { "sidiode", sidiode },
    { "capacitoric", storage, fixedcount<2> },
    { "inductoric", storage, fixedcount<2> },
    { "potentiometer", potentiometer },
};

} // namespace

std::span<const Behaviour> extradevicebehaviours()
{
    return behaviours;
}

} // namespace nerith::codemodels
