#include "engines/nerith/devices/bsim4eval.h"
#include "engines/nerith/devices/bsim4table.h"

#include <algorithm>
#include <cmath>

// The BSIM4 MOSFET as a device type: its equations, checks and tables on the BSIM levels' load.

namespace nerith::bsim4 {

namespace {

struct Bsim4;
using Load = bsim::Load<Bsim4>;
using Instance = bsim::Instance<Bsim4>;

// An instance's selector where it gives one, else its model's.
int32_t selector(bool given, int32_t own, int32_t model)
{
    return given ? own : model;
}

// The first selector of the model or the instance whose equations are not built, named with its
// value; null when none.
std::string unbuilt(const Model& m, const Instance& f)
{
    const struct {
        const char* name;
        int32_t value;
        bool built;
    } selectors[] = {
        { "tnoiMod", m.tnoimod, m.tnoimod >= 0 && m.tnoimod <= 2 },
        { "rbodyMod", selector(f.rbodymodgiven, f.rbodymod, m.rbodymod),
            selector(f.rbodymodgiven, f.rbodymod, m.rbodymod) <= 2 },
        { "rgateMod", selector(f.rgatemodgiven, f.rgatemod, m.rgatemod),
            selector(f.rgatemodgiven, f.rgatemod, m.rgatemod) <= 3 },
    };
    for (const auto& s : selectors) {
        if (!s.built)
            return "BSIM4 " + std::string(s.name) + "=" + std::to_string(s.value) + " is not supported yet";
    }
    return {};
}

// The model selectors the equations know; the first unknown one named.
const char* unknownselector(const Model& m, const Instance& f)
{
    if (m.tempmod < 0 || m.tempmod > 3)
        return "tempMod (0 to 3)";
    if (m.capmod < 0 || m.capmod > 2)
        return "capMod (0 to 2)";
    if (m.mobmod < 0 || m.mobmod > 6)
        return "mobMod (0 to 6)";
    if (m.diomod < 0 || m.diomod > 2)
        return "dioMod (0 to 2)";
    if (m.igcmod < 0 || m.igcmod > 2)
        return "igcMod (0 to 2)";
    if (m.igbmod != 0 && m.igbmod != 1)
        return "igbMod (0 or 1)";
    if (m.fnoimod != 0 && m.fnoimod != 1)
        return "fnoiMod (0 or 1)";
    if (m.gidlmod != 0 && m.gidlmod != 1)
        return "gidlMod (0 or 1)";
    if (m.cvchargemod != 0 && m.cvchargemod != 1)
        return "cvchargeMod (0 or 1)";
    const int32_t geomod = selector(f.geomodgiven, f.geomod, m.geomod);
    if (geomod < 0 || geomod > 10)
        return "geoMod (0 to 10)";
    return nullptr;
}

// The warnings of a model once per model, the first time one of its instances is checked.
void warnonce(const Model& m, const Findings& found)
{
    if (m.warned)
        return;
    m.warned = true;
    // The selectors the card's release does not know, each with the value it runs.
    const Selectors run = selectorsof(m);
    const struct {
        const char* name;
        int32_t given, taken;
    } selectors[] = { { "mobMod", m.mobmod, run.mobmod }, { "tempMod", m.tempmod, run.tempmod },
        { "tnoiMod", m.tnoimod, run.tnoimod }, { "gidlMod", m.gidlmod, run.gidlmod },
        { "cvchargeMod", m.cvchargemod, run.cvchargemod }, { "mtrlMod", m.mtrlmod, run.mtrlmod },
        { "mtrlCompatMod", m.mtrlcompatmod, run.mtrlcompatmod } };
    for (const auto& s : selectors) {
        if (s.given != s.taken)
            note(ERR_WARNING, "BSIM4 model %s: %s %d is not of version %s: %d is used", m.name.c_str(),
                s.name, s.given, m.version.c_str(), s.taken);
    }
    for (const std::string& text : found.warnings)
        note(ERR_WARNING, "BSIM4 model %s: %s", m.name.c_str(), text.c_str());
}

// The BSIM4 equations on the BSIM levels' load.
struct Bsim4 {
    using Model = bsim4::Model;
    using Constants = bsim4::Constants;
    // The gate conducts: its currents' shot noise is the device's too.
    static constexpr bool GateCurrents = true;
    // A device standing still at a new time point keeps its evaluation.
    static constexpr bool KeepsAtNewPoints = true;

