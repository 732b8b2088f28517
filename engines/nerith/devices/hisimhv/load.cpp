#include "engines/nerith/devices/hisimhv/load.h"

#include "engines/nerith/devices/hisim2/poisson.h"
#include "engines/nerith/devices/hisimhv/channel.h"
#include "engines/nerith/devices/hisimhv/charges.h"
#include "engines/nerith/devices/hisimhv/drift.h"
#include "engines/nerith/devices/hisimhv/junction.h"
#include "engines/nerith/devices/hisimhv/keep.h"
#include "engines/nerith/devices/hisimhv/leakage.h"
#include "engines/nerith/devices/hisimhv/overlap.h"
#include "engines/nerith/devices/hisimhv/series.h"
#include "engines/nerith/devices/junction.h"
#include "engines/nerith/devices/widevectors.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace nerith::hisimhv {

namespace {

using hisim2::smoothzero;
using hisim2::squareroot;

// The series resistances and the thermal one are held to this much at least (ohm, K/W).
constexpr double LeastResistance = 1e-4;
// The step of the temperature's rise (K) over which the currents' change with it is taken.
constexpr double RiseStep = 1e-3;

// The roles whose nodes carry the circuit's voltages (all but the thermal and the charge nodes).
constexpr bool electrical(std::size_t role)
{
    return role != T && role != Qi && role != Qb;
}

// The sign a role's voltage and current take in the channel's polarity `type`.
constexpr double polarised(std::size_t role, double type)
{
    return electrical(role) ? type : 1;
}

// A version 1.x other than 1.23 and 1.24 runs as 1.24, said once per model.
void warnversion(Model& m)
{
    if (m.generation != 1 || m.version.starts_with("1.23") || m.version.starts_with("1.24")
        || m.versionwarned)
        return;
    m.versionwarned = true;
    note(ERR_WARNING, "HiSIM_HV model %s: version %s given; the equations are those of 1.24", m.name.c_str(),
        m.version.c_str());
}

// Whether the gate electrode's resistance parts the outer gate from the channel's: CORG 1 (the
// instance's where it gives 0 or 1, else the model's) with RSHG.
bool gateresistance(const Model& m, const Instance& f)
{
    const int32_t corg = f.corggiven && (f.corg == 0 || f.corg == 1) ? f.corg : m.corg;
    return corg == 1 && m[Rshg] > 0;
}

bool bodynetwork(const Model& m, const Instance& f)
{
    return (f.corbnetgiven && (f.corbnet == 0 || f.corbnet == 1) ? f.corbnet : m.corbnet) == 1;
}

// The geometry of `f`, its overlap and drift lengths its own or the model's (a symmetric device's
// source side the drain side's where neither gives them).
Geometry geometry(const IFcircuit& ckt, const Model& m, const Instance& f)
{
    const double scale = ckt.options.scale;
    Geometry g;
    g.l = f.lgiven ? f.l * scale : f.l;
    g.w = f.wgiven ? f.w * scale : f.w;
    g.nf = f.nf;
    g.ad = f.ad * scale * scale;
    g.as = f.as * scale * scale;
    g.pd = f.pd * scale;
    g.ps = f.ps * scale;
    g.nrd = f.nrd;
    g.nrs = f.nrs;
    g.sa = f.sa;
    g.sb = f.sb;
    g.sd = f.sd;
    g.m = f.m;
    g.ngcon = f.ngcon;
    g.xgw = f.xgw;
    g.xgl = f.xgl;
    g.nsubcdfm = f.nsubcdfm;
    g.nsubcdfmgiven = f.nsubcdfmgiven;
    g.gateresistance = gateresistance(m, f);
    g.bodynetwork = bodynetwork(m, f);
    g.rbpb = f.rbpbgiven ? f.rbpb : m[Rbpb];
    g.rbps = f.rbpsgiven ? f.rbps : m[Rbps];
    g.rbpd = f.rbpdgiven ? f.rbpd : m[Rbpd];
    const auto own = [](bool given, double value, double model) { return given ? value : model; };
    g.lover = own(f.lovergiven, f.lover, m[Lover]);
    g.lovers = own(f.loversgiven, f.lovers, m[Lovers]);
    g.loverld = own(f.loverldgiven, f.loverld, m[Loverld]);
    g.ldrift1 = own(f.ldrift1given, f.ldrift1, m[Ldrift1]);
    g.ldrift2 = own(f.ldrift2given, f.ldrift2, m[Ldrift2]);
    g.ldrift1s = own(f.ldrift1sgiven, f.ldrift1s, m[Ldrift1s]);
    g.ldrift2s = own(f.ldrift2sgiven, f.ldrift2s, m[Ldrift2s]);
    g.subld1 = own(f.subld1given && m.generation == 1, f.subld1, m[Subld1]);
    g.subld2 = own(f.subld2given && m.generation == 1, f.subld2, m[Subld2]);
    if (m.generation == 1 && f.lovergiven)
        g.lovers = f.lover;
    if (m.cosym != 0) {
        if (!f.lovergiven && !m.given[Lover])
            g.lover = g.loverld;
        if (!f.loversgiven && !m.given[Lovers])
            g.lovers = m.generation == 1 ? g.loverld : g.lover;
        if (!f.ldrift1sgiven && !m.given[Ldrift1s])
            g.ldrift1s = g.ldrift1;
        if (!f.ldrift2sgiven && !m.given[Ldrift2s])
            g.ldrift2s = g.ldrift2;
    }
    return g;
}

// The roles' voltages of the iteration against the outer source: the first guesses, the initial
// conditions, or the solution limited against the last iterate. True when limiting changed them.
bool voltages(const bsim::Loading& in, const Load& l, std::array<double, Roles>& w)
{
    const double type = l.model->polarity;
    w = {};
    if ((in.mode & MODE_INITJCT) && !l.off) {
        double vds = type * l.ic[0], vgs = type * l.ic[1], vbs = type * l.ic[2];
        if (vds == 0 && vgs == 0 && vbs == 0)
            vds = vgs = 0.1;
        w[Dr] = w[Dp] = vds;
        w[G] = w[Go] = vgs;
        w[B] = w[Bo] = w[Db] = w[Sb] = vbs;
        return false;
    }
    if ((in.mode & (MODE_INITJCT | MODE_INITFIX)) && l.off)
        return false;
    if (in.mode & MODE_INITPRED) {
        double last = 0;
        for (std::size_t r = 0; r < Roles; ++r)
            w[r] = extrapolatestate(in.ckt, l.state + static_cast<int32_t>(r), last);
        return false;
    }
    const double source = in.x[l.node[Sr]];
    for (std::size_t r = 0; r < Roles; ++r) {
        if (electrical(r))
            w[r] = type * (in.x[l.node[r]] - source);
    }
    if (l.heating)
        w[T] = in.x[l.node[T]];
    if (l.lagging) {
        w[Qi] = in.x[l.node[Qi]];
        w[Qb] = in.x[l.node[Qb]];
    }
    if (in.mode & MODE_INITTRAN)
        return false;
    // The channel's gate and drain voltages as a MOSFET's are limited, the junctions' as a diode's.
    const std::array<double, Roles>& old = l.v;
    // Whether a limiter moved a voltage, as each decides: voltages worked out again from the others
    // can differ from the iterate's by a rounding that is no limiting.
    bool changed = false;
    const double vgs = w[G] - w[Sp], vds = w[Dp] - w[Sp];
    const double oldvgs = old[G] - old[Sp], oldvds = old[Dp] - old[Sp];
    double limitedvgs = vgs, limitedvds = vds;
    if (oldvds >= 0) {
        limitedvgs = fetlim(vgs, oldvgs, l.operating().vth);
        changed = limitedvgs != vgs;
        const double proposed = changed ? limitedvgs - (vgs - vds) : vds;
        limitedvds = limvds(proposed, oldvds);
        changed = changed || limitedvds != proposed;
    } else {
        const double vgd = vgs - vds;
        const double limitedvgd = fetlim(vgd, oldvgs - oldvds, l.operating().vth);
        changed = limitedvgd != vgd;
        const double proposed = changed ? vgs - limitedvgd : vds;
        limitedvds = -limvds(-proposed, -oldvds);
        changed = changed || limitedvds != proposed;
        limitedvgs = limitedvgd + limitedvds;
    }
    // The outer drain moves with the channel's: the drift region between them keeps the voltage
    // the iterate gave it, where the cut would otherwise fall across it as a step of its own.
    const double drainshift = w[Sp] + limitedvds - w[Dp];
    w[G] = w[Sp] + limitedvgs;
    w[Dp] += drainshift;
    w[Dr] += drainshift;
    const double vt = l.heated.betainverse;
    const double critical = vt * std::log(vt / (std::sqrt(2.0) * 1e-14));
    if (l.bodynetwork) {
        w[Sb] = w[Sr] + pnjlim(w[Sb] - w[Sr], old[Sb] - old[Sr], vt, critical, changed);
        w[Db] = w[Dr] + pnjlim(w[Db] - w[Dr], old[Db] - old[Dr], vt, critical, changed);
    } else {
        // The channel's body is limited against the channel's source end, or its drain end with the
        // drain voltage negative; the junctions take the body's voltage as it is, as the reference's.
        const std::size_t end = limitedvds >= 0 ? Sp : Dp;
        w[Bo] = w[Db] = w[Sb] = w[B];
        w[B] = w[end] + pnjlim(w[B] - w[end], old[B] - old[end], vt, critical, changed);
    }
    // The rise moves by a kelvin, beyond that by the logarithm of its step.
    constexpr double RiseLimit = 1;
    if (const double step = w[T] - old[T]; std::fabs(step) > RiseLimit) {
        w[T] = old[T] + std::copysign(RiseLimit + std::log10(std::fabs(step) / RiseLimit), step);
        changed = true;
    }
    return changed;
}

// The channel's frame: its biases vgs, vds and vbs as the roles' values, each the voltage of one
// role less the channel source's, and the places of those roles (the gate's, the channel drain's,
// the body's, then the source's: roles every instance uses, so each has a place wherever the values
// carry derivatives).
template <class V> struct Frame {
    std::array<V, 3> biases;
    std::array<std::size_t, 4> places;

    const V& operator[](std::size_t k) const { return biases[k]; }
};

// A value of the channel's frame as one of the roles' voltages: its derivatives by the biases go to
// their roles' places, their negated sum to the source's.
template <class V> V lift(const D& x, const Frame<V>& frame)
{
    V r(x.v);
    if constexpr (std::tuple_size_v < decltype(r.d) >> 0) {
        for (std::size_t k = 0; k < 3; ++k)
            r.d[frame.places[k]] = x.d[k];
        r.d[frame.places[3]] = -x.d[0] - x.d[1] - x.d[2];
    }
    return r;
}

// A junction's current or charge `f` at the voltage `v`, with v's derivatives.
template <class V, class F> V atjunction(const V& v, F f)
{
    const Junction x = f(Junction::variable(v.v, 0));
    return v.along(x.v, x.d[0]);
}

// The impact ionisation in the drift region (SUBLD1, SUBLD2) of the channel current `ids`, over the
// drop along the drift region: version 1's the outer drain-source voltage `vdse` (in the channel's
// frame) beyond the channel's, where the channel has inversion charge; version 2's the drain's
// series resistance's `vddp`, beyond a share of the drift length (XPDV, XPVDTH, XPVDTHG).
template <class V>
V driftionisation(const Model& m, const Sized& s, const Channel& ch, const Frame<V>& frame, const V& ids,
    const V& vdse, const V& vddp)
{
    using std::exp;
    V fall;
    if (m.generation == 1) {
        if (ch.noqi)
            return V();
        fall = smoothzero(vdse + lift(ch.ps0 - ch.psdl, frame), 1e-6);
    } else {
        const V t0 = smoothzero(vddp, 1e-6);
        const V t4 = smoothzero(t0 - m[Xpvdth] * (1 + m[Xpvdthg] * frame[0]), 1e-2) + 1e-25;
        const V t3 = t4 * s.xpdv * m[Xldld] * exp(-1 / t4);
        fall = smoothzero(t0 - t3, 1e-2) + 1e-25;
    }
    const V vgvt = lift(ch.vgvt, frame);
    return s.subld1 * ids * fall * exp(-s.ldrift * s.subld2 / (fall * squareroot(vgvt + 1e-25)));
}

// The thermal conductance of a device heating itself (W/K, of all `m` in parallel).
double thermalconductance(const Load& l)
{
    return 1 / std::max(l.heated.rth, LeastResistance);
}

// The conductance of a series resistance `r` (per device) of `m` devices in parallel, the
// resistance held to LeastResistance at least.
template <class V> V seriesconductance(const V& r, double m)
{
    return r.v / m < LeastResistance ? V(1 / (m * LeastResistance)) : 1 / r;
}

// The roles' voltages `w` as values of `V`, each used role's the variable of its place (built in
// place: filling the array and then assigning each value twice its cost).
template <class V, std::size_t... r>
std::array<V, Roles> variables(const Load& l, const std::array<double, Roles>& w, std::index_sequence<r...>)
{
    constexpr std::size_t width = std::tuple_size_v<decltype(V::d)>;
    return { (l.slot[r] < width ? V::variable(w[r], l.slot[r]) : V(w[r]))... };
}

// The currents leaving the roles' nodes at the voltages `w` with the values `h` of the device's
// temperature, the dissipation's (less) into the thermal node where the device heats itself; with
// `charges` the charges on the nodes too; into `e`, which may be the record's own (read here is
// none of it). The channel and the drain's overlap start from `prior` where it is given.
template <class V>
NERITH_WIDE_VECTORS void evaluate(const Load& l, const std::array<double, Roles>& w, const Heated<double>& h,
    bool charges, Evaluated<V>& e, Priors* prior)
{
    const Model& m = *l.model;
    const Sized& s = l.size;
    const std::array<V, Roles> v = variables<V>(l, w, std::make_index_sequence<Roles>());

    // The channel in its frame: its drain the geometric drain's or, with the drain voltage
    // negative, the source's.
    const int32_t mode = w[Dp] >= w[Sp] ? 1 : -1;
    const std::size_t channeldrain = mode > 0 ? Dp : Sp, channelsource = mode > 0 ? Sp : Dp;
    const V& source = v[channelsource];
    const Frame<V> frame { { v[G] - source, v[channeldrain] - source, v[B] - source },
        { l.slot[G], l.slot[channeldrain], l.slot[B], l.slot[channelsource] } };
    const D vgs = D::variable(frame[0].v, 0), vds = D::variable(frame[1].v, 1),
            vbs = D::variable(frame[2].v, 2);
    const Channel ch = channel(m, s, h, vgs, vds, vbs, mode, prior ? &prior->channel : nullptr);
    V ids = lift(ch.ids, frame);
    // CORSRD 2 and 3: the resistance inside the channel lowers its current.
    if ((m.corsrd == 2 || m.corsrd == 3) && (h.rd > 0 || h.rs > 0)) {
        const V vdse = v[Dr] - v[Sr], vgse = v[G] - v[Sr], vbse = v[B] - v[Sr];
        ids = mode > 0 ? lowered(m, s, ids, frame[1], vdse, vgse, vbse)
                       : lowered(m, s, ids, frame[1], -vdse, vgse - vdse, vbse - vdse);
    }
    ids = ids + lift(ch.isolation, frame) + lift(ch.leak, frame);

    // Every other member of `e` is set in full below.
    std::fill(e.leaving.begin(), e.leaving.end(), V());
    std::fill(e.charge.begin(), e.charge.end(), V());
    std::array<V, Roles>& leaving = e.leaving;
    leaving[channeldrain] += ids;
    leaving[channelsource] -= ids;

    // The leakages to the body: impact ionisation in the channel and in the drift region (with the
    // bulk potential it raises, IBPC, a current along the channel in version 1, from the outer drain
    // to the outer source in 2), and the gate-induced leakages at the channel's ends. Version 1 takes
    // the drift region's ionisation from the channel's drain, version 2 from the outer drain.
    if (m.coisub != 0 || m.cogidl != 0 || m.coiigs != 0) {
        const Leakage leak = leakage(m, s, h, ch, vgs, vds, vbs);
        const V isub = lift(leak.ionisation, frame) * ids;
        const V isubld = m.coisub != 0 && s.subld1 != 0
            ? driftionisation(m, s, ch, frame, ids, mode > 0 ? v[Dr] - v[Sr] : v[Sr] - v[Dr], v[Dr] - v[Dp])
            : V();
        const bool versionone = m.generation == 1;
        const std::size_t outerdrain = mode > 0 ? Dr : Sr, outersource = mode > 0 ? Sr : Dr;
        const std::size_t ibpcdrain = versionone ? channeldrain : outerdrain;
        const std::size_t ibpcsource = versionone ? channelsource : outersource;
        if (isub.v + isubld.v > 0 && s.ibpc1 != 0 && m.codep == 0 && !(versionone && ch.noqi)) {
            const V dvbs = s.ibpc1 * (1 + s.p[Ibpc2] * lift(ch.dvth, frame)) * (isub + isubld) * h.beta;
            const V xi0 = lift(ch.xi0, frame), xil = lift(ch.xil, frame);
            const V dg3 = h.cnst0 * (lift(ch.xil32, frame) * dvbs / xil - lift(ch.xi032, frame) * dvbs / xi0);
            const V dg4
                = h.cnst0 * 0.5 * (-lift(ch.xil12, frame) * dvbs / xil + lift(ch.xi012, frame) * dvbs / xi0);
            const V ibpc = lift(ch.betawl * ch.mu, frame) * (dg3 + dg4);
            leaving[ibpcdrain] += ibpc;
            leaving[ibpcsource] -= ibpc;
        }
        const V igidl = lift(leak.igidl, frame), igisl = lift(leak.igisl, frame);
        leaving[channeldrain] += isub + igidl;
        leaving[channelsource] += igisl;
        leaving[versionone ? channeldrain : outerdrain] += isubld;
        leaving[B] -= isub + isubld + igidl + igisl;
        const V igd = lift(leak.igd, frame), igs = lift(leak.igs, frame), igb = lift(leak.igb, frame);
        leaving[G] += igd + igs + igb;
        leaving[channeldrain] -= igd;
        leaving[channelsource] -= igs;
        leaving[B] -= igb;
    }

    // The outer resistances: the drift region's (CORDRIFT 1, taking the surface under the drain's
    // overlap) or the biased ones of CORSRD 1 and 3, and the source's sheet; the substrate's depletion
    // of the drift region where a node gives its voltage.
    const V substrate = v[Sub] - v[Sr];
    const V* vsubs = l.substrate ? &substrate : nullptr;
    V rdrain, rsource(s.rs0);
    // The surface under the drain's overlap, which the charges take too.
    std::optional<OverlapSurface> drainoverlap;
    if (m.corsrd == 1 || m.corsrd == 3) {
        const SeriesResistances<V> r
            = seriesresistances(m, s, h, v[Dr] - v[Sr], v[G] - v[Sr], v[B] - v[Sr], vsubs);
        rdrain = r.drain;
        rsource = r.source;
    } else if (s.cordrift) {
        V ps0ld, qbuld;
        if (m.coovlp != 0 && s.g.loverld > 0 && s.p[Nover] > 0) {
            const D vxb = (mode > 0 ? vds - vbs : -vbs) + hisim2::Epsilon;
            drainoverlap = overlapsurface(m, s, h, vgs - vbs, vxb, s.p[Nover], h.cnst0over,
                { prior ? &prior->overlap : nullptr, 0, { mode, vgs.v, vds.v, vbs.v } });
            ps0ld = lift(drainoverlap->ps0, frame);
            qbuld = lift(drainoverlap->qbu, frame);
        }
        rdrain = driftresistance(m, s, h, v[Dr] - v[Dp], v[Dp] - v[B], ps0ld, qbuld, v[Dr] - v[Sr], vsubs);
    }
    e.rdrain = rdrain.v;
    e.rsource = rsource.v;
    if (l.node[Dp] != l.node[Dr]) {
        const V idrain = seriesconductance(rdrain, l.m) * (v[Dr] - v[Dp]);
        leaving[Dr] += idrain;
        leaving[Dp] -= idrain;
    }
    if (l.node[Sp] != l.node[Sr]) {
        const V isource = seriesconductance(rsource, l.m) * (v[Sr] - v[Sp]);
        leaving[Sr] += isource;
        leaving[Sp] -= isource;
    }

    if (l.gateresistance) {
        const V ig = s.ggate / l.m * (v[Go] - v[G]);
        leaving[Go] += ig;
        leaving[G] -= ig;
    }
    // The body network: the channel's body to the outer body and to the junctions' bodies.
    if (l.bodynetwork) {
        for (const auto& [far, g] : { std::pair { Bo, s.gbodypb }, { Db, s.gbodypd }, { Sb, s.gbodyps } }) {
            const V ib = g / l.m * (v[B] - v[far]);
            leaving[B] += ib;
            leaving[far] -= ib;
        }
    }

    // The body's junctions with the outer drain and source.
    const V ibd = atjunction(
        v[Db] - v[Dr], [&](const Junction& x) { return junctioncurrent(m, s, h, true, x, l.gmin); });
    const V ibs = atjunction(
        v[Sb] - v[Sr], [&](const Junction& x) { return junctioncurrent(m, s, h, false, x, l.gmin); });
    leaving[Db] += ibd;
    leaving[Sb] += ibs;
    leaving[Dr] -= ibd;
    leaving[Sr] -= ibs;

    // The lagging charges (CONQS): each node's value relaxes to the channel's charge of the bias
    // over its delay, the inversion charge's by the carriers' transit, the bulk's by DLY3.
    if (l.lagging) {
        const double area = -s.weffcvnf * s.leff;
        D tau(m[Dly1]);
        if (!ch.noqi) {
            const D lch2 = ch.lch * ch.lch;
            tau = m[Dly2] * m[Dly1] * lch2 / (ch.mu * ch.vgvt * m[Dly1] + m[Dly2] * lch2 + 1e-25);
        }
        const D taub = s.u.dly3 * ch.cox;
        constexpr double LeastDelay = 1e-18;
        const V inversion = tau.v < LeastDelay ? V(LeastDelay) : lift(tau, frame);
        const V bulk = taub.v < LeastDelay ? V(LeastDelay) : lift(taub, frame);
        leaving[Qi] += (v[Qi] - lift(area * ch.qiu, frame)) / inversion;
        leaving[Qb] += (v[Qb] - lift(area * ch.qbu, frame)) / bulk;
    }

    // The channel's dissipation: its current through the inner drain voltage, or the outer's share
    // POWRAT of the drop outside it where both have the same sense; held below SHEMAX's rise.
    if (l.heating) {
        const V vdsi = v[Dp] - v[Sp], vdse = v[Dr] - v[Sr];
        V veff = vdsi;
        if (vdsi.v * (vdse.v - vdsi.v) >= 0)
            veff = s.p[Powrat] == 1 ? vdse : vdsi + h.powratio * (vdse - vdsi);
        const double gth = thermalconductance(l) / l.m;
        leaving[T] -= smoothupper(mode * ids * veff, m[Shemax] * gth, 0.1 * gth);
    }

    if (charges) {
        const ChannelCharges cq = channelcharges(
            m, s, h, ch, vgs, vds, vbs, mode < 0, !l.lagging, drainoverlap ? &*drainoverlap : nullptr);
        const V qg = lift(cq.g, frame), qd = lift(cq.d, frame), qs = lift(cq.s, frame);
        std::array<V, Roles>& q = e.charge;
        q[G] += qg;
        q[channeldrain] += qd;
        q[channelsource] += qs;
        q[B] -= qg + qd + qs;
        // The lagging charges in place of the channel's own, parted between its ends as those.
        if (l.lagging) {
            const V qdrat = lift(ch.qdrat, frame);
            q[G] -= v[Qi] + v[Qb];
            q[channeldrain] += v[Qi] * qdrat;
            q[channelsource] += v[Qi] * (1 - qdrat);
            q[B] += v[Qb];
            q[Qi] += v[Qi];
            q[Qb] += v[Qb];
        }
        // The overlaps' outer share, the constant overlaps and the fringes from the gate to the
        // outer drain and source.
        if (m.coadov == 1 && s.p[Cvdsover] != 0) {
            const OuterOverlapCharges<V> o
                = outeroverlapcharges(m, s, h, v[G] - v[B], v[Dr] - v[B], v[Sr] - v[B]);
            q[G] += o.g;
            q[Dr] += o.d;
            q[Sr] += o.s;
            q[B] -= o.g + o.d + o.s;
        }
        if (m.coadov == 1) {
            for (const bool drainside : { true, false }) {
                const std::size_t outer = drainside ? Dr : Sr;
                const V qo = (outeroverlap(m, s, drainside) + s.cfrng) * (v[G] - v[outer]);
                q[outer] -= qo;
                q[G] += qo;
            }
        }
        const V qbd = atjunction(
            v[Db] - v[Dr], [&](const Junction& x) { return junctioncharge(m, s, h.kelvin, true, x); });
        const V qbs = atjunction(
            v[Sb] - v[Sr], [&](const Junction& x) { return junctioncharge(m, s, h.kelvin, false, x); });
        q[Db] += qbd;
        q[Sb] += qbs;
        q[Dr] -= qbd;
        q[Sr] -= qbs;
        if (l.heating)
            q[T] += s.cth / l.m * v[T];
    }

    e.mode = mode;
    e.ids = mode * ids.v;
    e.gm = ch.ids.d[0];
    e.gds = ch.ids.d[1];
    e.gmbs = ch.ids.d[2];
    e.vth = ch.vth;
    e.vdsat = ch.vdsat;
    e.ibd = ibd.v;
    e.ibs = ibs.v;
}

// The currents and charges of an instance at the voltages `w` of the iteration into `e` (the
// record's own), the thermal node's dependence on its rise included.
template <class V>
void evaluatefully(const bsim::Loading& in, Load& l, const std::array<double, Roles>& w, Evaluated<V>& e)
{
    const Model& m = *l.model;
    const bool charges = in.transient || in.linearising;
    Priors* prior = m.copprv >= 1 ? &l.prior : nullptr;
    if (!l.heating) {
        evaluate(l, w, l.heated, charges, e, prior);
        return;
    }
    // Heating itself, the device's values follow the thermal node's rise, and the currents'
    // change with it is taken over a small step of it (whose surfaces start from those just
    // solved at the same biases); the node's own current is the heat flowing out through the
    // thermal resistance less the channel's dissipation.
    const std::size_t t = l.slot[T];
    const double kelvin = l.kelvin + w[T];
    const bool follows = l.size.p[Rth0] != 0;
    if (follows && kelvin != l.risenkelvin) {
        l.risen = heat(m, l.size, kelvin, l.kelvin);
        l.stepped = heat(m, l.size, kelvin + RiseStep, l.kelvin);
        l.risenkelvin = kelvin;
    }
    evaluate(l, w, follows ? l.risen : l.heated, charges, e, prior);
    if (follows) {
        if (!keepsriseslope(in, l, w, charges)) {
            Evaluated<Plain> hotter;
            evaluate(l, w, l.stepped, charges, hotter, prior);
            for (std::size_t row = 0; row < Roles; ++row) {
                l.currentslope[row] = (hotter.leaving[row].v - e.leaving[row].v) / RiseStep;
                l.chargeslope[row] = (hotter.charge[row].v - e.charge[row].v) / RiseStep;
            }
            l.slopedat = w;
            l.sloped = true;
            l.chargessloped = charges;
        }
        // Beside what depends on the thermal node's voltage itself (its capacitance's charge).
        for (std::size_t row = 0; row < Roles; ++row) {
            e.leaving[row].d[t] += l.currentslope[row];
            e.charge[row].d[t] += l.chargeslope[row];
        }
    }
    e.leaving[T] += thermalconductance(l) / l.m * V::variable(w[T], t);
}

// The count of the roles `l` uses, a constant where `V` carries exactly as many derivatives (bind).
template <class V> std::size_t usedroles(const Load& l)
{
    constexpr std::size_t width = std::tuple_size_v<decltype(V::d)>;
    return width < Roles ? width : l.used;
}

// Adds the currents leaving the used roles' nodes, linearised at the voltages `w`, to the matrix and
// the right-hand side: role r's current `value(r)`, its derivative by the k-th used role's voltage
// `derivative(r, k)`.
template <class V, class Value, class Derivative>
void stamprows(const bsim::Loading& in, const Load& l, const std::array<double, Roles>& w, Value value,
    Derivative derivative)
{
    const std::size_t used = usedroles<V>(l);
    // The used roles' voltages by their places.
    std::array<double, Roles> at;
    for (std::size_t k = 0; k < used; ++k)
        at[k] = w[l.roles[k]];
    for (std::size_t j = 0; j < used; ++j) {
        const std::size_t row = l.roles[j];
        const int32_t* cells = &l.cells[Roles * j];
        const double* weights = &l.weights[Roles * j];
        double linear = value(row);
        // Unrolled where the width is a constant: this scatter is most of a stamp's cost.
#pragma GCC unroll 16
        for (std::size_t k = 0; k < used; ++k) {
            const double d = derivative(row, k);
            in.a[cells[k]] += weights[k] * d;
            linear -= d * at[k];
        }
        in.rhs[l.node[row]] -= l.m * polarised(row, l.model->polarity) * linear;
    }
}

// The stamps of an instance at the voltages `w` of the iteration: its last full evaluation `e` (the
// record's own) where it serves them moved, else a new one.
template <class V>
void stamp(const bsim::Loading& in, Load& l, const std::array<double, Roles>& w, Evaluated<V>& e)
{
    const bool keep = keepsevaluation(in, l, w);
    if (!keep) {
        evaluatefully(in, l, w, e);
        l.evaluatedat = w;
        l.evaluatedtime = in.ckt.time;
    }
    const std::array<V, Roles>& leaving = e.leaving;
    if (!in.transient || in.linearising) {
        stamprows<V>(
            in, l, w, [&](std::size_t r) { return leaving[r].v; },
            [&](std::size_t r, std::size_t k) { return leaving[r].d[k]; });
        return;
    }
    // In a transient the charges' currents join the nodes' (apart from the evaluation, which a
    // later iterate may keep) and the point's voltages are kept.
    double* now = in.ckt.states[0].data() + l.state;
    std::copy(w.begin(), w.end(), now);
    const std::size_t used = usedroles<V>(l);
    std::array<double, Roles> step {};
    if (keep) {
        for (std::size_t k = 0; k < used; ++k)
            step[k] = w[l.roles[k]] - l.evaluatedat[l.roles[k]];
    }
    const std::array<V, Roles>& charge = e.charge;
    const double slope = in.slope;
    stamprows<V>(
        in, l, w,
        [&](std::size_t r) {
            const V& i = leaving[r];
            const V& q = charge[r];
            const double current = keep ? moved(i, step, used) : i.v;
            const double held = keep ? moved(q, step, used) : q.v;
            const int32_t state = l.state + StateCharges + 2 * static_cast<int32_t>(r);
            return current + integratestate(in.ckt, state, held, in.first);
        },
        [&](std::size_t r, std::size_t k) { return leaving[r].d[k] + slope * charge[r].d[k]; });
}

} // namespace

