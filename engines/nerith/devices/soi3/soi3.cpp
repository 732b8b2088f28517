#include "engines/nerith/devices/family.h"
#include "engines/nerith/devices/junction.h"
#include "engines/nerith/devices/soi3/channel.h"
#include "engines/nerith/devices/soi3/instance.h"
#include "engines/nerith/devices/soishared.h"
#include "engines/nerith/devices/widevectors.h"
#include "engines/nerith/noise.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

// The thin-film SOI MOSFET with a back gate (MOSFET level 60) as a device type: drain, front gate,
// source, back gate, body and the temperature node, whose voltage is the device's temperature rise.
// The channel, its impact ionisation, the junctions with their parasitic bipolar transistor and
// the charges are stamped through their derivatives by the body-referred voltages and the rise.
// A device that heats itself (RT not 0) sends its dissipation into the temperature node, and through
// its thermal network, up to five stages of RT and CT in parallel each, to the ambient; a device
// that does not holds its temperature node, where the card names one, at 0.

namespace nerith::soi3 {

namespace {

// Instance parameter ids.
enum : int32_t {
    IdL = 1,
    IdW,
    IdM,
    IdAs,
    IdAd,
    IdAb,
    IdNrd,
    IdNrs,
    IdOff,
    IdIcVds,
    IdIcVgfs,
    IdIcVgbs,
    IdIcVbs,
    IdTemp,
    IdRt,
    IdCt,
    IdRt1,
    IdCt1,
    IdRt2,
    IdCt2,
    IdRt3,
    IdCt3,
    IdRt4,
    IdCt4,
    IdIc,
    IdNodes,
    IdId,
    IdIbs,
    IdIbd,
    IdGmf,
    IdGds,
    IdGmbs,
    IdGbd,
    IdGbs,
    IdVbs,
    IdVbd,
    IdVgfs,
    IdVgbs,
    IdVds,
    IdVon,
    IdVdsat,
    IdCapbd,
    IdCapbs,
    IdQgf,
    IdQd,
    IdQs,
    IdSourceConductance,
    IdDrainConductance,
};

// The temperature's rise moves by this much at most per iteration (K).
constexpr double RiseStep = 10.0;

const Model& modelof(const Instance& f)
{
    return static_cast<const Model&>(*f.model);
}

int setnodes(Instance& f, const IFvalue& v)
{
    if (v.v.numValue < 1 || v.v.numValue > 6 || !v.v.vec.nVec)
        return E_BADVALUE;
    f.nodes.assign(v.v.vec.nVec, v.v.vec.nVec + v.v.numValue);
    return 0;
}

int setinitial(Instance& f, const IFvalue& v)
{
    if (v.v.numValue < 1 || v.v.numValue > 4 || !v.v.vec.rVec)
        return E_BADVALUE;
    double* targets[] = { &f.icvds, &f.icvgfs, &f.icvgbs, &f.icvbs };
    for (int32_t k = 0; k < v.v.numValue; ++k) {
        *targets[k] = v.v.vec.rVec[k];
        f.icgiven[k] = true;
    }
    return 0;
}

// One of the initial voltages: vds, vgfs, vgbs or vbs.
template <std::size_t K> int setone(Instance& f, const IFvalue& v)
{
    double* targets[] = { &f.icvds, &f.icvgfs, &f.icvgbs, &f.icvbs };
    *targets[K] = v.rValue;
    f.icgiven[K] = true;
    return 0;
}

template <auto Get> double operating(IFcircuit&, const Instance& f)
{
    return f.hot ? Get(*f.hot) : 0;
}

// A value of the last load's operating point; 0 while the instance is not bound.
template <auto Get>
constexpr Parameter<Instance> point(const char* keyword, int32_t id, const char* description)
{
    return computed<&operating<Get>>(keyword, id, description);
}

// The stages' drops from the network's node voltages `nodes` (the first the rise), each held
// at or above 0 but the first's, which takes what the others leave.
void stagedrops(int stages, const double* nodes, double (&drops)[ThermalStages])
{
    std::fill(std::begin(drops), std::end(drops), 0.0);
    double below = 0;
    for (int k = stages - 1; k >= 1; --k) {
        drops[k] = std::max(0.0, nodes[k] - below);
        below += drops[k];
    }
    if (stages > 0)
        drops[0] = nodes[0] - below;
}

// The size and thermal network of an instance as its card gives them, scaled.
Size cardsize(const IFcircuit& ckt, const Instance& f)
{
    const double s = ckt.options.scale;
    Size size;
    size.l = (f.lgiven ? f.l : ckt.options.defl) * s;
    size.w = (f.wgiven ? f.w : ckt.options.defw) * s;
    size.as = f.as * s * s;
    size.ad = f.ad * s * s;
    size.ab = f.ab * s * s;
    size.asgiven = f.asgiven;
    size.adgiven = f.adgiven;
    size.abgiven = f.abgiven;
    size.nrd = f.nrd != 0 ? f.nrd : 1;
    size.nrs = f.nrs != 0 ? f.nrs : 1;
    const double rt[] = { f.rt, f.rt1, f.rt2, f.rt3, f.rt4 };
    const double ct[] = { f.ct, f.ct1, f.ct2, f.ct3, f.ct4 };
    std::copy(std::begin(rt), std::end(rt), size.rt);
    std::copy(std::begin(ct), std::end(ct), size.ct);
    size.rtgiven = f.rtgiven;
    size.ctgiven = f.ctgiven;
    size.tempgiven = f.tempgiven;
    size.celsius = f.temp;
    return size;
}

// A junction's current or charge by its own voltage and the temperature's rise.
using Across = nerith::Dual<2>;

// A capacitance `value` between the block's terminals a and b.
void capacitor(double (&cap)[Terminals][Terminals], std::size_t a, std::size_t b, double value)
{
    cap[a][a] += value;
    cap[a][b] -= value;
    cap[b][a] -= value;
    cap[b][b] += value;
}

// Newton limiting of a junction's voltage from `old` toward `proposed`: the step along the
// exponential is held within a few thermal voltages `vt` above the critical voltage, and a large
// step down is held to a logarithm of itself too. Sets `limited` when it changed the value.
double soijunctionlimit(double proposed, double old, double vt, double critical, bool& limited)
{
    const double step = proposed - old;
    if (proposed > critical && std::fabs(step) > 2 * vt) {
        limited = true;
        if (old <= 0)
            return vt * std::log(proposed / vt);
        const double arg = 1 + step / vt;
        return arg > 0 ? old + vt * std::log(arg) : critical;
    }
    if (std::fabs(step) < 2 * vt || step > 0)
        return proposed;
    limited = true;
    return old - vt * std::log(1 - step / vt);
}

struct Soi3 {
    static constexpr bool Linear = false;
    using Model = soi3::Model;
    using Instance = soi3::Instance;
    using Hot = soi3::Hot;

