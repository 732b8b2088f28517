#include "engines/nerith/devices/acm.h"
#include "engines/nerith/devices/bsim3eval.h"
#include "engines/nerith/devices/bsim3sides.h"
#include "engines/nerith/devices/bsim3table.h"
#include "engines/nerith/devices/bsimsheet.h"
#include "engines/nerith/devices/oxidetraps.h"

#include <algorithm>
#include <cmath>

// The BSIM3 MOSFET as a device type: its equations, checks and tables on the BSIM levels' load, and
// the noise densities of its NOIMOD.

namespace nerith::bsim3 {

namespace {

struct Bsim3;
using Load = bsim::Load<Bsim3>;
using Instance = bsim::Instance<Bsim3>;

// The model selectors the equations know; the first unknown one named.
const char* unknownselector(const Model& m)
{
    if (m.capmod < 0 || m.capmod > 3)
        return "CAPMOD (0 to 3)";
    if (capmodof(m.capmodgiven, m.capmod, m.release) == 3 && m.release < Release::V32)
        return "CAPMOD before version 3.2 (0 to 2)";
    if (m.mobmod < 1 || m.mobmod > 3)
        return "MOBMOD (1 to 3)";
    if (m.noimod < 1 || m.noimod > 4)
        return "NOIMOD (1 to 4)";
    if (areacalculated(m) && !acm::known(m.acm))
        return "ACM (0 to 3, 11 to 13)";
    return nullptr;
}

// The drawn size and junction geometry of an instance: given lengths and widths in units of SCALE,
// areas in its square; the defaults as they are.
Geometry geometryof(const IFcircuit& ckt, const Instance& f)
{
    const double s = ckt.options.scale;
    Geometry g { f.lgiven ? f.l * s : f.l, f.wgiven ? f.w * s : f.w, f.ad * s * s, f.as * s * s, f.pd * s,
        f.ps * s, f.nrd, f.nrs };
    g.adgiven = f.adgiven;
    g.asgiven = f.asgiven;
    g.pdgiven = f.pdgiven;
    g.psgiven = f.psgiven;
    g.nrdgiven = f.nrdgiven;
    g.nrsgiven = f.nrsgiven;
    g.geo = f.geo;
    return g;
}

// The warnings of a model once per model, the first time one of its instances is checked.
void warnonce(const Model& m, const Findings& found)
{
    if (m.warned)
        return;
    m.warned = true;
    if (!m.knownrelease)
        note(ERR_WARNING, "BSIM3 model %s: version %s given; the equations are those of 3.3", m.name.c_str(),
            m.version.c_str());
    for (const std::string& text : found.warnings)
        note(ERR_WARNING, "BSIM3 model %s: %s", m.name.c_str(), text.c_str());
}

// The BSIM3 equations on the BSIM levels' load.
struct Bsim3 {
    using Model = bsim3::Model;
    using Constants = bsim3::Constants;

    // Noise current densities (A^2/Hz) of the operating point.
    // The channel's thermal noise: of the conductances (NOIMOD 1 and 3) or of the inversion charge
    // (NOIMOD 2 and 4).
    static double channelnoise(const Load& l)
    {
        const Channel& ch = l.ch;
        const double kt4 = 4 * Boltzmann * l.c.kelvin * l.m;
        const int32_t noimod = l.model->noimod;
        // Release 3.0 knows NOIMOD 2 alone and takes any other as 1, without the bulk's
        // transconductance.
        const bool oldest = l.c.release == Release::V30;
        if (oldest && noimod != 2)
            return kt4 * 2 * std::fabs(bsim::gm(l) + bsim::gds(l)) / 3;
        if (noimod == 2 || noimod == 4) {
            // From release 3.2.4 on the series resistance shares the channel's.
            const double q = std::fabs(ch.qinv);
            const double rds = l.c.release >= Release::V324 ? ch.rds : 0;
            return kt4 * ch.ueff * q / (l.c.leff * l.c.leff + ch.ueff * q * rds);
        }
        const double g = std::fabs(bsim::gm(l) + bsim::gds(l) + bsim::gmbs(l));
        return kt4 * 2 * g / 3;
    }

