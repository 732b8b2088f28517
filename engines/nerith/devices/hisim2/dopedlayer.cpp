/*
 * Solves the doped layer of a depletion-mode channel one end at a time. `layer` precomputes the
 * charge densities and depletion widths per volt that the other routines read. `startingpoint`
 * picks the region and a first guess, refining depleted guesses with `meet`. `solveend` then runs
 * two-variable Newton steps on the gate's charge balance, differentiates the result by the
 * implicit function and derives the charges. `layercarriers`, `surfacecurrent`, `saturation`,
 * `blend` and `region` turn an end's solution into the carriers, currents and effective voltages
 * the caller combines.
 */
#include "engines/nerith/devices/hisim2/dopedlayer.h"

#include "engines/nerith/devices/hisim2/poisson.h"

#include <cmath>

namespace nerith::hisim2 {

namespace {

constexpr double Small = 1e-50;
// The Newton loops of the start and of an end run at most MostSteps + 1 times and keep their last
// iterate if not converged.
constexpr int MostSteps = 150;
constexpr double Converged = 5e-13; // of the potentials' Newton steps (V)
constexpr double Offset = 1e-7; // a start's distance below a bound (V)
constexpr double SurfaceDelta = 0.06; // of the diffusion's surface charge (V)

double sign(double x)
{
    // Zero gives +1, not 0.
    return x >= 0 ? 1 : -1;
}

// The junction's potential by the neutral part's.
template <class T> T junction(const Layer& k, const T& pb, const T& vbs)
{
    // Charge neutrality splits the voltage between layer and substrate by their dopings. With
    // NDEPM equal to the substrate's density, share is 0.5 and pj = 0.5 (pb + vbs - vbi).
    return k.share * (k.ratio * pb + vbs - k.vbi);
}

// The surface's charge between the surface potential `ps` and the neutral part's `pb`:
// accumulated electrons above it, depletion and holes below.
template <class T> T surfacecharge(const Layer& k, const T& ps, const T& pb, const T& vbs)
{
    using std::exp;
    const T t1 = k.beta * (ps - pb);
    const T t2 = exp(t1);
    // At or above the neutral part the surface holds accumulated electrons, a negative charge. The
    // 1e-15 keeps the root's argument above zero at ps = pb, where its derivative would divide by
    // zero.
    if (value(ps) >= value(pb))
        return -k.cnst0 * squareroot(t2 - 1.0 - t1 + 1e-15);
    const T t3 = exp(-k.beta * (ps - vbs));
    const T t4 = exp(-k.beta * (pb - vbs));
    // Below it, the cnst1 term adds the surface's holes relative to those at the neutral part's
    // potential.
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
    // Zero when pb sits where the depletions meet, but never above `floor`, rounded over 0.12 V.
    // The floor is 0 at the source and the drain voltage at the drain.
    const T y1 = pb - capabove(meeting(k, ps, pj), floor, 0.12, 4);
    // The gate's charge, the surface's and the layer's depletion (its width capped at TNDEP)
    // against the substrate's depletion; zero at balance.
    const T y2 = cox * (vgp - ps) + surfacecharge(k, ps, pb, vbs) + wb * k.qndepm - wsub * k.qnsub;
    return { y1, y2 };
}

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
        // The derivative of the widths' sum by pb, with pj moving as the junction's share of it.
        const double slope = SiliconPermittivity / k.qndepm / ws
            + SiliconPermittivity / k.qndepm * (1.0 - (k.ndepm / k.nsub) / (1.0 + k.ratio)) / wb;
        // Steps over 0.5 V are cut to 0.5 V in their direction.
        if (std::fabs(y0 / slope) > 0.5)
            at.pb -= 0.5 * sign(y0 / slope);
        else
            at.pb -= y0 / slope;
        // Keeps pb - vbs + vbi above Epsilon.
        if (at.pb - vbs + k.vbi < Epsilon)
            at.pb = vbs - k.vbi + Epsilon;
        bool done = false;
        if (moving) {
            // The surface potential follows pb as the larger root of afact ps^2 + bfact ps +
            // cfact. With no real root, the vertex -bfact / 2afact is taken.
            const double cfact = afact * vgp * vgp - k.beta * at.pb;
            const double t1 = bfact * bfact - 4.0 * afact * cfact;
            at.ps = t1 > 0 ? (-bfact + sqrt(t1)) / 2.0 / afact : -bfact / 2.0 / afact;
            if (at.ps > psbmax)
                at.ps = psbmax;
            // A surface above the neutral part ends the search just below it.
            if (at.ps > at.pb) {
                at.ps = at.pb - Offset;
                done = true;
            }
        }
        ws = sqrt(k.toneutral * (at.pb - at.ps));
        // Same as `junction`, since share is 1 / (1 + ratio).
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

} // namespace

Layer layer(const LayerValues& v)
{
    // Built once per solve. For example, NDEPM of 1e23 /m3 gives qndepm of about 1.6e4 C/m3 and
    // toneutral of about 1.29e-14 m2/V, a depletion of about 114 nm at 1 V; fromneutral turns a
    // squared width back into volts.
    Layer k {};
    k.beta = v.beta;
    k.cnst0 = v.cnst0;
    k.cnst1 = v.cnst1;
    k.nin = v.nin;
    k.tndep = v.tndep;
    k.tn2 = v.tndep * v.tndep;
    k.ndepm = v.ndepm;
    k.nsub = v.nsub;
    k.vbi = v.vbipn;
    k.pb2n = v.pb2n;
    k.qndepm = ElementaryCharge * v.ndepm;
    k.qndepmesi = ElementaryCharge * v.ndepm * SiliconPermittivity;
    k.qnsub = ElementaryCharge * v.nsub;
    k.toneutral = 2 * SiliconPermittivity / k.qndepm;
    k.fromneutral = k.qndepm / (2 * SiliconPermittivity);
    k.twoesiqndepm = 2 * SiliconPermittivity * k.qndepm;
    k.tosub = 2 * SiliconPermittivity / k.qnsub;
    k.fromsub = k.qnsub / (2 * SiliconPermittivity);
    k.ratio = v.ndepm / v.nsub;
    k.share = 1 / (1 + k.ratio);
    return k;
}

Start startingpoint(const Layer& k, double vgp, double vbs, double cox, double base, const Start* source)
{
    using std::log;
    using std::sqrt;
    Start s;
    // The junction's depletion width into the layer at `base`, its built-in voltage split by the
    // dopings. Past TNDEP, the junction alone depletes the layer through.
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
            // Both unknowns move 0.5 V in their directions when the gate step exceeds 0.5 V.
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
        // Fully depleted: by charge balance the substrate's width is TNDEP x NDEPM / NSUB, and pb
        // sits the whole layer's depletion above pj. This pb is also the surface's bound psbmax
        // and vgp1.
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
        // Here vgp0 and vgp1 both stay at `base`, so only the accumulated or partly depleted
        // regions apply, and the branch at vgp > vgp1 below is never reached.
        s.depmode = vgp > vgp0 ? 1 : 2;
    }
    // The gate bias below which the start is taken as inverted. Without a positive argument, the
    // root term is dropped.
    const double t1 = k.twoesiqndepm * (psbmax - (-k.pb2n + vbs));
    const double vthn = t1 > 0 ? -k.pb2n + vbs - sqrt(t1) / cox : -k.pb2n + vbs;

