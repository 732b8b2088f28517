#include "engines/nerith/devices/family.h"
#include "engines/nerith/devices/junction.h"
#include "engines/nerith/devices/mesa/channel.h"
#include "engines/nerith/devices/mesa/model.h"
#include "engines/nerith/devices/settled.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nerith {

namespace {

// Instance parameter ids.
enum : int32_t {
    Off = 1,
    Length,
    Width,
    Multiplier,
    InitialVds,
    InitialVgs,
    InitialVoltages,
    DrainTemperature,
    SourceTemperature,
    TemperatureRise,
    Vgs = 20,
    Vgd,
    DrainCurrent,
    GateCurrent,
    Gm,
    Gds,
    Ggs,
    Ggd,
    Cgs,
    Cgd,
};

// The MESA GaAs MESFET of three terminals, N channel: the channel current of its level between an
// inner drain, gate and source behind RD, RG and RS, its threshold lowered by the drain voltage
// (SIGMA0), a knee of shape M into saturation and LAMBDA beyond; thermionic gate diodes with a
// reverse conductance to both channel ends; and the gate capacitances to the channel's ends behind
// RI and RF, their charges grown by the capacitance at each point times the voltage's step. A
// device whose drain voltage is below 0 conducts with its drain as the source.
struct Mesa {
    static constexpr bool Linear = false;

    using Model = mesa::Model;

    // States: the voltages of the point, then the charge pairs.
    enum : int32_t { StateVgs = 0, StateVgd, StateVgspp, StateVgdpp, Qgs, Qgd = Qgs + 2, States = Qgd + 2 };

    // Cells, by row and column: outer drain d, gate g and source s, inner dp, gp and sp, and the
    // gate capacitances' ends spp (behind RI) and dpp (behind RF).
    enum : std::size_t {
        Dd,
        DDp,
        DpD,
        DpDp,
        Ss,
        SSp,
        SpS,
        SpSp,
        Gg,
        GGp,
        GpG,
        GpGp,
        GpDp,
        GpSp,
        DpGp,
        DpSp,
        SpGp,
        SpDp,
        SppSpp,
        SpSpp,
        SppSp,
        GpSpp,
        SppGp,
        DppDpp,
        DpDpp,
        DppDp,
        GpDpp,
        DppGp,
        CellCount
    };

    struct Hot {
        const Model* model;
        mesa::Scaled at;
        double multiplier;
        double vtes, vted; // the gate diodes' slopes, N kT/q
        double icvds, icvgs;
        bool icvdsgiven, icvgsgiven;
        bool off;
        // The last iterate: the inner voltages, the channel as computed forward (`reversed` when
        // the drain acted as the source), the gate diodes and the gate charges' currents and
        // companion conductances.
        double vgs = 0, vgd = 0, vgspp = 0, vgdpp = 0;
        mesa::ChannelCurrent forward;
        bool reversed = false;
        double ib = 0, gmb = 0, gdsb = 0; // the drain-source branch, AG's share included
        double igs = 0, ggs = 0, igd = 0, ggd = 0;
        double cqgs = 0, cqgd = 0, gcgs = 0, gcgd = 0;
        double capgs = 0, capgd = 0;
        int32_t d, g, s, dp, gp, sp, spp, dpp;
        int32_t state;
        std::array<int32_t, CellCount> cells;
    };

    struct Instance : Bindable<Hot> {
        double length, width, multiplier, icvds, icvgs, td, ts, dtemp;
        bool off = false;
        bool tdgiven = false;
        bool tsgiven = false;
        bool icvdsgiven = false;
        bool icvgsgiven = false;
        Node* dnode = nullptr;
        Node* gnode = nullptr;
        Node* snode = nullptr;
        Node* gsnode = nullptr;
        Node* gdnode = nullptr;
    };

    static const Model& modelof(const Instance& f) { return static_cast<const Model&>(*f.model); }

