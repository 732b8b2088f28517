#include "engines/nerith/devices/hisim2/channel.h"
#include "engines/nerith/devices/hisim2/table.h"

#include <cmath>

// The HiSIM2 surface-potential MOSFET as a device type: its equations on the BSIM levels' load.

namespace nerith::hisim2 {

namespace {

using bsim::Channel;
using bsim::Diode;
using bsim::Dual;

struct Hisim2;
using Load = bsim::Load<Hisim2>;
using Instance = bsim::Instance<Hisim2>;

constexpr double ExpThreshold = 34;

// exp(x), 0 below -ExpThreshold as the junction's equations take it.
double cutexp(double x)
{
    return x < -ExpThreshold ? 0 : std::exp(x);
}

struct Hisim2 {
    using Model = hisim2::Model;
    using Constants = hisim2::Constants;

    static constexpr auto modelparameters = hisim2::modelparameters;
    static constexpr int32_t Temp = 100, Dtemp = 101, Nf = 102, Sa = 103, Sb = 104, Sd = 105, Sca = 106,
                             Scb = 107, Scc = 108, Nsubcdfm = 109, Mphdfm = 110, Corbnet = 111, Rbpb = 112,
                             Rbpd = 113, Rbps = 114, Rbdb = 115, Rbsb = 116, Corg = 117, Rshg = 118,
                             Ngcon = 119, Xgw = 120, Xgl = 121;
    static constexpr auto instancetable()
    {
        constexpr Parameter<Instance> ownrows[] = {
            field<&Instance::temp, &Instance::tempgiven>("temp", Temp, "Instance temperature").in("C"),
            field<&Instance::dtemp>("dtemp", Dtemp, "Instance temperature rise").in("C"),
            field<&Instance::nf>("nf", Nf, "Number of fingers").initially(1),
            field<&Instance::sa>("sa", Sa, "Distance of one side's diffusion edge to the poly").in("m"),
            field<&Instance::sb>("sb", Sb, "Distance of the other side's diffusion edge to the poly").in("m"),
            field<&Instance::sd>("sd", Sd, "Distance between the fingers' poly").in("m"),
            field<&Instance::sca>(
                "sca", Sca, "Integral of the first distribution of the well's scattered dopant"),
            field<&Instance::scb>(
                "scb", Scb, "Integral of the second distribution of the well's scattered dopant"),
            field<&Instance::scc>(
                "scc", Scc, "Integral of the third distribution of the well's scattered dopant"),
            field<&Instance::nsubcdfm, &Instance::nsubcdfmgiven>(
                "nsubcdfm", Nsubcdfm, "Channel doping of the design for manufacturing (CODFM 1)")
                .in("1/cm3"),
            field<&Instance::mphdfm, &Instance::mphdfmgiven>(
                "mphdfm", Mphdfm, "Phonon mobility's change by the logarithm of NSUBCDFM"),
            field<&Instance::rbodymod, &Instance::rbodymodgiven>(
                "corbnet", Corbnet, "Substrate resistance network selector"),
            field<&Instance::rbpb, &Instance::rbpbgiven>(
                "rbpb", Rbpb, "Resistance between the channel's body and the bulk")
                .in("ohm"),
            field<&Instance::rbpd, &Instance::rbpdgiven>(
                "rbpd", Rbpd, "Resistance between the channel's body and the drain junction's body")
                .in("ohm"),
            field<&Instance::rbps, &Instance::rbpsgiven>(
                "rbps", Rbps, "Resistance between the channel's body and the source junction's body")
                .in("ohm"),
            field<&Instance::rbdb, &Instance::rbdbgiven>(
                "rbdb", Rbdb, "Resistance between the drain junction's body and the bulk")
                .in("ohm"),
            field<&Instance::rbsb, &Instance::rbsbgiven>(
                "rbsb", Rbsb, "Resistance between the source junction's body and the bulk")
                .in("ohm"),
            field<&Instance::rgatemod, &Instance::rgatemodgiven>("corg", Corg, "Gate resistance selector"),
            field<&Instance::rshg>(
                "rshg", Rshg, "Gate electrode's sheet resistance (read; the model's is taken)")
                .in("ohm"),
            field<&Instance::ngcon>("ngcon", Ngcon, "Number of gate contacts").initially(1),
            field<&Instance::xgw>("xgw", Xgw, "Distance of the gate contact to the channel's edge").in("m"),
            field<&Instance::xgl>("xgl", Xgl, "Offset of the gate's length").in("m"),
        };
        return parametertable(ownrows, bsim::sharedrows<Hisim2>());
    }

