#include "engines/nerith/devices/hfet/instance.h"
#include "engines/nerith/devices/junction.h"
#include "engines/nerith/devices/settled.h"
#include "engines/nerith/integration.h"
#include "engines/nerith/noise.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nerith {

namespace {

using namespace hfet;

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

// The thermal voltage at 27 degC the second level's junction limiting steps by.
const double RoomThermalVoltage = thermalvoltage(27 + KelvinOffset);

// The first level: gate resistance, the charges behind RI and RF, junction pairs behind RGS and
// RGD at the gate, a drain-source capacitance and the output conductance's high-frequency rise.
struct Level1 {
    static constexpr const auto& parameters = hfet::level1parameters;
};

// The second, simpler level: a plain gate diode, no gate resistance nor charge resistances.
struct Level2 {
    static constexpr const auto& parameters = hfet::level2parameters;
};

// The heterostructure FET of either level: the channel between the inner drain and source, the
// gate junctions from the inner gate to each, and the gate charges, all of the capacitances the
// channel gives at the point, integrated as each capacitance times its voltage's step.
template <class Level> struct Hfet {
    static constexpr bool Linear = false;
    static constexpr bool First = std::is_same_v<Level, Level1>;

    using Model = hfet::Model;
    using Hot = hfet::Hot;
    using Instance = hfet::Instance;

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

    static int check(IFcircuit& ckt, const Instance& f, Hot& h) { return prepare(ckt, f, First, h); }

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
        inner(Gp, m.rg, f.node[G], "gate");
        inner(Dq, m.rf, f.node[Dp], "gd");
        inner(Sq, m.ri, f.node[Sp], "gs");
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
        bool sourcelimited = false;
        bool drainlimited = false;
        if (f.pnlimit) {
            v.vgs = pnjlim(v.vgs, oldgs, RoomThermalVoltage, f.vcrit, sourcelimited);
            v.vgd = pnjlim(v.vgd, oldgd, RoomThermalVoltage, f.vcrit, drainlimited);
        }
        v.vgs = fetlim(v.vgs, oldgs, f.channel.threshold);
        v.vgd = fetlim(v.vgd, oldgd, f.channel.threshold);
        return sourcelimited || drainlimited;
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
            const Flows point = hfet::flows(f, v.vgs, v.vgd, gmin);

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
        // The output conductance rises by KAPPA around FGDS, over a width DELF (at 0 Hz for the
        // pole-zero analysis, which no such rise fits).
        if (f.kappa && f.delf != 0) {
            const double frequency = ckt.lowfrequency ? 0 : ckt.omega / (2 * std::numbers::pi);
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

    // Noise currents: the series resistances' thermal noise and the channel's, that of a
    // conductance of 2/3 gm. The reference's HFETs are noiseless.
    static void noise(IFcircuit&, const Instance& instance, const Hot& f, NoiseSources& sources)
    {
        auto resistance = [&](const char* suffix, Branch b) {
            return NoiseGenerator { suffix, f.node[branchends[b].second], f.node[branchends[b].first],
                thermalnoise(f.kelvin, f.multiplier * f.conductance[b]) };
        };
        sources.add(instance,
            { resistance("rd", DrainResistance), resistance("rs", SourceResistance),
                resistance("rg", GateResistance), resistance("rf", DrainChargeResistance),
                resistance("ri", SourceChargeResistance),
                { "id", f.node[Dp], f.node[Sp],
                    thermalnoise(f.kelvin, f.multiplier * 2.0 / 3.0 * std::fabs(f.channelflow.dvgs)) } });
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
        chargetruncation<Qgs, Qgd>(ckt, list, test);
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
