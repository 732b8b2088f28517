/*
 * Provides stateless junction physics shared by the semiconductor devices. It covers the thermal
 * and critical voltages, and depletion charge and capacitance, which continue linearly above the
 * forward-bias corner. Further functions scale junction potential, capacitance and saturation
 * current with temperature and compute the breakdown current and its temperature slope. Helpers
 * convert temperatures, sum terminal power, report model faults and add internal nodes.
 * internalnode alone changes the circuit: it creates a node on its first call for a given pointer.
 */
#include "engines/nerith/devices/junction.h"

#include "engines/nerith/ckt.h"
#include "engines/nerith/report.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nerith {

double thermalvoltage(double kelvin)
{
    return Boltzmann * kelvin / ElectronCharge;
}

double criticalvoltage(double vt, double is)
{
    // For example, vt 0.02585 V and is 1e-14 A give about 0.02585 × 28.23 ≈ 0.730 V.
    return vt * std::log(vt / (std::numbers::sqrt2 * is));
}

// The factor the six-argument depletion needs above the corner, computable once for fixed m and
// fc.
double cornerpower(double m, double fc)
{
    return gradedpower(1 - fc, m);
}

Depletion depletion(double v, double cj0, double vj, double m, double fc)
{
    if (cj0 == 0)
        return {};
    // Below the corner the powered argument is unused, so 0 is passed.
    return v < fc * vj ? depletion(v, cj0, vj, m, fc, 0) : depletion(v, cj0, vj, m, fc, cornerpower(m, fc));
}

Depletion depletion(double v, double cj0, double vj, double m, double fc, double powered)
{
    Depletion d;
    if (cj0 == 0)
        return d;
    const double corner = fc * vj;
    if (v < corner) {
        const double arg = 1 - v / vj;
        const double sarg = gradedpower(arg, m);
        // When powered is cornerpower(m, fc), this charge at v = corner equals cj0 * f1 below, so
        // the charge is continuous across the corner.
        d.charge = vj * cj0 * (1 - arg * sarg) / (1 - m);
        d.capacitance = cj0 * sarg;
        return d;
    }
    // Above the corner the capacitance goes on as the tangent of its curve there.
    const double rest = 1 - fc;
    const double f1 = vj * (1 - rest * powered) / (1 - m);
    const double f2 = rest / powered;
    const double f3 = 1 - fc * (1 + m);
    d.charge = cj0 * (f1 + (f3 * (v - corner) + m / (2 * vj) * (v * v - corner * corner)) / f2);
    d.capacitance = cj0 / f2 * (f3 + m * v / vj);
    return d;
}

double energygap(double kelvin)
{
    // At 300.15 K this gives about 1.16 - 0.0449 ≈ 1.115 eV.
    return 1.16 - 7.02e-4 * kelvin * kelvin / (kelvin + 1108);
}

namespace {

// The part of the built-in potential that the intrinsic carrier density's temperature adds.
double potentialshift(double kelvin)
{
    // Both the logarithm and arg vanish at ReferenceTemperature, so the shift is 0 there.
    const double arg = -energygap(kelvin) / (2 * Boltzmann * kelvin)
        + energygap(ReferenceTemperature) / (2 * Boltzmann * ReferenceTemperature);
    return -2 * thermalvoltage(kelvin)
        * (1.5 * std::log(kelvin / ReferenceTemperature) + ElectronCharge * arg);
}

} // namespace

JunctionTemperature junctiontemperature(double vj, double cj0, double m, double tnom, double kelvin)
{
    const double reference = (vj - potentialshift(tnom)) / (tnom / ReferenceTemperature);
    const double oldgamma = (vj - reference) / reference;
    JunctionTemperature t;
    t.potential = potentialshift(kelvin) + kelvin / ReferenceTemperature * reference;
    const double newgamma = (t.potential - reference) / reference;
    t.capacitance = cj0 / (1 + m * (4e-4 * (tnom - ReferenceTemperature) - oldgamma))
        * (1 + m * (4e-4 * (kelvin - ReferenceTemperature) - newgamma));
    return t;
}

double saturationtemperature(double is, double eg, double xti, double n, double tnom, double kelvin)
{
    const double ratio = kelvin / tnom;
    // Equals is when kelvin equals TNOM, because the ratio is 1.
    return is * std::exp((ratio - 1) * eg / (n * thermalvoltage(kelvin)) + xti / n * std::log(ratio));
}

namespace {

double kelvin(double celsius)
{
    const double k = celsius + KelvinOffset;
    // Non-finite or non-positive results become 0, which junctionfault reports as a TNOM below
    // absolute zero.
    return std::isfinite(k) && k > 0 ? k : 0;
}

} // namespace

double devicekelvin(const IFcircuit& ckt, bool given, double celsius, double rise)
{
    // rise is added only to the circuit temperature, never to a given one.
    return kelvin(given ? celsius : ckt.options.temp + rise);
}

