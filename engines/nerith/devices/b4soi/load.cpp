#include "engines/nerith/devices/b4soi/load.h"

#include "engines/nerith/devices/b4soi/constants.h"
#include "engines/nerith/devices/b4soi/series.h"
#include "engines/nerith/devices/junction.h"
#include "engines/nerith/devices/settled.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace nerith::b4soi {

namespace {

// The column of the terminal each of a Dual's derivatives is taken by (the source's is minus the
// sum of the voltages').
constexpr Terminal columnof[Variables] = { G, D, B, E, P, T };

// The selector of the instance where it gives one, else the model's.
int32_t selector(bool given, int32_t own, int32_t model)
{
    return given ? own : model;
}

// The instance's SOIMOD (its own or its model's), 3 choosing by the film's depletion at zero bias.
int32_t soimodof(const Model& m, const Instance& f, double length)
{
    int32_t soimod = selector(f.soimodgiven, f.soimod, m.soimod);
    if (soimod < 0 || soimod > 3)
        soimod = m.soimod;
    if (soimod != 3)
        return soimod;
    const double film = m.mtrlmod != 0 ? m[Etsi] : m[Tsi];
    const double csi = SiliconPermittivity / film;
    const double charge
        = Charge * m[Nch] * (1 + m.orelse(Lpe0, m.orelse(Nlx, 1.74e-7)) / length) * 1e6 * film;
    const double vbs0t = 0.8 - 0.5 * charge / csi + m[Vbsa];
    return vbs0t > m[Vbs0fd] ? 2 : vbs0t < m[Vbs0pd] ? 0 : 1;
}

// The first selector whose equations are not built, named with its value; empty when none.
std::string unbuilt(const Model& m, const Instance& f, const Setting& set, int32_t soimod)
{
    const struct {
        const char* name;
        int32_t value;
        bool built;
    } selectors[] = {
        { "soiMod", soimod, soimod >= 0 && soimod <= 2 },
        { "capMod", m.capmod, m.capmod == 2 || m.capmod == 3 },
        { "mobMod", m.mobmod, m.mobmod >= 1 && m.mobmod <= 4 },
        { "rdsMod", m.rdsmod, m.rdsmod == 0 || m.rdsmod == 1 },
        { "rgateMod", selector(f.rgatemodgiven, f.rgatemod, m.rgatemod),
            selector(f.rgatemodgiven, f.rgatemod, m.rgatemod) <= 3 },
        { "rbodyMod", selector(f.rbodymodgiven, f.rbodymod, m.rbodymod),
            selector(f.rbodymodgiven, f.rbodymod, m.rbodymod) <= 1 },
    };
    for (const auto& s : selectors) {
        if (!s.built)
            return "B4SOI " + std::string(s.name) + "=" + std::to_string(s.value) + " is not supported yet";
    }
    if (f.agbcp2 > 0 && set.body != Body::Floating)
        return "B4SOI agbcp2 (the parasitic gate-body overlap of a body contact) is not supported yet";
    if (f.vbsusrgiven)
        return "B4SOI vbsusr is not supported yet";
    return {};
}

// The warnings of a model once per model, the first time one of its instances is checked.
void warnonce(const Model& m, const Findings& found)
{
    if (m.warned)
        return;
    m.warned = true;
    for (const std::string& text : found.warnings)
        note(ERR_WARNING, "B4SOI model %s: %s", m.name.c_str(), text.c_str());
}

// A node's voltage moved by at most `limit` from `old`.
double limited(double proposed, double old, double limit, bool& changed)
{
    if (std::fabs(proposed - old) <= limit)
        return proposed;
    changed = true;
    return proposed > old ? old + limit : old - limit;
}

// The bias of the iteration: the initial guesses, the initial conditions, the extrapolation at a
// new time point, or the solution limited against the last iterate. True when limiting changed it.
bool voltages(const bsim::Loading& in, Load& l, Bias& v)
{
    const double type = l.model->polarity;
    const double* x = in.x;
    const auto& n = l.node;
    if ((in.mode & MODE_INITJCT) && !l.off) {
        v = { type * l.ic[1], type * l.ic[0], type * l.ic[2], type * l.ic[3], type * l.ic[4], 0 };
        if (v.vds == 0 && v.vgs == 0 && v.vbs == 0)
            v = { type * l.size.vth0 + 0.1, 0, 0, 0, 0, 0 };
        l.vg = l.vd = l.vs = l.vp = l.ve = 0;
        return false;
    }
    if ((in.mode & (MODE_INITJCT | MODE_INITFIX)) && l.off) {
        v = {};
        l.vg = l.vd = l.vs = l.vp = l.ve = 0;
        return false;
    }
    if (in.mode & MODE_INITPRED) {
        const int32_t s = l.state;
        double last = 0;
        v.vgs = extrapolatestate(in.ckt, s + StateVgs, last);
        v.vds = extrapolatestate(in.ckt, s + StateVds, last);
        v.vbs = extrapolatestate(in.ckt, s + StateVbs, last);
        v.ves = extrapolatestate(in.ckt, s + StateVes, last);
        v.vps = extrapolatestate(in.ckt, s + StateVps, last);
        v.dt = extrapolatestate(in.ckt, s + StateDt, last);
        // The next iteration limits against the predicted node voltages, as the reference does, not
        // against the last iterate of a step that was rejected, which may lie volts away.
        const double* t = in.ckt.integration.times;
        const double ratio = (t[0] - t[1]) / (t[1] - t[2]);
        const auto e = static_cast<std::size_t>(n[E]);
        l.ve = (1 + ratio) * in.ckt.solutions[1][e] - ratio * in.ckt.solutions[2][e];
        l.vs = l.ve - type * v.ves;
        l.vg = l.vs + type * v.vgs;
        l.vd = l.vs + type * v.vds;
        l.vp = l.vs + type * v.vps;
        return false;
    }
    bool changed = false;
    const double vg = limited(x[n[G]], l.vg, 3, changed);
    const double vd = limited(x[n[D]], l.vd, 3, changed);
    const double vs = limited(x[n[S]], l.vs, 3, changed);
    const double vp = limited(x[n[P]], l.vp, 3, changed);
    const double ve = limited(x[n[E]], l.ve, 3, changed);
    l.vg = vg, l.vd = vd, l.vs = vs, l.vp = vp, l.ve = ve;
    v.vgs = type * (vg - vs);
    v.vds = type * (vd - vs);
    v.ves = type * (ve - vs);
    v.vps = type * (vp - vs);
    v.vbs = type * (x[n[B]] - x[n[S]]);
    v.dt = x[n[T]];
    if ((in.mode & MODE_INITTRAN) && (in.mode & MODE_UIC))
        return false;
    // The body moves by 0.2 V at most, against its last voltage to the side that was the source,
    // from the side that is the source now, as the reference limits it.
    const Bias& old = l.bias;
    const double before = old.vds >= 0 ? old.vbs : old.vbs - old.vds;
    if (v.vds >= 0)
        v.vbs = limited(v.vbs, before, 0.2, changed);
    else
        v.vbs = limited(v.vbs - v.vds, before, 0.2, changed) + v.vds;
    if (l.set.selfheat)
        v.dt = limited(v.dt, old.dt, 5, changed);
    else
        v.dt = 0;
    return changed;
}

// RBODYMOD 1: the junctions' voltages of the iteration into `v`, whose other voltages are set: the
// body's at the first guesses, the extrapolation at a new time point, or the solution limited
// against the last iterate. True when limiting changed them.
bool junctionvoltages(const bsim::Loading& in, const Load& l, Bias& v)
{
    if ((in.mode & MODE_INITJCT) && !l.off) {
        v.vsbs = v.vbs;
        v.vdbd = v.vbs - v.vds;
        return false;
    }
    if ((in.mode & (MODE_INITJCT | MODE_INITFIX)) && l.off) {
        v.vsbs = v.vdbd = 0;
        return false;
    }
    if (in.mode & MODE_INITPRED) {
        double last = 0;
        v.vsbs = extrapolatestate(in.ckt, l.state + StateVsbs, last);
        v.vdbd = extrapolatestate(in.ckt, l.state + StateVdbd, last);
        return false;
    }
    const double type = l.model->polarity;
    const double* x = in.x;
    const double sp = x[l.node[S]];
    double vsbs = type * (x[l.junction[0]] - sp), vdbs = type * (x[l.junction[1]] - sp);
    bool changed = false;
    if (!((in.mode & MODE_INITTRAN) && (in.mode & MODE_UIC))) {
        const Bias& old = l.bias;
        if (v.vds >= 0) {
            vsbs = limited(vsbs, old.vsbs, 0.2, changed);
            vdbs = limited(vdbs, old.vdbd + old.vds, 0.2, changed);
        } else {
            vsbs = limited(vsbs - v.vds, old.vsbs - old.vds, 0.2, changed) + v.vds;
            vdbs = limited(vdbs - v.vds, old.vdbd, 0.2, changed) + v.vds;
        }
    }
    v.vsbs = vsbs;
    v.vdbd = vdbs - v.vds;
    return changed;
}

// RDSMOD 1: the outer drain's and source's voltages against the internal source at the iterate of
// bias `l.bias`. The first guesses put a hundredth of a volt across each resistance along the drain's
// bias, as the reference starts them; a new time point keeps the drops of the last.
void outerseries(const bsim::Loading& in, Load& l)
{
    const double type = l.model->polarity;
    const double* x = in.x;
    const Bias& v = l.bias;
    const int32_t dp = l.node[D], sp = l.node[S];
    if ((in.mode & MODE_INITJCT) && !l.off) {
        const bool guessed = l.ic[0] == 0 && l.ic[1] == 0 && l.ic[2] == 0;
        const double drop = v.vds > 0 || guessed ? 0.01 : v.vds < 0 ? -0.01 : 0;
        l.vdes = v.vds + drop;
        l.vses = -drop;
        return;
    }
    if ((in.mode & (MODE_INITJCT | MODE_INITFIX)) && l.off) {
        l.vdes = l.vses = 0;
        return;
    }
    if (in.mode & MODE_INITPRED) {
        l.vdes = v.vds + type * (x[l.d] - x[dp]);
        l.vses = type * (x[l.s] - x[sp]);
        return;
    }
    l.vdes = type * (x[l.d] - x[sp]);
    l.vses = type * (x[l.s] - x[sp]);
}

// The value of `q` (its derivative by the variables) integrated in the state pair `state`.
template <class Value> Value flow(const bsim::Loading& in, int32_t state, const Value& q)
{
    return q.along(integratestate(in.ckt, state, q.v, in.first), in.slope);
}

// The sum of the derivatives by the voltages (not the temperature) of `i`: minus its derivative by
// the source.
double voltagederivatives(const Dual& i)
{
    double sum = 0;
    for (std::size_t k = 0; k < Vt; ++k)
        sum += i.d[k];
    return sum;
}

// Adds `scale` times the derivatives of the current `i` to the row of cells `cell` (one for each
// terminal's column), in the circuit's frame: a voltage's derivative carries the polarity, and so
// does the current where `sign` is the polarity.
void stamprow(double* a, const int32_t* cell, const Dual& i, double type, double sign, double scale)
{
    for (std::size_t k = 0; k < Variables; ++k)
        a[cell[columnof[k]]] += scale * sign * (k == Vt ? 1 : type) * i.d[k];
    a[cell[S]] -= scale * sign * type * voltagederivatives(i);
}

// Adds `scale` times the derivatives of the quantities `rows` (into each terminal) to the cells
// `a`; the currents of the electrical terminals carry the polarity.
void stampderivatives(double* a, const Load& l, const std::array<Dual, Terminals>& rows, double scale)
{
    const double type = l.model->polarity;
    for (std::size_t row = 0; row < Terminals; ++row)
        stamprow(a, l.cells.data() + Terminals * row, rows[row], type, row == T ? 1 : type, scale);
}

// What of the current `i` its linearisation at the bias `v` leaves as a source: i - di/dx x.
double offset(const Dual& i, const Bias& v)
{
    const double x[Variables] = { v.vgs, v.vds, v.vbs, v.ves, v.vps, v.dt };
    double linear = i.v;
    for (std::size_t k = 0; k < Variables; ++k)
        linear -= i.d[k] * x[k];
    return linear;
}

// A bias-dependent conductance from an outer node into an internal terminal: the gate contact
// (RGATEMOD 2 and 3) and the series resistances of RDSMOD 1, with their rows of cells.
struct Link {
    Terminal inner;
    std::size_t row, outer, innerouter; // the outer node's row, its own cell, the inner's cell in its column
};
constexpr Link GateLink { G, GateRow, GG, GiG };
constexpr Link MidLink { G, GateRow, GiGi, GiMid };
constexpr Link DrainLink { D, DrainRow, DD, DpD };
constexpr Link SourceLink { S, SourceRow, SS, SpS };

// The current of the conductance `g` from the outer node at `outer` (against the internal source, in
// the channel's polarity) into the terminal `inner`, by the internal variables; its derivative by the
// outer node's voltage is `g` itself.
Dual linkcurrent(const Dual& g, double outer, Terminal inner, const Bias& v)
{
    if (inner == G)
        return g * (outer - Dual::variable(v.vgs, Vg));
    if (inner == D)
        return g * (outer - Dual::variable(v.vds, Vd));
    return g * outer;
}

// Adds `scale` times the linearisation of a link's current to the cells `a`: it leaves the outer node
// and enters the inner terminal.
void stamplink(double* a, const Load& l, const Link& link, const Dual& g, double outer, double scale)
{
    const double type = l.model->polarity;
    const double conductance = scale * g.v;
    const Dual current = linkcurrent(g, outer, link.inner, l.bias);
    const int32_t* outerrow = l.cells.data() + link.row;
    const int32_t* innerrow = l.cells.data() + Terminals * link.inner;
    stamprow(a, outerrow, current, type, type, scale);
    stamprow(a, innerrow, current, type, type, -scale);
    a[l.cells[link.outer]] += conductance;
    a[outerrow[S]] -= conductance;
    a[l.cells[link.innerouter]] -= conductance;
    a[innerrow[S]] += conductance;
}

// The gate contact's link: from the outer gate (RGATEMOD 2) or the mid gate (RGATEMOD 3).
const Link& contactlink(const Load& l)
{
    return l.set.midgate ? MidLink : GateLink;
}

// The mid gate's overlap charges (RGATEMOD 3) at the point linearised, their derivatives by the mid
// gate in the inner gate's place.
Overlaps midoverlaps(const Load& l)
{
    const Bias& v = l.bias;
    return overlaps(
        l.size, l.set.nf, Dual::variable(l.vges, Vg), Dual::variable(v.vds, Vd), Dual::variable(v.ves, Ve));
}

// The quantities of the overlaps over the drain, source and substrate as they enter the mid gate,
// drain, source and substrate.
std::array<Dual, 4> overlaprows(const Dual& drain, const Dual& source, const Dual& substrate)
{
    return { drain + source + substrate, -drain, -source, -substrate };
}

// Adds `scale` times the derivatives of the quantities `rows` entering the mid gate, drain, source
// and substrate to the cells `a`.
void stampoverlaps(double* a, const Load& l, const std::array<Dual, 4>& rows, double scale)
{
    const double type = l.model->polarity;
    for (std::size_t row = 0; row < rows.size(); ++row)
        stamprow(a, l.cells.data() + OverlapRows + Terminals * row, rows[row], type, type, scale);
}

// Adds a link's linearisation at the iterate to the cells and what it leaves as a source to `rhs`.
void loadlink(
    const bsim::Loading& in, const Load& l, const Link& link, int32_t node, const Dual& g, double outer)
{
    const double type = l.model->polarity;
    stamplink(in.a, l, link, g, outer, l.m);
    const double linear = offset(linkcurrent(g, outer, link.inner, l.bias), l.bias) - g.v * outer;
    in.rhs[node] -= l.m * type * linear;
    in.rhs[l.node[link.inner]] += l.m * type * linear;
}

// RBODYMOD 1: adds `scale` times the derivatives `slopes` of the terminals' quantities by the
// junctions' voltages (their bodies against the internal source and drain) to the cells `a`.
void stampjunctionslopes(
    double* a, const Load& l, const std::array<std::array<double, 2>, Terminals>& slopes, double scale)
{
    for (std::size_t row = 0; row < Terminals; ++row) {
        const int32_t* cells = l.cells.data() + Terminals * row;
        const int32_t* columns = l.cells.data() + JunctionColumns + 2 * row;
        const double sign = row == T ? l.model->polarity : 1;
        const double source = sign * scale * slopes[row][0], drain = sign * scale * slopes[row][1];
        a[columns[0]] += source;
        a[cells[S]] -= source;
        a[columns[1]] += drain;
        a[cells[D]] -= drain;
    }
}

// RBODYMOD 1: adds `scale` times the derivatives of the quantities `rows` entering the source side's
// and the drain side's junction bodies to the cells `a`.
void stampjunctionrows(double* a, const Load& l, const std::array<Wide, 2>& rows, double scale)
{
    const double type = l.model->polarity;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int32_t* cells = l.cells.data() + JunctionRows + (Terminals + 2) * k;
        stamprow(a, cells, widened(rows[k]), type, type, scale);
        const double source = scale * rows[k].d[SourceJunction], drain = scale * rows[k].d[DrainJunction];
        a[cells[Terminals]] += source;
        a[cells[S]] -= source;
        a[cells[Terminals + 1]] += drain;
        a[cells[D]] -= drain;
    }
}

