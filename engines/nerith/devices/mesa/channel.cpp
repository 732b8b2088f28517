#include "engines/nerith/devices/mesa/channel.h"

#include "engines/nerith/devices/bsimdual.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace nerith::mesa {

namespace {

using bsim::Dual;

// Below this sheet charge the channel is cut off: no current, the fringe capacitances only.
constexpr double LeastCharge = 1e-38;

// a^n for a > 0 with a varying exponent.
Dual power(const Dual& a, const Dual& n)
{
    return exp(n * log(a));
}

// A resistance at `kelvin`: its quadratic temperature coefficients about `nominal`.
double resistance(const Model& m, double r, double kelvin, double nominal)
{
    const double dt = kelvin - nominal;
    return r * (1 + m.rtc1 * dt + m.rtc2 * dt * dt);
}

double conductance(double r)
{
    return r != 0 ? 1 / r : 0;
}

// The channel's current and gate charge at the effective voltages the levels share: the sheet
// charge's conductance `gch`, the saturation voltage `vsate` and the gate-channel capacitance
// `cgc`, with the knee of exponent `knee`.
ChannelCurrent saturate(const Model& m, const Scaled& s, const Dual& gch, const Dual& vsate, const Dual& knee,
    const Dual& vds, double cgc)
{
    ChannelCurrent c;
    // The knee: vds / (1 + (vds / vsate)^knee)^(1 / knee), the drain voltage pressed under vsate.
    const Dual ratio = vds.v > 0 ? power(vds / vsate, knee) : Dual();
    const Dual h = exp(log(1 + ratio) / knee);
    const Dual shape = vds / h;
    const Dual id = gch * shape * (1 + s.lambda * vds);
    c.id = id.v;
    c.gm = id.g;
    c.gds = id.d;
    c.shape = shape.v;
    c.gchgate = gch.g;
    c.gchknee = gch.v / h.v;
    // The capacitances split the channel's charge by the effective drain voltage, of knee MC.
    const double sat = vsate.v;
    const double vdse = vds.v > 0 ? vds.v * std::pow(1 + std::pow(vds.v / sat, m.mc), -1 / m.mc) : 0;
    const double source = (sat - vdse) / (2 * sat - vdse);
    const double drain = sat / (2 * sat - vdse);
    c.capgs = s.cf + 2.0 / 3.0 * cgc * (1 - source * source);
    c.capgd = s.cf + 2.0 / 3.0 * cgc * (1 - drain * drain);
    return c;
}

ChannelCurrent cutoff(const Scaled& s)
{
    ChannelCurrent c;
    c.capgs = c.capgd = s.cf;
    return c;
}

// The saturation current of the levels 2 and 3: isata of the velocity-saturated channel behind the
// source resistance, joined with the subthreshold's isatb (harmonic sum).
Dual saturationcurrent(const Model& m, const Scaled& s, const Dual& a, const Dual& vgte, const Dual& isatb)
{
    const Dual f = sqrt(1 + 2 * s.rsi * a);
    const Dual isata = a * vgte / ((1 + a * s.rsi + f) * (1 + m.tc * vgte));
    return isata / (1 + isata / isatb);
}

// Level 2: a uniformly doped channel of depth D and doping ND, mobility rising with THETA.
ChannelCurrent level2(const Model& m, const Scaled& s, const Dual& vgt, const Dual& vds)
{
    const double vt = s.vts;
    const double etavt = s.eta * vt;
    const Dual mu = s.mu + m.theta * vgt;
    const Dual vl = m.vs * s.length / mu;
    const Dual beta = s.beta / (s.vpo + 3 * vl);
    const Dual u = vgt / vt - 1;
    const Dual vgte = 0.5 * vt * (2 + u + sqrt(s.deltasqr + u * u));
    const Dual a = 2 * beta * vgte;
    const Dual b = exp(-vgt / etavt);
    const Dual depleted = vgte.v < s.vpo ? sqrt(1 - vgte / s.vpo) : Dual();
    const Dual ns = 1 / (1 / (m.nd * m.d * (1 - depleted)) + b / s.n0);
    if (!(ns.v >= LeastCharge))
        return cutoff(s);
    const Dual gchi = s.gchi0 * mu * ns;
    const Dual gch = gchi / (1 + gchi * (s.rsi + s.rdi));
    const Dual isat = saturationcurrent(m, s, a, vgte, s.isatb0 * mu * exp(vgt / etavt));
    const double open = vgt.v < s.vpo ? std::sqrt(1 - vgt.v / s.vpo) : 0;
    const double cgc = s.width * s.length * GaAsPermittivity / (open + b.v) / m.d;
    return saturate(m, s, gch, isat / gch, m.m + m.alpha * vgte, vds, cgc);
}

// Level 3: a delta-doped layer (NDELTA, TH) under an undoped one (NDU, DU), its sheet charge that
// of the doped layers joined with the subthreshold's.
ChannelCurrent level3(const Model& m, const Scaled& s, const Dual& vgt, const Dual& vds)
{
    const double vt = s.vts;
    const double etavt = s.eta * vt;
    const double eps = GaAsPermittivity;
    const Dual t = vgt / vt - 1;
    const Dual vgte = 0.5 * vt * (2 + t + sqrt(s.deltasqr + t * t));
    const Dual a = 2 * m.beta * vgte;
    // The doped layers' sheet charge and capacitance: the undoped layer depleting above VPOD, the
    // delta layer below.
    Dual nsa;
    double ca = eps / m.du;
    if (vgt.v > s.vpod) {
        if (vgte.v >= s.vpo) {
            nsa = m.ndelta * m.th + m.ndu * m.du;
        } else {
            const Dual r = sqrt((s.vpo - vgte) / s.vpou);
            nsa = m.ndelta * m.th + m.ndu * m.du * (1 - r);
            ca /= r.v;
        }
    } else if (s.vpod - vgte.v < 0) {
        nsa = m.ndelta * m.th * (1 - m.du / m.th);
    } else {
        const Dual r = sqrt(1 + m.ndu / m.ndelta * (s.vpod - vgte) / s.vpou);
        nsa = m.ndelta * m.th * (1 - m.du / m.th * (r - 1));
        ca /= r.v;
    }
    const Dual b = exp(vgt / etavt);
    const double cb = eps / (m.du + m.th) * b.v;
    const Dual nsb = s.nsb0 * b;
    const Dual ns = nsa * nsb / (nsa + nsb);
    if (!(ns.v >= LeastCharge))
        return cutoff(s);
    const Dual gchi = s.gchi0 * ns;
    const Dual gch = gchi / (1 + gchi * (s.rsi + s.rdi));
    const Dual isat = saturationcurrent(m, s, a, vgte, s.isatb0 * b);
    const double cgc = s.width * s.length * ca * cb / (ca + cb);
    return saturate(m, s, gch, isat / gch, Dual(m.m), vds, cgc);
}

// Level 4: a sheet charge of a smooth subthreshold-to-above-threshold form saturating at NMAX
// (sharpness GAMMA), the saturation current likewise capped at the velocity-saturated IMAX.
ChannelCurrent level4(const Model& m, const Scaled& s, const Dual& vgt, const Dual& vds)
{
    const double vt = s.vts;
    const double etavt = s.eta * vt;
    const double vl = m.vs / s.mu * s.length;
    const Dual u = 0.5 * vgt / vt - 1;
    const Dual vgte = vt * (2 + u + sqrt(s.deltasqr + u * u));
    const Dual b = exp(vgt / etavt);
    const Dual nsm = 2 * s.n0 * log(1 + 0.5 * b);
    if (!(nsm.v >= LeastCharge))
        return cutoff(s);
    const Dual c = pow(nsm / m.nmax, m.gamma);
    const Dual ns = nsm / pow(1 + c, 1 / m.gamma);
    const Dual gchi = s.gchi0 * ns;
    const Dual gch = gchi / (1 + gchi * (s.rsi + s.rdi));
    const Dual gchim = s.gchi0 * nsm;
    // The model's RSI as given, not at temperature, as the reference takes it here.
    const Dual h = sqrt(1 + 2 * m.rsi * gchim + vgte * vgte / (vl * vl));
    const Dual isatm = gchim * vgte / (1 + gchim * s.rsi + h);
    const Dual isat = isatm / pow(1 + pow(isatm / s.imax, m.gamma), 1 / m.gamma);
    const double cgcm
        = 1 / (m.d / (m.cas * m.epsi) + etavt / (m.cbs * ElectronCharge * s.n0) * std::exp(-vgt.v / etavt));
    const double cgc = s.width * s.length * cgcm / std::pow(1 + c.v, 1 + 1 / m.gamma);
    return saturate(m, s, gch, isat / gch, Dual(m.m), vds, cgc);
}

} // namespace

