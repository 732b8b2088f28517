#pragma once

#include "engines/nerith/devices/family.h"
#include "engines/nerith/devices/soishared.h"

#include <cstddef>
#include <cstdint>

// The start of an SOI level's iteration: the voltages it starts from where the mode sets them, the
// node voltages held within a step of the last iterate's, and the record of the point for the next.
// A level's voltages `v` are vbs, vgs, vds, ves and, where it has a body contact, vps (polarity
// folded in, against the inner source), then the temperature's rise; its states from the device's
// first on hold them in that order but for the rise, then the back gate's node voltage and the rise.
// `Hot` keeps the last iterate's node voltages vg, vd, vs, ve (vp) and voltages vbs, vgs, vds, ves
// (vps), with the initial conditions `ic` as the card orders them: vds, vgs, vbs, ves (vps).

namespace nerith::soi {

// A node's change per iteration, and the body voltage's, is held to these (V).
inline constexpr double NodeStep = 3.0;
inline constexpr double BodyStep = 0.2;

// Whether a level of `N` start values has a body contact.
template <std::size_t N> inline constexpr bool HasContact = N == 6;

// Sets `v` (but the rise) and the node voltages the next limiting compares with where the mode
// gives them: the last point's when the small signal or the transient starts, `body()` the body's
// there; the initial conditions at the first iteration, or a gate drive of the size-dependent VTH0
// (`Vth0` of `h.c.p`) and a tenth of a volt where they are all nil; none for a device held off; the
// extrapolated ones at the transient's predicted point. False where the solution gives them.
template <std::size_t Vth0, class Hot, std::size_t N, class Body>
bool startvoltages(IFcircuit& ckt, Hot& h, double (&v)[N], Body body)
{
    constexpr bool contact = HasContact<N>;
    const double type = h.model->polarity;
    const uint32_t mode = ckt.mode;
    if (mode & (MODE_INITSMSIG | MODE_INITTRAN)) {
        v[0] = body();
        v[1] = h.vgs;
        v[2] = h.vds;
        v[3] = h.ves;
        if constexpr (contact)
            v[4] = h.vps;
        return true;
    }
    if ((mode & MODE_INITJCT) && !h.off) {
        v[2] = type * h.ic[0];
        v[1] = type * h.ic[1];
        v[0] = type * h.ic[2];
        v[3] = type * h.ic[3];
        h.vg = h.vd = h.vs = h.ve = 0;
        if constexpr (contact) {
            v[4] = type * h.ic[4];
            h.vp = 0;
        }
        if (v[2] == 0 && v[1] == 0 && v[0] == 0) {
            v[1] = type * 0.1 + h.c.p[Vth0];
            v[2] = v[3] = 0;
            if constexpr (contact)
                v[4] = 0;
        }
        return true;
    }
    if ((mode & (MODE_INITJCT | MODE_INITFIX)) && h.off) {
        for (std::size_t k = 0; k + 1 < N; ++k)
            v[k] = 0;
        h.vg = h.vd = h.vs = h.ve = 0;
        if constexpr (contact)
            h.vp = 0;
        return true;
    }
    if (mode & MODE_INITPRED) {
        double last = 0;
        for (std::size_t k = 0; k + 1 < N; ++k)
            v[k] = extrapolatestate(ckt, h.state + static_cast<int32_t>(k), last);
        const double ve = extrapolatestate(ckt, h.state + static_cast<int32_t>(N - 1), last);
        h.vs = ve - type * v[3];
        h.vg = type * v[1] + h.vs;
        h.vd = type * v[2] + h.vs;
        if constexpr (contact)
            h.vp = type * v[4] + h.vs;
        h.ve = ve;
        return true;
    }
    return false;
}

// The node voltages of the solution `x` held within NodeStep of the last iterate's and kept for the
// next, and `v` (but the rise) from them; vbs from the body's node `body` as it stands, for the
// level to limit. `limited` is set when a node had to be held. `Terminal` names the block's rows
// D, G, S, E (and P).
template <class Terminal, class Hot, std::size_t N>
void limitnodes(const double* x, Hot& h, double (&v)[N], int32_t body, bool& limited)
{
    const double type = h.model->polarity;
    h.vg = limitstep(x[h.node[Terminal::G]], h.vg, NodeStep, limited);
    h.vd = limitstep(x[h.node[Terminal::D]], h.vd, NodeStep, limited);
    h.vs = limitstep(x[h.node[Terminal::S]], h.vs, NodeStep, limited);
    h.ve = limitstep(x[h.node[Terminal::E]], h.ve, NodeStep, limited);
    v[0] = type * (x[body] - x[h.node[Terminal::S]]);
    if constexpr (HasContact<N>) {
        h.vp = limitstep(x[h.node[Terminal::P]], h.vp, NodeStep, limited);
        v[4] = type * (h.vp - h.vs);
    }
    v[1] = type * (h.vg - h.vs);
    v[3] = type * (h.ve - h.vs);
    v[2] = type * (h.vd - h.vs);
}

// Keeps the point `v` as the last iterate's and in the states.
template <class Hot, std::size_t N> void keeppoint(IFcircuit& ckt, Hot& h, const double (&v)[N])
{
    double* now = ckt.states[0].data() + h.state;
    for (std::size_t k = 0; k + 1 < N; ++k)
        now[k] = v[k];
    now[N - 1] = h.ve;
    now[N] = v[N - 1];
    h.vbs = v[0];
    h.vgs = v[1];
    h.vds = v[2];
    h.ves = v[3];
    if constexpr (HasContact<N>)
        h.vps = v[4];
    h.heat.rise = v[N - 1];
}

} // namespace nerith::soi