// RBODYMOD 1: adds the junction bodies' resistances to the body to the cells `a`.
void stampjunctionresistances(double* a, const Load& l)
{
    for (std::size_t k = 0; k < 2; ++k) {
        const double g = l.m * l.junctiong[k];
        const int32_t* row = l.cells.data() + JunctionRows + (Terminals + 2) * k;
        a[row[Terminals + k]] += g;
        a[row[B]] -= g;
        a[l.cells[JunctionColumns + 2 * B + k]] -= g;
        a[l.cells[Terminals * B + B]] += g;
    }
}

// RBODYMOD 1: adds the junctions' linearisation at the iterate (the terminals' dependence on the
// junctions' voltages, `slopes`, and the junction bodies' currents `rows`) to the cells and what it
// leaves as sources to `rhs`.
void loadjunctions(const bsim::Loading& in, const Load& l,
    const std::array<std::array<double, 2>, Terminals>& slopes, const std::array<Wide, 2>& rows)
{
    const double type = l.model->polarity;
    const Bias& v = l.bias;
    stampjunctionslopes(in.a, l, slopes, l.m);
    for (std::size_t row = 0; row < Terminals; ++row)
        in.rhs[l.node[row]]
            += l.m * (row == T ? 1 : type) * (slopes[row][0] * v.vsbs + slopes[row][1] * v.vdbd);
    stampjunctionrows(in.a, l, rows, l.m);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const Wide& i = rows[k];
        const double linear
            = offset(widened(i), v) - i.d[SourceJunction] * v.vsbs - i.d[DrainJunction] * v.vdbd;
        in.rhs[l.junction[k]] -= l.m * type * linear;
    }
    stampjunctionresistances(in.a, l);
}