    // The reference's Newton loop counts the devices whose currents fail its test and then writes
    // over the count, so a point ends once its nodes settle: held to the currents, the ring and the
    // gate resistances' deck took 1 to 2 % more iterations than the reference.
    static constexpr bool NodesDecide = true;

    static constexpr auto modelparameters = bsim4::modelparameters;
    // Ids of the instance's own rows (apart from the model's values of the same names).
    struct ids {
        static constexpr int32_t Nf = 100, Min = 101, Sa = 102, Sb = 103, Sd = 104, Delvto = 105,
                                 Delvt0 = 106, Mulu0 = 107, Geomod = 108, Rgeomod = 109, Rbodymod = 110,
                                 Rgatemod = 111, Trnqsmod = 112, Acnqsmod = 113, Isub = 114, Igidl = 115,
                                 Igisl = 116, Igs = 117, Igd = 118, Igb = 119, Xgw = 120, Ngcon = 121,
                                 Rbdb = 122, Rbsb = 123, Rbpb = 124, Rbps = 125, Rbpd = 126, Sca = 127,
                                 Scb = 128, Scc = 129, Sc = 130;
    };
    static constexpr auto instancetable()
    {
        constexpr Parameter<Instance> ownrows[] = {
            field<&Instance::nf>("nf", ids::Nf, "Number of fingers").initially(1),
            field<&Instance::min>("min", ids::Min, "Whether the source diffusions are the fewer"),
            field<&Instance::sa>("sa", ids::Sa, "Distance of one side's diffusion edge to the poly").in("m"),
            field<&Instance::sb>("sb", ids::Sb, "Distance of the other side's diffusion edge to the poly")
                .in("m"),
            field<&Instance::sd>("sd", ids::Sd, "Distance between the fingers' poly").in("m"),
            field<&Instance::delvto>("delvto", ids::Delvto, "Zero bias threshold voltage shift").in("V"),
            field<&Instance::delvto>("delvt0", ids::Delvt0, "Zero bias threshold voltage shift").in("V"),
            field<&Instance::mulu0>("mulu0", ids::Mulu0, "Low field mobility multiplier").initially(1),
            field<&Instance::xgw, &Instance::xgwgiven>(
                "xgw", ids::Xgw, "Distance of the gate contact to the channel's edge")
                .in("m"),
            field<&Instance::ngcon, &Instance::ngcongiven>("ngcon", ids::Ngcon, "Number of gate contacts")
                .initially(1),
            field<&Instance::sca, &Instance::scagiven>(
                "sca", ids::Sca, "Integral of the first distribution of the well's scattered dopant"),
            field<&Instance::scb, &Instance::scbgiven>(
                "scb", ids::Scb, "Integral of the second distribution of the well's scattered dopant"),
            field<&Instance::scc, &Instance::sccgiven>(
                "scc", ids::Scc, "Integral of the third distribution of the well's scattered dopant"),
            field<&Instance::sc, &Instance::scgiven>("sc", ids::Sc, "Distance to a single well edge").in("m"),
            field<&Instance::rbdb, &Instance::rbdbgiven>(
                "rbdb", ids::Rbdb, "Resistance between the drain junction's body and the body")
                .in("ohm"),
            field<&Instance::rbsb, &Instance::rbsbgiven>(
                "rbsb", ids::Rbsb, "Resistance between the source junction's body and the body")
                .in("ohm"),
            field<&Instance::rbpb, &Instance::rbpbgiven>(
                "rbpb", ids::Rbpb, "Resistance between the channel's body and the body")
                .in("ohm"),
            field<&Instance::rbps, &Instance::rbpsgiven>(
                "rbps", ids::Rbps, "Resistance between the channel's body and the source junction's body")
                .in("ohm"),
            field<&Instance::rbpd, &Instance::rbpdgiven>(
                "rbpd", ids::Rbpd, "Resistance between the channel's body and the drain junction's body")
                .in("ohm"),
            field<&Instance::geomod, &Instance::geomodgiven>(
                "geomod", ids::Geomod, "Source/drain layout selector"),
            field<&Instance::rgeomod, &Instance::rgeomodgiven>(
                "rgeomod", ids::Rgeomod, "Source/drain resistance layout selector"),
            field<&Instance::rbodymod, &Instance::rbodymodgiven>(
                "rbodymod", ids::Rbodymod, "Substrate resistance network selector"),
            field<&Instance::rgatemod, &Instance::rgatemodgiven>(
                "rgatemod", ids::Rgatemod, "Gate resistance model selector"),
            field<&Instance::trnqsmod, &Instance::trnqsmodgiven>(
                "trnqsmod", ids::Trnqsmod, "Transient non-quasi-static model selector"),
            field<&Instance::acnqsmod, &Instance::acnqsmodgiven>(
                "acnqsmod", ids::Acnqsmod, "AC non-quasi-static model selector"),
            computed<&bsim::operating<Bsim4, [](const Load& l) { return l.model->polarity * l.ch.isub.v; }>>(
                "isub", ids::Isub, "Substrate current")
                .in("A"),
            computed<&bsim::operating<Bsim4, [](const Load& l) { return l.model->polarity * l.ch.igidl.v; }>>(
                "igidl", ids::Igidl, "Gate-induced drain leakage current")
                .in("A"),
            computed<&bsim::operating<Bsim4, [](const Load& l) { return l.model->polarity * l.ch.igisl.v; }>>(
                "igisl", ids::Igisl, "Gate-induced source leakage current")
                .in("A"),
            computed<&bsim::operating<Bsim4, [](const Load& l) { return l.model->polarity * l.ch.igs.v; }>>(
                "igs", ids::Igs, "Gate tunnelling current to the source")
                .in("A"),
            computed<&bsim::operating<Bsim4, [](const Load& l) { return l.model->polarity * l.ch.igd.v; }>>(
                "igd", ids::Igd, "Gate tunnelling current to the drain")
                .in("A"),
            computed<&bsim::operating<Bsim4, [](const Load& l) { return l.model->polarity * l.ch.igb.v; }>>(
                "igb", ids::Igb, "Gate tunnelling current to the bulk")
                .in("A"),
        };
        return parametertable(ownrows, bsim::sharedrows<Bsim4>());
    }