double nominalkelvin(const IFcircuit& ckt, bool given, double celsius)
{
    return kelvin(given ? celsius : ckt.options.tnom);
}

double terminalpower(const IFcircuit& ckt, bool bound, TerminalCurrent a, TerminalCurrent b, int32_t common)
{
    if (!bound)
        return 0;
    const double* x = ckt.solution.data();
    // Each terminal current times its node's voltage above the common node.
    return a.current * (x[a.node] - x[common]) + b.current * (x[b.node] - x[common]);
}

int junctionfault(const char* kind, const char* device, const char* model, double nominal,
    const char* unusable, double area)
{
    if (nominal == 0)
        return fail(E_BADDEVICE, "%s %s: model %s has a TNOM below absolute zero", kind, device, model);
    if (unusable)
        return fail(E_BADDEVICE, "%s %s: model %s has an unusable %s", kind, device, model, unusable);
    if (!std::isfinite(area) || area <= 0)
        return fail(E_BADDEVICE, "%s %s has an area of %g; it must be positive", kind, device, area);
    return 0;
}

int32_t internalnode(IFcircuit& ckt, IFinstance& owner, Node*& node, const char* suffix)
{
    // The node is created and named on the first call only; each call still registers it and sets
    // its equation's owner.
    if (!node) {
        node = &ckt.newnode(identifier(ckt, owner.name, suffix));
        ckt.nodenames.insert(node);
    }
    const int32_t number = ckt.addnode(*node);
    ckt.equations[static_cast<std::size_t>(number)].owner = &owner;
    return number;
}

double breakdownlimit(double proposed, double old, double vte, double vtebrk, double breakdown, double vcrit,
    bool& limited)
{
    // Deep in breakdown the voltage is mirrored about -breakdown so pnjlim limits the breakdown
    // exponential. With breakdown 5 and vtebrk 0.1, this applies below -4 V.
    if (breakdown > 0 && proposed < std::min(0.0, -breakdown + 10 * vtebrk))
        return -(pnjlim(-(proposed + breakdown), -(old + breakdown), vtebrk, vcrit, limited) + breakdown);
    return pnjlim(proposed, old, vte, vcrit, limited);
}

void breakdowncurrent(
    double csat, double vte, double breakdown, double vtebrk, double vd, double& current, double& conductance)
{
    // Three regions. At vd = -3 vte, a is -1/e and the cubic gives csat (e^-3 - 1), matching the
    // exponential. With breakdown 0 the cubic extends without limit.
    if (vd >= -3 * vte) {
        const double e = std::exp(vd / vte);
        current = csat * (e - 1);
        conductance = csat * e / vte;
    } else if (breakdown == 0 || vd >= -breakdown) {
        const double a = 3 * vte / (vd * std::numbers::e);
        const double cube = a * a * a;
        current = -csat * (1 + cube);
        conductance = csat * 3 * cube / vd;
    } else {
        const double e = std::exp(-(breakdown + vd) / vtebrk);
        current = -csat * e;
        conductance = csat * e / vtebrk;
    }
}

double breakdowncurrentslope(
    double csat, double csatslope, double vte, double breakdown, double vtebrk, double vd, double kelvin)
{
    // The temperature derivative of breakdowncurrent's current over the same regions, taking vte
    // as proportional to kelvin and csatslope as csat's derivative.
    if (vd >= -3 * vte) {
        const double e = std::exp(vd / vte);
        return csatslope * (e - 1) - csat * vd * e / (vte * kelvin);
    }
    if (breakdown == 0 || vd >= -breakdown) {
        const double a = 3 * vte / (vd * std::numbers::e);
        const double cube = a * a * a;
        return -csatslope * (1 + cube) - csat * 3 * cube / kelvin;
    }
    const double e = std::exp(-(breakdown + vd) / vtebrk);
    return -csatslope * e - csat * (breakdown + vd) * e / (vtebrk * kelvin);
}

double saturationslope(double csat, double eg, double xti, double n, double kelvin)
{
    // The temperature derivative of saturationtemperature's result, given that result as csat.
    return csat * (eg / (n * thermalvoltage(kelvin)) + xti / n) / kelvin;
}

double breakdownknee(double bv, double current, double csat, double vt, double vtebrk, double reltol)
{
    constexpr int FitIterations = 25;
    // A current this small leaves the knee at bv.
    if (current < csat * bv / vt)
        return bv;
    // The first guess drops the knee / vt term; the loop then refines it until the reached current
    // is within reltol of the target, or for 25 passes at most.
    double knee = bv - vtebrk * std::log(1 + current / csat);
    for (int i = 0; i < FitIterations; ++i) {
        knee = bv - vtebrk * std::log(current / csat + 1 - knee / vt);
        const double reached = csat * (std::exp((bv - knee) / vtebrk) - 1 + knee / vt);
        if (std::fabs(reached - current) <= reltol * current)
            break;
    }
    return knee;
}

} // namespace nerith
