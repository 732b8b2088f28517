/*
 * Resolves one instance's geometry against its model into the `Sized` record the HiSIM_HV
 * equations read. `size` copies the geometry, converts the model's cm-based values through
 * `units`, and evaluates the binned parameters with `bin` at the gate's length and width in um. It
 * then derives mobility, doping, effective dimensions, contact and drift resistances, body and
 * gate conductances, substrate-current and thermal values, in an order where later steps read
 * earlier results. `halfdiffusion` and `stress` give the layout stress factor applied to the
 * phonon mobility and the pocket doping. A non-positive effective length or width sets `fatal` and
 * returns early, leaving every later field as it was.
 */
#include "engines/nerith/devices/hisimhv/size.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nerith::hisimhv {

namespace {

constexpr double Um = 1e6; // um per m
constexpr double Cm = 1e2; // cm per m

// The size-dependent values at the bin's length and width factors, converted to SI units.
void bin(const Model& m, double lbin, double wbin, double* p)
{
    // Each binned value is its base plus length, width and area terms over the factors; e.g. base
    // 1, ByLength 2, lbin 4 and the other terms 0 give 1.5.
    for (std::size_t k = 0; k < BinnedCount; ++k) {
        const double* b = m.bin[k];
        p[k] = b[Base] + b[ByLength] / lbin + b[ByWidth] / wbin + b[ByArea] / (lbin * wbin);
    }
    // The scalings run after the evaluation loop has overwritten every entry, so each value is
    // scaled exactly once per call.
    for (Value per_cm3 : { Nsubc, Nsubp, Nsti, Nover, Novers, Npext })
        p[per_cm3] *= 1e6;
    for (Value per_cm : { Nsubpsti1, Muesti1, Ndep, Ninv, Vmax, Glksd1, Nfalp, Rd22, Rd23, Rd24, Rdvd, Rth0 })
        p[per_cm] /= Cm;
    for (Value by_cm : { Glksd2, Gleak2, Glkb2, Fn2, Gidl2 })
        p[by_cm] *= Cm;
    for (Value by_cm2 : { Wfc, Nftrp })
        p[by_cm2] *= Cm * Cm;
    p[Gidl1] /= std::sqrt(Cm);
    p[Vfbover] = -p[Vfbover];
}

ModelUnits units(const Model& m)
{
    ModelUnits u;
    // Each coefficient is divided by 100 raised to its own exponent; e.g. LLN 2 divides LL by 1e4.
    u.ll = m[Ll] / std::pow(Cm, m[Lln]);
    u.wl = m[Wl] / std::pow(Cm, m[Wln]);
    u.svgsl = m[Svgsl] / std::pow(Cm, m[Svgslp]);
    u.svgsw = m[Svgsw] / std::pow(Cm, m[Svgswp]);
    u.svbsl = m[Svbsl] / std::pow(Cm, m[Svbslp]);
    u.slgl = m[Slgl] / std::pow(Cm, m[Slglp]);
    u.sub1l = m[Sub1l] / std::pow(Cm, m[Sub1lp]);
    u.slg = m[Slg] / Cm;
    u.sub2l = m[Sub2l] / Cm;
    u.rdtemp1 = m[Rdtemp1] / Cm;
    u.rdtemp2 = m[Rdtemp2] / Cm;
    u.rdvdtemp1 = m[Rdvdtemp1] / Cm;
    u.rdvdtemp2 = m[Rdvdtemp2] / Cm;
    u.nsubsub = m[Nsubsub] * 1e6;
    u.glksd3 = m[Glksd3] * Cm;
    u.gleak4 = m[Gleak4] * Cm;
    u.gleak5 = m[Gleak5] * Cm;
    u.gleak7 = m[Gleak7] / (Cm * Cm);
    u.cit = m[Cit] * Cm * Cm;
    u.ovslp = m[Ovslp] / Cm;
    u.dly3 = m[Dly3] / (Cm * Cm);
    u.cth0 = m[Cth0] * Cm;
    u.rdrmue = m[Rdrmue] / (Cm * Cm);
    u.rdrvmax = m[Rdrvmax] / Cm;
    // The depletion-mode layer's density is held to its range.
    u.ndepm = std::clamp(m[Ndepm], 5e15, 2e17) * 1e6;
    u.depvmax = m[Depvmax] / Cm;
    return u;
}

// Half the distance of the gate to the isolation's edges, averaged over the fingers as their
// inverse; 0 where the layout does not give it.
double halfdiffusion(const Geometry& g)
{
    // Returns 0 unless SA and SB are positive and the device has either one finger or several with
    // a positive SD; `stress` then gives 1.
    if (!(g.sa > 0 && g.sb > 0 && (g.nf == 1 || (g.nf > 1 && g.sd > 0))))
        return 0;
    double sum = 0;
    // Finger i lies i pitches further from both edges, and the result is the harmonic mean of the
    // 2 nf distances; e.g. one finger, SA = SB = 1 um, L = 2 um gives 2 um.
    for (int i = 0; i < g.nf; ++i) {
        const double pitch = i * (g.sd + g.l);
        sum += 1 / (g.sa + 0.5 * g.l + pitch) + 1 / (g.sb + 0.5 * g.l + pitch);
    }
    return 2 * g.nf / sum;
}

// The stress of the isolation's edges at half distance `lod` against that of the reference
// layout, as factor 1 + t1 (p1 / lod)^p3 over the reference's.
double stress(double lod, double lodref, double p1, double p2, double p3)
{
    if (!(lod > 0))
        return 1;
    const double t1 = 1 / (1 + p2);
    return (1 + t1 * std::pow(p1 / lod, p3)) / (1 + t1 * std::pow(p1 / lodref, p3));
}

} // namespace