    // A series resistance on an internal node where it depends on the bias (RDSMOD 1), where the
    // channel's thermal noise has a share in it (TNOIMOD 1; a milliohm without squares), or where the
    // sheet resistance and the side's given number of squares, else its layout (RGEOMOD 1), make one.
    static bool seriesnode(const Model& m, const Instance& f, bool drain)
    {
        if (biasedseries(m) || selectorsof(m).tnoimod == 1)
            return true;
        if (m[Rsh] <= 0)
            return false;
        if (drain ? f.nrdgiven : f.nrsgiven)
            return (drain ? f.nrd : f.nrs) > 0;
        return selector(f.rgeomodgiven, f.rgeomod, m.rgeomod) != 0
            && diffusionresistance(f.nf * f.m, selector(f.geomodgiven, f.geomod, m.geomod), f.min, f.w,
                   m[Rsh], m[Dmcg] - m[Dmcgt], m[Dmdg] - m[Dmcgt], drain)
            > 0;
    }

    static bool biasedseries(const Model& m) { return m.rdsmod == 1; }
    static std::pair<Dual, Dual> seriesconductances(const Constants& c, const bsim::Bias& v)
    {
        return bsim4::seriesconductances(c, v);
    }

    // A resistance of the gate's electrode on an internal node (RGATEMOD 1), with the channel's own
    // in series (2), or the channel's own beyond a middle node that the overlaps join (3).
    static bool seriesgate(const Model& m, const Instance& f)
    {
        const int32_t mod = selector(f.rgatemodgiven, f.rgatemod, m.rgatemod);
        return mod >= 1 && mod <= 3;
    }
    static bool biasedgate(const Model& m, const Instance& f)
    {
        const int32_t mod = selector(f.rgatemodgiven, f.rgatemod, m.rgatemod);
        return mod == 2 || mod == 3;
    }
    static bool middlegate(const Model& m, const Instance& f)
    {
        return selector(f.rgatemodgiven, f.rgatemod, m.rgatemod) == 3;
    }
    static Dual gateconductance(const Constants& c, const Channel& ch)
    {
        return c.rgatemod == 3 ? ch.gcrg : c.ggate * ch.gcrg / (c.ggate + ch.gcrg);
    }
    // The conductance of the gate electrode's thermal noise: its own, and with the channel's in
    // series (RGATEMOD 2) as ngspice takes it, of their series conductance.
    static double gatenoiseconductance(const Load& l)
    {
        if (!l.biasedgate)
            return l.ggate;
        // Before 4.6 rgateMod 2 takes the electrode's own.
        if (l.c.rgatemod == 2 && l.model->release < Release::V46)
            return l.c.ggate;
        const double t0 = 1 + l.c.ggate / l.ggate;
        return l.c.ggate / (t0 * t0);
    }