// Adds the currents of the mid gate's overlap charges (RGATEMOD 3) at the iterate to the cells and
// what their linearisation leaves as sources to `rhs`.
void loadoverlaps(const bsim::Loading& in, Load& l)
{
    const Overlaps o = midoverlaps(l);
    const std::array<Dual, 4> currents = overlaprows(flow(in, l.state + StateQmd, o.drain),
        flow(in, l.state + StateQms, o.source), flow(in, l.state + StateQme, o.substrate));
    stampoverlaps(in.a, l, currents, l.m);
    Bias at = l.bias;
    at.vgs = l.vges;
    const double type = l.model->polarity;
    const int32_t nodes[] = { l.gm, l.node[D], l.node[S], l.node[E] };
    for (std::size_t row = 0; row < currents.size(); ++row)
        in.rhs[nodes[row]] -= l.m * type * offset(currents[row], at);
}

// Adds the series conductances to the cells, the gate electrode's where it parts the gate alone.
void stampseries(double* a, const Load& l)
{
    if (l.g != l.node[G] && (!l.set.gatecontact || l.set.midgate)) {
        const double gg = l.m * l.size.ggate;
        a[l.cells[GG]] += gg;
        a[l.cells[GGi]] -= gg;
        a[l.cells[GiG]] -= gg;
        a[l.cells[GiGi]] += gg;
    }
    if (l.set.biasedseries)
        return;
    const double gd = l.m * l.size.gdrain, gs = l.m * l.size.gsource;
    if (gd != 0) {
        a[l.cells[DD]] += gd;
        a[l.cells[DDp]] -= gd;
        a[l.cells[DpD]] -= gd;
        a[l.cells[DpDp]] += gd;
    }
    if (gs != 0) {
        a[l.cells[SS]] += gs;
        a[l.cells[SSp]] -= gs;
        a[l.cells[SpS]] -= gs;
        a[l.cells[SpSp]] += gs;
    }
}

