#include "engines/nerith/devices/fet.h"

namespace nerith {

namespace {

enum : int32_t {
    Cds = jfetids::First,
    Vbi,
    Pb,
    Is,
    N,
    Ibd,
    Vbd,
    Fc,
    P,
    Q,
    Xi,
    Mxi,
    Z,
    Vst,
    Mvst,
    Lfgam,
    Lfg1,
    Lfg2,
    Hfgam,
    Hfg1,
    Hfg2,
    Hfeta,
    Hfe1,
    Hfe2,
    Acgam,
    Xc,
    Delta,
    Taud,
    Taug,
    Kf,
    Af,
    Ver,
    Tnom,
    Polarity,
    DrainConductance,
    SourceConductance,
};

// Exponentials stop growing at e^Cap and go on linearly; below e^Floor they count as zero.
constexpr double Floor = -10;
constexpr double Cap = 40;
const double CapExp = std::exp(Cap);

// The power-law field-effect transistor (JFET or MESFET), N or P channel: the channel current of a
// dual power law (P below saturation, Q in it) with velocity saturation, an exponential
// subthreshold tail, drain feedback on the threshold, self-heating, gate diodes with an ideality
// factor and a reverse breakdown current, and the gate charge shared between source and drain.
// The drain feedback follows the gate voltages through traps that relax in TAUG (the fast part of
// the feedback given by the HF* parameters), the heating the power averaged over TAUD; at an
// operating point both are settled.
struct PowerLawChannel {
    static constexpr const char* what = "JFET";
    // The gate voltages of the point, for the path integral of the gate charge, then the trapped
    // gate voltages and the averaged power.
    enum Slot : int32_t { OldVgs = 0, OldVgd, TrapVgs, TrapVgd, AveragePower };
    static constexpr int32_t States = AveragePower + 1;
    static constexpr bool DrainSourceCharge = true;

    struct Model : IFmodel {
        int32_t polarity = 1;
        double vto, beta, lambda, rd, rs, cgs, cgd, cds, vbi, is, n, ibd, vbd, fc, p, q, xi, mxi, z, vst,
            mvst, lfgam, lfg1, lfg2, hfgam, hfg1, hfg2, hfeta, hfe1, hfe2, acgam, xc, delta, taud, taug, kf,
            af, ver, tnom;
        bool tnomgiven = false;
        bool hfgamgiven = false;
    };

    static constexpr auto modelparameters = parametertable<Model>(jfetrows<Model>, {
        reading<&Model::polarity>("type", Polarity, "N (1) or P (-1) channel"),
        field<&Model::cds>("cds", Cds, "D-S capacitance").in("F"),
        field<&Model::vbi>("vbi", Vbi, "Gate junction potential").in("V").initially(1),
        field<&Model::vbi>("pb", Pb, "Gate junction potential").in("V").initially(1),
        field<&Model::is>("is", Is, "Gate junction saturation current").in("A").initially(1e-14),
        field<&Model::n>("n", N, "Gate junction ideality factor").initially(1),
        field<&Model::ibd>("ibd", Ibd, "Gate junction breakdown current").in("A"),
        field<&Model::vbd>("vbd", Vbd, "Gate junction breakdown potential").in("V").initially(1),
        field<&Model::fc>("fc", Fc, "Forward bias junction fit parameter").initially(0.5),
        field<&Model::p>("p", P, "Power law below saturation").initially(2),
        field<&Model::q>("q", Q, "Power law in saturation").initially(2),
        field<&Model::xi>("xi", Xi, "Velocity saturation index").initially(1000),
        field<&Model::mxi>("mxi", Mxi, "Saturation index modulation by VGS"),
        field<&Model::z>("z", Z, "Knee sharpness of velocity saturation").initially(1),
        field<&Model::vst>("vst", Vst, "Subthreshold potential").in("V"),
        field<&Model::mvst>("mvst", Mvst, "Subthreshold modulation by VDS").in("1/V"),
        field<&Model::lfgam>("lfgam", Lfgam, "Drain feedback on the threshold"),
        field<&Model::lfg1>("lfg1", Lfg1, "Drain feedback modulation by VGS").in("1/V"),
        field<&Model::lfg2>("lfg2", Lfg2, "Drain feedback modulation by VGD").in("1/V"),
        field<&Model::hfgam, &Model::hfgamgiven>("hfgam", Hfgam, "High-frequency drain feedback"),
        field<&Model::hfg1>("hfg1", Hfg1, "High-frequency drain feedback modulation by VGS").in("1/V"),
        field<&Model::hfg2>("hfg2", Hfg2, "High-frequency drain feedback modulation by VGD").in("1/V"),
        field<&Model::hfeta>("hfeta", Hfeta, "High-frequency source feedback"),
        field<&Model::hfe1>("hfe1", Hfe1, "High-frequency source feedback modulation by VGD").in("1/V"),
        field<&Model::hfe2>("hfe2", Hfe2, "High-frequency source feedback modulation by VGS").in("1/V"),
        field<&Model::acgam>("acgam", Acgam, "Capacitance modulation by VDS"),
        field<&Model::xc>("xc", Xc, "Capacitance reduction at pinch-off"),
        field<&Model::delta>("delta", Delta, "Thermal reduction of the drain current").in("1/W"),
        field<&Model::taud>("taud", Taud, "Thermal relaxation time").in("s"),
        field<&Model::taug>("taug", Taug, "Drain feedback relaxation time").in("s"),
        field<&Model::kf>("kf", Kf, "Flicker noise coefficient"),
        field<&Model::af>("af", Af, "Flicker noise exponent").initially(1),
        field<&Model::ver>("ver", Ver, "Model version"),
        field<&Model::tnom, &Model::tnomgiven>("tnom", Tnom, "Parameter measurement temperature").in("degC"),
        computed<&seriesconductance<&Model::rd>>("gd", DrainConductance, "Drain conductance").in("S"),
        computed<&seriesconductance<&Model::rs>>("gs", SourceConductance, "Source conductance").in("S"),
    });

