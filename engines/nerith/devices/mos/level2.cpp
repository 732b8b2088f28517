#include "engines/nerith/devices/mos/mosfet.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nerith::mos {

namespace {

// Residuals of the saturation voltage's quartic above this count as no root.
constexpr double RootResidual = 1e-6;
// Below this drain-source voltage (V) the channel is taken at vds = 0: conductance, no current.
constexpr double LeastVds = 1e-10;
// The least depletion width at the drain that limits the channel's shortening without NSUB (m).
constexpr double DefaultPunchThrough = 0.25e-6;

// Multiplied by in place of the divisions by 1.5 and 3, which the compiler keeps as divisions.
constexpr double TwoThirds = 2.0 / 3.0;
constexpr double Third = 1.0 / 3.0;

// In reverse bias, from the root's value sqrt(phi - vbs) and its inverse.
[[gnu::always_inline]] inline ContinuedRoot reverseroot(double value, double inverse)
{
    const double d1 = -0.5 * inverse;
    return { value, d1, 0.5 * d1 * inverse * inverse };
}

// Inline: taken three times an evaluation, and a call returns its three values through memory.
// One division each: the evaluation waits on its chain of divisions and square roots, so the
// inverse of a square root is taken as sqrt(x) / x, its division alongside the root.
[[gnu::always_inline]] inline ContinuedRoot surfaceroot(const Scaled& at, double vbs)
{
    if (vbs <= 0) {
        const double x = at.phi - vbs;
        const double value = std::sqrt(x);
        return reverseroot(value, value * (1 / x));
    }
    const LevelTwoTerms& t = at.two;
    const double value = t.rootphi / (1 + 0.5 * vbs * t.invphi);
    const double tmp = value * t.invphirootphi;
    const double d1 = -0.5 * value * tmp;
    return { value, d1, -d1 * tmp };
}

// The powers of k a polynomial of degree 9 is worked out from.
struct Powers {
    double k, k2, k4, k8;
};
// By Estrin's scheme: its terms paired so that the processor works them out side by side, not one
// after another as by Horner's.
[[gnu::always_inline]] inline double ninth(const double (&c)[10], const Powers& p)
{
    return ((c[0] + c[1] * p.k) + p.k2 * (c[2] + c[3] * p.k))
        + p.k4 * ((c[4] + c[5] * p.k) + p.k2 * (c[6] + c[7] * p.k)) + p.k8 * (c[8] + c[9] * p.k);
}

// cos(theta / 3) of cos theta = k in [0, 1]: the root w of 4w^3 - 3w = k in [cos 30 deg, 1]. It is
// analytic over [0, 1] (its nearest singularity is at k = -1), and so is 1 / (12w^2 - 3), the
// inverse of the cubic's slope there: polynomials of degree 9 come within 3e-10 of the root and
// 2e-9 of the inverse, and one Newton step with that inverse leaves the root to the rounding of a
// double, with no division. Halley steps from a coarser guess each waited on a division.
[[gnu::always_inline]] inline double trisectedcosine(double k)
{
    static constexpr double Root[10] = { 0.8660254040506652, 0.16666661320133105, -0.04811072114730499,
        0.02466737778493305, -0.015425986450982017, 0.010290582775816612, -0.006450228773733219,
        0.0032527466806402516, -0.0010891056475992983, 0.00017331767266498682 };
    static constexpr double InverseSlope[10] = { 0.16666666482394596, -0.09622467458620805,
        0.07406156355616549, -0.06220063308668676, 0.05370011190458009, -0.04466836834537192,
        0.03233525035339655, -0.01781633179488588, 0.006292085126747977, -0.0010345577913430405 };
    const double k2 = k * k;
    const double k4 = k2 * k2;
    const Powers p { k, k2, k4, k4 * k4 };
    const double w = ninth(Root, p);
    return w - ((4 * w * w - 3) * w - k) * ninth(InverseSlope, p);
}

} // namespace