// Keeps the bias `v` in the states `at` of an instance, for the predictor.
void keepbias(double* at, const Bias& v)
{
    at[StateVgs] = v.vgs;
    at[StateVds] = v.vds;
    at[StateVbs] = v.vbs;
    at[StateVes] = v.ves;
    at[StateVps] = v.vps;
    at[StateDt] = v.dt;
}

// The currents of the evaluation's charges at the bias `v` added to `l.into`, with the states of the
// point: its voltages (for the predictor), the charges and their currents.
void integratecharges(const bsim::Loading& in, Load& l, const Bias& v)
{
    keepbias(in.ckt.states[0].data() + l.state, v);
    const Evaluation& ev = l.ev;
    const Dual cg = flow(in, l.state + StateQg, ev.charge[G]);
    const Dual cd = flow(in, l.state + StateQd, ev.charge[D]);
    const Dual cb = flow(in, l.state + StateQb, ev.charge[B]);
    const Dual ce = flow(in, l.state + StateQe, ev.charge[E]);
    l.into[G] += cg;
    l.into[D] += cd;
    l.into[B] += cb;
    l.into[E] += ce;
    l.into[S] -= cg + cd + cb + ce;
    if (l.set.selfheat)
        l.into[T] += flow(in, l.state + StateQth, ev.charge[T]);
}