    static constexpr auto parameters = parametertable<Instance>({
        field<&Instance::l, &Instance::lgiven>("l", IdL, "Length").in("m"),
        field<&Instance::w, &Instance::wgiven>("w", IdW, "Width").in("m"),
        field<&Instance::m>("m", IdM, "Parallel multiplier").initially(1),
        field<&Instance::as, &Instance::asgiven>("as", IdAs, "Source area").in("m2"),
        field<&Instance::ad, &Instance::adgiven>("ad", IdAd, "Drain area").in("m2"),
        field<&Instance::ab, &Instance::abgiven>("ab", IdAb, "Body area").in("m2"),
        field<&Instance::nrd>("nrd", IdNrd, "Drain squares").initially(1),
        field<&Instance::nrs>("nrs", IdNrs, "Source squares").initially(1),
        field<&Instance::off>("off", IdOff, "Device initially off"),
        settable<&setone<0>>("icvds", IdIcVds, IF_REAL, "Initial D-S voltage"),
        settable<&setone<1>>("icvgfs", IdIcVgfs, IF_REAL, "Initial GF-S voltage"),
        settable<&setone<2>>("icvgbs", IdIcVgbs, IF_REAL, "Initial GB-S voltage"),
        settable<&setone<3>>("icvbs", IdIcVbs, IF_REAL, "Initial B-S voltage"),
        field<&Instance::temp, &Instance::tempgiven>("temp", IdTemp, "Instance temperature").in("degC"),
        field<&Instance::rt, &Instance::rtgiven>("rt", IdRt, "Lumped thermal resistance").in("K/W"),
        field<&Instance::ct, &Instance::ctgiven>("ct", IdCt, "Lumped thermal capacitance").in("J/K"),
        field<&Instance::rt1>("rt1", IdRt1, "Second thermal resistance").in("K/W"),
        field<&Instance::ct1>("ct1", IdCt1, "Second thermal capacitance").in("J/K"),
        field<&Instance::rt2>("rt2", IdRt2, "Third thermal resistance").in("K/W"),
        field<&Instance::ct2>("ct2", IdCt2, "Third thermal capacitance").in("J/K"),
        field<&Instance::rt3>("rt3", IdRt3, "Fourth thermal resistance").in("K/W"),
        field<&Instance::ct3>("ct3", IdCt3, "Fourth thermal capacitance").in("J/K"),
        field<&Instance::rt4>("rt4", IdRt4, "Fifth thermal resistance").in("K/W"),
        field<&Instance::ct4>("ct4", IdCt4, "Fifth thermal capacitance").in("J/K"),
        settable<&setinitial>("ic", IdIc, IF_REAL | IF_VECTOR, "Vector of D-S, GF-S, GB-S, B-S voltages"),
        settable<&setnodes>("nodes", IdNodes, IF_NODE | IF_VECTOR, "d gf s gb b [t]"),
        point<[](const Hot& h) { return h.m * h.id; }>("id", IdId, "Drain current").in("A"),
        point<[](const Hot& h) { return h.m * h.ibs; }>("ibs", IdIbs, "B-S junction current").in("A"),
        point<[](const Hot& h) { return h.m * h.ibd; }>("ibd", IdIbd, "B-D junction current").in("A"),
        point<[](const Hot& h) { return h.m * h.gmf; }>("gmf", IdGmf, "Front transconductance").in("S"),
        point<[](const Hot& h) { return h.m * h.gds; }>("gds", IdGds, "Drain-Source conductance").in("S"),
        point<[](const Hot& h) { return h.m * h.gmbs; }>("gmbs", IdGmbs, "Bulk-Source transconductance")
            .in("S"),
        point<[](const Hot& h) { return h.m * h.gbd; }>("gbd", IdGbd, "Bulk-Drain conductance").in("S"),
        point<[](const Hot& h) { return h.m * h.gbs; }>("gbs", IdGbs, "Bulk-Source conductance").in("S"),
        point<[](const Hot& h) { return h.vbs; }>("vbs", IdVbs, "Bulk-Source voltage").in("V"),
        point<[](const Hot& h) { return h.vbs - h.vds; }>("vbd", IdVbd, "Bulk-Drain voltage").in("V"),
        point<[](const Hot& h) { return h.vgfs; }>("vgfs", IdVgfs, "Front gate-Source voltage").in("V"),
        point<[](const Hot& h) { return h.vgbs; }>("vgbs", IdVgbs, "Back gate-Source voltage").in("V"),
        point<[](const Hot& h) { return h.vds; }>("vds", IdVds, "Drain-Source voltage").in("V"),
        point<[](const Hot& h) { return h.c.polarity * h.von; }>("von", IdVon, "Effective threshold voltage")
            .in("V"),
        point<[](const Hot& h) { return h.c.polarity * h.vdsat; }>(
            "vdsat", IdVdsat, "Saturation drain voltage")
            .in("V"),
        point<[](const Hot& h) { return h.m * h.capbd; }>("capbd", IdCapbd, "Bulk-Drain capacitance").in("F"),
        point<[](const Hot& h) { return h.m * h.capbs; }>("capbs", IdCapbs, "Bulk-Source capacitance")
            .in("F"),
        point<[](const Hot& h) { return h.m * h.qgf; }>("qgf", IdQgf, "Front gate charge storage").in("C"),
        point<[](const Hot& h) { return h.m * h.qd; }>("qd", IdQd, "Drain charge storage").in("C"),
        point<[](const Hot& h) { return h.m * h.qs; }>("qs", IdQs, "Source charge storage").in("C"),
        point<[](const Hot& h) { return h.c.gsource; }>(
            "sourceconductance", IdSourceConductance, "Conductance of source")
            .in("S"),
        point<[](const Hot& h) { return h.c.gdrain; }>(
            "drainconductance", IdDrainConductance, "Conductance of drain")
            .in("S"),
    });
    static constexpr auto modelparameters = soi3::modelparameters;