    const double afact = cox * cox / k.cnst0 / k.cnst0;
    if (vgp > vgp0) {
        // Accumulation.
        s.pj = pjacc;
        s.pb = base;
        // Accumulation's guess puts ps roughly log(afact vgp^2) / beta above `base`, never less
        // than Offset above it.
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
        // The drain's start stays Offset (1e-7 V) below the bound; the source's stays only 5e-10 V
        // below it.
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
    // ps stays fixed at this guess while `meet` moves only pb, in at most 21 steps to 1e-5 V.
    const double start = log(afact3 * vgp * vgp) / (-k.beta + 2.0 / vgp);
    const Meet at = meet(k, { start, pb, pj }, vgp, vbs, afact, 0, false, psbmax, 20, 1e-5);
    s.ps = at.ps;
    s.pb = at.pb;
    s.pj = at.pj;
    return s;
}

End solveend(const Layer& k, const Start& start, const D& vgp, const D& vbs, const D& cox, const D& floor,
    const EndSteps& steps)
{
    using S = Dual<2>;
    using std::exp;
    // ps and pb are solved as plain numbers, with Dual<2> giving the 2x2 Jacobian; rev keeps its
    // inverse from the last step for the derivatives below.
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
        // When the pb step exceeds the limit, both potentials move by the limit in their steps'
        // directions.
        if (std::fabs(dpb) > steps.steplimit) {
            ps -= steps.steplimit * sign(dps);
            pb -= steps.steplimit * sign(dpb);
        } else {
            ps -= dps;
            pb -= dpb;
        }
        if (std::fabs(ps - oldps) <= Converged && std::fabs(pb - oldpb) <= Converged)
            break;
    }
    // Re-evaluated with the four inputs' derivatives at the solution. By the implicit function,
    // d(ps, pb) = -J^-1 dy, using the last step's inverse Jacobian.
    const Balance<D> by = balance(k, D(ps), D(pb), vgp, vbs, cox, floor);
    End e;
    e.ps = D(ps);
    e.pb = D(pb);
    for (std::size_t j = 0; j < 4; ++j) {
        e.ps.d[j] = -(rev[0][0] * by.y1.d[j] + rev[0][1] * by.y2.d[j]);
        e.pb.d[j] = -(rev[1][0] * by.y1.d[j] + rev[1][1] * by.y2.d[j]);
    }
    // Outside the partly depleted region of a through-depleted layer, pb is held at most at ps,
    // rounded over throughwidth.
    const bool through = start.full && start.depmode != 2;
    if (through)
        e.pb = capabove(e.pb, e.ps, steps.throughwidth, 2);
    e.pj = junction(k, e.pb, vbs);
    e.qs = surfacecharge(k, e.ps, e.pb, vbs);
    D wb;
    // With the surface at or above the neutral part, all the surface's charge is electrons, so qn
    // equals qs.
    if (e.ps.v >= e.pb.v) {
        wb = squareroot(k.toneutral * (e.pb - e.pj));
        e.qn = e.qs;
    } else {
        // Through-depleted layers with the surface below the neutral part leave qsub, qsdep and qn
        // as End constructs them.
        if (!through) {
            const D t1 = k.beta * (e.ps - e.pb);
            const D holes = k.cnst1 * (exp(-k.beta * (e.ps - vbs)) - exp(-k.beta * (e.pb - vbs)));
            // The holes' charge is the root with the holes' term minus the root without it.
            e.qsub = k.cnst0 * squareroot(-t1 + holes) - k.cnst0 * squareroot(-t1);
            e.qsdep = k.cnst0 * squareroot(exp(t1) - 1.0 - t1 + 1e-15);
        }
        wb = squareroot(k.toneutral * capbelow(e.pb - e.pj, 0.0, 0.1, 2));
    }
    // The layer's depletion charge uses a width capped at TNDEP over capwidth; the substrate's
    // charge is negative.
    e.qbdep = capabove(wb, k.tndep, steps.capwidth, 2) * k.qndepm;
    e.qsubdep = -squareroot(k.tosub * (e.pj - vbs + k.vbi)) * k.qnsub;
    // The current-carrying electrons come from the surface's rise above `floor`. That rise is held
    // above zero over SurfaceDelta (0.06 V), keeping the charge nonzero.
    const D t2 = capbelow(e.ps - floor, 0.0, SurfaceDelta, 2);
    e.qncur = -k.cnst0 * squareroot(exp(k.beta * t2) - 1.0 - k.beta * t2);
    return e;
}

