#pragma once

#include "engines/nerith/devices/family.h"
#include "engines/nerith/devices/junction.h"
#include "engines/nerith/devices/settled.h"
#include "engines/nerith/noise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

// Pieces the SOI models share: the source and drain bottoms' capacitance to the substrate, the
// node set-up of a device block with series resistances, the node step limiter, the stamps of a
// branch, of the block and of the small signal, the charges' integration, the convergence test,
// the conducting paths, the noise generators, the node list and the time step's test. `Constants` is either
// model's size-dependent set: its vsdfb, vsdth, sdt1 and the sides' box, minimum and parabola terms. `Hot` is
// either device's state of an instance.

namespace nerith::soi {

// The bottoms' smoothing between the flat band VSDFB and the substrate's threshold VSDTH: the
// capacitance moves from the buried oxide's (`box`) to the depleted minimum (`least`) along two
// parabolas joined at sdt1, `asd` of the way.
template <class Constants> void bottomsmoothing(double asd, Constants& c, bool accumulates)
{
    const double from = accumulates ? c.vsdfb : c.vsdth;
    const double to = accumulates ? c.vsdth : c.vsdfb;
    const double span = to - from;
    c.sdt1 = from + asd * span;
    auto side = [&](double box, double least, double& t2, double& t3, double& t4) {
        const double start = accumulates ? box : least;
        const double end = accumulates ? least : box;
        const double fall = (start - end) / span / span;
        t2 = fall / asd;
        t3 = fall / (1 - asd);
        t4 = span * (start - end) * (1 + asd) / 3 - end * from;
    };
    side(c.csbox, c.csmin, c.st2, c.st3, c.st4);
    side(c.cdbox, c.cdmin, c.dt2, c.dt3, c.dt4);
}

// A bottom's charge and capacitance at `v` (true polarity) along bottomsmoothing()'s curve;
// `box`, `least`, `t2`, `t3` and `t4` are the side's. The film's doping `nsub` and the polarity
// tell whether the flat band comes first.
template <class Constants>
std::pair<double, double> bottomcharge(double polarity, double nsub, const Constants& c, double v, double box,
    double least, double t2, double t3, double t4)
{
    const bool accumulates = (nsub > 0 && polarity > 0) || (nsub < 0 && polarity < 0);
    const double first = accumulates ? c.vsdfb : c.vsdth;
    const double second = accumulates ? c.vsdth : c.vsdfb;
    const double outer = accumulates ? box : least;
    const double inner = accumulates ? least : box;
    if (v < first)
        return { outer * (v - first), outer };
    if (v < c.sdt1) {
        const double d = v - first;
        return { d * (outer - t2 / 3 * d * d), outer - t2 * d * d };
    }
    if (v < second) {
        const double d = v - second;
        return { inner * v + t4 + t3 / 3 * d * d * d, inner + t3 * d * d };
    }
    return { inner * v + t4, inner };
}

// `now` held within `most` of the last iterate `before`; `limited` set when it had to be.
inline double limitstep(double now, double before, double most, bool& limited)
{
    if (std::fabs(now - before) <= most)
        return now;
    limited = true;
    return now > before ? before + most : before - most;
}

// Adds a two-terminal branch to a block's rows: `x` flows from a to b (+x on row a, -x on row b),
// `slope` its derivative by va - vb. Serves for currents and their conductances as for charges and
// their capacitances.
template <std::size_t Terminals>
void stampbranch(double (&x)[Terminals], double (&slopes)[Terminals][Terminals], std::size_t a, std::size_t b,
    double value, double slope)
{
    x[a] += value;
    x[b] -= value;
    slopes[a][a] += slope;
    slopes[a][b] -= slope;
    slopes[b][a] -= slope;
    slopes[b][b] += slope;
}

// The outer drain, gate, source and back gate of a device: the first four nodes of its card, which
// has at least those.
template <std::size_t Gate, std::size_t BackGate, class Instance, class Hot>
int outernodes(const Instance& f, Hot& h)
{
    if (f.nodes.size() < 4)
        return fail(E_BADDEVICE, "MOSFET %s: an SOI device has at least four nodes (d g s e)", f.name);
    h.d = f.nodes[0]->number;
    h.node[Gate] = f.nodes[1]->number;
    h.s = f.nodes[2]->number;
    h.node[BackGate] = f.nodes[3]->number;
    return 0;
}

// The rest of a device's binding once its outer nodes and the block's nodes but the inner drain
// and source are set: those two (inner nodes where the sheet resistance and the squares call for
// them), the states, the block's cells and, from `series` on, the drain's and the source's
// series conductances.
template <std::size_t Terminals, std::size_t Drain, std::size_t Source, class Hot, class Instance>
int placeblock(IFcircuit& ckt, Instance& f, Hot& h, double rsh, int32_t states, std::size_t series)
{
    const bool resistive = rsh > 0;
    h.node[Drain] = resistive && f.nrd > 0 ? internalnode(ckt, f, f.dnode, "drain") : h.d;
    h.node[Source] = resistive && f.nrs > 0 ? internalnode(ckt, f, f.snode, "source") : h.s;
    if ((h.state = ckt.models.allocstates(states)) < 0)
        return fail(E_NOMEM, "out of memory for the states of %s", f.name);
    for (std::size_t r = 0; r < Terminals; ++r) {
        for (std::size_t k = 0; k < Terminals; ++k)
            h.cells[r * Terminals + k] = ckt.matrix.place(h.node[r], h.node[k]);
    }
    const std::array<int32_t, 4> drain = conductanceplaces(ckt.matrix, h.d, h.node[Drain]);
    const std::array<int32_t, 4> source = conductanceplaces(ckt.matrix, h.s, h.node[Source]);
    std::copy(drain.begin(), drain.end(), &h.cells[series]);
    std::copy(source.begin(), source.end(), &h.cells[series + 4]);
    return 0;
}

// The small signal's stamps of a block's last linearisation, each cell's by the signs `fold` gives
// its row and column, and of the series resistances' cells from `series` on. Only the block's first
// `used` terminals are stamped: those after stand idle on ground (the temperature of a device that
// does not heat itself).
template <std::size_t Terminals, std::size_t Series, class Hot, class Fold>
void acstamp(IFcircuit& ckt, const Hot& h, Fold fold, std::size_t used = Terminals)
{
    double* real = ckt.matrix.stamps();
    double* imaginary = ckt.matrix.imaginary();
    double signs[Terminals];
    for (std::size_t k = 0; k < used; ++k)
        signs[k] = fold(k);
    for (std::size_t r = 0; r < used; ++r) {
        for (std::size_t k = 0; k < used; ++k) {
            const double scale = h.m * signs[r] * signs[k];
            real[h.cells[r * Terminals + k]] += scale * h.conductance[r][k];
            imaginary[h.cells[r * Terminals + k]] += scale * ckt.omega * h.capacitance[r][k];
        }
    }
    stampconductance(real, &h.cells[Series], h.m * h.c.gdrain);
    stampconductance(real, &h.cells[Series + 4], h.m * h.c.gsource);
}

// Ids of the instance rows the SOI levels share; a level's own rows take ids from OwnRows on.
enum InstanceId : int32_t {
    IdL = 1,
    IdW,
    IdM,
    IdAd,
    IdAs,
    IdPd,
    IdPs,
    IdNrd,
    IdNrs,
    IdOff,
    IdBjtoff,
    IdDebug,
    IdRth0,
    IdNrb,
    IdNodes,
    IdVbs,
    IdVgs,
    IdVds,
    IdVes,
    IdIc,
    IdCth0,
    OwnRows
};

// The card of a level with the rows instancerows() gives, initial conditions and a thermal
// capacitance of its own; its inner drain, source, body and temperature nodes once bound.
template <class Hot> struct Instance : Bindable<Hot> {
    double l, w, m, ad, as, pd, ps, nrd, nrs, rth0, cth0, nrb;
    double ic[5] {};
    int32_t bjtoff, debug;
    bool off = false, rth0given = false, cth0given = false;
    std::vector<IFnode*> nodes;
    Node* dnode = nullptr;
    Node* snode = nullptr;
    Node* bnode = nullptr;
    Node* tnode = nullptr;
};

// A value of the last load of a bound instance: 0 while it is not bound.
template <class Instance, auto Get> double operating(IFcircuit&, const Instance& f)
{
    return f.hot ? Get(*f.hot) : 0;
}

template <class Instance> int setnodes(Instance& f, const IFvalue& v);
template <class Instance> int setinitial(Instance& f, const IFvalue& v);

// The size, layout, body and node rows, the operating point's voltages, the initial conditions and
// the thermal capacitance the SOI levels answer alike: their instances have these fields, their
// load records the voltages of the point.
template <class Instance> constexpr auto instancerows()
{
    return std::array {
        field<&Instance::l>("l", IdL, "Length").in("m").initially(5e-6),
        field<&Instance::w>("w", IdW, "Width").in("m").initially(5e-6),
        field<&Instance::m>("m", IdM, "Parallel multiplier").initially(1),
        field<&Instance::ad>("ad", IdAd, "Drain area").in("m2"),
        field<&Instance::as>("as", IdAs, "Source area").in("m2"),
        field<&Instance::pd>("pd", IdPd, "Drain perimeter").in("m"),
        field<&Instance::ps>("ps", IdPs, "Source perimeter").in("m"),
        field<&Instance::nrd>("nrd", IdNrd, "Number of squares in the drain").initially(1),
        field<&Instance::nrs>("nrs", IdNrs, "Number of squares in the source").initially(1),
        field<&Instance::off>("off", IdOff, "Device initially off"),
        field<&Instance::bjtoff>("bjtoff", IdBjtoff, "Parasitic bipolar transistor off"),
        field<&Instance::debug>("debug", IdDebug, "Debugging selector, which can leave the charges out"),
        field<&Instance::rth0, &Instance::rth0given>("rth0", IdRth0, "Instance thermal resistance"),
        field<&Instance::nrb>("nrb", IdNrb, "Number of squares in the body").initially(1),
        settable<&setnodes<Instance>>("nodes", IdNodes, IF_NODE | IF_VECTOR, "d g s e [p] [b] [t]"),
        computed<&operating<Instance, [](const auto& h) { return h.vbs; }>>(
            "vbs", IdVbs, "Body-source voltage")
            .in("V"),
        computed<&operating<Instance, [](const auto& h) { return h.vgs; }>>(
            "vgs", IdVgs, "Gate-source voltage")
            .in("V"),
        computed<&operating<Instance, [](const auto& h) { return h.vds; }>>(
            "vds", IdVds, "Drain-source voltage")
            .in("V"),
        computed<&operating<Instance, [](const auto& h) { return h.ves; }>>(
            "ves", IdVes, "Substrate-source voltage")
            .in("V"),
        settable<&setinitial<Instance>>(
            "ic", IdIc, IF_REAL | IF_VECTOR, "Initial D-S, G-S, B-S, E-S and P-S voltages"),
        field<&Instance::cth0, &Instance::cth0given>("cth0", IdCth0, "Instance thermal capacitance"),
    };
}

// The node list of a card, "d g s e [p] [b] [t]".
template <class Instance> int setnodes(Instance& f, const IFvalue& v)
{
    if (v.v.numValue < 4 || v.v.numValue > 7 || !v.v.vec.nVec)
        return E_BADVALUE;
    f.nodes.assign(v.v.vec.nVec, v.v.vec.nVec + v.v.numValue);
    return 0;
}

// The initial conditions of a card: vds, vgs, vbs, ves and vps, or the first of them.
template <class Instance> int setinitial(Instance& f, const IFvalue& v)
{
    if (v.v.numValue < 1 || v.v.numValue > 5 || !v.v.vec.rVec)
        return E_BADVALUE;
    for (int32_t k = 0; k < v.v.numValue; ++k)
        f.ic[k] = v.v.vec.rVec[k];
    return 0;
}

// The time step is held by the body's, the gate's and the drain's charges, where kept.
template <int32_t Body, int32_t Gate, int32_t Drain, class Hot>
void truncation(IFcircuit& ckt, std::span<const Hot> list, TruncationTest& test)
{
    for (const Hot& h : list) {
        if (!h.charges)
            continue;
        test.add(h.state + Body, ckt.options.abstol);
        test.add(h.state + Gate, ckt.options.abstol);
        test.add(h.state + Drain, ckt.options.abstol);
    }
}

// The stamps of a block's folded currents `i` and their derivatives `g` at the folded node
// voltages `folded`, each row and column by the sign `fold` gives it, and of the series
// resistances' cells from `series` on; of the block's first `used` terminals, as acstamp().
template <std::size_t Terminals, std::size_t Series, class Hot, class Fold>
void stamp(IFcircuit& ckt, const Hot& h, const double (&folded)[Terminals], const double (&i)[Terminals],
    const double (&g)[Terminals][Terminals], Fold fold, std::size_t used = Terminals)
{
    double* a = ckt.matrix.stamps();
    double* rhs = ckt.rhs.data();
    double signs[Terminals];
    for (std::size_t k = 0; k < used; ++k)
        signs[k] = fold(k);
    for (std::size_t r = 0; r < used; ++r) {
        const double sign = signs[r];
        double linear = 0;
        for (std::size_t k = 0; k < used; ++k) {
            a[h.cells[r * Terminals + k]] += h.m * sign * signs[k] * g[r][k];
            linear += g[r][k] * folded[k];
        }
        rhs[h.node[r]] += h.m * sign * (linear - i[r]);
    }
    stampconductance(a, &h.cells[Series], h.m * h.c.gdrain);
    stampconductance(a, &h.cells[Series + 4], h.m * h.c.gsource);
}

// Integrates the charges `q` of the rows `integrated` (each with the first of its state pair) into
// their currents in `i`, the source's row `Source` taking their sum with `flows`, the current of
// a charge kept out of the rows; `cap` adds its conductances to `g`, of the block's first `used`
// terminals (as acstamp()).
template <std::size_t Source, std::size_t Terminals, class Row, std::size_t Rows>
void integratecharges(IFcircuit& ckt, int32_t state, const std::pair<Row, int32_t> (&integrated)[Rows],
    const double (&q)[Terminals], const double (&cap)[Terminals][Terminals], double (&i)[Terminals],
    double (&g)[Terminals][Terminals], double flows = 0, std::size_t used = Terminals)
{
    const bool first = ckt.mode & MODE_INITTRAN;
    const double slope = ckt.integration.slope();
    for (const auto& [row, at] : integrated) {
        const double flow = integratestate(ckt, state + at, q[row], first);
        i[row] += flow;
        flows += flow;
    }
    i[Source] -= flows;
    for (std::size_t r = 0; r < used; ++r) {
        for (std::size_t k = 0; k < used; ++k)
            g[r][k] += slope * cap[r][k];
    }
}

// Whether the currents a device's `watched(h)` lists (row and value), as its last linearisation
// predicts them at the new solution `x`, match the last ones; `changes(h, x)` gives the changes of
// the block's folded voltages.
template <std::size_t Terminals, class Hot, class Changes, class Watched>
bool converged(IFcircuit& ckt, std::span<const Hot> list, Changes changes, Watched watched)
{
    const double* x = ckt.rhs.data();
    for (const Hot& h : list) {
        if (h.off && (ckt.mode & MODE_INITFIX))
            continue;
        const std::array<double, Terminals> dv = changes(h, x);
        for (const auto& [row, present] : watched(h)) {
            double change = 0;
            for (std::size_t k = 0; k < Terminals; ++k)
                change += h.conductance[row][k] * dv[k];
            if (!currentsettled(present + change, present, 0, ckt.options))
                return false;
        }
    }
    return true;
}

// The conducting paths every SOI level has: the series resistances, the channel and the gate's
// GMIN to the drain.
template <std::size_t Drain, std::size_t Gate, std::size_t Source, class Hot>
void channeltopology(Topology& topology, const Hot& h)
{
    topology.conducts(h.d, h.node[Drain]);
    topology.conducts(h.s, h.node[Source]);
    topology.conducts(h.node[Drain], h.node[Source]);
    topology.conducts(h.node[Gate], h.node[Drain]);
}

// Adds a device's noise generators: the series resistances' and the channel's thermal noise and
// the channel's flicker noise at 1 Hz, then `more` of the level's own.
template <std::size_t Drain, std::size_t Source, class Hot, class... More>
void addnoise(NoiseSources& sources, const IFinstance& f, const Hot& h, double kelvin, double thermal,
    double flicker, const More&... more)
{
    sources.add(f,
        { { "rd", h.node[Drain], h.d, thermalnoise(kelvin, h.c.gdrain * h.m) },
            { "rs", h.node[Source], h.s, thermalnoise(kelvin, h.c.gsource * h.m) },
            { "id", h.node[Drain], h.node[Source], thermal },
            { "1overf", h.node[Drain], h.node[Source], 0, flicker }, more... });
}

// The hooks the SOI levels share over a level's own loadone() and the states of its body's, gate's
// and drain's charges.
template <class Level, int32_t Body, int32_t Gate, int32_t Drain> struct Hooks {
    template <class Hot> static void load(IFcircuit& ckt, std::span<Hot> list)
    {
        for (Hot& h : list)
            Level::loadone(ckt, h);
    }

    template <class Hot>
    static void truncation(IFcircuit& ckt, std::span<const Hot> list, TruncationTest& test)
    {
        soi::truncation<Body, Gate, Drain>(ckt, list, test);
    }
};

} // namespace nerith::soi