    // trnqsMod 1: the channel's charge follows its quasi-static value through a charge node, at the
    // rate of the channel's own conductance seen from the gate over its oxide's capacitance. The
    // small signal stays quasi-static, its charge node standing alone.
    static constexpr bool DeficitTruncates = true;
    static constexpr bool StaticSmallSignal = true;
    static bool relaxed(const Model& m, const Instance& f)
    {
        return bsim::nqsselector(f.trnqsmodgiven, f.trnqsmod, m.trnqsmod) == 1;
    }
    // The channel's conductance seen from the gate, in series with the electrode's (RGATEMOD 2),
    // over the oxide's capacitance: the non-quasi-static models' rate.
    static Dual chargingrate(const Constants& c, const Channel& ch)
    {
        const double coxwl = c.coxe * c.weffcv * c.nf * c.leffcv;
        return (c.rgatemod == 2 ? gateconductance(c, ch) : ch.gcrg) / coxwl;
    }
    static bsim::Relaxation relaxation(const Model& m, const Constants& c, const Channel& ch, bool charges)
    {
        bsim::Relaxation r;
        const double coxwl = c.coxe * c.weffcv * c.nf * c.leffcv;
        r.rate = bsim::ChargeScale * chargingrate(c, ch);
        if (!charges) {
            r.share = ch.mode > 0 ? 0.4 : 0.6;
            return r;
        }
        r.qcheq = -(ch.qg + ch.qb);
        r.share = bsim::drainshare(ch, r.qcheq, m[Xpart], 1e-5 * coxwl);
        return r;
    }

    // acnqsMod 1: in small signal the channel's current and charges lag their quasi-static values
    // by this time constant (0: none).
    static double lagtime(const Constants& c, const Channel& ch)
    {
        return c.acnqsmod ? 1 / chargingrate(c, ch).v : 0;
    }

    // A body network of resistances on internal nodes (RBODYMOD 1, or 2 of scaled resistances).
    static bool bodynetwork(const Model& m, const Instance& f)
    {
        const int32_t mod = selector(f.rbodymodgiven, f.rbodymod, m.rbodymod);
        return mod == 1 || mod == 2;
    }