double driftfactor(const Model& m, double ldrift1, double ldrift2)
{
    // Each drift length in um scales its slope, and its intercept is added; the two linear factors
    // multiply.
    return (ldrift1 * m[Rdslp1] * Um + m[Rdict1]) * (ldrift2 * m[Rdslp2] * Um + m[Rdict2]);
}

double roughdrainresistance(const Model& m, const Geometry& g)
{
    // Sheet resistance over the drain's squares on every finger, plus RD and RDVD scaled by the
    // drift factor.
    return m[Rsh] * g.nrd * g.nf + (m[Rd] + m[Rdvd]) * driftfactor(m, g.ldrift1, g.ldrift2);
}

void size(const Model& m, const Geometry& g, Sized& s, std::string& fatal)
{
    s.g = g;
    s.u = units(m);
    s.ktnom = m[Tnom] + 273.15;
    // The width is per finger; W is shared among NF fingers.
    const double lgate = g.l + m[Xl], wgate = g.w / g.nf + m[Xw];
    s.lgate = lgate;
    s.wgate = wgate;
    const double lg = lgate * Um, wg = wgate * Um, wl = wg * lg;
    s.lg = lg;
    s.wg = wg;
    double* p = s.p;
    bin(m, std::pow(lg, m[Lbinn]), std::pow(wg, m[Wbinn]), p);
    // Version 1 gives a drain whose resistance is RDVD's alone a vanishing RD, which makes RDS and
    // RDVD's size terms count.
    if (m.generation == 1 && (m.corsrd == 1 || m.corsrd == 3) && p[Rd] == 0 && roughdrainresistance(m, g) > 0)
        p[Rd] = 1e-50;

    // Keeps XPDV times XLDLD at most 1; e.g. XLDLD 0.5 and XPDV 3 give a product of 1.5, so xpdv
    // becomes 2.
    s.xpdv = m[Xpdv] * m[Xldld] > 1 ? 1 / m[Xldld] : m[Xpdv];
    s.cordrift = m.cordrift != 0 && p[Nover] != 0;
    // Quantum effects are enabled only when QME2 is nonzero and QME1 or QME3 is nonzero, so qme12
    // never divides by zero.
    s.qme = !((m[Qme1] == 0 && m[Qme3] == 0) || m[Qme2] == 0);
    s.qme12 = s.qme ? m[Qme1] / (m[Qme2] * m[Qme2]) : 0;

    s.egtnom = p[Eg0] - s.ktnom * (90.25e-6 + s.ktnom * 1e-7);
    s.cecox = VacuumPermittivity * m[Kappa];
    s.msc = m[Scp22];
    s.clmmod = 1 + std::pow(lg, m[Clm5]) * m[Clm6];

    const double lodref = 2 / (1 / (m[Saref] + 0.5 * g.l) + 1 / (m[Sbref] + 0.5 * g.l));
    const double lod = halfdiffusion(g);

    double npext = p[Npext];
    s.mueph1 = p[Mueph1];
    s.nsubp = p[Nsubp];
    s.nsubc = p[Nsubc];
    // The old channel doping is read before it is replaced: the mobility is scaled by the log of
    // the doping ratio, and the pocket and extension dopings are shifted by the same difference.
    if (m.codfm == 1 && g.nsubcdfmgiven) {
        const double dfm = g.nsubcdfm * 1e6;
        s.mueph1 *= m[Mphdfm] * (std::log(dfm) - std::log(s.nsubc)) + 1;
        s.nsubp += dfm - s.nsubc;
        npext += dfm - s.nsubc;
        s.nsubc = dfm;
    }
    const double mueph = s.mueph1 * (1 + m[Muephw] / std::pow(wg, m[Muepwp]))
        * (1 + m[Muephl] / std::pow(lg, m[Mueplp])) * (1 + m[Muephs] / std::pow(wl, m[Muepsp]));
    s.mueph = mueph * stress(lod, lodref, p[Muesti1], p[Muesti2], p[Muesti3]);
    s.muesr
        = m[Muesr0] * (1 + m[Muesrl] / std::pow(lg, m[Mueslp])) * (1 + m[Muesrw] / std::pow(wg, m[Mueswp]));

    const double lgndep = std::pow(lg, m[Ndeplp]);
    s.ndepoesi = p[Ndep] * lgndep / (lgndep + m[Ndepl]) / SiliconPermittivity;
    s.ninvoesi = p[Ninv] / SiliconPermittivity;
    s.ninvd0 = m[Ninvd] * (1 + m[Ninvdw] / std::pow(wg, m[Ninvdwp]));

    // The metallurgical channel.
    const double lshift = s.u.ll / std::pow(lgate + m[Lld], m[Lln]);
    const double wshift = s.u.wl / std::pow(wgate + m[Wld], m[Wln]);
    s.leff = lgate - (m[Xld] + lshift + m[Xldld] + lshift);
    // Returning here leaves the width, doping and resistance values unset for this call.
    if (s.leff <= 0) {
        fatal = "effective channel length is negative or 0";
        return;
    }
    s.lgatesm = lgate + m[Wl1] / std::pow(wl, m[Wl1p]);
    s.dvthsm = p[Wl2] / std::pow(wl, m[Wl2p]);
    s.wsti = p[Wsti] * (1 + m[Wstil] / std::pow(s.lgatesm * Um, m[Wstilp]))
        * (1 + m[Wstiw] / std::pow(wg, m[Wstiwp]));
    s.weff = wgate - 2 * (m[Xwd] + wshift);
    s.weffld = wgate - 2 * (m[Xwdld] + wshift);
    s.weffcv = wgate - 2 * (m[Xwdc] + wshift);
    if (s.weff <= 0) {
        fatal = "effective channel width is negative or 0";
        return;
    }
    s.weffnf = s.weff * g.nf;
    s.weffcvnf = s.weffcv * g.nf;

    // The doping: the channel's, the pockets' at both ends and their extension.
    const double nsubpp = s.nsubp * (1 + m[Nsubp0] / std::pow(wg, m[Nsubwp]));
    const double nsubps = nsubpp * stress(lod, lodref, p[Nsubpsti1], p[Nsubpsti2], p[Nsubpsti3]);
    s.nsubc *= 1 + m[Nsubcw] / std::pow(wg, m[Nsubcwp]);
    const double lp = m[Lp], nsubc = s.nsubc;
    // A gate longer than LP takes the length-weighted mean; e.g. lgate 1 um, LP 0.1 um, nsubc 1e23
    // and nsubps 2e23 give 1.1e23. A shorter gate extrapolates beyond nsubps.
    double nsub = lgate > lp ? (nsubc * (lgate - lp) + nsubps * lp) / lgate
                             : nsubps + (nsubps - nsubc) * (lp - lgate) / lp;
    // The extension's length is held at 0 or above before its doping difference is spread over the
    // gate.
    const double extension = std::max(0.0, 1 / (1 / (0.5 * lgate - lp) + 1 / m[Lpext]));
    nsub += extension * (npext - nsubc) / lgate;
    s.nsub = nsub;
    s.qnsub = ElementaryCharge * nsub;
    s.qnsubesi = s.qnsub * SiliconPermittivity;
    // The pockets' overlap term is nonzero only for gates up to twice LP.
    s.ptovr0 = lgate <= 2 * lp ? std::log((2 * nsubps - (nsubps - nsubc) * lgate / lp - nsubc) / nsubc) : 0;

    s.costi00 = std::sqrt(2 * ElementaryCharge * p[Nsti] * SiliconPermittivity);
    s.nstip2 = 1 / (p[Nsti] * p[Nsti]);
    s.vmax0 = (1 + p[Vover] / std::pow(lg, m[Voverp])) * (1 + m[Vovers] / std::pow(wl, m[Voversp]));
    s.pb20 = 2 / Beta300 * std::log(nsub / IntrinsicDensity300);
    s.pb2c = 2 / Beta300 * std::log(nsubc / IntrinsicDensity300);
    s.cnstpgd = std::pow(1 + 1 / lg, m[Pgd4]) * p[Pgd1];

    if (g.gateresistance) {
        const double r = m[Rshg] * (g.xgw + s.weff / (3 * g.ngcon)) / (g.ngcon * (lgate - g.xgl) * g.nf);
        // A gate resistance at or below 1e-3 ohm is taken as a conductance of 1e3 times M.
        s.ggate = r > 1e-3 ? g.m / r : g.m * 1e3;
    }

    // The series resistances of the contacts and their dependence on the size.
    s.rd0 = m[Rsh] > 0 ? m[Rsh] * g.nrd : 0;
    s.rs0 = m[Rsh] > 0 ? m[Rsh] * g.nrs : 0;
    constexpr double LargeArgument = 80;
    // Without a positive RD or RS these factors are not written and keep their previous values.
    if (p[Rd] > 0 || p[Rs] > 0) {
        s.rdtemp0 = 1 + m[Rds] / std::pow(wl, m[Rdsp]);
        if (p[Rdvd] != 0) {
            const double t7 = 1 + m[Rdvds] / std::pow(wl, m[Rdvdsp]);
            // The exponent's argument is capped at 80 so the factor stays finite.
            s.rdvdtemp0 = std::exp(std::min(-m[Rdvdl] * std::pow(lg, m[Rdvdlp]), LargeArgument)) * t7;
        }
    }
    if (p[Rd23] != 0) {
        constexpr double delta = 1e-6 / Cm;
        const double t2 = 1 + m[Rd23s] / std::pow(wl, m[Rd23sp]);
        const double t1 = std::exp(std::min(-m[Rd23l] * std::pow(lg, m[Rd23lp]), LargeArgument));
        const double t3 = p[Rd23] * t2 * t1;
        // A smooth maximum of t3 and 0: about t3 when t3 is well above delta, delta when t3 is 0,
        // and still positive when t3 is negative.
        s.rd23 = 0.5 * (t3 + std::sqrt(t3 * t3 + 4 * delta * delta));
    }

    // The drift region.
    s.xmax = std::sqrt(m[Rdrdjunc] * m[Rdrdjunc] + m[Xldld] * m[Xldld]);
    // Both factors divide by NOVER, so they are set only when NOVER is nonzero.
    if (p[Nover] != 0) {
        s.kdep = 2 * SiliconPermittivity / (ElementaryCharge * p[Nover]);
        s.kjunc = 2 * SiliconPermittivity / ElementaryCharge * nsubc / (p[Nover] + nsubc) / p[Nover];
    }
    s.rdrvmaxw = 1 + m[Rdrvmaxw] / std::pow(wg, m[Rdrvmaxwp]);
    s.rdrvmaxl = 1 + m[Rdrvmaxl] / std::pow(lg, m[Rdrvmaxlp]);
    s.rdrmuel = 1 + m[Rdrmuel] / std::pow(lg, m[Rdrmuelp]);

    if (g.bodynetwork) {
        // A body resistance below 1e-3 ohm is taken as a conductance of 1e3 times M; any other
        // resistance adds GBMIN to its inverse, times M.
        const auto conductance = [&](double r) { return r < 1e-3 ? g.m * 1e3 : g.m * (m[Gbmin] + 1 / r); };
        s.gbodypb = conductance(g.rbpb);
        s.gbodyps = conductance(g.rbps);
        s.gbodypd = conductance(g.rbpd);
    }

    // The drain voltage's effective share (CODDLT).
    const double slope = std::max(m[Ddltslp] * lg + (m.coddlt == 0 ? m[Ddltict] : 0), 0.0);
    // The slope saturates at DDLTMAX; e.g. slope 2 and DDLTMAX 4 give 2 x 4 / 6 = 1.33, plus 1
    // when CODDLT is 0.
    s.ddlt = slope * m[Ddltmax] / (slope + m[Ddltmax]) + (m.coddlt == 0 ? 1 : m[Ddltict] + 1e-50);

    // The substrate current.
    const double weffpower = std::pow(s.weff, m[Svgswp]);
    s.vg2const
        = p[Svgs] * (1 + s.u.svgsl / std::pow(lgate, m[Svgslp])) * (weffpower / (weffpower + s.u.svgsw));
    s.xvbs = p[Svbs] * (1 + s.u.svbsl / std::pow(lgate, m[Svbslp]));
    s.xgate = s.u.slg * (1 + s.u.slgl / std::pow(lgate, m[Slglp]));
    s.xsub1 = p[Sub1] * (1 + s.u.sub1l / std::pow(lgate, m[Sub1lp]));
    s.xsub2 = p[Sub2] * (1 + s.u.sub2l / lgate);
    s.subld1 = g.subld1 * (1 + m[Subld1l] / std::pow(lg, m[Subld1lp]));
    s.subld2 = g.subld2 * Cm;
    // Version 1 takes the drain's overlap into the drift region's length unless COLDRIFT is 1.
    s.ldrift = g.ldrift1 + g.ldrift2 + (m.generation == 1 && m.coldrift == 0 ? g.loverld : 0);
    s.ibpc1 = p[Ibpc1] * (1 + m[Ibpc1l] / std::pow(lg, m[Ibpc1lp]));

    // The fringe capacitance over the total effective width, from the poly and oxide thickness
    // ratio.
    s.cfrng = OxidePermittivity / (std::numbers::pi / 2) * s.weffnf * std::log(1 + m[Tpoly] / m[Tox]);
    s.cqyb0 = Um * s.weffnf * m[Xqy1] / std::pow(lg, m[Xqy2]);
    s.ptl0 = m[Ptl] * std::pow(lg, -m[Ptlp]);
    s.pt40 = m[Pt4] * std::pow(lg, -m[Pt4p]);
    s.gdl0 = m[Gdl] * std::pow(lg + m[Gdld] * Um, -m[Gdlp]);

    // The thermal network of the self-heating.
    const double spread = (1 + m[Rth0w] / std::pow(wg, m[Rth0wp])) / std::pow(g.nf, m[Rth0nf]);
    // Thermal resistance falls, and capacitance grows, with M copies and the total effective
    // width.
    s.rthtemp0 = spread / (g.m * s.weffnf);
    s.cth = s.u.cth0 * g.m * s.weffnf;
}

} // namespace nerith::hisimhv
