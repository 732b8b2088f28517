#include "engines/nerith/devices/b3soi/eval.h"
#include "engines/nerith/devices/bsimsheet.h"
#include "engines/nerith/devices/family.h"
#include "engines/nerith/devices/junction.h"
#include "engines/nerith/devices/oxidetraps.h"
#include "engines/nerith/devices/settled.h"
#include "engines/nerith/devices/soiheat.h"
#include "engines/nerith/devices/soishared.h"
#include "engines/nerith/devices/soistart.h"
#include "engines/nerith/noise.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The partially depleted SOI MOSFET as a device type: the drain, gate, source and back gate (the
// substrate under the buried oxide), with the body floating on an inner node, tied through its
// resistance to a contact, or tied ideally; the channel, body diodes, parasitic bipolar transistor,
// impact ionisation and the charges of the evaluation, stamped through their derivatives. A device
// that heats itself (SHMOD 1 with RTH0) has a temperature node, whose voltage is its temperature's
// rise: the channel's dissipation flows into it, through RTH0 and CTH0 to the ambient.

namespace nerith::b3soi {

namespace {

// Ids of the instance rows of this level's own.
enum : int32_t {
    IdFrbody = soi::OwnRows,
    IdNbc,
    IdNseg,
    IdPdbcp,
    IdPsbcp,
    IdAgbcp,
    IdAebcp,
    IdVbsusr,
    IdTnodeout,
    IdGmbs,
    IdGm,
    IdGmid,
    IdGds,
    IdVdsat,
    IdVth,
    IdIds,
};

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

// How the body is connected: floating (an inner node), tied through the body resistance to the
// contact P, or tied ideally (the body is P).
enum class Body { Floating, Resistive, Ideal };

// The body contact's conductance when neither body resistance is set (S).
constexpr double IdealContact = 1e30;

struct Hot {
    const Model* model = nullptr;
    Constants c;
    Geometry geometry;
    double m = 1;
    bool off = false;
    bool charges = true; // a negative DEBUG leaves the charges out
    Heating heat; // its temperature's rise of the last iterate and its surface potential
    Body body = Body::Floating;
    double gbody = 0; // the body contact's conductance
    double ic[5] {}; // vds, vgs, vbs, ves, vps
    double vbsusr = 0; // the body voltage the small signal and the transient start from, when given
    bool vbsusrgiven = false;
    int32_t node[Terminals] {}; // by Terminal
    int32_t d = 0, s = 0;
    int32_t state = 0;
    std::array<int32_t, CellCount> cells {};
    // The last iterate: node voltages for the limiting and the voltages against the inner source
    // (polarity folded in).
    double vg = 0, vd = 0, vs = 0, vp = 0, ve = 0;
    double vbs = 0, vgs = 0, vds = 0, ves = 0, vps = 0;
    Evaluation point;
    // Its linearisation: conductances and capacitances of the block (times M).
    double conductance[Terminals][Terminals] {};
    double capacitance[Terminals][Terminals] {};
};

struct Instance : Bindable<Hot> {
    double l, w, m, ad, as, pd, ps, nrd, nrs, rth0, cth0, nrb, frbody, nbc, nseg, pdbcp, psbcp, agbcp, aebcp,
        vbsusr;
    double ic[5] {};
    int32_t bjtoff, debug;
    bool off = false, rth0given = false, cth0given = false, vbsusrgiven = false, tnodeout = false;
    std::vector<IFnode*> nodes;
    Node* dnode = nullptr;
    Node* snode = nullptr;
    Node* bnode = nullptr;
    Node* tnode = nullptr;
};

const Model& modelof(const Instance& f)
{
    return static_cast<const Model&>(*f.model);
}

// Adds `x` to a row's value and its derivatives to the row's columns: those by the gate, drain,
// body and temperature, and at the source minus those by the voltages.
void accumulate(double& value, double (&row)[Terminals], const Dual& x)
{
    value += x.v;
    row[G] += x.d[Vg];
    row[D] += x.d[Vd];
    row[B] += x.d[Vb];
    row[S] -= x.d[Vg] + x.d[Vd] + x.d[Vb];
    row[T] += x.d[Vt];
}

template <auto Get> double operating(IFcircuit& ckt, const Instance& f)
{
    return soi::operating<Instance, Get>(ckt, f);
}

// The channel's conductances (the bipolar current's included) by the voltages of the device's own
// source and drain, times M, as the reference reports them.
double gm(const Hot& h)
{
    return h.m * h.point.channel.d[Vg];
}

double gmbs(const Hot& h)
{
    return h.m * h.point.channel.d[Vb];
}

double gds(const Hot& h)
{
    const Dual& ch = h.point.channel;
    return h.m * (h.point.forward ? ch.d[Vd] : -(ch.d[Vg] + ch.d[Vd] + ch.d[Vb]));
}

struct Pd : soi::Hooks<Pd, StateQb, StateQg, StateQd> {
    static constexpr bool Linear = false;
    using Model = b3soi::Model;
    using Instance = b3soi::Instance;
    using Hot = b3soi::Hot;