    static int prepare(IFcircuit& ckt, const Model& m, const Instance& f, Constants& c)
    {
        const char* name = f.name;
        if (const char* wrong = unknownselector(m, f))
            return fail(
                E_BADDEVICE, "MOSFET %s: BSIM4 model %s has an unknown %s", name, m.name.c_str(), wrong);
        if (const std::string missing = unbuilt(m, f); !missing.empty())
            return fail(E_BADDEVICE, "MOSFET %s: model %s: %s", name, m.name.c_str(), missing.c_str());
        const double nominal = nominalkelvin(ckt, m.given[Tnom], m[Tnom]);
        const double kelvin = devicekelvin(ckt, false, 0);
        if (nominal == 0 || kelvin == 0)
            return fail(E_BADDEVICE, "MOSFET %s: BSIM4 model %s has a temperature below absolute zero", name,
                m.name.c_str());
        if (!std::isfinite(f.delvto) || !(f.mulu0 > 0) || !std::isfinite(f.mulu0) || !std::isfinite(f.nf))
            return fail(
                E_BADDEVICE, "MOSFET %s: DELVTO and NF must be finite and MULU0 finite and positive", name);
        // Given lengths and widths in units of SCALE, areas in its square; the defaults as they are.
        const double s = ckt.options.scale;
        Geometry g { f.lgiven ? f.l * s : f.l, f.wgiven ? f.w * s : f.w, f.nf, f.ad * s * s, f.as * s * s,
            f.pd * s, f.ps * s, f.nrdgiven ? f.nrd : 0, f.nrsgiven ? f.nrs : 0, f.adgiven, f.asgiven,
            f.pdgiven, f.psgiven, selector(f.geomodgiven, f.geomod, m.geomod), f.min,
            f.xgwgiven ? f.xgw : m[Xgw], f.ngcongiven ? f.ngcon : m[Ngcon],
            { f.rbpdgiven ? f.rbpd : m[Rbpd], f.rbpsgiven ? f.rbps : m[Rbps], f.rbpbgiven ? f.rbpb : m[Rbpb],
                f.rbsbgiven ? f.rbsb : m[Rbsb], f.rbdbgiven ? f.rbdb : m[Rbdb] },
            f.sa, f.sb, f.sd, f.delvto, f.sca, f.scb, f.scc, f.sc, f.scagiven, f.scbgiven, f.sccgiven,
            f.scgiven };
        g.nrdgiven = f.nrdgiven;
        g.nrsgiven = f.nrsgiven;
        g.rgeomod = selector(f.rgeomodgiven, f.rgeomod, m.rgeomod);
        Findings found;
        bsim4::prepare(m, g, nominal, kelvin, seriesnode(m, f, true), seriesnode(m, f, false),
            seriesgate(m, f), bodynetwork(m, f) ? selector(f.rbodymodgiven, f.rbodymod, m.rbodymod) : 0, c,
            found);
        // The instance's own shift of the threshold moves its flat band with it.
        c.rgatemod = selector(f.rgatemodgiven, f.rgatemod, m.rgatemod);
        c.acnqsmod = bsim::nqsselector(f.acnqsmodgiven, f.acnqsmod, m.acnqsmod) == 1;
        c.gatechannel = c.rgatemod > 1 || relaxed(m, f) || c.acnqsmod;
        c.vth0 += f.delvto;
        c.vfb += m.polarity * f.delvto;
        c.vfbzb += m.polarity * f.delvto;
        c.u0temp *= f.mulu0;
        if (!found.fatal.empty())
            return fail(
                E_BADDEVICE, "MOSFET %s: BSIM4 model %s: %s", name, m.name.c_str(), found.fatal.c_str());
        warnonce(m, found);
        if (c.rgatemod > 1 && (relaxed(m, f) || c.acnqsmod))
            note(ERR_WARNING,
                "MOSFET %s: both the channel's gate resistance (rgateMod %d) and its charge "
                "deficit (trnqsMod or acnqsMod 1) selected; select one only",
                name, c.rgatemod);
        return 0;
    }

    static bsim::Bias initialguess(const Model& m, const Constants& c)
    {
        return { m.polarity * c.vth0 + 0.1, 0.1, 0 };
    }
    static double vcrit(const Constants& c, bool) { return c.vcrit; }
    static double kelvin(const Constants& c) { return c.kelvin; }
    static Channel channel(const Model& m, const Constants& c, const bsim::Bias& v, bool charges)
    {
        return bsim4::channel(m, c, v, charges);
    }
    static Diode junctioncurrent(const Constants& c, bool drain, double v, double gmin)
    {
        return bsim4::junctioncurrent(drain ? c.drain : c.source, v, gmin);
    }
    static Dual junctioncharge(const Constants& c, bool drain, double v)
    {
        const Junction& j = drain ? c.drain : c.source;
        return bsim::depletioncharge(j.zero, j.phi, j.grading, v);
    }
    static Dual overlap(const Model& m, const Constants& c, bool drain, const Dual& v)
    {
        return overlapcharge(m, c, drain, v);
    }
    static MosfetLimits safearealimits(const Model& m) { return mosfetlimits(m, VgsMax); }
    // Noise current densities (A^2/Hz) of the operating point.
    // The channel's thermal noise: of its inversion charge (TNOIMOD 0), or of its conductances with
    // a share at the source (1).
    static double channelnoise(const Load& l)
    {
        const Constants& c = l.c;
        if (l.c.selectors.tnoimod == 2) {
            const Correlation k = correlation(l);
            return thermalnoise(c.kelvin, k.gamma * (1 - k.c * k.c) * l.m);
        }
        if (l.c.selectors.tnoimod == 1) {
            const auto [beta, theta] = noisepartition(l);
            const double g = bsim::gm(l) + bsim::gmbs(l), gds = bsim::gds(l);
            const double drive = beta * g + gds;
            const double source = theta * theta * (g + gds) * (g + gds);
            // A share at the source above the drive's (of 4.5's unheld theta) leaves no density, not
            // a negative one.
            return thermalnoise(c.kelvin, std::max(drive * drive - source, 0.0) / l.ch.idovvds * l.m);
        }
        const double rds = l.ch.rds > 0 ? l.ch.rds / c.nf : 0;
        const double q = l.ch.ueff * std::fabs(l.ch.qinv);
        return thermalnoise(c.kelvin, q / (q * rds + c.leff * c.leff) * (*l.model)[Ntnoi] * l.m);
    }