// Adds the conductance `g` between the terminals `one` and `other` to the cells `a`.
void stampconductance(double* a, const Load& l, Terminal one, Terminal other, double g)
{
    a[l.cells[Terminals * one + one]] += g;
    a[l.cells[Terminals * one + other]] -= g;
    a[l.cells[Terminals * other + one]] -= g;
    a[l.cells[Terminals * other + other]] += g;
}

// Adds the terminals' linearisation at the iterate, `l.into` at `l.bias`, to the cells and what it
// leaves as sources to `rhs`, with a millionth of GMIN from the gate to the drain and from the body
// to the source: a floating body held off by its junctions balances currents of that order.
void stampterminals(const bsim::Loading& in, const Load& l)
{
    const double type = l.model->polarity;
    stampderivatives(in.a, l, l.into, l.m);
    for (std::size_t row = 0; row < Terminals; ++row)
        in.rhs[l.node[row]] -= l.m * (row == T ? 1 : type) * offset(l.into[row], l.bias);
    const double leak = l.m * 1e-6 * in.gmin;
    stampconductance(in.a, l, G, D, leak);
    stampconductance(in.a, l, B, S, leak);
}

// Whether the currents the linearisation at the last iterate predicts at the bias `now` match its
// own: the drain's and the body's, without their charges'.
bool currentssettled(const Options& o, const Load& l, const Bias& now)
{
    const Bias& was = l.bias;
    const double dx[Variables] = { now.vgs - was.vgs, now.vds - was.vds, now.vbs - was.vbs, now.ves - was.ves,
        now.vps - was.vps, now.dt - was.dt };
    for (Terminal t : { D, B }) {
        const Dual& i = l.ev.into[t];
        double predicted = i.v;
        for (std::size_t k = 0; k < Variables; ++k)
            predicted += i.d[k] * dx[k];
        if (!currentsettled(predicted, i.v, 0, o))
            return false;
    }
    return true;
}

// Whether the bias `now` lies within the tolerances of the last iterate's, and so do the currents
// its linearisation predicts there: its companion stands. Not for an instance whose outer nodes'
// links or junction bodies depend on the bias.
bool standsstill(const Options& o, const Load& l, const Bias& now)
{
    if (l.set.junctionbodies || l.set.gatecontact || l.set.biasedseries)
        return false;
    const Bias& was = l.bias;
    // The reference's tolerance of the temperature's rise is ten thousand VNTOL: its effect on the
    // currents is held by their test.
    const bool cool = std::fabs(now.dt - was.dt)
        < o.reltol * std::max(std::fabs(now.dt), std::fabs(was.dt)) + 1e4 * o.vntol;
    return cool && voltagesettled(now.vgs, was.vgs, o) && voltagesettled(now.vds, was.vds, o)
        && voltagesettled(now.vbs, was.vbs, o) && voltagesettled(now.vbs - now.vds, was.vbs - was.vds, o)
        && voltagesettled(now.ves, was.ves, o) && voltagesettled(now.vps, was.vps, o)
        && currentssettled(o, l, now);
}

// The bias seen at the solution `x`.
Bias atsolution(const double* x, const Load& l)
{
    const double type = l.model->polarity;
    const auto& n = l.node;
    const double vs = x[n[S]];
    return { type * (x[n[G]] - vs), type * (x[n[D]] - vs), type * (x[n[B]] - vs), type * (x[n[E]] - vs),
        type * (x[n[P]] - vs), l.set.selfheat ? x[n[T]] : 0 };
}

} // namespace