    // The oxide trap model's density before release 3.2.4.
    static double olderflicker(const Load& l)
    {
        const Model& m = *l.model;
        const Constants& c = l.c;
        const Channel& ch = l.ch;
        const bsim::TrapDensities n = bsim::trapdensities(m);
        const bsim::TrapNoise traps { n.a, n.b, n.c, c.cox, c.leff, c.weff, c.litl, m.em, c.vsattemp,
            c.kelvin, c.release < Release::V323 || m.em > 0 };
        const double vgs = l.vds < 0 ? l.vgs - l.vds : l.vgs;
        return l.m
            * bsim::olderflicker(
                traps, std::fabs(ch.ids.v), ch.ueff, ch.vth, ch.vdsat, vgs, std::fabs(l.vds));
    }

    // The flicker noise at 1 Hz: the classic form of KF and AF (NOIMOD 1 and 4) or the oxide trap
    // model of NOIA, NOIB and NOIC (NOIMOD 2 and 3; 2 alone in release 3.0).
    static double flickernoise(const Load& l)
    {
        const Model& m = *l.model;
        const Constants& c = l.c;
        const Channel& ch = l.ch;
        const double cd = std::fabs(ch.ids.v);
        const int32_t noimod = m.noimod;
        if (noimod != 2 && (noimod != 3 || c.release == Release::V30))
            return l.m * m.kf * std::pow(std::max(cd, 1e-38), m.af) / (c.leff * c.leff * c.cox);
        if (c.release < Release::V324)
            return olderflicker(l);
        // Release 3.3 shortens the length by LINTNOI and keeps the length modulation's term positive.
        const bool latest = c.release >= Release::V33;
        const bsim::TrapDensities traps = bsim::trapdensities(m);
        const double noia = traps.a, noib = traps.b, noic = traps.c;
        const double temp = c.kelvin;
        const double leff = c.leff - (latest ? 2 * m.lintnoi : 0);
        const double esat = 2 * c.vsattemp / ch.ueff;
        double clm = 0;
        if (m.em > 0) {
            const double t0 = ((std::fabs(l.vds) - ch.vdseff) / c.litl + m.em) / esat;
            clm = c.litl * std::log(std::max(t0, 1e-38));
            if (latest)
                clm = std::max(clm, 0.0);
        }
        const double n0 = c.cox * ch.vgsteff / Charge;
        const double nl = c.cox * ch.vgsteff * (1 - ch.abulk / (ch.vgsteff + 2 * c.vtm) * ch.vdseff) / Charge;
        const double t1 = Charge * Charge * 8.62e-5 * cd * temp * ch.ueff;
        const double t2 = 1e8 * ch.abulk * c.cox * leff * leff;
        const double t3 = noia * std::log(std::max((n0 + 2e14) / (nl + 2e14), 1e-38));
        const double t4 = noib * (n0 - nl);
        const double t5 = noic * 0.5 * (n0 * n0 - nl * nl);
        const double t6 = 8.62e-5 * temp * cd * cd;
        const double t7 = 1e8 * leff * leff * c.weff;
        const double t8 = noia + noib * nl + noic * nl * nl;
        const double t9 = (nl + 2e14) * (nl + 2e14);
        const double strong = t1 / t2 * (t3 + t4 + t5) + t6 / t7 * clm * t8 / t9;
        const double weak = noia * 8.62e-5 * temp / (c.weff * c.leff * 4e36) * cd * cd;
        return strong + weak > 0 ? l.m * strong * weak / (strong + weak) : 0;
    }

    // A device standing still at a new time point keeps its evaluation.
    static constexpr bool KeepsAtNewPoints = true;

    // The reference's Newton loop counts the devices whose currents fail its test and then writes
    // over the count, so a point ends once its nodes settle: held to the currents, the inverter
    // chain took 30 % more iterations than the reference and the rings 1 to 3 % more.
    static constexpr bool NodesDecide = true;

