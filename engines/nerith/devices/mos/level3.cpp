#include "engines/nerith/devices/mos/mosfet.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nerith::mos {

namespace {

// The fit of the depletion width at the drain and source junctions' corners to the junction depth.
constexpr double Width0 = 0.0631353;
constexpr double Width1 = 0.8013292;
constexpr double Width2 = -0.01110777;
// The scale of ETA's static feedback on the threshold (F m).
constexpr double FeedbackScale = 8.15e-22;
// Saturation conductances below this count as none (S).
constexpr double LeastSaturationConductance = 1e-12;

// The square root of the surface potential under the channel, its reciprocal and its derivative by
// vbs, continued into forward bulk bias. One division either way: the evaluation waits on its chain
// of divisions and square roots.
struct SurfaceRoot {
    double phibs, root, inverse, droot;
};
SurfaceRoot surfaceroot(const LevelThreeTerms& t, double phi, double vbs)
{
    if (vbs <= 0) {
        const double phibs = phi - vbs;
        const double root = std::sqrt(phibs);
        const double inverse = 1 / root;
        return { phibs, root, inverse, -0.5 * inverse };
    }
    const double stretch = 1 + vbs * t.halfinvphi;
    const double root = t.rootphi / stretch;
    const double phibs = root * root;
    return { phibs, root, stretch * t.invrootphi, -phibs * t.halfinvphirootphi };
}

// The short-channel factor of the bulk charge and its derivative by vbs: the share of the channel's
// depletion charge the junctions at its ends do not take.
struct ShortChannel {
    double factor = 1;
    double dvb = 0;
};
ShortChannel shortchannel(const Model& m, const Scaled& at, const SurfaceRoot& s)
{
    if (m.xj == 0 || at.xd == 0)
        return {};
    const LevelThreeTerms& t = at.three;
    // The depletion width over the junction depth, u, gives argc = u / (1 + u) and
    // argb = sqrt(1 - argc^2) = sqrt(1 + 2u) / (1 + u): the root and one division for 1 / (1 + u)
    // and 1 / (1 + 2u) run side by side, argb has no cancellation where argc nears 1, and the factor
    // waits on the root for a product and a difference only.
    const double wponxj = t.xdonxj * s.root;
    const double wconxj = Width0 + Width1 * wponxj + Width2 * wponxj * wponxj;
    const double arga = wconxj + t.ldonxj;
    const double stretch = 1 + wponxj;
    const double spread = 1 + wponxj + wponxj;
    const double root = std::sqrt(spread);
    const double onproduct = 1 / (stretch * spread);
    const double argc = wponxj * spread * onproduct;
    const double argb = root * spread * onproduct;
    const double dwpdvb = t.xdonxj * s.droot;
    const double dadvb = (Width1 + Width2 * (wponxj + wponxj)) * dwpdvb;
    // -argc^2 (1 - argc) / argb times the root's relative slope; (1 - argc) / argb = 1 / sqrt(1 + 2u).
    const double dbdvb = -argc * argc * root * stretch * onproduct * s.droot * s.inverse;
    const double spanned = t.xjonxl * arga * spread * onproduct;
    return { 1 + t.xjonxl * t.ldonxj - spanned * root, -t.xjonxl * (dadvb * argb + arga * dbdvb) };
}

// How much the channel shortens near and in saturation, and its derivatives.
struct Saturation {
    double delxl = 0, dldvd = 0, ddldvg = 0, ddldvd = 0, ddldvb = 0;
};

} // namespace

LevelThreeTerms levelthreeterms(const Model& m, const Scaled& at)
{
    LevelThreeTerms t;
    const double leff = at.leff;
    t.feedback = FeedbackScale * m.eta / (at.coxarea * leff * leff * leff);
    t.narrowing = m.delta * 0.5 * std::numbers::pi * SiliconPermittivity / at.coxarea / at.weff;
    t.fastsurface = ElectronCharge * m.nfs * 1e4 / at.coxarea;
    t.xjonxl = m.xj != 0 ? m.xj / leff : 0;
    t.ldonxj = m.xj != 0 ? m.ld / m.xj : 0;
    t.xdonxj = m.xj != 0 ? at.xd / m.xj : 0;
    t.rootphi = std::sqrt(at.phi);
    t.invrootphi = 1 / t.rootphi;
    t.halfinvphi = 0.5 / at.phi;
    t.halfinvphirootphi = 0.5 / (at.phi * t.rootphi);
    t.invleff = 1 / leff;
    t.vcritical = leff * m.vmax / (at.mobility * 1e-4);
    t.invvcritical = m.vmax > 0 ? 1 / t.vcritical : 0;
    return t;
}