int bind(IFcircuit& ckt, Instance& f, Load& l)
{
    int32_t given = 0;
    int32_t numbers[7] {};
    for (; given < 7; ++given) {
        const Node* node = ckt.terminal(f, static_cast<std::size_t>(given));
        if (!node || node->deleted)
            break;
        numbers[given] = node->number;
    }
    if (given < 4)
        return fail(E_BADDEVICE, "%s: terminal %d is not connected", f.name, given + 1);
    const Model& m = static_cast<const Model&>(*f.model);
    l.d = numbers[0];
    l.g = numbers[1];
    const int32_t rgatemod = selector(f.rgatemodgiven, f.rgatemod, m.rgatemod);
    l.set.gatecontact = rgatemod == 2 || rgatemod == 3;
    l.set.midgate = rgatemod == 3;
    l.node[G] = rgatemod >= 1 && rgatemod <= 3 ? internalnode(ckt, f, f.gnode, "gate") : l.g;
    l.gm = l.set.midgate ? internalnode(ckt, f, f.midnode, "midgate") : l.g;
    l.s = numbers[2];
    l.node[E] = numbers[3];
    // The fifth to seventh terminals: the body contact, the body and the thermal node, the last
    // given being the thermal node where TNODEOUT says so.
    const int32_t electrical = f.tnodeout ? given - 1 : given;
    const int32_t thermal = f.tnodeout ? numbers[given - 1] : given == 7 ? numbers[6] : -1;
    const bool tie = m[Rbody] == 0 && m[Rbsh] == 0;
    // The ideal fully depleted film (SOIMOD 2) has no body: a body contact given is left unconnected.
    const double length = f.lgiven ? f.l * ckt.options.scale : f.l;
    if (soimodof(m, f, length) == 2) {
        l.set.body = Body::Floating;
        l.node[P] = l.node[B] = 0;
    } else if (electrical == 4) {
        l.set.body = Body::Floating;
        l.node[P] = 0;
        l.node[B] = internalnode(ckt, f, f.bnode, "body");
    } else if (electrical == 5) {
        l.node[P] = numbers[4];
        l.set.body = tie ? Body::Tied : Body::Resistive;
        l.node[B] = tie ? l.node[P] : internalnode(ckt, f, f.bnode, "body");
    } else {
        l.node[P] = numbers[4];
        l.node[B] = numbers[5];
        l.set.body = Body::Resistive;
    }
    const bool selfheat = m.shmod == 1 && (f.rth0given ? f.rth0 : m[Rth0]) != 0;
    l.set.selfheat = selfheat;
    l.node[T] = !selfheat ? 0 : thermal >= 0 ? thermal : internalnode(ckt, f, f.tnode, "temp");
    const bool series = m[Rsh] > 0;
    l.node[D] = series && f.nrd > 0 ? internalnode(ckt, f, f.dnode, "drain") : l.d;
    l.node[S] = series && f.nrs > 0 ? internalnode(ckt, f, f.snode, "source") : l.s;
    l.set.biasedseries = m.rdsmod == 1 && (l.node[D] != l.d || l.node[S] != l.s);
    // RBODYMOD 1 (not with the ideal film, which has no body): the body diodes on their own bodies.
    l.set.junctionbodies
        = selector(f.rbodymodgiven, f.rbodymod, m.rbodymod) == 1 && soimodof(m, f, length) != 2;
    if (l.set.junctionbodies) {
        l.junction[1] = internalnode(ckt, f, f.dbnode, "dbody");
        l.junction[0] = internalnode(ckt, f, f.sbnode, "sbody");
    }
    if ((l.state = ckt.models.allocstates(StateCount)) < 0)
        return fail(E_NOMEM, "out of memory for the states of %s", f.name);
    SparseMatrix& x = ckt.matrix;
    for (std::size_t row = 0; row < Terminals; ++row) {
        for (std::size_t column = 0; column < Terminals; ++column)
            l.cells[Terminals * row + column] = x.place(l.node[row], l.node[column]);
    }
    l.cells[DD] = x.place(l.d, l.d);
    l.cells[DDp] = x.place(l.d, l.node[D]);
    l.cells[DpD] = x.place(l.node[D], l.d);
    l.cells[DpDp] = x.place(l.node[D], l.node[D]);
    l.cells[SS] = x.place(l.s, l.s);
    l.cells[SSp] = x.place(l.s, l.node[S]);
    l.cells[SpS] = x.place(l.node[S], l.s);
    l.cells[SpSp] = x.place(l.node[S], l.node[S]);
    // The electrode runs from the outer gate to the inner, or to the mid gate.
    const int32_t electrode = l.set.midgate ? l.gm : l.node[G];
    l.cells[GG] = x.place(l.g, l.g);
    l.cells[GGi] = x.place(l.g, electrode);
    l.cells[GiG] = x.place(electrode, l.g);
    l.cells[GiGi] = x.place(electrode, electrode);
    if (l.set.gatecontact) {
        for (std::size_t column = 0; column < Terminals; ++column)
            l.cells[GateRow + column] = x.place(l.gm, l.node[column]);
    }
    if (l.set.midgate) {
        l.cells[GiMid] = x.place(l.node[G], l.gm);
        const int32_t rows[] = { l.gm, l.node[D], l.node[S], l.node[E] };
        for (std::size_t row = 0; row < 4; ++row) {
            for (std::size_t column = 0; column < Terminals; ++column)
                l.cells[OverlapRows + Terminals * row + column]
                    = x.place(rows[row], column == G ? l.gm : l.node[column]);
        }
    }
    if (l.set.biasedseries) {
        for (std::size_t column = 0; column < Terminals; ++column) {
            l.cells[DrainRow + column] = x.place(l.d, l.node[column]);
            l.cells[SourceRow + column] = x.place(l.s, l.node[column]);
        }
    }
    if (l.set.junctionbodies) {
        for (std::size_t row = 0; row < Terminals; ++row) {
            for (std::size_t k = 0; k < 2; ++k)
                l.cells[JunctionColumns + 2 * row + k] = x.place(l.node[row], l.junction[k]);
        }
        for (std::size_t k = 0; k < 2; ++k) {
            int32_t* cells = l.cells.data() + JunctionRows + (Terminals + 2) * k;
            for (std::size_t column = 0; column < Terminals; ++column)
                cells[column] = x.place(l.junction[k], l.node[column]);
            cells[Terminals] = x.place(l.junction[k], l.junction[0]);
            cells[Terminals + 1] = x.place(l.junction[k], l.junction[1]);
        }
    }
    return 0;
}