LevelTwoTerms leveltwoterms(const Model& m, const Scaled& at)
{
    LevelTwoTerms t;
    const bool oxide = at.coxarea > 0;
    t.factor = oxide ? 0.25 * std::numbers::pi * m.delta * SiliconPermittivity / (at.coxarea * at.weff) : 0;
    t.eta = 1 + t.factor;
    t.inveta = 1 / t.eta;
    t.critical = oxide ? m.ucrit * 100 * SiliconPermittivity / at.coxarea : 0;
    t.invcritical = oxide ? 1 / t.critical : 0;
    t.invmobility = m.vmax > 0 ? 1 / (m.u0 * 1e-4) : 0;
    t.faststates = oxide ? 1 + ElectronCharge * m.nfs * 1e4 / at.coxarea : 1;
    t.rootphi = std::sqrt(at.phi);
    t.invphi = 1 / at.phi;
    t.invphirootphi = 1 / (at.phi * t.rootphi);
    t.invleff = 1 / at.leff;
    t.halfxjleff = 0.5 * m.xj * t.invleff;
    t.halfxdleff = 0.5 * at.xd * t.invleff;
    t.xdxj = m.xj > 0 ? at.xd / m.xj : 0;
    t.vl = m.vmax * at.leff;
    t.xdv = m.neff > 0 ? at.xd / std::sqrt(m.neff) : 0;
    t.xdvleff = t.xdv * t.invleff;
    t.halfvmaxxdv = 0.5 * m.vmax * t.xdv;
    t.xwb = m.nsubgiven ? at.xd * std::sqrt(at.bulkpot) : DefaultPunchThrough;
    t.xld = at.leff - at.xd * std::sqrt(at.bulkpot);
    return t;
}

// Hot, with the rest of a Newton iteration's MOSFET and matrix code (newton.cpp).
[[gnu::hot]] void smallestroots(const Quartic* const* quartics, double* roots, std::size_t count)
{
    // Ferrari's method: a root y of the resolvent cubic splits the quartic into two quadratics. The
    // cubic's root is taken as the reference takes it, from the magnitudes of the cube roots and an
    // angle within a half turn: where that is no root of the cubic (a bulk forward biased beyond
    // the surface potential) the residual test finds none, and the saturation voltage stays
    // Grove-Frohman's, as the reference's does. The steps go in four passes over the quartics,
    // eight at a time.
    constexpr std::size_t Lanes = 8;
    for (std::size_t first = 0; first < count; first += Lanes) {
        const Quartic* const* q = quartics + first;
        double* found = roots + first;
        const std::size_t lanes = std::min(Lanes, count - first);
        // The resolvent cubic, and where it has three real roots the cosine to trisect.
        double a[Lanes], rho[Lanes], cosine[Lanes], y[Lanes];
        bool trisect[Lanes];
        for (std::size_t n = 0; n < lanes; ++n) {
            const auto [a1, b1, c1, d1] = *q[n];
            a[n] = -b1;
            const double b = a1 * c1 - 4 * d1;
            const double c = -d1 * (a1 * a1 - 4 * b1) - c1 * c1;
            const double r = -a[n] * a[n] * Third + b;
            const double s = a[n] * a[n] * a[n] * (2.0 / 27) - a[n] * b * Third + c;
            const double p = s * s * 0.25 + r * r * r * (1.0 / 27);
            trisect[n] = p < 0;
            if (trisect[n]) {
                // r < 0 here. The reference's modulus is the cube root of sqrt(s^2 / 4 - p) =
                // (-r / 3)^1.5, its angle atan(-2 sqrt(-p) / s), whose third's cosine is the same for
                // either sign of s: the trisection of the angle whose cosine is |s| / 2 rho^3, taken
                // without the cancellation of s^2 / 4 against p.
                // rho^-3 as rho / q^2: the division by q goes alongside the square root, not after it.
                const double q3 = -r * Third;
                rho[n] = std::sqrt(q3);
                const double inverse = 1 / q3;
                cosine[n] = std::min(0.5 * std::fabs(s) * inverse * inverse * rho[n], 1.0);
            } else {
                y[n] = std::cbrt(std::fabs(-s / 2 + std::sqrt(p)))
                    + std::cbrt(std::fabs(-s / 2 - std::sqrt(p))) - a[n] * Third;
            }
        }
        for (std::size_t n = 0; n < lanes; ++n) {
            if (trisect[n])
                y[n] = 2 * rho[n] * trisectedcosine(cosine[n]) - a[n] * Third;
        }
        // The quartic is (x^2 + a1 x / 2 + y / 2)^2 - (a3 x + b)^2 with 2 a3 b = a1 y / 2 - c1, so
        // its two quadratic factors pair the signs of a3 and b3 by the sign of that: the other two
        // pairings factor nothing (the reference tries all four; over 17 million quartics of ten
        // level 2 public decks both choose the same root). A factor x^2 + a4 x + b4 with a4, b4 >= 0
        // has no positive root (the one with +a3 mostly); its roots as worked out are not positive
        // either, as sqrt(a4 * a4) = a4 in rounding.
        double a4[Lanes][2], discriminant[Lanes][2];
        bool factor[Lanes][2];
        for (std::size_t n = 0; n < lanes; ++n) {
            const auto [a1, b1, c1, d1] = *q[n];
            const double a3 = std::sqrt(std::max(0.0, a1 * a1 / 4 - b1 + y[n]));
            const double b3 = std::sqrt(std::max(0.0, y[n] * y[n] / 4 - d1));
            const double paired = a1 * y[n] / 2 - c1 >= 0 ? 1.0 : -1.0;
            for (std::size_t j = 0; j < 2; ++j) {
                const double sa = j == 0 ? 1.0 : -1.0;
                a4[n][j] = a1 / 2 + sa * a3;
                const double b4 = y[n] / 2 + sa * paired * b3;
                factor[n][j] = !(a4[n][j] >= 0 && b4 >= 0);
                discriminant[n][j] = a4[n][j] * a4[n][j] / 4 - b4;
            }
        }
        for (std::size_t n = 0; n < lanes; ++n) {
            const auto [a1, b1, c1, d1] = *q[n];
            double smallest = -1;
            // Bindings are captured by copy in an initialiser: clang before 16 captures no binding.
            auto consider = [&smallest, a1 = a1, b1 = b1, c1 = c1, d1 = d1](double x) {
                const double residual = (((x + a1) * x + b1) * x + c1) * x + d1;
                if (x > 0 && std::fabs(residual) <= RootResidual && (smallest < 0 || x < smallest))
                    smallest = x;
            };
            for (std::size_t j = 0; j < 2; ++j) {
                if (!factor[n][j] || discriminant[n][j] < 0)
                    continue;
                const double root = std::sqrt(discriminant[n][j]);
                consider(-a4[n][j] / 2 + root);
                consider(-a4[n][j] / 2 - root);
            }
            found[n] = smallest;
        }
    }
}

