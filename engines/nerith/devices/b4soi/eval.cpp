/*
 * Evaluates one SOI MOSFET at a bias, giving its terminal currents and, on request, its charges,
 * each with its derivatives. evaluate chooses the number type from the setting (Wide when the
 * junctions have their own body nodes, Dual for the fully depleted film, Narrow otherwise) and
 * runs evaluatewith on it, so one set of equations serves all three. evaluatewith puts the bias
 * into the channel's frame, where the drain is the higher side, and takes the temperature's values
 * from heat. It then goes through threshold, gate drive, mobility, saturation, drain current, body
 * and gate currents and, when charges is set, the intrinsic, junction, substrate and overlap
 * charges. Results go into the Evaluation: terminal quantities as Duals over the six variables,
 * and operating-point values as plain numbers.
 */
#include "engines/nerith/devices/b4soi/eval.h"

#include "engines/nerith/devices/b4soi/constants.h"
#include "engines/nerith/devices/b4soi/heat.h"
#include "engines/nerith/devices/widevectors.h"

#include <cmath>
#include <utility>

// The equations follow the reference's partially depleted body (SOIMOD 0), with the fully depleted
// film's module on top of it (SOIMOD 1): the bias-dependent threshold, mobility and saturation, the
// body's currents (diodes, the parasitic bipolar, impact ionisation, gate-induced leakage, gate
// tunnelling) and the charges of CAPMOD 2 and 3. Each quantity carries its derivatives (a Narrow for
// the partially depleted film, a Dual for the fully depleted), so they are exact where the reference
// approximates some of them.