int bind(IFcircuit& ckt, Instance& f, Load& l)
{
    int32_t given = 0;
    int32_t numbers[6] {};
    for (; given < 6; ++given) {
        const Node* node = ckt.terminal(f, static_cast<std::size_t>(given));
        if (!node || node->deleted)
            break;
        numbers[given] = node->number;
    }
    if (given < 4)
        return fail(E_BADDEVICE, "%s: terminal %d is not connected", f.name, given + 1);
    Model& m = static_cast<Model&>(*f.model);
    complete(m);
    warnversion(m);
    // COSUBNODE 1 makes the fifth terminal the substrate and the sixth the thermal node; else the
    // fifth is the thermal node and a sixth has no place.
    const bool cosubnode = (f.cosubnodegiven ? f.cosubnode : m.cosubnode) == 1;
    if (!cosubnode && given == 6)
        return fail(
            E_BADDEVICE, "MOSFET %s: model %s: a sixth terminal needs COSUBNODE=1", f.name, m.name.c_str());
    l.node[Dr] = numbers[0];
    l.node[Go] = numbers[1];
    // The gate electrode's resistance (CORG 1 with RSHG) puts the channel's gate on a node of its own.
    l.gateresistance = gateresistance(m, f);
    l.node[G] = l.gateresistance ? internalnode(ckt, f, f.gnode, "gate") : numbers[1];
    l.node[Sr] = numbers[2];
    // The body network (CORBNET 1, the instance's where it gives 0 or 1, else the model's) parts
    // the channel's body and the junctions' from the outer body.
    l.bodynetwork = bodynetwork(m, f);
    l.node[Bo] = numbers[3];
    l.node[B] = l.bodynetwork ? internalnode(ckt, f, f.bnode, "body") : numbers[3];
    l.node[Db] = l.bodynetwork ? internalnode(ckt, f, f.dbnode, "dbody") : numbers[3];
    l.node[Sb] = l.bodynetwork ? internalnode(ckt, f, f.sbnode, "sbody") : numbers[3];
    // The substrate's node, else the outer source's (no voltage); the thermal node the terminal
    // after the body's or the substrate's where one is given, else one of its own.
    l.substrate = cosubnode && given >= 5;
    l.node[Sub] = l.substrate ? numbers[4] : numbers[2];
    const int32_t selfheat = f.coselfheatgiven ? f.coselfheat : m.coselfheat;
    l.heating = selfheat > 0;
    const int32_t thermal = cosubnode ? 5 : 4;
    l.node[T] = !l.heating ? 0 : given > thermal ? numbers[thermal] : internalnode(ckt, f, f.tnode, "temp");
    // The drift region's node, or the series resistances' where they are outside the channel
    // (CORSRD 1 and 3) and a rough count gives them; the source's where its sheet resistance does.
    const bool outside = m.corsrd == 1 || m.corsrd == 3;
    const Geometry g = geometry(ckt, m, f);
    const double rd = roughdrainresistance(m, g);
    const double rs = m[Rsh] * f.nrs * f.nf + (outside ? m[Rs] * driftfactor(m, g.ldrift1s, g.ldrift2s) : 0);
    const bool drainnode = (outside && rd > 0) || m.cordrift == 1;
    const bool sourcenode = (outside || m.cordrift == 1) && rs > 0;
    l.node[Dp] = drainnode ? internalnode(ckt, f, f.dnode, "drain") : l.node[Dr];
    l.node[Sp] = sourcenode ? internalnode(ckt, f, f.snode, "source") : l.node[Sr];
    // The lagging charges' nodes (CONQS other than 0).
    l.lagging = m.conqs != 0;
    l.node[Qi] = l.lagging ? internalnode(ckt, f, f.qinode, "qi_nqs") : 0;
    l.node[Qb] = l.lagging ? internalnode(ckt, f, f.qbnode, "qb_nqs") : 0;
    l.used = 0;
    for (std::size_t r = 0; r < Roles; ++r) {
        const bool used = (r != Go || l.gateresistance) && (r != Bo || l.bodynetwork)
            && (r != Sub || l.substrate) && (r != T || l.heating) && ((r != Qi && r != Qb) || l.lagging);
        if (used)
            l.roles[l.used++] = r;
    }
    l.slot.fill(Roles);
    for (std::size_t k = 0; k < l.used; ++k)
        l.slot[l.roles[k]] = k;
    // The evaluation's values carry as many derivatives as the instance uses roles.
    switch (l.used) {
    case 8: l.e = Evaluated<R8>(); break;
    case 9: l.e = Evaluated<R9>(); break;
    case 10: l.e = Evaluated<R10>(); break;
    default: l.e = Evaluated<R>();
    }
    if ((l.state = ckt.models.allocstates(StateCount)) < 0)
        return fail(E_NOMEM, "out of memory for the states of %s", f.name);
    SparseMatrix& x = ckt.matrix;
    for (std::size_t j = 0; j < l.used; ++j) {
        for (std::size_t k = 0; k < l.used; ++k)
            l.cells[Roles * j + k] = x.place(l.node[l.roles[j]], l.node[l.roles[k]]);
    }
    return 0;
}