    static int prepare(IFcircuit& ckt, const Model& m, const Instance& f, Constants& c)
    {
        const char* name = f.name;
        const double nominal = nominalkelvin(ckt, m.given[Tnom], m[Tnom]);
        const double kelvin = devicekelvin(ckt, f.tempgiven, f.temp, f.dtemp);
        if (nominal == 0 || kelvin == 0)
            return fail(E_BADDEVICE, "MOSFET %s: HiSIM2 model %s has a temperature below absolute zero", name,
                m.name.c_str());
        if (!(f.nf >= 1) || !std::isfinite(f.nf))
            return fail(E_BADDEVICE, "MOSFET %s: NF must be finite and at least 1", name);
        // Given lengths and widths in units of SCALE, areas in its square; the defaults as they are.
        const double s = ckt.options.scale;
        Geometry g;
        g.l = f.lgiven ? f.l * s : f.l;
        g.w = f.wgiven ? f.w * s : f.w;
        g.nf = f.nf;
        g.ad = f.ad * s * s;
        g.as = f.as * s * s;
        g.pd = f.pd * s;
        g.ps = f.ps * s;
        g.nrd = f.nrdgiven ? f.nrd : 0;
        g.nrs = f.nrsgiven ? f.nrs : 0;
        g.sa = f.sa;
        g.sb = f.sb;
        g.sd = f.sd;
        g.sca = f.sca;
        g.scb = f.scb;
        g.scc = f.scc;
        g.nsubcdfm = f.nsubcdfm;
        g.nsubcdfmgiven = f.nsubcdfmgiven;
        g.mphdfm = f.mphdfmgiven ? f.mphdfm : m[hisim2::Mphdfm];
        std::string fatal;
        hisim2::prepare(m, g, nominal, kelvin, c, fatal);
        if (!fatal.empty())
            return fail(E_BADDEVICE, "MOSFET %s: HiSIM2 model %s: %s", name, m.name.c_str(), fatal.c_str());
        if (seriesgate(m, f)) {
            const double r
                = m[hisim2::Rshg] * (f.xgw + c.weff / (3 * f.ngcon)) / (f.ngcon * (c.lgate - f.xgl) * f.nf);
            c.ggate = r > 1e-3 ? 1 / r : 1e3;
        }
        if (bodynetwork(m, f)) {
            // The network's resistances: the instance's, else the model's; below 1 mohm 1 kS.
            const auto conductance = [&](bool given, double own, std::size_t value) {
                const double r = given ? own : m[value];
                return r < 1e-3 ? 1e3 : m[Gbmin] + 1 / r;
            };
            c.body = { conductance(f.rbpdgiven, f.rbpd, hisim2::Rbpd),
                conductance(f.rbpsgiven, f.rbps, hisim2::Rbps),
                conductance(f.rbpbgiven, f.rbpb, hisim2::Rbpb),
                conductance(f.rbsbgiven, f.rbsb, hisim2::Rbsb),
                conductance(f.rbdbgiven, f.rbdb, hisim2::Rbdb) };
        }
        return 0;
    }

    // The instance's selectors of the gate resistance and of the body network where they are 0 or
    // 1, else the model's.
    static int32_t ownselector(bool given, int32_t own, int32_t model)
    {
        return given && (own == 0 || own == 1) ? own : model;
    }
    static bool seriesgate(const Model& m, const Instance& f)
    {
        return ownselector(f.rgatemodgiven, f.rgatemod, m.corg) == 1 && m[hisim2::Rshg] > 0;
    }
    static bool middlegate(const Model&, const Instance&) { return false; }
    static bool bodynetwork(const Model& m, const Instance& f)
    {
        return ownselector(f.rbodymodgiven, f.rbodymod, m.corbnet) == 1;
    }

    // The series resistances are nodes of their own where CORSRD is negative and one is given.
    static bool seriesnode(const Model& m, const Instance&, bool drain)
    {
        return m.seriesselector() < 0 && (m[Rsh] > 0 || m[drain ? Rd : Rs] > 0);
    }

