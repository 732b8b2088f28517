#include "engines/nerith/devices/family.h"
#include "engines/nerith/devices/hfet/channel.h"
#include "engines/nerith/devices/hfet/gate.h"
#include "engines/nerith/devices/hfet/model.h"
#include "engines/nerith/devices/junction.h"
#include "engines/nerith/devices/settled.h"
#include "engines/nerith/integration.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nerith {

namespace {

using hfet::ChannelParameters;
using hfet::ChannelPoint;
using hfet::Flow;
using hfet::GateCurrent;
using hfet::GateJunction;

// Instance parameter ids.
enum : int32_t {
    Length = 1,
    Width,
    Multiplier,
    Off,
    InitialVds,
    InitialVgs,
    Temperature,
    TemperatureRise,
    Vgs = 10,
    Vgd,
    GateCurrentId,
    DrainCurrent,
    GateDrainCurrent,
    Gm,
    Gds,
    Ggs,
    Ggd,
};

// The nodes of an instance: its terminals; the inner drain, gate and source behind RD, RG and
// RS; and the ends of RF and RI through which the gate-drain and gate-source charges flow.
enum Terminal : std::size_t { D, G, S, Dp, Gp, Sp, Dq, Sq, NodeCount };

// The two-terminal branches: the series resistances and the three charges.
enum Branch : std::size_t {
    DrainResistance,
    SourceResistance,
    GateResistance,
    DrainChargeResistance,
    SourceChargeResistance,
    GateSourceCharge,
    GateDrainCharge,
    DrainSourceCharge,
    BranchCount
};
constexpr std::pair<Terminal, Terminal> branchends[BranchCount]
    = { { D, Dp }, { S, Sp }, { G, Gp }, { Dp, Dq }, { Sp, Sq }, { Gp, Sq }, { Gp, Dq }, { Dp, Sp } };

// The nonlinear core among the inner gate, drain and source, row by row.
constexpr Terminal core[3] = { Gp, Dp, Sp };
constexpr std::size_t CoreCells = 9;

// States: the voltages of the point (for the extrapolation at a new one), then the charge pairs.
enum : int32_t {
    StateVgs,
    StateVgd,
    StateVgsq,
    StateVgdq,
    Qgs,
    Qgd = Qgs + 2,
    Qds = Qgd + 2,
    States = Qds + 2
};

// Threshold defaults by polarity, folded: 0.15 V for either channel.
constexpr double DefaultThreshold = 0.15;
// The second level's gate voltages are limited as junctions of this saturation current.
constexpr double LimitingSaturation = 1e-11;
// The thermal voltage at 27 degC the second level's junction limiting steps by.
const double RoomThermalVoltage = thermalvoltage(27 + KelvinOffset);

// A gate voltage pair: gate-source and gate-drain across the channel, and across the charges
// (behind RI and RF).
struct Voltages {
    double vgs = 0, vgd = 0, vgsq = 0, vgdq = 0;
};

struct HfetHot {
    const hfet::Model* model;
    int32_t polarity;
    ChannelParameters channel;
    GateJunction source, drain;
    bool thermionic; // the first level's GATEMOD 1 in place of the junctions
    hfet::ThermionicGate gate;
    double multiplier;
    double conductance[BranchCount]; // the series resistances' (0 without one), unscaled by M
    double cds;
    bool pnlimit; // the second level limits its gate voltages as junctions too
    double vcrit;
    double kelvin;
    bool kappa; // a high-frequency rise of the output conductance
    double kappavalue, fgds, delf;
    double icvds, icvgs;
    bool icvdsgiven, icvgsgiven;
    bool off;
    // The last iterate, polarity folded in.
    Voltages v;
    Flow channelflow, gatesource, gatedrain;
    double cg = 0, cd = 0, cgd = 0, gm = 0, gds = 0, ggs = 0, ggd = 0;
    double capgs = 0, capgd = 0;
    double gcgs = 0, gcgd = 0, gcds = 0; // the charges' companion conductances
    int32_t node[NodeCount];
    int32_t state;
    std::array<int32_t, CoreCells + 4 * BranchCount> cells;
};

struct HfetInstance : Bindable<HfetHot> {
    double l, w, multiplier, icvds, icvgs, temp, dtemp;
    bool off = false;
    bool icvdsgiven = false;
    bool icvgsgiven = false;
    bool tempgiven = false;
    Node* internal[NodeCount] = {};
};

// The first level: gate resistance, the charges behind RI and RF, junction pairs behind RGS and
// RGD at the gate, a drain-source capacitance and the output conductance's high-frequency rise.
struct Level1 {
    static constexpr const char* name = "HFET1";
    static constexpr const auto& parameters = hfet::level1parameters;
};

// The second, simpler level: a plain gate diode, no gate resistance nor charge resistances.
struct Level2 {
    static constexpr const char* name = "HFET2";
    static constexpr const auto& parameters = hfet::level2parameters;
};

// The heterostructure FET of either level: the channel between the inner drain and source, the
// gate junctions from the inner gate to each, and the gate charges, all of the capacitances the
// channel gives at the point, integrated as each capacitance times its voltage's step.
template <class Level> struct Hfet {
    static constexpr bool Linear = false;
    static constexpr bool First = std::is_same_v<Level, Level1>;

    using Model = hfet::Model;
    using Hot = HfetHot;
    using Instance = HfetInstance;

    static const Model& modelof(const Instance& f) { return static_cast<const Model&>(*f.model); }

    static double askvgs(IFcircuit&, const Instance& f) { return f.hot ? f.hot->v.vgs : 0; }
    static double askvgd(IFcircuit&, const Instance& f) { return f.hot ? f.hot->v.vgd : 0; }

    static constexpr auto parameters = parametertable<Instance>({
        field<&Instance::l>("l", Length, "Length of device").in("m").initially(1e-6),
        field<&Instance::w>("w", Width, "Width of device").in("m").initially(20e-6),
        field<&Instance::multiplier>("m", Multiplier, "Parallel multiplier").initially(1),
        field<&Instance::off>("off", Off, "Device initially off"),
        field<&Instance::icvds, &Instance::icvdsgiven>("icvds", InitialVds, "Initial D-S voltage").in("V"),
        field<&Instance::icvgs, &Instance::icvgsgiven>("icvgs", InitialVgs, "Initial G-S voltage").in("V"),
        field<&Instance::temp, &Instance::tempgiven>("temp", Temperature, "Instance temperature").in("degC"),
        field<&Instance::dtemp>("dtemp", TemperatureRise, "Instance temperature difference").in("degC"),
        // The operating point as the reference gives it, polarity folded in.
        recorded<Instance, &Hot::cg>("cg", GateCurrentId, "Gate current").in("A"),
        recorded<Instance, &Hot::cd>("cd", DrainCurrent, "Drain current").in("A"),
        recorded<Instance, &Hot::cgd>("cgd", GateDrainCurrent, "Gate-drain current").in("A"),
        recorded<Instance, &Hot::gm>("gm", Gm, "Transconductance").in("S"),
        recorded<Instance, &Hot::gds>("gds", Gds, "Drain-source conductance").in("S"),
        recorded<Instance, &Hot::ggs>("ggs", Ggs, "Gate-source conductance").in("S"),
        recorded<Instance, &Hot::ggd>("ggd", Ggd, "Gate-drain conductance").in("S"),
        computed<&askvgs>("vgs", Vgs, "Gate-source voltage").in("V"),
        computed<&askvgd>("vgd", Vgd, "Gate-drain voltage").in("V"),
    });

    static constexpr const auto& modelparameters = Level::parameters;

    static double conductance(double r) { return r > 0 ? 1 / r : 0; }

    static int check(IFcircuit& ckt, const Instance& f, Hot& h)
    {
        const Model& m = modelof(f);
        const double nominal = nominalkelvin(ckt, false, 0);
        if (int code = junctionfault("HFET", f.name, m.name.c_str(), nominal, hfet::unsound(m), 1))
            return code;
        if (!std::isfinite(f.l) || f.l <= 0 || !std::isfinite(f.w) || f.w <= 0)
            return fail(E_BADDEVICE, "HFET %s has a length L or width W that is not positive", f.name);
        if (!std::isfinite(f.multiplier) || f.multiplier <= 0)
            return fail(
                E_BADDEVICE, "HFET %s has a multiplier M of %g; it must be positive", f.name, f.multiplier);
        h.kelvin = devicekelvin(ckt, f.tempgiven, f.temp, f.dtemp);
        if (h.kelvin == 0)
            return fail(E_BADDEVICE, "HFET %s has a temperature below absolute zero", f.name);
        h.model = &m;
        h.polarity = m.polarity;
        h.multiplier = f.multiplier;
        h.off = f.off;
        h.icvds = f.icvds;
        h.icvgs = f.icvgs;
        h.icvdsgiven = f.icvdsgiven;
        h.icvgsgiven = f.icvgsgiven;

        const bool n = m.polarity > 0;
        const double eta = m.etagiven ? m.eta : (n ? 1.28 : 1.4);
        const double mu = m.mugiven ? m.mu : (n ? 0.4 : 0.03);
        const double vs = m.vsgiven ? m.vs : (n ? 1.5e5 : 0.8e5);
        const double vto = m.vtogiven ? m.polarity * m.vto : DefaultThreshold;
        const double vt = thermalvoltage(h.kelvin);
        const double dt = h.kelvin - nominal;
        const double tmu = mu - m.kmu * dt;
        const double nmax = First ? m.nmax : m.nmax - m.knmax * dt;
        const double area = f.w * f.l;
        ChannelParameters& c = h.channel;
        c.vt = vt;
        c.threshold = vto - m.kvto * dt;
        c.sigma0 = m.sigma0;
        c.vsigmat = m.vsigmat;
        c.vsigma = m.vsigma;
        c.lambda = m.lambda + m.klambda * dt;
        c.deltasquare = m.delta * m.delta;
        c.eta = eta;
        c.n0 = m.epsi * eta * vt / 2 / ElectronCharge / (m.di + m.deltad);
        c.secondlayer = m.eta2given && m.d2given;
        c.n02 = m.eta2given ? m.epsi * m.eta2 * vt / 2 / ElectronCharge / m.d2 : 0;
        c.eta2 = m.eta2;
        c.vt2 = m.vt2given ? m.vt2 : vto;
        c.nmax = nmax;
        c.gamma = m.gamma;
        c.gchi0 = ElectronCharge * f.w * tmu / f.l;
        c.rsi = m.rsi;
        c.rdi = m.rdi;
        c.vl = vs / tmu * f.l;
        c.imax = ElectronCharge * nmax * vs * f.w;
        c.knee = m.m;
        c.kneecap = m.mc;
        c.p = m.p;
        c.cf = First ? 0.5 * m.epsi * f.w : m.cf;
        c.area = area;
        c.d1overepsi = m.d1 / m.epsi;
        c.eta1 = m.eta1;
        c.vt1 = m.vt1given ? m.vt1 : vto + ElectronCharge * m.nmax * m.di / m.epsi;

        const double ggr = m.ggr * area / 2;
        std::fill(std::begin(h.conductance), std::end(h.conductance), 0.0);
        h.conductance[DrainResistance] = conductance(m.rd);
        h.conductance[SourceResistance] = conductance(m.rs);
        if constexpr (First) {
            h.source = { m.js1s * area / 2, m.js2s * area / 2, m.m1s, m.m2s, m.rgs, 0, 1, ggr, m.del };
            h.drain = { m.js1d * area / 2, m.js2d * area / 2, m.m1d, m.m2d, m.rgd, 0, 1, ggr, m.del };
            h.conductance[GateResistance] = conductance(m.rg);
            h.conductance[DrainChargeResistance] = conductance(m.rf);
            h.conductance[SourceChargeResistance] = conductance(m.ri);
            h.thermionic = m.gatemod != 0;
            h.gate = { m.astar * area / 2, m.phib * ElectronCharge, m.talpha, m.mt1, m.mt2, m.ck1, m.ck2,
                m.cm1, m.cm2, m.m2d, m.m2s, m.a1, m.a2, m.cm3, m.mv1, h.kelvin };
            h.cds = m.cds;
            h.pnlimit = false;
            h.vcrit = 0;
            h.kappa = m.kappagiven;
            h.kappavalue = m.kappa;
            const double scale = std::exp(h.kelvin / ((m.tfgiven ? m.tf : ckt.options.temp) + KelvinOffset));
            h.fgds = m.fgds * scale;
            h.delf = m.delf * scale;
        } else {
            h.source = { 0, 0, 1, 1, 0, m.js * area / 2, m.n, ggr, m.del };
            h.drain = h.source;
            h.thermionic = false;
            h.gate = {};
            h.cds = 0;
            h.pnlimit = true;
            h.vcrit = vt * std::log(vt / (std::numbers::sqrt2 * LimitingSaturation));
            h.kappa = false;
            h.kappavalue = h.fgds = h.delf = 0;
        }
        if (!std::isfinite(c.n0) || !std::isfinite(c.gchi0) || !std::isfinite(c.vl) || c.vl <= 0
            || !std::isfinite(c.imax) || c.imax <= 0 || c.nmax <= 0 || !std::isfinite(c.vt1)
            || !std::isfinite(h.fgds) || !std::isfinite(h.delf))
            return fail(E_BADDEVICE, "HFET %s: model %s gives no usable device at %g K", f.name,
                m.name.c_str(), h.kelvin);
        return 0;
    }

    static int bind(IFcircuit& ckt, Instance& instance, Hot& f)
    {
        int32_t nodes[3];
        if (int code = terminalnumbers(ckt, instance, 3, nodes))
            return code;
        f.node[D] = nodes[0];
        f.node[G] = nodes[1];
        f.node[S] = nodes[2];
        const Model& m = modelof(instance);
        auto inner = [&](Terminal t, double r, int32_t outer, const char* suffix) {
            f.node[t] = r > 0 ? internalnode(ckt, instance, instance.internal[t], suffix) : outer;
        };
        inner(Dp, m.rd, f.node[D], "drain");
        inner(Sp, m.rs, f.node[S], "source");
        inner(Gp, First ? m.rg : 0, f.node[G], "gate");
        inner(Dq, First ? m.rf : 0, f.node[Dp], "gd");
        inner(Sq, First ? m.ri : 0, f.node[Sp], "gs");
        if ((f.state = ckt.models.allocstates(States)) < 0)
            return fail(E_NOMEM, "out of memory for the states of %s", instance.name);
        SparseMatrix& x = ckt.matrix;
        std::size_t k = 0;
        for (Terminal row : core) {
            for (Terminal column : core)
                f.cells[k++] = x.place(f.node[row], f.node[column]);
        }
        for (const auto& [a, b] : branchends) {
            for (int32_t place : conductanceplaces(x, f.node[a], f.node[b]))
                f.cells[k++] = place;
        }
        return 0;
    }

    // The gate voltages this iteration starts from (polarity folded in): the last iterate's while
    // the operating point is linearised, the initial voltages at the first point of a transient
    // with UIC, the initial guesses, or the solution (extrapolated at a new time point) limited
    // against the last iterate. True when the junction limiting of the second level changed one.
    static bool voltages(IFcircuit& ckt, const Hot& f, Voltages& v)
    {
        const uint32_t mode = ckt.mode;
        const double type = f.polarity;
        const double* x = ckt.solution.data();
        auto across = [&](Terminal a, Terminal b) { return type * (x[f.node[a]] - x[f.node[b]]); };
        if (mode & MODE_INITSMSIG) {
            v = f.v;
            return false;
        }
        if ((mode & MODE_INITTRAN) && (mode & MODE_UIC)) {
            const double vds = f.icvdsgiven ? type * f.icvds : across(Dp, Sp);
            const double vgs = f.icvgsgiven ? type * f.icvgs : across(Gp, Sp);
            v = { vgs, vgs - vds, vgs, vgs - vds };
            return false;
        }
        if ((mode & MODE_INITJCT) && !f.off) {
            v = { -1, -1, 0, 0 };
            return false;
        }
        if ((mode & MODE_INITJCT) || ((mode & MODE_INITFIX) && f.off)) {
            v = {};
            return false;
        }
        double oldgs = f.v.vgs;
        double oldgd = f.v.vgd;
        if (mode & MODE_INITPRED) {
            double ignored;
            v.vgs = extrapolatestate(ckt, f.state + StateVgs, oldgs);
            v.vgd = extrapolatestate(ckt, f.state + StateVgd, oldgd);
            v.vgsq = extrapolatestate(ckt, f.state + StateVgsq, ignored);
            v.vgdq = extrapolatestate(ckt, f.state + StateVgdq, ignored);
        } else {
            v = { across(Gp, Sp), across(Gp, Dp), across(Gp, Sq), across(Gp, Dq) };
        }
        bool limited = false;
        if (f.pnlimit) {
            v.vgs = pnjlim(v.vgs, oldgs, RoomThermalVoltage, f.vcrit, limited);
            v.vgd = pnjlim(v.vgd, oldgd, RoomThermalVoltage, f.vcrit, limited);
        }
        v.vgs = fetlim(v.vgs, oldgs, f.channel.threshold);
        v.vgd = fetlim(v.vgd, oldgd, f.channel.threshold);
        return limited;
    }

    // The channel's current and the gate currents at a point, and the gate capacitances.
    struct Flows {
        Flow channel, gatesource, gatedrain;
        double capgs = 0, capgd = 0;
    };

    // The channel and, with the thermionic gate current, the gate currents at any vds: forward as
    // the channel gives them, reverse with drain and source exchanged, the gate then controlling
    // from the drain. The gate junctions each follow their own voltage.
    static Flows flows(const Hot& f, double vgs, double vgd, double gmin)
    {
        const double vds = vgs - vgd;
        const bool reversed = vds < 0;
        const double u = reversed ? vgd : vgs;
        const double w = std::fabs(vds);
        const ChannelPoint ch = hfet::channelpoint(f.channel, u, w);
        Flows r { { ch.i, ch.gm, ch.gds }, {}, {}, ch.capgs, ch.capgd };
        if (f.thermionic) {
            const hfet::ThermionicFlows t = hfet::thermionic(f.gate, ch, u, w, gmin);
            r.gatesource = t.gatesource;
            r.gatedrain = t.gatedrain;
            r.channel = { ch.i + t.correction.i, ch.gm + t.correction.dvgs, ch.gds + t.correction.dvds };
        }
        if (reversed) {
            // The slopes in (vgd, vsd) as slopes in (vgs, vds).
            auto mirror = [](const Flow& x) { return Flow { x.i, x.dvgs, -x.dvgs - x.dvds }; };
            const Flow channel = mirror(r.channel);
            r.channel = { -channel.i, -channel.dvgs, -channel.dvds };
            const Flow towardsource = mirror(r.gatedrain);
            r.gatedrain = mirror(r.gatesource);
            r.gatesource = towardsource;
            std::swap(r.capgs, r.capgd);
        }
        if (!f.thermionic) {
            const GateCurrent s = hfet::gatejunction(f.source, f.channel.vt, gmin, vgs);
            const GateCurrent d = hfet::gatejunction(f.drain, f.channel.vt, gmin, vgd);
            r.gatesource = { s.i, s.g, 0 };
            r.gatedrain = { d.i, d.g, -d.g };
        }
        return r;
    }

    // The direct currents leaving the inner gate, drain and source and their slopes in vgs and vds.
    struct Core {
        double i[3];
        double dvgs[3];
        double dvds[3];
    };
    static Core corecurrents(const Flow& channel, const Flow& gs, const Flow& gd)
    {
        Core k {};
        k.i[0] = gs.i + gd.i;
        k.dvgs[0] = gs.dvgs + gd.dvgs;
        k.dvds[0] = gs.dvds + gd.dvds;
        k.i[1] = channel.i - gd.i;
        k.dvgs[1] = channel.dvgs - gd.dvgs;
        k.dvds[1] = channel.dvds - gd.dvds;
        for (double* column : { k.i, k.dvgs, k.dvds })
            column[2] = -(column[0] + column[1]);
        return k;
    }

    // Adds the core's slopes, times `scale`, to the matrix `values`.
    static void stampcore(double* values, const Hot& f, const Core& k, double scale)
    {
        for (std::size_t row = 0; row < 3; ++row) {
            values[f.cells[3 * row]] += scale * k.dvgs[row];
            values[f.cells[3 * row + 1]] += scale * k.dvds[row];
            values[f.cells[3 * row + 2]] -= scale * (k.dvgs[row] + k.dvds[row]);
        }
    }

    static const int32_t* branchcells(const Hot& f, Branch b) { return &f.cells[CoreCells + 4 * b]; }

    // A nonlinear branch's companion: conductance g and current i at voltage v, from its first
    // end to its second, times M.
    static void stampbranch(double* values, double* rhs, const Hot& f, Branch b, double g, double i, double v)
    {
        const double m = f.multiplier;
        stampconductance(values, branchcells(f, b), m * g);
        const double equivalent = m * f.polarity * (i - g * v);
        rhs[f.node[branchends[b].first]] -= equivalent;
        rhs[f.node[branchends[b].second]] += equivalent;
    }

    static void stampresistances(double* values, const Hot& f)
    {
        for (Branch b : { DrainResistance, SourceResistance, GateResistance, DrainChargeResistance,
                 SourceChargeResistance })
            stampconductance(values, branchcells(f, b), f.multiplier * f.conductance[b]);
    }

    static void load(IFcircuit& ckt, std::span<Hot> list)
    {
        const double gmin = ckt.options.gmin;
        const uint32_t mode = ckt.mode;
        const bool transient = mode & MODE_TRAN;
        const bool first = mode & MODE_INITTRAN;
        double* rhs = ckt.rhs.data();
        double* values = ckt.matrix.stamps();
        for (Hot& f : list) {
            Voltages v;
            const bool limited = voltages(ckt, f, v);
            const double vds = v.vgs - v.vgd;
            const Flows point = flows(f, v.vgs, v.vgd, gmin);

            double cqgs = 0;
            double cqgd = 0;
            double cqds = 0;
            f.gcgs = f.gcgd = f.gcds = 0;
            if (transient || (mode & MODE_INITSMSIG)) {
                f.capgs = point.capgs;
                f.capgd = point.capgd;
            }
            if (transient) {
                double* now = ckt.states[0].data() + f.state;
                double* last = ckt.states[1].data() + f.state;
                now[StateVgs] = v.vgs;
                now[StateVgd] = v.vgd;
                now[StateVgsq] = v.vgsq;
                now[StateVgdq] = v.vgdq;
                if (first)
                    std::copy(now, now + Qgs, last);
                // Each charge grows by its capacitance at the point times its voltage's step.
                const double qgs
                    = first ? point.capgs * v.vgsq : last[Qgs] + point.capgs * (v.vgsq - last[StateVgsq]);
                const double qgd
                    = first ? point.capgd * v.vgdq : last[Qgd] + point.capgd * (v.vgdq - last[StateVgdq]);
                cqgs = integratestate(ckt, f.state + Qgs, qgs, first);
                cqgd = integratestate(ckt, f.state + Qgd, qgd, first);
                cqds = integratestate(ckt, f.state + Qds, f.cds * vds, first);
                const double slope = ckt.integration.slope();
                f.gcgs = slope * point.capgs;
                f.gcgd = slope * point.capgd;
                f.gcds = slope * f.cds;
            }
            if (limited)
                ++ckt.noncon;
            f.v = v;
            f.channelflow = point.channel;
            f.gatesource = point.gatesource;
            f.gatedrain = point.gatedrain;
            const Core k = corecurrents(point.channel, point.gatesource, point.gatedrain);
            f.cg = k.i[0] + cqgs + cqgd;
            f.cd = k.i[1] - cqgd + cqds;
            f.cgd = point.gatedrain.i;
            f.gm = point.channel.dvgs;
            f.gds = point.channel.dvds;
            f.ggs = point.gatesource.dvgs;
            f.ggd = point.gatedrain.dvgs;

            stampcore(values, f, k, f.multiplier);
            for (std::size_t row = 0; row < 3; ++row)
                rhs[f.node[core[row]]]
                    -= f.multiplier * f.polarity * (k.i[row] - k.dvgs[row] * v.vgs - k.dvds[row] * vds);
            stampresistances(values, f);
            stampbranch(values, rhs, f, GateSourceCharge, f.gcgs, cqgs, v.vgsq);
            stampbranch(values, rhs, f, GateDrainCharge, f.gcgd, cqgd, v.vgdq);
            stampbranch(values, rhs, f, DrainSourceCharge, f.gcds, cqds, vds);
        }
    }

    static void acload(IFcircuit& ckt, const Instance&, const Hot& f)
    {
        Flow channel = f.channelflow;
        // The output conductance rises by KAPPA around FGDS, over a width DELF.
        if (f.kappa && f.delf != 0) {
            const double frequency = ckt.omega / (2 * std::numbers::pi);
            channel.dvds *= 1 + 0.5 * f.kappavalue * (1 + std::tanh((frequency - f.fgds) / f.delf));
        }
        double* values = ckt.matrix.stamps();
        double* imaginary = ckt.matrix.imaginary();
        stampcore(values, f, corecurrents(channel, f.gatesource, f.gatedrain), f.multiplier);
        stampresistances(values, f);
        const double m = f.multiplier * ckt.omega;
        stampconductance(imaginary, branchcells(f, GateSourceCharge), m * f.capgs);
        stampconductance(imaginary, branchcells(f, GateDrainCharge), m * f.capgd);
        stampconductance(imaginary, branchcells(f, DrainSourceCharge), m * f.cds);
    }

    // Whether the gate and drain currents, as the last linearisation predicts them at the new
    // solution, match the last ones.
    static bool converged(IFcircuit& ckt, std::span<const Hot> list)
    {
        const double* x = ckt.solution.data();
        const Options& o = ckt.options;
        for (const Hot& f : list) {
            const double type = f.polarity;
            auto across = [&](Terminal a, Terminal b) { return type * (x[f.node[a]] - x[f.node[b]]); };
            const double dgs = across(Gp, Sp) - f.v.vgs;
            const double dgd = across(Gp, Dp) - f.v.vgd;
            const double dgsq = across(Gp, Sq) - f.v.vgsq;
            const double dgdq = across(Gp, Dq) - f.v.vgdq;
            const double dds = dgs - dgd;
            const Core k = corecurrents(f.channelflow, f.gatesource, f.gatedrain);
            const double cg = f.cg + k.dvgs[0] * dgs + k.dvds[0] * dds + f.gcgs * dgsq + f.gcgd * dgdq;
            const double cd = f.cd + k.dvgs[1] * dgs + (k.dvds[1] + f.gcds) * dds - f.gcgd * dgdq;
            if (!currentsettled(cg, f.cg, 0, o) || !currentsettled(cd, f.cd, 0, o))
                return false;
        }
        return true;
    }

    static void truncation(IFcircuit& ckt, std::span<const Hot> list, TruncationTest& test)
    {
        for (const Hot& f : list) {
            test.add(f.state + Qgs, ckt.options.abstol);
            test.add(f.state + Qgd, ckt.options.abstol);
        }
    }

    static void topology(Topology& topology, const Instance&, const Hot& f)
    {
        for (Branch b : { DrainResistance, SourceResistance, GateResistance, DrainChargeResistance,
                 SourceChargeResistance, DrainSourceCharge })
            topology.conducts(f.node[branchends[b].first], f.node[branchends[b].second]);
        topology.conducts(f.node[Gp], f.node[Sp]);
        topology.conducts(f.node[Gp], f.node[Dp]);
    }
};

} // namespace

extern const DeviceKind hfet1kind;
constexpr DeviceKind hfet1kind = devicekind<Hfet<Level1>>("HFET1", "HFET level 1 model", 3);
extern const DeviceKind hfet2kind;
constexpr DeviceKind hfet2kind = devicekind<Hfet<Level2>>("HFET2", "HFET level 2 model", 3);

} // namespace nerith
