/*
 * Turns an HFET instance and its model into the per-run record the load loop uses, and evaluates
 * that record's currents at a point. prepare validates geometry, multiplier and temperature, and
 * fills the channel and gate-junction parameters of the chosen level. flows then reads that record
 * at each gate voltage pair. flows runs the channel model only in forward orientation and mirrors
 * its results when vds is negative.
 */
#include "engines/nerith/devices/hfet/instance.h"

#include "engines/nerith/devices/junction.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nerith::hfet {

namespace {

// Threshold defaults by polarity, folded: 0.15 V for either channel.
constexpr double DefaultThreshold = 0.15;
// The second level's gate voltages are limited as junctions of this saturation current.
constexpr double LimitingSaturation = 1e-11;

// A resistance of zero or less counts as absent and gets no conductance; bind then joins the inner
// node to the outer one.
double conductance(double r)
{
    return r > 0 ? 1 / r : 0;
}

} // namespace

int prepare(IFcircuit& ckt, const Instance& f, bool first, Hot& h)
{
    const Model& m = static_cast<const Model&>(*f.model);
    const double nominal = nominalkelvin(ckt, false, 0);
    if (int code = junctionfault("HFET", f.name, m.name.c_str(), nominal, unsound(m), 1))
        return code;
    if (!std::isfinite(f.l) || f.l <= 0 || !std::isfinite(f.w) || f.w <= 0)
        return fail(E_BADDEVICE, "HFET %s has a length L or width W that is not positive", f.name);
    if (!std::isfinite(f.multiplier) || f.multiplier <= 0)
        return fail(
            E_BADDEVICE, "HFET %s has a multiplier M of %g; it must be positive", f.name, f.multiplier);
    h.kelvin = devicekelvin(ckt, f.tempgiven, f.temp, f.dtemp);
    // A kelvin of exactly zero is reported as a temperature below absolute zero.
    if (h.kelvin == 0)
        return fail(E_BADDEVICE, "HFET %s has a temperature below absolute zero", f.name);
    h.model = &m;
    h.polarity = m.polarity;
    h.multiplier = f.multiplier;
    h.off = f.off;
    h.icvds = f.icvds;
    h.icvgs = f.icvgs;
    h.icvdsgiven = f.icvdsgiven;
    h.icvgsgiven = f.icvgsgiven;

    // A positive polarity selects the n-channel defaults for ETA, MU and VS.
    const bool n = m.polarity > 0;
    const double eta = m.etagiven ? m.eta : (n ? 1.28 : 1.4);
    const double mu = m.mugiven ? m.mu : (n ? 0.4 : 0.03);
    const double vs = m.vsgiven ? m.vs : (n ? 1.5e5 : 0.8e5);
    // A given VTO is folded by polarity so both channel types share one sign convention; the
    // default is already folded.
    const double vto = m.vtogiven ? m.polarity * m.vto : DefaultThreshold;
    const double vt = thermalvoltage(h.kelvin);
    const double dt = h.kelvin - nominal;
    const double tmu = mu - m.kmu * dt;
    // Only the second level moves NMAX with temperature.
    const double nmax = first ? m.nmax : m.nmax - m.knmax * dt;
    const double area = f.w * f.l;
    ChannelParameters& c = h.channel;
    c.vt = vt;
    c.threshold = vto - m.kvto * dt;
    c.sigma0 = m.sigma0;
    c.vsigmat = m.vsigmat;
    c.vsigma = m.vsigma;
    c.lambda = m.lambda + m.klambda * dt;
    c.deltasquare = m.delta * m.delta;
    c.eta = eta;
    c.n0 = m.epsi * eta * vt / 2 / ElectronCharge / (m.di + m.deltad);
    c.secondlayer = m.eta2given && m.d2given;
    c.n02 = m.eta2given ? m.epsi * m.eta2 * vt / 2 / ElectronCharge / m.d2 : 0;
    c.eta2 = m.eta2;
    c.vt2 = m.vt2given ? m.vt2 : vto;
    c.nmax = nmax;
    c.gamma = m.gamma;
    c.gchi0 = ElectronCharge * f.w * tmu / f.l;
    c.rsi = m.rsi;
    c.rdi = m.rdi;
    c.vl = vs / tmu * f.l;
    c.imax = ElectronCharge * nmax * vs * f.w;
    c.knee = m.m;
    c.kneecap = m.mc;
    c.p = m.p;
    c.cf = first ? 0.5 * m.epsi * f.w : m.cf;
    c.area = area;
    c.d1overepsi = m.d1 / m.epsi;
    c.eta1 = m.eta1;
    // This default uses the model's NMAX before any temperature shift.
    c.vt1 = m.vt1given ? m.vt1 : vto + ElectronCharge * m.nmax * m.di / m.epsi;

    // Every area-scaled gate quantity takes half the area, so the source and drain junctions each
    // carry one half.
    const double ggr = m.ggr * area / 2;
    std::fill(std::begin(h.conductance), std::end(h.conductance), 0.0);
    h.conductance[DrainResistance] = conductance(m.rd);
    h.conductance[SourceResistance] = conductance(m.rs);
    if (first) {
        // The first level uses the series-diode pair with js = 0, so no plain diode acts; the
        // second level sets is1 = is2 = 0 and uses the plain diode instead.
        h.source = { m.js1s * area / 2, m.js2s * area / 2, m.m1s, m.m2s, m.rgs, 0, 1, ggr, m.del };
        h.drain = { m.js1d * area / 2, m.js2d * area / 2, m.m1d, m.m2d, m.rgd, 0, 1, ggr, m.del };
        h.conductance[GateResistance] = conductance(m.rg);
        h.conductance[DrainChargeResistance] = conductance(m.rf);
        h.conductance[SourceChargeResistance] = conductance(m.ri);
        h.thermionic = m.gatemod != 0;
        h.gate = { m.astar * area / 2, m.phib * ElectronCharge, m.talpha, m.mt1, m.mt2, m.ck1, m.ck2, m.cm1,
            m.cm2, m.m2d, m.m2s, m.a1, m.a2, m.cm3, m.mv1, h.kelvin };
        h.cds = m.cds;
        h.pnlimit = false;
        h.vcrit = 0;
        h.kappa = m.kappagiven;
        h.kappavalue = m.kappa;
        // FGDS and DELF scale by exp(T / TF), with TF falling back to the circuit's temperature
        // option; at T equal to TF in kelvin the scale is e, about 2.718.
        const double scale = std::exp(h.kelvin / ((m.tfgiven ? m.tf : ckt.options.temp) + KelvinOffset));
        h.fgds = m.fgds * scale;
        h.delf = m.delf * scale;
    } else {
        h.source = { 0, 0, 1, 1, 0, m.js * area / 2, m.n, ggr, m.del };
        h.drain = h.source;
        h.thermionic = false;
        h.gate = {};
        h.cds = 0;
        h.pnlimit = true;
        // Critical voltage for pnjlim, from the fixed limiting saturation current rather than the
        // model's JS.
        h.vcrit = vt * std::log(vt / (std::numbers::sqrt2 * LimitingSaturation));
        h.kappa = false;
        h.kappavalue = h.fgds = h.delf = 0;
    }
    // Catches parameter sets that yield no usable device, such as a zero mobility making VL
    // infinite, or a non-positive NMAX.
    if (!std::isfinite(c.n0) || !std::isfinite(c.gchi0) || !std::isfinite(c.vl) || c.vl <= 0
        || !std::isfinite(c.imax) || c.imax <= 0 || c.nmax <= 0 || !std::isfinite(c.vt1)
        || !std::isfinite(h.fgds) || !std::isfinite(h.delf))
        return fail(E_BADDEVICE, "HFET %s: model %s gives no usable device at %g K", f.name, m.name.c_str(),
            h.kelvin);
    return 0;
}

