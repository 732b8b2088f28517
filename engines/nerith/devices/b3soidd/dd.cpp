#include "engines/nerith/devices/b3soidd/eval.h"
#include "engines/nerith/devices/b3soifd/eval.h"
#include "engines/nerith/devices/b3soifd/noise.h"
#include "engines/nerith/devices/family.h"
#include "engines/nerith/devices/settled.h"
#include "engines/nerith/devices/soiheat.h"
#include "engines/nerith/devices/soishared.h"
#include "engines/nerith/devices/soistart.h"
#include "engines/nerith/noise.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The dynamically depleted SOI MOSFET as a device type: the drain, gate, source and back gate (the
// substrate under the buried oxide), with the body floating on an inner node, tied ideally to a
// fifth node, or tied to it as a contact through the body's resistance. The channel, body diodes,
// parasitic bipolar transistor, impact ionisation and GIDL of the evaluation are stamped through
// their derivatives, and so are its charges. A device that heats itself (SHMOD 1 with RTH0) has a
// temperature node, whose voltage is its temperature's rise: the channel's dissipation flows into
// it, through the thermal resistance and capacitance to the ambient.

namespace nerith::b3soidd {

namespace {

using b3soifd::Vth0;

// Ids of the instance rows of this level's own.
enum : int32_t { IdGmbs = soi::OwnRows, IdGm, IdGds, IdVdsat, IdVth, IdIds };

// The equations of the device's block, in the order of its matrix cells: inner drain, gate, inner
// source, body, back gate, body contact and temperature.
enum Terminal : std::size_t { D, G, S, B, E, P, T, Terminals };

// Cells: the block's, then the series resistances' in the order of conductanceplaces().
enum : std::size_t { Dd = Terminals * Terminals, Ss = Dd + 4, CellCount = Ss + 4 };

// States: the voltages of the last point and the temperature's rise, then the charge pairs of body,
// gate, drain, back gate and the thermal capacitance.
enum : int32_t {
    StateVbs,
    StateVgs,
    StateVds,
    StateVes,
    StateVps,
    StateVe,
    StateRise,
    StateQb,
    StateQg = StateQb + 2,
    StateQd = StateQg + 2,
    StateQe = StateQd + 2,
    StateQth = StateQe + 2,
    StateCount = StateQth + 2
};
static_assert(StateVe == 5 && StateRise == 6, "the states of the point are as soistart.h keeps them");

struct Hot {
    const Model* model = nullptr;
    Constants c;
    double m = 1;
    bool off = false, bjtoff = false;
    bool charges = true; // DEBUG -1 leaves the charges out
    bool floating = true; // the body is an inner node
    Heating heat; // its temperature's rise of the last iterate and its surface potential
    Tie tie; // the body's resistive tie to its contact, when it has one
    double ic[5] {}; // vds, vgs, vbs, ves, vps
    int32_t node[Terminals] {}; // by Terminal
    int32_t d = 0, s = 0;
    int32_t state = 0;
    std::array<int32_t, CellCount> cells {};
    // The last iterate: node voltages for the limiting and the voltages against the inner source
    // (polarity folded in).
    double vg = 0, vd = 0, vs = 0, ve = 0, vp = 0;
    double vbs = 0, vgs = 0, vds = 0, ves = 0, vps = 0;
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
// back gate, body and temperature, and at the source minus those by the voltages. A narrower Dual
// has the first of those derivatives only (the overlaps' by the gate and the drain).
template <std::size_t N> void accumulate(double& value, double (&row)[Terminals], const nerith::Dual<N>& x)
{
    value += x.v;
    row[G] += x.d[Vg];
    row[D] += x.d[Vd];
    if constexpr (N > Vb) {
        row[E] += x.d[Ve];
        row[B] += x.d[Vb];
        row[S] -= x.d[Vg] + x.d[Vd] + x.d[Ve] + x.d[Vb];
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

// The channel's conductances (the bipolar current's included) by the voltages of the device's own
// source and drain, times M, as the reference reports them.
double gm(const Hot& h)
{
    const Dual& i = h.point.channel;
    return h.m * i.d[Vg];
}

double gmbs(const Hot& h)
{
    const Dual& i = h.point.channel;
    return h.m * i.d[Vb];
}

double gds(const Hot& h)
{
    const Dual& i = h.point.channel;
    return h.m * (h.point.forward ? i.d[Vd] : -(i.d[Vg] + i.d[Vd] + i.d[Ve] + i.d[Vb]));
}

struct DynamicallyDepleted : soi::Hooks<DynamicallyDepleted, StateQb, StateQg, StateQd> {
    static constexpr bool Linear = false;
    using Model = b3soidd::Model;
    using Instance = b3soidd::Instance;
    using Hot = b3soidd::Hot;

    static constexpr Parameter<Instance> ownrows[] = {
        computed<&operating<&gmbs>>("gmbs", IdGmbs, "Body transconductance").in("S"),
        computed<&operating<&gm>>("gm", IdGm, "Transconductance").in("S"),
        computed<&operating<&gds>>("gds", IdGds, "Drain conductance").in("S"),
        computed<&operating<[](const Hot& h) { return h.point.vdsat; }>>(
            "vdsat", IdVdsat, "Saturation voltage")
            .in("V"),
        computed<&operating<[](const Hot& h) { return h.point.vth; }>>("vth", IdVth, "Threshold voltage")
            .in("V"),
        computed<&operating<[](const Hot& h) { return h.m * h.point.cd; }>>("ids", IdIds, "Drain current")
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
        const b3soifd::Geometry g { f.l * s, f.w * s, f.ad * s * s, f.as * s * s, f.pd * s, f.ps * s, f.nrd,
            f.nrs, soi::rth0of(m, f), f.cth0given ? f.cth0 : m.cth0 };
        if (!(g.l > 0) || !(g.w > 0) || !(f.m > 0))
            return fail(E_BADDEVICE, "MOSFET %s needs a positive L, W and M", f.name);
        if (const std::string fault = b3soifd::prepare(m, g, nominal, kelvin, h.c); !fault.empty())
            return fail(E_BADDEVICE, "MOSFET %s: SOI model %s: %s", f.name, m.name.c_str(), fault.c_str());
        b3soifd::warnflickerslope(m);
        h.model = &m;
        h.m = f.m;
        h.off = f.off;
        h.bjtoff = f.bjtoff == 1;
        h.charges = f.debug != -1;
        h.heat.on = soi::selfheating(m, f);
        h.heat.phi = h.c.phi;
        for (int k = 0; k < 5; ++k)
            h.ic[k] = f.ic[k];
        h.tie.rbody = m.rbody * h.c.weff / h.c.leff;
        h.tie.external = f.nrb * m.rbsh;
        return 0;
    }

    static int bind(IFcircuit& ckt, Instance& f, Hot& h)
    {
        if (int code = soi::outernodes<G, E>(f, h))
            return code;
        const Model& m = modelof(f);
        h.floating = f.nodes.size() == 4;
        h.tie.on = !h.floating && (m.rbody != 0 || m.rbsh != 0);
        // A tie through the body's resistance makes the fifth node the contact and the body an
        // inner node; an ideal tie makes it the body.
        h.node[P] = h.tie.on ? f.nodes[4]->number : 0;
        h.node[B] = h.floating || h.tie.on ? internalnode(ckt, f, f.bnode, "body") : f.nodes[4]->number;
        // A heated device's temperature node is its own, a seventh node on the card left unconnected.
        h.node[T] = soi::selfheating(m, f) ? internalnode(ckt, f, f.tnode, "temp") : 0;
        return soi::placeblock<Terminals, D, S>(ckt, f, h, m.rsh, StateCount, Dd);
    }

    // The voltages this iteration starts from, polarity folded in, and the temperature's rise:
    // vbs, vgs, vds, ves, vps, rise; true when the limiting moved one.
    static bool voltages(IFcircuit& ckt, Hot& h, double (&v)[6])
    {
        const double* x = ckt.solution.data();
        bool limited = false;
        v[5] = soi::startrise(ckt, h.heat, h.off, h.state + StateRise, x[h.node[T]], h.c.phi, h.c.at.kelvin,
            h.c.p[b3soifd::Npeak], h.point.ni, limited);
        if (soi::startvoltages<Vth0>(ckt, h, v, [&h] { return h.vbs; }))
            return false;
        soi::limitnodes<Terminal>(x, h, v, h.node[B], limited);
        const double vds = v[2];
        // The body moves by BodyStep at most, against its last voltage to the side that is the
        // source now; a floating body stays above that side in the operating point and DC sweeps.
        const double before = h.vds >= 0 ? h.vbs : h.vbs - h.vds;
        const double side = vds >= 0 ? 0 : vds;
        double own = soi::limitstep(v[0] - side, before, soi::BodyStep, limited);
        if (h.floating && (ckt.mode & (MODE_DCOP | MODE_TRANOP | MODE_DCTRANCURVE)))
            own = std::max(own, 0.0);
        v[0] = own + side;
        return limited;
    }

    // Adds the charge rows of the point, the overlaps and the bottoms, folded, with their
    // derivatives by the block's node voltages.
    static void charges(const Hot& h, const Evaluation& e, const double (&v)[6], double (&q)[Terminals],
        double (&cap)[Terminals][Terminals])
    {
        auto add = [&](Terminal row, const auto& x) { accumulate(q[row], cap[row], x); };
        add(G, e.qg);
        add(D, e.qd);
        add(E, e.qe);
        add(B, e.qb);
        add(S, -(e.qg + e.qd + e.qe + e.qb));
        constexpr Terminal terminal[] = { D, G, S, E };
        b3soifd::extrinsiccharges<Overlap>(
            *h.model, h.c, v[1], v[2], v[3],
            [&](b3soifd::Side side, const Overlap& x) { add(terminal[int(side)], x); },
            [&](b3soifd::Side a, b3soifd::Side b, double x, double slope) {
                soi::stampbranch(q, cap, terminal[int(a)], terminal[int(b)], x, slope);
            });
    }

    static void loadone(IFcircuit& ckt, Hot& h)
    {
        const Model& m = *h.model;
        const uint32_t mode = ckt.mode;
        double v[6];
        const bool limited = voltages(ckt, h, v);
        const bool needcharges = h.charges && (mode & (MODE_TRAN | MODE_AC | MODE_INITSMSIG));
        h.point = evaluate(m, h.c, { v[1], v[2], v[3], v[0], v[4] }, { h.heat.on, v[5], h.heat.phi }, h.tie,
            needcharges, h.bjtoff, h.backgate);
        const Evaluation& e = h.point;

        // The currents out of the block's nodes into the device and their derivatives.
        double i[Terminals] {};
        double g[Terminals][Terminals] {};
        accumulate(i[D], g[D], e.id);
        accumulate(i[S], g[S], e.is);
        accumulate(i[B], g[B], e.ib);
        if (h.tie.on) {
            accumulate(i[B], g[B], e.ibp);
            accumulate(i[P], g[P], -e.ibp);
            const std::pair<Terminal, double> contact[] = { { B, e.ibpbyvp }, { P, -e.ibpbyvp } };
            for (const auto& [row, slope] : contact) {
                g[row][P] += slope;
                g[row][S] -= slope;
            }
        }
        // The dissipation flows into the temperature node, out of it through the thermal resistance.
        if (h.heat.on) {
            accumulate(i[T], g[T], -e.power);
            soi::thermalresistance<T>(i, g, v[5], h.c.rth);
        }
        // GMIN from the gate to the inner drain, and a millionth of it from the body to the source.
        const double gmin = ckt.options.gmin;
        soi::stampbranch(i, g, G, D, gmin * (v[1] - v[2]), gmin);
        soi::stampbranch(i, g, B, S, 1e-6 * gmin * v[0], 1e-6 * gmin);
        std::copy(&g[0][0], &g[0][0] + Terminals * Terminals, &h.conductance[0][0]);

        soi::keeppoint(ckt, h, v);

        double cap[Terminals][Terminals] {};
        if (needcharges) {
            double q[Terminals] {};
            charges(h, e, v, q, cap);
            if (mode & MODE_TRAN) {
                const std::pair<Terminal, int32_t> integrated[]
                    = { { B, StateQb }, { G, StateQg }, { D, StateQd }, { E, StateQe } };
                soi::integratecharges<S>(ckt, h.state, integrated, q, cap, i, g, 0, soi::usedterminals<Terminals>(h));
            }
            if (h.heat.on)
                soi::thermalcapacitance<T>(ckt, h.state + StateQth, v[5], h.c.cth, i, g, cap);
        }
        const double folded[Terminals] = { v[2], v[1], 0, v[0], v[3], v[4], v[5] };
        soi::finishload<Terminals, Dd>(ckt, h, folded, i, g, cap, limited);
    }

    static void acload(IFcircuit& ckt, const Instance&, const Hot& h)
    {
        soi::foldedacstamp<Terminals, Dd>(ckt, h);
    }

    // Noise currents: the series resistances' and the channel's thermal noise, its flicker noise
    // and the floating body's shot noise at the source junction.
    static void noise(IFcircuit&, const Instance& f, const Hot& h, NoiseSources& sources)
    {
        const Model& m = *h.model;
        const Constants& c = h.c;
        const Evaluation& e = h.point;
        const double thermal = b3soifd::channelthermal(m, c, h.m, e.ueff, e.qinv, gm(h) + gds(h) + gmbs(h));
        const double flicker
            = b3soifd::channelflicker(m, c, h.m, std::fabs(e.cd), e.ueff, e.vth, e.vdsat, h.vgs, h.vds);
        soi::addnoise<D, S>(sources, f, h, c.at.kelvin, thermal, flicker,
            NoiseGenerator { "fb", h.node[S], h.node[B], shotnoise(2 * m.noif * e.ibs * h.m) });
    }

    // No current test: the reference's Newton loop writes over its count of devices failing it, so a
    // point ends once its nodes settle; held to the currents, the floating body took 22 % more
    // iterations than the reference and its 51-stage ring 17 %.

    static void topology(Topology& topology, const Instance&, const Hot& h)
    {
        soi::channeltopology<D, G, S>(topology, h);
        topology.conducts(h.node[B], h.node[S]);
        if (h.tie.on)
            topology.conducts(h.node[B], h.node[P]);
        if (h.heat.on)
            topology.conducts(h.node[T], 0);
    }
};

} // namespace

} // namespace nerith::b3soidd

namespace nerith {

extern const DeviceKind b3soiddkind;
constexpr DeviceKind b3soiddkind = devicekind<b3soidd::DynamicallyDepleted>(
    "B3SOIDD", "Berkeley SOI MOSFET, dynamically depleted, version 2.1", 0);

} // namespace nerith