    static constexpr Parameter<Instance> ownrows[] = {
        field<&Instance::frbody>("frbody", IdFrbody, "Layout factor of the body resistance").initially(1),
        field<&Instance::nbc>("nbc", IdNbc, "Number of body contact isolation edges"),
        field<&Instance::nseg>("nseg", IdNseg, "Number of segments the width is parted in").initially(1),
        field<&Instance::pdbcp>("pdbcp", IdPdbcp, "Drain side perimeter of the body contact parasitics")
            .in("m"),
        field<&Instance::psbcp>("psbcp", IdPsbcp, "Source side perimeter of the body contact parasitics")
            .in("m"),
        field<&Instance::agbcp>("agbcp", IdAgbcp, "Gate to body overlap area of the body contact parasitics")
            .in("m2"),
        field<&Instance::aebcp>(
            "aebcp", IdAebcp, "Substrate to body overlap area of the body contact parasitics")
            .in("m2"),
        field<&Instance::vbsusr, &Instance::vbsusrgiven>("vbsusr", IdVbsusr, "Body-source voltage given")
            .in("V"),
        field<&Instance::tnodeout>("tnodeout", IdTnodeout, "The last node is the temperature node"),
        computed<&operating<&gmbs>>("gmbs", IdGmbs, "Body transconductance").in("S"),
        computed<&operating<&gm>>("gm", IdGm, "Transconductance").in("S"),
        computed<&operating<[](const Hot& h) {
            return h.point.cd != 0 ? h.point.channel.d[Vg] / h.point.cd : 0;
        }>>("gm/ids", IdGmid, "Transconductance over the drain current")
            .in("1/V"),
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
    static constexpr auto modelparameters = b3soi::modelparameters;

    static int check(IFcircuit& ckt, const Instance& f, Hot& h)
    {
        const Model& m = modelof(f);
        const double nominal = nominalkelvin(ckt, m.tnomgiven, m.tnom);
        const double kelvin = devicekelvin(ckt, false, 0);
        const double s = ckt.options.scale;
        const Geometry g { f.l * s, f.w * s, f.ad * s * s, f.as * s * s, f.pd * s, f.ps * s, f.nrd, f.nrs,
            f.nrb, f.frbody, f.nbc, f.nseg, f.pdbcp * s, f.psbcp * s, f.agbcp * s * s, f.aebcp * s * s,
            soi::rth0of(m, f), f.cth0given ? f.cth0 : m.cth0 };
        if (!(g.l > 0) || !(g.w > 0) || !(f.nseg > 0) || !(f.m > 0))
            return fail(E_BADDEVICE, "MOSFET %s needs a positive L, W, NSEG and M", f.name);
        h.c.bjtoff = f.bjtoff == 1;
        if (const std::string fault = prepare(m, g, nominal, kelvin, h.c); !fault.empty())
            return fail(E_BADDEVICE, "MOSFET %s: SOI model %s: %s", f.name, m.name.c_str(), fault.c_str());
        if (!m.warned) {
            m.warned = true;
            if (m.ef != 1)
                note(ERR_WARNING, "SOI model %s: the flicker noise falls as 1/f: EF %.8g is not modelled",
                    m.name.c_str(), m.ef);
            if (m.capmod != 2 && m.capmod != 3)
                note(ERR_WARNING, "SOI model %s: CAPMOD %d has no channel charges, only CAPMOD 2 and 3 do",
                    m.name.c_str(), m.capmod);
        }
        h.model = &m;
        h.geometry = g;
        h.m = f.m;
        h.off = f.off;
        h.charges = f.debug >= 0;
        h.heat.on = soi::selfheating(m, f);
        h.heat.phi = h.c.phi;
        for (int k = 0; k < 5; ++k)
            h.ic[k] = f.ic[k];
        h.vbsusr = f.vbsusr;
        h.vbsusrgiven = f.vbsusrgiven;
        const double rbody = h.c.rbody;
        const double external = g.nrb * m.rbsh;
        h.gbody = rbody < 1e-30 ? (external <= 1e-30 ? IdealContact : 1 / external) : 1 / (rbody + external);
        return 0;
    }

    static int bind(IFcircuit& ckt, Instance& f, Hot& h)
    {
        if (int code = soi::outernodes<G, E>(f, h))
            return code;
        int32_t given[7] {};
        for (std::size_t k = 0; k < f.nodes.size(); ++k)
            given[k] = f.nodes[k]->number;
        const Model& m = modelof(f);
        // A temperature node (TNODEOUT) is the last one; without self-heating it stays unconnected.
        const std::size_t count = f.nodes.size() - (f.tnodeout ? 1 : 0);
        h.node[T] = !soi::selfheating(m, f) ? 0
            : f.tnodeout                    ? given[count]
                                            : internalnode(ckt, f, f.tnode, "temp");
        const bool ideal = m.rbody == 0 && m.rbsh == 0;
        if (count == 4) {
            h.body = Body::Floating;
            h.node[B] = internalnode(ckt, f, f.bnode, "body");
        } else if (count == 5 && ideal) {
            h.body = Body::Ideal;
            h.node[B] = h.node[P] = given[4];
        } else {
            h.body = Body::Resistive;
            h.node[P] = given[4];
            h.node[B] = count >= 6 ? given[5] : internalnode(ckt, f, f.bnode, "body");
        }
        return soi::placeblock<Terminals, D, S>(ckt, f, h, m.rsh, StateCount, Dd);
    }

    // The voltages this iteration starts from, polarity folded in, and the temperature's rise; the
    // node voltages the next limiting compares with; true when the limiting moved one.
    static bool voltages(IFcircuit& ckt, Hot& h, double (&v)[6])
    {
        const double* x = ckt.solution.data();
        bool limited = false;
        v[5] = soi::startrise(ckt, h.heat, h.off, h.state + StateRise, x[h.node[T]], h.c.phi, h.c.at.kelvin,
            h.c.p[Npeak], h.point.ni, limited);
        if (soi::startvoltages<Vth0>(ckt, h, v, [&h] { return h.vbsusrgiven ? h.vbsusr : h.vbs; }))
            return false;
        soi::limitnodes<Terminal>(x, h, v, h.node[B], limited);
        const double vds = v[2];
        auto limit = [&limited](double now, double before) {
            return soi::limitstep(now, before, soi::BodyStep, limited);
        };
        // The body moves by BodyStep at most, against its last voltage to the side that is the
        // source now.
        const double before = h.vds >= 0 ? h.vbs : h.vbs - h.vds;
        if (vds >= 0)
            v[0] = limit(v[0], before);
        else
            v[0] = limit(v[0] - vds, before) + vds;
        return limited;
    }

    // Adds the charge rows of the point and of the overlaps and back gate branches, folded, with
    // their derivatives by the block's node voltages.
    static void charges(const Hot& h, const Evaluation& e, const double (&v)[6], double (&q)[Terminals],
        double (&cap)[Terminals][Terminals])
    {
        const Model& m = *h.model;
        const Constants& c = h.c;
        const double type = m.polarity;
        auto add = [&](Terminal row, const Dual& x) { accumulate(q[row], cap[row], x); };
        // A charge between a and b: +x on a, -x on b, `slope` its derivative by va - vb.
        auto branch = [&](Terminal a, Terminal b, double x, double slope) {
            soi::stampbranch(q, cap, a, b, x, slope);
        };
        add(G, e.qg);
        add(D, e.qd);
        add(S, e.qs);
        add(B, e.qb);
        const double vbs = v[0], vgs = v[1], vds = v[2], ves = v[3];
        const Dual gate = Dual::variable(vgs, Vg);
        const Dual qgd
            = bsim::overlapcharge(c.cgdo, c.wdiodcv * m.cgdl, m.ckappa, gate - Dual::variable(vds, Vd));
        const Dual qgs = bsim::overlapcharge(c.cgso, c.wdioscv * m.cgsl, m.ckappa, gate);
        add(G, qgd + qgs);
        add(D, -qgd);
        add(S, -qgs);
        branch(G, E, c.cgeo * (vgs - ves), c.cgeo);
        if (m.channelcharges()) {
            const double cboxwl
                = c.p[Kb1] * m.fbody * c.cbox * (c.weffcv / h.geometry.nseg * c.leffcvbg + h.geometry.aebcp);
            branch(E, B, cboxwl * (ves - e.vfbb.v - vbs), cboxwl);
            cap[E][T] -= cboxwl * e.vfbb.d[Vt];
            cap[B][T] += cboxwl * e.vfbb.d[Vt];
        }
        // The source and drain bottoms against the substrate in true polarity, and their fringe.
        auto bottom = [&](Terminal side, double vside, double box, double least, double t2, double t3,
                          double t4, double fringe) {
            const double vreal = type * (vside - ves);
            auto [charge, slope] = c.csdmin != 0
                ? soi::bottomcharge(type, c.p[Nsub], c, vreal, box, least, t2, t3, t4)
                : std::pair { box * vreal, box };
            branch(side, E, type * (charge + fringe * vreal), slope + fringe);
        };
        bottom(S, 0, c.csbox, c.csmin, c.st2, c.st3, c.st4, c.csesw);
        bottom(D, vds, c.cdbox, c.cdmin, c.dt2, c.dt3, c.dt4, c.cdesw);
    }

    static void loadone(IFcircuit& ckt, Hot& h)
    {
        const Model& m = *h.model;
        const uint32_t mode = ckt.mode;
        double v[6];
        const bool limited = voltages(ckt, h, v);
        const bool transient = mode & MODE_TRAN;
        const bool needcharges = h.charges && (mode & (MODE_TRAN | MODE_AC | MODE_INITSMSIG));
        const Evaluation e = evaluate(
            m, h.c, h.geometry, { v[1], v[2], v[0] }, { h.heat.on, v[5], h.heat.phi }, needcharges);
        h.point = e;

        // The currents out of the block's nodes into the device and their derivatives.
        double i[Terminals] {};
        double g[Terminals][Terminals] {};
        auto add = [&](Terminal row, const Dual& x) { accumulate(i[row], g[row], x); };
        add(D, e.id);
        add(G, e.ig);
        add(S, e.is);
        add(B, e.ib);
        if (h.body == Body::Resistive)
            soi::stampbranch(i, g, B, P, h.gbody * (v[0] - v[4]), h.gbody);
        // The dissipation flows into the temperature node, out of it through the thermal resistance.
        if (h.heat.on) {
            add(T, -e.power);
            soi::thermalresistance<T>(i, g, v[5], h.c.rth);
        }
        // GMIN from the gate to the inner drain, and a millionth of it from the body to the source.
        const double gmin = ckt.options.gmin;
        const std::pair<Terminal, Terminal> leaks[] = { { G, D }, { B, S } };
        const double leak[] = { gmin, gmin * 1e-6 };
        const double node[Terminals] = { v[2], v[1], 0, v[0], v[3], v[4], v[5] };
        for (int k = 0; k < 2; ++k) {
            const auto [a, b] = leaks[k];
            soi::stampbranch(i, g, a, b, leak[k] * (node[a] - node[b]), leak[k]);
        }
        std::copy(&g[0][0], &g[0][0] + Terminals * Terminals, &h.conductance[0][0]);

        soi::keeppoint(ckt, h, v);

        double cap[Terminals][Terminals] {};
        if (needcharges) {
            double q[Terminals] {};
            charges(h, e, v, q, cap);
            if (transient) {
                const std::pair<Terminal, int32_t> integrated[]
                    = { { B, StateQb }, { G, StateQg }, { D, StateQd }, { E, StateQe } };
                soi::integratecharges<S>(ckt, h.state, integrated, q, cap, i, g, 0, soi::usedterminals<Terminals>(h));
            }
            if (h.heat.on)
                soi::thermalcapacitance<T>(ckt, h.state + StateQth, v[5], h.c.cth, i, g, cap);
        }
        soi::finishload<Terminals, Dd>(ckt, h, node, i, g, cap, limited);
    }

    static void acload(IFcircuit& ckt, const Instance&, const Hot& h)
    {
        soi::foldedacstamp<Terminals, Dd>(ckt, h);
    }

    // The flicker noise at 1 Hz of the oxide trap model (NOIMOD 2 and 3) in strong inversion, with
    // the gate drive of the point, at the drain voltage `vds` of the device's own drain.
    static double trapnoise(const Hot& h, double vds)
    {
        const Model& m = *h.model;
        const Constants& c = h.c;
        const Evaluation& e = h.point;
        const auto [noia, noib, noic] = bsim::trapdensities(m);
        const double cd = std::fabs(e.cd) * h.m;
        double clm = 0;
        if (m.em > 0) {
            const double esat = 2 * c.at.vsattemp / e.ueff;
            clm = c.litl * std::log(std::max(((vds - e.vdseff) / c.litl + m.em) / esat, 1e-38));
        }
        const double kelvin = c.at.kelvin;
        const double n0 = c.cox * e.vgsteff / Charge;
        const double nl = c.cox * e.vgsteff * (1 - e.abulk / (e.vgsteff + 2 * c.at.vtm) * e.vdseff) / Charge;
        const double t1 = Charge * Charge * 8.62e-5 * cd * kelvin * e.ueff;
        const double t2 = 1e8 * c.cox * c.leff * c.leff;
        const double t3 = noia * std::log(std::max((n0 + 2e14) / (nl + 2e14), 1e-38));
        const double t6 = 8.62e-5 * kelvin * cd * cd;
        const double t7 = 1e8 * c.leff * c.leff * c.weff * h.m;
        const double t8 = noia + noib * nl + noic * nl * nl;
        const double t9 = (nl + 2e14) * (nl + 2e14);
        return t1 / t2 * (t3 + noib * (n0 - nl) + noic * 0.5 * (n0 * n0 - nl * nl)) + t6 / t7 * clm * t8 / t9;
    }

    // Noise currents: the series resistances' and the channel's thermal noise, the channel's
    // flicker noise (1/f; EF other than 1 is warned of when checked) and the floating body's shot
    // noise at the source junction.
    static void noise(IFcircuit&, const Instance& f, const Hot& h, NoiseSources& sources)
    {
        const Model& m = *h.model;
        const Constants& c = h.c;
        const Evaluation& e = h.point;
        const double kelvin = c.at.kelvin;
        double thermal;
        if (m.noimod == 2 || m.noimod == 4) {
            const double q = std::fabs(e.qinv * h.m);
            thermal = thermalnoise(kelvin, e.ueff * q / (c.leff * c.leff + e.ueff * q * e.rds / h.m));
        } else {
            const Dual& ch = e.channel;
            const double sum = e.forward ? ch.d[Vg] + ch.d[Vd] + ch.d[Vb] : -ch.d[Vd];
            thermal = thermalnoise(kelvin, 2.0 / 3.0 * std::fabs(h.m * sum));
        }
        double flicker;
        const double cd = std::fabs(e.cd * h.m);
        if (m.noimod == 2 || m.noimod == 3) {
            const double vds = std::fabs(h.vds);
            const double vgs = h.vds < 0 ? h.vgs - h.vds : h.vgs;
            if (vgs >= e.vth + 0.1) {
                flicker = trapnoise(h, vds);
            } else {
                const double weak
                    = bsim::trapdensities(m).a * 8.62e-5 * kelvin / (c.weff * h.m * c.leff * 4e36) * cd * cd;
                const double limit = trapnoise(h, vds);
                flicker = weak + limit > 0 ? limit * weak / (weak + limit) : 0;
            }
        } else {
            flicker = m.kf * std::exp(m.af * std::log(std::max(cd, 1e-38))) / (c.leff * c.leff * c.cox);
        }
        soi::addnoise<D, S>(sources, f, h, kelvin, thermal, flicker,
            NoiseGenerator { "fb", h.node[S], h.node[B], shotnoise(2 * m.noif * e.ibs * h.m) });
    }

    // No current test: the reference's Newton loop writes over its count of devices failing it, so a
    // point ends once its nodes settle; held to the currents, the floating body took 19 % more
    // iterations than the reference, the inverters 2 to 6 %.

    static void topology(Topology& topology, const Instance&, const Hot& h)
    {
        soi::channeltopology<D, G, S>(topology, h);
        topology.conducts(h.node[B], h.node[S]);
        if (h.body == Body::Resistive)
            topology.conducts(h.node[B], h.node[P]);
        if (h.heat.on)
            topology.conducts(h.node[T], 0);
    }
};

} // namespace

} // namespace nerith::b3soi

namespace nerith {

extern const DeviceKind b3soipdkind;
constexpr DeviceKind b3soipdkind
    = devicekind<b3soi::Pd>("B3SOIPD", "Berkeley SOI MOSFET, partially depleted, version 2.2", 0);

} // namespace nerith