    static int check(IFcircuit& ckt, const Instance& f, Hot& h)
    {
        const Model& m = modelof(f);
        const Size size = cardsize(ckt, f);
        if (!(size.l > 0) || !(size.w > 0) || !(f.m > 0))
            return fail(E_BADDEVICE, "MOSFET %s needs a positive L, W and M", f.name);
        const double nominal = nominalkelvin(ckt, m.tnomgiven, m.tnom);
        const double kelvin = devicekelvin(ckt, false, 0);
        Constants c;
        if (const std::string fault = prepare(m, size, kelvin, nominal, c); !fault.empty())
            return fail(E_BADDEVICE, "MOSFET %s: SOI model %s: %s", f.name, m.name.c_str(), fault.c_str());
        if (c.stages != h.c.stages)
            return fail(
                E_BADDEVICE, "MOSFET %s: the number of thermal stages cannot change after setup", f.name);
        h.c = c;
        h.model = &m;
        h.m = f.m;
        h.off = f.off;
        h.ic[0] = f.icvds;
        h.ic[1] = f.icvgfs;
        h.ic[2] = f.icvgbs;
        h.ic[3] = f.icvbs;
        std::copy(std::begin(f.icgiven), std::end(f.icgiven), h.icgiven);
        return 0;
    }

    static int bind(IFcircuit& ckt, Instance& f, Hot& h)
    {
        if (f.nodes.size() < 5)
            return fail(E_BADDEVICE,
                "MOSFET %s: an SOI device of level 60 has five or six nodes (d gf s gb b [t])", f.name);
        const Model& m = modelof(f);
        h.d = f.nodes[0]->number;
        h.node[GF] = f.nodes[1]->number;
        h.s = f.nodes[2]->number;
        h.node[GB] = f.nodes[3]->number;
        h.node[B] = f.nodes[4]->number;
        const bool cardnode = f.nodes.size() > 5;
        Constants c;
        prepare(m, cardsize(ckt, f), devicekelvin(ckt, false, 0), nominalkelvin(ckt, m.tnomgiven, m.tnom), c);
        const int stages = c.stages;
        h.c.stages = stages;
        // A device that heats itself without a temperature node on its card has one of its own.
        if (stages > 0)
            h.node[T] = cardnode ? f.nodes[5]->number : internalnode(ckt, f, f.tnode, "thermal");
        else
            h.node[T] = cardnode ? f.nodes[5]->number : 0;
        static const char* const names[] = { "tout1", "tout2", "tout3", "tout4" };
        h.stagenode[0] = h.node[T];
        for (int k = 1; k < stages; ++k)
            h.stagenode[k] = internalnode(ckt, f, f.stagenodes[k - 1], names[k - 1]);
        // The series resistances' inner nodes, where their conductances are not 0.
        const double w = (f.wgiven ? f.w : ckt.options.defw) * ckt.options.scale;
        auto resistive = [&](bool given, double r, double squares, bool widthgiven, double rw) {
            if (given)
                return r != 0;
            if (m.rshgiven)
                return m.rsh != 0 && squares != 0;
            return widthgiven && rw != 0 && w > 0;
        };
        h.node[D] = resistive(m.rdgiven, m.rd, f.nrd, m.rdwgiven, m.rdw)
            ? internalnode(ckt, f, f.dnode, "drain")
            : h.d;
        h.node[S] = resistive(m.rsgiven, m.rs, f.nrs, m.rswgiven, m.rsw)
            ? internalnode(ckt, f, f.snode, "source")
            : h.s;
        h.branch = stages == 0 && cardnode && h.node[T] != 0 ? ckt.addbranch(&f, f.name, "branch") : 0;
        if ((h.state = ckt.models.allocstates(StateCount)) < 0)
            return fail(E_NOMEM, "out of memory for the states of %s", f.name);
        const std::size_t used = usedterminals(stages);
        for (std::size_t r = 0; r < used; ++r) {
            for (std::size_t k = 0; k < used; ++k)
                h.cells[r * Terminals + k] = ckt.matrix.place(h.node[r], h.node[k]);
        }
        const std::array<int32_t, 4> drain = conductanceplaces(ckt.matrix, h.d, h.node[D]);
        const std::array<int32_t, 4> source = conductanceplaces(ckt.matrix, h.s, h.node[S]);
        std::copy(drain.begin(), drain.end(), &h.cells[Dd]);
        std::copy(source.begin(), source.end(), &h.cells[Ss]);
        if (h.branch) {
            h.cells[Hold] = ckt.matrix.place(h.node[T], h.branch);
            h.cells[Hold + 1] = ckt.matrix.place(h.branch, h.node[T]);
        }
        for (int k = 0; k < stages; ++k) {
            const std::array<int32_t, 4> stage
                = conductanceplaces(ckt.matrix, h.stagenode[k], k + 1 < stages ? h.stagenode[k + 1] : 0);
            std::copy(stage.begin(), stage.end(), &h.cells[Stages + 4 * k]);
        }
        return 0;
    }

