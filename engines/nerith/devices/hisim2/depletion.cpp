#include "engines/nerith/devices/hisim2/depletion.h"

#include "engines/nerith/devices/hisim2/poisson.h"
#include "engines/nerith/devices/hisim2/smoothing.h"

#include <cmath>

namespace nerith::hisim2 {

namespace {

constexpr double Small = 1e-50;
constexpr int MostSteps = 150;
constexpr double Converged = 5e-13; // of the potentials' Newton steps (V)
constexpr double Offset = 1e-7; // a start's distance below a bound (V)
constexpr double DrainOffset = 2; // of the saturation voltage in the effective drain voltage (V)
constexpr double SurfaceDelta = 0.06, ChargeDelta = 0.08; // of the diffusion's surface charges (V)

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

double sign(double x)
{
    return x >= 0 ? 1 : -1;
}

// The layer's constants: the widths of its depletions per volt (to the surface and to the
// junction from its neutral part, into the substrate from the junction) and the junction's
// potential as a share of the neutral part's.
struct Layer {
    double beta, cnst0, cnst1, nin, tndep, tn2, ndepm, nsub, vbi, pb2n;
    double qndepm, qndepmesi, qnsub, toneutral, fromneutral, twoesiqndepm, tosub, fromsub, ratio, share;
};

Layer layer(const Constants& c)
{
    const DopedLayer& d = c.layer;
    Layer k {};
    k.beta = c.beta;
    k.cnst0 = c.cnst0;
    k.cnst1 = c.cnst1;
    k.nin = c.nin;
    k.tndep = d.tndep;
    k.tn2 = d.tndep * d.tndep;
    k.ndepm = d.ndepm;
    k.nsub = c.nsub;
    k.vbi = d.vbipn;
    k.pb2n = d.pb2n;
    k.qndepm = ElementaryCharge * d.ndepm;
    k.qndepmesi = ElementaryCharge * d.ndepm * SiliconPermittivity;
    k.qnsub = ElementaryCharge * c.nsub;
    k.toneutral = 2 * SiliconPermittivity / k.qndepm;
    k.fromneutral = k.qndepm / (2 * SiliconPermittivity);
    k.twoesiqndepm = 2 * SiliconPermittivity * k.qndepm;
    k.tosub = 2 * SiliconPermittivity / k.qnsub;
    k.fromsub = k.qnsub / (2 * SiliconPermittivity);
    k.ratio = d.ndepm / c.nsub;
    k.share = 1 / (1 + k.ratio);
    return k;
}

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

// The junction's potential by the neutral part's.
template <class T> T junction(const Layer& k, const T& pb, const T& vbs)
{
    return k.share * (k.ratio * pb + vbs - k.vbi);
}

// The surface's charge between the surface potential `ps` and the neutral part's `pb`:
// accumulated electrons above it, depletion and holes below.
template <class T> T surfacecharge(const Layer& k, const T& ps, const T& pb, const T& vbs)
{
    using std::exp;
    const T t1 = k.beta * (ps - pb);
    const T t2 = exp(t1);
    if (value(ps) >= value(pb))
        return -k.cnst0 * squareroot(t2 - 1.0 - t1 + 1e-15);
    const T t3 = exp(-k.beta * (ps - vbs));
    const T t4 = exp(-k.beta * (pb - vbs));
    return k.cnst0 * squareroot(t2 - 1.0 - t1 + 1e-15 + k.cnst1 * (t3 - t4));
}

// The two equations of an end: the neutral part's potential at its bound `floor` or where the
// depletions meet, and the gate's charge balanced by the surface's, the layer's and the substrate's.
template <class T> struct Balance {
    T y1, y2;
};

template <class T>
Balance<T> balance(
    const Layer& k, const T& ps, const T& pb, const T& vgp, const T& vbs, const T& cox, const T& floor)
{
    const T pj = junction(k, pb, vbs);
    const T wb = capabove(squareroot(k.toneutral * capbelow(pb - pj, 0.0, 0.1, 2)), k.tndep, 1e-8, 2);
    const T wsub = squareroot(k.tosub * (pj - vbs + k.vbi));
    const T y1 = pb - capabove(meeting(k, ps, pj), floor, 0.12, 4);
    const T y2 = cox * (vgp - ps) + surfacecharge(k, ps, pb, vbs) + wb * k.qndepm - wsub * k.qnsub;
    return { y1, y2 };
}

// Where an end's Newton steps start and in which region the layer is.
struct Start {
    double ps = 0, pb = 0, pj = 0;
    int depmode = 0; // 1 accumulated, 2 partly depleted, 3 fully depleted from the gate
    bool full = false; // the junction alone depletes the layer through
};

// The neutral part's potential moved until the depletions from the surface at `ps` and from the
// junction just meet (their widths summing to TNDEP), by at most `steps` + 1 Newton steps; where
// `moving`, `ps` follows it by the depletion's quadratic guess of coefficients `afact`, `bfact`.
struct Meet {
    double ps, pb, pj;
};

Meet meet(const Layer& k, Meet at, double vgp, double vbs, double afact, double bfact, bool moving,
    double psbmax, int steps, double tolerance)
{
    using std::sqrt;
    double ws = sqrt(k.toneutral * (at.pb - at.ps));
    double wb = sqrt(k.toneutral * (at.pb - at.pj));
    // Not where the depletion from the surface has no width (its guess above the neutral part).
    if (!(ws + wb > k.tndep))
        return at;
    double old = at.pb;
    for (int step = 0; step <= steps; ++step) {
        const double y0 = ws + wb - k.tndep;
        const double slope = SiliconPermittivity / k.qndepm / ws
            + SiliconPermittivity / k.qndepm * (1.0 - (k.ndepm / k.nsub) / (1.0 + k.ratio)) / wb;
        if (std::fabs(y0 / slope) > 0.5)
            at.pb -= 0.5 * sign(y0 / slope);
        else
            at.pb -= y0 / slope;
        if (at.pb - vbs + k.vbi < Epsilon)
            at.pb = vbs - k.vbi + Epsilon;
        bool done = false;
        if (moving) {
            const double cfact = afact * vgp * vgp - k.beta * at.pb;
            const double t1 = bfact * bfact - 4.0 * afact * cfact;
            at.ps = t1 > 0 ? (-bfact + sqrt(t1)) / 2.0 / afact : -bfact / 2.0 / afact;
            if (at.ps > psbmax)
                at.ps = psbmax;
            if (at.ps > at.pb) {
                at.ps = at.pb - Offset;
                done = true;
            }
        }
        ws = sqrt(k.toneutral * (at.pb - at.ps));
        at.pj = (k.ratio * at.pb + vbs - k.vbi) / (1.0 + k.ratio);
        wb = sqrt(k.toneutral * (at.pb - at.pj));
        if (std::fabs(at.pb - old) <= tolerance)
            done = true;
        old = at.pb;
        if (done)
            break;
    }
    return at;
}

// The start at an end whose neutral part sits at `base` (0 at the source, the drain voltage at the
// drain); the drain's end in inversion starts from the source's solution `source`.
Start startingpoint(const Layer& k, double vgp, double vbs, double cox, double base, const Start* source)
{
    using std::log;
    using std::sqrt;
    Start s;
    const double wbsub = sqrt(k.toneutral * k.nsub / (k.nsub + k.ndepm) * (base - vbs + k.vbi));
    s.full = wbsub > k.tndep;
    double vgp0 = base, vgp1 = base, psbmax = base, pb = 0, pj = 0, pjacc = 0, ps = 0;
    if (s.full) {
        // The gate voltage at which the surface comes to flat band over the layer depleted
        // through from the junction, by Newton steps on it and the junction's potential.
        pb = base;
        pj = pb - k.fromneutral * k.tn2;
        double oldv = vgp0, oldj = pj;
        for (int step = 0; step <= MostSteps; ++step) {
            const Dual<1> cap
                = capabove(Dual<1>::variable(sqrt(k.toneutral * (pb - pj)), 0), k.tndep, 1e-8, 2);
            const double wb = cap.v;
            const double wsub = sqrt(k.tosub * (pj - vbs + k.vbi));
            const double y1 = cox * (vgp0 - pb) + wb * k.qndepm - wsub * k.qnsub;
            const double y12 = -SiliconPermittivity / wb * cap.d[0] - SiliconPermittivity / wsub;
            const double y2 = pj - k.share * (k.ratio * pb + vbs - k.vbi);
            const double det = cox;
            const double dv = 1 / det * y1 + -y12 / det * y2, dj = cox / det * y2;
            if (std::fabs(dv) > 0.5) {
                vgp0 -= 0.5 * sign(dv);
                pj -= 0.5 * sign(dj);
            } else {
                vgp0 -= dv;
                pj -= dj;
            }
            if (std::fabs(vgp0 - oldv) <= Converged && std::fabs(pj - oldj) <= Converged)
                break;
            oldv = vgp0;
            oldj = pj;
        }
        pjacc = pj;
        const double wsub = k.tndep * k.ratio;
        pj = k.fromsub * wsub * wsub + vbs - k.vbi;
        pb = pj + k.fromneutral * k.tn2;
        ps = psbmax = vgp1 = pb;
        s.depmode = vgp > vgp0 ? 1 : vgp > vgp1 ? 3 : 2;
    } else {
        const double wsub = wbsub * k.ratio;
        pj = k.fromsub * wsub * wsub + vbs - k.vbi;
        pb = k.fromneutral * wbsub * wbsub + pj;
        pjacc = pj;
        s.depmode = vgp > vgp0 ? 1 : 2;
    }
    const double t1 = k.twoesiqndepm * (psbmax - (-k.pb2n + vbs));
    const double vthn = t1 > 0 ? -k.pb2n + vbs - sqrt(t1) / cox : -k.pb2n + vbs;

    const double afact = cox * cox / k.cnst0 / k.cnst0;
    if (vgp > vgp0) {
        // Accumulation.
        s.pj = pjacc;
        s.pb = base;
        s.ps = log(afact * vgp * vgp) / (k.beta + 2.0 / vgp) + base;
        if (s.ps < base + Offset)
            s.ps = base + Offset;
        return s;
    }
    if (vgp > vgp1) {
        s = { ps, pb, pj, s.depmode, s.full };
        return s;
    }
    if (vgp > vthn) {
        // Depletion from the surface.
        const double bfact = -2.0 * afact * vgp + k.beta;
        const double cfact = afact * vgp * vgp - k.beta * pb;
        double start = (-bfact + sqrt(bfact * bfact - 4.0 * afact * cfact)) / 2.0 / afact;
        const double below = source ? Offset : 1e3 * Converged;
        if (start > psbmax - below)
            start = psbmax - below;
        const Meet at = meet(k, { start, pb, pj }, vgp, vbs, afact, bfact, true, psbmax, MostSteps, 1e-8);
        s.ps = at.ps;
        s.pb = at.pb;
        s.pj = at.pj;
        return s;
    }
    // Inversion: the drain's end from the source's.
    if (source) {
        s.ps = source->ps;
        s.pb = source->pb;
        s.pj = source->pj;
        return s;
    }
    const double afact3 = afact / k.nin / k.nin * k.ndepm * k.ndepm / std::exp(k.beta * vbs);
    const double start = log(afact3 * vgp * vgp) / (-k.beta + 2.0 / vgp);
    const Meet at = meet(k, { start, pb, pj }, vgp, vbs, afact, 0, false, psbmax, 20, 1e-5);
    s.ps = at.ps;
    s.pb = at.pb;
    s.pj = at.pj;
    return s;
}

// An end's solution: its potentials and charges per area.
struct End {
    D ps, pb, pj;
    D qs, qn, qsdep, qsub, qbdep, qsubdep, qncur;
};

// The potentials at an end by Newton's method on the balance from `start` with steps limited to
// `steplimit`, their derivatives by the implicit function; then the charges, the layer's width
// bounded over `capwidth`.
End solveend(const Layer& k, const Start& start, const D& vgp, const D& vbs, const D& cox, const D& floor,
    double steplimit, double capwidth)
{
    using S = Dual<2>;
    using std::exp;
    double ps = start.ps, pb = start.pb;
    double rev[2][2] {};
    for (int step = 0; step <= MostSteps; ++step) {
        const Balance<S> b
            = balance(k, S::variable(ps, 0), S::variable(pb, 1), S(vgp.v), S(vbs.v), S(cox.v), S(floor.v));
        const double det = b.y1.d[0] * b.y2.d[1] - b.y2.d[0] * b.y1.d[1];
        rev[0][0] = b.y2.d[1] / det;
        rev[0][1] = -b.y1.d[1] / det;
        rev[1][0] = -b.y2.d[0] / det;
        rev[1][1] = b.y1.d[0] / det;
        const double dps = rev[0][0] * b.y1.v + rev[0][1] * b.y2.v;
        const double dpb = rev[1][0] * b.y1.v + rev[1][1] * b.y2.v;
        const double oldps = ps, oldpb = pb;
        if (std::fabs(dpb) > steplimit) {
            ps -= steplimit * sign(dps);
            pb -= steplimit * sign(dpb);
        } else {
            ps -= dps;
            pb -= dpb;
        }
        if (std::fabs(ps - oldps) <= Converged && std::fabs(pb - oldpb) <= Converged)
            break;
    }
    const Balance<D> by = balance(k, D(ps), D(pb), vgp, vbs, cox, floor);
    End e;
    e.ps = D(ps);
    e.pb = D(pb);
    for (std::size_t j = 0; j < 4; ++j) {
        e.ps.d[j] = -(rev[0][0] * by.y1.d[j] + rev[0][1] * by.y2.d[j]);
        e.pb.d[j] = -(rev[1][0] * by.y1.d[j] + rev[1][1] * by.y2.d[j]);
    }
    const bool through = start.full && start.depmode != 2;
    if (through)
        e.pb = capabove(e.pb, e.ps, 0.04, 2);
    e.pj = junction(k, e.pb, vbs);
    e.qs = surfacecharge(k, e.ps, e.pb, vbs);
    D wb;
    if (e.ps.v >= e.pb.v) {
        wb = squareroot(k.toneutral * (e.pb - e.pj));
        e.qn = e.qs;
    } else {
        if (!through) {
            const D t1 = k.beta * (e.ps - e.pb);
            const D holes = k.cnst1 * (exp(-k.beta * (e.ps - vbs)) - exp(-k.beta * (e.pb - vbs)));
            e.qsub = k.cnst0 * squareroot(-t1 + holes) - k.cnst0 * squareroot(-t1);
            e.qsdep = k.cnst0 * squareroot(exp(t1) - 1.0 - t1 + 1e-15);
        }
        wb = squareroot(k.toneutral * capbelow(e.pb - e.pj, 0.0, 0.1, 2));
    }
    e.qbdep = capabove(wb, k.tndep, capwidth, 2) * k.qndepm;
    e.qsubdep = -squareroot(k.tosub * (e.pj - vbs + k.vbi)) * k.qnsub;
    const D t2 = capbelow(e.ps - floor, 0.0, SurfaceDelta, 2);
    e.qncur = -k.cnst0 * squareroot(exp(k.beta * t2) - 1.0 - k.beta * t2);
    return e;
}

// The drain voltage saturated at the gate's: the saturation voltage from the gate bias `vgp`
// raised by `offset`, as the layer's depletion leaves it.
D saturation(const Layer& k, const Constants& c, const D& vgp, const D& vbsz, const D& cox, double offset)
{
    const D t2 = k.qndepmesi / (cox * cox);
    const D t4 = 1.0 + 2.0 / t2 * (vgp + offset - c.betainverse - vbsz);
    const D t9 = capbelow(t4, 0.0, 2.0, 2) + Small;
    return vgp + offset + t2 * (1.0 - squareroot(t9));
}

// The drain voltage `vds` blended into its saturation `vsat` by DDLT.
D blend(const Constants& c, const D& vds, const D& vsat)
{
    const D t1 = vds / vsat;
    const D t3 = 1.0 + power(t1, c.ddlt - 1.0) * t1;
    return vds / (power(t3, 1.0 / c.ddlt - 1.0) * t3);
}

// The mobility of a region of the layer with the carriers' charge `charge` per area, and the
// region's current at the drift field `field`.
struct Region {
    D muun, ids;
};

Region region(const Model& m, const Constants& c, const D& charge, const D& pdsz, const D& field, double mue0,
    double mue1)
{
    const DopedLayer& d = c.layer;
    const D eeff = charge / (1.0 + pdsz * c.ninvd);
    const D rns = charge / (ElementaryCharge * 1e4);
    const D scattering
        = 1.0 / (mue0 + mue1 * rns / 1e11) + d.mphn0 * (power(eeff, m[Depmueph0] - 1.0) * eeff);
    Region r;
    r.muun = 1.0 / scattering / 1e4;
    const D t1 = r.muun * field / d.vmax + Small;
    const D mu = r.muun / power(1.0 + power(t1, m[Depbb]), 1.0 / m[Depbb]);
    r.ids = c.weffnf * charge * mu * field;
    return r;
}

} // namespace

Solution depletionmode(const Model& m, const Constants& c, Solution s)
{
    const Layer k = layer(c);
    const D vgp = s.vgp + Epsilon * 1e7;
    s.vgp = vgp;
    const D vbs = s.vbs, cox = s.cox;

    // The source's end, and the layer's resistive and back regions there.
    const Start start0 = startingpoint(k, vgp.v, vbs.v, cox.v, 0, nullptr);
    const End source = solveend(k, start0, vgp, vbs, cox, D(), 0.5, 5e-8);
    D resistive, back;
    {
        const D wb = capabove(
            squareroot(k.toneutral * capbelow(source.pb - source.pj, 0.0, 0.1, 2)), k.tndep, 1e-8, 2);
        const D ws = squareroot(k.toneutral * capbelow(source.pb - source.ps, 0.0, 0.1, 2));
        resistive = capbelow(k.tndep - wb - ws, 1e-20, 1e-14, 2) * k.qndepm;
        const D top = start0.full && start0.depmode != 2
            ? capabove(source.ps, 0.0, 0.8, 2)
            : capabove(meeting(k, source.ps, source.pj), 0.0, 0.8, 2);
        back = ElementaryCharge * k.ndepm * exp(k.beta * (top - 0.0)) * wb;
    }

    // The drain's end, at the drain voltage made effective and bounded by the gate's.
    const D vdsorg = s.vds;
    D vds = vdsorg;
    if (vds.v > 1e-3) {
        const D vdseff
            = blend(c, vds, capbelow(saturation(k, c, vgp, s.vbsz, cox, DrainOffset), 0.3, 0.2, 4));
        const D vgpp = capbelow(vgp, 0.0, 0.5, 2);
        vds = capabove(vdseff, vgpp, vgpp * 0.8, 2);
    }
    End drain = source;
    if (vds.v >= 0) {
        const Start at0 { source.ps.v, source.pb.v, source.pj.v };
        const Start startl = startingpoint(k, vgp.v, vbs.v, cox.v, vds.v, &at0);
        drain = solveend(k, startl, vgp, vbs, cox, vds, 0.2, 1e-8);
    }

    s.ps0 = source.ps;
    s.psl = drain.ps;
    s.pds = drain.ps - source.ps + Epsilon;
    if (s.pds.v < 0) {
        s.pds = D();
    } else {
        const double qndelta
            = k.cnst0 * std::sqrt(std::exp(k.beta * ChargeDelta) - 1.0 - k.beta * ChargeDelta);
        const D drift = capbelow(-(source.qs + drain.qs), 0.0, qndelta, 2);
        s.idd = k.beta * drift / 2.0 * s.pds + -(-drain.qncur + source.qncur);
    }

    // The channel's mobility at the surface's carriers.
    const double* p = c.p;
    s.lch = D(c.leff);
    const D qsurface = -source.qncur;
    const D pdsz = squareroot(s.pds * s.pds + m[Vzadd0]) - std::sqrt(m[Vzadd0]);
    const D eeff = c.ninvoesi / 1e2 * qsurface / (1.0 + pdsz * c.ninvd);
    const D rns = qsurface / (ElementaryCharge * 1e4);
    const D scattering = 1.0 / (c.muecb0 + c.muecb1 * rns / 1e11)
        + c.mphn0 * (power(eeff, m[Mueph0] - 1.0) * eeff) + power(eeff, c.muesr - 1.0) * eeff / p[Muesr1];
    const D muun = 1.0 / scattering / 1e4;
    const Drift d = drift(m, c, s.idd, qsurface, s.lch, muun);
    s.ey = d.ey;
    s.mu = d.mu;

    // The layer's resistive and back regions at the drain voltage saturated by DEPVDSEF1, DEPVDSEF2
    // and DEPLEAK.
    D vdseff0 = vdsorg;
    if (vdsorg.v > 1e-3) {
        const D vsat = saturation(k, c, vgp, s.vbsz, cox, c.layer.vdsef1) * c.layer.vdsef2;
        vdseff0 = blend(c, vdsorg, capbelow(vsat, c.layer.leak, 1.0, 4) + Epsilon);
    }
    const D field = vdseff0 / s.lch;
    const Region res = region(m, c, resistive, pdsz, field, c.layer.mue0, c.layer.mue1);
    const Region bac = region(m, c, back, pdsz, field, c.layer.mueback0, c.layer.mueback1);
    s.muun = bac.muun;

    s.betawl = c.weffnf * c.betainverse / s.lch;
    s.ids = s.betawl * s.idd * s.mu + res.ids + bac.ids;
    s.ids = s.ids + extraconduction(m, c, { vdsorg, s.vdsz, s.vbsz, s.ps0, s.pds, cox, s.mu, s.betawl });
    if (c.drainshare > 0)
        s.ids = s.ids / (1 + c.drainshare * s.ids / (vdsorg + Small));

    s.qbu = -0.5 * (source.qsub + drain.qsub + source.qsubdep + drain.qsubdep);
    s.qiu = -0.5 * (source.qn + drain.qn + source.qsdep + drain.qsdep + source.qbdep + drain.qbdep);
    s.qiunoise = -0.5 * (source.qn + drain.qn);
    s.qdrat = D(0.5);
    s.qn0 = -source.qn;
    s.noqi = s.qn0.v < Small;
    return s;
}

} // namespace nerith::hisim2
