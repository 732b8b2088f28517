/*
 * Implements the ADC. initialise reads the levels, the pull-up and pull-down conductances and
 * TTOL. loaddc and loadac stamp the pulls, and simulate compares the input at each analog point,
 * posting timed callbacks on the digital circuit. callback hands each state to the linked D net,
 * and acceptstep commits the point and records the swing that runended reports. Three states track
 * a transition: decided belongs to the present analog point, pending holds the decision at the
 * last accepted point, and present holds what callback last applied. simulate relies on vprevious
 * from the preceding acceptstep.
 */
#include "simulator/models/builtin/adc.h"

#include "engines/nerith/circuit.h"
#include "engines/pallex/circuit.h"
#include "engines/pallex/pallex.h"
#include "simulator/kernel/circuit.h"
#include "simulator/kernel/simlog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

double conductance(double resistance)
{
    // A resistance of 0 means no load and gives a conductance of 0.
    return resistance == 0 ? 0 : 1 / resistance;
}

int64_t picoseconds(double seconds)
{
    // Rounds to whole picoseconds; for example, 2.5e-9 s gives 2500.
    return std::llround(seconds / 1e-12);
}

// A voltage for the log in as few digits as tell it ("2.5 V", "1 V"); below floor, "0 V".
std::string volts(double value, double floor)
{
    char text[32];
    // Values smaller in magnitude than floor print as "0 V", so a residue such as 3e-9 does not
    // show. %.3g prints 2.5 as "2.5 V".
    std::snprintf(text, sizeof text, "%.3g V", std::abs(value) < floor ? 0.0 : value);
    return text;
}

} // namespace

void ADC::bindpins(IFcircuit* circuit)
{
    ITFMODEL::bindpins(circuit);
    SDF_PIN* input = findpin("A");
    // An input on a net flagged as power makes the ADC post the power states instead of the
    // default ones.
    if (input && input->net && (netflags(input->net) & NET_POWER)) {
        TRACE_ITFMODS.trace("Input of ADC '%s' is connected to power rail {N:%s}", name, input->net);
        high = STATE_PHI;
        low = STATE_PLO;
        undefined = STATE_PUD;
    }
}

void ADC::initialise(CIRCUIT* owner, void* argument)
{
    ITFMODEL::initialise(owner, argument);
    if (power)
        TRACE_ITFMODS.trace("ADC %s Using power interface: %s", name, power->name);
    vtl = readlevel("VTL", 30, 30);
    // VHL and VHH are read with a pointer to the absolute flag of VTL and VTH, respectively.
    vhl = readlevel("VHL", 10, 10, &vtl.absolute);
    vth = readlevel("VTH", 70, 70);
    vhh = readlevel("VHH", 10, 10, &vth.absolute);
    rpos = conductance(getnumval("RPOS", 0));
    rneg = conductance(getnumval("RNEG", 0));
    INETINFO* net = getpinnet("A");
    // The TTOL of the input net comes first. When that is 0 and the circuit sets TTOL, ten times
    // the circuit value is used, so 1e-9 becomes 1e-8.
    ttol = net ? net->getnumval("TTOL", 0) : 0;
    double circuitttol = 0;
    if (ttol == 0 && owner && owner->getoption("TTOL", &circuitttol))
        ttol = 10 * circuitttol;
    // Clears the swing so that each run reports only its own points.
    swing = {};
}

int ADC::setlink(COMPONENT* part)
{
    SDF_PIN* d = findpin("D");
    if (!link && d && d->net)
        pallex_linkadc(d->net, &link);
    else if (link)
        power = part;
    // Returns 0 only when a part was given and there is still no link.
    return part && !link ? 0 : 1;
}

void ADC::bindspice(IINSTANCE* instance, ISPICECKT* circuit)
{
    ITFMODEL::bindspice(instance, circuit);
    // The stamps are fetched only for the pulls that exist.
    if (rpos != 0)
        pullup.fetch(circuit, a, vplus);
    if (rneg != 0)
        pulldown.fetch(circuit, a, vminus);
}

void ADC::loaddc(double, uint32_t mode, const double*, double*)
{
    if (mode & MODE_INITJCT) {
        // The first iteration starts from state 0 and an input of 0.
        present = pending = decided = 0;
        vprevious = 0;
        requests = 0;
    }
    pullup.load(rpos);
    pulldown.load(rneg);
}

void ADC::loadac(double, double*, double*)
{
    pullup.load(rpos);
    pulldown.load(rneg);
}

void ADC::acceptstep(double, const double* solution)
{
    vprevious = across(solution, a);
    pending = decided;
    requests = 0;
    double supply = span(solution);
    swing.highlevel = vth.volts(supply);
    swing.lowlevel = vtl.volts(supply);
    // The first point sets both bounds of the range.
    swing.least = swing.points ? std::min(swing.least, vprevious) : vprevious;
    swing.most = swing.points ? std::max(swing.most, vprevious) : vprevious;
    swing.reachedhigh = swing.reachedhigh || vprevious >= swing.highlevel;
    swing.reachedlow = swing.reachedlow || vprevious <= swing.lowlevel;
    ++swing.points;
}