    // The block's terminals in use: the electrical ones, and the temperature of a device that heats
    // itself.
    static std::size_t usedterminals(int stages) { return stages > 0 ? Terminals : T; }

    static double fold(const Hot& h, std::size_t terminal) { return terminal >= T ? 1.0 : h.c.polarity; }

    // Whether the iterate's voltages `v` (vbs, vgfs, vgbs, vds) and rise at `x` stand within RELTOL
    // and VNTOL of the last and the currents of the drain, the body and the temperature node, the
    // charges' flows among them, as the last linearisation predicts them there within RELTOL and
    // ABSTOL of the last: the device keeps its last evaluation.
    static bool standsstill(const IFcircuit& ckt, const Hot& h, const double (&v)[5], const double* x)
    {
        const Options& o = ckt.options;
        const double rise = h.c.stages > 0 ? std::max(0.0, x[h.stagenode[0]]) : 0;
        if (!voltagesettled(v[0], h.vbs, o) || !voltagesettled(v[0] - v[3], h.vbs - h.vds, o)
            || !voltagesettled(v[1], h.vgfs, o) || !voltagesettled(v[2], h.vgbs, o)
            || !voltagesettled(v[3], h.vds, o) || !voltagesettled(rise, h.rise, o))
            return false;
        const double slope = ckt.mode & MODE_TRAN ? ckt.integration.slope() : 0;
        const double dv[Terminals]
            = { v[3] - h.vds, v[1] - h.vgfs, 0, v[2] - h.vgbs, v[0] - h.vbs, rise - h.rise };
        for (const std::size_t row : { D, B, T }) {
            double change = 0;
            for (std::size_t k = 0; k < Terminals; ++k)
                change += (h.conductance[row][k] + slope * h.capacitance[row][k]) * dv[k];
            if (!currentsettled(h.current[row] + change, h.current[row], 0, o))
                return false;
        }
        return true;
    }

