#pragma once

#include "engines/nerith/devices/dual.h"
#include "engines/nerith/devices/hisim2/constants.h"
#include "engines/nerith/devices/hisim2/smoothing.h"

// The doped layer of the depletion-mode devices (HiSIM2's and HiSIM_HV's CODEP 1): at an end of
// the channel the surface potential and the potential of the layer's neutral part solved together
// from the gate's charge balance, from the starts the layer's region gives, with the charges of
// the surface, the layer and the substrate; the bounds and blends the equations share.

namespace nerith::hisim2 {

using D = Dual<4>;

// x * top / (x^2k + top^2k)^(1/2k) for k = `order` of 2 or 4: x kept within +-top.
template <class T> T cap(const T& x, const T& top, int order)
{
    const T x2 = x * x, top2 = top * top;
    T xp(1), topp(1);
    for (int k = 0; k < order; ++k) {
        xp = xp * x2;
        topp = topp * top2;
    }
    T root = xp + topp;
    for (int k = 0; k < (order == 2 ? 2 : 3); ++k)
        root = squareroot(root);
    return x * top * (1 / root);
}

// x bounded from above by `top`, rounded over its last `delta`.
template <class X, class U, class V> auto capabove(const X& x, const U& top, const V& delta, int order)
{
    using R = decltype(x + top + delta);
    if (value(x) > value(top) - value(delta) && value(delta) >= 0)
        return R(top - delta + cap<R>(x - top + delta, R(delta), order));
    return R(x);
}

// x bounded from below by `bottom`, rounded over its first `delta`.
template <class X, class U, class V> auto capbelow(const X& x, const U& bottom, const V& delta, int order)
{
    using R = decltype(x + bottom + delta);
    if (value(x) < value(bottom) + value(delta) && value(delta) >= 0)
        return R(bottom + delta - cap<R>(bottom + delta - x, R(delta), order));
    return R(x);
}

// The layer at the temperature: its density and thickness, the substrate's density, the
// junction's built-in potential, twice the layer's Fermi potential, and the surface's constants.
struct LayerValues {
    double beta, cnst0, cnst1, nin, tndep, ndepm, nsub, vbipn, pb2n;
};

// The layer's constants: the widths of its depletions per volt (to the surface and to the
// junction from its neutral part, into the substrate from the junction) and the junction's
// potential as a share of the neutral part's.
struct Layer {
    double beta, cnst0, cnst1, nin, tndep, tn2, ndepm, nsub, vbi, pb2n;
    double qndepm, qndepmesi, qnsub, toneutral, fromneutral, twoesiqndepm, tosub, fromsub, ratio, share;
};

Layer layer(const LayerValues& v);

// The potential of the layer's neutral part at which its depletions from the surface and from the
// junction meet, by the surface potential `ps` and the junction's `pj`.
template <class T> T meeting(const Layer& k, const T& ps, const T& pj)
{
    constexpr double e2 = SiliconPermittivity * SiliconPermittivity;
    constexpr double q2 = ElementaryCharge * ElementaryCharge;
    return (4.0 * pj * pj * e2 - 8.0 * pj * e2 * ps + 4.0 * e2 * ps * ps + 4.0 * pj * k.qndepmesi * k.tn2
               + 4.0 * ps * k.qndepmesi * k.tn2 + k.ndepm * k.ndepm * q2 * k.tn2 * k.tn2)
        / (8.0 * k.qndepmesi * k.tn2);
}

// Where an end's Newton steps start and in which region the layer is.
struct Start {
    double ps = 0, pb = 0, pj = 0;
    int depmode = 0; // 1 accumulated, 2 partly depleted, 3 fully depleted from the gate
    bool full = false; // the junction alone depletes the layer through
};

// The start at an end whose neutral part sits at `base` (0 at the source, the drain voltage at the
// drain); the drain's end in inversion starts from the source's solution `source`.
Start startingpoint(const Layer& k, double vgp, double vbs, double cox, double base, const Start* source);

// An end's solution: its potentials and charges per area.
struct End {
    D ps, pb, pj;
    D qs, qn, qsdep, qsub, qbdep, qsubdep, qncur;
};

// How an end is solved: the largest Newton step of the neutral part's potential, the width over
// which the layer's depletion is bounded by its thickness, and the width over which the neutral
// part's potential is bounded by the surface's where the junction depletes the layer through.
struct EndSteps {
    double steplimit, capwidth, throughwidth;
};

// The potentials at an end by Newton's method on the balance, their derivatives by the implicit
// function; then the charges.
End solveend(const Layer& k, const Start& start, const D& vgp, const D& vbs, const D& cox, const D& floor,
    const EndSteps& steps);

// The layer's carriers per area at the source's end: in its resistive region between the
// depletions from the surface and from the junction, and in its back region at the junction.
struct LayerCarriers {
    D resistive, back;
};

// How the resistive region is bounded: the width over which the surface's depletion is held
// above nothing, the least thickness of the region and the width over which it is held there.
struct ResistiveBounds {
    double surfacewidth, least, leastwidth;
};

LayerCarriers layercarriers(
    const Layer& k, const Start& start, const End& source, const ResistiveBounds& bounds);

// The surface's drift and diffusion current's integral between the ends `source` and `drain`
// apart by `pds`, the drift's charge held above that of a surface potential `chargedelta`.
D surfacecurrent(const Layer& k, const End& source, const End& drain, const D& pds, double chargedelta);

// The drain voltage saturated at the gate's: the saturation voltage from the gate bias `vgp`
// raised by `offset`, as the layer's depletion leaves it.
D saturation(const Layer& k, double betainverse, const D& vgp, const D& vbsz, const D& cox, double offset);

// The drain voltage `vds` blended into its saturation `vsat` by DDLT.
D blend(double ddlt, const D& vds, const D& vsat);

// A region of the layer's carriers: its mobility's coefficients and its saturation (DEPMUE0 or
// DEPMUEBACK0 and the like, the phonon term at the temperature, DEPMUEPH0, DEPVMAX, DEPBB).
struct RegionMobility {
    double mue0, mue1, mphn0, mueph0, vmax, bb;
};

struct Region {
    D muun, ids;
};

// The mobility of a region with the carriers' charge `charge` per area, its field spread by
// `spread`, and the region's current over the width `weffnf` at the drift field `field`.
Region region(const RegionMobility& r, double weffnf, const D& charge, const D& spread, const D& field);

} // namespace nerith::hisim2
