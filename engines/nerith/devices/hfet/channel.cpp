#include "engines/nerith/devices/hfet/channel.h"

#include "engines/nerith/devices/junction.h"

#include <cmath>
#include <numbers>

namespace nerith::hfet {

namespace {

// Below this sheet density the channel carries nothing and its capacitances are the fringes.
constexpr double EmptySheet = 1e-38;

} // namespace

ChannelPoint channelpoint(const ChannelParameters& c, double vgs, double vds)
{
    ChannelPoint r;
    // The drain lowers the threshold by SIGMA, which falls off above VSIGMAT.
    const double vgt0 = vgs - c.threshold;
    const double s = std::exp((vgt0 - c.vsigmat) / c.vsigma);
    const double sigma = c.sigma0 / (1 + s);
    const double vgt = vgt0 + sigma * vds;
    const double dvgtdvgs = 1 - vds * c.sigma0 / c.vsigma * s / ((1 + s) * (1 + s));
    r.sigma = sigma;
    r.dvgt = dvgtdvgs;
    // The effective overdrive: about 2 vt below threshold, vgt above.
    const double u = 0.5 * vgt / c.vt - 1;
    const double t = std::sqrt(c.deltasquare + u * u);
    const double vgte = c.vt * (2 + u + t);
    const double dvgte = 0.5 * (1 + u / t);
    r.vgte = vgte;
    r.dvgte = dvgte;
    // The sheet density below saturation: 2 N0 ln(1 + e^x / 2), x = vgt / (ETA vt); with a second
    // layer, that in series with the second layer's exponential.
    const double etavt = c.eta * c.vt;
    const double x = vgt / etavt;
    const double logarithm
        = x > 30 ? x - std::numbers::ln2 + std::log1p(2 * std::exp(-x)) : std::log1p(0.5 * std::exp(x));
    const double nsn = 2 * c.n0 * logarithm;
    const double dnsn = 2 * c.n0 / etavt / (1 + 2 * std::exp(-x));
    double nsm = nsn;
    double dnsm = dnsn;
    if (c.secondlayer) {
        const double nsc = c.n02 * std::exp((vgt + c.threshold - c.vt2) / (c.eta2 * c.vt));
        const double sum = nsn + nsc;
        nsm = nsn * nsc / sum;
        dnsm = (nsc * nsc * dnsn + nsn * nsn * nsc / (c.eta2 * c.vt)) / (sum * sum);
    }
    if (!(nsm >= EmptySheet)) {
        r.capgs = c.cf;
        r.capgd = c.cf;
        return r;
    }
    // The sheet density saturates at NMAX with the sharpness GAMMA.
    const double cs = std::pow(nsm / c.nmax, c.gamma);
    const double ns = nsm / std::pow(1 + cs, 1 / c.gamma);
    const double dns = ns / nsm / (1 + cs);
    // The channel conductance with the intrinsic resistances in series.
    const double rt = c.rsi + c.rdi;
    const double gchi = c.gchi0 * ns;
    const double series = 1 + gchi * rt;
    const double gch = gchi / series;
    const double dgch = c.gchi0 / (series * series) * dns * dnsm;
    // The saturation current: the unsaturated sheet's with velocity saturation and RSI, then
    // saturated at IMAX with the sharpness GAMMA.
    const double gchim = c.gchi0 * nsm;
    const double h = std::sqrt(1 + 2 * gchim * c.rsi + vgte * vgte / (c.vl * c.vl));
    const double pden = 1 + gchim * c.rsi + h;
    const double isatm = gchim * vgte / pden;
    const double disatmdvgte = gchim * (pden - vgte * vgte / (c.vl * c.vl * h)) / (pden * pden);
    const double disatmdgchim = vgte * (pden - gchim * c.rsi * (1 + 1 / h)) / (pden * pden);
    const double gs = std::pow(isatm / c.imax, c.gamma);
    const double isat = isatm / std::pow(1 + gs, 1 / c.gamma);
    const double disat = isat / isatm / (1 + gs);
    const double vsate = isat / gch;
    const double dvsate
        = disat * (disatmdvgte * dvgte + disatmdgchim * c.gchi0 * dnsm) / gch - vsate / gch * dgch;
    r.vsate = vsate;
    r.dvsate = dvsate;
    // The current: linear in vds below the saturation voltage, a knee of shape M into saturation.
    const double ratio = vds / vsate;
    const double d = std::pow(ratio, c.knee);
    const double e = std::pow(1 + d, 1 / c.knee);
    const double perconductance = vds * (1 + c.lambda * vds) / e;
    r.i = gch * perconductance;
    const double didvsate = r.i * d / vsate / (1 + d);
    const double knee = vds > 0 ? r.i * std::pow(ratio, c.knee - 1) / (vsate * (1 + d)) : 0;
    const double didvds = gch * (1 + 2 * c.lambda * vds) / e - knee;
    const double didvgt = perconductance * dgch + didvsate * dvsate;
    r.gm = didvgt * dvgtdvgs;
    r.gds = didvds + didvgt * sigma;
    // The gate capacitance of the channel and the barrier layer, split between source and drain
    // by how far the channel is into saturation.
    const double eta1vt = c.eta1 * c.vt;
    const double cg1 = 1 / (c.d1overepsi + eta1vt * std::exp(-(vgs - c.vt1) / eta1vt));
    const double cgc = c.area * (ElectronCharge * dns * dnsm * dvgtdvgs + cg1);
    const double vdse = vds * std::pow(1 + std::pow(ratio, c.kneecap), -1 / c.kneecap);
    const double share = c.p + (1 - c.p) * std::exp(-ratio);
    const double far = (vsate - vdse) / (2 * vsate - vdse);
    const double near = vsate / (2 * vsate - vdse);
    r.capgs = c.cf + 4.0 / 3.0 * cgc * (1 - far * far) / (1 + share);
    r.capgd = c.cf + 4.0 / 3.0 * share * cgc * (1 - near * near) / (1 + share);
    return r;
}

} // namespace nerith::hfet