    // The voltages this iteration starts from, polarity folded in: vbs, vgfs, vgbs, vds, and the
    // rise with the stages' drops in `drops`; true when the limiting moved one.
    static bool voltages(IFcircuit& ckt, Hot& h, double (&v)[5], double (&drops)[ThermalStages], bool& bypass)
    {
        const double type = h.c.polarity;
        const double* x = ckt.solution.data();
        const uint32_t mode = ckt.mode;
        const int stages = h.c.stages;
        double& vbs = v[0];
        double& vgfs = v[1];
        double& vgbs = v[2];
        double& vds = v[3];
        double& rise = v[4];
        std::fill(std::begin(drops), std::end(drops), 0.0);
        if ((mode & MODE_INITTRAN) && (mode & MODE_UIC)) {
            // The instance's own initial voltages where given, else those of its outer nodes'
            // conditions.
            const double outer[4] = { x[h.d], x[h.node[GF]], x[h.node[GB]], x[h.node[B]] };
            double* targets[] = { &vds, &vgfs, &vgbs, &vbs };
            for (std::size_t k = 0; k < 4; ++k)
                *targets[k] = type * (h.icgiven[k] ? h.ic[k] : outer[k] - x[h.s]);
            return false;
        }
        if (mode & (MODE_INITSMSIG | MODE_INITTRAN)) {
            vbs = h.vbs;
            vgfs = h.vgfs;
            vgbs = h.vgbs;
            vds = h.vds;
            rise = h.rise;
            std::copy(std::begin(h.drops), std::end(h.drops), drops);
            return false;
        }
        if (mode & MODE_INITPRED) {
            double last = 0;
            vbs = extrapolatestate(ckt, h.state + StateVbs, last);
            vgfs = extrapolatestate(ckt, h.state + StateVgfs, last);
            vgbs = extrapolatestate(ckt, h.state + StateVgbs, last);
            vds = extrapolatestate(ckt, h.state + StateVds, last);
            rise = std::max(0.0, extrapolatestate(ckt, h.state + StateRise, last));
            for (int k = 0; k < stages; ++k)
                drops[k] = std::max(0.0, extrapolatestate(ckt, h.state + StateDrops + k, last));
            if (stages == 1)
                drops[0] = rise;
            return false;
        }
        const bool general = (mode & MODE_INITFLOAT) || ((mode & MODE_INITFIX) && !h.off);
        if (!general) {
            vbs = vgfs = vgbs = vds = rise = 0;
            if ((mode & MODE_INITJCT) && !h.off) {
                vds = type * h.ic[0];
                vgfs = type * h.ic[1];
                vgbs = type * h.ic[2];
                vbs = type * h.ic[3];
                if (vds == 0 && vgfs == 0 && vbs == 0 && vgbs == 0
                    && ((mode & (MODE_TRAN | MODE_DCOP | MODE_DCTRANCURVE)) || !(mode & MODE_UIC))) {
                    vbs = -1;
                    vgfs = type * h.c.vto;
                }
            }
            return true;
        }
        const double vs = x[h.node[S]];
        vbs = type * (x[h.node[B]] - vs);
        vgfs = type * (x[h.node[GF]] - vs);
        vgbs = type * (x[h.node[GB]] - vs);
        vds = type * (x[h.node[D]] - vs);
        const double vbd = vbs - vds;
        if (maybypass(ckt.options, mode) && standsstill(ckt, h, v, x)) {
            bypass = true;
            return false;
        }
        limitgatedrain(vgfs, vds, h.vgfs, h.vds, h.von, !ckt.options.oldlimit);
        bool limited = false;
        if (vds >= 0) {
            vbs = soijunctionlimit(vbs, h.vbs, h.c.vt, h.c.sourcevcrit, limited);
        } else {
            vbs = soijunctionlimit(vbd, h.vbs - h.vds, h.c.vt, h.c.drainvcrit, limited) + vds;
        }
        if (stages == 0)
            return limited;
        double nodes[ThermalStages] {};
        for (int k = 0; k < stages; ++k)
            nodes[k] = x[h.stagenode[k]];
        rise = std::max(0.0, nodes[0]);
        if (rise > RiseStep + h.rise) {
            rise = RiseStep + h.rise;
            limited = true;
        }
        nodes[0] = rise;
        stagedrops(stages, nodes, drops);
        return limited;
    }

    // Adds the row `row` of `x`, a function of the body-referred voltages and the rise, to the
    // block's values and derivatives.
    template <std::size_t N>
    static void add(double (&value)[Terminals], double (&slopes)[Terminals][Terminals], Terminal row,
        const nerith::Dual<N>& x)
    {
        value[row] += x.v;
        double(&g)[Terminals] = slopes[row];
        g[GF] += x.d[Vg];
        g[D] += x.d[Vd];
        g[S] += x.d[Vs];
        g[B] -= x.d[Vg] + x.d[Vd] + x.d[Vs];
        if constexpr (N > Vt)
            g[T] += x.d[Vt];
    }

    // Adds `x`, a function of the voltage of terminal `plus` against `minus` and of the rise, to
    // the row `row` of the block's values and derivatives.
    static void addacross(double (&value)[Terminals], double (&slopes)[Terminals][Terminals], Terminal row,
        Terminal plus, Terminal minus, const Across& x)
    {
        value[row] += x.v;
        slopes[row][plus] += x.d[0];
        slopes[row][minus] -= x.d[0];
        slopes[row][T] += x.d[1];
    }

    // One instance's load: its evaluation over the variables of a heated or an unheated device,
    // unless it stands still, then the charges' integration and the stamps.
    template <std::size_t N, bool Heats> static void loadone(IFcircuit& ckt, Hot& h)
    {
        double v[5] {};
        double drops[ThermalStages] {};
        bool bypass = false;
        const bool limited = voltages(ckt, h, v, drops, bypass);
        if (!bypass)
            evaluatepoint<N, Heats>(ckt, h, v, drops);
        std::copy(h.staticcurrent, h.staticcurrent + Terminals, h.current);
        double slope = 0;
        if (ckt.mode & MODE_TRAN) {
            const bool first = ckt.mode & MODE_INITTRAN;
            for (std::size_t k = 0; k < Charges; ++k) {
                const ChargePath& path = chargepaths[k];
                const double flow = integratestate(ckt, h.state + path.state, h.charge[k], first);
                h.current[path.plus] += flow;
                h.current[path.minus] -= flow;
            }
            slope = ckt.integration.slope();
        }
        if (limited)
            ++ckt.noncon;
        stampblock(ckt, h, slope);
        const int stages = h.c.stages;
        if (stages > 0)
            loadstages(ckt, h, h.drops);
        if (h.branch) {
            double* a = ckt.matrix.stamps();
            a[h.cells[Hold]] += 1;
            a[h.cells[Hold + 1]] += 1;
        }
    }