    static double gatecurrent(IFcircuit&, const Instance& f)
    {
        return f.bound ? f.hot->igs + f.hot->igd + f.hot->cqgs + f.hot->cqgd : 0;
    }

    static constexpr auto parameters = parametertable<Instance>({
        field<&Instance::off>("off", Off, "Device initially off"),
        field<&Instance::length>("l", Length, "Length of device").in("m").initially(1e-6),
        field<&Instance::width>("w", Width, "Width of device").in("m").initially(20e-6),
        field<&Instance::multiplier>("m", Multiplier, "Parallel multiplier").initially(1),
        field<&Instance::icvds, &Instance::icvdsgiven>("icvds", InitialVds, "Initial D-S voltage").in("V"),
        field<&Instance::icvgs, &Instance::icvgsgiven>("icvgs", InitialVgs, "Initial G-S voltage").in("V"),
        settable<&setinitialpair<&Instance::icvds, &Instance::icvgs, &Instance::icvdsgiven,
            &Instance::icvgsgiven>>(
            "ic", InitialVoltages, IF_REAL | IF_VECTOR, "Vector of D-S, G-S voltages"),
        field<&Instance::td, &Instance::tdgiven>("td", DrainTemperature, "Instance drain temperature")
            .in("degC"),
        field<&Instance::ts, &Instance::tsgiven>("ts", SourceTemperature, "Instance source temperature")
            .in("degC"),
        field<&Instance::dtemp>("dtemp", TemperatureRise, "Instance temperature difference").in("degC"),
        recorded<Instance, &Hot::vgs>("vgs", Vgs, "Gate-source voltage").in("V"),
        recorded<Instance, &Hot::vgd>("vgd", Vgd, "Gate-drain voltage").in("V"),
        recorded<Instance, &Hot::ib>("cd", DrainCurrent, "Channel current").in("A"),
        computed<&gatecurrent>("cg", GateCurrent, "Gate current").in("A"),
        recorded<Instance, &Hot::gmb>("gm", Gm, "Transconductance").in("S"),
        recorded<Instance, &Hot::gdsb>("gds", Gds, "Drain-source conductance").in("S"),
        recorded<Instance, &Hot::ggs>("ggs", Ggs, "Gate-source conductance").in("S"),
        recorded<Instance, &Hot::ggd>("ggd", Ggd, "Gate-drain conductance").in("S"),
        recorded<Instance, &Hot::capgs>("cgs", Cgs, "Gate-source capacitance").in("F"),
        recorded<Instance, &Hot::capgd>("cgd", Cgd, "Gate-drain capacitance").in("F"),
    });

    static constexpr auto modelparameters = mesa::modelparameters;

