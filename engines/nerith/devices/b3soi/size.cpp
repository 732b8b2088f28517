/*
 * Works out the constants an SOI instance needs at its size and at the run's temperature. prepare
 * first finds the effective lengths and widths, returning a fault text at the first one that is
 * not positive and leaving `c` partly filled. It then resolves each binned parameter from its
 * base, 1/L, 1/W and 1/(LW) terms and fills the defaults. Next it calls heated, which needs p,
 * nominal, uc1 and rds0denom already set, and derives the threshold, substrate, capacitance and
 * bipolar constants from the result.
 */
#include "engines/nerith/devices/b3soi/size.h"
#include "engines/nerith/devices/soishared.h"

#include <algorithm>
#include <cmath>

namespace nerith::b3soi {

namespace {

// The short-channel roll-off e (1 + 2 e) of exponent x, e cut below.
double rolloff(double x)
{
    // Exponents at or below -ExpThreshold take MinExp, so e never underflows to zero; at x = 0, e
    // = 1 and the result is 3.
    const double e = x > -ExpThreshold ? std::exp(x) : MinExp;
    return e * (1 + 2 * e);
}

} // namespace

// Builds on channelheat's values with the diode and bipolar saturation scales; each is its
// parameter times a cut exponential of its temperature exponent.
template <class Number> Heated<Number> heated(const Model& m, const Constants& c, const Number& kelvin)
{
    const double* p = c.p;
    Heated<Number> t;
    channelheat({ static_cast<double>(m.polarity), c.nominal, p[Npeak], p[Nsub], p[U0], m.ute, p[Vsat], m.at,
                    p[Rdsw], m.prt, c.rds0denom, p[Ua], p[Ub], p[Uc], m.ua1, m.ub1, c.uc1 },
        kelvin, t);

    // The body diodes' and the bipolar current's scales.
    const Number t4 = Gap300 / t.vtm * t.tratio1;
    // XDIF falls back to XBJT, so without it the diffusion and bipolar currents scale alike.
    const double xdif = m.xdifgiven ? m.xdif : m.xbjt;
    // A single exponential serves both AHLI and ISBJT.
    const Number ebjt = cutexp(m.xbjt * t4 / p[Ndiode]);
    t.ahli = p[Ahli] * ebjt;
    t.jbjt = p[Isbjt] * ebjt;
    t.jdif = p[Isdif] * cutexp(xdif * t4 / p[Ndiode]);
    // The recombination current divides by NRECF0 instead of NDIODE.
    t.jrec = p[Isrec] * cutexp(m.xrec * t4 / p[Nrecf0]);
    t.jtun = p[Istun] * cutexp(m.xtun * t.tratio1);
    return t;
}

// Instantiated for plain doubles and for Dual, whose kelvin can carry derivatives through every
// value computed here.
template Heated<double> heated(const Model& m, const Constants& c, const double& kelvin);
template Heated<Dual> heated(const Model& m, const Constants& c, const Dual& kelvin);

std::string prepare(const Model& m, const Geometry& g, double nominal, double kelvin, Constants& c)
{
    const double type = m.polarity;
    // Set first because heated, called further down, passes c.nominal to channelheat.
    c.nominal = nominal;
    c.cox = OxidePermittivity / m.tox;
    c.cbox = OxidePermittivity / m.tbox;
    c.factor1 = std::sqrt(SiliconPermittivity / OxidePermittivity * m.tox);
    const double vtm = KOverQ * kelvin;
    const double vtm0 = KOverQ * nominal;

    // The effective size: the contact edges NBC take DWBC each from the width.
    const double ln = std::pow(g.l, m.lln), lw = std::pow(g.w, m.lwn);
    // With L = 1e-6 and LLN = 1, LL/L^LLN divides LL by 1e-6; a zero exponent makes that term LL
    // itself.
    const double dl = m.lint + m.ll / ln + m.lw / lw + m.lwl / (ln * lw);
    const double dlc = (m.dlcgiven ? m.dlc : m.lint) + m.llc / ln + m.lwc / lw + m.lwlc / (ln * lw);
    const double wl = std::pow(g.l, m.wln), ww = std::pow(g.w, m.wwn);
    const double dw = m.wint + m.wl / wl + m.ww / ww + m.wwl / (wl * ww);
    const double dwc = (m.dwcgiven ? m.dwc : m.wint) + m.wlc / wl + m.wwc / ww + m.wwlc / (wl * ww);
    // With L = 1e-6 and dl = 0.05e-6, leff is 0.9e-6.
    c.leff = g.l - 2 * dl;
    if (c.leff <= 0)
        return "the effective channel length is not positive";
    // NBC = 0 takes dw from both edges; NBC = 1 takes DWBC from one edge and dw from the other.
    c.weff = g.w - g.nbc * m.dwbc - (2 - g.nbc) * dw;
    if (c.weff <= 0)
        return "the effective channel width is not positive";
    // The diode width is a single segment's share of weff plus the body contact's perimeter on
    // that side.
    c.wdiod = c.weff / g.nseg + g.pdbcp;
    c.wdios = c.weff / g.nseg + g.psbcp;
    c.leffcv = g.l - 2 * dlc;
    if (c.leffcv <= 0)
        return "the effective channel length for C-V is not positive";
    c.weffcv = g.w - g.nbc * m.dwbc - (2 - g.nbc) * dwc;
    if (c.weffcv <= 0)
        return "the effective channel width for C-V is not positive";
    c.wdiodcv = c.weffcv / g.nseg + g.pdbcp;
    c.wdioscv = c.weffcv / g.nseg + g.psbcp;
    c.leffcvb = g.l - 2 * dlc - m.dlcb;
    if (c.leffcvb <= 0)
        return "the effective channel length for the body charge is not positive";
    c.leffcvbg = c.leffcvb + 2 * m.dlbg;
    if (c.leffcvbg <= 0)
        return "the effective channel length for the back gate charge is not positive";
    c.abulkcvfactor = 1 + std::pow(m.clc / c.leff, m.cle);

    // BINUNIT 1 reads the binning terms per micron: with leff = 0.9e-6, invl is 1e-6 / 0.9e-6 ≈
    // 1.11.
    const double unit = m.binunit == 1 ? 1e-6 : 1;
    const double invl = unit / c.leff, invw = unit / c.weff, invlw = unit * unit / (c.leff * c.weff);
    double* p = c.p;
    for (std::size_t k = 0; k < BinnedCount; ++k)
        p[k] = m.bin[k][Base] + m.bin[k][ByLength] * invl + m.bin[k][ByWidth] * invw
            + m.bin[k][ByArea] * invlw;
    // Base values whose defaults depend on the type, the mobility model or another parameter.
    if (!m.given[U0])
        p[U0] += type > 0 ? 0.067 : 0.025;
    if (!m.given[Uc])
        p[Uc] += m.mobmod == 3 ? -0.0465 : -0.0465e-9;
    // Without its own base, DSUB adds DROUT's base value to its binned terms.
    if (!m.given[Dsub])
        p[Dsub] += m.bin[Drout][Base];
    c.uc1 = m.uc1given ? m.uc1 : m.mobmod == 3 ? -0.056 : -0.056e-9;
    // A U0 above 1 is read as cm²/Vs: 670 becomes 0.067 m²/Vs.
    if (p[U0] > 1)
        p[U0] /= 1e4; // given in cm2/Vs
    // The width enters the series resistance in microns, raised to WR.
    c.rds0denom = std::pow(c.weff * 1e6, p[Wr]);
    // Across NSEG segments, the thermal resistance falls and the capacitance rises with the width.
    c.rth = g.rth0 / (c.weff + m.wth0) * g.nseg;
    c.cth = g.cth0 * (c.weff + m.wth0) / g.nseg;
    c.rbody = g.frbody * m.rbody * m.rhalo / (2 * m.rbody + m.rhalo * c.leff) * c.weff / g.nseg;

    // Overlaps: the given per-width values, else from the lateral diffusion or the junction depth.
    const double xj = m.xjgiven ? m.xj : m.tsi;
    c.xj = xj;
    c.toxqm = m.toxqmgiven ? m.toxqm : m.tox;
    c.oxideratio = std::pow(m.toxref / c.toxqm, m.ntox) / c.toxqm / c.toxqm;
    const auto [cgdo, cgso] = overlapsperwidth(m, c.cox, xj);
    c.cgdo = cgdo * c.wdiodcv;
    c.cgso = cgso * c.wdioscv;
    c.cgeo = m.cgeo * c.leffcv;

    // NPEAK from GAMMA1 must come before heated and the surface potential, which both read it.
    if (!m.given[Npeak] && m.gamma1given) {
        const double t = m.gamma1 * c.cox;
        p[Npeak] = 3.021e22 * t * t;
    }
    c.at = heated(m, c, kelvin);
    const double ni = c.at.ni;

    const double nsub = p[Nsub];
    c.vsdfb = p[Vsdfb];
    if (!m.given[Vsdfb]) {
        // A zero NSUB leaves VSDFB at its binned value.
        if (nsub > 0)
            c.vsdfb = -type * (vtm * std::log(1e20 * nsub / ni / ni) - 0.3);
        else if (nsub < 0)
            c.vsdfb = -type * (vtm * std::log(-1e20 / nsub) + 0.3);
    }
    // The substrate under the source and drain: its surface potential and body factor.
    const double sdphi = 2 * vtm * std::log(std::fabs(nsub) / ni);
    const double sdgamma = 5.753e-12 * std::sqrt(std::fabs(nsub)) / c.cbox;
    // The substrate accumulates when its doping's sign matches the device's polarity.
    const bool accumulates = (nsub > 0 && type > 0) || (nsub < 0 && type < 0);
    c.vsdth = p[Vsdth];
    if (!m.given[Vsdth])
        c.vsdth = accumulates ? c.vsdfb + sdphi + sdgamma * std::sqrt(sdphi)
                              : c.vsdfb - sdphi - sdgamma * std::sqrt(sdphi);
    double& csdmin = c.csdmin;
    csdmin = m.csdmin;
    if (!m.csdmingiven) {
        // The 1e6 turns the doping per cm³ into per m³ for the depletion depth.
        const double depth = std::sqrt(2 * SiliconPermittivity * sdphi / (Charge * std::fabs(nsub) * 1e6));
        const double depletion = SiliconPermittivity / depth;
        csdmin = depletion * c.cbox / (depletion + c.cbox);
    }

    c.phi = 2 * vtm * std::log(p[Npeak] / ni);
    c.sqrtphi = std::sqrt(c.phi);
    c.xdep0 = std::sqrt(2 * SiliconPermittivity / (Charge * p[Npeak] * 1e6)) * c.sqrtphi;
    c.litl = std::sqrt(3 * xj * m.tox);
    c.cdep0 = std::sqrt(Charge * SiliconPermittivity * p[Npeak] * 1e6 / 2 / c.phi);

    // K1 and K2 given, or worked out of the doping profile.
    if (m.given[K1] || m.given[K2]) {
        // With only one of K1 and K2 given, the other takes a fixed default rather than the
        // profile's value.
        if (!m.given[K1])
            p[K1] = 0.53;
        if (!m.given[K2])
            p[K2] = -0.0186;
    } else {
        double vbx = m.vbxgiven ? m.vbx : c.phi - 7.7348e-4 * p[Npeak] * m.xt * m.xt;
        // VBX and VBM are used as negative body biases whatever sign they are given with.
        if (vbx > 0)
            vbx = -vbx;
        const double vbm = m.vbm > 0 ? -m.vbm : m.vbm;
        const double gamma1 = m.gamma1given ? m.gamma1 : 5.753e-12 * std::sqrt(p[Npeak]) / c.cox;
        const double gamma2 = m.gamma2given ? m.gamma2 : 5.753e-12 * std::sqrt(nsub) / c.cox;
        const double t1 = std::sqrt(c.phi - vbx) - c.sqrtphi;
        const double t2 = std::sqrt(c.phi * (c.phi - vbm)) - c.phi;
        p[K2] = (gamma1 - gamma2) * t1 / (2 * t2 + vbm);
        // K1 needs the K2 just computed.
        p[K1] = gamma2 - 2 * p[K2] * std::sqrt(c.phi - vbm);
    }
    // The floor of 1e-8 keeps the narrow-width term finite when weff + K1W2 nears zero.
    c.k1eff = p[K1] * (1 + p[K1w1] / std::max(c.weff + p[K1w2], 1e-8));
    if (m.given[Vth0]) {
        c.vfb = type * p[Vth0] - c.phi - c.k1eff * c.sqrtphi;
    } else {
        // Without VTH0 the flat band is fixed at -1 V and VTH0 follows from it, so the two always
        // agree.
        c.vfb = -1;
        p[Vth0] = type * (c.vfb + c.phi + c.k1eff * c.sqrtphi);
    }
    const double lt = std::sqrt(SiliconPermittivity / OxidePermittivity * m.tox * c.xdep0);
    c.theta0vb0 = rolloff(-0.5 * p[Dsub] * c.leff / lt);
    c.thetarout = p[Pdiblc1] * rolloff(-0.5 * p[Drout] * c.leff / lt) + p[Pdiblc2];

    // The source and drain bottoms over the buried oxide, and their sidewalls' fringe.
    c.csbox = c.cbox * g.as;
    c.csmin = csdmin * g.as;
    c.cdbox = c.cbox * g.ad;
    c.cdmin = csdmin * g.ad;
    soi::bottomsmoothing(m.asd, c, accumulates);
    const double fringe = m.csdesw * std::log(1 + m.tsi / m.tbox);
    // Only the perimeter beyond the channel's width adds sidewall fringe; PS ≤ W gives none.
    c.csesw = g.ps > g.w ? fringe * (g.ps - g.w) : 0;
    c.cdesw = g.pd > g.w ? fringe * (g.pd - g.w) : 0;

    // A zero RSH or NRD gives a zero conductance, meaning no series resistance.
    c.gdrain = m.rsh * g.nrd > 0 ? 1 / (m.rsh * g.nrd) : 0;
    c.gsource = m.rsh * g.nrs > 0 ? 1 / (m.rsh * g.nrs) : 0;

    // The parasitic bipolar transistor's gain and the diffusion current's length factor.
    const double diffusion = std::max(m.ln, 1e-15);
    // LN is floored at 1e-15 so a zero diffusion length never divides by zero.
    c.arfabjt = cutexp(-0.5 * c.leff * c.leff / diffusion / diffusion);
    const double lratio = p[Lbjt0] * (1 / c.leff + 1 / diffusion);
    c.lratio = std::pow(lratio, p[Nbjt]);
    c.lratiodif = 1 + m.ldif0 * std::pow(lratio, m.ndif);
    // The Early voltage never falls below 1 V.
    c.vearly = std::max(p[Vabjt] + p[Aely] * c.leff, 1.0);

    // The flat band at zero body bias that CAPMOD 3 takes.
    const double sqrtxdep0 = std::sqrt(c.xdep0);
    const double v0 = c.at.vbi - c.phi;
    const double lt0 = c.factor1 * sqrtxdep0;
    const double narrow = p[Dvt0w] * rolloff(-0.5 * p[Dvt1w] * c.weff * c.leff / lt0) * v0;
    const double shortc = p[Dvt0] * rolloff(-0.5 * p[Dvt1] * c.leff / lt0) * v0;
    const double k3 = (m.tox - m.dtoxcv) * c.phi / (c.weff + p[W0]);
    const double temp = c.k1eff * (std::sqrt(1 + p[Nlx] / c.leff) - 1) * c.sqrtphi
        + (m.kt1 + m.kt1l / c.leff) * c.at.tratio1;
    // The threshold at zero body bias, with the short-channel, narrow-width, K3 and temperature
    // terms, sets the flat band that CAPMOD 3 uses.
    const double vthzb = type * p[Vth0] - narrow - shortc + p[K3] * k3 + temp;
    c.vfbzb = vthzb - c.phi - c.k1eff * c.sqrtphi;
    c.ldeb = std::sqrt(SiliconPermittivity * vtm0 / (Charge * p[Npeak] * 1e6)) / 3;
    // NPEAK = 2e16 leaves ACDE as it is; 3.2e17, sixteen times more, halves it.
    p[Acde] *= std::pow(p[Npeak] / 2e16, -0.25);
    // An empty text means every constant is set.
    return {};
}

} // namespace nerith::b3soi