    // The stamps of the block's currents and of its conductances with `slope` times its
    // capacitances, at the folded voltages; each row and column of the electrical terminals takes
    // the polarity, so that a cell between two of them keeps its sign; then the series resistances'.
    static void stampblock(IFcircuit& ckt, const Hot& h, double slope)
    {
        double* a = ckt.matrix.stamps();
        double* rhs = ckt.rhs.data();
        const double folded[Terminals] = { h.vds, h.vgfs, 0, h.vgbs, h.vbs, h.rise };
        const std::size_t used = usedterminals(h.c.stages);
        const double mixed = h.m * h.c.polarity;
        for (std::size_t r = 0; r < used; ++r) {
            const double* g = h.conductance[r];
            const double* cap = h.capacitance[r];
            double total[Terminals];
            for (std::size_t k = 0; k < Terminals; ++k)
                total[k] = g[k] + slope * cap[k];
            const int32_t* cells = &h.cells[r * Terminals];
            const double electrical = r == T ? mixed : h.m;
            double linear = 0;
            for (std::size_t k = 0; k < T; ++k) {
                a[cells[k]] += electrical * total[k];
                linear += total[k] * folded[k];
            }
            if (used > T) {
                a[cells[T]] += (r == T ? h.m : mixed) * total[T];
                linear += total[T] * folded[T];
            }
            rhs[h.node[r]] += (r == T ? h.m : mixed) * (linear - h.current[r]);
        }
        stampconductance(a, &h.cells[Dd], h.m * h.c.gdrain);
        stampconductance(a, &h.cells[Ss], h.m * h.c.gsource);
    }