    static int check(IFcircuit& ckt, const Instance& f, Hot& h)
    {
        const Model& m = modelof(f);
        if (const char* problem = mesa::unsound(m))
            return fail(
                E_BADDEVICE, "MESA MESFET %s: model %s has an unusable %s", f.name, m.name.c_str(), problem);
        if (!std::isfinite(f.length) || f.length <= 0 || !std::isfinite(f.width) || f.width <= 0)
            return fail(E_BADDEVICE, "MESA MESFET %s: its length L and width W must be positive", f.name);
        if (!std::isfinite(f.multiplier) || f.multiplier <= 0)
            return fail(E_BADDEVICE, "MESA MESFET %s has a multiplier M of %g; it must be positive", f.name,
                f.multiplier);
        if (!std::isfinite(f.icvds) || !std::isfinite(f.icvgs))
            return fail(E_BADDEVICE, "MESA MESFET %s has no finite initial voltages", f.name);
        if (m.polarity < 0 && !m.polaritynoted) {
            m.polaritynoted = true;
            note(ERR_WARNING, "MESA model %s: only N channel MESFETs are built; PMF taken as NMF",
                m.name.c_str());
        }
        const double ts = devicekelvin(ckt, f.tsgiven, f.ts, f.dtemp);
        const double td = devicekelvin(ckt, f.tdgiven, f.td, f.dtemp);
        const double circuit = devicekelvin(ckt, false, 0);
        if (ts <= 0 || td <= 0)
            return fail(E_BADDEVICE, "MESA MESFET %s has a temperature at or below absolute zero", f.name);
        h.model = &m;
        h.at = mesa::scale(m, f.length, f.width, ts, td, nominalkelvin(ckt, false, 0), circuit);
        h.multiplier = f.multiplier;
        h.vtes = m.n * h.at.vts;
        h.vted = m.n * h.at.vtd;
        h.icvds = f.icvds;
        h.icvgs = f.icvgs;
        h.icvdsgiven = f.icvdsgiven;
        h.icvgsgiven = f.icvgsgiven;
        h.off = f.off;
        const mesa::Scaled& s = h.at;
        for (double v :
            { s.mu, s.eta, s.gchi0, s.n0, s.isatb0, s.vpo, s.csatfs, s.csatfd, s.ggrwl, s.rsi, s.rdi })
            if (!std::isfinite(v))
                return fail(E_BADDEVICE, "MESA MESFET %s: model %s gives no usable device at %g K", f.name,
                    m.name.c_str(), ts);
        if (s.mu <= 0 || s.eta <= 0 || s.rsi < 0 || s.rdi < 0 || s.gdrain < 0 || s.gsource < 0 || s.ggate < 0
            || s.gi < 0 || s.gf < 0)
            return fail(E_BADDEVICE,
                "MESA MESFET %s: model %s gives a mobility, ideality or resistance at or below 0 at %g K",
                f.name, m.name.c_str(), ts);
        return 0;
    }

    static int bind(IFcircuit& ckt, Instance& instance, Hot& f)
    {
        int32_t nodes[3];
        if (int code = terminalnumbers(ckt, instance, 3, nodes))
            return code;
        f.d = nodes[0];
        f.g = nodes[1];
        f.s = nodes[2];
        const Model& m = modelof(instance);
        f.sp = m.rs != 0 ? internalnode(ckt, instance, instance.snode, "source") : f.s;
        f.dp = m.rd != 0 ? internalnode(ckt, instance, instance.dnode, "drain") : f.d;
        f.gp = m.rg != 0 ? internalnode(ckt, instance, instance.gnode, "gate") : f.g;
        f.spp = m.ri != 0 ? internalnode(ckt, instance, instance.gsnode, "gs") : f.sp;
        f.dpp = m.rf != 0 ? internalnode(ckt, instance, instance.gdnode, "gd") : f.dp;
        if ((f.state = ckt.models.allocstates(States)) < 0)
            return fail(E_NOMEM, "out of memory for the states of %s", instance.name);
        const std::pair<int32_t, int32_t> places[CellCount] = { { f.d, f.d }, { f.d, f.dp }, { f.dp, f.d },
            { f.dp, f.dp }, { f.s, f.s }, { f.s, f.sp }, { f.sp, f.s }, { f.sp, f.sp }, { f.g, f.g },
            { f.g, f.gp }, { f.gp, f.g }, { f.gp, f.gp }, { f.gp, f.dp }, { f.gp, f.sp }, { f.dp, f.gp },
            { f.dp, f.sp }, { f.sp, f.gp }, { f.sp, f.dp }, { f.spp, f.spp }, { f.sp, f.spp },
            { f.spp, f.sp }, { f.gp, f.spp }, { f.spp, f.gp }, { f.dpp, f.dpp }, { f.dp, f.dpp },
            { f.dpp, f.dp }, { f.gp, f.dpp }, { f.dpp, f.gp } };
        for (std::size_t k = 0; k < CellCount; ++k)
            f.cells[k] = ckt.matrix.place(places[k].first, places[k].second);
        return 0;
    }

