/*
 * Builds one instance's Size record. resolve fills the model's Unset defaults into a Card. prepare
 * then derives the effective lengths and widths, bins the size-dependent parameters into s.p, and
 * works out the temperature, threshold, stress, capacitance, resistance and tunnelling terms from
 * them. Adjusted values leave warnings in `found.warnings`; a size that is not positive sets
 * `found.fatal` and returns at once, so no later field is written. Many blocks read fields written
 * earlier in prepare, so their order matters: physicaloxide, for example, reads s.vfb, s.vth0,
 * s.k1ox and s.mstar.
 */
#include "engines/nerith/devices/b4soi/size.h"

#include "engines/nerith/devices/b4soi/constants.h"
#include "engines/nerith/devices/b4soi/dual.h"
#include "engines/nerith/devices/b4soi/eval.h"
#include "engines/nerith/devices/b4soi/material.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace nerith::b4soi {

namespace {

// The defaults of the values left `Unset` that follow another value, each term its own.
constexpr std::pair<std::size_t, std::size_t> followers[] = {
    { Toxp, Tox },
    { Toxm, Tox },
    { Toxqm, Tox },
    { Dsub, Drout },
    { Xj, Tsi },
    { Lpe0, Nlx },
    { Egidl, Ngidl },
    { Egisl, Egidl },
    { Agisl, Agidl },
    { Bgisl, Bgidl },
    { Cgisl, Cgidl },
    { Rgisl, Rgidl },
    { Kgisl, Kgidl },
    { Fgisl, Fgidl },
    { Ndioded, Ndiode },
    { Xdif, Xbjt },
    { Xdifd, Xdif },
    { Xrecd, Xrec },
    { Xtund, Xtun },
    { Ntund, Ntun },
    { Nrecf0d, Nrecf0 },
    { Nrecr0d, Nrecr0 },
    { Idbjt, Isbjt },
    { Iddif, Isdif },
    { Idrec, Isrec },
    { Idtun, Istun },
    { Vrec0d, Vrec0 },
    { Vtun0d, Vtun0 },
    { Ahlid, Ahli },
    { Pbswgd, Pbswg },
    { Mjswgd, Mjswg },
    { Cjswgd, Cjswg },
    { Tcjswgd, Tcjswg },
    { Tpbswgd, Tpbswg },
    { Dwc, Wint },
    { Dlc, Lint },
    { Dlcig, Lint },
};

// The gate oxide's capacitance per area: of TOX, or with MTRLMOD 1 of SiO2 at EOT.
double gatecapacitance(const Model& m, const Card& c)
{
    return m.mtrlmod != 0 ? 3.9 * VacuumPermittivity / c[Eot] : OxidePermittivity / c[Tox];
}

// The values of model `m` with the defaults that follow others, the polarity or the selectors.
Card resolve(const Model& m)
{
    Card c;
    // Copies all four terms of every parameter. Entries still NaN are the Unset ones that the
    // steps below fill.
    std::copy(&m.bin[0][0], &m.bin[0][0] + 4 * ParameterCount, &c.v[0][0]);
    const bool n = m.polarity > 0;
    const bool mob3 = m.mobmod == 3;
    // Defaults for the base term only, chosen by polarity (n when polarity > 0) or, for Uc and
    // Uc1, by MOBMOD 3. Only NaN entries are replaced, so a given value is kept.
    const std::pair<std::size_t, double> own[] = {
        { Vddeot, n ? 1.5 : -1.5 },
        { Vth0, n ? 0.7 : -0.7 },
        { Uc, mob3 ? -0.0465 : -0.0465e-9 },
        { Uc1, mob3 ? -0.056 : -0.056e-9 },
        { U0, n ? 0.067 : 0.025 },
        { Eu, n ? 1.67 : 1.0 },
        { Ucs, n ? 1.67 : 1.0 },
        { Aigc, n ? 0.43 : 0.31 },
        { Bigc, n ? 0.054 : 0.024 },
        { Cigc, n ? 0.075 : 0.03 },
        { Aigsd, n ? 0.43 : 0.31 },
        { Bigsd, n ? 0.054 : 0.024 },
        { Cigsd, n ? 0.075 : 0.03 },
        { Noia, n ? 6.25e41 : 6.188e40 },
        { Noib, n ? 3.125e26 : 1.5e25 },
        { Nlx, 1.74e-7 },
        { Ngidl, 1.2 },
    };
    for (const auto& [k, value] : own) {
        if (std::isnan(c.v[k][Base]))
            c.v[k][Base] = value;
    }
    // The older names' terms, which lpe0's and egidl's follow where those are not given.
    for (std::size_t k : { Nlx, Ngidl }) {
        // This runs before the followers loop, so Lpe0's and Egidl's unset size terms copy 0
        // rather than NaN from these.
        for (std::size_t t = ByLength; t <= ByArea; ++t) {
            if (std::isnan(c.v[k][t]))
                c.v[k][t] = 0;
        }
    }
    // Runs after the defaults above, so followers of Nlx and Ngidl copy the filled values.
    for (const auto& [k, from] : followers) {
        for (std::size_t t = 0; t < 4; ++t) {
            if (std::isnan(c.v[k][t]))
                c.v[k][t] = c.v[from][t];
        }
    }
    // Uses TOX even with MTRLMOD 1. orelse keeps CF when it was given.
    c.v[Cf][Base] = m.orelse(Cf, 2 * OxidePermittivity / Pi * std::log(1 + 0.4e-6 / c[Tox]));
    const double cox = gatecapacitance(m, c);
    auto overlap = [&](std::size_t k, std::size_t light) {
        if (!std::isnan(c.v[k][Base]))
            return;
        // An unset overlap takes DLC·Cox − CGxL when DLC was given and positive, else 0.6·XJ·Cox.
        // XJ may itself have come from TSI through the followers.
        c.v[k][Base] = m.given[Dlc] && c[Dlc] > 0 ? c[Dlc] * cox - c[light] : 0.6 * c[Xj] * cox;
    };
    overlap(Cgdo, Cgdl);
    overlap(Cgso, Cgsl);
    return c;
}

// The layout's stress: the effective inverse distances to the diffusion edges (0 when no stress is
// given).
double inverseod(const Layout& f)
{
    // Stress needs positive SA and SB and, with several fingers, a positive SD. Otherwise 0 is
    // returned, which prepare reads as no stress.
    if (!(f.sa > 0 && f.sb > 0 && (f.nf == 1 || (f.nf > 1 && f.sd > 0))))
        return 0;
    double sum = 0;
    for (int i = 0; i < f.nf; ++i) {
        // For nf = 1 the sum is 1/(SA + L/2) + 1/(SB + L/2).
        sum += 1 / f.nf / (f.sa + 0.5 * f.l + i * (f.sd + f.l));
        sum += 1 / f.nf / (f.sb + 0.5 * f.l + i * (f.sd + f.l));
    }
    return sum;
}

// The source/drain bottom capacitances' smoothing across flat band and threshold.
void bottomcapacitances(const Model& m, const Card& c, Size& s)
{
    // Normal when the sign of NSUB matches the polarity. The span then runs from flat band to
    // threshold, and otherwise from threshold to flat band.
    const bool normal = (s.p[Nsub] > 0 && m.polarity > 0) || (s.p[Nsub] < 0 && m.polarity < 0);
    const double asd = c[Asd];
    const double span = normal ? s.vsdth - s.vsdfb : s.vsdfb - s.vsdth;
    // sdt1 lies a fraction ASD along the span from its start. st2 and dt2 divide by ASD and st3
    // and dt3 by 1 − ASD, so they are finite only for ASD strictly between 0 and 1.
    s.sdt1 = (normal ? s.vsdfb : s.vsdth) + asd * span;
    const double source = normal ? s.csbox - s.csmin : s.csmin - s.csbox;
    const double drain = normal ? s.cdbox - s.cdmin : s.cdmin - s.cdbox;
    s.st2 = source / span / span / asd;
    s.st3 = source / span / span / (1 - asd);
    s.dt2 = drain / span / span / asd;
    s.dt3 = drain / span / span / (1 - asd);
    const double third = span * (1 + asd) / 3;
    // st4 and dt4 combine (1 + ASD)/3 of the span times the capacitance swing with the start
    // voltage times the capacitance there: csmin at vsdfb when normal, csbox at vsdth otherwise.
    s.st4 = third * source - (normal ? s.csmin * s.vsdfb : s.csbox * s.vsdth);
    s.dt4 = third * drain - (normal ? s.cdmin * s.vsdfb : s.cdbox * s.vsdth);
}

// The short channel's factor exp(x) (1 + 2 exp(x)), its exponential held above MinExpl.
double shortchannel(double x)
{
    // Below −ExpLimit the exponential is replaced by MinExpl, so the factor stays above 0 for long
    // channels. At x = 0 it is 1·(1 + 2) = 3.
    const double e = x > -ExpLimit ? std::exp(x) : MinExpl;
    return e * (1 + 2 * e);
}

// The physical oxide thickness of the material model (MTRLMOD 1): EOT less the inversion charge's
// centroid at the bias, temperature and size EOT was measured at (VDDEOT, TEMPEOT, LEFFEOT,
// WEFFEOT), in a few rounds. `ni` is the intrinsic density and `xdep0` and `cdep0` the depletion's
// depth and capacitance at the circuit's temperature.
double physicaloxide(const Model& m, const Size& s, double ni, double xdep0, double cdep0)
{
    const Card& c = s.card;
    const double* p = s.p;
    const double type = m.polarity;
    // vtm is taken at TEMPEOT, not at the circuit's temperature. The threshold terms below use
    // LEFFEOT and WEFFEOT in place of the instance's sizes but keep its own s.vth0, s.k1ox and
    // s.k1eff.
    const double vtm = BoltzmannOverQ * c[Tempeot];
    const double leff = c[Leffeot], weff = c[Weffeot];
    const double phi = 2 * vtm * std::log(p[Nch] / ni);
    const double sqrtphi = std::sqrt(phi);
    const double v0 = vtm * std::log(1e20 * p[Nch] / (ni * ni)) - phi;
    // Gate drive at VDDEOT, signed by the polarity, after poly depletion. Only the value .v of the
    // result is used.
    const double vgseff = polydepleted(s, Thermal(type * c[Vddeot]), Thermal(s.vfb + phi)).v;
    const double lt = s.factor1 * std::sqrt(xdep0);
    const double theta0 = shortchannel(-0.5 * p[Dvt1] * leff / lt);
    const double x = (p[Nfactor] * s.epssub / xdep0 + p[Cdsc] * theta0 + p[Cit]) / s.cox;
    // The swing factor n is 1 + x, replaced below x = −0.5 by (1 + 3x)/(3 + 8x). The two meet
    // there at 0.5, and the second stays positive as x falls.
    const double n = x >= -0.5 ? 1 + x : (1 + 3 * x) / (3 + 8 * x);
    const double dits = p[Dvtp0] > 0 ? n * vtm * std::log(leff / (leff + 2 * p[Dvtp0])) : 0;
    const double length = p[Dvt0] * theta0 * v0;
    const double width = p[Dvt0w] * shortchannel(-0.5 * p[Dvt1w] * weff * leff / lt) * v0;
    const double thermal = s.k1ox * (std::sqrt(1 + p[Lpe0] / leff) - 1) * sqrtphi
        + (p[Kt1] + p[Kt1l] / leff) * (c[Tempeot] / s.tnom - 1);
    const double vth = type * s.vth0 + (s.k1ox - s.k1eff) * sqrtphi * std::sqrt(1 + p[Lpeb] / leff) - length
        - width + p[K3] * s.toxe * phi / (weff + p[W0]) + thermal - dits;
    const double vgst = vgseff - vth;
    const double nvt = n * vtm;
    const double mstar = s.mstar;
    const double arg = (p[Voff] - (1 - mstar) * vgst) / nvt;
    double vgsteff = vgst;
    // When mstar·vgst/nvt exceeds ExpLimit the smooth form would overflow, so vgsteff stays vgst.
    // When arg exceeds ExpLimit, the pure subthreshold exponential is used instead.
    if (mstar * vgst / nvt <= ExpLimit) {
        if (arg > ExpLimit)
            vgsteff = vtm * cdep0 / s.cox * std::exp((vgst - p[Voff]) / nvt);
        else
            vgsteff = nvt * std::log(1 + std::exp(mstar * vgst / nvt))
                / (mstar + nvt * s.cox / (vtm * cdep0) * std::exp(arg));
    }
    // Adds 4·(vth0 − vfb − phi), held at 0 or above, to the drive.
    const double drive = vgsteff + std::max(4 * (type * s.vth0 - s.vfb - phi), 0.0);
    double toxp = s.toxe;
    // The centroid depends on toxp through drive/(2e8·toxp). toxp is therefore recomputed from EOT
    // up to five times, stopping once a round moves it by at most 1e-12.
    for (int round = 0; round < 5; ++round) {
        const double previous = toxp;
        const double tcen = c[Ados] * 1.9e-9 / (1 + std::exp(c[Bdos] * 0.7 * std::log(drive / (2e8 * toxp))));
        // The centroid becomes an oxide-equivalent thickness through the permittivity ratio
        // 3.9/EPSRSUB.
        toxp = s.toxe - 3.9 / c[Epsrsub] * tcen;
        if (std::fabs(toxp - previous) <= 1e-12)
            break;
    }
    return toxp;
}

} // namespace

