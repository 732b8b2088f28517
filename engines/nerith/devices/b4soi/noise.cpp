#include "engines/nerith/devices/b4soi/load.h"

#include "engines/nerith/devices/b4soi/constants.h"
#include "engines/nerith/devices/junction.h"
#include "engines/nerith/noise.h"

#include <algorithm>
#include <cmath>

// The SOI MOSFET's noise: the thermal noise of its series and body resistances and of its channel
// (TNOIMOD 0 to 2), the channel's flicker noise (FNOIMOD 0 and 1, the frequency's exponent taken
// as 1) and the shot noise of the gate's tunnelling and of the body's diodes (across the junctions,
// to their own bodies in RBODYMOD 1), each at the device's
// own temperature where it heats itself.

namespace nerith::b4soi {

namespace {

// The smallest argument the reference's logarithms take.
constexpr double LeastLog = 1e-38;

// The channel's flicker noise density at 1 Hz (FNOIMOD 1): the oxide trap model.
double trapnoise(const Size& s, const Evaluation& e, double kelvin, double vds, double nf)
{
    const Card& c = s.card;
    const double cd = std::fabs(e.cd);
    const double esat = 2 * e.vsattemp / e.ueff;
    const double clm
        = c[Em] <= 0 ? 0 : s.litl * std::log(std::max(((vds - e.vdseff) / s.litl + c[Em]) / esat, LeastLog));
    const double noia = c[Noia], noib = c[Noib], noic = c[Noic];
    const double n0 = s.cox * e.vgsteff / ElectronCharge;
    const double nl = s.cox * e.vgsteff * (1 - e.abovvgst2vtm * e.vdseff) / ElectronCharge;
    const double leff = s.leff, nstar = e.nstar;
    const double t1 = ElectronCharge * ElectronCharge * Boltzmann * cd * kelvin * e.ueff;
    const double t2 = 1e10 * e.abulk * s.cox * leff * leff;
    const double t3 = noia * std::log(std::max((n0 + nstar) / (nl + nstar), LeastLog));
    const double t7 = 1e10 * leff * leff * s.weff * nf;
    return t1 / t2 * (t3 + noib * (n0 - nl) + noic * 0.5 * (n0 * n0 - nl * nl))
        + Boltzmann * kelvin * cd * cd / t7 * clm * (noia + noib * nl + noic * nl * nl)
        / ((nl + nstar) * (nl + nstar));
}

} // namespace

void noise(const Instance& f, const Load& l, NoiseSources& sources)
{
    const Model& m = *l.model;
    const Size& s = l.size;
    const Card& c = s.card;
    const Evaluation& e = l.ev;
    const double kelvin = s.kelvin + (l.set.selfheat ? l.bias.dt : 0);
    const double nf = l.set.nf;
    const double leff = s.leff;
    const bool forward = l.bias.vds >= 0;
    const double vdseffovcd = e.cd != 0 ? std::min(e.vdseff / e.cd, 1e9) : 1e9;
    const double esat = 2 * e.vsattemp / e.ueff;
    const double t5 = e.vgsteff / esat / leff * (e.vgsteff / esat / leff);
    const double beta = c[Rnoia] * (1 + t5 * c[Tnoia] * leff);
    const double theta = c[Rnoib] * (1 + t5 * c[Tnoib] * leff);
    double gdrain = l.set.biasedseries ? l.gdrain.v : s.gdrain;
    double gsource = l.set.biasedseries ? l.gsource.v : s.gsource;
    if (m.tnoimod == 1) {
        // The induced gate noise's share of the series resistances' noise.
        const double part = std::min({ theta, 0.9, 0.9 * beta });
        double& g = forward ? gsource : gdrain;
        g *= 1 + part * part * g / e.idovvds;
    }
    double channel = 0;
    const double sum = e.gm + e.gmbs + e.gds;
    if (m.tnoimod == 0) {
        const double q = e.ueff * std::fabs(e.qinv);
        channel = thermalnoise(kelvin, q / (leff * leff + q * e.rds) * c[Ntnoi]);
    } else if (m.tnoimod == 1) {
        const double t1 = beta * (e.gm + e.gmbs) + e.gds;
        channel = thermalnoise(kelvin, t1 * t1 * vdseffovcd - theta * theta * sum * sum * vdseffovcd);
    } else {
        channel = thermalnoise(kelvin, c[Ntnoi] * 2.0 / 3.0 * std::fabs(sum));
    }
    double flicker = 0;
    const double cd = std::fabs(e.cd);
    if (m.fnoimod == 0) {
        const double w0 = c[W0flk];
        const double current = w0 > 0 ? cd / s.weff / nf * w0 : cd;
        flicker = (w0 > 0 ? nf * s.weff / w0 : 1) * c[Kf]
            * std::exp(c[Af] * std::log(std::max(current, LeastLog))) / (std::pow(leff, c[Bf]) * s.cox);
    } else {
        const double ssi = trapnoise(s, e, kelvin, std::fabs(l.bias.vds), nf);
        const double swi
            = c[Noia] * Boltzmann * kelvin / (s.weff * nf * leff * 1e10 * e.nstar * e.nstar) * cd * cd;
        flicker = ssi + swi > 0 ? ssi * swi / (ssi + swi) : 0;
    }
    const double m1 = l.m;
    const auto& n = l.node;
    const double body = l.set.body == Body::Resistive ? 1 / (s.rbodyext + s.rbody) : 0;
    // The gate's resistance: the electrode's (to the mid gate in RGATEMOD 3), or of the contact
    // (RGATEMOD 2) the electrode's share.
    double ggate = l.g != n[G] ? s.ggate : 0;
    if (l.set.gatecontact && !l.set.midgate) {
        const double t = 1 + s.ggate / e.gatecontact.v;
        ggate = s.ggate / (t * t);
    }
    const NoiseGenerator all[] = {
        { "rd", n[D], l.d, thermalnoise(kelvin, m1 * gdrain), 0 },
        { "rs", n[S], l.s, thermalnoise(kelvin, m1 * gsource), 0 },
        { "rg", l.set.midgate ? l.gm : n[G], l.g, thermalnoise(kelvin, m1 * ggate), 0 },
        { "rbody", n[B], n[P], thermalnoise(kelvin, m1 * body), 0 },
        { "id", n[D], n[S], m1 * channel, 0 },
        { "1overf", n[D], n[S], 0, m1 * flicker },
        { "igs", n[G], n[S], shotnoise(m1 * (e.igs + e.igcs)), 0 },
        { "igd", n[G], n[D], shotnoise(m1 * (e.igd + e.igcd)), 0 },
        { "igb", n[G], n[B], shotnoise(m1 * e.igb), 0 },
        { "fb_ibs", n[S], l.set.junctionbodies ? l.junction[0] : n[B],
            shotnoise(m1 * c[Noif] * (forward ? e.ibs : e.ibd)), 0 },
        { "fb_ibd", n[D], l.set.junctionbodies ? l.junction[1] : n[B],
            shotnoise(m1 * c[Noif] * (forward ? e.ibd : e.ibs)), 0 },
    };
    sources.add(f, all);
}

} // namespace nerith::b4soi
