/*
 * Works out the constants a fully depleted SOI instance's equations read, from its model card and
 * drawn geometry: effective channel sizes, binned parameters at those sizes, the film's and buried
 * oxide's capacitances and charges, the source and drain bottoms' capacitances to the substrate,
 * and the diodes' saturation currents at the run's temperature. prepare fills one Constants in an
 * order the later steps rely on: channelcard reads rds0denom and uc1, channelheat must supply vtm
 * and ni before phi is taken, and bodycoefficients reads phi and sqrtphi before VFB and VTH0 are
 * settled.
 */
#include "engines/nerith/devices/b3soi/size.h"
#include "engines/nerith/devices/b3soifd/size.h"
#include "engines/nerith/devices/soishared.h"

#include <algorithm>
#include <cmath>

namespace nerith::b3soifd {

namespace {

constexpr double OxidePermittivity = b3soi::OxidePermittivity;
constexpr double SiliconPermittivity = b3soi::SiliconPermittivity;
constexpr double Charge = b3soi::Charge;

// e (1 + 2 e) of e = exp(x): the short-channel roll-off.
double rolloff(double x)
{
    // At x = 0 this gives 1 + 2 = 3; the callers pass a negative multiple of leff, so the value
    // falls toward 0 as the channel lengthens.
    const double e = std::exp(x);
    return e + 2 * e * e;
}

// The body coefficients K1 and K2 from the doping profile when neither is given.
void bodycoefficients(const Model& m, Constants& c)
{
    double* p = c.p;
    const bool k1given = m.given[K1], k2given = m.given[K2];
    // Giving either coefficient skips the derivation from the doping altogether; the other one
    // takes its fixed default.
    if (k1given || k2given) {
        if (!k1given)
            p[K1] = 0.53;
        if (!k2given)
            p[K2] = -0.0186;
        return;
    }
    // VBX and VBM are both forced to be zero or negative, so phi - vbx and phi - vbm are never
    // below phi.
    double vbx = m.vbxgiven ? m.vbx : c.phi - 7.7348e-4 * p[Npeak] * m.xt * m.xt;
    if (vbx > 0)
        vbx = -vbx;
    const double vbm = m.vbm > 0 ? -m.vbm : m.vbm;
    const double gamma1 = m.gamma1given ? m.gamma1 : 5.753e-12 * std::sqrt(p[Npeak]) / c.cox;
    const double gamma2 = m.gamma2given ? m.gamma2 : 5.753e-12 * std::sqrt(p[Nsub]) / c.cox;
    const double t1 = std::sqrt(c.phi - vbx) - c.sqrtphi;
    const double t2 = std::sqrt(c.phi * (c.phi - vbm)) - c.phi;
    // K2 comes first because K1 is derived from it.
    p[K2] = (gamma1 - gamma2) * t1 / (2 * t2 + vbm);
    p[K1] = gamma2 - 2 * p[K2] * std::sqrt(c.phi - vbm);
}

} // namespace

b3soi::ChannelCard channelcard(const Model& m, const Constants& c)
{
    const double* p = c.p;
    return { static_cast<double>(m.polarity), c.nominal, p[Npeak], p[Nsub], p[U0], m.ute, p[Vsat], m.at,
        p[Rdsw], m.prt, c.rds0denom, p[Ua], p[Ub], p[Uc], m.ua1, m.ub1, c.uc1 };
}

// On a non-positive effective size this returns at once with the message, and c keeps only the
// fields set before that point.
std::string prepare(const Model& m, const Geometry& g, double nominal, double kelvin, Constants& c)
{
    double* p = c.p;
    c.nominal = nominal;
    c.cox = OxidePermittivity / m.tox;
    c.factor1 = std::sqrt(SiliconPermittivity / OxidePermittivity * m.tox);

    // Each size cut scales a term by a power of the drawn length or width. For example, with LINT
    // 0.05e-6 and no cuts, an L of 1e-6 gives leff = 1e-6 - 0.1e-6 = 0.9e-6.
    const double ln = std::pow(g.l, m.lln), lw = std::pow(g.w, m.lwn);
    const double lengthcut = m.ll / ln + m.lw / lw + m.lwl / (ln * lw);
    const double wl = std::pow(g.l, m.wln), ww = std::pow(g.w, m.wwn);
    const double widthcut = m.wl / wl + m.ww / ww + m.wwl / (wl * ww);
    c.leff = g.l - 2 * (m.lint + lengthcut);
    c.weff = g.w - 2 * (m.wint + widthcut);
    c.leffcv = g.l - 2 * ((m.dlcgiven ? m.dlc : m.lint) + lengthcut);
    c.weffcv = g.w - 2 * ((m.dwcgiven ? m.dwc : m.wint) + widthcut);
    // Written as !(x > 0) so that a NaN size fails too.
    if (!(c.leff > 0))
        return "the effective channel length is not positive";
    if (!(c.weff > 0))
        return "the effective channel width is not positive";
    if (!(c.leffcv > 0))
        return "the effective channel length of the charges is not positive";
    if (!(c.weffcv > 0))
        return "the effective channel width of the charges is not positive";

    // BINUNIT 1 bins in microns. For example, with leff 0.9e-6 the length term is multiplied by
    // invl = 1e-6 / 0.9e-6, about 1.11.
    const double unit = m.binunit == 1 ? 1e-6 : 1;
    const double invl = unit / c.leff, invw = unit / c.weff, invlw = unit * unit / (c.leff * c.weff);
    for (std::size_t k = 0; k < BinnedCount; ++k)
        p[k] = m.bin[k][0] + m.bin[k][1] * invl + m.bin[k][2] * invw + m.bin[k][3] * invlw;
    // These defaults apply only to parameters whose base value is not given, and they are added on
    // top of the size terms already summed.
    if (!m.given[U0])
        p[U0] += m.polarity > 0 ? 0.067 : 0.025;
    if (!m.given[Uc])
        p[Uc] += m.mobmod == 3 ? -0.0465 : -0.0465e-9;
    if (!m.given[Dsub])
        p[Dsub] += m.bin[Drout][0];
    c.uc1 = m.uc1given ? m.uc1 : m.mobmod == 3 ? -0.056 : -0.056e-9;
    if (!m.given[Vth0])
        p[Vth0] += m.polarity > 0 ? 0.7 : -0.7;
    c.abulkcvfactor = std::pow(1 + m.clc / c.leff, m.cle);

    // The film: its capacitance and full depletion charge, thinned by the body's offset VBSA.
    c.xj = m.xjgiven ? m.xj : m.tsi;
    c.cbox = OxidePermittivity / m.tbox;
    c.csi = SiliconPermittivity / m.tsi;
    const double cboxsi = c.cbox * c.csi / (c.cbox + c.csi);
    // The film's charge and capacitance here use NPEAK as binned, before any override from GAMMA1
    // below.
    c.qsi = Charge * p[Npeak] * 1e6 * m.tsi;
    const double thinning = 2 * SiliconPermittivity * p[Vbsa] / Charge / (1e6 * p[Npeak]);
    // When VBSA's thinning exceeds the film's square, the full thickness is kept, so the square
    // root's argument stays non-negative.
    const double tsieff = m.tsi * m.tsi < thinning ? m.tsi : std::sqrt(m.tsi * m.tsi - thinning);
    c.csieff = SiliconPermittivity / tsieff;
    c.qsieff = Charge * p[Npeak] * 1e6 * tsieff;
    c.cboxt = 1 / (1 / c.cbox + 1 / c.csieff);
    c.adice = p[Adice0] / (1 + cboxsi / c.cox);

    if (p[U0] > 1)
        p[U0] /= 1e4; // given in cm2/Vs
    c.rds0denom = std::pow(c.weff * 1e6, p[Wr]);
    c.rth = g.rth0 * std::sqrt(m.tbox / m.tsi) / c.weff;
    c.cth = g.cth0 * m.tsi;

    const auto [cgdo, cgso] = b3soi::overlapsperwidth(m, c.cox, c.xj);
    c.cgdo = cgdo * c.weffcv;
    c.cgso = cgso * c.weffcv;
    c.cgeo = m.cgeo * c.leffcv;

    // NPEAK follows from GAMMA1 only if NPEAK itself is not given.
    if (!m.given[Npeak] && m.gamma1given) {
        const double t = m.gamma1 * c.cox;
        p[Npeak] = 3.021e22 * t * t;
    }
    // channelheat fills c.at with the vtm and ni that the source and drain terms and phi below
    // read.
    b3soi::channelheat(channelcard(m, c), kelvin, c.at);
    const double nsub = p[Nsub];
    const double ni = c.at.ni;
    const double vtm = c.at.vtm;
    c.vsdfb = p[Vsdfb];
    if (!m.given[Vsdfb]) {
        // With NSUB exactly 0, VSDFB keeps its binned value.
        if (nsub > 0)
            c.vsdfb = -m.polarity * (vtm * std::log(1e20 * nsub / ni / ni) - 0.3);
        else if (nsub < 0)
            c.vsdfb = -m.polarity * (vtm * std::log(-1e20 / nsub) + 0.3);
    }
    const double sdphi = 2 * vtm * std::log(std::fabs(nsub) / ni);
    const double sdgamma = 5.753e-12 * std::sqrt(std::fabs(nsub)) / c.cbox;
    // The substrate accumulates when its doping sign matches the polarity; VSDTH then lies above
    // VSDFB, otherwise below it.
    const bool accumulates = (nsub > 0 && m.polarity > 0) || (nsub < 0 && m.polarity < 0);
    c.vsdth = p[Vsdth];
    if (!m.given[Vsdth])
        c.vsdth = accumulates ? c.vsdfb + sdphi + sdgamma * std::sqrt(sdphi)
                              : c.vsdfb - sdphi - sdgamma * std::sqrt(sdphi);
    double csdmin = m.csdmin;
    if (!m.csdmingiven) {
        const double depth = std::sqrt(2 * SiliconPermittivity * sdphi / (Charge * std::fabs(nsub) * 1e6));
        const double cdep = SiliconPermittivity / depth;
        csdmin = cdep * c.cbox / (cdep + c.cbox);
    }
    const double fringe = m.csdesw * std::log(1 + m.tsi / m.tbox);
    // Only the perimeter beyond the channel width gets fringe capacitance. For example, PS 3e-6
    // with weff 1e-6 gives fringe * 2e-6, and PS ≤ weff gives none.
    c.csesw = g.ps > c.weff ? fringe * (g.ps - c.weff) : 0;
    c.cdesw = g.pd > c.weff ? fringe * (g.pd - c.weff) : 0;

    c.phi = 2 * vtm * std::log(p[Npeak] / ni);
    c.sqrtphi = std::sqrt(c.phi);
    c.depth = std::sqrt(2 * SiliconPermittivity / (Charge * p[Npeak] * 1e6));
    c.xdep0 = c.depth * c.sqrtphi;
    c.litl = std::sqrt(3 * c.xj * m.tox);
    c.cdep0 = std::sqrt(Charge * SiliconPermittivity * p[Npeak] * 1e6 / 2 / c.phi);
    bodycoefficients(m, c);
    // Either VTH0 fixes VFB, or VFB is taken as -1 and fixes VTH0. For example, with polarity 1,
    // phi 0.8 and K1 0.5, VTH0 = -1 + 0.8 + 0.5 * 0.894 ≈ 0.247.
    if (m.given[Vth0]) {
        c.vfb = m.polarity * p[Vth0] - c.phi - p[K1] * c.sqrtphi;
    } else {
        c.vfb = -1;
        p[Vth0] = m.polarity * (c.vfb + c.phi + p[K1] * c.sqrtphi);
    }
    const double lt = std::sqrt(SiliconPermittivity / OxidePermittivity * m.tox * c.xdep0);
    c.theta0vb0 = rolloff(-0.5 * p[Dsub] * c.leff / lt);
    c.thetarout = p[Pdiblc1] * rolloff(-0.5 * p[Drout] * c.leff / lt) + p[Pdiblc2];
    // At kelvin equal to nominal, ratio is 1 and gap is exp(0) = 1, so every saturation current
    // equals its binned value; the tunnelling current has no gap factor.
    const double ratio = kelvin / nominal;
    const double eg0 = 1.16 - 7.02e-4 * nominal * nominal / (nominal + 1108.0);
    const double gap = std::exp(-eg0 / p[Ndiode] / vtm * (1 - ratio));
    c.at.jbjt = p[Isbjt] * std::pow(ratio, m.xbjt / p[Ndiode]) * gap;
    c.at.jdif = p[Isdif] * std::pow(ratio, m.xdif / p[Ndiode]) * gap;
    c.at.jrec = p[Isrec] * std::pow(ratio, m.xrec / p[Ndiode] / 2) * std::sqrt(gap);
    c.at.jtun = p[Istun] * std::pow(ratio, m.xtun / p[Ntun]);
    c.minisub = 5e-2 * c.weff * m.tsi * std::max(p[Isdif], p[Isrec]);

    c.csbox = c.cbox * g.as;
    c.csmin = csdmin * g.as;
    c.cdbox = c.cbox * g.ad;
    c.cdmin = csdmin * g.ad;
    soi::bottomsmoothing(m.asd, c, accumulates);
    // A zero or negative sheet resistance times squares gives a conductance of 0, meaning no
    // series resistor.
    c.gdrain = m.rsh * g.nrd > 0 ? 1 / (m.rsh * g.nrd) : 0;
    c.gsource = m.rsh * g.nrs > 0 ? 1 / (m.rsh * g.nrs) : 0;
    return {};
}

} // namespace nerith::b3soifd