    // The reference's Newton loop counts the devices whose currents fail its test and then writes
    // over the count, so a point ends once its nodes settle: held to the currents, the ring took
    // a fifth more iterations and came out farther from the reference.
    static constexpr bool NodesDecide = true;

    // A device whose bias has not moved keeps its channel's solution (Poisson's equation at both
    // ends, in rounds: most of a load), but not a lagging channel, whose charges follow the time
    // steps.
    static bool keepschannel(const Model& m) { return m.conqs == 0; }

    // The first iterate: the channel just open, whatever the threshold.
    static bsim::Bias initialguess(const Model&, const Constants&) { return { 0.1, 0.1, 0 }; }
    static double vcrit(const Constants&, bool)
    {
        return bsim::LimitingVt * std::log(bsim::LimitingVt / (std::sqrt(2.0) * 1e-14));
    }
    static double kelvin(const Constants& c) { return c.kelvin; }
    static Channel channel(const Model& m, const Constants& c, const bsim::Bias& v, bool charges)
    {
        return hisim2::channel(m, c, v, charges);
    }

    // A bulk junction's current: the diffusion's, linear past its corner, the recombination's of
    // CISB and CVB and the breakdown's of CISBK and CVBK, and DIVX's leakage.
    static Diode junctioncurrent(const Constants& c, bool drain, double v, double gmin)
    {
        const Junction& j = drain ? c.drain : c.source;
        const double recombination = j.saturation2 * c.cisb * c.exptemp;
        const double cvb = c.cvb * c.nvtminverse, cvbk = c.cvbk * c.nvtminverse;
        const double e2 = cutexp(-v * cvb), e3 = cutexp(-v * cvbk);
        double i = recombination * (e2 - 1) + c.p[Cisbk] * (e3 - 1);
        double g = -recombination * cvb * e2 - c.p[Cisbk] * cvbk * e3;
        if (v < j.linear) {
            const double e1 = cutexp(v * c.nvtminverse);
            i += j.saturation * (e1 - 1);
            g += j.saturation * c.nvtminverse * e1;
        } else {
            const double slope = j.saturation * c.nvtminverse * j.linearexp;
            i += j.saturation * (j.linearexp - 1) + slope * (v - j.linear);
            g += slope;
        }
        const double leak = c.divx * j.saturation2;
        return { i + (leak + gmin) * v, g + leak + gmin };
    }
    static Dual junctioncharge(const Constants& c, bool drain, double v)
    {
        const Junction& j = drain ? c.drain : c.source;
        return bsim::depletioncharge(j.zero, j.phi, j.grading, v);
    }
    static Dual overlap(const Model&, const Constants&, bool, const Dual&) { return {}; }
    // The safe operating area at the outer gate and bulk, as the reference checks it; vds between
    // the internal drain and source, as vgs and vgd (the reference takes the outer drain there).
    static MosfetLimits safearealimits(const Model& m) { return mosfetlimits(m, VgsMax); }
    static constexpr bool OuterSafeArea = true;

    // CONQS 1: the channel's inversion and bulk charges lag their quasi-static values, each stepped
    // from the last time point's by its delay (a backward step whatever the integration, as the
    // reference); their values are the instance's own states.
    static int32_t ownstates(const Model& m) { return m.conqs != 0 ? 2 : 0; }
    static void lag(const bsim::Loading& in, Load& l)
    {
        if (l.model->conqs == 0 || !in.transient || in.linearising)
            return;
        Channel& ch = l.ch;
        const auto at = static_cast<std::size_t>(l.state + l.ownstate);
        double* now = in.ckt.states[0].data() + at;
        if (in.first) {
            now[0] = in.ckt.states[1][at] = ch.qinversion.v;
            now[1] = in.ckt.states[1][at + 1] = ch.qdepletion.v;
            return;
        }
        const double* before = in.ckt.states[1].data() + at;
        const double step = in.ckt.integration.step();
        const auto lagged = [step](const Dual& q, const Dual& tau, double last) {
            const double span = step + tau.v;
            Dual r = step / span * (q - (q.v - last) / span * tau);
            r.v = last + step / span * (q.v - last);
            return r;
        };
        const Dual di = lagged(ch.qinversion, ch.tau, before[0]) - ch.qinversion;
        const Dual db = lagged(ch.qdepletion, ch.taubulk, before[1]) - ch.qdepletion;
        now[0] = ch.qinversion.v + di.v;
        now[1] = ch.qdepletion.v + db.v;
        ch.qg -= di + db;
        ch.qd += di * (ch.mode > 0 ? ch.qshare : 1 - ch.qshare);
        ch.qb += db;
    }