double smallestroot(const Quartic& quartic)
{
    const Quartic* one = &quartic;
    double root;
    smallestroots(&one, &root, 1);
    return root;
}

[[gnu::hot]] void leveltwosurface(
    const Model& m, const Scaled& at, double vgs, double vds, double vbs, LevelTwoBias& b)
{
    b.vgs = vgs;
    b.vds = vds;
    b.vbs = vbs;
    b.source = surfaceroot(at, vbs);
    b.drain = surfaceroot(at, vbs - vds);
    if ((at.gamma > 0 || at.xd > 0) && m.xj > 0) {
        const double argxs = 1 + 2 * at.two.xdxj * b.source.value;
        const double argxd = 1 + 2 * at.two.xdxj * b.drain.value;
        b.args = std::sqrt(argxs);
        b.argd = std::sqrt(argxd);
        b.invargs = b.args * (1 / argxs);
        b.invargd = b.argd * (1 / argxd);
    }
}

[[gnu::hot]] void leveltwobias(const Model& m, const Scaled& at, LevelTwoBias& b)
{
    const double vgs = b.vgs;
    const double vbs = b.vbs;
    const LevelTwoTerms& t = at.two;
    const double phi = at.phi;
    const double vt = at.vt;
    const bool oxide = at.coxarea > 0;
    const bool faststates = m.nfs != 0 && oxide;
    const double phibs = phi - vbs;
    const ContinuedRoot& s = b.source;
    const ContinuedRoot& d = b.drain;

    // Threshold: narrow-channel factor, short-channel reduction of the bulk charge at both ends.
    const double factor = t.factor;
    const double vbin = at.vbi + factor * phibs;
    double gamasd = at.gamma;
    double dgddvb = 0;
    double dgdvds = 0;
    double dgddb2 = 0;
    if (at.gamma > 0 || at.xd > 0) {
        double argss = 0;
        double argsd = 0;
        double dbargs = 0;
        double dbargd = 0;
        if (m.xj > 0) {
            argss = t.halfxjleff * (b.args - 1);
            argsd = t.halfxjleff * (b.argd - 1);
            dbargs = t.halfxdleff * s.d1 * b.invargs;
            dbargd = t.halfxdleff * d.d1 * b.invargd;
            // argxs = args^2.
            const double dasdb2
                = -2 * t.halfxdleff * b.invargs * (s.d2 + s.d1 * s.d1 * t.xdxj * b.invargs * b.invargs);
            const double daddb2
                = -2 * t.halfxdleff * b.invargd * (d.d2 + d.d1 * d.d1 * t.xdxj * b.invargd * b.invargd);
            dgddb2 = -0.5 * at.gamma * (dasdb2 + daddb2);
            dgdvds = at.gamma * dbargd;
        }
        gamasd = at.gamma * (1 - argss - argsd);
        dgddvb = -at.gamma * (dbargs + dbargd);
    }
    double von = vbin + gamasd * s.value;
    double xn = 0;
    if (faststates) {
        const double cdonco = -(gamasd * s.d1 + dgddvb * s.value) + factor;
        xn = t.faststates + cdonco;
        von += vt * xn;
    } else if (vgs <= vbin) {
        b.von = von;
        b.off = true;
        b.velocity = false;
        return;
    }
    b.off = false;
    const double vgst = vgs - von;

    const double sarg3 = s.value * s.value * s.value;
    double barg = d.value;
    double dbrgdb = d.d1;
    double body = barg * barg * barg - sarg3;
    double gdbdv = 2 * gamasd * (barg * barg * dbrgdb - s.value * s.value * s.d1);
    double dodvbs = -factor + dgddvb * s.value + gamasd * s.d1;
    double dxndvb = 0;
    double dxndvd = 0;
    double dodvds = 0;
    if (faststates) {
        dxndvb = 2 * dgddvb * s.d1 + gamasd * s.d2 + dgddb2 * s.value;
        dodvbs += vt * dxndvb;
        dxndvd = dgdvds * s.d1;
        dodvds = dgdvds * s.value + vt * dxndvd;
    }

    // Effective mobility, degraded above the critical field; its relative slopes.
    double ufact = 1;
    double ueff = m.u0 * 1e-4;
    double invueff = t.invmobility;
    double dlnudvgs = 0;
    double dlnudvbs = 0;
    if (oxide && vgst > t.critical) {
        // The logarithm of vgst / critical, not of its inverse: no division before it.
        const double invvgst = 1 / vgst;
        ufact = std::exp(-m.uexp * std::log(vgst * t.invcritical));
        ueff *= ufact;
        invueff = m.vmax > 0 ? 1 / ueff : 0;
        dlnudvgs = -m.uexp * invvgst;
        dlnudvbs = m.uexp * dodvbs * invvgst;
    }

    const double vgsx = faststates ? std::max(vgs, von) : vgs;
    b.gammad = gamasd * t.inveta;
    b.vgsxbin = (vgsx - vbin) * t.inveta;
    b.velocity = m.vmax > 0;
    if (b.velocity) {
        const double v1 = b.vgsxbin + phibs;
        const double xv = t.vl * invueff;
        const double a1 = b.gammad * (4.0 / 3.0);
        b.quartic = { a1, -2 * (v1 + xv), -2 * b.gammad * xv,
            2 * v1 * (phibs + xv) - phibs * phibs - 4.0 / 3.0 * b.gammad * sarg3 };
    }
    b.phibs = phibs;
    b.vbin = vbin;
    b.gamasd = gamasd;
    b.dgddvb = dgddvb;
    b.dgdvds = dgdvds;
    b.von = von;
    b.xn = xn;
    b.sarg3 = sarg3;
    b.barg = barg;
    b.body = body;
    b.gdbdv = gdbdv;
    b.dodvbs = dodvbs;
    b.dodvds = dodvds;
    b.dxndvb = dxndvb;
    b.dxndvd = dxndvd;
    b.ufact = ufact;
    b.ueff = ueff;
    b.invueff = invueff;
    b.dlnudvgs = dlnudvgs;
    b.dlnudvbs = dlnudvbs;
}