Scaled scale(
    const Model& m, double length, double width, double ts, double td, double nominal, double circuit)
{
    Scaled s;
    const double q = ElectronCharge;
    const double eps = GaAsPermittivity;
    s.level = static_cast<int>(m.level);
    s.length = length;
    s.width = width;
    if (s.level == 2) {
        s.vpo = q * m.nd * m.d * m.d / 2 / eps;
    } else {
        s.vpou = q * m.ndu * m.du * m.du / 2 / eps;
        s.vpod = q * m.ndelta * m.th * (2 * m.du + m.th) / 2 / eps;
        s.vpo = s.vpou + s.vpod;
    }
    s.deltasqr = m.delta * m.delta;

    const double vt = thermalvoltage(ts);
    s.vts = vt;
    s.vtd = thermalvoltage(td);
    const double tmu = m.tmu + KelvinOffset;
    const double impurity = m.mu * std::pow(ts / tmu, m.xtm0);
    if (m.mu1 == 0 && m.mu2 == 0) {
        s.mu = impurity;
    } else {
        const double phonon = m.mu1 * std::pow(tmu / ts, m.xtm1) + m.mu2 * std::pow(tmu / ts, m.xtm2);
        s.mu = 1 / (1 / impurity + 1 / phonon);
    }
    const double barrier = (m.phib - m.phib1 * (ts - nominal)) * q;
    s.vto = m.vto - m.tvto * (ts - nominal);
    s.imax = q * m.nmax * m.vs * width;
    s.gchi0 = q * width / length * (s.level == 2 ? 1 : s.mu);
    s.beta = 2 * eps * m.vs * m.zeta * width / m.d;
    const double teta0 = m.teta0given ? m.teta0 + KelvinOffset : std::numeric_limits<double>::infinity();
    s.eta = m.eta * (1 + ts / teta0) + m.teta1 / ts;
    const double tlambda
        = m.tlambdagiven ? m.tlambda + KelvinOffset : std::numeric_limits<double>::infinity();
    s.lambda = m.lambda * (1 - ts / tlambda);
    s.lambdahf = (m.lambdahfgiven ? m.lambdahf : m.lambda) * (1 - ts / tlambda);
    const double depth = s.level == 3 ? m.du : m.d;
    s.n0 = s.level == 4 ? m.epsi * s.eta * vt / 2 / q / depth : eps * s.eta * vt / q / depth;
    s.nsb0 = eps * s.eta * vt / q / (m.du + m.th);
    s.isatb0 = q * s.n0 * vt * width / length;
    s.cf = 0.5 * (s.level == 4 ? m.epsi : eps) * width;

    // The barrier at the source's temperature serves both diodes, as the reference has it.
    auto thermionic = [&](double kelvin) {
        return 0.5 * m.astar * kelvin * kelvin * std::exp(-barrier / (Boltzmann * kelvin)) * length * width;
    };
    s.csatfs = thermionic(ts);
    s.csatfd = thermionic(td);
    s.ggrwl = m.ggr * length * width * std::exp(m.xchi * (ts - nominal));
    auto critical = [](double v, double csat) {
        return csat != 0 ? v * std::log(v / (std::numbers::sqrt2 * csat))
                         : std::numeric_limits<double>::max();
    };
    s.vcrits = critical(vt, s.csatfs);
    s.vcritd = critical(s.vtd, s.csatfd);
    const double traps = std::exp(ts / (m.tfgiven ? m.tf + KelvinOffset : circuit));
    s.fl = m.flo * traps;
    s.delf = m.delfo * traps;

    s.rdi = resistance(m, m.rdi, td, nominal);
    s.rsi = resistance(m, m.rsi, ts, nominal);
    s.ggate = conductance(resistance(m, m.rg, ts, nominal));
    s.gsource = conductance(resistance(m, m.rs, ts, nominal));
    s.gdrain = conductance(resistance(m, m.rd, td, nominal));
    s.gi = conductance(resistance(m, m.ri, ts, nominal));
    s.gf = conductance(resistance(m, m.rf, td, nominal));
    return s;
}