// The channel and, with the thermionic gate current, the gate currents at any vds: forward as
// the channel gives them, reverse with drain and source exchanged, the gate then controlling
// from the drain. The gate junctions each follow their own voltage.
Flows flows(const Hot& f, double vgs, double vgd, double gmin)
{
    const double vds = vgs - vgd;
    // A negative vds is evaluated with drain and source exchanged, so the channel model only ever
    // sees a non-negative drain voltage.
    const bool reversed = vds < 0;
    const double u = reversed ? vgd : vgs;
    const double w = std::fabs(vds);
    const ChannelPoint ch = channelpoint(f.channel, u, w);
    Flows r { { ch.i, ch.gm, ch.gds }, {}, {}, ch.capgs, ch.capgd };
    if (f.thermionic) {
        const ThermionicFlows t = thermionic(f.gate, ch, u, w, gmin);
        r.gatesource = t.gatesource;
        r.gatedrain = t.gatedrain;
        // The thermionic correction adds into the drain current and its slopes.
        r.channel = { ch.i + t.correction.i, ch.gm + t.correction.dvgs, ch.gds + t.correction.dvds };
    }
    if (reversed) {
        // The slopes in (vgd, vsd) as slopes in (vgs, vds).
        auto mirror = [](const Flow& x) { return Flow { x.i, x.dvgs, -x.dvgs - x.dvds }; };
        const Flow channel = mirror(r.channel);
        // The channel current then flows from source to drain, so every term changes sign.
        r.channel = { -channel.i, -channel.dvgs, -channel.dvds };
        // The exchanged frame's gate-drain flow physically reaches the source, so the two gate
        // flows trade places.
        const Flow towardsource = mirror(r.gatedrain);
        r.gatedrain = mirror(r.gatesource);
        r.gatesource = towardsource;
        std::swap(r.capgs, r.capgd);
    }
    // The junctions are evaluated after the mirroring because each depends only on its own
    // voltage; since vgd = vgs - vds, the gate-drain slope in vds is -g.
    if (!f.thermionic) {
        const GateCurrent s = gatejunction(f.source, f.channel.vt, gmin, vgs);
        const GateCurrent d = gatejunction(f.drain, f.channel.vt, gmin, vgd);
        r.gatesource = { s.i, s.g, 0 };
        r.gatedrain = { d.i, d.g, -d.g };
    }
    return r;
}

} // namespace nerith::hfet