    // The partition of the channel's thermal noise (TNOIMOD 1) between its drain (beta) and its
    // source (theta), by the gate drive against Esat Leff.
    static std::pair<double, double> noisepartition(const Load& l)
    {
        const Model& m = *l.model;
        const double leff = l.c.leff;
        const double t5 = (l.ch.vgsteff / l.ch.esatl) * (l.ch.vgsteff / l.ch.esatl);
        const double beta = m[Rnoia] * (1 + t5 * m[Tnoia] * leff);
        const double theta = m[Rnoib] * (1 + t5 * m[Tnoib] * leff);
        // Held below 0.9 and 0.9 beta from 4.6 on.
        if (m.release < Release::V46)
            return { beta, theta };
        return { beta, std::min({ theta, 0.9, 0.9 * beta }) };
    }

    // The conductances of the drain's and the source's thermal noise: the series resistances', the
    // source's (the drain's in reverse) raised by the channel's share there (TNOIMOD 1).
    static std::pair<double, double> seriesnoiseconductances(const Load& l)
    {
        double gd = l.gdrain, gs = l.gsource;
        if (l.c.selectors.tnoimod == 1) {
            const double theta = noisepartition(l).second;
            double& g = l.vds >= 0 ? gs : gd;
            // Before 4.6 the share lowers the conductance instead.
            const double share = 1 + theta * theta * g / l.ch.idovvds;
            g = l.model->release < Release::V46 ? g / share : g * share;
        }
        return { gd, gs };
    }

    static double flickerexponent(const Model& m) { return m[Ef]; }

    // The channel's thermal noise of TNOIMOD 2: its density's conductance (gamma Gd0), the share of it
    // correlated with the gate's induced noise, and the gate's corner's time constant.
    struct Correlation {
        double gamma = 0, c = 0, sigma = 0;
    };
    static Correlation correlation(const Load& l)
    {
        const Model& m = *l.model;
        const Constants& c = l.c;
        const Channel& ch = l.ch;
        const double leff = c.leff;
        const double eta = 1 - ch.vdseff * ch.abovvgst2vtm;
        const double t0 = 1 - eta, t1 = 1 + eta;
        const double t2 = t1 + 2 * ch.abulk * c.vtm / ch.vgsteff;
        const double t6 = 1 / (1 + ch.vdseff / ch.esatl); // Leff over the velocity-saturated length
        double gamma = t6 * (0.5 * t1 + t0 * t0 / (6 * t2));
        const double t3 = t2 * t2, t4 = t0 * t0, t5 = t3 * t3;
        double delta
            = (t1 / t3 - (5 * t1 + t2) * t4 / (15 * t5) + t4 * t4 / (9 * t5 * t2)) / (6 * t6 * t6 * t6);
        const double t7 = t0 / t2;
        const double epsilon = (t7 - t7 * t7 * t7 / 3) / (6 * t6);
        const double t8 = (ch.vgsteff / ch.esatl) * (ch.vgsteff / ch.esatl);
        const double part = m[Rnoic] * (1 + t8 * m[Tnoic] * leff);
        const double share = epsilon / std::sqrt(gamma * delta) * (2.5316 * part);
        const double beta = m[Rnoia] * (1 + t8 * m[Tnoia] * leff);
        const double theta = m[Rnoib] * (1 + t8 * m[Tnoib] * leff);
        gamma *= 3 * beta * beta;
        delta *= 3.75 * theta * theta;
        const double gate = ch.coxeff * c.weffcv * c.nf * c.leffcv;
        return { gamma * ch.noigd0, share, gate / ch.noigd0 * std::sqrt(delta / gamma) };
    }