    // The evaluation at the voltages `v` (vbs, vgfs, vgbs, vds, rise) and the stages' `drops`:
    // the block's static currents and conductances, the charges and capacitances where the mode
    // takes them, and the operating point's values.
    template <std::size_t N, bool Heats>
    static void evaluatepoint(
        IFcircuit& ckt, Hot& h, const double (&v)[5], const double (&drops)[ThermalStages])
    {
        using Dual = nerith::Dual<N>;
        const Model& m = *h.model;
        const Constants& c = h.c;
        const uint32_t mode = ckt.mode;
        const double vbs = v[0], vgfs = v[1], vgbs = v[2], vds = v[3], rise = v[4];
        const double vbd = vbs - vds;
        const bool forward = vds >= 0;
        const Terminal drain = forward ? D : S;
        const Terminal source = forward ? S : D;

        const Dual vgb = Dual::variable(vgfs - vbs, Vg);
        const Dual vdb = Dual::variable(-vbd, Vd);
        const Dual vsb = Dual::variable(-vbs, Vs);
        Dual dt(rise);
        if constexpr (Heats)
            dt = Dual::variable(rise, Vt);
        const bool intrinsic
            = (mode & (MODE_TRAN | MODE_AC | MODE_INITSMSIG)) || ((mode & MODE_TRANOP) && (mode & MODE_UIC));
        const Channel<N> channel = forward ? evaluate<N, Heats>(m, c, vgb, vdb, vsb, dt, intrinsic)
                                           : evaluate<N, Heats>(m, c, vgb, vsb, vdb, dt, intrinsic);

        double(&i)[Terminals] = h.staticcurrent;
        double(&g)[Terminals][Terminals] = h.conductance;
        // Cleared as bytes: a fill of doubles compiles to a loop of single stores.
        std::memset(i, 0, sizeof i);
        std::memset(g, 0, sizeof g);
        add(i, g, drain, channel.current);
        add(i, g, source, -channel.current);
        add(i, g, drain, channel.impact);
        add(i, g, B, -channel.impact);

        // The junctions, each of two diodes, with the parasitic bipolar transistor's currents, as
        // functions of their own voltage and the rise alone.
        const double gmin = ckt.options.gmin;
        // The junctions' thermal voltage and saturation currents follow a heated device's rise,
        // plain values where there is none.
        using Thermal = std::conditional_t<Heats, Across, double>;
        Thermal inversethermal = 1 / (c.kelvin * (Boltzmann / ElectronCharge));
        Thermal heating = 1.0, heating1 = 1.0;
        if constexpr (Heats) {
            const Across arise = Across::variable(rise, 1);
            inversethermal = 1 / ((c.kelvin + m.dvt * arise) * (Boltzmann / ElectronCharge));
            heating = clampedexp(c.chid * arise / (c.kelvin * (c.kelvin + arise)));
            heating1 = clampedexp(c.chid1 * arise / (c.kelvin * (c.kelvin + arise)));
        }
        const double etad = m.etad != 0 ? m.etad : 1;
        const double etad1 = m.etad1 != 0 ? m.etad1 : 1;
        // A junction's current from the body to `side` at its voltage `vj` with GMIN across it, as
        // reported, and the bipolar transistor's share of it. The reference counts GMIN twice in
        // the current it stamps, once in its conductance; the current here takes it twice in both,
        // which solves to the same point without the Newton steps the mismatch costs at a floating
        // body.
        auto junction = [&](double voltage, double sat, double sat1, Terminal side) {
            const Across vj = Across::variable(voltage, 0);
            const Across first = sat * heating * (clampedexp(vj * inversethermal / etad) - 1);
            Across current = first + gmin * vj;
            if (sat1 != 0)
                current += sat1 * heating1 * (clampedexp(vj * inversethermal / etad1) - 1);
            const Across stamped = current + gmin * vj;
            addacross(i, g, B, B, side, stamped);
            addacross(i, g, side, B, side, -stamped);
            return std::pair { current, c.alphabjt * first };
        };
        const auto [ibs, bipolarsource] = junction(vbs, c.sourcesat, c.sourcesat1, S);
        const auto [ibd, bipolardrain] = junction(vbd, c.drainsat, c.drainsat1, D);
        addacross(i, g, D, B, S, bipolarsource);
        addacross(i, g, B, B, S, -bipolarsource);
        addacross(i, g, S, B, D, bipolardrain);
        addacross(i, g, B, B, D, -bipolardrain);

        // The dissipation flows into the temperature node, out through the thermal network.
        if constexpr (Heats)
            add(i, g, T, -channel.power);

        double* now = ckt.states[0].data() + h.state;
        now[StateVbs] = vbs;
        now[StateVgfs] = vgfs;
        now[StateVgbs] = vgbs;
        now[StateVds] = vds;
        now[StateRise] = rise;
        std::copy(drops, drops + ThermalStages, now + StateDrops);
        h.vbs = vbs;
        h.vgfs = vgfs;
        h.vgbs = vgbs;
        h.vds = vds;
        h.rise = rise;
        std::copy(drops, drops + ThermalStages, h.drops);
        h.von = channel.von;
        h.vdsat = channel.vdsat;
        h.ueff = channel.ueff;
        const double impactdrain = forward ? channel.impact.v : 0;
        h.id = (forward ? channel.current.v : -channel.current.v) - ibd.v + impactdrain + bipolarsource.v;
        h.ibs = ibs.v;
        h.ibd = ibd.v;
        h.gmf = channel.current.d[Vg];
        h.gds = forward ? channel.current.d[Vd] : channel.current.d[Vs];
        h.gmbs = -(channel.current.d[Vg] + channel.current.d[Vd] + channel.current.d[Vs]);
        h.gbs = ibs.d[0];
        h.gbd = ibd.d[0];

        double(&cap)[Terminals][Terminals] = h.capacitance;
        std::memset(cap, 0, sizeof cap);
        double* q = h.charge;
        std::memset(q, 0, sizeof h.charge);
        if (intrinsic) {
            double rows[Terminals] {};
            add(rows, cap, GF, channel.qg);
            add(rows, cap, drain, channel.qd);
            add(rows, cap, B, channel.qb);
            add(rows, cap, source, -(channel.qg + channel.qd + channel.qb));
            const double vgfd = vgfs - vds, vgbd = vgbs - vds, vgfb = vgfs - vbs, vgbb = vgbs - vbs;
            soi::stampbranch(rows, cap, GF, D, c.cgfd * vgfd, c.cgfd);
            soi::stampbranch(rows, cap, GF, S, c.cgfs * vgfs, c.cgfs);
            soi::stampbranch(rows, cap, GF, B, c.cgfb * vgfb, c.cgfb);
            soi::stampbranch(rows, cap, GB, D, c.cgbd * vgbd, c.cgbd);
            soi::stampbranch(rows, cap, GB, S, c.cgbs * vgbs, c.cgbs);
            soi::stampbranch(rows, cap, GB, B, c.cgbb * vgbb, c.cgbb);
            q[Qgf] = h.qgf = rows[GF];
            q[Qd] = h.qd = rows[D];
            q[Qs] = h.qs = rows[S];
            q[Qgb] = rows[GB];
            // The bipolar transistor's stored charges, from the body to either side; the body's
            // row takes their sum.
            double unused[Terminals] {};
            const Across qbs = c.tauf * bipolarsource;
            const Across qbd = c.taur * bipolardrain;
            cap[B][B] += qbs.d[0] + qbd.d[0];
            cap[B][S] -= qbs.d[0];
            cap[B][D] -= qbd.d[0];
            cap[B][T] += qbs.d[1] + qbd.d[1];
            addacross(unused, cap, S, B, S, -qbs);
            addacross(unused, cap, D, B, D, -qbd);
            q[Qbjts] = qbs.v;
            q[Qbjtd] = qbd.v;
        }
        if (mode & (MODE_TRAN | MODE_TRANOP | MODE_INITSMSIG)) {
            auto depletion = [&](double vj, double cz, double f2, double f3, double f4, double& capacitance) {
                if (cz == 0) {
                    capacitance = 0;
                    return 0.0;
                }
                if (vj < c.depcap) {
                    const double arg = 1 - vj / c.bulkpot;
                    const double sarg = m.mj == 0.5 ? 1 / std::sqrt(arg) : std::exp(-m.mj * std::log(arg));
                    capacitance = cz * sarg;
                    return c.bulkpot * cz * (1 - arg * sarg) / (1 - m.mj);
                }
                capacitance = f2 + f3 * vj;
                return f4 + vj * (f2 + vj * f3 / 2);
            };
            q[Qbs] = depletion(vbs, c.cbs, c.f2s, c.f3s, c.f4s, h.capbs);
            q[Qbd] = depletion(vbd, c.cbd, c.f2d, c.f3d, c.f4d, h.capbd);
            capacitor(cap, B, S, h.capbs);
            capacitor(cap, B, D, h.capbd);
        }
    }

    // The thermal stages: each a resistance and a capacitance in parallel from its node to the next
    // stage's, the last's to the ambient. A capacitance's charge follows its stage's drop in `drops`.
    static void loadstages(IFcircuit& ckt, const Hot& h, const double (&drops)[ThermalStages])
    {
        const Constants& c = h.c;
        const uint32_t mode = ckt.mode;
        const bool transient = mode & MODE_TRAN;
        const double slope = transient ? ckt.integration.slope() : 0;
        double* a = ckt.matrix.stamps();
        double* rhs = ckt.rhs.data();
        for (int k = 0; k < c.stages; ++k) {
            stampconductance(a, &h.cells[Stages + 4 * k], h.m * (1 / c.rt[k] + slope * c.ct[k]));
            if (!transient)
                continue;
            const double q = c.ct[k] * drops[k];
            const double flow = integratestate(ckt, h.state + StateQt + 2 * k, q, mode & MODE_INITTRAN);
            const double equivalent = h.m * (flow - slope * q);
            rhs[h.stagenode[k]] -= equivalent;
            if (k + 1 < c.stages)
                rhs[h.stagenode[k + 1]] += equivalent;
        }
    }