void prepare(const Model& m, const Layout& f, double tnom, double kelvin, Size& s, Findings& found)
{
    // c is a reference to s.card, so the NCH clamp below is seen by every later read of c[Nch] and
    // by the binned p[Nch].
    s.card = resolve(m);
    const Card& c = s.card;
    // Any nonzero MTRLMOD swaps in the substrate's own permittivity, EOT and ETSI for silicon's
    // permittivity, TOX and TSI.
    const bool material = s.material = m.mtrlmod != 0;
    const double tox = c[Tox];
    s.epssub = material ? c[Epsrsub] * VacuumPermittivity : SiliconPermittivity;
    s.epsrox = material ? 3.9 : c[Epsrox];
    s.toxe = material ? c[Eot] : tox;
    s.toxemob = material ? c[Eot] * c[Epsrsub] / 3.9 : tox;
    s.film = material ? c[Etsi] : c[Tsi];
    s.epsgate = material ? c[Epsrgate] * VacuumPermittivity : SiliconPermittivity;
    const double epssub = s.epssub;
    // A model of the ideal fully depleted film (SOIMOD 2) holds the channel's doping to what bends
    // the film's bands by at most the gap less 0.1 V.
    if (m.soimod == 2) {
        const double gap = material ? c[Bg0sub] : 1.12;
        // Solves q·NCH·1e6·t²/(2ε) = gap − 0.1 V for NCH.
        const double most = (gap - 0.1) / Charge * 2e-6 * epssub / (s.film * s.film);
        if (c[Nch] > most) {
            char text[96];
            std::snprintf(text, sizeof text, "soiMod=2 cannot take nch=%g with %s=%g: nch=%g taken", c[Nch],
                material ? "etsi" : "tsi", s.film, most);
            found.warnings.push_back(text);
            s.card.v[Nch][Base] = most;
        }
    }
    s.tnom = tnom;
    s.kelvin = kelvin;
    const double type = m.polarity;
    s.cox = gatecapacitance(m, c);
    // The film capacitance uses silicon's permittivity even with MTRLMOD 1.
    s.cbox = OxidePermittivity / c[Tbox];
    s.csi = SiliconPermittivity / s.film;
    s.factor1 = material ? std::sqrt(epssub / (3.9 * VacuumPermittivity) * s.toxe)
                         : std::sqrt(SiliconPermittivity / OxidePermittivity * tox);
    const double vtm = BoltzmannOverQ * kelvin;
    const double vtm0 = BoltzmannOverQ * tnom;
    double ni = 0;
    if (material) {
        s.eg0 = bandgap(c, tnom);
        ni = intrinsic(c, tnom, s.eg0, kelvin, bandgap(c, kelvin));
    } else {
        // Without MTRLMOD, the gap uses fixed silicon coefficients and ni follows a fixed form
        // normalised at 300.15 K.
        s.eg0 = 1.16 - 7.02e-4 * tnom * tnom / (tnom + 1108);
        const double eg = 1.16 - 7.02e-4 * kelvin * kelvin / (kelvin + 1108);
        ni = 1.45e10 * (kelvin / 300.15) * std::sqrt(kelvin / 300.15) * std::exp(21.5565981 - eg / (2 * vtm));
    }

    // Effective sizes.
    const double ldrn = f.l, wdrn = f.w / f.nf;
    // wdrn is one finger's width. The length and width offsets are sums of terms over powers of L
    // and W with their own exponents.
    const double t0 = std::pow(ldrn, c[Lln]), t1 = std::pow(wdrn, c[Lwn]);
    const double dl = c[Lint] + c[Ll] / t0 + c[Lw] / t1 + c[Lwl] / (t0 * t1);
    const double dlshift = c[Llc] / t0 + c[Lwc] / t1 + c[Lwlc] / (t0 * t1);
    const double dlc = c[Dlc] + dlshift;
    s.dlcig = c[Dlcig] + dlshift;
    const double t2 = std::pow(ldrn, c[Wln]), t3 = std::pow(wdrn, c[Wwn]);
    const double dw = c[Wint] + c[Wl] / t2 + c[Ww] / t3 + c[Wwl] / (t2 * t3);
    const double dwc = c[Dwc] + c[Wlc] / t2 + c[Wwc] / t3 + c[Wwlc] / (t2 * t3);
    // Each end loses dl, so Leff = L − 2·dl. The width loses DWBC on each body-contacted side (nbc
    // of the two) and dw on the others: nbc = 1 gives wdrn − DWBC − dw.
    s.leff = f.l - 2 * dl;
    s.weff = wdrn - f.nbc * c[Dwbc] - (2 - f.nbc) * dw;
    s.leffcv = f.l - 2 * dlc;
    s.weffcv = wdrn - f.nbc * c[Dwbc] - (2 - f.nbc) * dwc;
    s.leffcvb = s.leffcv - c[Dlcb];
    s.leffcvbg = s.leffcvb + 2 * c[Dlbg];
    const struct {
        double value;
        const char* what;
    } sizes[] = { { s.leff, "Effective channel length" }, { s.weff, "Effective channel width" },
        { s.leffcv, "Effective channel length for C-V" }, { s.weffcv, "Effective channel width for C-V" },
        { s.leffcvb, "Effective channel length for C-V (body)" },
        { s.leffcvbg, "Effective channel length for C-V (backgate)" } };
    for (const auto& size : sizes) {
        // The negated test also catches NaN. Returning here comes before any division by these
        // sizes.
        if (!(size.value > 0)) {
            found.fatal = std::string(size.what) + " <= 0";
            return;
        }
    }
    // Diode widths are taken per segment, plus that side's body-contact perimeter.
    s.wdiod = s.weff / f.nseg + f.pdbcp;
    s.wdios = s.weff / f.nseg + f.psbcp;
    s.wdiodcv = s.weffcv / f.nseg + f.pdbcp;
    s.wdioscv = s.weffcv / f.nseg + f.psbcp;
    s.abulkcvfactor = 1 + std::pow(c[Clc] / s.leff, c[Cle]);

    // Binning.
    const double scale = m.binunit == 1 ? 1e-6 : 1;
    const double invl = scale / s.leff, invw = scale / s.weff, invlw = scale * scale / (s.leff * s.weff);
    for (std::size_t k = 0; k < BinnedCount; ++k)
        s.p[k] = c.v[k][Base] + c.v[k][ByLength] * invl + c.v[k][ByWidth] * invw + c.v[k][ByArea] * invlw;
    double* p = s.p;
    p[Acde] *= std::pow(p[Nch] / 2e16, -0.25);
    // Maps MINV into (0, 1): MINV = 0 gives 0.5.
    s.mstar = 0.5 + std::atan(p[Minv]) / Pi;
    s.mstarcv = 0.5 + std::atan(p[Minvcv]) / Pi;
    // (Weff in µm)^WR, the divisor of RDSW and of RDW and RSW in seriesconductance.
    s.rds0denom = std::pow(s.weff * 1e6, p[Wr]);
    // The reference's checks that change values: a negative RDSW, a resistance below a milliohm at
    // the circuit's temperature, CFRCOEFF outside 1 to 2, and with PARAMCHK the saturation's
    // factors and negative overlaps.
    if (p[Rdsw] < 0) {
        found.warnings.push_back("rdsw is negative: 0 taken");
        p[Rdsw] = 0;
        s.rdsgone = true;
    } else if ((p[Rdsw] + p[Prt] * (kelvin / tnom - 1)) / s.rds0denom < 0.001) {
        found.warnings.push_back(
            "the series resistance at the circuit's temperature is below 0.001 ohm: 0 taken");
        s.rdsgone = true;
    }
    // RDSMOD 1: a negative resistance per width at the circuit's temperature is taken as 0.
    if (m.rdsmod == 1) {
        // This only warns. seriesconductance takes the negative values as 0 when the device does
        // not heat itself.
        const double shift = p[Prt] * (kelvin / tnom - 1);
        const struct {
            const char* name;
            double value;
        } widths[]
            = { { "rdw", p[Rdw] }, { "rdwmin", c[Rdwmin] }, { "rsw", p[Rsw] }, { "rswmin", c[Rswmin] } };
        for (const auto& w : widths) {
            if (w.value + shift < 0)
                found.warnings.push_back(
                    std::string(w.name) + " at the circuit's temperature is negative: 0 taken");
        }
    }
    // With PARAMCHK 1, A2 is held between 0.01 and 1, and an A2 above 1 also sets A1 to 0.
    if (m.paramchk == 1) {
        if (p[A2] < 0.01) {
            p[A2] = 0.01;
        } else if (p[A2] > 1) {
            p[A2] = 1;
            p[A1] = 0;
        }
    }
    // The thermal resistance falls and the capacitance rises with the heated width Weff + WTH0;
    // both are scaled by nseg and nf in opposite senses.
    s.rth = f.rth0 / (s.weff + c[Wth0]) * f.nseg / f.nf;
    s.cth = f.cth0 * (s.weff + c[Wth0]) / f.nseg * f.nf;
    s.rbody = c[Rbody] == 0
        ? 0
        : f.frbody * c[Rbody] * c[Rhalo] / (2 * c[Rbody] + c[Rhalo] * s.leff) * s.weff / f.nseg / f.nf;
    s.rbodyext = f.nrb * c[Rbsh];
    if (p[U0] > 1)
        p[U0] /= 1e4;
    // PARAMCHK 1 holds the overlaps at 0 or above. CF is added before multiplying by each side's
    // diode width.
    auto overlap = [&](std::size_t k) { return m.paramchk == 1 ? std::max(c[k], 0.0) : c[k]; };
    s.cgdo = (overlap(Cgdo) + c[Cf]) * s.wdiodcv;
    s.cgso = (overlap(Cgso) + c[Cf]) * s.wdioscv;
    s.cgeo = overlap(Cgeo) * s.leffcv * f.nf;
    // Runs after binning, so it replaces p[Nch] but not c[Nch], which qsi and the SOIMOD 2 test
    // read.
    if (!m.given[Nch] && m.given[Gamma1]) {
        const double g = c[Gamma1] * s.cox;
        p[Nch] = 3.021e22 * g * g;
    }
    const double sqrt2qeps = material ? std::sqrt(2e6 * Charge * epssub) : 5.753e-12;

    // The parasitic bipolar's and the diodes' geometry.
    const double ln = std::max(c[Ln], 1e-15);
    // LN is held at 1e-15 or above so the divisions stay finite. limitedexp bounds the exponential
    // of −Leff²/(2·LN²).
    s.arfabjt = limitedexp(-0.5 * s.leff * s.leff / ln / ln);
    const double lb = p[Lbjt0] * (1 / s.leff + 1 / ln);
    s.lratio = std::pow(lb, p[Nbjt]);
    s.lratiodif = 1 + c[Ldif0] * std::pow(lb, p[Ndif]);
    // The Early voltage is held at 1 V or above.
    s.vearly = std::max(p[Vabjt] + p[Aely] * s.leff, 1.0);

    // Source/drain to substrate capacitances.
    if (!m.given[Vsdfb]) {
        // Without VSDFB, the flat band depends on the sign of NSUB: a positive NSUB uses ni, a
        // negative one uses −NSUB alone, and 0 gives 0.
        s.vsdfb = p[Nsub] > 0 ? -type * (vtm * std::log(1e20 * p[Nsub] / ni / ni) - 0.3)
            : p[Nsub] < 0     ? -type * (vtm * std::log(-1e20 / p[Nsub]) + 0.3)
                              : 0;
    } else {
        s.vsdfb = p[Vsdfb];
    }
    const double sdphi = 2 * vtm * std::log(std::fabs(p[Nsub]) / ni);
    const double sdgamma = sqrt2qeps * std::sqrt(std::fabs(p[Nsub])) / s.cbox;
    if (!m.given[Vsdth]) {
        // Threshold lies above flat band by sdphi + sdgamma·sqrt(sdphi) when the doping matches
        // the polarity, and below it otherwise.
        const bool normal = (p[Nsub] > 0 && type > 0) || (p[Nsub] < 0 && type < 0);
        s.vsdth = normal ? s.vsdfb + sdphi + sdgamma * std::sqrt(sdphi)
                         : s.vsdfb - sdphi - sdgamma * std::sqrt(sdphi);
    } else {
        s.vsdth = p[Vsdth];
    }
    if (!m.given[Csdmin]) {
        // The default CSDMIN is the depletion capacitance at sdphi in series with the buried
        // oxide, cdep·cbox/(cdep + cbox).
        const double depth = std::sqrt(2 * epssub * sdphi / (Charge * std::fabs(p[Nsub]) * 1e6));
        const double cdep = epssub / depth;
        s.csdmin = cdep * s.cbox / (cdep + s.cbox);
    } else {
        s.csdmin = c[Csdmin];
    }

    // Surface potential and body effect at the circuit's temperature.
    const double phi = 2 * vtm * std::log(p[Nch] / ni);
    const double sqrtphi = std::sqrt(phi);
    s.litl = material ? std::sqrt(epssub * p[Xj] * s.toxe / (3.9 * VacuumPermittivity))
                      : std::sqrt(3 * p[Xj] * tox);
    if (material) {
        // The source/drain's flat band: the gate's work function against the doped side's Fermi level.
        const double half = 0.5 * s.eg0;
        // The doped side's Fermi offset from ln(NSD/ni) is held at half the gap.
        s.vfbsd = c[Phig] - (c[Easub] + half - type * std::min(vtm0 * std::log(p[Nsd] / ni), half));
    } else {
        s.vfbsd = p[Ngate] > 0 ? vtm0 * std::log(p[Ngate] / 1e20) : 0;
    }
    const double toxqm = c[Toxqm];
    // exp(NTOX·log(·)) is (TOXREF/TOXQM)^NTOX, over TOXQM². The edge form uses TOXQM·POXEDGE in
    // place of TOXQM.
    s.oxideratio = std::exp(c[Ntox] * std::log(c[Toxref] / toxqm)) / toxqm / toxqm;
    s.oxideratioedge = std::exp(c[Ntox] * std::log(c[Toxref] / (toxqm * p[Poxedge]))) / toxqm / toxqm
        / p[Poxedge] / p[Poxedge];
    const double aechvb = type > 0 ? 4.97232e-7 : 3.42537e-7;
    const double bechvb = type > 0 ? 7.45669e11 : 1.16645e12;
    // Edge tunnelling prefactors per side: the width per segment plus that side's body-contact
    // perimeter, times the length offset dlcig.
    s.aechvbedges = aechvb * (s.weff / f.nseg + f.psbcp) * s.dlcig * s.oxideratioedge;
    s.aechvbedged = aechvb * (s.weff / f.nseg + f.pdbcp) * s.dlcig * s.oxideratioedge;
    s.bechvbedge = -bechvb * toxqm * p[Poxedge];
    s.aechvb = aechvb * (s.weff / f.nseg * s.leff + f.agbcpd / f.nf) * s.oxideratio;
    s.bechvb = -bechvb * toxqm;

    // When only one of K1 and K2 is given, the other takes a fixed value with a warning. Both are
    // derived from GAMMA1, GAMMA2, VBX and VBM only when neither is given.
    if (m.given[K1] || m.given[K2]) {
        if (!m.given[K1]) {
            found.warnings.push_back("k1 should be specified with k2");
            p[K1] = 0.53;
        }
        if (!m.given[K2]) {
            found.warnings.push_back("k2 should be specified with k1");
            p[K2] = -0.0186;
        }
    } else {
        const double bending = material ? Charge / 2 / epssub * 1e6 : 7.7348e-4;
        double vbx = m.given[Vbx] ? c[Vbx] : phi - bending * p[Nch] * c[Xt] * c[Xt];
        // VBX and VBM are used as negative whatever sign they were given.
        vbx = -std::fabs(vbx);
        const double vbm = -std::fabs(c[Vbm]);
        const double gamma1 = m.given[Gamma1] ? c[Gamma1] : sqrt2qeps * std::sqrt(p[Nch]) / s.cox;
        const double gamma2 = m.given[Gamma2] ? c[Gamma2] : sqrt2qeps * std::sqrt(p[Nsub]) / s.cox;
        const double a = std::sqrt(phi - vbx) - sqrtphi;
        const double b = std::sqrt(phi * (phi - vbm)) - phi;
        p[K2] = (gamma1 - gamma2) * a / (2 * b + vbm);
        p[K1] = gamma2 - 2 * p[K2] * std::sqrt(phi - vbm);
    }
    // K1W1 and K1W2 raise K1 at narrow widths. The divisor is held at 1e-8 or above.
    s.k1eff = p[K1] * (1 + p[K1w1] / std::max(s.weff + p[K1w2], 1e-8));
    double vfb = p[Vfb];
    // VFB comes from VTH0 when that was given, else −1. An ungiven VTH0 is then rebuilt from VFB,
    // so with neither given VTH0 = type·(−1 + phi + k1eff·sqrtphi).
    if (!m.given[Vfb])
        vfb = m.given[Vth0] ? type * p[Vth0] - phi - s.k1eff * sqrtphi : -1;
    if (!m.given[Vth0])
        p[Vth0] = type * (vfb + phi + s.k1eff * sqrtphi);
    // k1ox and k2ox rescale K1 and K2 by TOX/TOXM.
    s.k1ox = s.k1eff * tox / c[Toxm];
    s.dvtp2factor = p[Dvtp2] / std::exp(p[Dvtp3] * std::log(s.leff));

    // Stress.
    const double wtmp = wdrn + std::max(c[Wlod], 0.0);
    // A negative WLOD adds nothing to wtmp; it only warns.
    if (c[Wlod] < 0)
        found.warnings.push_back("WLOD is less than 0: 0 taken");
    const double ku0 = 1 + c[Lku0] / std::pow(ldrn, c[Llodku0]) + c[Wku0] / std::pow(wtmp, c[Wlodku0])
        + c[Pku0] / (std::pow(ldrn, c[Llodku0]) * std::pow(wtmp, c[Wlodku0]));
    double kvth0 = 1 + c[Lkvth0] / std::pow(ldrn, c[Llodvth]) + c[Wkvth0] / std::pow(wtmp, c[Wlodvth])
        + c[Pkvth0] / (std::pow(ldrn, c[Llodvth]) * std::pow(wtmp, c[Wlodvth]));
    // Keeps kvth0 away from 0 by sqrt(k² + 1e-9) before it is used as a divisor.
    kvth0 = std::sqrt(kvth0 * kvth0 + 1e-9);
    s.ku0 = ku0;
    s.inverseodref = 1 / (c[Saref] + 0.5 * ldrn) + 1 / (c[Sbref] + 0.5 * ldrn);
    s.inverseod = inverseod(f);
    s.vth0 = p[Vth0];
    s.eta0 = p[Eta0];
    double k2 = p[K2];
    // Stress shifts vth0, K2 and eta0 in proportion to the offset from the reference. With no
    // stress, kvsat and inverseodref are set to 0.
    if (s.inverseod > 0) {
        s.kvsat = std::clamp(c[Kvsat], -1.0, 1.0);
        if (c[Kvsat] != s.kvsat)
            found.warnings.push_back("KVSAT out of -1 to 1: clamped");
        const double offset = s.inverseod - s.inverseodref;
        s.vth0 += c[Kvth0] / kvth0 * offset;
        k2 += c[Stk2] / std::pow(kvth0, c[Lodk2]) * offset;
        s.eta0 += c[Steta0] / std::pow(kvth0, c[Lodeta0]) * offset;
    } else {
        s.kvsat = 0;
        s.inverseodref = 0;
    }
    s.k2ox = k2 * tox / c[Toxm];
    s.vth0 += f.delvto;
    // DELVTO adds to vth0 directly and to vfb with the polarity's sign.
    s.vfb = vfb + type * f.delvto;
    // CAPMOD 3's terms.
    {
        const double xdep0 = std::sqrt(2 * epssub / (Charge * p[Nch] * 1e6)) * sqrtphi;
        const double cdep0 = std::sqrt(Charge * epssub * p[Nch] * 1e6 / 2 / phi);
        // Under MTRLMOD, toxp comes from physicaloxide, which reads the s.vfb and s.vth0 set just
        // above. Otherwise it is TOX less DTOXCV.
        s.toxp = material ? physicaloxide(m, s, ni, xdep0, cdep0) : tox - c[Dtoxcv];
        s.phi0 = phi;
        const double v0 = vtm * std::log(1e20 * p[Nch] / (ni * ni)) - phi;
        const double lt = s.factor1 * std::sqrt(xdep0);
        const double width = p[Dvt0w] * shortchannel(-0.5 * p[Dvt1w] * s.weff * s.leff / lt) * v0;
        const double length = p[Dvt0] * shortchannel(-0.5 * p[Dvt1] * s.leff / lt) * v0;
        const double narrow = s.toxp * phi / (s.weff + p[W0]);
        const double heat = s.k1ox * (std::sqrt(1 + p[Lpe0] / s.leff) - 1) * sqrtphi
            + (p[Kt1] + p[Kt1l] / s.leff) * (kelvin / tnom - 1);
        // Uses p[Vth0] and p[K1] without the stress shift or the width factor, with DELVTO added
        // back.
        s.vfbzb = type * p[Vth0] - width - length + p[K3] * narrow + heat - phi - p[K1] * sqrtphi
            + type * f.delvto;
        s.ldeb = std::sqrt(epssub * vtm0 / (Charge * p[Nch] * 1e6)) / 3;
    }
    // MOBMOD 4's terms.
    {
        const double gap = type * s.vth0 - s.vfb - phi;
        s.vtfbphi1 = std::max(type > 0 ? 2 * gap : 2.5 * gap, 0.0);
        // The drive at threshold with no bias, in the reference's own forms of theta0 and n.
        const double xdep0 = std::sqrt(2 * epssub / (Charge * p[Nch] * 1e6)) * sqrtphi;
        const double cdep0 = std::sqrt(Charge * epssub * p[Nch] * 1e6 / 2 / phi);
        const double arg = p[Dvt1] * s.leff / (s.factor1 * std::sqrt(xdep0));
        // theta0 starts at the value used when arg reaches ExpLimit and is replaced only below it.
        double theta0 = 1 / (MaxExpl - 2);
        if (arg < ExpLimit) {
            const double e1 = std::exp(arg);
            theta0 = e1 / ((e1 - 1) * (e1 - 1) + 2 * e1 * MinExpl);
        }
        const double x = (p[Nfactor] * epssub / xdep0 + p[Cdsc] * theta0 + p[Cit]) / s.cox;
        const double n0 = x >= -0.5 ? 1 + x : (1 + 3 * x) / (3 + 8 * x);
        const double nvt = n0 * vtm0;
        const double ratio = p[Voff] / nvt;
        const double e2 = ratio < -ExpLimit ? MinExpl : ratio > ExpLimit ? MaxExpl : std::exp(ratio);
        // vgsteff at vgst = 0 with no bias: nvt·ln 2 over mstar plus the VOFF term, with e2
        // clamped between MinExpl and MaxExpl.
        s.vgsteffvth = nvt * std::log(2.0) / (s.mstar + e2 * s.cox / cdep0 * n0);
    }

    // These scale by the source and drain areas before bottomcapacitances reads them.
    s.csbox = s.cbox * f.as;
    s.csmin = s.csdmin * f.as;
    s.cdbox = s.cbox * f.ad;
    s.cdmin = s.csdmin * f.ad;
    bottomcapacitances(m, c, s);
    double cfrcoeff = c[Cfrcoeff];
    if (cfrcoeff < 1 || cfrcoeff > 2) {
        found.warnings.push_back("cfrcoeff is outside 1 to 2: 1 taken");
        cfrcoeff = 1;
    }
    const double fringe = c[Csdesw] * std::log(cfrcoeff * (1 + c[Tsi] / c[Tbox]));
    // Only the perimeter beyond the width adds sidewall fringe.
    s.csesw = f.ps - f.w > 0 ? fringe * (f.ps - f.w) : 0;
    s.cdesw = f.pd - f.w > 0 ? fringe * (f.pd - f.w) : 0;
    const double rd = c[Rsh] * f.nrd, rs = c[Rsh] * f.nrs;
    // RSH, NRD or NRS of 0 gives a conductance of 0, which seriesconductance takes as a side with
    // no sheet.
    s.gdrain = rd > 0 ? 1 / rd : 0;
    s.gsource = rs > 0 ? 1 / rs : 0;
    const double electrode
        = c[Rshg] * (c[Xgw] + s.weff / f.nseg / 3 / c[Ngcon]) / (c[Ngcon] * f.nf * (f.l - c[Xgl]));
    // An electrode resistance that is not above 0 gives a conductance of 1e3.
    s.ggate = electrode > 0 ? 1 / electrode : 1e3;
    // Reads c[Nch] and c[Tsi], so the SOIMOD 2 clamp reaches qsi but the NCH derived from GAMMA1
    // and ETSI do not.
    s.qsi = Charge * c[Nch] * (1 + p[Lpe0] / s.leff) * 1e6 * c[Tsi];
}

} // namespace nerith::b4soi
