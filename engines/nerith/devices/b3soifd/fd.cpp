#include "engines/nerith/devices/b3soifd/eval.h"
#include "engines/nerith/devices/b3soifd/noise.h"
#include "engines/nerith/devices/bsimsheet.h"
#include "engines/nerith/devices/family.h"
#include "engines/nerith/devices/junction.h"
#include "engines/nerith/devices/settled.h"
#include "engines/nerith/devices/soiheat.h"
#include "engines/nerith/devices/soishared.h"
#include "engines/nerith/devices/soistart.h"
#include "engines/nerith/noise.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The fully depleted SOI MOSFET as a device type: the drain, gate, source and back gate (the
// substrate under the buried oxide). Its film is fully depleted, so that the body's potential
// follows the other terminals and no body node takes part: a body or contact node given on the
// card stays unconnected. The channel and the charges of the evaluation are stamped through their
// derivatives; the body's own charge flows from the source to nowhere, as the reference's model
// has it, and each side gives the body a small fixed current. A device that heats itself (SHMOD 1
// with RTH0) has a temperature node, whose voltage is its temperature's rise: the channel's
// dissipation flows into it, through the thermal resistance and capacitance to the ambient.

namespace nerith::b3soifd {

namespace {

// Ids of the instance rows of this level's own.
enum : int32_t { IdGmbs = soi::OwnRows, IdGm, IdGds, IdVdsat, IdVth, IdIds };

// The equations of the device's block, in the order of its matrix cells: inner drain, gate, inner
// source, back gate and temperature.
enum Terminal : std::size_t { D, G, S, E, T, Terminals };

// Cells: the block's, then the series resistances' in the order of conductanceplaces().
enum : std::size_t { Dd = Terminals * Terminals, Ss = Dd + 4, CellCount = Ss + 4 };

// States: the voltages of the last point and the temperature's rise, then the charge pairs of body,
// gate, drain, back gate and the thermal capacitance.
enum : int32_t {
    StateVbs,
    StateVgs,
    StateVds,
    StateVes,
    StateVe,
    StateRise,
    StateQb,
    StateQg = StateQb + 2,
    StateQd = StateQg + 2,
    StateQe = StateQd + 2,
    StateQth = StateQe + 2,
    StateCount = StateQth + 2
};
static_assert(StateVe == 4 && StateRise == 5, "the states of the point are as soistart.h keeps them");

struct Hot {
    const Model* model = nullptr;
    Constants c;
    double m = 1;
    bool off = false;
    bool charges = true; // DEBUG -1 leaves the charges out
    Heating heat; // its temperature's rise of the last iterate and its surface potential
    double ic[4] {}; // vds, vgs, vbs, ves
    int32_t node[Terminals] {}; // by Terminal
    int32_t d = 0, s = 0, b = 0; // b: the body node as given, else ground
    int32_t state = 0;
    std::array<int32_t, CellCount> cells {};
    // The last iterate: node voltages for the limiting and the voltages against the inner source
    // (polarity folded in).
    double vg = 0, vd = 0, vs = 0, ve = 0;
    double vbs = 0, vgs = 0, vds = 0, ves = 0;
    Evaluation point;
    BackGate backgate; // of the last evaluation
    // Its linearisation: conductances and capacitances of the block (times M).
    double conductance[Terminals][Terminals] {};
    double capacitance[Terminals][Terminals] {};
};

using Instance = soi::Instance<Hot>;

const Model& modelof(const Instance& f)
{
    return static_cast<const Model&>(*f.model);
}

// Adds `x` to a row's value and its derivatives to the row's columns: those by the gate, drain,
// back gate and temperature, and at the source minus those by the voltages. A narrower Dual has
// the first of those derivatives only (the overlaps' by the gate and the drain).
template <std::size_t N> void accumulate(double& value, double (&row)[Terminals], const nerith::Dual<N>& x)
{
    value += x.v;
    row[G] += x.d[Vg];
    row[D] += x.d[Vd];
    if constexpr (N > Ve) {
        row[E] += x.d[Ve];
        row[S] -= x.d[Vg] + x.d[Vd] + x.d[Ve];
    } else {
        row[S] -= x.d[Vg] + x.d[Vd];
    }
    if constexpr (N > Vt)
        row[T] += x.d[Vt];
}

// The overlaps' charges carry their derivatives by the gate and the drain alone.
using Overlap = nerith::Dual<Ve>;

template <auto Get> double operating(IFcircuit& ckt, const Instance& f)
{
    return soi::operating<Instance, Get>(ckt, f);
}

// The channel's conductances by the voltages of the device's own source and drain, times M, as
// the reference reports them.
double gm(const Hot& h)
{
    const Dual& i = h.point.ids;
    return h.m * (h.point.forward ? i.d[Vg] : -i.d[Vg]);
}

double gds(const Hot& h)
{
    const Dual& i = h.point.ids;
    return h.m * (h.point.forward ? i.d[Vd] : i.d[Vg] + i.d[Vd] + i.d[Ve]);
}

struct Fd : soi::Hooks<Fd, StateQb, StateQg, StateQd> {
    static constexpr bool Linear = false;
    using Model = b3soifd::Model;
    using Instance = b3soifd::Instance;
    using Hot = b3soifd::Hot;