[[gnu::hot]] DrainCurrent leveltwocurrent(
    const Model& m, const Scaled& at, const LevelTwoBias& b, double root)
{
    DrainCurrent c;
    c.von = b.von;
    if (b.off)
        return c;
    const LevelTwoTerms& t = at.two;
    const double vt = at.vt;
    const bool faststates = m.nfs != 0 && at.coxarea > 0;
    const double vgs = b.vgs;
    const double vds = b.vds;
    const double vbs = b.vbs;
    const double phibs = b.phibs;
    const ContinuedRoot& s = b.source;
    const double factor = t.factor;
    const double eta = t.eta;
    const double vbin = b.vbin;
    const double gamasd = b.gamasd;
    const double dgddvb = b.dgddvb;
    const double dgdvds = b.dgdvds;
    const double von = b.von;
    const double xn = b.xn;
    const double sarg3 = b.sarg3;
    double barg = b.barg;
    double body = b.body;
    double gdbdv = b.gdbdv;
    const double dodvbs = b.dodvbs;
    const double dodvds = b.dodvds;
    const double dxndvb = b.dxndvb;
    const double dxndvd = b.dxndvd;
    const double ufact = b.ufact;
    const double ueff = b.ueff;
    const double invueff = b.invueff;
    const double dlnudvgs = b.dlnudvgs;
    const double dlnudvbs = b.dlnudvbs;
    const double gammad = b.gammad;
    const double vgsxbin = b.vgsxbin;
    // With VMAX the slopes are those of the velocity-saturated voltage (below) wherever the drain
    // is biased, so Grove-Frohman's are needed only where the quartic has no root.
    double vdsat = 0;
    double dsdvgs = 0;
    double dsdvbs = 0;
    if (root > 0) {
        vdsat = root * root - phibs;
    } else if (gammad > 0) {
        const double gammd2 = gammad * gammad;
        const double argv = vgsxbin + phibs;
        if (argv <= 0) {
            vdsat = dsdvgs = dsdvbs = 0;
        } else {
            const double arg = std::sqrt(1 + 4 * argv / gammd2);
            vdsat = vgsxbin + gammd2 * (1 - arg) / 2;
            dsdvgs = (1 - 1 / arg) * t.inveta;
            dsdvbs = (gammad * (1 - arg) + 2 * argv / (gammad * arg)) * t.inveta * dgddvb + 1 / arg
                + factor * dsdvgs;
        }
    } else {
        vdsat = vgsxbin;
        dsdvgs = 1;
        dsdvbs = 0;
    }
    // Held at 0 (a gate above VBIN but below the threshold, without fast surface states), the
    // saturation voltage moves with no bias: the current is none, and so are its slopes. Slopes of
    // the unheld value would give a device that conducts nothing a transconductance, which Newton
    // takes for a path and the small-signal analyses for gain.
    if (root <= 0 && vdsat <= 0)
        vdsat = dsdvgs = dsdvbs = 0;
    c.vdsat = vdsat;

    // Channel length modulation, from the depletion width beyond saturation unless LAMBDA is given.
    double xlamda = m.lambda;
    double dldvgs = 0;
    double dldvds = 0;
    double dldvbs = 0;
    double bsarg = 0;
    double bodys = 0;
    double gdbdvs = 0;
    if (vds != 0) {
        // Under velocity saturation the quartic's root is sqrt(phi - vbs + vdsat) itself: not taken
        // again from the rounded saturation voltage.
        const double vbsat = vbs - vdsat;
        const ContinuedRoot sat
            = root > 0 && vbsat <= 0 ? reverseroot(root, 1 / root) : surfaceroot(at, vbsat);
        bsarg = sat.value;
        bodys = bsarg * bsarg * bsarg - sarg3;
        gdbdvs = 2 * gamasd * (bsarg * bsarg * sat.d1 - s.value * s.value * s.d1);
        double dldsat = 0;
        bool modulated = false;
        if (m.vmax <= 0) {
            if (m.nsubgiven && xlamda <= 0) {
                const double argv = (vds - vdsat) / 4;
                const double sargv = std::sqrt(1 + argv * argv);
                xlamda = at.xd * t.invleff / vds * std::sqrt(argv + sargv);
                dldsat = vds * xlamda / (8 * sargv);
                modulated = true;
            }
        } else {
            const double xlv = t.halfvmaxxdv * invueff;
            const double vqchan = vgsxbin - vdsat - gamasd * bsarg;
            const double dqdsat = -1 + gamasd * sat.d1;
            const double vl = t.vl;
            const double dfunds = vl * dqdsat - ueff * vqchan;
            const double dfundg = (vl - ueff * vdsat) * t.inveta;
            const double dfundb = -vl * (1 + dqdsat - factor * t.inveta)
                + ueff * (gdbdvs - dgddvb * bodys * TwoThirds) * t.inveta;
            const double invdfunds = 1 / dfunds;
            dsdvgs = -dfundg * invdfunds;
            dsdvbs = -dfundb * invdfunds;
            if (m.nsubgiven && xlamda <= 0) {
                const double xls = std::sqrt(xlv * xlv + std::max(vds - vdsat, 0.0));
                xlamda = t.xdvleff / vds * (xls - xlv);
                // The shortening's slope by the saturation voltage below saturation too, as
                // published and as the reference takes it: a linear stage's gain depends on it.
                dldsat = 0.5 * t.xdvleff / xls;
                modulated = true;
            }
        }
        if (modulated) {
            dldvgs = dldsat * dsdvgs;
            dldvds = -xlamda + dldsat;
            dldvbs = dldsat * dsdvbs;
        }
    }

    // The shortening stops at punch-through.
    const double xwb = t.xwb;
    double clfact = 1 - xlamda * vds;
    dldvds = -xlamda - dldvds;
    const double xleff = at.leff * clfact;
    if (xleff < xwb) {
        const double limited = xwb / (1 + (xlamda * vds * at.leff - t.xld) / xwb);
        clfact = limited * t.invleff;
        const double dfact = limited * limited / (xwb * xwb);
        dldvgs *= dfact;
        dldvds *= dfact;
        dldvbs *= dfact;
    }
    const double invclfact = 1 / clfact;
    const double beta1 = at.beta * ufact * invclfact;

    // The weak inversion exponent's slope, taken only where the channel is weakly inverted.
    const auto argg = [&] { return 1 / (vt * xn); };
    if (vds <= LeastVds) {
        if (vgs > von)
            c.gds = beta1 * (vgs - vbin - gamasd * s.value);
        else if (faststates)
            c.gds = beta1 * (von - vbin - gamasd * s.value) * std::exp(argg() * (vgs - von));
        return c;
    }
    const bool saturated = vds > vdsat;
    if (faststates && vgs <= von) {
        // Weak inversion.
        if (vdsat <= 0)
            return c;
        const double vdson = std::min(vdsat, vds);
        if (saturated) {
            barg = bsarg;
            body = bodys;
            gdbdv = gdbdvs;
        }
        const double cdson = beta1 * ((von - vbin - eta * vdson * 0.5) * vdson - gamasd * body * TwoThirds);
        const double didvds = beta1 * (von - vbin - eta * vdson - gamasd * barg);
        double gdson = -cdson * dldvds * invclfact - beta1 * dgdvds * body * TwoThirds;
        if (vds < vdsat)
            gdson += didvds;
        double gbson = -cdson * dldvbs * invclfact
            + beta1 * (dodvbs * vdson + factor * vdson - dgddvb * body * TwoThirds - gdbdv);
        if (saturated)
            gbson += didvds * dsdvbs;
        const double slope = argg();
        const double expg = std::exp(slope * (vgs - von));
        c.cdrain = cdson * expg;
        const double gmw = c.cdrain * slope;
        c.gm = saturated ? gmw + didvds * dsdvgs * expg : gmw;
        // 1 / xn = slope vt.
        const double tmp = gmw * (vgs - von) * slope * vt;
        c.gds = gdson * expg - c.gm * dodvds - tmp * dxndvd;
        c.gmbs = gbson * expg - c.gm * dodvbs - tmp * dxndvb;
        return c;
    }
    if (!saturated) {
        c.cdrain = beta1 * ((vgs - vbin - eta * vds / 2) * vds - gamasd * body * TwoThirds);
        c.gm = c.cdrain * (dlnudvgs - dldvgs * invclfact) + beta1 * vds;
        c.gds = c.cdrain * (-dldvds * invclfact)
            + beta1 * (vgs - vbin - eta * vds - gamasd * barg - dgdvds * body * TwoThirds);
        c.gmbs = c.cdrain * (dlnudvbs - dldvbs * invclfact)
            - beta1 * (gdbdv + dgddvb * body * TwoThirds - factor * vds);
    } else {
        const double drive = vgs - vbin - eta * vdsat - gamasd * bsarg;
        c.cdrain = beta1 * ((vgs - vbin - eta * vdsat / 2) * vdsat - gamasd * bodys * TwoThirds);
        c.gm = c.cdrain * (dlnudvgs - dldvgs * invclfact) + beta1 * vdsat + beta1 * drive * dsdvgs;
        c.gds = -c.cdrain * dldvds * invclfact - beta1 * dgdvds * bodys * TwoThirds;
        c.gmbs = c.cdrain * (dlnudvbs - dldvbs * invclfact)
            - beta1 * (gdbdvs + dgddvb * bodys * TwoThirds - factor * vdsat) + beta1 * drive * dsdvbs;
    }
    return c;
}