void ADC::post(double time, STATE state, const char* speed)
{
    TRACE_ITFMODS.tracedetail(
        "ADC %s posting %s state transition %02X->%02X for time %.10lg", name, speed, present, state, time);
    pallexckt->setcallback(picoseconds(time), this, static_cast<intptr_t>(state));
}

void ADC::simulate(int64_t, uint32_t mode)
{
    // Acts only at analog time points, and only once both circuits are bound.
    if (!(mode & SIM_ANALOG) || !spiceckt || !pallexckt)
        return;
    double t = query(QUERY_TIME, 0);
    double tprev = t - query(QUERY_STEP, 0);
    const double* solution = spiceckt->solution();
    double vin = across(solution, a);
    double supply = span(solution);
    double lowlevel = vtl.volts(supply);
    double lowhysteresis = vhl.volts(supply);
    double highlevel = vth.volts(supply);
    double highhysteresis = vhh.volts(supply);

    // The time the input crossed the level within the step.
    auto crossing
        = [&](double level) { return ((level - vin) * tprev + (vprevious - level) * t) / (vprevious - vin); };
    // When no band is entered or left, the state decided at the last accepted point holds.
    STATE next = pending;
    double arrival = 0;
    double leave = 0;
    if (vin >= highlevel) {
        next = high;
        arrival = crossing(highlevel);
        // Coming from low, the input left the low band when it rose past VTL plus its hysteresis;
        // from any other state it left when it arrived.
        leave = present == low ? crossing(lowlevel + lowhysteresis) : arrival;
    } else if (vin <= lowlevel) {
        next = low;
        arrival = crossing(lowlevel);
        leave = present == high ? crossing(highlevel - highhysteresis) : arrival;
    } else if (present == high && vin < highlevel - highhysteresis) {
        next = undefined;
        arrival = leave = crossing(highlevel - highhysteresis);
    } else if (present == low && vin > lowlevel + lowhysteresis) {
        next = undefined;
        arrival = leave = crossing(lowlevel + lowhysteresis);
    }
    // Kept only as decided; acceptstep makes it pending once the engine accepts this point.
    decided = next;
    if (tprev < t && vin != vprevious) {
        arrival = std::clamp(arrival, tprev, t);
        leave = std::clamp(leave, tprev, t);
    } else {
        arrival = leave = t;
    }

    if (next != present) {
        // A direct change, or one whose undefined interval is no longer than 10 minstep, posts
        // once. Otherwise undefined is posted at leave and the new state at arrival.
        if (arrival <= leave || arrival - leave <= 10 * minstep) {
            post(arrival, next, "fast");
        } else {
            post(leave, undefined, "slow");
            post(arrival, next, "slow");
        }
    }
    // A crossing well inside the step is found again on a time point next to it.
    if (ttol != 0 && arrival > tprev + ttol && arrival < t - ttol) {
        // The first request falls half a TTOL after the crossing, and later ones at the midpoint
        // between tprev and the crossing. acceptstep resets the count.
        double at = requests == 0 ? arrival + ttol / 2 : (tprev + arrival) / 2;
        ++requests;
        pallexckt->requesttime(picoseconds(at));
    }
}

void ADC::callback(int64_t time, intptr_t value)
{
    auto state = static_cast<STATE>(value);
    TRACE_ITFMODS.tracedetail("ADC %s processing state transition %02X->%02X at time %.10lg", name, present,
        state, static_cast<double>(time) * 1e-12);
    // present changes after the post, so the trace above shows the old state against the new one.
    pallex_postadc(link, state);
    present = state;
}

void ADC::runended()
{
    // No warning without points, or when both thresholds were reached.
    if (swing.points == 0 || (swing.reachedhigh && swing.reachedlow))
        return;
    // A level held all run is one the design sets (a tie-off, an input left at ground) and shows as
    // such; a signal that moves but never reaches a threshold leaves D flat for no visible reason.
    // Moved: by more than the engine can tell apart.
    double reltol = 1e-3;
    double vntol = 1e-6;
    if (circuit) {
        circuit->getoption("RELTOL", &reltol);
        circuit->getoption("VNTOL", &vntol);
    }
    // A flat input gives no warning. For example, 2.5 V to 2.5001 V moves 1e-4, which is within
    // 1e-3*2.5001 + 1e-6 ≈ 2.5e-3.
    if (swing.most - swing.least <= reltol * std::max(std::abs(swing.least), std::abs(swing.most)) + vntol)
        return;
    // Never reaching VTH names the high threshold; otherwise VTH was reached and VTL was not,
    // which names the low threshold.
    bool below = !swing.reachedhigh;
    warning("%s: the input stayed %s the %s threshold (%s to %s): the digital output never went %s", name,
        below ? "below" : "above", volts(below ? swing.highlevel : swing.lowlevel, vntol).c_str(),
        volts(swing.least, vntol).c_str(), volts(swing.most, vntol).c_str(), below ? "high" : "low");
}