int check(IFcircuit& ckt, const Instance& f, Load& l)
{
    const Model& m = static_cast<const Model&>(*f.model);
    const char* name = f.name;
    const double s = ckt.options.scale;
    const int32_t soimod = soimodof(m, f, f.lgiven ? f.l * s : f.l);
    l.set.fullydepleted = soimod == 1 || soimod == 2;
    l.set.ideal = soimod == 2;
    if (const std::string missing = unbuilt(m, f, l.set, soimod); !missing.empty())
        return fail(E_BADDEVICE, "MOSFET %s: model %s: %s", name, m.name.c_str(), missing.c_str());
    const double tnom = nominalkelvin(ckt, m.given[Tnom], m[Tnom]);
    const double kelvin = devicekelvin(ckt, false, 0);
    if (tnom == 0 || kelvin == 0)
        return fail(E_BADDEVICE, "MOSFET %s: B4SOI model %s has a temperature below absolute zero", name,
            m.name.c_str());
    Layout layout;
    layout.l = f.lgiven ? f.l * s : f.l;
    layout.w = f.wgiven ? f.w * s : f.w;
    layout.nf = f.nf;
    layout.nbc = f.nbc;
    layout.nseg = f.nseg;
    layout.pdbcp = f.pdbcp;
    layout.psbcp = f.psbcp;
    layout.agbcp = f.agbcp;
    layout.agbcp2 = f.agbcp2;
    layout.agbcpd = f.agbcpdgiven ? f.agbcpd : f.agbcp;
    layout.aebcp = f.aebcp;
    layout.ad = f.ad * s * s;
    layout.as = f.as * s * s;
    layout.pd = f.pd * s;
    layout.ps = f.ps * s;
    layout.nrd = f.nrd;
    layout.nrs = f.nrs;
    layout.nrb = f.nrb;
    layout.rth0 = f.rth0given ? f.rth0 : m[Rth0];
    layout.cth0 = f.cth0given ? f.cth0 : m[Cth0];
    layout.frbody = f.frbodygiven ? f.frbody : m[Frbody];
    layout.sa = f.sa;
    layout.sb = f.sb;
    layout.sd = f.sd;
    layout.delvto = f.delvto;
    for (double v : { layout.l, layout.w, layout.nf, layout.nseg, f.m, f.delvto }) {
        if (!std::isfinite(v))
            return fail(E_BADDEVICE, "MOSFET %s has a size or multiplier that is no finite number", name);
    }
    Findings found;
    prepare(m, layout, tnom, kelvin, l.size, found);
    if (!found.fatal.empty())
        return fail(E_BADDEVICE, "B4SOI: mosfet %s, model %s: %s", name, m.name.c_str(), found.fatal.c_str());
    // A body terminal beside the contact with no body resistance: the reference takes one ohm.
    if (l.set.body == Body::Resistive && m[Rbody] == 0 && m[Rbsh] == 0) {
        found.warnings.push_back("rbody=0 with a body terminal: 1 ohm taken");
        const Size& z = l.size;
        l.size.rbody = layout.frbody * m[Rhalo] / (2 + m[Rhalo] * z.leff) * z.weff / layout.nseg / layout.nf;
    }
    warnonce(m, found);
    l.model = &m;
    l.m = f.m;
    l.off = f.off;
    std::copy(std::begin(f.ic), std::end(f.ic), std::begin(l.ic));
    l.set.bjtoff = f.bjtoff == 1;
    l.set.nf = layout.nf;
    l.set.nseg = layout.nseg;
    l.set.nbc = layout.nbc;
    l.set.agbcp = layout.agbcp;
    l.set.agbcpd = layout.agbcpd;
    l.set.aebcp = layout.aebcp;
    // The junction bodies' resistances, held to a milliohm at least.
    const double junctionr[] = { f.rbsbgiven ? f.rbsb : m[Rbsb], f.rbdbgiven ? f.rbdb : m[Rbdb] };
    for (std::size_t k = 0; k < 2; ++k)
        l.junctiong[k] = junctionr[k] < 1e-3 ? 1e3 : m[Gbmin] + 1 / junctionr[k];
    return 0;
}