DrainCurrent level2current(const Model& m, const Scaled& at, double vgs, double vds, double vbs)
{
    LevelTwoBias b;
    leveltwosurface(m, at, vgs, vds, vbs, b);
    leveltwobias(m, at, b);
    return leveltwocurrent(m, at, b, b.velocity ? smallestroot(b.quartic) : -1);
}

namespace {

struct Level2 {
    static constexpr bool CubicReverse = false;

    static constexpr auto modelparameters = parametertable<Model>(
        {
            kprow(),
            lambdarow(),
            toxrow(1e-7),
            mjswrow(0.33),
            field<&Model::delta>("delta", Delta, "Width effect on threshold"),
            field<&Model::uexp>("uexp", Uexp, "Crit. field exp for mob. deg."),
            field<&Model::ucrit>("ucrit", Ucrit, "Crit. field for mob. degradation")
                .in("V/cm")
                .initially(1e4),
            field<&Model::vmax>("vmax", Vmax, "Maximum carrier drift velocity").in("m/s"),
            field<&Model::xj>("xj", Xj, "Junction depth").in("m"),
            field<&Model::neff>("neff", Neff, "Total channel charge coeff.").initially(1),
            field<&Model::nfs>("nfs", Nfs, "Fast surface state density").in("1/cm2"),
        },
        sharedrows);