    // The correlated drain and induced gate noise (TNOIMOD 2), the gate's a quarter period ahead;
    // none of the other models.
    static NoiseGenerator correlatednoise(const Load& l)
    {
        if (l.c.selectors.tnoimod != 2)
            return {};
        const Correlation k = correlation(l);
        const double kelvin = l.c.kelvin;
        const bool ahead = l.ch.mode > 0;
        const int32_t from = ahead ? l.dp : l.sp, to = ahead ? l.sp : l.dp;
        return { "corl", from, to, thermalnoise(kelvin, k.gamma * k.c * k.c * l.m), 0, 1, l.g, to,
            thermalnoise(kelvin, k.gamma * l.m), k.sigma };
    }

    // The flicker noise at 1 Hz: the classic form of KF and AF (FNOIMOD 0) or the oxide trap model of
    // NOIA, NOIB and NOIC (FNOIMOD 1), the frequency's exponent taken as 1.
    static double flickernoise(const Load& l)
    {
        const Model& m = *l.model;
        const Constants& c = l.c;
        const Channel& ch = l.ch;
        const double cd = std::fabs(ch.ids.v);
        if (m.fnoimod == 0)
            return l.m * m[Kf] * std::exp(m[Af] * std::log(std::max(cd, 1e-38))) / (c.leff * c.leff * c.coxe);
        const bool n = m.polarity > 0;
        const double noia = m.orelse(Noia, n ? 6.25e41 : 6.188e40);
        const double noib = m.orelse(Noib, n ? 3.125e26 : 1.5e25);
        const double noic = m.orelse(Noic, 8.75e9);
        const double temp = c.kelvin;
        const double leff = c.leff - 2 * m[Lintnoi];
        const double esat = 2 * c.vsattemp / ch.ueff;
        double clm = 0;
        if (m[Em] > 0) {
            const double t0 = ((std::fabs(l.vds) - ch.vdseff) / c.litl + m[Em]) / esat;
            clm = std::max(c.litl * std::log(std::max(t0, 1e-38)), 0.0);
        }
        const double q = ElectronCharge, nstar = ch.nstar;
        const double n0 = c.coxe * ch.vgsteff / q;
        const double nl = c.coxe * ch.vgsteff * (1 - ch.abovvgst2vtm * ch.vdseff) / q;
        const double t1 = q * q * Boltzmann * cd * temp * ch.ueff;
        const double t2 = 1e10 * ch.abulk * c.coxe * leff * leff;
        const double t3 = noia * std::log(std::max((n0 + nstar) / (nl + nstar), 1e-38));
        const double t4 = noib * (n0 - nl);
        const double t5 = noic * 0.5 * (n0 * n0 - nl * nl);
        const double t6 = Boltzmann * temp * cd * cd;
        const double t7 = 1e10 * leff * leff * c.weff * c.nf;
        const double t8 = noia + noib * nl + noic * nl * nl;
        const double t9 = (nl + nstar) * (nl + nstar);
        const double strong = t1 / t2 * (t3 + t4 + t5) + t6 / t7 * clm * t8 / t9;
        const double weak
            = noia * Boltzmann * temp / (c.weff * c.nf * c.leff * 1e10 * nstar * nstar) * cd * cd;
        return strong + weak > 0 ? l.m * strong * weak / (strong + weak) : 0;
    }
};

} // namespace

} // namespace nerith::bsim4

namespace nerith {

extern const DeviceKind bsim4kind;
constexpr DeviceKind bsim4kind
    = devicekind<bsim::Device<bsim4::Bsim4>>("BSIM4", "Berkeley short-channel IGFET model, version 4.8", 4);

} // namespace nerith
