// Code models that act as circuit elements: aswitch, pswitch, zener, the cmeter and lmeter probes, and the
// magnetic pair lcouple (a winding) and core.
#include "engines/nerith/devices/codemodels/codemodel.h"
#include "engines/nerith/devices/codemodels/smooth.h"

#include <algorithm>
#include <cmath>

namespace nerith::codemodels {

namespace {

// The resistance follows the control between r_off at cntl_off and r_on at cntl_on, exponentially
// with log and linearly otherwise. For example, with on 1, off 0, r_on 1, r_off 1e6 and no log, a
// control of 0.5 gives 500000.5 ohms.
void aswitch(Call& call)
{
    constexpr int32_t Control = 0, Out = 1;
    constexpr int32_t Off = parameterof("aswitch", "cntl_off"), On = parameterof("aswitch", "cntl_on"),
                      Log = parameterof("aswitch", "log"), ROff = parameterof("aswitch", "r_off"),
                      ROn = parameterof("aswitch", "r_on"), Limit = parameterof("aswitch", "limit");
    const double on = call.real(On), off = call.real(Off);
    // r_on is floored at a milliohm, which keeps it above zero for the log ratio and for the
    // divisions by r.
    const double roff = call.real(ROff), ron = std::max(call.real(ROn), 1.0e-3);
    // Control levels that coincide give no resistance: the switch drives nothing.
    if (std::fabs(on - off) < 1.0e-12)
        return;
    const double control = call.input(Control);
    const double across = call.input(Out);
    double r = 0, bycontrol = 0;
    const bool logarithmic = call.flag(Log);
    // Both forms give r_on at cntl_on and r_off at cntl_off; in the log form this holds because
    // rate times (on - off) is ln(r_off / r_on).
    const double rate = logarithmic ? std::log(roff / ron) / (on - off) : (ron - roff) / (on - off);
    r = logarithmic ? ron * std::exp(rate * (on - control))
                    : control * rate + (roff * on - ron * off) / (on - off);
    if (call.flag(Limit))
        r = std::min(std::max(r, ron), roff);
    else
        r = std::max(r, 1.0e-9);
    // This is the current's slope against the control by the chain rule: -across / r^2 times
    // dr/dcontrol, which is -rate r in the log form and rate in the linear one.
    bycontrol = logarithmic ? rate * across / r : -rate * across / (r * r);
    // About its operating point the switch is its conductance and its pull by the control; the
    // reference negates both in its small-signal gains, which leaves a negative resistance.
    call.output(Out, across / r);
    call.slope(Out, Out, 1 / r);
    call.slope(Out, Control, bycontrol);
}

// Between its control levels the switch's resistance follows a cubic in the log-linear form (smooth
// at both ends) or a straight line; outside them it is r_on or r_off.
void pswitch(Call& call)
{
    constexpr int32_t Control = 0, Out = 1;
    constexpr int32_t Off = parameterof("pswitch", "cntl_off"), On = parameterof("pswitch", "cntl_on"),
                      Log = parameterof("pswitch", "log"), ROff = parameterof("pswitch", "r_off"),
                      ROn = parameterof("pswitch", "r_on"), RControl = parameterof("pswitch", "r_cntl_in");
    // r_on is floored at a milliohm and r_off is capped at 1e12, which keeps the log form's ratio
    // finite.
    const double ron = std::max(call.real(ROn), 1.0e-3), roff = std::min(call.real(ROff), 1.0e12);
    double on = call.real(On), off = call.real(Off);
    // Levels that coincide are drawn a millivolt apart.
    if (std::fabs(on - off) < 1.0e-12) {
        on += 0.001;
        off -= 0.001;
    }
    const double control = call.input(Control), across = call.input(Out);
    // For example, with off 0 and on 2, a control of 0.5 gives 0.25.
    const double position = (control - off) / (on - off); // 0 off, 1 on
    double r = 0, byposition = 0;
    if (position >= 1) {
        r = ron;
    } else if (position <= 0) {
        r = roff;
    } else if (call.flag(Log)) {
        // As x runs from -0.5 to 0.5, 1.5x - 2x^3 runs from -0.5 to 0.5, and its slope 1.5 - 6x^2
        // is zero at both ends. So log r moves from log r_off to log r_on with no kink, and
        // byposition is dr/dposition.
        const double x = position - 0.5, ratio = std::log(ron / roff);
        r = std::exp(0.5 * std::log(ron * roff) + ratio * (1.5 * x - 2 * x * x * x));
        byposition = r * ratio * (1.5 - 6 * x * x);
        // Below r_on the resistance is pinned there and its slope is zeroed.
        if (r < ron) {
            r = ron;
            byposition = 0;
        }
    } else {
        r = roff + position * (ron - roff);
        byposition = ron - roff;
        if (r <= 1.0e-9) {
            r = 1.0e-9;
            byposition = 0;
        }
    }
    // Small-signal gains are the operating point's slopes, as aswitch's.
    const double rcontrol = call.real(RControl);
    // The control port draws current through a plain resistance r_cntl_in.
    call.output(Control, control / rcontrol);
    call.slope(Control, Control, 1 / rcontrol);
    call.output(Out, across / r);
    call.slope(Out, Out, 1 / r);
    // By the chain rule, the slope of across / r against the control is -across / r^2 times
    // dr/dposition times dposition/dcontrol, which is 1 / (on - off).
    call.slope(Out, Control, -across / (r * r) * byposition / (on - off));
}

// The thermal voltage, in volts.
constexpr double ThermalVoltage = 0.026;

void zener(Call& call)
{
    constexpr int32_t Z = 0;
    constexpr int32_t Breakdown = parameterof("zener", "v_breakdown"),
                      IBreakdown = parameterof("zener", "i_breakdown"),
                      RBreakdown = parameterof("zener", "r_breakdown"), IRev = parameterof("zener", "i_rev"),
                      ISat = parameterof("zener", "i_sat"), N = parameterof("zener", "n_forward"),
                      Limiting = parameterof("zener", "limit_switch");
    const double vbreak = call.real(Breakdown), ibreak = call.real(IBreakdown),
                 rbreak = call.real(RBreakdown);
    const double isat = call.real(ISat), n = call.real(N);
    // Holds the last limited voltage, kept between calls and reset to 0 at init.
    double& previous = call.kept(0);
    if (call.init)
        previous = 0;
    double v = call.input(Z);
    // The step each iteration may take: a tenth of the last voltage, at least 0.1 V.
    if (call.flag(Limiting)) {
        const double increment = std::fabs(previous) >= 1.0 ? 0.1 * previous : (v < 0 ? -0.1 : 0.1);
        // For example, previous 2 and v 5 give an increment of 0.2, so v is held at 2.2 and the
        // iteration is marked unconverged. From previous 0, a v of 0.5 is held at 0.1.
        if (std::fabs(v) > std::fabs(previous + increment)) {
            previous = v = previous + increment;
            call.notconverged();
        } else {
            previous = v;
        }
    }
    const double nvt = n * ThermalVoltage;
    // This is where the forward exponential's slope, isat / nvt times exp(v / nvt), falls to isat
    // / 10, the straight piece's slope a, so the two pieces meet with equal slopes.
    const double forwardend = nvt * std::log(nvt / 10.0);
    // k gives the breakdown exponential a slope of 1 / r_breakdown where its current reaches
    // i_breakdown; the choice of v0 places that point at -v_breakdown.
    const double k = 1.0 / ibreak / rbreak;
    // This is where the breakdown exponential's slope also falls to isat / 10; b and c then make
    // the current continuous at both ends of the straight piece.
    const double breakdownend = -vbreak + std::log(10.0 / isat / rbreak) / k;
    double current = 0, slope = 0;
    if (breakdownend < forwardend) {
        // Forward diode, a straight piece, and the breakdown's exponential.
        const double i0 = 1.e-6;
        const double v0 = -vbreak + 1.0 / k * std::log(ibreak / i0);
        const double a = isat / 10.0;
        const double b = isat * (std::exp(forwardend / nvt) - 1.0) - a * forwardend;
        const double c = a * breakdownend + b + i0 * std::exp(-k * (breakdownend - v0));
        if (v >= forwardend) {
            const double e = std::exp(v / nvt);
            current = isat * (e - 1.0);
            slope = isat / nvt * e;
        } else if (v >= breakdownend) {
            current = a * v + b;
            slope = a;
        } else {
            const double e = std::exp(-k * (v - v0));
            current = -i0 * e + c;
            slope = k * i0 * e;
        }
    } else {
        // When there is no room for a straight piece, the two exponentials meet at 0 V, both at 0
        // A. i0 is set so the breakdown side carries -i_breakdown at -v_breakdown.
        const double i0 = ibreak / (std::exp(k * vbreak) - 1.0);
        const double forwardslope = isat / nvt, breakdownslope = i0 * k;
        if (v >= 0) {
            const double e = std::exp(v / nvt);
            current = isat * (e - 1.0);
            slope = isat / nvt * e;
            // The linear terms raise the smaller of the two slopes at 0 V to the larger one, so
            // the slope is continuous there.
            if (breakdownslope > forwardslope) {
                current += (breakdownslope - forwardslope) * v;
                slope += breakdownslope - forwardslope;
            }
        } else {
            const double e = std::exp(-k * v);
            current = -i0 * (e - 1.0);
            slope = k * i0 * e;
            if (forwardslope > breakdownslope) {
                current += (forwardslope - breakdownslope) * v;
                slope += forwardslope - breakdownslope;
            }
        }
    }
    // A leakage conductance of i_rev / v_breakdown is added over the whole range.
    const double leakage = call.real(IRev) / vbreak;
    current += leakage * v;
    slope += leakage;
    call.output(Z, current);
    call.slope(Z, Z, slope);
}

// The meters read the circuit once: the capacitance or inductance at their input node.
template <double (Call::*Measure)(int32_t) const> void meter(Call& call)
{
    constexpr int32_t In = 0, Out = 1;
    constexpr int32_t Gain = parameterof("cmeter", "gain");
    // The reading is taken once at init and kept, so each later call drives the gain times that
    // same reading.
    double& measured = call.kept(0);
    if (call.init)
        measured = (call.*Measure)(call.node(In));
    call.output(Out, call.real(Gain) * measured);
}

void lcouple(Call& call)
{
    constexpr int32_t Winding = 0, Mmf = 1;
    constexpr int32_t Turns = parameterof("lcouple", "num_turns");
    const double turns = call.real(Turns);
    if (call.analysis == Analysis::Ac) {
        call.gain(Winding, Mmf, { 0, turns * call.omega });
        call.gain(Mmf, Winding, turns);
        return;
    }
    // The flux the core returns through the magnetomotive port, and its change over the step.
    call.state(0) = -call.input(Mmf);
    call.output(Mmf, turns * call.input(Winding));
    call.partial(Mmf, Winding, turns);
    // At time 0 there is no step to difference over, so the past flux is set to the present one
    // and the winding is left undriven.
    if (call.time == 0) {
        call.state(0, 1) = call.state(0);
        return;
    }
    const double step = call.time - call.lasttime;
    // A backward difference: 10 turns, with the flux moving by 1e-6 over a 1e-6 s step, drive 10.
    call.output(Winding, turns * (call.state(0) - call.state(0, 1)) / step);
    call.partial(Winding, Mmf, -turns / step);
}

void core(Call& call)
{
    constexpr int32_t Mc = 0;
    constexpr int32_t H = parameterof("core", "h_array"), B = parameterof("core", "b_array"),
                      Area = parameterof("core", "area"), Length = parameterof("core", "length"),
                      Domain = parameterof("core", "input_domain"),
                      Fraction = parameterof("core", "fraction"), Mode = parameterof("core", "mode"),
                      InLow = parameterof("core", "in_low"), InHigh = parameterof("core", "in_high"),
                      Hyst = parameterof("core", "hyst"), Lower = parameterof("core", "out_lower_limit"),
                      Upper = parameterof("core", "out_upper_limit");
    constexpr double Hysteresis = 2;
    Sloped out;
    // In any mode but hysteresis, the field is mapped through the h_array to b_array table.
    if (call.real(Mode) != Hysteresis) {
        const std::span<const double> h = call.values().array(H), b = call.values().array(B);
        const double domain = call.real(Domain);
        // Points closer than twice the domain leave no room for the corners: the core drives nothing.
        if (!call.flag(Fraction)) {
            for (std::size_t i = 0; i + 1 < h.size(); ++i) {
                if (h[i + 1] - h[i] < 2.0 * domain)
                    return;
            }
        }
        const double area = call.real(Area), length = call.real(Length);
        // H is the magnetomotive input over the length, and B times the area is the flux. So dB/dH
        // times area / length becomes the slope of flux against mmf.
        const Sloped density = tablevalue(h, b, call.input(Mc) / length, domain, call.flag(Fraction));
        out = { density.value * area, density.slope * area / length };
    } else {
        const double low = call.real(InLow), high = call.real(InHigh);
        const Loop loop { low, high, call.real(Hyst), call.real(Lower), call.real(Upper),
            call.flag(Fraction) ? call.real(Domain) * (high - low) : call.real(Domain) };
        const double in = call.input(Mc);
        // At init, the starting branch is chosen from the input and stored as the past value. Each
        // call then passes hysteresis that past value and lets it write the present one into slot
        // 0.
        if (call.init)
            call.state(0, 1) = startingbranch(loop, in);
        out = hysteresis(loop, in, call.state(0, 1), &call.state(0));
    }
    call.output(Mc, out.value);
    call.slope(Mc, Mc, out.slope);
}

// Each entry names a model and its function, optionally followed by functions giving its state
// count and its kept-value count; zener and the meters keep one value and no states.
constexpr Behaviour behaviours[] = {
    { "aswitch", aswitch },
    { "pswitch", pswitch },
    { "zener", zener, nullptr, fixedcount<1> },
    { "cmeter", meter<&Call::capacitance>, nullptr, fixedcount<1> },
    { "lmeter", meter<&Call::inductance>, nullptr, fixedcount<1> },
    { "lcouple", lcouple, fixedcount<1> },
    { "core", core, fixedcount<1> },
};

} // namespace

std::span<const Behaviour> devicebehaviours()
{
    return behaviours;
}

} // namespace nerith::codemodels