    static constexpr Parameter<Instance> ownrows[] = {
        computed<&operating<[](const Hot&) { return 0.0; }>>("gmbs", IdGmbs, "Body transconductance").in("S"),
        computed<&operating<&gm>>("gm", IdGm, "Transconductance").in("S"),
        computed<&operating<&gds>>("gds", IdGds, "Drain conductance").in("S"),
        computed<&operating<[](const Hot& h) { return h.point.vdsat; }>>(
            "vdsat", IdVdsat, "Saturation voltage")
            .in("V"),
        computed<&operating<[](const Hot& h) { return h.point.vth; }>>("vth", IdVth, "Threshold voltage")
            .in("V"),
        computed<&operating<[](const Hot& h) { return h.m * std::fabs(h.point.ids.v); }>>(
            "ids", IdIds, "Drain current")
            .in("A"),
    };
    static constexpr auto parameters = parametertable(soi::instancerows<Instance>(), ownrows);
    static constexpr auto modelparameters = b3soifd::modelparameters;

    static int check(IFcircuit& ckt, const Instance& f, Hot& h)
    {
        const Model& m = modelof(f);
        const double nominal = nominalkelvin(ckt, m.tnomgiven, m.tnom);
        const double kelvin = devicekelvin(ckt, false, 0);
        const double s = ckt.options.scale;
        const Geometry g { f.l * s, f.w * s, f.ad * s * s, f.as * s * s, f.pd * s, f.ps * s, f.nrd, f.nrs,
            soi::rth0of(m, f), f.cth0given ? f.cth0 : m.cth0 };
        if (!(g.l > 0) || !(g.w > 0) || !(f.m > 0))
            return fail(E_BADDEVICE, "MOSFET %s needs a positive L, W and M", f.name);
        if (const std::string fault = prepare(m, g, nominal, kelvin, h.c); !fault.empty())
            return fail(E_BADDEVICE, "MOSFET %s: SOI model %s: %s", f.name, m.name.c_str(), fault.c_str());
        warnflickerslope(m);
        h.model = &m;
        h.m = f.m;
        h.off = f.off;
        h.charges = f.debug != -1;
        h.heat.on = soi::selfheating(m, f);
        h.heat.phi = h.c.phi;
        // IC gives vds, vgs, vbs, ves and vps; the body's and the contact's take no part.
        h.ic[0] = f.ic[0];
        h.ic[1] = f.ic[1];
        h.ic[2] = f.ic[2];
        h.ic[3] = f.ic[3];
        return 0;
    }

    static int bind(IFcircuit& ckt, Instance& f, Hot& h)
    {
        if (int code = soi::outernodes<G, E>(f, h))
            return code;
        const Model& m = modelof(f);
        h.b = f.nodes.size() > 4 ? f.nodes[4]->number : 0;
        // A heated device's temperature node is its own, a seventh node on the card left unconnected.
        h.node[T] = soi::selfheating(m, f) ? internalnode(ckt, f, f.tnode, "temp") : 0;
        return soi::placeblock<Terminals, D, S>(ckt, f, h, m.rsh, StateCount, Dd);
    }

    // The voltages this iteration starts from, polarity folded in, and the temperature's rise:
    // vbs, vgs, vds, ves, rise; true when the limiting moved one.
    static bool voltages(IFcircuit& ckt, Hot& h, double (&v)[5])
    {
        const double* x = ckt.solution.data();
        bool limited = false;
        v[4] = soi::startrise(ckt, h.heat, h.off, h.state + StateRise, x[h.node[T]], h.c.phi, h.c.at.kelvin,
            h.c.p[Npeak], h.point.ni, limited);
        if (soi::startvoltages<Vth0>(ckt, h, v, [&h] { return h.vbs; }))
            return false;
        soi::limitnodes<Terminal>(x, h, v, h.b, limited);
        return limited;
    }

    // Adds the charge rows of the point, the overlaps and the bottoms, folded, with their
    // derivatives by the block's node voltages; the body's charge, which the source balances
    // alone, in `body`.
    static void charges(const Hot& h, const Evaluation& e, const double (&v)[5], double (&q)[Terminals],
        double (&cap)[Terminals][Terminals], double& body, double (&bodycap)[Terminals])
    {
        const Model& m = *h.model;
        const Constants& c = h.c;
        auto add = [&](Terminal row, const auto& x) { accumulate(q[row], cap[row], x); };
        // A charge between a and b: +x on a, -x on b, `slope` its derivative by va - vb.
        auto branch = [&](Terminal a, Terminal b, double x, double slope) {
            soi::stampbranch(q, cap, a, b, x, slope);
        };
        add(G, e.qg);
        add(D, e.qd);
        add(E, e.qe);
        add(S, -(e.qg + e.qd + e.qe));
        accumulate(body, bodycap, e.qb);
        add(S, -e.qb);
        constexpr Terminal terminal[] = { D, G, S, E };
        extrinsiccharges<Overlap>(
            m, c, v[1], v[2], v[3], [&](Side side, const Overlap& x) { add(terminal[int(side)], x); },
            [&](Side a, Side b, double x, double slope) {
                branch(terminal[int(a)], terminal[int(b)], x, slope);
            });
    }