    static const char* prepare(const Model& m, double nominal, Process& p)
    {
        auto bad = [](double v) { return !std::isfinite(v); };
        if (bad(m.delta) || bad(m.uexp) || bad(m.ucrit) || m.ucrit <= 0 || bad(m.vmax) || bad(m.xj)
            || m.xj < 0 || bad(m.neff) || m.neff <= 0 || bad(m.nfs))
            return "level 2 parameter DELTA, UEXP, UCRIT, VMAX, XJ, NEFF or NFS";
        return fromdoping(m, nominal, IntrinsicDensity, p);
    }

    static void finish(const Model& m, const Process&, const Options&, Constants& c)
    {
        c.at.two = leveltwoterms(m, c.at);
    }

    struct Stages {
        using Bias = LevelTwoBias;
        static constexpr auto surface = leveltwosurface;
        static constexpr auto bias = leveltwobias;
        // The quartic whose root is the saturation voltage; null where none is solved (no VMAX).
        static const Quartic* quartic(const Bias& b) { return b.velocity ? &b.quartic : nullptr; }
        static constexpr auto roots = smallestroots;
        static constexpr auto current = leveltwocurrent;
    };
    // The stages in turn, for the distortion analysis.
    static constexpr CurrentFunction distorted = level2current;
};

} // namespace

} // namespace nerith::mos

namespace nerith {

extern const DeviceKind mos2kind;
constexpr DeviceKind mos2kind
    = devicekind<mos::Mosfet<mos::Level2>>("MOS2", "Level 2 MOSFET with Meyer capacitances", 4);

} // namespace nerith