    static const char* unsound(const Model& m)
    {
        if (const char* problem = unsoundjfetrows(m))
            return problem;
        auto bad = [](double v) { return !std::isfinite(v); };
        if (bad(m.cgs) || m.cgs < 0 || bad(m.cgd) || m.cgd < 0 || bad(m.cds) || m.cds < 0)
            return "capacitance";
        if (bad(m.vbi) || m.vbi <= m.vto)
            return "junction potential VBI, at or below VTO";
        if (bad(m.is) || m.is <= 0 || bad(m.n) || m.n <= 0)
            return "saturation current IS or ideality N";
        if (bad(m.ibd) || m.ibd < 0 || bad(m.vbd) || m.vbd <= 0)
            return "breakdown IBD or VBD";
        if (bad(m.fc) || m.fc < 0 || m.fc >= 1)
            return "coefficient FC";
        if (bad(m.p) || m.p <= 0 || bad(m.q) || m.q <= 0)
            return "power laws P and Q";
        if (bad(m.xi) || m.xi <= 0 || bad(m.mxi) || m.mxi < 0 || bad(m.z) || m.z < 0)
            return "velocity saturation XI, MXI or Z";
        if (bad(m.vst) || m.vst < 0 || bad(m.mvst))
            return "subthreshold VST or MVST";
        for (double v : { m.lfgam, m.lfg1, m.lfg2, m.hfgam, m.hfg1, m.hfg2, m.hfeta, m.hfe1, m.hfe2, m.acgam,
                 m.xc, m.delta, m.taud, m.taug })
            if (bad(v))
                return "feedback, capacitance or thermal coefficient";
        if (m.delta < 0 || m.taud < 0 || m.taug < 0 || m.xc < 0 || m.xc > 1)
            return "DELTA, TAUD, TAUG or XC";
        if (bad(m.kf) || m.kf < 0 || bad(m.af) || m.af <= 0)
            return "noise coefficient";
        return nullptr;
    }

    // The saturation current follows a fixed 1.11 eV activation; the gate potential and the
    // capacitances as a junction of grading 0.5.
    static void prepare(const Model& m, double nominal, FetScaled& at)
    {
        at.csat = m.is * std::exp((at.kelvin / nominal - 1) * 1.11 / at.vt);
        const JunctionTemperature gate = junctiontemperature(m.vbi, 1, 0.5, nominal, at.kelvin);
        at.gatepot = gate.potential;
        at.czgs = m.cgs * gate.capacitance;
        at.czgd = m.cgd * gate.capacitance;
        at.czds = m.cds;
        at.threshold = m.vto;
        at.beta = m.beta;
    }