    // The inner gate voltages this iteration starts from: the initial guesses, the initial
    // voltages at the first point of a transient with UIC, or the solution (extrapolated at a new
    // time point) with the gate-source and gate-drain junctions limited against the last iterate.
    // True when the limiting changed a voltage.
    static bool voltages(IFcircuit& ckt, const Hot& f, double& vgs, double& vgd, double& vgspp, double& vgdpp)
    {
        const double* x = ckt.solution.data();
        const uint32_t mode = ckt.mode;
        if ((mode & MODE_INITTRAN) && (mode & MODE_UIC)) {
            vgs = f.icvgsgiven ? f.icvgs : x[f.g] - x[f.s];
            vgd = vgs - (f.icvdsgiven ? f.icvds : x[f.d] - x[f.s]);
            vgspp = vgs;
            vgdpp = vgd;
            return false;
        }
        if ((mode & MODE_INITJCT) && !f.off) {
            vgs = vgd = -1;
            vgspp = vgdpp = 0;
            return false;
        }
        if ((mode & MODE_INITJCT) || ((mode & MODE_INITFIX) && f.off)) {
            vgs = vgd = vgspp = vgdpp = 0;
            return false;
        }
        double oldvgs = f.vgs;
        double oldvgd = f.vgd;
        if (mode & MODE_INITPRED) {
            double ignored;
            vgs = extrapolatestate(ckt, f.state + StateVgs, oldvgs);
            vgd = extrapolatestate(ckt, f.state + StateVgd, oldvgd);
            vgspp = extrapolatestate(ckt, f.state + StateVgspp, ignored);
            vgdpp = extrapolatestate(ckt, f.state + StateVgdpp, ignored);
        } else {
            vgs = x[f.gp] - x[f.sp];
            vgd = x[f.gp] - x[f.dp];
            vgspp = x[f.gp] - x[f.spp];
            vgdpp = x[f.gp] - x[f.dpp];
        }
        bool limited = false;
        vgs = pnjlim(vgs, oldvgs, f.vtes, f.at.vcrits, limited);
        vgd = pnjlim(vgd, oldvgd, f.vted, f.at.vcritd, limited);
        vgs = fetlim(vgs, oldvgs, f.at.vto);
        vgd = fetlim(vgd, oldvgd, f.at.vto);
        if (f.spp == f.sp)
            vgspp = vgs;
        if (f.dpp == f.dp)
            vgdpp = vgd;
        return limited;
    }

    // The drain-source branch at output conductance parameter `lambda`: the channel current
    // turned back to the outer drain's sense when the device runs reversed, and AG's correction
    // by the gate currents, with their slopes by vgs and vds.
    static void branch(Hot& f, double lambda)
    {
        const mesa::ChannelCurrent& c = f.forward;
        const double vds = f.vgs - f.vgd;
        const double shift = (lambda - f.at.lambda) * std::fabs(vds);
        const double gm = c.gm + shift * c.shape * c.gchgate;
        const double gds = c.gds + 2 * shift * c.gchknee;
        const double ag = f.model->ag;
        const double correction = ag * (f.igs - f.igd);
        if (f.reversed) {
            f.ib = -c.id;
            f.gmb = -gm;
            f.gdsb = gm + gds;
        } else {
            f.ib = c.id;
            f.gmb = gm;
            f.gdsb = gds;
        }
        f.ib -= correction;
        f.gmb -= ag * (f.ggs - f.ggd);
        f.gdsb -= ag * f.ggd;
    }

    // The gate charges at a transient point: each grows from the last point's by the capacitance
    // at this iterate times the step of its voltage; at the first point they start as the
    // capacitance times the voltage. Their currents and companion conductances go to the record.
    static void gatecharges(IFcircuit& ckt, Hot& f, bool first)
    {
        double* now = ckt.states[0].data() + f.state;
        double* last = ckt.states[1].data() + f.state;
        now[StateVgs] = f.vgs;
        now[StateVgd] = f.vgd;
        now[StateVgspp] = f.vgspp;
        now[StateVgdpp] = f.vgdpp;
        if (first)
            std::copy(now, now + Qgs, last);
        const double qgs = first ? f.capgs * f.vgspp : last[Qgs] + f.capgs * (f.vgspp - last[StateVgspp]);
        const double qgd = first ? f.capgd * f.vgdpp : last[Qgd] + f.capgd * (f.vgdpp - last[StateVgdpp]);
        f.cqgs = integratestate(ckt, f.state + Qgs, qgs, first);
        f.cqgd = integratestate(ckt, f.state + Qgd, qgd, first);
        const double slope = ckt.integration.slope();
        f.gcgs = slope * f.capgs;
        f.gcgd = slope * f.capgd;
    }