    static constexpr auto modelparameters = bsim3::modelparameters;
    static constexpr int32_t Nqsmod = 100, Acnqsmod = 101, IcVds = 102, IcVgs = 103, IcVbs = 104, Isub = 105,
                             ChannelNoise = 106, FlickerNoise = 107, Delvto = 108, Mulu0 = 109, Geo = 110;
    static constexpr auto instancetable()
    {
        constexpr Parameter<Instance> ownrows[] = {
            field<&Instance::nqsmod, &Instance::nqsgiven>(
                "nqsmod", Nqsmod, "Non-quasi-static model selector"),
            field<&Instance::acnqsmod, &Instance::acnqsmodgiven>(
                "acnqsmod", Acnqsmod, "AC non-quasi-static model selector"),
            field<&Instance::icvds, &Instance::icvdsgiven>("icvds", IcVds, "Initial D-S voltage").in("V"),
            field<&Instance::icvgs, &Instance::icvgsgiven>("icvgs", IcVgs, "Initial G-S voltage").in("V"),
            field<&Instance::icvbs, &Instance::icvbsgiven>("icvbs", IcVbs, "Initial B-S voltage").in("V"),
            field<&Instance::delvto>("delvto", Delvto, "Zero bias threshold voltage shift").in("V"),
            field<&Instance::mulu0>("mulu0", Mulu0, "Low field mobility multiplier").initially(1),
            field<&Instance::geo>("geo", Geo, "Sides shared with neighbours in the area calculation"),
            computed<&bsim::operating<Bsim3, [](const Load& l) { return l.model->polarity * l.ch.isub.v; }>>(
                "isub", Isub, "Substrate current")
                .in("A"),
            computed<&bsim::operating<Bsim3, &channelnoise>>(
                "channelnoise", ChannelNoise, "Channel thermal noise density")
                .in("A2/Hz"),
            computed<&bsim::operating<Bsim3, &flickernoise>>(
                "flickernoise", FlickerNoise, "Flicker noise density at 1 Hz")
                .in("A2/Hz"),
        };
        return parametertable(ownrows, bsim::sharedrows<Bsim3>());
    }

    static int prepare(IFcircuit& ckt, const Model& m, const Instance& f, Constants& c)
    {
        const char* name = f.name;
        if (const char* wrong = unknownselector(m))
            return fail(
                E_BADDEVICE, "MOSFET %s: BSIM3 model %s has an unknown %s", name, m.name.c_str(), wrong);
        const double nominal = nominalkelvin(ckt, m.tnomgiven, m.tnom);
        const double kelvin = devicekelvin(ckt, false, 0);
        if (nominal == 0 || kelvin == 0)
            return fail(E_BADDEVICE, "MOSFET %s: BSIM3 model %s has a temperature below absolute zero", name,
                m.name.c_str());
        Findings found;
        if (!std::isfinite(f.delvto) || !(f.mulu0 > 0) || !std::isfinite(f.mulu0))
            return fail(E_BADDEVICE, "MOSFET %s: DELVTO must be finite and MULU0 finite and positive", name);
        bsim3::prepare(m, geometryof(ckt, f), nominal, kelvin, c, found);
        // The instance's own shift of the threshold moves its flat band with it; its mobility
        // factor scales the mobility and the channel charge's time constant.
        c.vth0 += f.delvto;
        c.vfb += m.polarity * f.delvto;
        c.vfbzb += m.polarity * f.delvto;
        c.u0temp *= f.mulu0;
        c.tconst *= f.mulu0;
        if (!found.fatal.empty())
            return fail(
                E_BADDEVICE, "MOSFET %s: BSIM3 model %s: %s", name, m.name.c_str(), found.fatal.c_str());
        warnonce(m, found);
        c.acnqsmod
            = m.release == Release::V33 && bsim::nqsselector(f.acnqsmodgiven, f.acnqsmod, m.acnqsmod) == 1;
        return 0;
    }