    static double hfgam(const Model& m) { return m.hfgamgiven ? m.hfgam : m.lfgam; }

    // Where the trapped voltages and the averaged power of a transient are kept, and how much of
    // the last point's values each keeps over this step (0 settled, at an operating point).
    struct Memory {
        double* now = nullptr;
        double* before = nullptr;
        double traps = 0;
        double heat = 0;
        bool first = false; // the last point's values are this one's
    };

    template <class Hot> static Memory memory(IFcircuit& ckt, const Hot& f)
    {
        if (!(ckt.mode & MODE_TRAN))
            return {};
        const Model& m = *f.model;
        const auto at = static_cast<std::size_t>(f.state + FieldEffect<PowerLawChannel>::ChannelStates);
        const double quarter = ckt.integration.step() / 4;
        auto keep = [&](double tau) {
            const double h = tau / (tau + quarter);
            return h * h * h * h;
        };
        return { &ckt.states[0][at], &ckt.states[1][at], keep(m.taug), keep(m.taud), bool(ckt.mode & MODE_INITTRAN) };
    }

    // A value relaxing from the last point's toward `value`, kept in the memory's slot `slot`.
    static double relaxed(const Memory& memory, Slot slot, double value, double h)
    {
        if (!memory.now)
            return value;
        if (memory.first)
            memory.before[slot] = value;
        return memory.now[slot] = h * memory.before[slot] + (1 - h) * value;
    }

    // An exponential current scale * (e^(v / vt) - 1) and its slope, linear beyond e^Cap and
    // -scale far below zero.
    static void exponential(double v, double scale, double vt, double& i, double& g)
    {
        const double x = v / vt;
        if (x <= Floor) {
            i = -scale;
            g = 0;
        } else if (x < Cap) {
            const double e = scale * std::exp(x);
            i = e - scale;
            g = e / vt;
        } else {
            const double e = scale * CapExp;
            i = e * (x - Cap + 1) - scale;
            g = e / vt;
        }
    }

    // The gate diode: forward conduction of ideality N and the reverse breakdown current.
    static void gatediode(const Model& m, const FetScaled& at, double v, double gmin, double& i, double& g)
    {
        exponential(v, at.csat, m.n * at.vt, i, g);
        double ib;
        double gb;
        exponential(-v, m.ibd * at.area, m.vbd, ib, gb);
        i += gmin * v - ib;
        g += gmin + gb;
    }