    static void loadone(IFcircuit& ckt, Hot& h)
    {
        const Model& m = *h.model;
        const uint32_t mode = ckt.mode;
        double v[5];
        const bool limited = voltages(ckt, h, v);
        const bool transient = mode & MODE_TRAN;
        const bool needcharges = h.charges && (mode & (MODE_TRAN | MODE_AC | MODE_INITSMSIG));
        h.point = evaluate(
            m, h.c, { v[1], v[2], v[3] }, { h.heat.on, v[4], h.heat.phi }, needcharges, h.backgate);
        const Evaluation& e = h.point;

        // The currents out of the block's nodes into the device and their derivatives.
        double i[Terminals] {};
        double g[Terminals][Terminals] {};
        accumulate(i[D], g[D], e.ids);
        accumulate(i[S], g[S], -e.ids);
        i[D] += 0.5 * h.c.minisub;
        i[S] += 0.5 * h.c.minisub;
        // The dissipation flows into the temperature node, out of it through the thermal resistance.
        if (h.heat.on) {
            accumulate(i[T], g[T], -e.power);
            soi::thermalresistance<T>(i, g, v[4], h.c.rth);
        }
        // GMIN from the gate to the inner drain.
        const double gmin = ckt.options.gmin;
        soi::stampbranch(i, g, G, D, gmin * (v[1] - v[2]), gmin);
        std::copy(&g[0][0], &g[0][0] + Terminals * Terminals, &h.conductance[0][0]);

        soi::keeppoint(ckt, h, v);

        double cap[Terminals][Terminals] {};
        if (needcharges) {
            double q[Terminals] {};
            double body = 0, bodycap[Terminals] {};
            charges(h, e, v, q, cap, body, bodycap);
            if (transient) {
                const std::pair<Terminal, int32_t> integrated[]
                    = { { G, StateQg }, { D, StateQd }, { E, StateQe } };
                const double flows = integratestate(ckt, h.state + StateQb, body, mode & MODE_INITTRAN);
                soi::integratecharges<S>(ckt, h.state, integrated, q, cap, i, g, flows, soi::usedterminals<Terminals>(h));
            }
            if (h.heat.on)
                soi::thermalcapacitance<T>(ckt, h.state + StateQth, v[4], h.c.cth, i, g, cap);
        }
        const double folded[Terminals] = { v[2], v[1], 0, v[3], v[4] };
        soi::finishload<Terminals, Dd>(ckt, h, folded, i, g, cap, limited);
    }

    static void acload(IFcircuit& ckt, const Instance&, const Hot& h)
    {
        soi::foldedacstamp<Terminals, Dd>(ckt, h);
    }

    // Noise currents: the series resistances' and the channel's thermal noise and its flicker noise
    // (KF and AF for NOIMOD 1 and 4, the oxide trap model for 2 and 3). The floating body's shot
    // noise is nil: no current crosses its junctions.
    static void noise(IFcircuit&, const Instance& f, const Hot& h, NoiseSources& sources)
    {
        const Model& m = *h.model;
        const Constants& c = h.c;
        const Evaluation& e = h.point;
        const double cd = std::fabs(e.ids.v);
        const double thermal = channelthermal(m, c, h.m, e.ueff, e.qinv, gm(h) + gds(h));
        const double flicker = channelflicker(m, c, h.m, cd, e.ueff, e.vth, e.vdsat, h.vgs, h.vds);
        soi::addnoise<D, S>(sources, f, h, c.at.kelvin, thermal, flicker);
    }

    // No current test: the reference's Newton loop writes over its count of devices failing it, so a
    // point ends once its nodes settle; held to the currents, its 51-stage ring took 6 % more
    // iterations than the reference and lost its edges.

    static void topology(Topology& topology, const Instance&, const Hot& h)
    {
        soi::channeltopology<D, G, S>(topology, h);
        if (h.heat.on)
            topology.conducts(h.node[T], 0);
    }
};

} // namespace

} // namespace nerith::b3soifd

namespace nerith {

extern const DeviceKind b3soifdkind;
constexpr DeviceKind b3soifdkind
    = devicekind<b3soifd::Fd>("B3SOIFD", "Berkeley SOI MOSFET, fully depleted, version 2.0", 0);

} // namespace nerith