LayerCarriers layercarriers(
    const Layer& k, const Start& start, const End& source, const ResistiveBounds& bounds)
{
    const D wb
        = capabove(squareroot(k.toneutral * capbelow(source.pb - source.pj, 0.0, 0.1, 2)), k.tndep, 1e-8, 2);
    const D ws = squareroot(k.toneutral * capbelow(source.pb - source.ps, 0.0, bounds.surfacewidth, 2));
    LayerCarriers c;
    // What TNDEP leaves between the two depletions, held above `least` over `leastwidth`, times
    // the layer's charge density.
    c.resistive = capbelow(k.tndep - wb - ws, bounds.least, bounds.leastwidth, 2) * k.qndepm;
    // The surface potential where the junction depletes the layer through outside the partly
    // depleted region; else where the depletions meet. Either is bounded above by 0 over 0.8 V.
    const D top = start.full && start.depmode != 2 ? capabove(source.ps, 0.0, 0.8, 2)
                                                   : capabove(meeting(k, source.ps, source.pj), 0.0, 0.8, 2);
    // The back region's carriers grow as exp(beta top), times the layer's density and its
    // junction-side depletion width.
    c.back = ElementaryCharge * k.ndepm * exp(k.beta * (top - 0.0)) * wb;
    return c;
}