    static ChannelCurrent forward(
        const Model& m, const FetScaled& at, double vgst0, double vds, const Memory& memory)
    {
        // The drain feedback moves the threshold with the trapped gate voltages, and with the
        // fast feedback by how far the gate voltages are from them.
        const double vgs = vgst0 + at.threshold;
        const double vgd = vgs - vds;
        const double h = memory.traps;
        const double trapgs = relaxed(memory, TrapVgs, vgs, h);
        const double trapgd = relaxed(memory, TrapVgd, vgd, h);
        const double dvgs = trapgs - vgs;
        const double dvgd = trapgd - vgd;
        const double eta = m.hfeta - m.hfe1 * trapgd + m.hfe2 * trapgs;
        const double gam = hfgam(m) - m.hfg1 * trapgs + m.hfg2 * trapgd;
        const double vgst
            = vgst0 - (m.lfgam - m.lfg1 * trapgs + m.lfg2 * trapgd) * trapgd + eta * dvgs + gam * dvgd;
        const double vsub = m.vst * (1 + m.mvst * vds);
        double id = 0;
        double gm = 0;
        double gds = 0;
        if (vgst > Floor * vsub) {
            // The subthreshold tail: an effective overdrive vgt that falls off exponentially.
            double vgt;
            double smooth;
            if (vgst > Cap * vsub) {
                smooth = CapExp + 1;
                vgt = CapExp / smooth * (vgst - Cap * vsub) + Cap * vsub;
            } else {
                smooth = 1 + std::exp(vgst / vsub);
                vgt = vsub * std::log(smooth);
            }
            // The dual power law: the drain voltage rescaled so that the triode region follows P.
            const double woo = at.gatepot - m.vto;
            const double pq = m.p - m.q;
            const double vdpslope = m.p / m.q / std::pow(woo, pq) * std::pow(vgt, pq);
            const double vdp = vds * vdpslope;
            // Velocity saturation: vdp pressed smoothly under the saturation voltage vsat.
            const double xiwoo = m.xi * woo;
            const double ratio = vgt / (m.mxi * vgt + xiwoo);
            const double vsat = vgt / (1 + ratio);
            const double za = std::sqrt(1 + m.z) / 2;
            const double upper = za * vdp + vsat / 2;
            const double lower = upper - vsat;
            const double knee = vsat * vsat * m.z / 4;
            const double rupper = std::sqrt(upper * upper + knee);
            const double rlower = std::sqrt(lower * lower + knee);
            const double vdt = rupper - rlower;
            const double dvdtvdp = za * (upper / rupper - lower / rlower);
            const double dvdtvgt = (vdt - vdp * dvdtvdp) * (1 + m.mxi * ratio * ratio) / (1 + ratio) / vgt;
            // The Q-law current of the overdrive and the saturated drain voltage.
            const double rest = std::pow(vgt - vdt, m.q - 1);
            const double full = std::pow(vgt, m.q - 1);
            id = vdt * rest + vgt * (full - rest);
            gds = m.q * rest;
            gm = m.q * (full - rest) + gds * dvdtvgt;
            gds *= dvdtvdp;
            gm += gds * pq * vdp / vgt;
            gds *= vdpslope;
            const double fall = 1 - 1 / smooth;
            if (vsub != 0)
                gds += gm * m.vst * m.mvst * (vgt - vgst * fall) / vsub;
            gm *= fall;
        }
        const double feedback = h * gam
            + (1 - h) * (m.hfe1 * dvgs - m.hfg2 * dvgd + 2 * m.lfg2 * trapgd - m.lfg1 * trapgs + m.lfgam);
        gds += gm * feedback;
        gm *= 1 - h * eta + (1 - h) * (m.hfe2 * dvgs - m.hfg1 * dvgd + m.lfg1 * trapgd) - feedback;
        const double stretch = at.beta * (1 + m.lambda * vds);
        ChannelCurrent c;
        c.gm = gm * stretch;
        c.gds = at.beta * m.lambda * id + gds * stretch;
        c.i = id * stretch;
        // Self-heating at the averaged dissipated power.
        const double delta = m.delta / at.area;
        const double kept = memory.heat;
        const double heat = 1 + relaxed(memory, AveragePower, vds * c.i, kept) * delta;
        const double slope = memory.now ? (kept * delta * memory.before[AveragePower] + 1) / heat / heat
                                        : 1 / (heat * heat);
        c.i /= heat;
        c.gm *= slope;
        c.gds = c.gds * slope - (1 - kept) * delta * c.i * c.i;
        return c;
    }

    // The gm and gds of the operating point seen at angular frequency `omega`: the drain feedback
    // moves from its static to its high-frequency values, the self-heating fades, each as a
    // first-order lag. The feedback's terms are those of the last solution's gate voltages as they
    // are, whichever way the channel conducts.
    template <class Hot> static ChannelAdmittance admittance(const Model& m, const Hot& f, double omega)
    {
        const double vgs = f.vgs;
        const double vgd = f.vgd;
        const double hfgam = PowerLawChannel::hfgam(m) - m.hfg1 * vgs + m.hfg2 * vgd;
        const double eta = m.hfeta - m.hfe1 * vgd + m.hfe2 * vgs;
        const double lfgam = m.lfgam - m.lfg1 * vgs + 2 * m.lfg2 * vgd;
        const double gmo = f.gm / (1 - lfgam + m.lfg1 * vgd);
        const double wtg = m.taug * omega;
        const double lagged = gmo / (1 + wtg * wtg);
        const double shift = hfgam - lfgam;
        const double gdsi = shift * lagged;
        const double gmi = (eta + m.lfg1 * vgd) * lagged + gdsi;
        const double gm = gmi + gmo * (1 - eta - hfgam);
        const double xgm = -wtg * gmi;
        const double gds = f.gds + shift * gmo - gdsi;
        const double xgds = wtg * gdsi;
        const double heat = m.delta / f.at.area * f.cd;
        const double wtd = m.taud * omega;
        const double wtddet = 1 + wtd * wtd;
        const double gain = 1 / (1 - heat * (vgs - vgd));
        const double lag = (gain - 1) / wtddet;
        const double real = gain - lag;
        const double imaginary = wtd * lag;
        const double thermal = heat * f.cd * gain * wtd / wtddet;
        return { real * gm - imaginary * xgm, imaginary * gm + real * xgm,
            real * gds - imaginary * xgds + thermal * wtd, imaginary * gds + real * xgds + thermal };
    }