// Hot, with the rest of a Newton iteration's MOSFET and matrix code (newton.cpp).
[[gnu::hot]] DrainCurrent level3current(const Model& m, const Scaled& at, double vgs, double vds, double vbs)
{
    DrainCurrent c;
    const LevelThreeTerms& t = at.three;
    const double leff = at.leff;
    const double eta = t.feedback;
    const SurfaceRoot s = surfaceroot(t, at.phi, vbs);
    const ShortChannel sc = shortchannel(m, at, s);

    // Body effect, narrow width and static feedback on the threshold. The short-channel factor,
    // the end of the longest chain, is multiplied in last. The body factor is gamma times it over
    // 4 sqrt(phibs), so its slope needs no division by either.
    const double gammas = at.gamma * sc.factor;
    const double bodyslope = 0.25 * at.gamma * s.inverse;
    const double narrow = t.narrowing;
    const double fbody = narrow + bodyslope * sc.factor;
    const double dfbdvb = bodyslope * (sc.dvb - sc.factor * s.droot * s.inverse);
    const double qbonco = narrow * s.phibs + at.gamma * s.root * sc.factor;
    const double dqbdvb = gammas * s.droot + at.gamma * sc.dvb * s.root - narrow;
    const double vth = at.vbi - eta * vds + qbonco;
    const double dvtdvd = -eta;
    const double dvtdvb = dqbdvb;

    // Weak inversion joins strong inversion above von when fast surface states are given.
    double von = vth;
    double xn = 0;
    double dxndvb = 0;
    double dvodvd = 0;
    double dvodvb = 0;
    if (m.nfs != 0) {
        const double csonco = t.fastsurface;
        const double halfinvphibs = 0.5 * s.inverse * s.inverse;
        const double cdonco = qbonco * halfinvphibs;
        xn = 1 + csonco + cdonco;
        von = vth + at.vt * xn;
        dxndvb = (dqbdvb - 2 * qbonco * s.droot * s.inverse) * halfinvphibs;
        dvodvd = dvtdvd;
        dvodvb = dvtdvb + at.vt * dxndvb;
    } else if (vgs <= von) {
        c.von = von;
        return c;
    }
    c.von = von;

    // Mobility modulation by the gate voltage.
    const double vgsx = std::max(vgs, von);
    const double overdrive = vgsx - vth;
    const double onfg = 1 + m.theta * overdrive;
    const double fgate = 1 / onfg;
    const double onfbdy = 1 / (1 + fbody);
    const double dfgdvg = -m.theta * fgate * fgate;
    const double dfgdvd = -dfgdvg * dvtdvd;
    const double dfgdvb = -dfgdvg * dvtdvb;

    // Saturation voltage, with velocity saturation when VMAX is given: its voltage is L VMAX over
    // the modulated mobility.
    double vdsat = overdrive * onfbdy;
    double dvsdvg;
    double dvsdvd;
    double dvsdvb;
    double vdsc = 0;
    double onvdsc = 0;
    if (m.vmax <= 0) {
        dvsdvg = onfbdy;
        dvsdvd = -dvsdvg * dvtdvd;
        dvsdvb = -dvsdvg * dvtdvb - vdsat * dfbdvb * onfbdy;
    } else {
        // vdsat = arga + vdsc - sqrt(arga^2 + vdsc^2) of arga = overdrive / (1 + fbody), taken
        // times 1 + fbody: the root need not wait for the division.
        vdsc = t.vcritical * onfg;
        onvdsc = t.invvcritical * fgate;
        const double arga = overdrive * onfbdy;
        const double scaled = vdsc * (1 + fbody);
        const double root = std::sqrt(overdrive * overdrive + scaled * scaled);
        const double onroot = 1 / root;
        vdsat = (overdrive + scaled - root) * onfbdy;
        const double dvsdga = (1 - overdrive * onroot) * onfbdy;
        dvsdvg = dvsdga - (1 - scaled * onroot) * vdsc * dfgdvg * onfg;
        dvsdvd = -dvsdvg * dvtdvd;
        dvsdvb = -dvsdvg * dvtdvb - arga * dvsdga * dfbdvb;
    }
    c.vdsat = vdsat;

    const double vdsx = std::min(vds, vdsat);
    double beta = at.beta * fgate;
    if (vdsx == 0) {
        c.gds = beta * overdrive;
        if (m.nfs != 0 && vgs < von)
            c.gds *= std::exp((vgs - von) / (at.vt * xn));
        return c;
    }
    const bool saturated = vds > vdsat;

    // Current factors in the linear region, with the mobility's dependence.
    const double cdo = overdrive - 0.5 * (1 + fbody) * vdsx;
    const double dcodvb = -dvtdvb - 0.5 * dfbdvb * vdsx;
    const double cdnorm = cdo * vdsx;
    const double cd1 = at.beta * cdnorm;
    double cdrain = beta * cdnorm;
    double gm = beta * vdsx + dfgdvg * cd1;
    double gds = beta * (saturated ? -dvtdvd * vdsx : overdrive - (1 + fbody + dvtdvd) * vdsx) + dfgdvd * cd1;
    double gmbs = beta * dcodvb * vdsx + dfgdvb * cd1;

    // Velocity saturation.
    double fdrain = 0;
    double dfddvg = 0;
    double dfddvd = 0;
    double dfddvb = 0;
    if (m.vmax > 0) {
        fdrain = 1 / (1 + vdsx * onvdsc);
        const double fd2 = fdrain * fdrain;
        const double arga = fd2 * vdsx * onvdsc * onfg;
        dfddvg = -dfgdvg * arga;
        dfddvd = saturated ? -dfgdvd * arga : -dfgdvd * arga - fd2 * onvdsc;
        dfddvb = -dfgdvb * arga;
        gm = fdrain * gm + dfddvg * cdrain;
        gds = fdrain * gds + dfddvd * cdrain;
        gmbs = fdrain * gmbs + dfddvb * cdrain;
        cdrain *= fdrain;
        beta *= fdrain;
    }

    // Channel length modulation: the length the channel loses in saturation (or, with BADMOS3
    // off, smoothly below it too).
    const double alpha = at.xd * at.xd;
    const bool badmos3 = at.badmos3;
    bool shortened = false;
    Saturation sat;
    if (!saturated) {
        if (m.vmax <= 0 && alpha != 0 && !badmos3) {
            const double onvdsat = 1 / vdsat;
            const double ratio = vds * onvdsat;
            const double full = std::sqrt(m.kappa * alpha * vdsat / 8);
            const double cube = full * ratio * ratio * ratio;
            sat.dldvd = 4 * cube * onvdsat;
            sat.delxl = cube * ratio;
            sat.ddldvd = -sat.dldvd;
            shortened = true;
        }
    } else if (m.vmax <= 0) {
        const double beyond = badmos3 ? vds - vdsat : vds - vdsat + vdsat / 8;
        sat.delxl = std::sqrt(m.kappa * alpha * beyond);
        sat.dldvd = 0.5 * sat.delxl / beyond;
        sat.ddldvd = -sat.dldvd;
        shortened = true;
    } else if (alpha != 0) {
        // The saturation field kappa cdsat / (L gdsat). Unless gdsat is held at its least, cdsat / gdsat
        // is vdsc / (1 - fdrain) = vdsc (1 + vdsc / vdsat): the field need not wait for the current.
        // Its slopes come from fdrain's and the mobility's alone: those through the current cancel.
        const double onfd = 1 + vdsc / vdsat;
        double fieldlength = vdsc * onfd;
        if (cdrain * (1 - fdrain) * onvdsc < LeastSaturationConductance) [[unlikely]]
            fieldlength = cdrain / LeastSaturationConductance;
        const double emax = (badmos3 ? 1 : m.kappa) * t.invleff * fieldlength;
        const double demdvg = emax * (dfddvg * onfd - onfg * dfgdvg);
        const double demdvd = emax * (dfddvd * onfd - onfg * dfgdvd);
        const double demdvb = emax * (dfddvb * onfd - onfg * dfgdvb);
        const double arga = 0.5 * emax * alpha;
        const double argc = m.kappa * alpha;
        const double argb = std::sqrt(arga * arga + argc * (vds - vdsat));
        sat.delxl = argb - arga;
        double dldem = 0;
        if (argb != 0) {
            const double onargb = 1 / argb;
            sat.dldvd = 0.5 * argc * onargb;
            dldem = 0.5 * (arga * onargb - 1) * alpha;
        }
        sat.ddldvg = dldem * demdvg;
        sat.ddldvd = dldem * demdvd - sat.dldvd;
        sat.ddldvb = dldem * demdvb;
        shortened = true;
    }
    double gds0 = 0;
    if (shortened) {
        // Punch-through: the shortening approaches the whole length without reaching it.
        if (sat.delxl > 0.5 * leff) {
            sat.delxl = leff - leff * leff / (4 * sat.delxl);
            const double scale = 4 * (leff - sat.delxl) * (leff - sat.delxl) / (leff * leff);
            sat.ddldvg *= scale;
            sat.ddldvd *= scale;
            sat.ddldvb *= scale;
            sat.dldvd *= scale;
        }
        // The current scales by L over the length left, and moves with it by the current over it.
        const double onlength = 1 / (leff - sat.delxl);
        const double xlfact = leff * onlength;
        cdrain *= xlfact;
        const double diddl = cdrain * onlength;
        gds0 = diddl * sat.ddldvd;
        gm = gm * xlfact + diddl * sat.ddldvg + gds0 * dvsdvg;
        gmbs = gmbs * xlfact + diddl * sat.ddldvb + gds0 * dvsdvb;
        gds = gds * xlfact + diddl * sat.dldvd + gds0 * dvsdvd;
    }

    // Weak inversion below von.
    if (vgs < von) {
        const double ondvt = 1 / (at.vt * xn);
        const double onxn = at.vt * ondvt;
        const double wfact = std::exp((vgs - von) * ondvt);
        cdrain *= wfact;
        const double gms = gm * wfact;
        const double gmw = cdrain * ondvt;
        gm = gmw + (saturated ? gds0 * dvsdvg * wfact : 0);
        gds = gds * wfact + (gms - gmw) * dvodvd;
        gmbs = gmbs * wfact + (gms - gmw) * dvodvb - gmw * (vgs - von) * onxn * dxndvb;
    }
    c.cdrain = cdrain;
    c.gm = gm;
    c.gds = gds;
    c.gmbs = gmbs;
    return c;
}