namespace nerith::b4soi {

namespace {

// Smoothed min(x, limit): limit - (limit - x - delta + sqrt((limit - x - delta)^2 + 4 delta limit)) / 2.
template <class Num> Num smoothmin(const Num& x, const Num& limit, double delta)
{
    // Far below the limit, t is large and positive, t + sqrt(...) ≈ 2t, and the result ≈ x. Far
    // above it, t is large and negative, the bracket shrinks toward 2·delta·limit/|t|, and the
    // result tends to limit. Example: x = 0, limit = 1.5, delta = 0.002 gives t = 1.498 and
    // sqrt(2.256004) ≈ 1.502, so the result ≈ 0.
    const Num t = limit - x - delta;
    return limit - 0.5 * (t + sqrt(t * t + 4 * delta * limit));
}

// 1 + x, kept above zero the way the reference keeps its factors (x below -0.5).
template <class Num> Num positivefactor(const Num& x)
{
    // Both branches give 0.5 with slope 1 at x = -0.5, so the factor and its derivative are
    // continuous. Below that point the rational form falls toward 3/8 (x = -1 gives -2/-5 = 0.4)
    // and never reaches zero.
    if (x.v >= -0.5)
        return 1 + x;
    return (1 + 3 * x) / (3 + 8 * x);
}

// The channel's frame: the bias as the channel takes it, its drain the higher side.
template <class Num> struct Frame {
    // +1 when the real drain is the channel's drain (vds ≥ 0), -1 when the two sides swap.
    int32_t mode;
    // Voltages against the channel's source; vgd is the gate against the channel's drain.
    Num vgs, vds, vbs, ves, vps, vgd;
};

template <class Num> Frame<Num> frame(const Bias& b)
{
    // Each voltage is seeded as its own variable, so the derivatives stay with the real terminals
    // against the real source even after the swap.
    const Num vgs = seed<Num>(b.vgs, Vg), vds = seed<Num>(b.vds, Vd), vbs = seed<Num>(b.vbs, Vb),
              ves = seed<Num>(b.ves, Ve), vps = seed<Num>(b.vps, Vp);
    // vds = 0 counts as forward.
    if (b.vds >= 0)
        return { 1, vgs, vds, vbs, ves, vps, vgs - vds };
    // Reversed, the real drain becomes the channel's source. Example: vgs = 1, vds = -0.5, vbs = 0
    // gives vgs 1.5, vds 0.5, vbs 0.5 and vgd 1.
    return { -1, vgs - vds, -vds, vbs - vds, ves - vds, vps - vds, vgs };
}

// The gate-induced leakage of one side: `v` the side's voltage over the gate's, `vbx` the body's
// against the side, the side's width `w` and coefficients a, b, c, e, r, k, f.
struct Leakage {
    // The caller lowers e by the material's flat band. c is used only by the plain form; r, k and
    // f only when gidlmod is nonzero.
    double a, b, c, e, r, k, f;
};
template <class Num>
Num gateinduced(const Model& m, const Num& vds, const Num& vg, const Num& vbx, double w, double thickness,
    const Leakage& l)
{
    // gidlmod 0 takes the gate's voltage unscaled and a cubic body factor; otherwise the gate's
    // voltage is scaled by r and the body factor is exponential.
    const bool plain = m.gidlmod == 0;
    // In the plain form this field term is minus the gate's voltage against the side: Vds - Vgs =
    // -Vgd on the drain, and -Vds - Vgd = -Vgs on the source.
    const Num t1 = (vds - (plain ? vg : l.r * vg) - l.e) / thickness;
    // Zero when a coefficient rules the leakage out, the field is not positive, or, in the plain
    // form, the body sits above the side.
    if (l.a <= 0 || l.b <= 0 || t1.v <= 0 || l.c < 0 || (plain && vbx.v > 0))
        return 0;
    const Num t2 = l.b / t1;
    // Once b/t1 reaches 100, the exponential is replaced by the constant MinExpl, which carries no
    // derivative.
    Num i = t2.v < ExpLimit ? w * l.a * t1 * exp(-t2) : w * l.a * MinExpl * t1;
    if (plain) {
        // A c below MinExpl drops the body factor.
        if (l.c < MinExpl)
            return i;
        // vbx ≤ 0 here (checked above), so t5 ≥ 0 and the factor t5/(c + t5) lies in [0, 1).
        // Example: vbx = -1 and c = 1 give 0.5.
        const Num t5 = -vbx * vbx * vbx;
        return i * (t5 / (l.c + t5));
    }
    const Num t4 = vbx - l.f;
    // vbx equal to f would divide by zero, so the leakage is scaled by MaxExpl instead.
    if (t4.v == 0)
        return i * MaxExpl;
    const Num t5 = l.k / t4;
    return t5.v < ExpLimit ? i * exp(t5) : i * MaxExpl;
}

// The exponential held at exp(+-100), with no slope beyond (the tunnelling's bounds).
template <class Num> Num clampedexp(const Num& x)
{
    // Unlike limitedexp, this has no tangent past the bounds: the constants carry no derivatives.
    if (x.v > ExpLimit)
        return Num(MaxExpl);
    if (x.v < -ExpLimit)
        return Num(MinExpl);
    return exp(x);
}

// The recombination current of a side: `v` the junction's voltage, `nf`/`nr` the ideality factors
// forward and reverse at the temperature, `v0` the reverse's voltage dependence.
template <class Num> Num recombination(const Num& v, const Num& nvtf, const Num& nvtr, double v0)
{
    // The forward part's exponential is continued linearly above 100 by limitedexp.
    const Num forward = limitedexp(v / nvtf);
    // Within 1 mV of v0 (or beyond it), v0/(v0 - v) is replaced by v0·1e3, its value at exactly 1
    // mV, so the denominator never nears zero.
    if (v0 - v.v < 1e-3)
        return forward - exp(-v / nvtr * v0 * 1e3);
    return forward - limitedexp(-v / nvtr * v0 / (v0 - v));
}

// The reverse tunnelling of a side, `nvt` its thermal voltage times its factor.
template <class Num> Num tunnelling(const Num& v, double nvt, double v0)
{
    // The same 1 mV guard as the recombination's: v0/(v0 - v) is held at v0·1e3.
    if (v0 - v.v < 1e-3)
        return 1 - exp(-v / nvt * v0 * 1e3);
    return 1 - limitedexp(-v / nvt * v0 / (v0 - v));
}

// The charge of a gate-edge sidewall junction of zero-bias capacitance `c`, potential `phi` and
// grading `mj` at `v`, continued linearly above 0.9 phi.
template <class Num> Num sidewallcharge(const Num& v, const Num& c, const Num& phi, double mj)
{
    // The bias is capped at 0.9·phi, so arg stays at 0.1 or above.
    const Num diomax = 0.9 * phi;
    const Num arg = 1 - (v.v > diomax.v ? diomax : v) / phi;
    // slope is arg^(-mj), the capacitance's ratio to its zero-bias value; mj = 0.5 uses the square
    // root directly.
    const Num slope = mj == 0.5 ? 1 / sqrt(arg) : exp(-mj * log(arg));
    // The integral of the capacitance: phi/(1-mj)·(1 - arg^(1-mj)). It is zero at v = 0, where arg
    // = 1.
    Num t3 = (1 - arg * slope) * phi / (1 - mj);
    // Beyond 0.9·phi the charge grows linearly at the capacitance reached there. Example: mj =
    // 0.5, phi = 1, v = 0.95 gives arg 0.1, slope ≈ 3.162, and t3 ≈ 1.368 + 0.158 ≈ 1.526.
    if (v.v > diomax.v)
        t3 += slope * (v - diomax);
    return c * t3;
}

// The source's or the drain's charge to the substrate at `t` (the side against the substrate).
Dual bottomcharge(const Model& m, const Size& s, const Dual& t, bool drain)
{
    // Selects the drain's or the source's capacitances and coefficients; the breakpoints vsdfb,
    // vsdth and sdt1 are shared.
    const double box = drain ? s.cdbox : s.csbox, min = drain ? s.cdmin : s.csmin;
    const double x2 = drain ? s.dt2 : s.st2, x3 = drain ? s.dt3 : s.st3, x4 = drain ? s.dt4 : s.st4;
    // When neither Csdmin's card value nor csdmin is set, the charge is the box capacitance times
    // the voltage.
    if (s.card[Csdmin] == 0 && s.csdmin == 0)
        return box * t;
    // Nsub's sign against the polarity decides whether the capacitance goes from box to min or
    // from min to box as t rises.
    const bool normal = (s.p[Nsub] > 0 && m.polarity > 0) || (s.p[Nsub] < 0 && m.polarity < 0);
    const double first = normal ? s.vsdfb : s.vsdth, last = normal ? s.vsdth : s.vsdfb;
    const double low = normal ? box : min, high = normal ? min : box;
    // Below the first breakpoint the charge is linear at the low capacitance and zero at the
    // breakpoint itself.
    if (t.v < first)
        return low * (t - first);
    // Up to sdt1 the capacitance is low - x2·t0², falling quadratically from the low value.
    if (t.v < s.sdt1) {
        const Dual t0 = t - first;
        return t0 * (low - x2 / 3 * t0 * t0);
    }
    // From sdt1 up to the last breakpoint a cubic in (t - last) rises into the high capacitance,
    // which holds above the last breakpoint.
    if (t.v < last) {
        const Dual t0 = t - last;
        return high * t + x4 + x3 / 3 * t0 * t0 * t0;
    }
    return high * t + x4;
}

// The body's bias at the back interface and the bias the channel sees in fully depleted operation:
// the film's potential from the front gate's threshold at the back gate's coupling, the body's own
// bias limited to it (SOIMOD 1) or pinned there (SOIMOD 2, the ideal film with no body node).
template <class Num> struct FilmBody {
    // The back interface's bias (the ideal film's body) and the bias the channel's threshold
    // takes.
    Num backinterface, channel;
};

// `vth` gives the front threshold at a body bias.
template <class Num, class Vth>
FilmBody<Num> fullydepletedbody(const Model& m, const Size& s, const Num& vbs, const Num& vds,
    const Num& vesfb, const Num& phi, const Num& vbi, const Num& vgseff, const Num& vtm, bool ideal,
    const Vth& vth)
{
    const Card& c = s.card;
    const double csi = s.csi, cbox = s.cbox, qsi = s.qsi, leff = s.leff, litl = s.litl;
    // The film charge's own drop across the silicon capacitance.
    const double half = 0.5 * qsi / csi;
    // The body's bias at a film potential `film`, and the bias the threshold takes at it.
    auto body = [&](const Num& film, Num& vbs0t) {
        // Gives the body's bias when the film potential is `film` and writes into vbs0t the bias
        // before the substrate's coupling. fdmod 0 divides vbs0t by csi against cbox and adds the
        // substrate's share; the other form also couples the drain through Cdsbs.
        if (m.fdmod == 0) {
            const double t0 = -c[Dvbd1] * leff / litl;
            const Num t2 = c[Dvbd0] * (std::exp(0.5 * t0) + 2 * std::exp(t0)) * (vbi - phi);
            vbs0t = film - half + c[Vbsa] + t2;
            const double t3 = -c[Dk2b] * leff / litl;
            const double t5 = c[K2b] * (std::exp(0.5 * t3) + 2 * std::exp(t3));
            const double t1 = (c[K1b] - t5) / (1 + csi / cbox);
            return 1 / (1 + cbox / csi) * vbs0t + t1 * vesfb;
        }
        const double t0 = 1 / (csi + cbox + c[Cdsbs]);
        const double t1 = -c[Dvbd1] * leff / litl;
        const Num t3 = c[Dvbd0] * (std::exp(0.5 * t1) + 2 * std::exp(t1)) * (vds + c[Vsce]);
        vbs0t = csi * t0 * (film - half + c[Vbsa]) + c[Cdsbs] * t0 * t3;
        return vbs0t + cbox * t0 * vesfb;
    };
    // The bias limited below the film's by its charge, then below phi.
    auto limited = [&](const Num& vbs0t, const Num& from) {
        // t3 is a smoothed max(vbs0t - from - 0.005, 0), and its square over the film charge is
        // subtracted. Well below `from` the result is `from` itself, and it never exceeds `from`.
        const Num t1 = vbs0t - from - 0.005;
        const Num t3 = 0.5 * (t1 + sqrt(t1 * t1 + 2.5e-5));
        return from - 0.5 * t3 * (t3 * csi / qsi);
    };
    // First pass: the body's bias at the film potential phi.
    Num vbs0t;
    Num vbs0 = body(phi, vbs0t);
    Num vbs0mos = limited(vbs0t, vbs0);
    {
        // A smoothed min(vbs0mos, phi - 0.02), so the threshold's root sqrt(phi - vb) keeps a
        // positive argument.
        const Num t2 = phi - 0.02 - vbs0mos - 0.005;
        vbs0mos = phi - 0.02 - 0.5 * (t2 + sqrt(t2 * t2 + 4 * 0.005));
    }
    const Num vthfd = vth(vbs0mos);
    // Two softplus terms of Nofffd·vtm split the gate drive around the front threshold: vtgseff is
    // how far below it the gate sits, vgsteff how far above.
    const double t10 = c[Nofffd];
    const Num nvt = t10 * vtm;
    const Num vtgseff = nvt * log(1 + limitedexp((vthfd - vgseff - c[Vofffd]) / nvt));
    const Num vgsteff = nvt * log(1 + limitedexp((vgseff - vthfd - c[Vofffd]) / nvt));
    const Num t2 = vgsteff + 2 * s.k1eff * sqrt(phi);
    // The surface potential rises logarithmically with the inversion drive above phi.
    const Num phion = phi + vtm * log(1 + vgsteff * t2 / (c[Moinfd] * s.k1ox * vtm * vtm));
    // The drive below threshold lowers it through the oxide capacitance against csi and cbox in
    // series.
    const Num phifd = phion - s.cox / (s.cox + 1 / (1 / csi + 1 / cbox)) * vtgseff;
    // Second pass: the body's bias at the film potential found.
    vbs0 = body(phifd, vbs0t);
    // The ideal film has no body node, so its back interface sits 0.02 above the computed bias.
    if (ideal) {
        const Num vbsitf = vbs0 + 0.02;
        return { vbsitf, limited(vbs0t, vbsitf) };
    }
    // Otherwise the body's own bias is held above vbs0 + 0.02 by a smooth max (width 0.0001); well
    // above that floor it follows vbs - 0.01.
    const Num t1 = vbs - (vbs0 + 0.02) - 0.01;
    const Num vbsitf = vbs0 + 0.02 + 0.5 * (t1 + sqrt(t1 * t1 + 0.0001));
    return { vbsitf, limited(vbs0t, vbsitf) };
}

// A value's derivatives by the source side's and the drain side's junction voltages.
inline std::array<double, 2> junctionslopes(const Wide& a)
{
    // Used to pass the junction voltages' derivatives separately, since widened keeps only the
    // six.
    return { a.d[SourceJunction], a.d[DrainJunction] };
}

// Runs the whole evaluation on the number type Num and fills e. When charges is false it returns
// after the currents, leaving the charge fields unset.
template <class Num>
NERITH_WIDE_VECTORS void evaluatewith(
    const Model& m, const Size& s, const Setting& set, const Bias& bias, bool charges, Evaluation& e)
{
    const double* p = s.p;
    const Card& c = s.card;
    const double type = m.polarity;
    const bool selfheat = set.selfheat;
    const Frame f = frame<Num>(bias);
    e.mode = f.mode;
    const bool forward = f.mode > 0;
    const Num &Vgs = f.vgs, &Vds = f.vds, &Vbs = f.vbs, &Vgd = f.vgd;
    // The body against the channel's drain.
    const Num Vbd = Vbs - Vds;

    // heat gives Thermal values; heated puts each one's temperature derivative into Num's Vt slot.
    // The saturation currents and high-injection factors stay mutable so they can be swapped
    // below.
    const Heat hot = heat(m, s, bias.dt, selfheat);
    const Num temp = heated<Num>(hot.temp), ratio = heated<Num>(hot.ratio), vtm = heated<Num>(hot.vtm);
    const Num vbi = heated<Num>(hot.vbi), vfbb = heated<Num>(hot.vfbb), phi = heated<Num>(hot.phi);
    const Num sqrtphi = heated<Num>(hot.sqrtphi), xdep0 = heated<Num>(hot.xdep0),
              cdep0 = heated<Num>(hot.cdep0);
    const Num theta0vb0 = heated<Num>(hot.theta0vb0), thetarout = heated<Num>(hot.thetarout);
    const Num rm1 = heated<Num>(hot.rm1), u0temp = heated<Num>(hot.u0temp),
              vsattemp = heated<Num>(hot.vsattemp);
    const Num rds0 = heated<Num>(hot.rds0), ua = heated<Num>(hot.ua), ub = heated<Num>(hot.ub),
              uc = heated<Num>(hot.uc);
    Num ahlis = heated<Num>(hot.ahlis), jbjts = heated<Num>(hot.jbjts), jdifs = heated<Num>(hot.jdifs);
    Num jrecs = heated<Num>(hot.jrecs), jtuns = heated<Num>(hot.jtuns), ahlid = heated<Num>(hot.ahlid);
    Num jbjtd = heated<Num>(hot.jbjtd), jdifd = heated<Num>(hot.jdifd), jrecd = heated<Num>(hot.jrecd);
    Num jtund = heated<Num>(hot.jtund);
    const double toxe = s.toxe, epssub = s.epssub;

    // The sides as the channel takes them.
    double wdios = s.wdios, wdiod = s.wdiod, ndiode = p[Ndiode], ndioded = p[Ndioded];
    double nrecf0s = p[Nrecf0], nrecf0d = p[Nrecf0d], nrecr0s = p[Nrecr0], nrecr0d = p[Nrecr0d];
    double vrec0s = p[Vrec0], vrec0d = p[Vrec0d], ntuns = p[Ntun], ntund = p[Ntund];
    double vtun0s = p[Vtun0], vtun0d = p[Vtun0d];
    // The material model moves the leakages' onsets by the source/drain's flat band.
    const double shift = s.material ? s.vfbsd : 0;
    // The material model's flat band shifts both leakages' onsets.
    Leakage gidl { p[Agidl], p[Bgidl], p[Cgidl], p[Egidl] - shift, p[Rgidl], p[Kgidl], p[Fgidl] };
    Leakage gisl { p[Agisl], p[Bgisl], p[Cgisl], p[Egisl] - shift, p[Rgisl], p[Kgisl], p[Fgisl] };
    // Reversed, every per-side parameter is exchanged, so that "s" always means the channel's
    // source and "d" its drain from here on.
    if (!forward) {
        std::swap(wdios, wdiod);
        std::swap(ndiode, ndioded);
        std::swap(nrecf0s, nrecf0d);
        std::swap(nrecr0s, nrecr0d);
        std::swap(vrec0s, vrec0d);
        std::swap(ntuns, ntund);
        std::swap(vtun0s, vtun0d);
        std::swap(jbjts, jbjtd);
        std::swap(jdifs, jdifd);
        std::swap(jrecs, jrecd);
        std::swap(jtuns, jtund);
        std::swap(gidl, gisl);
        std::swap(ahlis, ahlid);
    }
    // The body diodes' voltages: the body's, or their own body nodes' (RBODYMOD 1).
    Num vbsjct = Vbs, vbdjct = Vbd;
    // Wide seeds the junction voltages as their own variables and maps the real source's and
    // drain's nodes onto the channel's sides.
    if constexpr (std::is_same_v<Num, Wide>) {
        const Num source = Wide::variable(bias.vsbs, SourceJunction);
        const Num drain = Wide::variable(bias.vdbd, DrainJunction);
        vbsjct = forward ? source : drain;
        vbdjct = forward ? drain : source;
    }
    const double cbox = s.cbox;

    // Threshold.
    const Num onset = s.vfb + phi;
    // The gate's voltages against both channel sides pass through polydepleted with the onset vfb
    // + phi.
    const Num vgseff = polydepleted(s, Vgs, onset), vgdeff = polydepleted(s, Vgd, onset);
    const double leff = s.leff;
    const Num V0 = vbi - phi;
    const Num tempratiominus1 = temp / s.tnom - 1;
    const Num tmp2 = toxe * phi / (s.weff + p[W0]);
    const double lpevb = std::sqrt(1 + p[Lpeb] / leff);
    Num dits2 = 0;
    // (e^{2x} - 1)/(e^{2x} + 1) is tanh(x), so dits2 = dvtp2factor·tanh(Dvtp4·Vds), bounded by
    // ±dvtp2factor.
    if (s.dvtp2factor != 0) {
        const Num t0d = exp(2 * p[Dvtp4] * Vds);
        dits2 = s.dvtp2factor * (t0d - 1) / (t0d + 1);
    }
    // Gives e^x + 2e^{2x}; below -100 the exponential is held at MinExpl.
    auto shortchannel = [](const Num& x) {
        const Num t = x.v > -ExpLimit ? exp(x) : Num(MinExpl);
        return t * (1 + 2 * t);
    };
    // The threshold at the body bias `vb` (the depletion's surface potential phi - vb), the body
    // effect's root taken as `root` of that potential.
    struct Threshold {
        // The threshold, the subthreshold factor n, the depletion depth and sqrt(phi - vb).
        Num vth, n, xdep, sqrtphis;
    };
    // root lets the caller change the body effect's root; the other terms take sqrt(phi - vb) as
    // it is.
    auto threshold = [&](const Num& vb, const auto& root) {
        Threshold t;
        t.sqrtphis = sqrt(phi - vb);
        // The depletion depth scales with the root of the surface potential against its zero-bias
        // value.
        t.xdep = xdep0 * t.sqrtphis / sqrtphi;
        const Num sx = sqrt(t.xdep);
        const Num lt1 = s.factor1 * sx * positivefactor(p[Dvt2] * vb);
        const Num theta0 = shortchannel(-0.5 * p[Dvt1] * leff / lt1);
        // n takes interface charge, drain coupling and depletion capacitance over cox, kept
        // positive by positivefactor.
        t.n = positivefactor(
            (p[Nfactor] * epssub / t.xdep + (p[Cdsc] + p[Cdscb] * vb + p[Cdscd] * Vds) * theta0 + p[Cit])
            / s.cox);
        Num dits = 0;
        // The drain-induced shift applies only for a positive Dvtp0; the exponential is held at
        // MinExpl below -100.
        if (p[Dvtp0] > 0) {
            const Num t0 = -p[Dvtp1] * Vds;
            const Num t2 = t0.v < -ExpLimit ? Num(MinExpl) : exp(t0);
            dits = t.n * vtm * log(leff / (leff + p[Dvtp0] * (1 + t2)));
        }
        const Num deltvth = p[Dvt0] * theta0 * V0;
        // The narrow width's term, mostly absent.
        Num deltvthw = 0;
        if (p[Dvt0w] != 0) {
            const Num ltw = s.factor1 * sx * positivefactor(p[Dvt2w] * vb);
            deltvthw = p[Dvt0w] * shortchannel(-0.5 * p[Dvt1w] * s.weff * leff / ltw) * V0;
        }
        // The temperature's and pocket's shifts use sqrtphi at zero bias.
        const Num deltvthtemp = s.k1ox * (std::sqrt(1 + p[Lpe0] / leff) - 1) * sqrtphi
            + (p[Kt1] + p[Kt1l] / leff + p[Kt2] * vb) * tempratiominus1;
        Num eta = s.eta0 + p[Etab] * vb;
        // eta is smoothly floored: the value matches 1e-4 at the switch and approaches 0.5e-4 as
        // eta falls.
        if (eta.v < 1e-4)
            eta = (2e-4 - eta) / (3 - 2e4 * eta);
        const Num dibl = eta * theta0vb0 * Vds;
        t.vth = type * s.vth0 + (s.k1ox * root(t.sqrtphis) - s.k1eff * sqrtphi) * lpevb - s.k2ox * vb
            - deltvth - deltvthw + (p[K3] + p[K3b] * vb) * tmp2 + deltvthtemp - dibl - dits - dits2;
        return t;
    };
    // The threshold at zero body and drain bias (CAPMOD 3's flat band of a device heating itself).
    auto zerobiasthreshold = [&]() {
        // The threshold with vb and Vds at zero, without the body effect's bracket, DIBL or the
        // pocket's drain terms.
        const Num lt = s.factor1 * sqrt(xdep0);
        const Num deltvth = p[Dvt0] * shortchannel(-0.5 * p[Dvt1] * leff / lt) * V0;
        const Num deltvthw = p[Dvt0w] * shortchannel(-0.5 * p[Dvt1w] * s.weff * leff / lt) * V0;
        const Num deltvthtemp = s.k1ox * (std::sqrt(1 + p[Lpe0] / leff) - 1) * sqrtphi
            + (p[Kt1] + p[Kt1l] / leff) * tempratiominus1;
        return type * s.vth0 - deltvth - deltvthw + p[K3] * tmp2 + deltvthtemp;
    };
    // The ideal film (SOIMOD 2) has no body node: its body's bias is the back interface's
    // wherever the equations take it, and it carries no body currents or charges.
    const bool ideal = set.ideal;
    // vbsmos is the bias the channel takes, vbsbody the one gate tunnelling takes. Narrow never
    // runs the fully depleted film, because evaluate gives that film a Dual or a Wide.
    Num vbsmos = Vbs, vbsbody = Vbs;
    if constexpr (!std::is_same_v<Num, Narrow>) {
        if (set.fullydepleted) {
            const FilmBody<Num> film = fullydepletedbody(m, s, Vbs, Vds, f.ves - vfbb, phi, vbi, vgseff, vtm,
                ideal, [&](const Num& vb) { return threshold(vb, [](const Num& r) { return r; }).vth; });
            vbsmos = film.channel;
            if (ideal)
                vbsbody = film.backinterface;
        }
    }
    // A smooth max(vbsmos, -5) (≈ vbsmos - 0.001 above), then a smoothed min with 1.5 and with
    // 0.95·phi, keeping phi - vbseff positive.
    const Num t0h = vbsmos + 5 - 0.001;
    const Num t2h = -5 + 0.5 * (t0h + sqrt(t0h * t0h + 0.004 * 5));
    const Num vbsh = smoothmin(t2h, Num(1.5), 0.002);
    const Num vbseff = smoothmin(vbsh, 0.95 * phi, 0.002);
    const Threshold th
        = threshold(vbseff, [&](const Num& root) { return root - 2.2361 / sqrtphi * (vbsh - vbseff); });
    const Num &vth = th.vth, &n = th.n, &xdep = th.xdep, &sqrtphis = th.sqrtphis;
    // Plain values only; these fields carry no derivatives.
    e.nstar = (vtm / Charge * (s.cox + epssub / xdep + p[Cit])).v;
    e.vth = vth.v;

    // Effective gate drive.
    const Num vgst = vgseff - vth;
    const Num nvt = n * vtm;
    const double mstar = s.mstar;
    const Num vgstnvt = mstar * vgst / nvt;
    const Num exparg = (p[Voff] - (1 - mstar) * vgst) / nvt;
    // The exponential of the weak inversion, of the form the drive takes (the charges take it again).
    Num vgsteff, weak;
    // Strong inversion: once the argument passes 100, the drive is vgst itself. Deep below
    // threshold the exponential form replaces the log, and between the two the unified expression
    // is used.
    if (vgstnvt.v > ExpLimit) {
        vgsteff = vgst;
    } else if (exparg.v > ExpLimit) {
        weak = exp((vgst - p[Voff]) / nvt);
        vgsteff = vtm * cdep0 / s.cox * weak;
    } else {
        weak = exp(vgstnvt);
        const Num t1 = nvt * log(1 + weak);
        const Num t2 = mstar + nvt * s.cox / (vtm * cdep0) * exp(exparg);
        vgsteff = t1 / t2;
    }
    e.vgsteff = vgsteff.v;
    const Num vgst2vtm = vgsteff + 2 * vtm;
    // A nonpositive Fprout turns the pocket factor off (1).
    const Num fp = p[Fprout] <= 0 ? Num(1) : 1 / (1 + p[Fprout] * std::sqrt(leff) / vgst2vtm);
    const Num sq = sqrtphis - sqrtphi;
    // The width narrows with drive and body bias, scaled by (2 - nbc).
    Num weff = s.weff - (2 - set.nbc) * (p[Dwg] * vgsteff + p[Dwb] * sq);
    // A smooth floor: equal to 2e-8 at the switch and approaching 1e-8 as the width falls further.
    if (weff.v < 2e-8)
        weff = 2e-8 * (4e-8 - weff) / (6e-8 - 2 * weff);
    const Num tr = p[Prwg] * vgsteff + p[Prwb] * sq;
    // Both branches meet at tr = -0.9 (0.1·rds0), so rds stays positive and continuous. e.rds is
    // per finger.
    const Num rds = tr.v >= -0.9 ? rds0 * (1 + tr) : rds0 * (0.8 + tr) / (17 + 20 * tr);
    e.rds = rds.v / set.nf;

    // Bulk charge factor.
    Num abulk0 = 1, abulk = 1;
    // A0 = 0 leaves both bulk factors at 1.
    if (p[A0] != 0) {
        const Num t10 = p[Keta] * vbsh;
        // Both forms give 10 at t10 = -0.9.
        const Num t11 = t10.v >= -0.9 ? 1 / (1 + t10) : (17 + 20 * t10) / (0.8 + t10);
        const Num t13 = vbsh * t11 / (phi + p[Ketas]);
        // Past 0.96 a rational continues 1/sqrt(1 - t13), so the pole at 1 is never reached.
        const Num t14 = t13.v < 0.96 ? 1 / sqrt(1 - t13)
                                     : (6.0169491525 - 6.3559322034 * t13) / (1 - 1.0593220339 * t13);
        const Num t1 = 0.5 * s.k1ox * lpevb / sqrt(phi + p[Ketas]) * t14;
        const Num t9 = sqrt(p[Xj] * xdep);
        const Num t5 = leff / (leff + 2 * t9);
        const Num t2 = p[A0] * t5 + p[B0] / (s.weff + p[B1]);
        abulk0 = 1 + t1 * t2;
        abulk = abulk0 - t1 * p[Ags] * p[A0] * t5 * t5 * t5 * vgsteff;
    }
    // A floor equal to 0.01 at the switch and approaching 0.005 below it.
    auto floor = [](const Num& a) { return a.v < 0.01 ? (0.02 - a) / (3 - 200 * a) : a; };
    abulk0 = floor(abulk0);
    abulk = floor(abulk);
    e.abulk = abulk.v;

    // Mobility.
    Num denominator;
    {
        // The material model's field counts the gate's work function against the channel's band.
        Num field = vgsteff + 2 * vth, drive = vgsteff;
        // The shift enters both the field and mobmod 2's drive.
        if (s.material) {
            const Num offset = 2 * type * (c[Phig] - c[Easub] - 0.5 * heated<Num>(hot.eg) + 0.45);
            field = field - offset;
            drive = drive - offset;
        }
        const double toxemob = s.toxemob;
        Num t5;
        // mobmod 1 and 3 take the field over toxemob; 2 takes the drive over toxe; any other value
        // takes the Coulomb-scattering form with Eu, Ucs and Ud.
        if (m.mobmod == 1)
            t5 = field / toxemob * (ua + uc * vbseff + ub * field / toxemob);
        else if (m.mobmod == 2)
            t5 = drive / toxe * (ua + uc * vbseff + ub * drive / toxe);
        else if (m.mobmod == 3) {
            const Num t3 = field / toxemob;
            t5 = t3 * (ua + ub * t3) * (1 + uc * vbseff);
        } else {
            const Num t1 = exp(p[Eu] * log((vgsteff + s.vtfbphi1) * 1e-8 / toxe / 6));
            const Num ucs = p[Ucs] * exp(p[Ucste] * log(ratio));
            const Num ud = p[Ud] * exp(p[Ud1] * log(ratio));
            t5 = t1 * (ua + uc * vbseff) + ud / exp(ucs * log(1 + vgsteff / s.vgsteffvth));
        }
        // Both forms give 0.2 at t5 = -0.8, so the denominator stays positive.
        denominator = t5.v >= -0.8 ? 1 + t5 : (0.6 + t5) / (7 + 10 * t5);
    }
    const Num ueff = u0temp / denominator;
    e.ueff = ueff.v;
    const Num wvcox = weff * vsattemp * s.cox;
    const Num wvcoxrds = wvcox * rds;
    const Num esatl = 2 * vsattemp / ueff * leff;
    Num lambda;
    // A1 > 0 makes lambda ≈ min(1, A2 + A1·vgsteff); A1 < 0 makes it ≈ max(A2 + A1·vgsteff, 0),
    // both smoothed.
    if (p[A1] == 0) {
        lambda = p[A2];
    } else if (p[A1] > 0) {
        const double t0 = 1 - p[A2];
        const Num t1 = t0 - p[A1] * vgsteff - 0.0001;
        lambda = p[A2] + t0 - 0.5 * (t1 + sqrt(t1 * t1 + 0.0004 * t0));
    } else {
        const Num t1 = p[A2] + p[A1] * vgsteff - 0.0001;
        lambda = 0.5 * (t1 + sqrt(t1 * t1 + 0.0004 * p[A2]));
    }
    e.abovvgst2vtm = (abulk / vgst2vtm).v;

    // Saturation.
    Num vdsat;
    // With no series resistance and lambda 1 the closed form holds. Otherwise vdsat is the smaller
    // root of (t0/2)x² - t1·x + t2 = 0.
    if (rds.v == 0 && lambda.v == 1) {
        vdsat = esatl * vgst2vtm / (abulk * esatl + vgst2vtm);
    } else {
        const Num t9 = abulk * wvcoxrds;
        const Num t0 = 2 * abulk * (t9 - 1 + 1 / lambda);
        const Num t1 = vgst2vtm * (2 / lambda - 1) + abulk * esatl + 3 * vgst2vtm * t9;
        const Num t2 = vgst2vtm * (esatl + 2 * vgst2vtm * wvcoxrds);
        vdsat = (t1 - sqrt(t1 * t1 - 2 * t0 * t2)) / t0;
    }
    e.vdsat = vdsat.v;
    const Num tv = vdsat - Vds - p[Delta];
    // A smoothed min(Vds, vdsat). At Vds = 0 the root equals vdsat + Delta, so vdseff is exactly
    // 0.
    Num vdseff = vdsat - 0.5 * (tv + sqrt(tv * tv + 4 * p[Delta] * vdsat));
    // The smoothing can exceed Vds, so the result is capped.
    if (vdseff.v > Vds.v)
        vdseff = Vds;
    e.vdseff = vdseff.v;
    const Num diffvds = Vds - vdseff;
    const Num tmp4 = 1 - 0.5 * abulk * vdsat / vgst2vtm;
    const Num vasat = (esatl + vdsat + 2 * wvcoxrds * vgsteff * tmp4) / (2 / lambda - 1 + wvcoxrds * abulk);
    // MaxExpl makes a disabled Early voltage drop out of the harmonic combinations below.
    Num vaclm = MaxExpl;
    if (p[Pclm] > 0 && diffvds.v > 1e-10)
        vaclm = leff * (abulk + vgsteff / esatl) / (p[Pclm] * abulk * s.litl) * diffvds;
    Num vadibl = MaxExpl;
    if (thetarout.v > 0) {
        const Num t8 = abulk * vdsat;
        vadibl = (vgst2vtm - vgst2vtm * t8 / (vgst2vtm + t8)) / thetarout;
        const Num t7 = p[Pdiblcb] * vbseff;
        vadibl = t7.v >= -0.9 ? vadibl / (1 + t7) : vadibl * (17 + 20 * t7) / (0.8 + t7);
    }
    Num vadits = MaxExpl;
    if (p[Pdits] > MinExpl) {
        const Num t0 = p[Pditsd] * Vds;
        const Num t1 = t0.v > ExpLimit ? Num(MaxExpl) : exp(t0);
        vadits = (1 + (1 + c[Pditsl] * leff) * t1) / p[Pdits] * fp;
    }
    const Num t9v = p[Pvag] / esatl * vgsteff;
    const Num pvag = t9v.v > -0.9 ? 1 + t9v : (0.8 + t9v) / (17 + 20 * t9v);
    // Channel-length modulation and DIBL combine harmonically, and the smaller one dominates; the
    // pocket's term is then combined the same way.
    const Num vaclmdibl = vaclm * vadibl / (vaclm + vadibl);
    const Num va = vasat + pvag * vaclmdibl * vadits / (vaclmdibl + vadits);
    const Num beta = ueff * s.cox * weff / leff;
    const Num gche = beta * vgsteff * (1 - 0.5 * abulk * vdseff / vgst2vtm) / (1 + vdseff / esatl);
    const Num idl = gche * vdseff / (1 + gche * rds);
    // The current is per segment.
    const Num ids = idl * (1 + diffvds / va) / set.nseg;
    e.ids = ids.v;
    // The mid-gate contact takes the input conductance itself; otherwise it is put in series with
    // ggate.
    if (set.gatecontact && set.midgate) {
        const Num idovvds = gche / (1 + gche * rds) * (1 + diffvds / va) / set.nseg;
        const double vtm0 = BoltzmannOverQ * s.kelvin;
        e.gatecontact = widened(p[Xrcrg1] * (p[Xrcrg2] * vtm0 * beta + idovvds) * set.nf);
    } else if (set.gatecontact) {
        const Num idovvds = gche / (1 + gche * rds) * (1 + diffvds / va) / set.nseg;
        const double vtm0 = BoltzmannOverQ * s.kelvin;
        const Num input = p[Xrcrg1] * (p[Xrcrg2] * vtm0 * beta + idovvds) * set.nf;
        e.gatecontact = widened(s.ggate * input / (s.ggate + input));
    }

    // The body's currents.
    Num igidl = 0, igisl = 0, ibs = 0, ibd = 0, ic = 0, iii = 0, ibsdif = 0, ibddif = 0;
    // The gate-induced leakages' effective oxide thickness.
    const double thick = s.material ? c[Epsrsub] * toxe / s.epsrox : 3 * 3.9 / s.epsrox * toxe;
    if (!ideal) {
        // Each side takes its voltage against the other side, the gate drive against the opposite
        // side, and the body's bias against itself. The ideal film has none.
        igisl = gateinduced(m, -Vds, vgdeff, Vbs, wdios, thick, gisl);
        igidl = gateinduced(m, Vds, vgseff, Vbd, wdiod, thick, gidl);
    }
    const double wstsi = wdios * c[Tsi], wdtsi = wdiod * c[Tsi];
    // Ideality factors scale the thermal voltage, and limitedexp keeps large forward biases
    // finite.
    const Num expvbs = limitedexp(vbsjct / (vtm * ndiode));
    const Num expvbd = limitedexp(vbdjct / (vtm * ndioded));
    Num ibs1 = 0, ibd1 = 0, ibs2 = 0, ibd2 = 0, ibs3 = 0, ibd3 = 0, ibs4 = 0, ibd4 = 0;
    // The ideal film's body carries no diode currents.
    if (ideal)
        jdifs = jdifd = jrecs = jrecd = jbjts = jbjtd = jtuns = jtund = 0;
    if (jdifs.v != 0)
        ibs1 = wstsi * jdifs * (expvbs - 1);
    if (jdifd.v != 0)
        ibd1 = wdtsi * jdifd * (expvbd - 1);
    // Recombination and tunnelling take a fixed 0.026 V thermal voltage, with temperature entering
    // through rm1.
    const double vtm00 = 0.026;
    if (jrecs.v != 0) {
        const Num nvtf = vtm00 * nrecf0s * (1 + p[Ntrecf] * rm1);
        const Num nvtr = vtm00 * nrecr0s * (1 + p[Ntrecr] * rm1);
        ibs2 = wstsi * jrecs * recombination(vbsjct, nvtf, nvtr, vrec0s);
    }
    if (jrecd.v != 0) {
        const Num nvtf = vtm00 * nrecf0d * (1 + p[Ntrecf] * rm1);
        const Num nvtr = vtm00 * nrecr0d * (1 + p[Ntrecr] * rm1);
        ibd2 = wdtsi * jrecd * recombination(vbdjct, nvtf, nvtr, vrec0d);
    }
    const double wtsi = s.weff / set.nseg * c[Tsi];
    if (jbjts.v != 0 || jbjtd.v != 0) {
        // High injection scales the base current by 1/sqrt(1 + eh); below 1e-5 the factor is 1 and
        // eh is 0.
        auto injection = [](const Num& a, const Num& expv) {
            const Num eh = a * (expv - 1);
            return eh.v < 1e-5 ? std::pair<Num, Num> { Num(0), Num(1) } : std::pair { eh, 1 / sqrt(1 + eh) };
        };
        const auto [ehlis, fs] = injection(ahlis, expvbs);
        const auto [ehlid, fd] = injection(ahlid, expvbd);
        const Num iens = wtsi * jbjts * s.lratio, iend = wtsi * jbjtd * s.lratio;
        // (1 - arfabjt) of the injection reaches the base current; the diffusion part feeds the
        // sidewall charges later.
        ibs3 = (1 - s.arfabjt) * iens * (expvbs - 1) * fs;
        ibd3 = (1 - s.arfabjt) * iend * (expvbd - 1) * fd;
        ibsdif = wtsi * jbjts * s.lratiodif * (expvbs - 1) * fs;
        ibddif = wtsi * jbjtd * s.lratiodif * (expvbd - 1) * fd;
        // t2 softens the Early factor with high injection, and below 0.1 the factor is held at 10.
        if (!set.bjtoff && Vds.v != 0) {
            const Num t0 = 1 + (vbsjct + vbdjct) / s.vearly;
            const Num t2 = (t0 + sqrt(t0 * t0 + 4 * (ehlis + ehlid))) / 2;
            const Num factor = t2.v < 0.1 ? Num(10) : 1 / t2;
            // The collector current takes the drain side's saturation current, as the reference does.
            ic = s.arfabjt * iend * (expvbs - expvbd) * factor;
        }
    }
    if (jtuns.v != 0 || jtund.v != 0) {
        ibs4 = wstsi * jtuns * tunnelling(vbsjct, vtm00 * ntuns, vtun0s);
        ibd4 = wdtsi * jtund * tunnelling(vbdjct, vtm00 * ntund, vtun0d);
    }
    // Each side's body current sums diffusion, recombination, bipolar base current and tunnelling.
    ibs = ibs1 + ibs2 + ibs3 + ibs4;
    ibd = ibd1 + ibd2 + ibd3 + ibd4;

    // Gate tunnelling.
    Num voxacc = 0, voxdepinv = 0;
    // vgb uses the body's bias, which for the ideal film is the back interface's.
    const Num vgb = vgseff - vbsbody;
    const Num vfbig = type * s.vth0 - phi - s.k1eff * sqrtphi;
    if (m.igbmod != 0 || m.igcmod != 0) {
        const Num t3 = vfbig - vgseff + vbsbody - 0.02;
        // The sign makes the added term 0.08·|vfbig|, so the square root's argument stays
        // positive.
        const Num t0 = sqrt(t3 * t3 + (vfbig.v <= 0 ? -1 : 1) * 4 * 0.02 * vfbig);
        const Num vfbeff = vfbig - 0.5 * (t3 + t0);
        voxacc = vfbig - vfbeff;
        if (voxacc.v < 0)
            voxacc = 0;
        const Num t = vgseff - vgsteff - vfbeff - vbseff;
        if (s.k1ox != 0) {
            // Below zero the root is replaced by its linear form; otherwise t1 solves the
            // depletion's quadratic.
            const Num t1 = t.v < 0 ? t / s.k1ox : s.k1ox / 2 * (-1 + sqrt(1 + 4 * t / s.k1ox / s.k1ox));
            voxdepinv = vgseff - (t1 * t1 + vbsbody) - vfbig;
        }
    }
    Num igcs = 0, igcd = 0, igs = 0, igd = 0;
    if (m.igcmod) {
        const Num t0 = vtm * p[Nigc];
        // A softplus of the gate drive over vth0; beyond ±100 it is linear or held at MinExpl.
        const Num vx = (vgseff - type * s.vth0) / t0;
        const Num vaux = vx.v > ExpLimit ? vgseff - type * s.vth0
            : vx.v < -ExpLimit           ? t0 * std::log(1 + MinExpl)
                                         : t0 * log(1 + exp(vx));
        const double t3 = p[Aigc] * p[Cigc] - p[Bigc], t4 = p[Bigc] * p[Cigc];
        const Num igc = s.aechvb * vgseff * vaux
            * clampedexp(s.bechvb * (p[Aigc] + t3 * voxdepinv - t4 * voxdepinv * voxdepinv));
        // The channel's gate current is split between the channel's sides. At Vds = 0, t9 = 1 and
        // each side gets igc·1e-4/2e-4, a half.
        const Num t7 = -p[Pigcd] * Vds;
        const Num t8 = t7 * t7 + 2e-4;
        const Num t9 = clampedexp(t7);
        igcs = igc * (t9 - 1 + 1e-4 - t7) / t8;
        igcd = igc * (t7 * t9 - (t9 - 1 - 1e-4)) / t8;
        // The edges' tunnelling takes the real gate-source and gate-drain voltages.
        const double a3 = p[Aigsd] * p[Cigsd] - p[Bigsd], a4 = p[Bigsd] * p[Cigsd];
        auto edge = [&](const Num& v, double a) {
            const Num t = v - s.vfbsd;
            const Num veff = sqrt(t * t + 1e-4);
            return a * v * veff * clampedexp(s.bechvbedge * (p[Aigsd] + a3 * veff - a4 * veff * veff));
        };
        // The edges take the real terminals, not the channel's frame.
        const Num realvgs = forward ? Vgs : Vgd, realvgd = forward ? Vgd : Vgs;
        igs = edge(realvgs, s.aechvbedges);
        igd = edge(realvgd, s.aechvbedged);
    }
    Num igb = 0;
    if (m.igbmod != 0 && !ideal) {
        // A smoothed min(vox, Voxh) with width Deltavox.
        auto limitvox = [&](const Num& vox) {
            const double h = c[Voxh], d = c[Deltavox];
            const Num t1 = h - vox - d;
            return h - 0.5 * (t1 + sqrt(t1 * t1 + 4 * d * h));
        };
        const Num weffarea = leff * weff / set.nseg + set.agbcpd / set.nf;
        // Depletion and inversion use voxdepinv; accumulation, with vgb negative, uses voxacc and
        // its own coefficients.
        if (vgb.v >= 0) {
            const Num vox = limitvox(voxdepinv);
            const Num vaux = c[Vevb] * log(1 + limitedexp((vox - c[Ebg]) / c[Vevb]));
            Num t0 = c[Vgb1] != 0 ? 1 - vox / c[Vgb1] : Num(1);
            // A hard floor, so the exponent's denominator stays positive.
            if (t0.v < 0.01)
                t0 = 0.01;
            const Num t1 = weffarea * 3.7622e-7 * s.oxideratio;
            const Num t6 = -3.1051e10 * c[Toxqm] * (p[Alphagb1] - p[Betagb1] * vox) / t0;
            igb = t1 * vgb * vaux * limitedexp(t6);
        } else {
            const Num vox = limitvox(voxacc);
            const Num vaux = c[Vecb] * log(1 + limitedexp((-vgb + vfbig) / c[Vecb]));
            Num t0 = c[Vgb2] != 0 ? 1 - vox / c[Vgb2] : Num(1);
            if (t0.v < 0.01)
                t0 = 0.01;
            const Num t1 = weffarea * 4.9758e-7 * s.oxideratio;
            const Num t6 = -2.357e10 * c[Toxqm] * (p[Alphagb2] - p[Betagb2] * vox) / t0;
            igb = t1 * vgb * vaux * limitedexp(t6);
        }
    }

    // Impact ionisation.
    if (!ideal && p[Alpha0] > 0) {
        // Temperature raises the saturation voltage through rm1, and short channels lower it.
        const Num vdsatii0 = p[Vdsatii0] * (1 + c[Tii] * rm1) - p[Lii] / leff;
        const double t0e = p[Esatii] * leff;
        const double t1 = p[Sii0] * t0e / (1 + t0e);
        const Num t2 = vgst * (1 / (1 + p[Sii1] * vgsteff) + p[Sii2]);
        const Num vdiff = Vds - (vdsatii0 + t1 * t2 / (1 + p[Siid] * Vds));
        Num t0 = p[Beta2] + p[Beta1] * vdiff + p[Beta0] * vdiff * vdiff;
        // A floor that keeps vdiff/t0 finite.
        if (t0.v < 1e-5)
            t0 = 1e-5;
        Num ratio2;
        // Beyond ±100 the exponential becomes a constant with no derivative.
        if (t0.v < vdiff.v / ExpLimit && vdiff.v > 0)
            ratio2 = p[Alpha0] * MaxExpl;
        else if (t0.v < -vdiff.v / ExpLimit && vdiff.v < 0)
            ratio2 = p[Alpha0] * MinExpl;
        else
            ratio2 = p[Alpha0] * exp(vdiff / t0);
        // The ratio is capped at 10 with no slope.
        if (ratio2.v > 10)
            ratio2 = 10;
        // iiimod 0 multiplies the channel and a share of the collector current. The other form
        // adds a collector-driven term in (vbci - vbc) with a power-law exponential.
        if (m.iiimod == 0) {
            iii = ratio2 * (ids + p[Fbjtii] * ic);
        } else {
            const double t0b = (p[Cbjtii] + p[Ebjtii] * leff) / leff;
            const Num vbci = p[Vbci] * (1 + c[Tvbci] * rm1);
            const Num t1b = vbci - (vbsjct - Vds);
            const Num t3 = t1b.v <= 0 ? Num(0) : -p[Abjtii] * pow(t1b, p[Mbjtii] - 1);
            iii = ratio2 * ids + t0b * ic * t1b * clampedexp(t3);
        }
    } else if (!ideal && m.iiimod != 0) {
        const double t0b = (p[Cbjtii] + p[Ebjtii] * leff) / leff;
        const Num vbci = p[Vbci] * (1 + c[Tvbci] * rm1);
        const Num t1b = vbci - (vbsjct - Vds);
        const Num t3 = t1b.v <= 0 ? Num(0) : -p[Abjtii] * pow(t1b, p[Mbjtii] - 1);
        iii = t0b * ic * t1b * clampedexp(t3);
    }

    // The body contact's resistance.
    Dual ibp = 0;
    // The body contact runs in the six-variable frame for every Num. vbs - vps has the same value
    // and derivatives in either mode, since both shift by vds.
    const Frame<Dual> full = frame<Dual>(bias);
    if (set.body == Body::Resistive) {
        // An rbody below 1e-3 leaves the external resistance alone, itself floored at 1e-3: rbody
        // = rbodyext = 0 gives 1000 S.
        const double g = s.rbody < 1e-3 ? 1 / std::max(s.rbodyext, 1e-3) : 1 / (s.rbody + s.rbodyext);
        ibp = g * (full.vbs - full.vps);
    }

    // The terminals' currents, the channel's drain and source first.
    const double nf = set.nf;
    // Channel sides: the drain takes the channel and collector currents, impact ionisation and its
    // leakage, and gives up its diode; the source is the reverse.
    const Num chdrain = nf * (ids + ic - ibd + iii + igidl);
    const Num chsource = nf * (-(ids + ic) - ibs + igisl);
    // The channel's gate shares are mapped back to the real source and drain.
    const Num igsources = forward ? igs + igcs : igs + igcd;
    const Num igdrains = forward ? igd + igcd : igd + igcs;
    const Num drainside = (forward ? chdrain : chsource) - nf * igdrains;
    const Num sourceside = (forward ? chsource : chdrain) - nf * igsources;
    // The body diodes' currents enter their own body nodes (RBODYMOD 1) or the body.
    const Num diodes = set.junctionbodies ? Num(0) : ibs + ibd;
    // The body gives up ionisation, leakage and gate-to-body currents, and takes the diodes unless
    // they go to their own nodes.
    const Num bodyside = nf * (diodes - iii - igidl - igisl - igb);
    e.into[D] = widened(drainside);
    e.into[S] = widened(sourceside);
    e.into[G] = widened(nf * (igb + igsources + igdrains));
    // ibp is already a Dual over the six variables, so it is added after widening.
    e.into[B] = widened(bodyside) + ibp;
    if constexpr (std::is_same_v<Num, Wide>) {
        e.intobyjunction[D] = junctionslopes(drainside);
        e.intobyjunction[S] = junctionslopes(sourceside);
        e.intobyjunction[B] = junctionslopes(bodyside);
        // Index 0 is the real source's junction node, 1 the real drain's.
        e.junctioninto[forward ? 0 : 1] = nf * ibs;
        e.junctioninto[forward ? 1 : 0] = nf * ibd;
    }
    e.into[P] = -ibp;
    // The thermal node takes minus the channel's power.
    e.into[T] = widened(-nf * ids * Vds);
    // Overwrites the per-segment value set above with the total over fingers.
    e.ids = ids.v * nf;
    e.iii = iii.v * nf;
    e.igidl = igidl.v * nf;
    e.igisl = igisl.v * nf;
    e.igb = igb.v * nf;
    e.igs = igs.v * nf;
    e.igd = igd.v * nf;
    e.igcs = igcs.v * nf;
    e.igcd = igcd.v * nf;
    e.ibs = ibs.v * nf;
    e.ibd = ibd.v * nf;
    // The charge computation replaces this estimate when charges is set.
    e.qinv = -(s.cox * s.weff * nf * leff * vgsteff * (1 - 0.5 * abulk * vdseff / vgst2vtm)).v;
    const Dual channel = widened(nf * (ids + ic));
    const double sign = forward ? 1 : -1;
    e.gm = sign * channel.d[Vg];
    e.gmbs = sign * channel.d[Vb];
    // Reversed, the channel's drain is the real source, whose voltage moves all five terminal
    // voltages at once, so its conductance is minus their sum. gm and gmbs flip sign with the
    // current.
    e.gds = forward ? channel.d[Vd]
                    : -(channel.d[Vg] + channel.d[Vd] + channel.d[Vb] + channel.d[Ve] + channel.d[Vp]);
    e.cd = chdrain.v;
    e.idovvds = (nf * gche / (1 + gche * rds) * (1 + diffvds / va) / set.nseg).v;
    e.vsattemp = vsattemp.v;
    // Without charges, every field set below is left as it was.
    if (!charges)
        return;

    // Intrinsic charges (CAPMOD 2).
    const double coxwl = s.cox * (s.weffcv / set.nseg * nf * s.leffcv + set.agbcp);
    // Fbody scales the body's share of the oxide capacitance.
    const double coxwlb = c[Fbody] * s.cox * (s.weffcv / set.nseg * nf * s.leffcvb + set.agbcp);
    const Num noff = n * p[Noff];
    Num vgsteffcv;
    // vgstcvmod 0 reuses weak from the drive when vgstnvt is within ±100; 1 rebuilds the
    // exponential; any other value repeats the drive's three cases with the capacitance's Voffcv
    // and mstarcv.
    if (m.vgstcvmod == 0) {
        vgsteffcv = vgsteff;
        if (vgstnvt.v > -ExpLimit && vgstnvt.v < ExpLimit) {
            vgsteffcv = noff * vtm * log(1 + weak * weak * exp(-(p[Delvt] / (noff * vtm))));
        }
    } else if (m.vgstcvmod == 1) {
        const Num ev = exp(vgstnvt / (mstar * p[Noff])) * exp(-(p[Delvt] / (noff * vtm)));
        vgsteffcv = noff * vtm * log(1 + ev);
    } else {
        const double mcv = s.mstarcv;
        const Num t10 = noff * vtm;
        const Num shifted = vgst - p[Delvt];
        const Num nvtcv = mcv * shifted / t10;
        const Num argcv = (p[Voffcv] - (1 - mcv) * shifted) / t10;
        if (nvtcv.v > ExpLimit)
            vgsteffcv = shifted;
        else if (argcv.v > ExpLimit)
            vgsteffcv = vtm * cdep0 / s.cox * exp((shifted - p[Voffcv]) / t10);
        else
            vgsteffcv = t10 * log(1 + exp(nvtcv)) / (mcv + t10 * s.cox / (vtm * cdep0) * exp(argcv));
    }
    // CAPMOD 3 takes the charge centroid's depth: the capacitances of the oxide and of the centroid
    // in series, the flat band at zero body bias and the surface potential's rise DeltaPhi.
    const bool centroid = m.capmod == 3;
    // The oxide capacitance per area at toxp; the material model uses 3.9·ε0.
    const double coxp = s.material ? 3.9 * VacuumPermittivity / s.toxp : OxidePermittivity / s.toxp;
    const double tox = 1e8 * s.toxp;
    auto seriescox = [&](const Num& tcen) { return coxp * (epssub / tcen) / (coxp + epssub / tcen); };
    // Without the centroid, the flat band is derived from the threshold at the effective body
    // bias.
    Num vfbcv = vth - phi - s.k1eff * sqrtphis + p[Delvt];
    double coxwlcv = coxwl, coxwlbcv = coxwlb;
    Num coxwlcen = coxwl, coxwlcenb = coxwlb, coxwlacc = coxwlb, deltaphi = 0;
    if (centroid) {
        coxwlcv = coxwl * toxe / s.toxp;
        coxwlbcv = coxwlb * c[Tox] / s.toxp;
        // The centroid takes zero for the ideal film, the zero-bias threshold when the device
        // heats itself, and vfbzb otherwise.
        vfbcv = ideal  ? Num(0)
            : selfheat ? zerobiasthreshold() - phi - s.k1eff * sqrtphi + p[Delvt]
                       : Num(s.vfbzb + p[Delvt]);
    }
    const double delta3 = centroid ? 0.02 : 0.08;
    const Num v3 = vfbcv - vgseff + vbseff - delta3;
    // The same sign trick: the added term is 4·delta3·|vfbcv|.
    const Num t0v = sqrt(v3 * v3 + (vfbcv.v <= 0 ? -1 : 1) * 4 * delta3 * vfbcv);
    const Num vfbeff = vfbcv - 0.5 * (v3 + t0v);
    if (centroid) {
        const Num x = (vgseff - vbseff - vfbcv) / tox * p[Acde];
        // The accumulation centroid's depth grows exponentially with the field; held within
        // MinExpl and MaxExpl.
        Num tcen = s.ldeb * (x.v <= -ExpLimit ? Num(MinExpl) : x.v >= ExpLimit ? Num(MaxExpl) : exp(x));
        const double link = 1e-3 * s.toxp;
        const Num v = s.ldeb - tcen - link;
        // A smoothed min(tcen, ldeb), then a floor of 1e-15 before epssub/tcen.
        tcen = s.ldeb - 0.5 * (v + sqrt(v * v + 4 * link * s.ldeb));
        if (tcen.v < 1e-15)
            tcen = 1e-15;
        coxwlacc = coxwlbcv * seriescox(tcen) / coxp;
    }
    // The ideal film has no accumulation or depletion charge.
    const Num qac0 = ideal ? Num(0) : coxwlacc * (vfbeff - vfbcv);
    Num qsub0 = 0;
    if (!ideal) {
        const double t0 = 0.5 * s.k1ox;
        const Num t3 = vgseff - vfbeff - vbseff - vgsteffcv;
        if (s.k1ox != 0) {
            // Below zero the root is linearised so the charge stays defined.
            const Num t1 = t3.v < 0 ? t0 + t3 / s.k1ox : sqrt(t0 * t0 + t3);
            qsub0 = coxwlacc * s.k1ox * (t1 - t0);
        }
    }
    if (centroid) {
        const double sqrtphi0 = std::sqrt(s.phi0);
        const Num onsetterm = s.k1ox <= 0 ? 0.25 * p[Moin] * vtm : p[Moin] * vtm * s.k1ox * s.k1ox;
        const double t0 = s.k1ox <= 0 ? 0.5 * sqrtphi0 : s.k1ox * sqrtphi0;
        // DeltaPhi is the surface potential's rise with inversion, and it lowers the drive below.
        deltaphi = vtm * log(1 + (2 * t0 + vgsteffcv) * vgsteffcv / onsetterm);
        const Num t3 = 4 * (vth - vfbcv - phi);
        const Num t4 = 0.5 * (t3 + sqrt(t3 * t3 + 0.0001));
        // The inversion charge's centroid shrinks as the drive grows.
        const Num tcen = 1.9e-9 / (1 + exp(0.7 * log((vgsteffcv + t4) / (2 * tox))));
        const Num coxeff = seriescox(tcen);
        coxwlcen = coxwlcv * coxeff / coxp;
        coxwlcenb = coxwlbcv * coxeff / coxp;
    }
    const Num drive = vgsteffcv - deltaphi;
    const Num abulkcv = abulk0 * s.abulkcvfactor;
    const Num vdsatcv = drive / abulkcv;
    const Num v4 = vdsatcv - Vds - 0.02;
    // A smoothed min(Vds, vdsatcv) with width 0.02; it is zero at Vds = 0, as vdseff is.
    const Num vdseffcv = vdsatcv - 0.5 * (v4 + sqrt(v4 * v4 + 4 * 0.02 * vdsatcv));
    const Num t0c = abulkcv * vdseffcv;
    // The 1e-20 keeps the divisions finite when drive and t0c are both zero.
    const Num t1c = 12 * (drive - 0.5 * t0c + 1e-20);
    const Num qbulk = ideal ? Num(0) : coxwlcenb * (1 - abulkcv) * (0.5 * vdseffcv - t0c * vdseffcv / t1c);
    const Num qinv = coxwlcen * (drive - 0.5 * t0c + t0c * t0c / t1c);
    e.qinv = -qinv.v;
    Num qsrc;
    // Xpart above 0.5, below 0.5 and at 0.5 give three different shares of the inversion charge to
    // the source.
    if (c[Xpart] > 0.5) {
        qsrc = -coxwlcen * (0.5 * drive + 0.25 * t0c - t0c * t0c / (2 * t1c));
    } else if (c[Xpart] < 0.5) {
        const Num t1 = t1c / 12;
        const Num t2 = 0.5 * coxwlcen / (t1 * t1);
        const Num t3 = drive * (2 * t0c * t0c / 3 + drive * (drive - 4 * t0c / 3)) - 2 * t0c * t0c * t0c / 15;
        qsrc = -t2 * t3;
    } else {
        qsrc = centroid ? -0.5 * qinv : -0.5 * (qinv + qbulk);
    }
    const double cboxwl = p[Kb1] * c[Fbody] * cbox * (s.weffcv / set.nseg * nf * s.leffcvbg + set.aebcp);
    // The substrate's voltage enters here: the rest of the charges carry all six derivatives.
    const Dual qe1 = ideal ? Dual(0) : cboxwl * (full.ves - widened(vfbb) - full.vbs);
    // The centroid model counts the bulk charge against the gate.
    const Dual qgatei
        = widened(qinv) + widened(qac0) + widened(qsub0) - (centroid ? widened(qbulk) : Dual(0));
    const Dual qbodyi = widened(qbulk) - widened(qac0) - widened(qsub0) - qe1;
    // The drain charge closes the sum: gate, body, substrate, source and drain charges add to
    // zero.
    const Dual qdrni = -(qgatei + widened(qsrc) + qbodyi + qe1);

    // Junction sidewalls, with the diffusion charge of the sides' bipolar injection.
    Num realvbs = seed<Num>(bias.vbs, Vb), realvbd = realvbs - seed<Num>(bias.vds, Vd);
    // Sidewalls take the real voltages (or the junction nodes'), not the channel's frame.
    if constexpr (std::is_same_v<Num, Wide>) {
        realvbs = Wide::variable(bias.vsbs, SourceJunction);
        realvbd = Wide::variable(bias.vdbd, DrainJunction);
    }
    const Num swtemp = temp - s.tnom;
    auto sidewall = [&](const Num& v, double cj, double tc, double pb, double tpb, double mj, double wcv) {
        const Num cap = cj * wcv * c[Tsi] * nf / 1e-7;
        // Capacitance rises and built-in potential falls linearly with the temperature's rise over
        // tnom.
        return sidewallcharge(v, cap + cap * tc * swtemp, pb - tpb * swtemp, mj);
    };
    // The bipolar diffusion currents were computed per channel side and are mapped back to the
    // real sides.
    const Num sourcedif = forward ? ibsdif : ibddif, draindif = forward ? ibddif : ibsdif;
    const Num sourcejunction = ideal
        ? Num(0)
        : sidewall(realvbs, c[Cjswg], c[Tcjswg], std::max(c[Pbswg], 0.1), c[Tpbswg], c[Mjswg], s.wdioscv)
            + c[Tt] * sourcedif * nf;
    const Num drainjunction = ideal
        ? Num(0)
        : sidewall(realvbd, c[Cjswgd], c[Tcjswgd], std::max(c[Pbswgd], 0.1), c[Tpbswgd], c[Mjswgd], s.wdiodcv)
            + c[Tt] * draindif * nf;
    const Dual qjs = widened(sourcejunction), qjd = widened(drainjunction);

    // Source/drain to substrate, the overlaps and the gate to substrate.
    const Dual realves = Dual::variable(bias.ves, Ve), realvds = Dual::variable(bias.vds, Vd);
    const Dual realvgs = Dual::variable(bias.vgs, Vg);
    // type computes the charges for an n-type device and flips them for p-type.
    const Dual qse = type * (bottomcharge(m, s, -type * realves, false) + s.csesw * (-type * realves));
    const Dual qde = type
        * (bottomcharge(m, s, type * (realvds - realves), true) + s.cdesw * (type * (realvds - realves)));
    // The mid gate (RGATEMOD 3) carries the overlaps itself.
    const Overlaps o = set.midgate ? Overlaps {} : overlaps(s, nf, realvgs, realvds, realves);

    // The gate collects both overlaps and the gate-to-substrate overlap; the substrate takes the
    // box and sidewall charges.
    e.charge[G] = qgatei + o.drain + o.source + o.substrate;
    e.charge[E] = qe1 - o.substrate - qse - qde;
    e.charge[B] = set.junctionbodies ? qbodyi : qbodyi + qjs + qjd;
    const Dual channeldrain = forward ? qdrni + qde - o.drain - qjd : qdrni + qse - o.source - qjs;
    // The remaining side takes whatever makes all terminals' charges sum to zero.
    Dual other = -(e.charge[G] + e.charge[E] + e.charge[B] + channeldrain);
    if constexpr (std::is_same_v<Num, Wide>) {
        // The junctions' charges sit on their own body nodes, against the source and the drain.
        other -= qjs + qjd;
        // Junction charges on their own nodes are reported with the slopes by their junction
        // voltages.
        e.chargebyjunction[S] = junctionslopes(-sourcejunction);
        e.chargebyjunction[D] = junctionslopes(-drainjunction);
        e.junctioncharge[0] = sourcejunction;
        e.junctioncharge[1] = drainjunction;
    }
    e.charge[D] = forward ? channeldrain : other;
    e.charge[S] = forward ? other : channeldrain;
}

} // namespace

// Drain and source overlaps come from real gate-drain and gate-source voltages, each with a fixed
// part and a bias-dependent part of width kappa; the substrate's overlap is linear in vgs - ves.
Overlaps overlaps(const Size& s, double nf, const Dual& vgs, const Dual& vds, const Dual& ves)
{
    const double kappa = s.p[Ckappa];
    // t2 ≈ min(v + 0.02, 0), so t4 ≥ 1. Well above zero, t2 → 0 and the charge is (cgo + light)·v;
    // below, the light part grows with the root of 1 - 4t2/kappa.
    auto overlapcharge = [&](const Dual& v, double cgo, double light) {
        const Dual t0 = v + 0.02;
        const Dual t1 = sqrt(t0 * t0 + 4 * 0.02);
        const Dual t2 = 0.5 * (t0 - t1);
        const Dual t4 = sqrt(1 - 4 * t2 / kappa);
        return nf * ((cgo + light) * v - light * (t2 + 0.5 * kappa * (t4 - 1)));
    };
    return { overlapcharge(vgs - vds, s.cgdo, s.wdiodcv * s.p[Cgdl]),
        overlapcharge(vgs, s.cgso, s.wdioscv * s.p[Cgsl]), s.cgeo * (vgs - ves) };
}

void evaluate(
    const Model& m, const Size& s, const Setting& set, const Bias& bias, bool charges, Evaluation& e)
{
    // Junction bodies take precedence: a fully depleted film with them runs on Wide.
    if (set.junctionbodies)
        evaluatewith<Wide>(m, s, set, bias, charges, e);
    else if (set.fullydepleted)
        evaluatewith<Dual>(m, s, set, bias, charges, e);
    else
        evaluatewith<Narrow>(m, s, set, bias, charges, e);
}

} // namespace nerith::b4soi