    // The conductances of the matrix, times M: Newton's, or the small signal's real part (the
    // charges' companions then 0).
    static void stampconductances(double* a, const Hot& f)
    {
        const auto& e = f.cells;
        const mesa::Scaled& s = f.at;
        const double k = f.multiplier;
        const double gm = k * f.gmb;
        const double gds = k * f.gdsb;
        const double ggs = k * f.ggs;
        const double ggd = k * f.ggd;
        const double gcgs = k * f.gcgs;
        const double gcgd = k * f.gcgd;
        const double gd = k * s.gdrain;
        const double gs = k * s.gsource;
        const double gg = k * s.ggate;
        const double gi = k * s.gi;
        const double gf = k * s.gf;
        a[e[Dd]] += gd;
        a[e[DDp]] -= gd;
        a[e[DpD]] -= gd;
        a[e[DpDp]] += gd + gds + ggd + gf;
        a[e[Ss]] += gs;
        a[e[SSp]] -= gs;
        a[e[SpS]] -= gs;
        a[e[SpSp]] += gs + gds + gm + ggs + gi;
        a[e[Gg]] += gg;
        a[e[GGp]] -= gg;
        a[e[GpG]] -= gg;
        a[e[GpGp]] += gg + ggs + ggd + gcgs + gcgd;
        a[e[GpDp]] -= ggd;
        a[e[GpSp]] -= ggs;
        a[e[DpGp]] += gm - ggd;
        a[e[DpSp]] -= gm + gds;
        a[e[SpGp]] -= gm + ggs;
        a[e[SpDp]] -= gds;
        a[e[SppSpp]] += gi + gcgs;
        a[e[SpSpp]] -= gi;
        a[e[SppSp]] -= gi;
        a[e[GpSpp]] -= gcgs;
        a[e[SppGp]] -= gcgs;
        a[e[DppDpp]] += gf + gcgd;
        a[e[DpDpp]] -= gf;
        a[e[DppDp]] -= gf;
        a[e[GpDpp]] -= gcgd;
        a[e[DppGp]] -= gcgd;
    }

    static void load(IFcircuit& ckt, std::span<Hot> list)
    {
        const double gmin = ckt.options.gmin;
        const bool transient = ckt.mode & MODE_TRAN;
        const bool first = ckt.mode & MODE_INITTRAN;
        double* rhs = ckt.rhs.data();
        double* a = ckt.matrix.stamps();
        const double* x = ckt.solution.data();
        for (Hot& f : list) {
            const Model& m = *f.model;
            const mesa::Scaled& s = f.at;
            double vgs;
            double vgd;
            double vgspp;
            double vgdpp;
            if (voltages(ckt, f, vgs, vgd, vgspp, vgdpp))
                ++ckt.noncon;
            f.vgs = vgs;
            f.vgd = vgd;
            f.vgspp = vgspp;
            f.vgdpp = vgdpp;
            const mesa::GateDiode source
                = mesa::gatediode(vgs, s.csatfs, f.vtes, s.ggrwl, m.del, s.vts, gmin);
            const mesa::GateDiode drain = mesa::gatediode(vgd, s.csatfd, f.vted, s.ggrwl, m.del, s.vtd, gmin);
            f.igs = source.i;
            f.ggs = source.g;
            f.igd = drain.i;
            f.ggd = drain.g;

            // Sidegating: the threshold follows the inner source's potential by KS.
            const double von = s.vto + m.ks * (x[f.sp] - m.vsg);
            const double vds = vgs - vgd;
            f.reversed = vds < 0;
            f.forward = f.reversed ? mesa::channel(m, s, vgd, -vds, von) : mesa::channel(m, s, vgs, vds, von);
            f.capgs = f.reversed ? f.forward.capgd : f.forward.capgs;
            f.capgd = f.reversed ? f.forward.capgs : f.forward.capgd;
            branch(f, s.lambda);

            f.cqgs = f.cqgd = f.gcgs = f.gcgd = 0;
            if (transient)
                gatecharges(ckt, f, first);

            const double k = f.multiplier;
            const double channel = k * (f.ib - f.gmb * vgs - f.gdsb * vds);
            const double ceqgs = k * (f.igs - f.ggs * vgs);
            const double ceqgd = k * (f.igd - f.ggd * vgd);
            const double cqgs = k * (f.cqgs - f.gcgs * vgspp);
            const double cqgd = k * (f.cqgd - f.gcgd * vgdpp);
            rhs[f.gp] -= ceqgs + ceqgd + cqgs + cqgd;
            rhs[f.dp] += ceqgd - channel;
            rhs[f.sp] += ceqgs + channel;
            rhs[f.spp] += cqgs;
            rhs[f.dpp] += cqgd;
            stampconductances(a, f);
        }
    }