namespace {

struct Level3 {
    static constexpr bool CubicReverse = true;

    static constexpr auto modelparameters = parametertable<Model>(
        {
            kprow(),
            toxrow(1e-7),
            mjswrow(0.33),
            field<&Model::delta>("delta", Delta, "Width effect on threshold"),
            field<&Model::vmax>("vmax", Vmax, "Maximum carrier drift velocity").in("m/s"),
            field<&Model::xj>("xj", Xj, "Junction depth").in("m"),
            field<&Model::nfs>("nfs", Nfs, "Fast surface state density").in("1/cm2"),
            field<&Model::eta>("eta", Eta, "Vds dependence of threshold voltage"),
            field<&Model::theta>("theta", Theta, "Vgs dependence on mobility").in("1/V"),
            field<&Model::kappa>("kappa", Kappa, "Saturation field factor").initially(0.2),
            field<&Model::wd>("wd", Wd, "Width narrowing by diffusion").in("m"),
        },
        sharedrows);

    static const char* prepare(const Model& m, double nominal, Process& p)
    {
        if (!(m.tox > 0))
            return "oxide thickness TOX (level 3 needs one)";
        auto bad = [](double v) { return !std::isfinite(v); };
        if (bad(m.delta) || bad(m.vmax) || bad(m.xj) || m.xj < 0 || bad(m.nfs) || bad(m.eta) || bad(m.theta)
            || bad(m.kappa) || bad(m.wd))
            return "level 3 parameter DELTA, VMAX, XJ, NFS, ETA, THETA, KAPPA or WD";
        // The intrinsic density the doping must exceed, at TNOM.
        const double ratio = nominal / 300;
        const double intrinsic = IntrinsicDensity * ratio * std::sqrt(ratio)
            * std::exp(0.5 * energygap(nominal) * (1.0 / 300 - 1 / nominal) / (Boltzmann / ElectronCharge));
        return fromdoping(m, nominal, intrinsic, p);
    }

    static void finish(const Model& m, const Process&, const Options& o, Constants& c)
    {
        c.at.badmos3 = o.badmos3;
        c.at.three = levelthreeterms(m, c.at);
    }

    static constexpr CurrentFunction current = level3current;
    static constexpr CurrentFunction distorted = level3current;
};

} // namespace

} // namespace nerith::mos

namespace nerith {

extern const DeviceKind mos3kind;
constexpr DeviceKind mos3kind
    = devicekind<mos::Mosfet<mos::Level3>>("MOS3", "Level 3 MOSFET with Meyer capacitances", 4);

// Level 9 is the reference's modified level 3: the same equations, cards and charges. Where it
// departs, it is at fault and level 3's behaviour stands: it ignores the SCALE option for the
// instance's geometry, and it refuses a channel shorter or narrower than a micrometre as one "less
// than zero". Its flicker noise over M parallel devices is the one level 3 has here.
extern const DeviceKind mos9kind;
constexpr DeviceKind mos9kind
    = devicekind<mos::Mosfet<mos::Level3>>("MOS9", "Modified level 3 MOSFET with Meyer capacitances", 4);

} // namespace nerith