ChannelCurrent channel(const Model& m, const Scaled& s, double vgs, double vds, double von)
{
    // The threshold falls with the drain voltage by SIGMA, which fades above VSIGMAT.
    const Dual gate(vgs, 1, 0, 0);
    const Dual drain(vds, 0, 1, 0);
    const Dual vgt0 = gate - von;
    const Dual sigma = m.sigma0 / (1 + exp((vgt0 - m.vsigmat) / m.vsigma));
    const Dual vgt = vgt0 + sigma * drain;
    switch (s.level) {
    case 3:
        return level3(m, s, vgt, drain);
    case 4:
        return level4(m, s, vgt, drain);
    default:
        return level2(m, s, vgt, drain);
    }
}

GateDiode gatediode(double v, double csat, double vte, double ggr, double del, double vt, double gmin)
{
    const double e = csat * std::exp(v / vte);
    const double k = -del / vt;
    const double reverse = ggr * std::exp(k * v);
    return { e - csat + reverse * v + gmin * v, e / vte + reverse * (1 + k * v) + gmin };
}

double lambdaat(const Scaled& s, double hertz)
{
    if (s.delf == 0)
        return s.lambda;
    return s.lambda + 0.5 * (s.lambdahf - s.lambda) * (1 + std::tanh((hertz - s.fl) / s.delf));
}

} // namespace nerith::mesa