    // The total gate charge at (vgs, vgd) and its capacitances to each side: a depletion charge
    // of the effective gate voltage, which follows the larger gate voltage and is reduced below
    // pinch-off by XC, and a linear charge of the smaller.
    struct Total {
        double charge = 0;
        double cgs = 0;
        double cgd = 0;
    };
    static Total gatecharge(const Model& m, const FetScaled& at, double vgs, double vgd)
    {
        const double woo = at.gatepot - m.vto;
        const double xiwoo = m.xi * woo;
        const double spread2 = xiwoo * xiwoo / (m.xi + 1) / (m.xi + 1) / 4;
        const double vmax = std::min(m.fc, 0.95) * at.gatepot;
        const double vds = vgs - vgd;
        const double spread = std::sqrt(vds * vds + spread2);
        const double veff = 0.5 * (vgs + vgd + spread) + m.acgam * vds;
        const double vnr = (1 - m.xc) * (veff - m.vto);
        const double vnrt = std::sqrt(vnr * vnr + 0.04);
        const double vnew = veff + 0.5 * (vnrt - vnr);
        const double pinch = 0.5 * (1 + m.xc + (1 - m.xc) * vnr / vnrt);
        double root;
        double linear = 0;
        double cdep;
        if (vnew < vmax) {
            root = std::sqrt(1 - vnew / at.gatepot);
            cdep = at.czgs / root * pinch;
        } else {
            const double half = 0.5 * (vnew - vmax);
            const double grow = 1 + half / (at.gatepot - vmax);
            root = std::sqrt(1 - vmax / at.gatepot);
            linear = half * (1 + grow) / root;
            cdep = at.czgs / root * pinch * grow;
        }
        const double share = vds / spread;
        const double plus = 0.5 * (1 + share);
        const double minus = plus - share;
        Total t;
        t.charge = at.czgs * (2 * at.gatepot * (1 - root) + linear) + at.czgd * (veff - spread);
        t.cgs = cdep * (plus + m.acgam) + at.czgd * (minus + m.acgam);
        t.cgd = cdep * (minus - m.acgam) + at.czgd * (plus - m.acgam);
        return t;
    }

    template <class Instance>
    static GateCharges charges(
        IFcircuit& ckt, const Model& m, const Instance& f, double vgs, double vgd, bool first)
    {
        const Total now = gatecharge(m, f.at, vgs, vgd);
        GateCharges q { now.charge, now.charge, now.cgs, now.cgd };
        if (!(ckt.mode & MODE_TRAN))
            return q;
        const auto at = static_cast<std::size_t>(f.state + FieldEffect<PowerLawChannel>::ChannelStates);
        ckt.states[0][at + OldVgs] = vgs;
        ckt.states[0][at + OldVgd] = vgd;
        if (first) {
            ckt.states[1][at + OldVgs] = vgs;
            ckt.states[1][at + OldVgd] = vgd;
            return q;
        }
        // Each side's charge grows by the total's change along its own voltage, the mean of the
        // two paths from the last point; so do the capacitances.
        const double oldgs = ckt.states[1][at + OldVgs];
        const double oldgd = ckt.states[1][at + OldVgd];
        const Total b = gatecharge(m, f.at, oldgs, vgd);
        const Total c = gatecharge(m, f.at, vgs, oldgd);
        const double d = gatecharge(m, f.at, oldgs, oldgd).charge;
        const auto s = static_cast<std::size_t>(f.state);
        q.qgs = ckt.states[1][s + FieldEffect<PowerLawChannel>::Qgs] + 0.5 * (now.charge - b.charge + c.charge - d);
        q.qgd = ckt.states[1][s + FieldEffect<PowerLawChannel>::Qgd] + 0.5 * (now.charge - c.charge + b.charge - d);
        q.capgs = 0.5 * (now.cgs + c.cgs);
        q.capgd = 0.5 * (now.cgd + b.cgd);
        return q;
    }
};

} // namespace

extern const DeviceKind jfet2kind;
constexpr DeviceKind jfet2kind
    = devicekind<FieldEffect<PowerLawChannel>>("JFET2", "Power-law junction field effect transistor", 3);

} // namespace nerith
