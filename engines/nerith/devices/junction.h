#pragma once

#include "engines/nerith/parameters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace nerith {

struct Node;

// Physical constants of the junction equations (SI units).
inline constexpr double Boltzmann = 1.38064852e-23;
inline constexpr double ElectronCharge = 1.6021766208e-19;
inline constexpr double KelvinOffset = 273.15;
// The temperature at which the energy gap's reference values hold (K).
inline constexpr double ReferenceTemperature = 300.15;

// kT/q at `kelvin`.
double thermalvoltage(double kelvin);

// Newton limiting of a pn-junction voltage: keeps the step from `old` to `proposed` on the
// exponential within a few thermal voltages, so the current cannot overflow. `vt` is the junction's
// n kT/q and `critical` the voltage above which the step is limited. Sets `limited` when it changed
// the value and leaves it otherwise, so that one flag gathers a device's several limitings.
inline double pnjlim(double proposed, double old, double vt, double critical, bool& limited)
{
    if (proposed > critical && std::fabs(proposed - old) > 2 * vt) {
        limited = true;
        if (old <= 0)
            return vt * std::log(proposed / vt);
        // Two thermal voltages and the logarithm of the rest of the step, either way: the
        // reference's step, so that Newton paths through limited junctions follow its own.
        const double arg = (proposed - old) / vt;
        return arg > 0 ? old + vt * (2 + std::log(arg - 2)) : old - vt * (2 + std::log(2 - arg));
    }
    if (proposed >= 0)
        return proposed;
    // A reverse step at most doubles the reverse voltage (plus a volt), so breakdown is approached
    // gradually.
    const double floor = old > 0 ? -old - 1 : 2 * old - 1;
    if (proposed < floor) {
        limited = true;
        return floor;
    }
    return proposed;
}

// The voltage above which a junction of saturation current `is` needs limiting.
double criticalvoltage(double vt, double is);

// A junction voltage limited from `old` toward `proposed` by pnjlim; beyond the breakdown knee
// (`breakdown` > 0, the knee voltage; vtebrk the breakdown current's slope) as a forward junction
// mirrored there.
double breakdownlimit(double proposed, double old, double vte, double vtebrk, double breakdown, double vcrit,
    bool& limited);

// The current and conductance at `vd` of a junction of saturation current `csat` and slope `vte`:
// exponential forward, a cubic toward -csat in reverse that joins it, exponential past the
// breakdown knee (`breakdown` 0: none) of slope vtebrk.
void breakdowncurrent(
    double csat, double vte, double breakdown, double vtebrk, double vd, double& current, double& conductance);

// The change per kelvin, at `kelvin` and a fixed `vd`, of breakdowncurrent()'s current when its
// saturation current changes by `csatslope` per kelvin and its slopes follow kT/q; the knee is taken
// as fixed.
double breakdowncurrentslope(
    double csat, double csatslope, double vte, double breakdown, double vtebrk, double vd, double kelvin);
// The change per kelvin at `kelvin` of saturationtemperature()'s `csat` (gap `eg`, exponent `xti`,
// emission coefficient `n`).
double saturationslope(double csat, double eg, double xti, double n, double kelvin);
// A thermal node's rise limited from `old` toward `proposed`: a step beyond `step` (K) is damped
// logarithmically. Sets `limited` when it had to be.
inline double limitrise(double proposed, double old, double step, bool& limited)
{
    if (proposed > old + step) {
        limited = true;
        return old + step + std::log10((proposed - old) / step);
    }
    if (proposed < old - step) {
        limited = true;
        return old - step - std::log10((old - proposed) / step);
    }
    return proposed;
}
// The knee voltage at which a junction's reverse current reaches `current` in breakdown at `bv`
// (csat its saturation current, vt the thermal voltage, vtebrk the breakdown current's slope),
// fitted to RELTOL of the current.
double breakdownknee(double bv, double current, double csat, double vt, double vtebrk, double reltol);

// Newton limiting of a field-effect gate voltage around the threshold `vto`.
inline double fetlim(double proposed, double old, double vto)
{
    const double high = std::fabs(2 * (old - vto)) + 2;
    const double low = std::fabs(old - vto) + 1;
    const double wellon = vto + 3.5;
    const double step = proposed - old;
    if (old >= vto) {
        if (old >= wellon) {
            if (step <= 0) {
                if (proposed >= wellon)
                    return -step > low ? old - low : proposed;
                return std::max(proposed, vto + 2);
            }
            return step >= high ? old + high : proposed;
        }
        return step <= 0 ? std::max(proposed, vto - 0.5) : std::min(proposed, vto + 4);
    }
    if (step <= 0)
        return -step > high ? old - high : proposed;
    const double turnon = vto + 0.5;
    if (proposed > turnon)
        return turnon;
    return step > low ? old + low : proposed;
}

// Newton limiting of a field-effect drain-source voltage.
inline double limvds(double proposed, double old)
{
    if (old >= 3.5) {
        if (proposed > old)
            return std::min(proposed, 3 * old + 2);
        return proposed < 3.5 ? std::max(proposed, 2.0) : proposed;
    }
    return proposed > old ? std::min(proposed, 4.0) : std::max(proposed, -0.5);
}

// Newton limiting of a MOSFET's gate-source and drain-source voltages against the last iterate's:
// the gate against the end that acts as the source, the drain by limvds. With `limitreversed`
// false a reversed device's drain goes unlimited (the older limiting, option OLDLIMIT).
inline void limitgatedrain(
    double& vgs, double& vds, double oldvgs, double oldvds, double von, bool limitreversed)
{
    const double vgd = vgs - vds;
    if (oldvds >= 0) {
        vgs = fetlim(vgs, oldvgs, von);
        vds = limvds(vgs - vgd, oldvds);
        return;
    }
    const double limited = fetlim(vgd, oldvgs - oldvds, von);
    vds = vgs - limited;
    if (limitreversed)
        vds = -limvds(-vds, -oldvds);
    vgs = limited + vds;
}