int check(IFcircuit& ckt, const Instance& f, Load& l)
{
    const Model& m = static_cast<const Model&>(*f.model);
    const char* name = f.name;
    const double kelvin = devicekelvin(ckt, false, 0, f.dtemp);
    if (m[Tnom] + 273.15 <= 0 || kelvin <= 0)
        return fail(E_BADDEVICE, "MOSFET %s: HiSIM_HV model %s has a temperature below absolute zero", name,
            m.name.c_str());
    const Geometry g = geometry(ckt, m, f);
    for (double v : { g.l, g.w, g.nf, g.m }) {
        if (!std::isfinite(v) || v <= 0)
            return fail(E_BADDEVICE, "MOSFET %s has a size or multiplier that is no positive number", name);
    }
    std::string fatal;
    size(m, g, l.size, fatal);
    if (!fatal.empty())
        return fail(E_BADDEVICE, "MOSFET %s: HiSIM_HV model %s: %s", name, m.name.c_str(), fatal.c_str());
    l.heated = heat(m, l.size, kelvin, kelvin);
    l.risenkelvin = std::numeric_limits<double>::quiet_NaN();
    l.sloped = false;
    l.model = &m;
    l.kelvin = kelvin;
    l.m = f.m;
    for (std::size_t j = 0; j < l.used; ++j) {
        for (std::size_t k = 0; k < l.used; ++k) {
            l.weights[Roles * j + k]
                = l.m * polarised(l.roles[j], m.polarity) * polarised(l.roles[k], m.polarity);
        }
    }
    l.off = f.off;
    std::copy(std::begin(f.ic), std::end(f.ic), std::begin(l.ic));
    return 0;
}

NERITH_WIDE_VECTORS [[gnu::flatten]] void loadone(const bsim::Loading& in, Load& l)
{
    const Model& m = *l.model;
    std::array<double, Roles> w {};
    const bool changed = voltages(in, l, w);
    l.gmin = m.generation == 1 ? in.gmin : 0;
    std::visit([&](auto& e) { stamp(in, l, w, e); }, l.e);
    if (changed)
        ++in.ckt.noncon;
    l.v = w;
}

void acload(const Load& l, double omega, double* real, double* imaginary)
{
    std::visit(
        [&](const auto& e) {
            for (std::size_t j = 0; j < l.used; ++j) {
                const std::size_t row = l.roles[j];
                for (std::size_t k = 0; k < l.used; ++k) {
                    const double scale = l.weights[Roles * j + k];
                    const int32_t cell = l.cells[Roles * j + k];
                    real[cell] += scale * e.leaving[row].d[k];
                    imaginary[cell] += scale * omega * e.charge[row].d[k];
                }
            }
        },
        l.e);
}

} // namespace nerith::hisimhv
