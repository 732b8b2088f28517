/*
 * Builds an instance's Constants from its Model, Geometry and temperatures. Binned parameters are
 * combined from length and width terms and converted to SI units. Effective length, width and
 * dopings come from geometry, layout stress and well proximity, then temperature-dependent
 * potentials, mobilities, junctions and series resistances follow. prepare fills these in a fixed
 * order: dopedlayer reads lg, beta, nin and nsub, and overwrites the substrate's cnst0 and cnst1.
 * An invalid effective length or width sets `fatal` and stops with the rest unfilled.
 */
#include "engines/nerith/devices/hisim2/constants.h"
#include "engines/nerith/devices/hisim2/smoothing.h"

#include <algorithm>
#include <cmath>

namespace nerith::hisim2 {

namespace {

constexpr double PerCm3 = 1e6; // 1/cm3 to 1/m3
constexpr double PerCm = 1e2; // m to cm
constexpr double Micron = 1e6; // m to um

// The half length of the diffusion by the layout, the stress's measure; 0 without one.
double halfdiffusion(const Geometry& g)
{
    // With no layout, or several fingers without a spacing, there is no stress measure.
    if (!(g.sa > 0 && g.sb > 0 && (g.nf == 1 || (g.nf > 1 && g.sd > 0))))
        return 0;
    double sum = 0;
    for (int i = 0; i < g.nf; ++i) {
        // Each finger i adds the reciprocals of its centre's distances to the diffusion edges on
        // both sides.
        sum += 1 / (g.sa + 0.5 * g.l + i * (g.sd + g.l)) + 1 / (g.sb + 0.5 * g.l + i * (g.sd + g.l));
    }
    // The harmonic mean of the 2·nf distances: nf 1, sa = sb = 1 um and l 0.2 um give 1.1 um, that
    // is sa + l/2.
    return 2 * g.nf / sum;
}

// The factor of a stress-dependent value of coefficients `first`, `second`, `exponent` at the half
// diffusion length `lod` against that of the reference layout.
double stressfactor(double first, double second, double exponent, double lod, double reference)
{
    // A missing layout leaves the value unscaled.
    if (lod <= 0)
        return 1;
    const double t = 1 / (1 + second);
    // Normalised so a layout at the reference distance gives exactly 1.
    return (1 + t * std::pow(first / lod, exponent)) / (1 + t * std::pow(first / reference, exponent));
}

// The doped layer at the temperature, its values by the gate length; its density takes the place
// of the substrate's in the surface's charge.
void dopedlayer(const Model& m, Constants& c)
{
    // Needs c.lg, c.beta, c.nin and c.nsub, so prepare calls it only after setting them.
    const double lg = c.lg, beta = c.beta, nin = c.nin;
    const auto bylength
        = [lg](double value, double l, double lp) { return value * (1 + l / std::pow(lg, lp)); };
    DopedLayer& d = c.layer;
    // The layer's density and thickness are held to their ranges.
    d.ndepm = std::max(bylength(std::clamp(m[Ndepm], 5e15, 2e17) * PerCm3, m[Ndepml], m[Ndepmlp]), 1e21);
    d.tndep = std::clamp(m[Tndep], 1e-7, 1e-6);
    d.pb2n = 2 / beta * std::log(d.ndepm / nin);
    d.vbipn = 1 / beta * std::log(d.ndepm * c.nsub / nin / nin);
    // Replaces the substrate's cnst0 and cnst1 that prepare set just before.
    c.cnst0 = std::sqrt(2 * SiliconPermittivity * ElementaryCharge * d.ndepm / beta);
    c.cnst1 = nin * nin / d.ndepm / d.ndepm;
    d.mphn0 = std::pow(c.tratio, m[Depmuetmp]) / m[Depmueph1];
    // The velocity's temperature coefficient is not taken, as the reference.
    d.vmax = std::max(bylength(m[Depvmax] / 1e2, m[Depvmaxl], m[Depvmaxlp]), 0.0);
    // Each length-scaled layer value is kept nonnegative, except mue0 (at least 1) and vdsef2 (at
    // least 0.1).
    d.leak = std::max(bylength(m[Depleak], m[Depleakl], m[Depleaklp]), 0.0);
    d.mue0 = std::max(bylength(m[Depmue0], m[Depmue0l], m[Depmue0lp]), 1.0);
    d.mue1 = std::max(bylength(m[Depmue1], m[Depmue1l], m[Depmue1lp]), 0.0);
    d.mueback0 = std::max(bylength(m[Depmueback0], m[Depmueback0l], m[Depmueback0lp]), 0.0);
    d.mueback1 = std::max(bylength(m[Depmueback1], m[Depmueback1l], m[Depmueback1lp]), 0.0);
    d.vdsef1 = std::max(bylength(m[Depvdsef1], m[Depvdsef1l], m[Depvdsef1lp]), 0.0);
    d.vdsef2 = std::max(bylength(m[Depvdsef2], m[Depvdsef2l], m[Depvdsef2lp]), 0.1);
}

} // namespace

// Callers must check `fatal`: when it is set, the remaining fields of c are left as they were.
void prepare(
    const Model& m, const Geometry& g, double nominal, double kelvin, Constants& c, std::string& fatal)
{
    c.lgate = g.l + m[Xl];
    // Width per finger; lg and wg in microns feed all the binning and length power laws.
    c.wgate = g.w / g.nf + m[Xw];
    const double lg = c.lg = c.lgate * Micron;
    const double wg = c.wg = c.wgate * Micron;
    const double wl = wg * lg;
    const double lbin = std::pow(lg, m[Lbinn]);
    const double wbin = std::pow(wg, m[Wbinn]);
    // The depletion-mode device's own defaults of a few values.
    const auto base = [&m](std::size_t k) {
        // Only a depletion-mode model's parameters that were not given take these defaults.
        if (!m.depletion() || m.given[k])
            return m.bin[k][Base];
        switch (k) {
        case Vfbc:
            return 0.2;
        case Nsubc:
            return 5e16;
        case Nsubp:
            return 1e17;
        case Muesr1:
            return 5e15;
        default:
            return m.bin[k][Base];
        }
    };
    // Each binned parameter is base + L/lbin + W/wbin + A/(lbin·wbin); at lg = wg = 1 um the size
    // terms add unscaled.
    for (std::size_t k = 0; k < BinnedCount; ++k)
        c.p[k] = base(k) + m.bin[k][ByLength] / lbin + m.bin[k][ByWidth] / wbin
            + m.bin[k][ByArea] / (lbin * wbin);
    // p aliases c.p, so the adjustments and unit conversions below change the stored values in
    // place.
    double* p = c.p;
    // The phonon mobility's default is the polarity's.
    if (!m.given[Mueph1])
        p[Mueph1] += m.polarity > 0 ? 25e3 : 9e3;
    if (!m.depletion())
        p[Vfbc] *= 1 + m[Vfbcl] / std::pow(lg, m[Vfbclp]);
    // Converted here once; every later use of these parameters expects SI units.
    p[Nsubc] *= PerCm3;
    p[Nsubp] *= PerCm3;
    p[Nsti] *= PerCm3;
    p[Nover] *= PerCm3;
    p[Nsubpsti1] /= PerCm;
    p[Nsubcsti1] /= PerCm;
    p[Muesti1] /= PerCm;
    p[Vmax] /= PerCm;
    p[Wfc] *= PerCm * PerCm;
    p[Glksd1] /= PerCm;
    p[Glksd2] *= PerCm;
    p[Gleak2] *= PerCm;
    p[Glkb2] *= PerCm;
    p[Gidl1] /= 10;
    p[Gidl2] *= PerCm;
    p[Nfalp] /= PerCm;
    p[Nftrp] *= PerCm * PerCm;

    const double ktnom = nominal;
    // At 300 K the gap falls by 300·(90.25e-6 + 3e-5) ≈ 0.036 from Eg0.
    c.egtnom = p[Eg0] - ktnom * (90.25e-6 + ktnom * 1e-7);
    c.cecox = VacuumPermittivity * m[Kappa];
    c.msc = m[Scp22];
    c.clmmod = 1 + std::pow(lg, m[Clm5]) * m[Clm6];

    // Same form as halfdiffusion for one finger, so a layout at Saref and Sbref gives a stress
    // factor of 1.
    const double lodref = 2 / (1 / (m[Saref] + 0.5 * g.l) + 1 / (m[Sbref] + 0.5 * g.l));
    const double lod = halfdiffusion(g);

    double npext = m[Npext] * PerCm3 * (1 + m[Npextw] / std::pow(wg, m[Npextwp]));
    double mueph1 = p[Mueph1];
    c.nsubp = p[Nsubp];
    c.nsubc = p[Nsubc];
    // The DFM doping replaces nsubc, and shifts nsubp and npext by the same difference. It also
    // scales the phonon mobility by the log of the ratio, all before proximity is added.
    if (m.codfm == 1 && g.nsubcdfmgiven) {
        const double dfm = g.nsubcdfm * PerCm3;
        mueph1 *= g.mphdfm * (std::log(dfm) - std::log(c.nsubc)) + 1;
        c.nsubp += dfm - c.nsubc;
        npext += dfm - c.nsubc;
        c.nsubc = dfm;
    }
    // The well's proximity raises the dopings.
    const double nsubmin = 1e15 * PerCm3, nsubmindelta = 0.01 * PerCm3;
    const double proximity = g.sca + m[Web] * g.scb + m[Wec] * g.scc;
    // Proximity raises each doping, and smoothlower applies the 1e15/cm3 floor nsubmin.
    c.nsubc = smoothlower(c.nsubc + m[Nsubcwpe] * PerCm3 * proximity, nsubmin, nsubmindelta);
    c.nsubp = smoothlower(c.nsubp + m[Nsubpwpe] * PerCm3 * proximity, nsubmin, nsubmindelta);
    npext = smoothlower(npext + m[Npextwpe] * PerCm3 * proximity, nsubmin, nsubmindelta);

    c.muecb0 = p[Muecb0] * std::pow(lg, m[Muecb0lp]);
    c.muecb1 = p[Muecb1] * std::pow(lg, m[Muecb1lp]);
    const double muepwd = m[Muepwd] * Micron, muepld = m[Muepld] * Micron;
    const double mueph = mueph1 * (1 + m[Muephw] / std::pow(wg + muepwd, m[Muepwp]))
        * (1 + m[Muephl] / std::pow(lg + muepld, m[Mueplp])) * (1 + m[Muephw2] / std::pow(wg, m[Muepwp2]))
        * (1 + m[Muephl2] / std::pow(lg, m[Mueplp2])) * (1 + m[Muephs] / std::pow(wl, m[Muepsp]));
    c.mueph = mueph * stressfactor(p[Muesti1], p[Muesti2], p[Muesti3], lod, lodref);
    c.muesr
        = m[Muesr0] * (1 + m[Muesrl] / std::pow(lg, m[Mueslp])) * (1 + m[Muesrw] / std::pow(wg, m[Mueswp]));

    {
        const double t1 = std::pow(lg, m[Ndeplp]);
        const double t2 = std::pow(wg, m[Ndepwp]);
        // The 1e-8 floor keeps the denominators positive; with Ndepl and Ndepw zero both factors
        // are 1.
        const double t3 = std::max(t1 + m[Ndepl], 1e-8);
        const double t4 = std::max(t2 + m[Ndepw], 1e-8);
        c.ndepoesi = p[Ndep] * t1 / t3 * t2 / t4 / SiliconPermittivity;
    }
    c.ninvoesi = p[Ninv] / SiliconPermittivity;
    c.ninvd = m[Ninvd] * (1 + m[Ninvdl] / std::pow(lg, m[Ninvdlp]));

    const double dl = m[Xld] + m[Ll] / std::pow(PerCm, m[Lln]) / std::pow(c.lgate + m[Lld], m[Lln]);
    const double dw = m[Xwd] + m[Wl] / std::pow(PerCm, m[Wln]) / std::pow(c.wgate + m[Wld], m[Wln]);
    // Both ends lose dl, so leff = lgate − 2·dl.
    c.leff = c.lgate - 2 * dl;
    // Returns before any temperature-dependent value is set.
    if (c.leff <= 1e-9) {
        fatal = "the effective channel length is below 1 nm";
        return;
    }
    c.lgatesm = c.lgate + m[Wl1] / std::pow(wl, m[Wl1p]);
    c.dvthsm = p[Wl2] / std::pow(wl, m[Wl2p]);
    c.wsti = p[Wsti] * (1 + m[Wstil] / std::pow(c.lgatesm * Micron, m[Wstilp]))
        * (1 + m[Wstiw] / std::pow(wg, m[Wstiwp]));
    c.weff = c.wgate - 2 * dw;
    if (c.weff <= 0) {
        fatal = "the effective channel width is not positive";
        return;
    }
    c.nf = g.nf;
    // Total width over all fingers, used by the charges, fringe capacitance, junction split and
    // series resistances.
    c.weffnf = c.weff * g.nf;

    // The pocket's doping by the gate length, and the channel's mean doping.
    if (m[Nsubpfac] < 1) {
        // t rises linearly in lg, from 2·Nsubpfac − 1 at lg 0 to 1 at lg = Nsubpl. It is then
        // smoothly capped at 1 and floored at Nsubpfac: for Nsubpfac 0.5 and Nsubpl 0.1, lg 0.05
        // gives 0.5 and lg 0.2 is held at 1.
        double t = 2 * (1 - m[Nsubpfac]) / m[Nsubpl] * lg + 2 * m[Nsubpfac] - 1;
        t = smoothupper(t, 1, m[Nsubpdlt]);
        t = smoothlower(t, m[Nsubpfac], m[Nsubpdlt]);
        c.nsubp *= t;
    }
    const double nsubpp = c.nsubp * (1 + m[Nsubpw] / std::pow(wg, m[Nsubpwp]));
    const double nsubps = nsubpp * stressfactor(p[Nsubpsti1], p[Nsubpsti2], p[Nsubpsti3], lod, lodref);
    {
        const double t2
            = (1 + m[Nsubcw] / std::pow(wg, m[Nsubcwp])) * (1 + m[Nsubcw2] / std::pow(wg, m[Nsubcwp2]));
        const double t3 = m[Nsubcmax] * PerCm3 / c.nsubc;
        // The width factor is smoothly capped at Nsubcmax/nsubc, keeping nsubc near or below
        // Nsubcmax.
        c.nsubc *= smoothupper(t2, t3, 0.01);
    }
    c.nsubc *= stressfactor(p[Nsubcsti1], p[Nsubcsti2], p[Nsubcsti3], lod, lodref);
    if (c.nsubc <= 0)
        c.nsubc = 1e15 * PerCm3;
    const double lp = c.lp = m.depletion() && !m.given[Lp] ? 0 : m[Lp];
    // Length-weighted mean of channel and pocket doping. For lgate 100 nm, lp 20 nm, nsubc 1e23
    // and nsubps 3e23 it is 1.4e23. A gate no longer than lp extrapolates past nsubps.
    double nsub = c.lgate > lp ? (c.nsubc * (c.lgate - lp) + nsubps * lp) / c.lgate
                               : nsubps + (nsubps - c.nsubc) * (lp - c.lgate) / lp;
    {
        const double t3 = smoothzero(0.5 * c.lgate - lp, 1e-8 / PerCm);
        const double t1 = std::max(0.0, m[Lpext]);
        // The pocket extension adds the harmonic combination of half the free length and Lpext,
        // times the excess doping per gate length.
        nsub += t3 * t1 / (t3 + t1) * (npext - c.nsubc) / c.lgate;
    }
    c.nsub = nsub;
    c.qnsub = ElementaryCharge * nsub;
    c.qnsubesi = c.qnsub * SiliconPermittivity;
    // Only a gate whose pockets overlap (lgate ≤ 2·lp) has a pocket overlap potential.
    const double ptovr0 = c.lgate <= 2 * lp
        ? std::log((2 * nsubps - (nsubps - c.nsubc) * c.lgate / lp - c.nsubc) / c.nsubc)
        : 0;
    const double vmax0
        = (1 + m[Vover] / std::pow(lg, m[Voverp])) * (1 + m[Vovers] / std::pow(wl, m[Voversp]));
    c.pb20 = 2 / Beta300 * std::log(nsub / IntrinsicDensity300);
    c.pb2c = 2 / Beta300 * std::log(c.nsubc / IntrinsicDensity300);
    c.cnstpgd = std::pow(1 + 1 / lg, m[Pgd4]) * p[Pgd1];

    {
        // CODDLT 1 moves the default slope and intercept as it moves the form.
        const double slope = m.orelse(Ddltslp, m.coddlt == 0 ? 0 : 10);
        const double intercept = m.orelse(Ddltict, m.coddlt == 0 ? 10 : 0);
        const double t1 = m.coddlt == 0 ? slope * lg + intercept : slope * lg;
        // CODDLT 0 with default slope 0 and intercept 10 and Ddltmax 10 gives t1 10 and ddlt
        // 100/20 + 1 = 6. Large t1 approaches Ddltmax + 1.
        c.ddlt = m.coddlt == 0 ? t1 * m[Ddltmax] / (t1 + m[Ddltmax]) + 1
                               : t1 * m[Ddltmax] / (t1 + m[Ddltmax]) + intercept + 1e-50;
    }
    const double gdld = m[Gdld] * Micron;
    c.ptl0 = m[Ptl] * std::pow(lg, -m[Ptlp]);
    c.pt40 = m[Pt4] * std::pow(lg, -m[Pt4p]);
    c.gdl0 = m[Gdl] * std::pow(lg + gdld, -m[Gdlp]);

    // The substrate current's dependences on the size; the lengths of the model's terms in cm.
    {
        const double w = std::pow(c.weff, m[Svgswp]);
        c.vg2const = p[Svgs] * (1 + m[Svgsl] / std::pow(PerCm * c.lgate, m[Svgslp]))
            * (w / (w + m[Svgsw] / std::pow(PerCm, m[Svgswp])));
        c.xvbs = p[Svbs] * (1 + m[Svbsl] / std::pow(PerCm * c.lgate, m[Svbslp]));
        c.xgate = m[Slg] / PerCm * (1 + m[Slgl] / std::pow(PerCm * c.lgate, m[Slglp]));
        c.xsub1 = p[Sub1] * (1 + m[Sub1l] / std::pow(PerCm * c.lgate, m[Sub1lp]));
        c.xsub2 = p[Sub2] * (1 + m[Sub2l] / PerCm / c.lgate);
    }

    // At the temperature.
    c.kelvin = kelvin;
    const double beta = c.beta = ElementaryCharge / (BoltzmannConstant * kelvin);
    c.betainverse = 1 / beta;
    const double betatnom = ElementaryCharge / (BoltzmannConstant * ktnom);
    const double tratio = c.tratio = kelvin / ktnom;
    c.eg = c.egtnom - p[Bgtmp1] * (kelvin - ktnom) - p[Bgtmp2] * (kelvin * kelvin - ktnom * ktnom);
    // At kelvin = nominal both factors are 1, so nin equals IntrinsicDensity300.
    c.nin
        = IntrinsicDensity300 * std::pow(tratio, 1.5) * std::exp(-c.eg / 2 * beta + c.egtnom / 2 * betatnom);
    {
        const double t1 = 1 / kelvin, t2 = 1 / ktnom;
        const double gap = c.egtnom + m[Egig] + m[Igtemp2] * (t1 - t2) + m[Igtemp3] * (t1 * t1 - t2 * t2);
        c.egp12 = std::sqrt(gap);
        c.egp32 = gap * c.egp12;
    }
    c.mphn0 = std::pow(tratio, p[Muetmp]) / c.mueph;
    c.mphn1 = c.mphn0 * m[Mueph0];
    c.ptovr = ptovr0 / beta;
    // At the nominal temperature the divisor is 1.8 + 0.4 + 0.1 = 2.3, whatever Vtmp is.
    c.vmax = vmax0 * p[Vmax] / (1.8 + 0.4 * tratio + 0.1 * tratio * tratio - p[Vtmp] * (1 - tratio));
    c.cnst0 = std::sqrt(2 * SiliconPermittivity * ElementaryCharge * nsub / beta);
    c.cnst1 = (c.nin / nsub) * (c.nin / nsub);
    c.pb2 = 2 / beta * std::log(nsub / c.nin);
    // Runs after cnst0 and cnst1 above, which it overwrites for a depletion device.
    if (m.depletion())
        dopedlayer(m, c);
    // With Nover zero, pb2over and cnst0over keep their previous values.
    if (p[Nover] != 0) {
        c.pb2over = 2 / beta * std::log(p[Nover] / c.nin);
        c.cnst0over = std::sqrt(2 * SiliconPermittivity * ElementaryCharge * p[Nover] / beta);
    }
    c.cfrng = OxidePermittivity / (std::acos(-1.0) / 2) * c.weffnf * std::log(1 + m[Tpoly] / m[Tox]);
    c.wdpl = std::sqrt(2 * SiliconPermittivity / ElementaryCharge / nsub);
    c.wdplp = std::sqrt(2 * SiliconPermittivity / ElementaryCharge / c.nsubp);

    // The junctions: saturation currents scaled by the band gap's change, capacitances by their
    // temperature coefficients.
    const double rise = kelvin - ktnom;
    // Zero at the nominal temperature, where ln(tratio) is also 0, so js = Js0 and jssw = Js0sw.
    const double gap = c.egtnom * betatnom - c.eg * beta;
    const double js = p[Js0] * std::exp((gap + m[Xti] * std::log(tratio)) / p[Nj]);
    const double jssw = p[Js0sw] * std::exp((gap + m[Xti] * std::log(tratio)) / m[Njsw]);
    const double js2 = p[Js0] * std::exp((gap + m[Xti2] * std::log(tratio)) / p[Nj]);
    const double jssw2 = p[Js0sw] * std::exp((gap + m[Xti2] * std::log(tratio)) / m[Njsw]);
    c.nvtminverse = beta / p[Nj];
    c.exptemp = std::exp((tratio - 1) * m[Ctemp]);
    c.cisb = m[Cisb];
    c.cvb = m[Cvb];
    c.cvbk = m[Cvbk];
    c.divx = m[Divx];
    const auto junction = [&](double area, double perimeter, double tcbottom, double tcside, double tcedge) {
        Junction j;
        j.saturation = area * js + perimeter * jssw;
        j.saturation2 = area * js2 + perimeter * jssw2;
        // The 1e-50 keeps the division finite when both saturation currents are zero.
        j.linear = p[Nj] / beta * std::log(p[Vdiffj] * tratio * tratio / (j.saturation + 1e-50) + 1);
        j.linearexp = std::exp(j.linear * c.nvtminverse);
        // A perimeter past the gate's width has a sidewall beside the gate edge's.
        const bool side = perimeter > c.weffnf;
        j.zero[0] = m[Cj] * area * (1 + tcbottom * rise);
        j.zero[1] = side ? m[Cjsw] * (perimeter - c.weffnf) * (1 + tcside * rise) : 0;
        j.zero[2] = m[Cjswg] * (side ? c.weffnf : perimeter) * (1 + tcedge * rise);
        j.phi[0] = m[Pb];
        j.phi[1] = m[Pbsw];
        j.phi[2] = m[Pbswg];
        j.grading[0] = m[Mj];
        j.grading[1] = m[Mjsw];
        j.grading[2] = m[Mjswg];
        return j;
    };
    c.source = junction(g.as, g.ps, m[Tcjbs], m[Tcjbssw], m[Tcjbsswg]);
    c.drain = junction(g.ad, g.pd, m[Tcjbd], m[Tcjbdsw], m[Tcjbdswg]);

    // The series resistances: of the sheet and of the width.
    double rd = 0, rs = 0;
    if (m[Rsh] > 0) {
        rd += m[Rsh] * g.nrd;
        rs += m[Rsh] * g.nrs;
    }
    if (m[Rd] > 0)
        rd += m[Rd] / c.weffnf;
    if (m[Rs] > 0)
        rs += m[Rs] / c.weffnf;
    // A negative selector stores conductances and a positive one stores resistances. Selector 1
    // marks them inside when either is nonzero, and 2 sets drainshare. Zero sets none of these
    // fields.
    const int32_t corsrd = m.seriesselector();
    if (corsrd < 0) {
        c.gdrain = rd > 0 ? 1 / rd : 0;
        c.gsource = rs > 0 ? 1 / rs : 0;
    } else if (corsrd > 0) {
        c.seriesinside = corsrd == 1 && (rd > 0 || rs > 0);
        c.seriesdrain = rd;
        c.seriessource = rs;
        c.drainshare = corsrd == 2 ? rd : 0;
        if (m.thermalnoise()) {
            c.noisedrain = rd > 0 ? 1 / rd : 0;
            c.noisesource = rs > 0 ? 1 / rs : 0;
        }
    }

    // True only when Qme2 is nonzero and Qme1 or Qme3 is nonzero.
    c.qme = !(((m[Qme1] == 0 && m[Qme3] == 0) || m[Qme2] == 0));
    // For polarity 1 or −1 the default gives −5 after multiplying by the polarity again.
    c.vgsmin = m.polarity * m.orelse(Vgsmin, -5.0 * m.polarity);
}

} // namespace nerith::hisim2