// Newton limiting of a MOSFET's bulk-source voltage as the junction that leads: the source's, or
// the drain's when the limited `vds` is below 0. `vbs` and `vbd` are the iterate's own, before its
// gate and drain were limited: a reversed device limits its bulk-drain step as proposed and keeps
// the limited drain-source voltage between the ends. Sets `limited` when it changed the value.
inline double limitbulk(double vbs, double vbd, double vds, double oldvbs, double oldvds, double vt,
    double sourcevcrit, double drainvcrit, bool& limited)
{
    if (vds >= 0)
        return pnjlim(vbs, oldvbs, vt, sourcevcrit, limited);
    return pnjlim(vbd, oldvbs - oldvds, vt, drainvcrit, limited) + vds;
}

// The charge and small-signal capacitance of a depletion layer of zero-bias capacitance `cj0`,
// built-in potential `vj` and grading `m`, continued linearly in capacitance above `fc` * vj.
struct Depletion {
    double charge = 0;
    double capacitance = 0;
};
// x^-m; the usual abrupt junction (m = 1/2) by a square root, much faster than a power.
inline double gradedpower(double x, double m)
{
    return m == 0.5 ? 1 / std::sqrt(x) : std::exp(-m * std::log(x));
}
Depletion depletion(double v, double cj0, double vj, double m, double fc);
// The same with the junction's constant cornerpower(m, fc) given, (1 - fc)^-m.
Depletion depletion(double v, double cj0, double vj, double m, double fc, double powered);
double cornerpower(double m, double fc);

// How a junction's built-in potential and zero-bias capacitance change from `tnom` to `kelvin`.
struct JunctionTemperature {
    double potential = 0;
    double capacitance = 0;
};
JunctionTemperature junctiontemperature(double vj, double cj0, double m, double tnom, double kelvin);

// The silicon-like energy gap (eV) at `kelvin`.
double energygap(double kelvin);

// A saturation current scaled from `tnom` to `kelvin` with gap `eg`, exponent `xti` and emission
// coefficient `n`.
double saturationtemperature(double is, double eg, double xti, double n, double tnom, double kelvin);

// The temperature (K) a device runs at: its own TEMP when given, else the circuit's; 0 when that
// is no temperature.
double devicekelvin(const IFcircuit& ckt, bool given, double celsius, double rise = 0);

// The temperature (K) a model's parameters were measured at: its TNOM when given, else the
// circuit's; 0 when that is no temperature.
double nominalkelvin(const IFcircuit& ckt, bool given, double celsius);

// The current into the node `node`.
struct TerminalCurrent {
    double current = 0;
    int32_t node = 0;
};

// The power a three-terminal device takes at the last solution from the currents `a` and `b`, which
// leave through the node `common`; 0 for a device not `bound` to the circuit's equations.
double terminalpower(const IFcircuit& ckt, bool bound, TerminalCurrent a, TerminalCurrent b, int32_t common);

// The checks every junction device makes first: 0 when `nominal`, the model's TNOM in K, is a
// temperature, `unusable`, the fault the model's parameters were found to have, is null and the
// device's `area` is positive; else E_BADDEVICE with a message naming the `kind` of device, the
// `device` and the `model`.
int junctionfault(const char* kind, const char* device, const char* model, double nominal,
    const char* unusable, double area);

// The equation number of the internal node `suffix` of `owner`, made on first use and kept in
// `node`; the equation belongs to the instance, so a renumbering drops it with the instance's cells.
int32_t internalnode(IFcircuit& ckt, IFinstance& owner, Node*& node, const char* suffix);

// The set of a model's type flag (NPN, PNP, NJF, ...): 1 makes the model of `Polarity`, 0 leaves
// it as it is.
template <class Model, int32_t Polarity> int setpolarity(Model& m, const IFvalue& v)
{
    if (v.iValue != 0 && v.iValue != 1)
        return E_BADTYPE;
    if (v.iValue)
        m.polarity = Polarity;
    return 0;
}

// The conductance of a model's series resistance `Resistance`, 0 where it has none.
template <auto Resistance, class Model = typename MemberOf<decltype(Resistance)>::Owner>
double seriesconductance(IFcircuit&, const Model& m)
{
    const double r = m.*Resistance;
    return r > 0 ? 1 / r : 0;
}

// The set of a vector of one or two initial voltages into `First` and `Second`, marking
// `FirstGiven` and `SecondGiven` where named; E_BADVALUE for another count.
template <auto First, auto Second, auto FirstGiven = nullptr, auto SecondGiven = nullptr,
    class Instance = typename MemberOf<decltype(First)>::Owner>
int setinitialpair(Instance& owner, const IFvalue& v)
{
    if (v.v.numValue < 1 || v.v.numValue > 2 || !v.v.vec.rVec)
        return E_BADVALUE;
    owner.*First = v.v.vec.rVec[0];
    if constexpr (!std::is_null_pointer_v<decltype(FirstGiven)>)
        owner.*FirstGiven = true;
    if (v.v.numValue == 2) {
        owner.*Second = v.v.vec.rVec[1];
        if constexpr (!std::is_null_pointer_v<decltype(SecondGiven)>)
            owner.*SecondGiven = true;
    }
    return 0;
}

} // namespace nerith