    // The small signal of the lagging charges: each charge's part by 1 / (1 + j omega tau) of its
    // delay, the drain's share of the inversion charge as it stands.
    static void lagadmittances(const Load& l, double omega, double* real, double* imaginary)
    {
        if (l.model->conqs == 0)
            return;
        const Channel& ch = l.ch;
        const double share = ch.mode > 0 ? ch.qshare.v : 1 - ch.qshare.v;
        const Dual& qi = ch.qinversion;
        const Dual& qb = ch.qdepletion;
        const Dual inversion[4] = { -qi, share * qi, (1 - share) * qi, {} };
        const Dual bulk[4] = { -qb, {}, {}, qb };
        Dual re[4], im[4];
        const auto add = [&](const Dual(&q)[4], double tau) {
            const double wt = omega * tau, t1 = 1 + wt * wt;
            for (std::size_t k = 0; k < 4; ++k) {
                re[k] += omega * wt / t1 * q[k];
                im[k] -= omega * wt * wt / t1 * q[k];
            }
        };
        add(inversion, ch.tau.v);
        add(bulk, ch.taubulk.v);
        bsim::stampderivatives(real, l, re, l.m);
        bsim::stampderivatives(imaginary, l, im, l.m);
    }

    // The noise: the channel's thermal and flicker noise, the series resistances' and the gate
    // currents' shot noise; no body network or gate resistance.
    static constexpr bool GateCurrents = true;
    // The channel's thermal noise in series with the resistances inside the equations.
    // Its part correlated with the induced gate noise goes with that.
    static double channelnoise(const Load& l)
    {
        if (!(l.ch.thermalnoise > 0))
            return 0;
        double resistance = 1 / l.ch.thermalnoise;
        if (l.c.noisedrain > 0)
            resistance += 1 / l.c.noisedrain;
        if (l.c.noisesource > 0)
            resistance += 1 / l.c.noisesource;
        const double k = l.ch.gatenoise > 0 ? l.ch.gatecorrelation : 0;
        return std::max(thermalnoise(l.c.kelvin, l.m / resistance)
                - k * k * thermalnoise(l.c.kelvin, l.m * l.ch.thermalnoise),
            0.0);
    }
    static double flickernoise(const Load& l) { return l.m * l.ch.flickernoise; }
    static double flickerexponent(const Model& m) { return m[Falph]; }
    static std::pair<double, double> seriesnoiseconductances(const Load& l)
    {
        return { l.gdrain, l.gsource };
    }
    static double gatenoiseconductance(const Load&) { return 0; }
    // The induced gate noise (COIGN 1) with the channel's thermal noise it is correlated with: from
    // the gate to the channel's source, returning through the channel's drain by its share of the
    // inversion charge, its density rising as the frequency squared (a delay far below any period).
    static NoiseGenerator correlatednoise(const Load& l)
    {
        const Channel& ch = l.ch;
        if (!(ch.gatenoise > 0))
            return {};
        constexpr double Delay = 1e-30;
        const bool ahead = ch.mode > 0;
        const int32_t drain = ahead ? l.dp : l.sp, source = ahead ? l.sp : l.dp;
        const double k = ch.gatecorrelation;
        return { "ign", drain, source, k * k * thermalnoise(l.c.kelvin, l.m * ch.thermalnoise), 0, 1, l.g,
            source, l.m * ch.gatenoise / (Delay * Delay), Delay, ch.qshare.v };
    }
};

} // namespace

} // namespace nerith::hisim2

namespace nerith {

extern const DeviceKind hisim2kind;
constexpr DeviceKind hisim2kind
    = devicekind<bsim::Device<hisim2::Hisim2>>("HiSIM2", "HiSIM2 surface-potential MOSFET, version 2.8", 4);

} // namespace nerith
