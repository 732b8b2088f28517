#include "engines/nerith/devices/bsim4size.h"

#include "engines/nerith/devices/bsim4eval.h"
#include "engines/nerith/devices/bsimload.h"
#include "engines/nerith/devices/junction.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <tuple>
#include <utility>

namespace nerith::bsim4 {

namespace {

// Boltzmann's constant over the electron charge as the model's equations take it (V/K).
constexpr double KOverQ = 8.617087e-5;

std::string format(const char* text, double value)
{
    char line[160];
    std::snprintf(line, sizeof line, text, value);
    return line;
}

// exp(x), continued linearly above the threshold and held at its floor below it.
double boundedexp(double x)
{
    if (x > ExpThreshold)
        return MaxExp * (1 + x - ExpThreshold);
    if (x < -ExpThreshold)
        return MinExp;
    return std::exp(x);
}

// The short-channel factor exp(x) / ((exp(x) - 1)^2 + 2 exp(x) MinExp) of the threshold's and the
// output resistance's roll-off at x = coefficient * length / characteristic length.
double rolloff(double x)
{
    if (x >= ExpThreshold)
        return 1 / (MaxExp - 2);
    const double e = std::exp(x);
    return e / ((e - 1) * (e - 1) + 2 * e * MinExp);
}

// The subthreshold swing factor at zero drain and bulk voltages of the short-channel roll-off
// `theta0`.
double zerobiasswing(const double* p, const Constants& c, double theta0)
{
    const double t = (p[Nfactor] * c.epssub / c.xdep0 + p[Cdsc] * theta0 + p[Cit]) / c.coxe;
    return t >= -0.5 ? 1 + t : (1 + 3 * t) / (3 + 8 * t);
}

// The binned parameters' values at the instance's size, their base terms' defaults that depend on
// other values or on the selectors worked out first.
void binned(const Model& m, double invl, double invw, double invlw, double* p)
{
    const bool n = m.polarity > 0;
    double base[BinnedCount];
    for (std::size_t k = 0; k < BinnedCount; ++k)
        base[k] = m[k];
    auto fallback = [&](std::size_t k, double value) {
        if (!m.given[k])
            base[k] = value;
    };
    fallback(Dsub, m[Drout]);
    fallback(Vth0, n ? 0.7 : -0.7);
    fallback(Vfb, -1);
    fallback(U0, n ? 0.067 : 0.025);
    fallback(Eu, n ? 1.67 : 1.0);
    fallback(Ucs, n ? 1.67 : 1.0);
    // Before 4.8.1 MOBMOD 5 and 6 take the defaults of MOBMOD 0.
    const bool newer = m.release >= Release::V481;
    const int32_t mobmod = selectorsof(m).mobmod;
    fallback(Ua, mobmod == 2 || (newer && mobmod == 6) ? 1e-15 : 1e-9);
    const bool coulomb = mobmod == 1 || (newer && mobmod == 5);
    fallback(Uc, coulomb ? -0.0465 : -0.0465e-9);
    fallback(Uc1, coulomb ? -0.056 : -0.056e-9);
    fallback(Ckappad, base[Ckappas]);
    fallback(Aigc, n ? 1.36e-2 : 9.80e-3);
    fallback(Bigc, n ? 1.71e-3 : 7.59e-4);
    fallback(Cigc, n ? 0.075 : 0.03);
    // The GIDL's body bias offset is 0 by default before 4.8.
    if (m.release < Release::V480)
        fallback(Fgidl, 0);
    // The Coulomb scattering's default before 4.6.
    if (m.release < Release::V46)
        fallback(Ud, 1e14);
    const std::pair<std::size_t, std::size_t> gisl[] = { { Agisl, Agidl }, { Bgisl, Bgidl }, { Cgisl, Cgidl },
        { Rgisl, Rgidl }, { Kgisl, Kgidl }, { Fgisl, Fgidl }, { Egisl, Egidl } };
    for (auto [source, drain] : gisl)
        fallback(source, base[drain]);
    double terms[BinnedCount][4];
    for (std::size_t k = 0; k < BinnedCount; ++k)
        terms[k][Base] = base[k], terms[k][ByLength] = m.bin[k][ByLength],
        terms[k][ByWidth] = m.bin[k][ByWidth], terms[k][ByArea] = m.bin[k][ByArea];
    // Before 4.6 the source's leakage has the drain's parameters.
    if (m.release < Release::V46) {
        for (auto [source, drain] : gisl)
            std::copy(std::begin(terms[drain]), std::end(terms[drain]), std::begin(terms[source]));
    }
    // The parameters of later releases are left out of earlier ones: 4.7's threshold shift of the
    // drain bias and temperature dependences of the leakage.
    if (m.release < Release::V47) {
        for (std::size_t k : { Dvtp2, Dvtp3, Dvtp4, Dvtp5, Tnfactor, Teta0, Tvoffcv })
            std::fill(std::begin(terms[k]), std::end(terms[k]), 0.0);
    }
    // The source's and drain's tunnelling parameters: both of the shared one where it is given or
    // neither of them is (or before 4.6, which has the shared one only), else their own.
    const bool sharedonly = m.release < Release::V46;
    for (auto [shared, source, drain, nvalue, pvalue] : { std::tuple { Aigsd, Aigs, Aigd, 1.36e-2, 9.80e-3 },
             { Bigsd, Bigs, Bigd, 1.71e-3, 7.59e-4 }, { Cigsd, Cigs, Cigd, 0.075, 0.03 } }) {
        const double fallbackvalue = n ? nvalue : pvalue;
        const bool own = !sharedonly && !m.given[shared] && (m.given[source] || m.given[drain]);
        for (std::size_t side : { std::size_t { source }, std::size_t { drain } }) {
            terms[side][Base] = m.given[shared] ? m.bin[shared][Base]
                : m.given[side] && !sharedonly  ? m.bin[side][Base]
                                                : fallbackvalue;
            for (std::size_t t : { ByLength, ByWidth, ByArea })
                terms[side][t] = own ? m.bin[side][t] : m.bin[shared][t];
        }
    }
    for (std::size_t k = 0; k < BinnedCount; ++k) {
        double* t = terms[k];
        // Doping densities given per m3 are taken per cm3: the channel's above 1e20, the source and
        // drain's and the gate's above 1e24 (their terms above 1e23).
        if (k == Ndep || k == Nsd || k == Ngate) {
            for (std::size_t j = 0; j < 4; ++j) {
                const double above = k == Ndep ? 1e20 : j == Base ? 1.000001e24 : 1e23;
                if (t[j] > above)
                    t[j] *= 1e-6;
            }
        }
        p[k] = t[Base] + t[ByLength] * invl + t[ByWidth] * invw + t[ByArea] * invlw;
    }
}

// A built-in potential as given, raised to 0.1 V.
double atleast(double pb, const char* name, Findings& found)
{
    if (pb >= 0.1)
        return pb;
    found.warnings.push_back(std::string(name) + " is less than 0.1 V: 0.1 V is used");
    return 0.1;
}

// A junction's built-in potential at the temperature step `dt`, held above 10 mV.
double potential(double pb, double slope, double dt, const char* name, Findings& found)
{
    const double v = pb - slope * dt;
    if (v > 0.01)
        return v;
    found.warnings.push_back(
        std::string("the temperature has taken ") + name + " below 0.01 V: it is held at 0.01 V");
    return 0.01;
}

// A junction capacitance per area or length at the temperature step `dt`, held at zero.
double capacitance(double c, double slope, double dt, const char* name, Findings& found)
{
    const double factor = 1 + slope * dt;
    if (factor >= 0)
        return c * factor;
    if (c > 0)
        found.warnings.push_back(
            std::string("the temperature has made ") + name + " negative: it is held at zero");
    return 0;
}

// A value that must not be negative, else zero with a warning.
double nonnegative(double v, const char* name, Findings& found)
{
    if (v >= 0)
        return v;
    found.warnings.push_back(format((std::string(name) + " = %g is negative: zero is used").c_str(), v));
    return 0;
}

// The body network's conductances and those of its thermal noise: the resistances as given
// (RBODYMOD 1) or scaled by the size and the fingers (2), each with gbmin across it, one below a
// milliohm a kilosiemens. Of the scaled, the junctions' bodies' (RBSB, RBDB) need their X or Y terms
// and RBPS and RBPD their own: without them those bodies join the bulk by gbmin alone, and the
// channel's body by a kilosiemens where RBPS0 or RBPD0 is missing; such joins are noiseless.
void bodyresistances(const Model& m, const Geometry& g, Constants& c, int32_t rbodymod)
{
    using enum bsim::BodyPair;
    auto conductance = [&](double r) { return r < 1e-3 ? 1e3 : m[Gbmin] + 1 / r; };
    double r[5];
    std::copy(std::begin(g.rbody), std::end(g.rbody), std::begin(r));
    bool sides = true, pads = true; // the junctions' bodies' scaled terms, and RBPS0 and RBPD0
    if (rbodymod == 2) {
        const double lnl = std::log(c.leff * 1e6), lnw = std::log(c.weff * 1e6), lnnf = std::log(g.nf);
        auto scaled = [&](std::size_t r0, std::size_t l, std::size_t w, std::size_t nf) {
            return m[r0] * std::exp(m[l] * lnl + m[w] * lnw + m[nf] * lnnf);
        };
        auto parallel = [](double a, double b) { return a * b / (a + b); };
        pads = m.given[Rbps0] && m.given[Rbpd0];
        sides = pads && (m.given[Rbsbx0] || m.given[Rbsby0]) && (m.given[Rbdbx0] || m.given[Rbdby0]);
        if (sides) {
            r[SourceBulk] = parallel(
                scaled(Rbsbx0, Rbsdbxl, Rbsdbxw, Rbsdbxnf), scaled(Rbsby0, Rbsdbyl, Rbsdbyw, Rbsdbynf));
            r[DrainBulk] = parallel(
                scaled(Rbdbx0, Rbsdbxl, Rbsdbxw, Rbsdbxnf), scaled(Rbdby0, Rbsdbyl, Rbsdbyw, Rbsdbynf));
        }
        if (pads) {
            r[BodySource] = scaled(Rbps0, Rbpsl, Rbpsw, Rbpsnf);
            r[BodyDrain] = scaled(Rbpd0, Rbpdl, Rbpdw, Rbpdnf);
        }
        r[BodyBulk]
            = parallel(scaled(Rbpbx0, Rbpbxl, Rbpbxw, Rbpbxnf), scaled(Rbpby0, Rbpbyl, Rbpbyw, Rbpbynf));
    }
    for (std::size_t k = 0; k < c.body.size(); ++k) {
        const bool side = k == SourceBulk || k == DrainBulk;
        const bool pad = k == BodySource || k == BodyDrain;
        if (side && !sides)
            c.body[k] = m[Gbmin];
        else if (pad && !pads)
            c.body[k] = 1e3;
        else
            c.body[k] = conductance(r[k]);
        c.bodynoise[k] = (side && !sides) || (pad && !pads) ? 0 : c.body[k];
    }
}

// The stress of the diffusions' distances to the poly (SA, SB, and SD between the fingers) on the
// mobility, the saturation velocity, the threshold, k2 and eta0, against the reference distances;
// none unless both distances (and SD with more fingers than one) are given.
void stress(const Model& m, const Geometry& g, double lnew, double wnew, double tratio, Constants& c,
    double& k2, Findings& found)
{
    if (!(g.sa > 0 && g.sb > 0 && (g.nf == 1 || (g.nf > 1 && g.sd > 0))))
        return;
    const double l = g.l;
    double wlod = m[Wlod];
    if (wlod < 0) {
        found.warnings.push_back(format("wlod = %g is negative: zero is used", wlod));
        wlod = 0;
    }
    // The size's terms of the mobility's and the threshold's coefficients.
    auto factor = [&](std::size_t lexp, std::size_t wexp, std::size_t kl, std::size_t kw, std::size_t kp) {
        const double t0 = std::pow(lnew, m[lexp]), t1 = std::pow(wnew + wlod, m[wexp]);
        return 1 + m[kl] / t0 + m[kw] / t1 + m[kp] / (t0 * t1);
    };
    const double ku0 = factor(Llodku0, Wlodku0, Lku0, Wku0, Pku0);
    double kvth0 = factor(Llodvth, Wlodvth, Lkvth0, Wkvth0, Pkvth0);
    kvth0 = std::sqrt(kvth0 * kvth0 + 1e-9);
    const double ku0temp = ku0 * (1 + m[Tku0] * (tratio - 1)) + 1e-9;
    const double inverseref = 1 / (m[Saref] + 0.5 * l) + 1 / (m[Sbref] + 0.5 * l);
    const double rhoref = m[Ku0] / ku0temp * inverseref;
    double inverse = 0;
    for (double i = 0; i < g.nf; ++i) {
        const double pitch = i * (g.sd + l);
        inverse += 1 / g.nf / (g.sa + 0.5 * l + pitch) + 1 / g.nf / (g.sb + 0.5 * l + pitch);
    }
    double kvsat = m[Kvsat];
    if (kvsat < -1 || kvsat > 1) {
        found.warnings.push_back(format("kvsat = %g is out of -1 to 1: the nearer end is used", kvsat));
        kvsat = std::clamp(kvsat, -1.0, 1.0);
    }
    const double rho = m[Ku0] / ku0temp * inverse;
    c.u0temp *= (1 + rho) / (1 + rhoref);
    c.vsattemp *= (1 + kvsat * rho) / (1 + kvsat * rhoref);
    const double offset = inverse - inverseref;
    c.vth0 += m[Kvth0] / kvth0 * offset;
    k2 += m[Stk2] / std::pow(kvth0, m[Lodk2]) * offset;
    c.eta0 += m[Steta0] / std::pow(kvth0, m[Lodeta0]) * offset;
}

// The well's proximity (WPEMOD 1) on the threshold, k2 and the mobility: of the integrals SCA, SCB
// and SCC given, else worked out of the distance SC to a single well edge.
void wellproximity(const Model& m, const Geometry& g, Constants& c, double& k2, Findings& found)
{
    const double* p = c.p;
    double sca = g.sca, scb = g.scb, scc = g.scc, sc = g.sc;
    if (!g.scagiven && !g.scbgiven && !g.sccgiven) {
        if (g.scgiven && sc > 0) {
            const double w = g.w / g.nf, t1 = sc + w, ref = m[Scref];
            auto integral = [&](double a, double b, double k) {
                return ((a * sc + b * ref) * std::exp(-k * sc / ref)
                           - (a * t1 + b * ref) * std::exp(-k * t1 / ref))
                    / w;
            };
            sca = ref * ref / (sc * t1);
            scb = integral(0.1, 0.01, 10);
            scc = integral(0.05, 0.0025, 20);
        } else {
            found.warnings.push_back("no well proximity: none of sca, scb, scc and a positive sc is given");
        }
    }
    sca = nonnegative(sca, "sca", found);
    scb = nonnegative(scb, "scb", found);
    scc = nonnegative(scc, "scc", found);
    const double effective = sca + m[Web] * scb + m[Wec] * scc;
    c.vth0 += p[Kvth0we] * effective;
    k2 += p[K2we] * effective;
    double mobility = 1 + p[Ku0we] * effective;
    if (mobility <= 0) {
        found.warnings.push_back("ku0we makes the mobility negative: zero is used");
        mobility = 0;
    }
    c.u0temp *= mobility;
}

// The physical oxide thickness of the material model (MTRLMOD 1 without MTRLCOMPATMOD): the
// equivalent one less the inversion charge's centroid at the bias, temperature and size EOT was
// measured at (VDDEOT, TEMPEOT, LEFFEOT, WEFFEOT), in a few rounds.
void physicaloxide(const Model& m, const Geometry& g, Constants& c, double ni, double tnom)
{
    const double* p = c.p;
    const double type = m.polarity;
    const double vtm = KOverQ * m[Tempeot];
    const double leff = m[Leffeot], weff = m[Weffeot];
    const double vbi = vtm * std::log(p[Nsd] * p[Ndep] / (ni * ni));
    const double phieot = vtm * std::log(p[Ndep] / ni) + p[Phin] + 0.4;
    const double vth0 = c.vth0 + g.delvto, vfb = c.vfb + type * g.delvto;
    const double vdd = type * m.orelse(Vddeot, type > 0 ? 1.5 : -1.5);
    const double vgseff = polydepletion(vfb + phieot, p[Ngate], c.coxe, c.epsgate, vdd).v;
    // The threshold there at zero drain and bulk voltages.
    const double v0 = vbi - phieot;
    const double lt = c.factor1 * std::sqrt(c.xdep0);
    const double theta0 = rolloff(p[Dvt1] * leff / lt);
    const double shortchannel = p[Dvt0] * theta0 * v0;
    const double narrow = p[Dvt0w] * rolloff(p[Dvt1w] * weff * leff / lt) * v0;
    const double thermal = c.k1ox * (std::sqrt(1 + p[Lpe0] / leff) - 1) * std::sqrt(phieot)
        + (p[Kt1] + p[Kt1l] / leff) * (m[Tempeot] / tnom - 1);
    double vth = type * vth0 + (c.k1ox - p[K1]) * std::sqrt(phieot) * std::sqrt(1 + p[Lpeb] / leff)
        - shortchannel - narrow + p[K3] * c.toxe * phieot / (weff + p[W0]) + thermal;
    const double n = zerobiasswing(p, c, theta0);
    if (p[Dvtp0] > 0)
        vth -= n * vtm * std::log(leff / (leff + 2 * p[Dvtp0]));
    const double drive = vgseff - vth + std::max(4 * (type * vth0 - vfb - phieot), 0.0);
    double toxp = c.toxe;
    for (int round = 0; round < 5; ++round) {
        const double before = toxp;
        const double tcen = m[Ados] * 1.9e-9 / (1 + std::exp(m[Bdos] * 0.7 * std::log(drive / (2e8 * toxp))));
        toxp = c.toxe - 3.9 / m[Epsrsub] * tcen;
        if (std::fabs(toxp - before) <= 1e-12)
            break;
    }
    c.toxp = toxp;
    c.coxp = 3.9 * VacuumPermittivity / toxp;
}

// The layout's diffusion perimeters and areas of one side (drain or source) of `nf` fingers.
struct Diffusion {
    double perimeter = 0, area = 0;
};

// The interior and end diffusions of one side of `nf` fingers: an odd count has one end on each
// side; an even count both ends on one side, the source's or the drain's (MIN).
struct Fingers {
    double inner = 0, ends = 0;
};

Fingers fingerdiffusions(double nf, int32_t minsd, bool drain)
{
    if (static_cast<int>(nf) % 2 != 0)
        return { 2 * std::max((nf - 1) / 2, 0.0), 1 };
    if ((minsd == 1) == drain)
        return { 2 * std::max(nf / 2 - 1, 0.0), 2 };
    return { nf, 0 };
}

// How each layout (`geo` 0 to 8) ends the source's and the drain's diffusions: isolated, shared
// with a neighbour, or merged.
enum End { Isolated, Shared, Merged };
constexpr End sourceends[] = { Isolated, Isolated, Shared, Shared, Isolated, Shared, Merged, Merged, Merged };
constexpr End drainends[] = { Isolated, Shared, Isolated, Shared, Merged, Merged, Isolated, Shared, Merged };

// `geo` the layout selector, 0 to 10.
Diffusion layout(
    double nf, int32_t geo, int32_t minsd, double weffcj, double dmcg, double dmci, double dmdg, bool drain)
{
    const auto [inner, ends] = fingerdiffusions(nf, minsd, drain);
    const double t0 = dmcg + dmci;
    const Diffusion isolated { t0 + t0 + weffcj, t0 * weffcj };
    const Diffusion shared { dmcg + dmcg, dmcg * weffcj };
    const Diffusion merged { dmdg + dmdg, dmdg * weffcj };
    if (geo == 9 || geo == 10) {
        const bool one = (geo == 9) != drain; // the side with one isolated end
        if (one)
            return { isolated.perimeter + (nf - 1) * shared.perimeter,
                isolated.area + (nf - 1) * shared.area };
        return { nf * shared.perimeter, nf * shared.area };
    }
    const End end = (drain ? drainends : sourceends)[geo];
    if (end == Shared)
        return { (ends + inner) * shared.perimeter, (ends + inner) * shared.area };
    const Diffusion& outer = end == Isolated ? isolated : merged;
    return { ends * outer.perimeter + inner * shared.perimeter, ends * outer.area + inner * shared.area };
}

} // namespace

double diffusionresistance(
    double nf, int32_t geo, int32_t minsd, double weffcj, double rsh, double dmcg, double dmdg, bool drain)
{
    // A side's contacts each take the sheet across the contacted gate distance; a count of none
    // adds none.
    auto contacted = [&](double count) { return count > 0 ? rsh * dmcg / (weffcj * count) : 0; };
    double inner = 0, end = 0;
    if (geo == 9 || geo == 10) {
        // Wide contacts throughout: the side with the isolated end has half a contact there.
        if ((geo == 9) != drain) {
            end = 0.5 * rsh * dmcg / weffcj;
            inner = nf == 2 ? 0 : contacted(nf - 2);
        } else {
            inner = contacted(nf);
        }
    } else if (geo >= 0 && geo <= 8) {
        const Fingers f = fingerdiffusions(nf, minsd, drain);
        inner = contacted(f.inner);
        if ((drain ? drainends : sourceends)[geo] != Merged)
            end = contacted(f.ends);
        else if (geo == 5 || geo == 7) // merged beside a shared side: per end
            end = f.ends > 0 ? rsh * dmdg / (weffcj * f.ends) : 0;
        else
            end = rsh * dmdg / weffcj;
    }
    if (inner <= 0)
        return end;
    if (end <= 0)
        return inner;
    return inner * end / (inner + end);
}

namespace {

// The trap-assisted reverse current's temperature factor exp(x (T / Tnom - 1) Eg0 / vt).
double trapfactor(double x, double scaled)
{
    return boundedexp(x * scaled);
}

// The junction values of one side of the diode model `diomod`.
void diode(Junction& j, int32_t diomod, double ijthfwd, double ijthrev, Findings& found, const char* side)
{
    const double is = j.saturation, nv = j.nvtm;
    if (is <= 0)
        return;
    // The forward corner where the current reaches ijth, the breakdown term `x` added to it.
    auto corner = [&](double x) {
        const double b = 1 + ijthfwd / is - x;
        return nv * std::log(0.5 * (b + std::sqrt(b * b + 4 * x)));
    };
    switch (diomod) {
    case 0:
        j.xexpbv = j.bv / nv > ExpThreshold ? j.xjbv * MinExp : j.xjbv * std::exp(-j.bv / nv);
        break;
    case 1:
        j.vjmfwd = corner(0);
        j.ivjmfwd = is * std::exp(j.vjmfwd / nv);
        break;
    default: {
        j.xexpbv = j.bv / nv > ExpThreshold ? j.xjbv * MinExp : std::exp(-j.bv / nv) * j.xjbv;
        j.vjmfwd = corner(j.xexpbv);
        const double t0 = std::exp(j.vjmfwd / nv);
        j.ivjmfwd = is * (t0 - j.xexpbv / t0 + j.xexpbv - 1);
        j.slpfwd = is * (t0 + j.xexpbv / t0) / nv;
        double t2 = ijthrev / is;
        if (t2 < 1) {
            t2 = 10;
            found.warnings.push_back(
                std::string("ijth") + side + "rev is too small: 10 times the saturation current is used");
        }
        j.vjmrev = -j.bv - nv * std::log((t2 - 1) / j.xjbv);
        const double t1 = j.xjbv * std::exp(-(j.bv + j.vjmrev) / nv);
        j.ivjmrev = is * (1 + t1);
        j.slprev = -is * t1 / nv;
        break;
    }
    }
}

// The fatal faults of the resolved values, as the model checks them.
void fatalchecks(const Model& m, const Constants& c, double toxm, Findings& found)
{
    const double* p = c.p;
    struct Fault {
        bool bad;
        const char* text;
        double value;
    };
    const Fault faults[] = {
        { c.toxe <= 0, "Toxe = %g is not positive", c.toxe },
        { c.toxp <= 0, "Toxp = %g is not positive", c.toxp },
        { toxm <= 0, "Toxm = %g is not positive", toxm },
        { p[Lpe0] < -c.leff, "Lpe0 = %g is less than -Leff", p[Lpe0] },
        { p[Lpeb] < -c.leff, "Lpeb = %g is less than -Leff", p[Lpeb] },
        { p[Ndep] <= 0, "Ndep = %g is not positive", p[Ndep] },
        { c.phi <= 0, "Phi = %g is not positive: check Phin and Ndep", c.phi },
        { p[Nsub] <= 0, "Nsub = %g is not positive", p[Nsub] },
        { p[Ngate] < 0, "Ngate = %g is negative", p[Ngate] },
        { p[Ngate] > 1e25, "Ngate = %g is too high", p[Ngate] },
        { p[Xj] <= 0, "Xj = %g is not positive", p[Xj] },
        { p[Dvt1] < 0, "Dvt1 = %g is negative", p[Dvt1] },
        { p[Dvt1w] < 0, "Dvt1w = %g is negative", p[Dvt1w] },
        { p[W0] == -c.weff, "W0 = %g makes W0 + Weff zero", p[W0] },
        { p[Dsub] < 0, "Dsub = %g is negative", p[Dsub] },
        { p[B1] == -c.weff, "B1 = %g makes B1 + Weff zero", p[B1] },
        { c.u0temp <= 0, "U0 at the present temperature = %g is not positive", c.u0temp },
        { p[Delta] < 0, "Delta = %g is negative", p[Delta] },
        { c.vsattemp <= 0, "Vsat at the present temperature = %g is not positive", c.vsattemp },
        { p[Pclm] <= 0, "Pclm = %g is not positive", p[Pclm] },
        { p[Drout] < 0, "Drout = %g is negative", p[Drout] },
        { c.nf < 1, "the number of fingers = %g is less than one", c.nf },
        { m[Epsrox] <= 0, "Epsrox = %g is not positive", m[Epsrox] },
    };
    for (const Fault& f : faults) {
        if (f.bad) {
            found.fatal = format(f.text, f.value);
            return;
        }
    }
}

} // namespace

void prepare(const Model& m, const Geometry& g, double nominal, double kelvin, bool drainnode,
    bool sourcenode, bool gatenode, int32_t rbodymod, Constants& c, Findings& found)
{
    c = Constants {};
    const Selectors& run = c.selectors = selectorsof(m);
    const double type = m.polarity;
    // The material model (MTRLMOD 1) takes the equivalent oxide thickness EOT of SiO2 and a substrate
    // of its own permittivity; its physical oxide of EOT, or worked out with the instance (unless
    // MTRLCOMPATMOD).
    const bool material = run.mtrlmod != 0, physical = material && run.mtrlcompatmod == 0;
    const double epssub = c.epssub = material ? m[Epsrsub] * VacuumPermittivity : SiliconPermittivity;
    c.epsgate = material ? m[Epsrgate] * VacuumPermittivity : SiliconPermittivity;
    const double epsrox = material ? 3.9 : m[Epsrox];

    // The oxide: the electrical and the physical thickness, one of the other and their difference.
    double modeltoxe = m[Toxe], toxp = m.orelse(Toxp, modeltoxe), toxm = m.orelse(Toxm, modeltoxe);
    double eot = m[Eot];
    const double dtox = m[Dtox];
    if (!material) {
        if (m.given[Toxe] && m.given[Toxp] && m.given[Dtox] && modeltoxe != toxp + dtox)
            found.warnings.push_back(
                "toxe, toxp and dtox are all given and toxe is not toxp + dtox: dtox is left out");
        else if (m.given[Toxe] && !m.given[Toxp])
            toxp = modeltoxe - dtox;
        else if (!m.given[Toxe] && m.given[Toxp]) {
            modeltoxe = toxp + dtox;
            // Before 4.7 TOXM defaults to the card's TOXE all the same.
            if (m.release >= Release::V47)
                toxm = m.orelse(Toxm, modeltoxe);
        }
    } else if (!physical) {
        const double ratio = m[Epsrox] / 3.9;
        if (m.given[Eot] && m.given[Toxp] && m.given[Dtox] && std::fabs(eot * ratio - (toxp + dtox)) > 1e-20)
            found.warnings.push_back(
                "eot, toxp and dtox are all given and eot epsrox / 3.9 is not toxp + dtox: dtox is left out");
        else if (m.given[Eot] && !m.given[Toxp])
            toxp = ratio * eot - dtox;
        else if (!m.given[Eot] && m.given[Toxp]) {
            eot = (toxp + dtox) / ratio;
            toxm = m.orelse(Toxm, eot);
        }
    }
    const double toxe = material ? eot : modeltoxe;
    c.toxe = toxe;
    c.toxp = toxp;
    c.coxe = epsrox * VacuumPermittivity / toxe;
    c.coxp = m[Epsrox] * VacuumPermittivity / toxp;
    c.gidlthickness = material ? m[Epsrsub] * toxe / epsrox : 3 * toxe;
    const double coxe = c.coxe;

    // The lengths' and widths' offsets, the C-V and junction ones defaulting to the I-V ones.
    const double lint = m[Lint], wint = m[Wint];
    const double dlc = m.orelse(Dlc, lint), dwc = m.orelse(Dwc, wint), dwj = m.orelse(Dwj, dwc);
    const double cgdo = m.given[Cgdo] ? m[Cgdo]
        : m.given[Dlc] && m[Dlc] > 0  ? m[Dlc] * coxe - m[Cgdl]
                                      : 0.6 * m[Xj] * coxe;
    const double cgso = m.given[Cgso] ? m[Cgso]
        : m.given[Dlc] && m[Dlc] > 0  ? m[Dlc] * coxe - m[Cgsl]
                                      : 0.6 * m[Xj] * coxe;
    const double cgbo = m.orelse(Cgbo, 2 * dwc * coxe);

    const double tnom = nominal, temp = kelvin;
    const double tratio = temp / tnom;
    const double dt = temp - tnom;
    c.kelvin = temp;
    c.tempratio = tratio - 1;
    c.vcrit = criticalvoltage(thermalvoltage(ReferenceTemperature), 1e-14);
    c.factor1 = std::sqrt(epssub / (epsrox * VacuumPermittivity) * toxe);
    const double vtm0 = c.vtm0 = KOverQ * tnom;
    // The band gap and the intrinsic density: silicon's, or of the material's values.
    auto bandgap = [&](double t) {
        return material ? m[Bg0sub] - m[Tbgasub] * t * t / (t + m[Tbgbsub])
                        : 1.16 - 7.02e-4 * t * t / (t + 1108);
    };
    const double eg0 = bandgap(tnom);
    const double ni = material
        ? m[Ni0sub] * (tnom / 300.15) * std::sqrt(tnom / 300.15)
            * std::exp((bandgap(300.15) - eg0) / (2 * vtm0))
        : 1.45e10 * (tnom / 300.15) * std::sqrt(tnom / 300.15) * std::exp(21.5565981 - eg0 / (2 * vtm0));
    const double vtm = c.vtm = KOverQ * temp;
    // The thermal voltage of the pocket implant's threshold shift and of the tunnelling: at the run's
    // temperature, or at the nominal one (TEMPMOD 2 and 3).
    c.vtmshift = run.tempmod < 2 ? vtm : vtm0;
    const double eg = bandgap(temp);

    // The junctions' values of the source side, the drain's defaulting to them.
    struct Side {
        double js, jsw, jswg, n, xti, pb, pbsw, pbswg, mj, mjsw, mjswg, cj, cjsw, cjswg;
        double ijthfwd, ijthrev, xjbv, bv, jts, jtssw, jtsswg, njts, njtssw, njtsswg, xts, xtssw, xtsswg,
            tnjts, tnjtssw, tnjtsswg, vts, vtssw, vtsswg;
    };
    const double pbsws = m[Pbsws], mjsws = m[Mjsws], cjsws = m[Cjsws];
    // The trap-assisted currents' ideality of the drain's own came with 4.6.
    auto ownside = [&](std::size_t k, double sourcevalue) {
        return m.release < Release::V46 ? sourcevalue : m.orelse(k, sourcevalue);
    };
    const Side source { m[Jss], m[Jsws], m[Jswgs], m[Njs], m[Xtis], m[Pbs], pbsws, m.orelse(Pbswgs, pbsws),
        m[Mjs], mjsws, m.orelse(Mjswgs, mjsws), m[Cjs], cjsws, m.orelse(Cjswgs, cjsws), m[Ijthsfwd],
        m[Ijthsrev], m[Xjbvs], m[Bvs], m[Jtss], m[Jtssws], m[Jtsswgs], m[Njts], m[Njtssw], m[Njtsswg],
        m[Xtss], m[Xtssws], m[Xtsswgs], m[Tnjts], m[Tnjtssw], m[Tnjtsswg], m[Vtss], m[Vtssws], m[Vtsswgs] };
    const Side drain { m.orelse(Jsd, source.js), m.orelse(Jswd, source.jsw), m.orelse(Jswgd, source.jswg),
        m.orelse(Njd, source.n), m.orelse(Xtid, source.xti), m.orelse(Pbd, source.pb),
        m.orelse(Pbswd, source.pbsw), m.orelse(Pbswgd, source.pbswg), m.orelse(Mjd, source.mj),
        m.orelse(Mjswd, source.mjsw), m.orelse(Mjswgd, source.mjswg), m.orelse(Cjd, source.cj),
        m.orelse(Cjswd, source.cjsw), m.orelse(Cjswgd, source.cjswg), m.orelse(Ijthdfwd, source.ijthfwd),
        m.orelse(Ijthdrev, source.ijthrev), m.orelse(Xjbvd, source.xjbv), m.orelse(Bvd, source.bv),
        m.orelse(Jtsd, source.jts), m.orelse(Jtsswd, source.jtssw), m.orelse(Jtsswgd, source.jtsswg),
        ownside(Njtsd, source.njts), ownside(Njtsswd, source.njtssw), ownside(Njtsswgd, source.njtsswg),
        m.orelse(Xtsd, source.xts), m.orelse(Xtsswd, source.xtssw), m.orelse(Xtsswgd, source.xtsswg),
        ownside(Tnjtsd, source.tnjts), ownside(Tnjtsswd, source.tnjtssw), ownside(Tnjtsswgd, source.tnjtsswg),
        m.orelse(Vtsd, source.vts), m.orelse(Vtsswd, source.vtssw), m.orelse(Vtsswgd, source.vtsswg) };

    // The instance's size: the effective length and widths and the binned parameters there.
    const double nf = c.nf = g.nf;
    const double lnew = g.l + m[Xl];
    const double wnew = g.w / nf + m[Xw];
    const double ll = m[Ll], lw = m[Lw], lwl = m[Lwl], wl = m[Wl], ww = m[Ww], wwl = m[Wwl];
    const double t0l = std::pow(lnew, m[Lln]), t1l = std::pow(wnew, m[Lwn]);
    const double dl = lint + ll / t0l + lw / t1l + lwl / (t0l * t1l);
    const double dlcv
        = dlc + m.orelse(Llc, ll) / t0l + m.orelse(Lwc, lw) / t1l + m.orelse(Lwlc, lwl) / (t0l * t1l);
    const double t2w = std::pow(lnew, m[Wln]), t3w = std::pow(wnew, m[Wwn]);
    const double dw = wint + wl / t2w + ww / t3w + wwl / (t2w * t3w);
    const double dwtail
        = m.orelse(Wlc, wl) / t2w + m.orelse(Wwc, ww) / t3w + m.orelse(Wwlc, wwl) / (t2w * t3w);
    c.leff = lnew - 2 * dl;
    c.weff = wnew - 2 * dw;
    c.leffcv = lnew - 2 * dlcv;
    c.weffcv = wnew - 2 * (dwc + dwtail);
    c.weffcj = wnew - 2 * (dwj + dwtail);
    for (const auto& [value, text] :
        { std::pair { c.leff, "Effective channel length" }, { c.weff, "Effective channel width" },
            { c.leffcv, "Effective channel length for C-V" }, { c.weffcv, "Effective channel width for C-V" },
            { c.weffcj, "Effective channel width for S/D junctions" } }) {
        if (value <= 0) {
            found.fatal = std::string(text) + " <= 0";
            return;
        }
    }
    const double leff = c.leff, weff = c.weff;
    // Binning in microns (BINUNIT 1) or in metres.
    const double unit = m.binunit == 1 ? 1e-6 : 1;
    double* p = c.p;
    binned(m, unit / leff, unit / weff, unit * unit / (leff * weff), p);
    const bool n = m.polarity > 0;

    c.abulkcvfactor = 1 + std::pow(p[Clc] / c.leffcv, p[Cle]);
    const double powweffwr = std::pow(c.weffcj * 1e6, p[Wr]) * nf;
    p[Ucs] *= std::pow(tratio, p[Ucste]);
    const double t0 = tratio - 1;
    // The mobility's, the saturation velocity's and the series resistance's temperature dependence:
    // linear offsets (TEMPMOD 0), linear factors (1 and 2) or powers of the ratio (3).
    const std::pair<std::size_t, std::size_t> mobility[]
        = { { Ua, Ua1 }, { Ub, Ub1 }, { Uc, Uc1 }, { Ud, Ud1 } };
    for (auto [k, slope] : mobility) {
        if (run.tempmod == 0)
            p[k] += p[slope] * t0;
        else if (run.tempmod == 3)
            p[k] *= std::pow(tratio, p[slope]);
        else
            p[k] *= 1 + p[slope] * dt;
    }
    // A resistance per width at temperature.
    auto warm = [&](double r) { return run.tempmod == 0 ? r + p[Prt] * t0 : r * (1 + p[Prt] * dt); };
    c.vsattemp = run.tempmod == 0 ? p[Vsat] - p[At] * t0 : p[Vsat] * (1 - p[At] * dt);
    if (m.rdsmod == 1) {
        // The source's and the drain's resistances on their own nodes, none in the channel's.
        c.rd0 = nonnegative(warm(p[Rdw]), "rdw at temperature", found) / powweffwr;
        c.rdwmin = nonnegative(warm(m[Rdwmin]), "rdwmin at temperature", found) / powweffwr;
        c.rs0 = nonnegative(warm(p[Rsw]), "rsw at temperature", found) / powweffwr;
        c.rswmin = nonnegative(warm(m[Rswmin]), "rswmin at temperature", found) / powweffwr;
    } else {
        c.rds0 = warm(p[Rdsw]) * nf / powweffwr;
        c.rdswmin = warm(m[Rdswmin]) * nf / powweffwr;
    }
    if (p[U0] > 1)
        p[U0] /= 1e4;
    c.u0temp = p[U0] * (1 - p[Up] * std::exp(-leff / p[Lp])) * std::pow(tratio, p[Ute]);
    p[Eu] = nonnegative(p[Eu], "eu", found);
    p[Ucs] = nonnegative(p[Ucs], "ucs", found);
    p[Vfbsdoff] *= 1 + p[Tvfbsdoff] * dt;
    p[Voff] *= 1 + p[Tvoff] * dt;
    p[Nfactor] += p[Tnfactor] * dt / tnom;
    p[Voffcv] *= 1 + p[Tvoffcv] * dt;
    p[Eta0] += p[Teta0] * dt / tnom;
    if (m.given[Vtl] && m[Vtl] > 0) {
        const double lc = std::max(m[Lc], 0.0);
        const double r = leff / (p[Xn] * leff + lc);
        c.tfactor = (1 - r) / (1 + r);
    }
    // The fringe's default: of the card's TOXE before 4.8, of the one TOXP and DTOX make after.
    const double fringetoxe = m.release < Release::V480 ? m[Toxe] : toxe;
    const double cf = m.given[Cf] || material
        ? p[Cf]
        : p[Cf] + 2 * epsrox * VacuumPermittivity / std::numbers::pi * std::log(1 + 0.4e-6 / fringetoxe);
    c.cgdo = (cgdo + cf) * c.weffcv;
    c.cgso = (cgso + cf) * c.weffcv;
    c.cgbo = cgbo * c.leffcv * nf;

    if (!m.given[Ndep] && m.given[Gamma1]) {
        const double g1 = p[Gamma1] * coxe;
        p[Ndep] = 3.01248e22 * g1 * g1;
    }
    const double phi = c.phi = vtm0 * std::log(p[Ndep] / ni) + p[Phin] + 0.4;
    const double sqrtphi = c.sqrtphi = std::sqrt(phi);
    c.xdep0 = std::sqrt(2 * epssub / (Charge * p[Ndep] * 1e6)) * sqrtphi;
    // Before 4.6 of the oxide's thickness alone, whatever its permittivity.
    const double litlfactor = material ? m[Epsrsub] / epsrox
        : m.release < Release::V46     ? 3
                                       : 3 * 3.9 / epsrox;
    c.litl = std::sqrt(litlfactor * p[Xj] * toxe);
    c.vbi = vtm0 * std::log(p[Nsd] * p[Ndep] / (ni * ni));
    // A work function's offset of a doping against the gate's: the difference of the Fermi level of
    // `doping` (of the sign `sign` times the polarity) from the band's middle.
    auto workfunction = [&](double doping, double sign) {
        return m[Phig]
            - (m[Easub] + 0.5 * eg0 + sign * type * std::min(vtm0 * std::log(doping / ni), 0.5 * eg0));
    };
    if (material)
        c.vfbsd = workfunction(p[Nsd], -1);
    else
        c.vfbsd = p[Ngate] > 0 ? vtm0 * std::log(p[Ngate] / p[Nsd]) : 0;
    if (physical)
        c.workfunction = 2 * type * (m[Phig] - m[Easub] - 0.5 * eg0 + 0.45);
    c.cdep0 = std::sqrt(Charge * epssub * p[Ndep] * 1e6 / 2 / phi);
    // The gate tunnelling's coefficients of the oxide's thickness, at the channel and at the edges.
    c.toxratio = std::exp(p[Ntox] * std::log(m[Toxref] / toxe)) / (toxe * toxe);
    const double edge = std::exp(p[Ntox] * std::log(m[Toxref] / (toxe * p[Poxedge]))) / (toxe * toxe)
        / (p[Poxedge] * p[Poxedge]);
    const double aechvb = n ? 4.97232e-7 : 3.42537e-7, bechvb = n ? 7.45669e11 : 1.16645e12;
    // The edges' overlap lengths are held at zero from 4.8.1 on, negative before.
    const bool held = m.release >= Release::V481;
    const double dlcig = held ? nonnegative(m.orelse(Dlcig, lint), "dlcig", found) : m.orelse(Dlcig, lint);
    // The drain's own came with 4.6.
    const double dlcigd = m.release < Release::V46 ? dlcig
        : held                                     ? nonnegative(m.orelse(Dlcigd, dlcig), "dlcigd", found)
                                                   : m.orelse(Dlcigd, dlcig);
    c.aechvbedges = aechvb * weff * dlcig * edge;
    c.aechvbedged = aechvb * weff * dlcigd * edge;
    c.bechvbedge = -bechvb * toxe * p[Poxedge];
    c.aechvb = aechvb * weff * leff * c.toxratio;
    c.bechvb = -bechvb * toxe;
    c.mstar = 0.5 + std::atan(p[Minv]) / std::numbers::pi;
    if (m.release >= Release::V46) {
        c.ados = m[Ados];
        c.bdos = m[Bdos];
    }
    c.mstarcv = 0.5 + std::atan(p[Minvcv]) / std::numbers::pi;
    c.voffcbn = p[Voff] + m[Voffl] / leff;
    c.voffcbncv = p[Voffcv] + m[Voffcvl] / leff;
    if (c.selectors.mobmod == 3) {
        const double theta0 = rolloff(p[Dvt1] * leff / (c.factor1 * std::sqrt(c.xdep0)));
        c.vgsteffvth = gatedrive(c, zerobiasswing(p, c, theta0), c.mstar, c.voffcbn, bsim::Dual()).v;
    }
    c.ldeb = std::sqrt(epssub * vtm0 / (Charge * p[Ndep] * 1e6)) / 3;
    p[Acde] *= std::pow(p[Ndep] / 2e16, -0.25);

    // The body effect: k1 and k2 as given, or of the doping's profile.
    if (m.given[K1] || m.given[K2]) {
        if (!m.given[K1]) {
            found.warnings.push_back("k1 should be given with k2: 0.53 is used");
            p[K1] = 0.53;
        }
        if (!m.given[K2]) {
            found.warnings.push_back("k2 should be given with k1: -0.0186 is used");
            p[K2] = -0.0186;
        }
    } else {
        if (!m.given[Vbx])
            p[Vbx] = phi - 7.7348e-4 * p[Ndep] * p[Xt] * p[Xt];
        if (p[Vbx] > 0)
            p[Vbx] = -p[Vbx];
        if (p[Vbm] > 0)
            p[Vbm] = -p[Vbm];
        if (!m.given[Gamma1])
            p[Gamma1] = 5.753e-12 * std::sqrt(p[Ndep]) / coxe;
        if (!m.given[Gamma2])
            p[Gamma2] = 5.753e-12 * std::sqrt(p[Nsub]) / coxe;
        const double t1 = std::sqrt(phi - p[Vbx]) - sqrtphi;
        const double t2 = std::sqrt(phi * (phi - p[Vbm])) - phi;
        p[K2] = (p[Gamma1] - p[Gamma2]) * t1 / (2 * t2 + p[Vbm]);
        p[K1] = p[Gamma2] - 2 * p[K2] * std::sqrt(phi - p[Vbm]);
    }
    if (!m.given[Vfb]) {
        if (m.given[Vth0])
            p[Vfb] = type * p[Vth0] - phi - p[K1] * sqrtphi;
        else
            p[Vfb] = material && m.given[Phig] && m.given[Nsub] ? workfunction(p[Nsub], 1) : -1;
    }
    if (!m.given[Vth0])
        p[Vth0] = type * (p[Vfb] + phi + p[K1] * sqrtphi);
    c.k1ox = p[K1] * toxe / toxm;

    // The roll-off of the threshold and of the output resistance with the length and the width.
    const double characteristic = std::sqrt(epssub / (epsrox * VacuumPermittivity) * toxe * c.xdep0);
    c.theta0vb0 = rolloff(p[Dsub] * leff / characteristic);
    c.thetarout = p[Pdiblc1] * rolloff(p[Drout] * leff / characteristic) + p[Pdiblc2];
    const double v0 = c.vbi - phi;
    const double lt = c.factor1 * std::sqrt(c.xdep0);
    const double narrow = p[Dvt0w] * rolloff(p[Dvt1w] * weff * leff / lt) * v0;
    const double shortchannel = p[Dvt0] * rolloff(p[Dvt1] * leff / lt) * v0;
    const double width = toxe * phi / (weff + p[W0]);
    const double thermal
        = run.tempmod < 2 ? (p[Kt1] + p[Kt1l] / leff) * (tratio - 1) : -p[Kt1] * (tratio - 1);
    const double lateral = c.k1ox * (std::sqrt(1 + p[Lpe0] / leff) - 1) * sqrtphi + thermal;
    const double vfbzbfactor = -narrow - shortchannel + p[K3] * width + lateral - phi - p[K1] * sqrtphi;
    c.dvtp2factor = p[Dvtp5] + p[Dvtp2] * boundedexp(-p[Dvtp3] * std::log(leff));

    // The instance's own values, the layout's shifts included.
    c.vth0 = p[Vth0];
    c.vfb = p[Vfb];
    c.eta0 = p[Eta0];
    double k2 = p[K2];
    stress(m, g, lnew, wnew, tratio, c, k2, found);
    if (m.wpemod != 0)
        wellproximity(m, g, c, k2, found);
    const double t3 = type * c.vth0 - c.vfb - phi;
    c.vtfbphi1 = std::max(n ? 2 * t3 : 2.5 * t3, 0.0);
    c.vtfbphi2 = std::max(4 * t3, 0.0);
    if (k2 < 0) {
        const double r = 0.5 * p[K1] / k2;
        c.vbsc = std::clamp(0.9 * (phi - r * r), -30.0, -3.0);
    } else {
        c.vbsc = -30;
    }
    c.vbsc = std::min(c.vbsc, p[Vbm]);
    c.k2ox = k2 * toxe / toxm;
    c.vfbzb = vfbzbfactor + type * c.vth0;

    // The junctions: their saturation currents, corners and capacitances at temperature.
    const double dmcg = m[Dmcg] - m[Dmcgt], dmci = m.orelse(Dmci, m[Dmcg]), dmdg = m[Dmdg] - m[Dmcgt];
    auto perimeter = [&](bool given, double value, bool drainside, const char* name) {
        double v;
        if (!given)
            v = layout(nf, g.geomod, g.min, c.weffcj, dmcg, dmci, dmdg, drainside).perimeter;
        else if (value < 0) {
            found.warnings.push_back(std::string(name) + " is negative: zero is used");
            v = 0;
        } else
            v = value == 0 || m.permod == 0 ? value : value - c.weffcj * nf;
        return nonnegative(v, name, found);
    };
    auto area = [&](bool given, double value, bool drainside, const char* name) {
        const double v
            = given ? value : layout(nf, g.geomod, g.min, c.weffcj, dmcg, dmci, dmdg, drainside).area;
        return nonnegative(v, name, found);
    };
    const double ps = perimeter(g.psgiven, g.ps, false, "the source perimeter");
    const double pd = perimeter(g.pdgiven, g.pd, true, "the drain perimeter");
    const double as = area(g.asgiven, g.as, false, "the source area");
    const double ad = area(g.adgiven, g.ad, true, "the drain area");
    // A side's node takes the resistance of its squares, else of the layout (RGEOMOD 1), else a
    // kilosiemens.
    auto series = [&](bool node, bool given, double count, bool drainside) {
        const double r = given ? m[Rsh] * count
            : g.rgeomod != 0
            ? diffusionresistance(nf, g.geomod, g.min, c.weffcj, m[Rsh], dmcg, dmdg, drainside)
            : 0;
        return !node ? 0 : r > 0 ? 1 / r : 1e3;
    };
    c.gsource = series(sourcenode, g.nrsgiven, g.nrs, false);
    c.gdrain = series(drainnode, g.nrdgiven, g.nrd, true);
    if (gatenode) {
        const double r = m[Rshg] * (g.xgw + c.weffcj / 3 / g.ngcon) / (g.ngcon * nf * (lnew - m[Xgl]));
        if (r > 0) {
            c.ggate = 1 / r;
        } else {
            found.warnings.push_back("the gate electrode's resistance is not positive: 1e3 S is used");
            c.ggate = 1e3;
        }
    }
    if (rbodymod == 1 || rbodymod == 2)
        bodyresistances(m, g, c, rbodymod);

    const double tlog = std::log(tratio);
    const double egratio = eg0 / vtm0 - eg / vtm;
    const double trapscale = eg0 / vtm * t0;
    const bool older = m.release < Release::V46;
    const double jtweff = older ? 0 : nonnegative(m[Jtweff], "jtweff", found);
    const double gateedge = c.weffcj * nf;
    auto junction = [&](const Side& s, double a, double per, const char* name) {
        Junction j;
        j.diomod = m.diomod;
        const double factor = temp != tnom ? std::exp((egratio + s.xti * tlog) / s.n) : 1;
        const double js = std::max(s.js * factor, 0.0), jsw = std::max(s.jsw * factor, 0.0),
                     jswg = std::max(s.jswg * factor, 0.0);
        j.nvtm = vtm * s.n;
        // Before 4.6 a side without area and perimeter has a current of its own.
        const double bare = older ? 1e-14 : 0;
        j.saturation = a <= 0 && per <= 0 ? bare : a * js + per * jsw + gateedge * jswg;
        // A breakdown voltage, its factor and the corners' currents out of range take zero, or
        // before 4.6 10 V, 1 and 0.1 A.
        j.bv = s.bv;
        if (j.bv <= 0) {
            j.bv = older ? 10 : 0;
            found.warnings.push_back(
                std::string("bv") + name + " is not positive: " + (older ? "10 V" : "zero") + " is used");
        }
        j.xjbv = s.xjbv;
        if ((m.diomod == 2 && j.xjbv <= 0) || (m.diomod == 0 && j.xjbv < 0))
            j.xjbv = older ? 1 : 0;
        auto corner = [&](double ijth) { return ijth > 0 ? ijth : older ? 0.1 : 0; };
        diode(j, m.diomod, corner(s.ijthfwd), corner(s.ijthrev), found, name);
        const double ideality[3] = { s.njts * (1 + s.tnjts * t0), s.njtssw * (1 + s.tnjtssw * t0),
            s.njtsswg * (1 + s.tnjtsswg * t0) };
        const double xts[3] = { s.xts, s.xtssw, s.xtsswg };
        const double density[3]
            = { a * s.jts, per * s.jtssw, gateedge * (std::sqrt(jtweff / c.weffcj) + 1) * s.jtsswg };
        const double vts[3] = { s.vts, s.vtssw, s.vtsswg };
        for (int k = 0; k < 3; ++k) {
            j.trap[k] = trapfactor(xts[k], trapscale) * density[k];
            j.vts[k] = vts[k];
            j.nvtmtrap[k] = vtm0 * ideality[k];
        }
        const double cjsw = nonnegative(s.cjsw, (std::string("cjsw") + name).c_str(), found);
        j.zero[0] = capacitance(s.cj, m[Tcj], dt, "cj", found) * a;
        j.zero[1] = capacitance(cjsw, m[Tcjsw], dt, "cjsw", found) * per;
        j.zero[2] = capacitance(s.cjswg, m[Tcjswg], dt, "cjswg", found) * gateedge;
        j.phi[0] = potential(atleast(s.pb, "pb", found), m[Tpb], dt, "pb", found);
        j.phi[1] = potential(atleast(s.pbsw, "pbsw", found), m[Tpbsw], dt, "pbsw", found);
        j.phi[2] = potential(atleast(s.pbswg, "pbswg", found), m[Tpbswg], dt, "pbswg", found);
        j.grading[0] = s.mj;
        j.grading[1] = s.mjsw;
        j.grading[2] = s.mjswg;
        return j;
    };
    c.source = junction(source, as, ps, "s");
    c.drain = junction(drain, ad, pd, "d");
    if (physical)
        physicaloxide(m, g, c, ni, tnom);
    fatalchecks(m, c, toxm, found);
}

} // namespace nerith::bsim4