D surfacecurrent(const Layer& k, const End& source, const End& drain, const D& pds, double chargedelta)
{
    // The electrons' charge at a surface potential of `chargedelta`, the value the drift charge is
    // rounded toward near zero.
    const double qndelta = k.cnst0 * std::sqrt(std::exp(k.beta * chargedelta) - 1.0 - k.beta * chargedelta);
    const D drift = capbelow(-(source.qs + drain.qs), 0.0, qndelta, 2);
    // Drift is half the two ends' charge times beta times pds; diffusion is the drain's
    // current-carrying charge minus the source's.
    return k.beta * drift / 2.0 * pds + -(-drain.qncur + source.qncur);
}

D saturation(const Layer& k, double betainverse, const D& vgp, const D& vbsz, const D& cox, double offset)
{
    const D t2 = k.qndepmesi / (cox * cox);
    const D t4 = 1.0 + 2.0 / t2 * (vgp + offset - betainverse - vbsz);
    // The root's argument is held above 0 over 2.0, so a low gate bias never takes a negative
    // root.
    const D t9 = capbelow(t4, 0.0, 2.0, 2) + Small;
    return vgp + offset + t2 * (1.0 - squareroot(t9));
}

D blend(double ddlt, const D& vds, const D& vsat)
{
    const D t1 = vds / vsat;
    const D t3 = 1.0 + power(t1, ddlt - 1.0) * t1;
    // Gives vds / (1 + (vds / vsat)^DDLT)^(1/DDLT). For example, DDLT 2 and vds = vsat give vsat /
    // sqrt(2), about 0.707 vsat; far above vsat the result approaches vsat.
    return vds / (power(t3, 1.0 / ddlt - 1.0) * t3);
}

Region region(const RegionMobility& r, double weffnf, const D& charge, const D& spread, const D& field)
{
    const D eeff = charge / spread;
    const D rns = charge / (ElementaryCharge * 1e4);
    // The first term falls with the carriers' sheet density rns; the second is the phonon term in
    // eeff^MUEPH0. The 1e4 and 1e11 scale the units.
    const D scattering
        = 1.0 / (r.mue0 + r.mue1 * rns / 1e11) + r.mphn0 * (power(eeff, r.mueph0 - 1.0) * eeff);
    Region g;
    g.muun = 1.0 / scattering / 1e4;
    const D t1 = g.muun * field / r.vmax + Small;
    // Velocity saturation: at muun field = vmax and bb 2, mu is muun / sqrt(2). Small keeps the
    // power's base off zero at zero field.
    const D mu = g.muun / power(1.0 + power(t1, r.bb), 1.0 / r.bb);
    // Charge per area times mobility times field, over the width weffnf.
    g.ids = weffnf * charge * mu * field;
    return g;
}

} // namespace nerith::hisim2