    // NQSMOD 1: the channel's charge follows its quasi-static value through a charge node, at the
    // rate of the carriers' drift and diffusion along the channel. The instance's selector when it
    // is 0 or 1, else the model's.
    static bool relaxed(const Model& m, const Instance& f)
    {
        const bool own = f.nqsgiven && (f.nqsmod == 0 || f.nqsmod == 1);
        return (own ? f.nqsmod : m.nqsmod) == 1;
    }
    static bsim::Relaxation relaxation(const Model& m, const Constants& c, const Channel& ch, bool charges)
    {
        bsim::Relaxation r;
        const double diffusion = 16 * c.u0temp * c.vtm / (c.leffcv * c.leffcv) * bsim::ChargeScale;
        if (!charges) {
            r.rate = diffusion;
            r.share = ch.mode > 0 ? 0.4 : 0.6;
            return r;
        }
        r.qcheq = -(ch.qg + ch.qb);
        r.rate = c.tconst * bsim::ChargeScale * (r.qcheq.v > 0 ? r.qcheq : -r.qcheq) + diffusion;
        // Before release 3.2 the channel's drain always takes 40 %.
        r.share = c.release < Release::V32
            ? Dual(ch.mode > 0 ? 0.4 : 0.6)
            : bsim::drainshare(ch, r.qcheq, m.xpart, 1e-5 * c.cox * c.weffcv * c.leffcv);
        return r;
    }

    // ACNQSMOD 1: in small signal the channel's current and charges lag their quasi-static values
    // by the inverse of NQSMOD's rate (0: none); its charge node, if any, then stands alone.
    static double lagtime(const Constants& c, const Channel& ch)
    {
        if (!c.acnqsmod)
            return 0;
        const double qcheq = std::fabs(ch.qg.v + ch.qb.v);
        return 1 / (c.tconst * qcheq + 16 * c.u0temp * c.vtm / (c.leffcv * c.leffcv));
    }
    static bool staticsmallsignal(const Constants& c) { return c.acnqsmod; }

    // A series resistance on an internal node where the sheet resistance and squares, or the area
    // calculation, give a positive one.
    static bool seriesnode(const IFcircuit& ckt, const Model& m, const Instance& f, bool drain)
    {
        return seriesresistance(m, geometryof(ckt, f), drain) > 0;
    }

    static bsim::Bias initialguess(const Model& m, const Constants& c)
    {
        return { m.polarity * c.vth0 + 0.1, 0.1, 0 };
    }
    static double vcrit(const Constants& c, bool) { return c.vcrit; }
    static double kelvin(const Constants& c) { return c.kelvin; }
    static Channel channel(const Model& m, const Constants& c, const bsim::Bias& v, bool charges)
    {
        return bsim3::channel(m, c, v, charges);
    }
    static Channel channelcharges(const Model& m, const Constants& c, const bsim::Bias& v)
    {
        return bsim3::channelcharges(m, c, v);
    }
    static Diode junctioncurrent(const Constants& c, bool drain, double v, double gmin)
    {
        return bsim3::junctioncurrent(drain ? c.drain : c.source, c.nvtm, v, gmin);
    }
    static Dual junctioncharge(const Constants& c, bool drain, double v)
    {
        return bsim3::junctioncharge(c, drain ? c.drain : c.source, v);
    }
    static Dual overlap(const Model& m, const Constants& c, bool drain, const Dual& v)
    {
        return drain ? overlapcharge(m, c, c.cgdo, c.p[Cgdl], v) : overlapcharge(m, c, c.cgso, c.p[Cgsl], v);
    }
    static MosfetLimits safearealimits(const Model& m)
    {
        return { { m.vgsmax, m.vgdmax, m.vgbmax, m.vdsmax, m.vbsmax, m.vbdmax, m.vgsrmax, m.vgdrmax,
                     m.vgbrmax, m.vbsrmax, m.vbdrmax },
            { m.vgsmaxgiven, m.vgdmaxgiven, m.vgbmaxgiven, m.vdsmaxgiven, m.vbsmaxgiven, m.vbdmaxgiven,
                m.vgsrmaxgiven, m.vgdrmaxgiven, m.vgbrmaxgiven, m.vbsrmaxgiven, m.vbdrmaxgiven },
            m.polarity };
    }
};

} // namespace

} // namespace nerith::bsim3

namespace nerith {

extern const DeviceKind bsim3kind;
constexpr DeviceKind bsim3kind = devicekind<bsim::Device<bsim3::Bsim3>>(
    "BSIM3", "Berkeley short-channel IGFET model, versions 3.1 to 3.3", 4);

} // namespace nerith