    static void acload(IFcircuit& ckt, const Instance&, const Hot& record)
    {
        Hot f = record;
        f.gcgs = f.gcgd = 0;
        branch(f, mesa::lambdaat(f.at, ckt.omega / (2 * std::numbers::pi)));
        stampconductances(ckt.matrix.stamps(), f);
        double* x = ckt.matrix.imaginary();
        const auto& e = f.cells;
        const double xgs = f.multiplier * ckt.omega * f.capgs;
        const double xgd = f.multiplier * ckt.omega * f.capgd;
        x[e[GpGp]] += xgs + xgd;
        x[e[SppSpp]] += xgs;
        x[e[DppDpp]] += xgd;
        x[e[GpSpp]] -= xgs;
        x[e[SppGp]] -= xgs;
        x[e[GpDpp]] -= xgd;
        x[e[DppGp]] -= xgd;
    }

    // Whether the gate and drain currents, as the last linearisation predicts them at the new
    // solution, match the last ones.
    static bool converged(IFcircuit& ckt, std::span<const Hot> list)
    {
        const double* x = ckt.solution.data();
        const Options& o = ckt.options;
        for (const Hot& f : list) {
            const double dgs = x[f.gp] - x[f.sp] - f.vgs;
            const double dgd = x[f.gp] - x[f.dp] - f.vgd;
            const double dgspp = x[f.gp] - x[f.spp] - f.vgspp;
            const double dgdpp = x[f.gp] - x[f.dpp] - f.vgdpp;
            const double cg = f.igs + f.igd + f.cqgs + f.cqgd;
            const double cd = f.ib - f.igd - f.cqgd;
            const double cghat = cg + f.ggs * dgs + f.ggd * dgd + f.gcgs * dgspp + f.gcgd * dgdpp;
            const double cdhat = cd + f.gmb * dgs + f.gdsb * (dgs - dgd) - f.ggd * dgd - f.gcgd * dgdpp;
            if (!currentsettled(cghat, cg, 0, o) || !currentsettled(cdhat, cd, 0, o))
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
        topology.conducts(f.d, f.dp);
        topology.conducts(f.g, f.gp);
        topology.conducts(f.s, f.sp);
        topology.conducts(f.sp, f.spp);
        topology.conducts(f.dp, f.dpp);
        topology.conducts(f.dp, f.sp);
        topology.conducts(f.gp, f.sp);
        topology.conducts(f.gp, f.dp);
    }
};

} // namespace

extern const DeviceKind mesakind;
constexpr DeviceKind mesakind = devicekind<Mesa>("MESA", "GaAs MESFET model, levels 2 to 4", 3);

} // namespace nerith
