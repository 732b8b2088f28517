#pragma once

#include "engines/nerith/circuit.h"
#include "engines/nerith/devices/mos/charges.h"
#include "engines/nerith/devices/settled.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

struct IFcircuit;

// One Newton iteration of a MOSFET: its voltages, limited; its bulk junctions; the charges and
// stamps around the drain current its level gives. Written once for every level.

namespace nerith::mos {

// The states of an instance: the voltages and the halves of Meyer's capacitances of the point,
// then the charge pairs.
enum : int32_t {
    StateVbs,
    StateVgs,
    StateVds,
    HalfGs,
    HalfGd,
    HalfGb,
    Qgs,
    Qgd = Qgs + 2,
    Qgb = Qgd + 2,
    Qbd = Qgb + 2,
    Qbs = Qbd + 2,
    StateCount = Qbs + 2
};

// Matrix cells, by row and column: drain d, gate g, source s, bulk b and the internal drain dp and
// source sp. An instance without series resistances whose bulk is its source has fewer places:
// those of drain, gate and source (the Tied cells), the others unused.
enum : std::size_t { TiedGG, TiedDD, TiedSS, TiedGD, TiedGS, TiedDG, TiedDS, TiedSG, TiedSD };
enum : std::size_t {
    Dd,
    Gg,
    Ss,
    Bb,
    DpDp,
    SpSp,
    DDp,
    GB,
    GDp,
    GSp,
    SSp,
    BDp,
    BSp,
    DpSp,
    DpD,
    BG,
    DpG,
    SpG,
    SpS,
    DpB,
    SpB,
    SpDp,
    CellCount
};

// What the load loop reads and writes of an instance: the family's record of it while it is bound.
struct Load {
    const Model* model = nullptr;
    Constants c;
    bool off = false;
    double ic[3] {}; // initial vds, vgs and vbs
    bool icgiven[3] {};
    // The last iterate, in the channel's frame.
    double vbs = 0, vgs = 0, vds = 0;
    int32_t mode = 1; // -1: drain and source exchanged
    double von = 0, vdsat = 0;
    double cd = 0; // into the drain: the channel's current less the bulk-drain junction's
    double cbs = 0, cbd = 0, gbs = 0, gbd = 0, gm = 0, gds = 0, gmbs = 0;
    double capbs = 0, capbd = 0;
    double capgs = 0, capgd = 0, capgb = 0; // the gate capacitances the charges were integrated with
    // The companion of the iterate: the gate charges' conductances and the currents into the gate,
    // bulk, drain and source.
    double gcgs = 0, gcgd = 0, gcgb = 0;
    double sources[4] {};
    bool bypassed = false; // the last iteration kept the companion of the one before
    // The last iteration's gate currents were of extrapolated charges, not of its bias: the next
    // evaluates anew, as the reference does, or the point would end on that companion.
    bool extrapolated = false;
    int32_t d = 0, g = 0, s = 0, b = 0, dp = 0, sp = 0;
    int32_t state = 0;
    std::array<int32_t, CellCount> cells {}; // matrix places when bound, then entries
    bool tied = false; // the Tied cells: no series resistance, the bulk on the source
};

// The terminal voltages of an iteration, in the channel's frame.
struct Bias {
    double vbs = 0;
    double vgs = 0;
    double vds = 0;
};

// Whether a bias `now` (gate, drain and bulk against the source, and so the bulk against the drain)
// lies within the tolerances of the bias `before` (either with fields vgs, vds and vbs): a MOSFET's
// test for keeping its companion, at every level.
template <class Now, class Before> bool biassettled(const Now& now, const Before& before, const Options& o)
{
    return voltagesettled(now.vbs, before.vbs, o) && voltagesettled(now.vgs, before.vgs, o)
        && voltagesettled(now.vds, before.vds, o) && voltagesettled(now.vbs - now.vds, before.vbs - before.vds, o);
}

// Whether each voltage of the bias `now`, the bulk-drain one among them, lies within `window` of
// the bias `before` (either with fields vgs, vds and vbs).
template <class Now, class Before> bool biaswithin(const Now& now, const Before& before, double window)
{
    const double dg = now.vgs - before.vgs, dd = now.vds - before.vds, db = now.vbs - before.vbs;
    return std::fabs(dg) <= window && std::fabs(dd) <= window && std::fabs(db) <= window
        && std::fabs(db - dd) <= window;
}

// The largest magnitude of a MOSFET's terminal voltages in the solution `x`, at every level: the
// scale of their rounding.
template <class Instance> double largestvoltage(const double* x, const Instance& f)
{
    return std::max({ std::fabs(x[f.dp]), std::fabs(x[f.g]), std::fabs(x[f.sp]), std::fabs(x[f.b]) });
}

// What every instance's load reads of the circuit in one iteration.
struct Loading {
    Loading(IFcircuit& ckt, bool cubic);
    IFcircuit& ckt;
    const double* x; // the last iterate
    double* a; // the matrix entries
    double gmin;
    uint32_t mode;
    bool transient;
    bool first; // the first iteration of a transient's first point
    bool oldlimit;
    bool bypass; // an iteration where a device whose voltages stand still keeps its companion
    bool cubic; // the bulk junctions' reverse current as level 3 has it
    double slope;
    double pointwindow; // of the options
};

// The voltages the iteration starts from: the guesses of the first operating-point iteration, the
// initial conditions at the first point of a transient from them, or the last solution limited
// against the last iterate (at a new time point, against the last accepted point). True when the
// bulk junction's limiting changed one.
bool voltages(const Loading& in, const Load& f, Bias& v);

// The bulk junctions at an iterate: their currents, and in a transient their depletion.
struct Junctions {
    JunctionCurrent bs, bd;
    Depletion qbs, qbd;
};

// The bulk junctions at the bias `v`: a batch's are worked out beside its channels, their
// divisions and exponentials overlapping the channels' chains.
Junctions junctions(const Loading& in, const Load& f, const Bias& v);

// What an iteration works out of an instance before it is stamped: the bias, whether limiting
// changed it, the drain current (of the channel in the direction `v.vds` gives) and the bulk
// junctions.
struct Iterate {
    Bias v;
    bool limited = false;
    DrainCurrent ch;
    Junctions j;
};

// The rest of the iteration: the charges, the record of the iterate and the stamps.
void stamp(const Loading& in, Load& f, const Iterate& it);

// The places of the instance's cells in the matrix, once its nodes are known.
void placecells(SparseMatrix& x, Load& f);

// Stamps the companion of the last iterate.
void apply(const Loading& in, const Load& f);

// Stamps the small-signal admittance at angular frequency `omega` of the operating point the last
// iterate linearised: its conductances into the real parts, its capacitances into the imaginary.
void applyac(const Load& f, double omega, double* real, double* imaginary);

// Whether the companion of the instance's last evaluation serves the solution: every voltage, and
// the currents its linearisation predicts, moved by less than the tolerances since; or, in a
// transient, every voltage (the bulk-drain one among them) stands within the pointwindow() of it.
// A bypass comes after a point's first iteration, so that evaluation is of the same point, where
// the companion's second-order error ends with the point.
bool unchanged(const Loading& in, const Load& f);

// At a converged time point whose last iteration kept the companion: the charges and their currents
// moved along the capacitances to the solution, as the solved equations have them, and the
// voltages the next point starts its charges from.
void settlecharges(IFcircuit& ckt, Load& f);

// The drain and bulk currents the linearisation of the last iterate predicts at the solution `x`,
// in the channel's frame.
struct Prediction {
    double cd = 0;
    double cb = 0;
};
Prediction predict(const Load& f, const double* x);

// Whether the currents the last iterate's linearisation predicts at the new iterate (which Newton
// holds in the right-hand side when it asks) match the last iterate's within the tolerances.
bool settled(const IFcircuit& ckt, const Load& f);

// The first value of an instance's geometry the equations cannot take, named; null when none.
const char* unsoundgeometry(const Geometry& g);

// The bias in the channel's frame: drain and source exchanged where vds < 0.
inline Bias channelframe(const Bias& v)
{
    return v.vds >= 0 ? v : Bias { v.vbs - v.vds, v.vgs - v.vds, -v.vds };
}

// The halves of Meyer's capacitances at the bias `v` whose channel gave `ch`: the channel's source
// side is the drain's when the direction is reversed.
inline MeyerHalves halves(const Bias& v, const DrainCurrent& ch, const Scaled& at)
{
    const double vgd = v.vgs - v.vds;
    if (v.vds >= 0)
        return meyer(v.vgs, vgd, ch.von, ch.vdsat, at.phi, at.cox);
    const MeyerHalves r = meyer(vgd, v.vgs, ch.von, ch.vdsat, at.phi, at.cox);
    return { r.gd, r.gs, r.gb };
}

// One iteration of the instances of `Level`. The channels and bulk junctions of a few instances
// are worked out before any of them is stamped: each is a long chain of divisions, square roots,
// logarithms or exponentials, and side by side the processor overlaps them. A level whose channel
// comes in stages takes each stage for the batch before the next. The stamps go in in the
// instances' order, as one by one. Hot, with the rest of a Newton iteration's MOSFET and matrix
// code (newton.cpp).
template <class Level> [[gnu::hot]] void loadall(const Loading& in, std::span<Load> list)
{
    constexpr std::size_t Batch = 8;
    Iterate pending[Batch];
    for (std::size_t first = 0; first < list.size(); first += Batch) {
        const std::size_t count = std::min(Batch, list.size() - first);
        for (std::size_t k = 0; k < count; ++k) {
            Load& f = list[first + k];
            f.bypassed
                = in.bypass && !f.extrapolated && !(f.off && (in.mode & MODE_INITFIX)) && unchanged(in, f);
            if (f.bypassed)
                continue;
            Iterate& p = pending[k];
            p.limited = voltages(in, f, p.v);
            p.j = junctions(in, f, p.v);
            if constexpr (!requires { typename Level::Stages; }) {
                const Bias c = channelframe(p.v);
                p.ch = Level::current(*f.model, f.c.at, c.vgs, c.vds, c.vbs);
            }
        }
        if constexpr (requires { typename Level::Stages; }) {
            using Stages = typename Level::Stages;
            typename Stages::Bias bias[Batch];
            double root[Batch];
            for (std::size_t k = 0; k < count; ++k) {
                const Load& f = list[first + k];
                if (!f.bypassed) {
                    const Bias c = channelframe(pending[k].v);
                    Stages::surface(*f.model, f.c.at, c.vgs, c.vds, c.vbs, bias[k]);
                }
            }
            for (std::size_t k = 0; k < count; ++k) {
                const Load& f = list[first + k];
                if (!f.bypassed)
                    Stages::bias(*f.model, f.c.at, bias[k]);
            }
            // The roots the evaluated instances need, solved side by side.
            const Quartic* quartics[Batch];
            std::size_t lanes[Batch];
            double found[Batch];
            std::size_t solved = 0;
            for (std::size_t k = 0; k < count; ++k) {
                root[k] = -1;
                const Quartic* q = list[first + k].bypassed ? nullptr : Stages::quartic(bias[k]);
                if (q) {
                    quartics[solved] = q;
                    lanes[solved++] = k;
                }
            }
            Stages::roots(quartics, found, solved);
            for (std::size_t n = 0; n < solved; ++n)
                root[lanes[n]] = found[n];
            for (std::size_t k = 0; k < count; ++k) {
                const Load& f = list[first + k];
                if (!f.bypassed)
                    pending[k].ch = Stages::current(*f.model, f.c.at, bias[k], root[k]);
            }
        }
        for (std::size_t k = 0; k < count; ++k) {
            Load& f = list[first + k];
            if (f.bypassed)
                apply(in, f);
            else
                stamp(in, f, pending[k]);
        }
    }
}

} // namespace nerith::mos