    static void load(IFcircuit& ckt, std::span<Hot> list)
    {
        // A device that does not heat itself runs over the heated lanes, its rise's at 0, where
        // the evaluation's wide-vector copy takes them in one operation.
        static const bool padded = widevectorsavailable();
        for (Hot& h : list) {
            if (h.c.stages > 0)
                loadone<Heated, true>(ckt, h);
            else if (padded)
                loadone<Heated, false>(ckt, h);
            else
                loadone<Unheated, false>(ckt, h);
        }
    }

    static void acload(IFcircuit& ckt, const Instance&, const Hot& h)
    {
        soi::acstamp<Terminals, Dd>(
            ckt, h, [&h](std::size_t k) { return fold(h, k); }, usedterminals(h.c.stages));
        double* real = ckt.matrix.stamps();
        double* imaginary = ckt.matrix.imaginary();
        for (int k = 0; k < h.c.stages; ++k) {
            stampconductance(real, &h.cells[Stages + 4 * k], h.m / h.c.rt[k]);
            stampconductance(imaginary, &h.cells[Stages + 4 * k], h.m * ckt.omega * h.c.ct[k]);
        }
        if (h.branch) {
            double* a = ckt.matrix.stamps();
            a[h.cells[Hold]] += 1;
            a[h.cells[Hold + 1]] += 1;
        }
    }

    // The time step is held by the front gate's, the drain's and the source's charges.
    static void truncation(IFcircuit& ckt, std::span<const Hot> list, TruncationTest& test)
    {
        for (const Hot& h : list) {
            test.add(h.state + StateQgf, ckt.options.abstol);
            test.add(h.state + StateQd, ckt.options.abstol);
            test.add(h.state + StateQs, ckt.options.abstol);
        }
    }

    // Noise currents: the series resistances' and the channel's thermal noise at the device's
    // heated temperature, and the channel's flicker noise by NLEV.
    static void noise(IFcircuit& ckt, const Instance& f, const Hot& h, NoiseSources& sources)
    {
        const Model& m = *h.model;
        const Constants& c = h.c;
        const double kelvin = devicekelvin(ckt, false, 0) + h.rise;
        const double l = c.leff;
        const double thermal = 4 * Boltzmann * kelvin * h.ueff * h.m * std::fabs(h.qd + h.qs) / (l * l);
        double flicker = 0, exponent = 1;
        if (m.nlev == 2) {
            flicker = m.kf * (h.gmf * h.m) * (h.gmf * h.m) / (c.cof * c.w * h.m * l);
            exponent = m.af;
        } else if (m.nlev == 1) {
            flicker = m.kf * std::exp(m.af * std::log(std::max(std::fabs(h.id * h.m), 1e-38)))
                / (l * c.w * h.m * c.cof);
        } else {
            flicker = m.kf * std::exp(m.af * std::log(std::max(std::fabs(h.id), 1e-38))) / (l * l * c.cof);
        }
        NoiseGenerator channel { "1overf", h.node[D], h.node[S], 0, flicker };
        channel.exponent = exponent;
        sources.add(f,
            { { "rd", h.node[D], h.d, thermalnoise(kelvin, c.gdrain * h.m) },
                { "rs", h.node[S], h.s, thermalnoise(kelvin, c.gsource * h.m) },
                { "id", h.node[D], h.node[S], thermal }, channel });
    }

    // Whether the drain's, the body's and the temperature node's currents settled.
    static bool converged(IFcircuit& ckt, std::span<const Hot> list)
    {
        auto changes = [](const Hot& h, const double* x) {
            const double type = h.c.polarity;
            const double vs = x[h.node[S]];
            std::array<double, Terminals> dv {};
            dv[D] = type * (x[h.node[D]] - vs) - h.vds;
            dv[GF] = type * (x[h.node[GF]] - vs) - h.vgfs;
            dv[GB] = type * (x[h.node[GB]] - vs) - h.vgbs;
            dv[B] = type * (x[h.node[B]] - vs) - h.vbs;
            if (h.c.stages > 0)
                dv[T] = std::max(0.0, x[h.node[T]]) - h.rise;
            return dv;
        };
        auto watched = [](const Hot& h) {
            return std::array { std::pair { D, h.current[D] }, std::pair { B, h.current[B] },
                std::pair { T, h.current[T] } };
        };
        return soi::converged<Terminals>(ckt, list, changes, watched);
    }

    static void topology(Topology& topology, const Instance&, const Hot& h)
    {
        topology.conducts(h.d, h.node[D]);
        topology.conducts(h.s, h.node[S]);
        topology.conducts(h.node[D], h.node[S]);
        topology.conducts(h.node[B], h.node[S]);
        for (int k = 0; k < h.c.stages; ++k)
            topology.conducts(h.stagenode[k], 0);
        if (h.branch)
            topology.conducts(h.node[T], 0);
    }
};

} // namespace

} // namespace nerith::soi3

namespace nerith {

extern const DeviceKind soi3kind;
constexpr DeviceKind soi3kind = devicekind<soi3::Soi3>("SOI3", "Thin-film SOI MOSFET with a back gate", 0);

} // namespace nerith