bool loadone(const bsim::Loading& in, Load& l)
{
    Bias v;
    bool changed = voltages(in, l, v);
    // At a new time point, a bias predicted within the tolerances of the last iterate keeps that
    // iterate's evaluation; its charges integrate anew.
    if ((in.mode & MODE_INITPRED) && in.ckt.options.bypass && standsstill(in.ckt.options, l, v)) {
        const Evaluation& ev = l.ev;
        l.into = { ev.into[G], ev.into[D], ev.into[S], ev.into[E], ev.into[B], ev.into[P], ev.into[T] };
        integratecharges(in, l, l.bias);
        restamp(in, l);
        return true;
    }
    if (l.set.junctionbodies)
        changed = junctionvoltages(in, l, v) || changed;
    const bool charges = in.transient || in.linearising;
    evaluate(*l.model, l.size, l.set, v, charges, l.ev);
    Evaluation& ev = l.ev;
    const Size& s = l.size;
    // The thermal node: its resistance to the ambient and its capacitance.
    if (l.set.selfheat) {
        const Dual dt = Dual::variable(v.dt, Vt);
        ev.into[T] += dt / s.rth;
        ev.charge[T] = s.cth * dt;
    } else {
        ev.into[T] = 0;
    }
    l.into = { ev.into[G], ev.into[D], ev.into[S], ev.into[E], ev.into[B], ev.into[P], ev.into[T] };
    // RBODYMOD 1: the terminals' dependence on the junctions' voltages and the junction bodies'
    // currents, their charges' included.
    std::array<std::array<double, 2>, Terminals> slopes = ev.intobyjunction;
    std::array<Wide, 2> junctions = { ev.junctioninto[0], ev.junctioninto[1] };
    if (charges && !in.linearising && l.set.junctionbodies) {
        double* now = in.ckt.states[0].data() + l.state;
        now[StateVsbs] = v.vsbs;
        now[StateVdbd] = v.vdbd;
        const Wide source = flow(in, l.state + StateQjs, ev.junctioncharge[0]);
        const Wide drain = flow(in, l.state + StateQjd, ev.junctioncharge[1]);
        junctions[0] += source;
        junctions[1] += drain;
        l.into[S] -= widened(source) + widened(drain);
        for (Terminal t : { S, D }) {
            for (std::size_t k = 0; k < 2; ++k)
                slopes[t][k] += in.slope * ev.chargebyjunction[t][k];
        }
    }
    if (charges && !in.linearising) {
        integratecharges(in, l, v);
    } else if (!charges) {
        // The operating point's bias is the past of a run's first step: the second step extrapolates
        // the voltages from it (and a first step taken again still finds it).
        double* past = in.ckt.states[1].data() + l.state;
        keepbias(past, v);
        if (l.set.junctionbodies) {
            past[StateVsbs] = v.vsbs;
            past[StateVdbd] = v.vdbd;
        }
    }
    if (changed)
        ++in.ckt.noncon;
    l.bias = v;
    stampterminals(in, l);
    if (l.set.junctionbodies)
        loadjunctions(in, l, slopes, junctions);
    stampseries(in.a, l);
    if (l.set.gatecontact) {
        const double type = l.model->polarity;
        // The outer gate follows the inner until the iterations give it a voltage of its own.
        const bool guessed = in.mode & (MODE_INITJCT | MODE_INITFIX | MODE_INITPRED);
        l.vges = guessed ? v.vgs : type * (in.x[l.gm] - in.x[l.node[S]]);
        loadlink(in, l, contactlink(l), l.gm, l.ev.gatecontact, l.vges);
    }
    if (l.set.midgate && charges && !in.linearising)
        loadoverlaps(in, l);
    if (l.set.biasedseries) {
        outerseries(in, l);
        l.gdrain = seriesconductance(*l.model, s, l.set, v, true);
        l.gsource = seriesconductance(*l.model, s, l.set, v, false);
        loadlink(in, l, DrainLink, l.d, l.gdrain, l.vdes);
        loadlink(in, l, SourceLink, l.s, l.gsource, l.vses);
    }
    return false;
}

void acload(const Load& l, double omega, double* real, double* imaginary)
{
    std::array<Dual, Terminals> conductances {}, capacitances {};
    for (std::size_t k = 0; k < Terminals; ++k) {
        conductances[k] = l.ev.into[k];
        capacitances[k] = l.ev.charge[k];
    }
    capacitances[S] = -(l.ev.charge[G] + l.ev.charge[D] + l.ev.charge[B] + l.ev.charge[E]);
    if (l.set.junctionbodies)
        capacitances[S] -= widened(l.ev.junctioncharge[0]) + widened(l.ev.junctioncharge[1]);
    stampderivatives(real, l, conductances, l.m);
    stampderivatives(imaginary, l, capacitances, l.m * omega);
    if (l.set.junctionbodies) {
        stampjunctionslopes(real, l, l.ev.intobyjunction, l.m);
        stampjunctionrows(real, l, { l.ev.junctioninto[0], l.ev.junctioninto[1] }, l.m);
        stampjunctionresistances(real, l);
        stampjunctionslopes(imaginary, l, l.ev.chargebyjunction, l.m * omega);
        stampjunctionrows(imaginary, l, { l.ev.junctioncharge[0], l.ev.junctioncharge[1] }, l.m * omega);
    }
    stampseries(real, l);
    if (l.set.gatecontact)
        stamplink(real, l, contactlink(l), l.ev.gatecontact, l.vges, l.m);
    if (l.set.midgate) {
        const Overlaps o = midoverlaps(l);
        stampoverlaps(imaginary, l, overlaprows(o.drain, o.source, o.substrate), l.m * omega);
    }
    if (l.set.biasedseries) {
        stamplink(real, l, DrainLink, l.gdrain, l.vdes, l.m);
        stamplink(real, l, SourceLink, l.gsource, l.vses, l.m);
    }
}

bool unchanged(const bsim::Loading& in, const Load& l)
{
    return standsstill(in.ckt.options, l, atsolution(in.x, l));
}

void restamp(const bsim::Loading& in, const Load& l)
{
    stampterminals(in, l);
    stampseries(in.a, l);
}

void settlecharges(IFcircuit& ckt, const Load& l)
{
    const Bias v = atsolution(ckt.solution.data(), l);
    double* now = ckt.states[0].data() + l.state;
    const double slope = ckt.integration.slope();
    const double dx[Variables] = { v.vgs - now[StateVgs], v.vds - now[StateVds], v.vbs - now[StateVbs],
        v.ves - now[StateVes], v.vps - now[StateVps], v.dt - now[StateDt] };
    const std::pair<int32_t, Terminal> pairs[]
        = { { StateQg, G }, { StateQd, D }, { StateQb, B }, { StateQe, E }, { StateQth, T } };
    for (const auto& [pair, terminal] : pairs) {
        const Dual& q = l.ev.charge[terminal];
        double moved = 0;
        for (std::size_t k = 0; k < Variables; ++k)
            moved += q.d[k] * dx[k];
        now[pair] += moved;
        now[pair + 1] += slope * moved;
    }
    keepbias(now, v);
}

} // namespace nerith::b4soi
