/*
 * Derives a device's Constants from its model and size: `prepare` checks the three thicknesses,
 * works out the model's values at the nominal temperature (mobility, PHI, flat band voltages, body
 * factor), then moves them to the device's temperature and adds the thermal network, junctions,
 * series conductances, size terms and overlaps. `gap`, `potentialshift`, `extractedflatband` and
 * `series` are its helpers. It returns an empty string, or a message once a check fails, and by
 * then `c` may already be partly written.
 */
#include "engines/nerith/devices/soi3/constants.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nerith::soi3 {

namespace {

constexpr double Permittivity = 8.854214871e-12;
constexpr double OxidePermittivity = 3.9 * Permittivity;
constexpr double SiliconPermittivity = 11.7 * Permittivity;
// Volts per kelvin, so `kelvin * KOverQ` is the thermal voltage.
constexpr double KOverQ = Boltzmann / ElectronCharge;
// The intrinsic density the surface potential is counted from (1/m3).
constexpr double Intrinsic = 1.45e16;

double gap(double kelvin)
{
    // The gap in volts, 1.16 - 7.02e-4 T²/(T + 1108): at 300 K that is 1.16 - 63.18 / 1408 ≈
    // 1.115.
    return 1.16 - 7.02e-4 * kelvin * kelvin / (kelvin + 1108);
}

// The potential term of a junction's or a surface's temperature scaling at `kelvin`.
double potentialshift(double kelvin)
{
    const double vt = kelvin * KOverQ;
    // The gap at `kelvin` set against a fixed gap at ReferenceTemperature, each over 2kT; the gap
    // is in volts, so the ElectronCharge factor below makes the term dimensionless.
    const double arg
        = -gap(kelvin) / (2 * Boltzmann * kelvin) + 1.1150877 / (Boltzmann * 2 * ReferenceTemperature);
    // At ReferenceTemperature the logarithm is 0 and only the gap term is left.
    return -2 * vt * (1.5 * std::log(kelvin / ReferenceTemperature) + ElectronCharge * arg);
}

// The front flat band voltage that puts the extracted threshold VTEX at VDEX.
double extractedflatband(const Model& m, double etas, double phi, double gamma, double vtnom)
{
    // A negative DELTA0 counts as 0 and VDEX by its magnitude; the exponent is clamped so that it
    // cannot overflow.
    const double delta0 = std::max(0.0, m.delta0);
    const double vdex = std::fabs(m.vdex);
    const double boost = std::exp(std::min(MaxExpArgument, delta0 * phi / (2 * vtnom)));
    const double psi = (2 + delta0) * phi / 2 + vdex / 2;
    // Solves VTEX = VFB + polarity (etas psi + gamma sqrt(psi + vt boost)) for VFB.
    return m.vtex - m.polarity * (etas * psi + gamma * std::sqrt(psi + vtnom * boost));
}

// A series conductance from its resistance, the sheet's, or the width scaled one, whichever the
// card gives first.
double series(
    bool rgiven, double r, bool rshgiven, double rsh, double squares, bool rwgiven, double rw, double w)
{
    // The first given form wins even when another is given too; a zero resistance gives
    // conductance 0, that is, no series resistance.
    if (rgiven)
        return r != 0 ? 1 / r : 0;
    if (rshgiven)
        return rsh != 0 ? 1 / (rsh * squares) : 0;
    if (rwgiven)
        return rw != 0 ? w / rw * 1e6 : 0;
    return 0;
}

} // namespace

std::string prepare(
    const Model& m, const Size& size, double circuitkelvin, double nominalkelvin, Constants& c)
{
    // This check runs before anything is written to `c`.
    if (!m.tofgiven || m.tof == 0 || !m.tobgiven || m.tob == 0 || !m.tbgiven || m.tb == 0)
        return "the film and oxide thicknesses TOF, TOB and TB must be given";
    const double type = m.polarity;
    c.polarity = type;
    const double tnom = nominalkelvin;
    const double vtnom = tnom * KOverQ;
    const double gapnom = gap(tnom);
    const double shiftnom = potentialshift(tnom);
    const double factnom = tnom / ReferenceTemperature;

    // The model's derived values.
    c.cof = OxidePermittivity / m.tof;
    c.cob = OxidePermittivity / m.tob;
    c.etas = 1 + ElectronCharge * m.nssf * 1e4 / c.cof;
    double u0 = m.u0;
    double kp = m.kp;
    // A given KP wins. Otherwise KP = U0 cof 1e-4, with U0 at 600 if not given; TOF = 1e-8 m gives
    // cof ≈ 3.45e-3 F/m2 and KP ≈ 2.07e-4.
    if (!m.kpgiven) {
        if (!m.u0given)
            u0 = 600;
        kp = u0 * c.cof * 1e-4;
    }
    double phi = m.phi, gamma = m.gamma, vfbf = m.vfbf, vfbb = m.vfbb;
    int32_t gatetype = m.tpggiven ? m.tpg : 0;
    if (m.nsubgiven) {
        // NSUB in 1/cm3 becomes 1/m3.
        const double doping = m.nsub * 1e6;
        if (doping <= Intrinsic)
            return "NSUB is below the intrinsic density";
        if (!m.phigiven)
            phi = std::max(0.1, 2 * vtnom * std::log(doping / Intrinsic));
        if (!m.vfbfgiven) {
            if (!m.tpggiven)
                gatetype = 1;
            const double fermis = type * 0.5 * phi;
            double gatework = 3.2;
            // Gate type 0 keeps 3.2; otherwise the work function moves half a gap, up or down by
            // type times gate type.
            if (gatetype != 0)
                gatework = 3.25 + 0.5 * gapnom - type * gatetype * 0.5 * gapnom;
            vfbf = gatework - (3.25 + 0.5 * gapnom + fermis) - m.nqff * 1e4 * ElectronCharge / c.cof;
        }
        if (!m.vfbbgiven)
            vfbb = (1 - type) * 0.5 * phi - m.nqfb * 1e4 * ElectronCharge / c.cob;
        const double depletion = std::sqrt(2 * SiliconPermittivity * ElectronCharge * doping);
        if (!m.gammagiven)
            gamma = depletion / c.cof;
        // With NSUB, a given VTO takes precedence over VTEX, and VFBF is replaced even where it
        // was given.
        if (m.vtogiven)
            vfbf = m.vto - type * (c.etas * phi + gamma * std::sqrt(phi));
        else if (m.vtexgiven)
            vfbf = extractedflatband(m, c.etas, phi, gamma, vtnom);
    } else {
        // Without NSUB, VTEX is used only when VTO is not given; otherwise VTO (default or given)
        // fixes VFBF.
        if (m.vtexgiven && !m.vtogiven)
            vfbf = extractedflatband(m, c.etas, phi, gamma, vtnom);
        else
            vfbf = m.vto - type * (c.etas * phi + gamma * std::sqrt(phi));
        if (!m.vfbbgiven)
            vfbb = 0;
    }
    // The thermal factor is set only where a non-zero VSAT is given.
    c.tvf0 = m.vsatgiven && m.vsat != 0 ? 0.8 * std::exp(tnom / 600) : 0;
    // LAMBDA is set aside only when LX is given and non-zero, LAMBDA is not given, VP is non-zero
    // and MEXP is positive.
    c.uselambda = !(m.lxgiven && m.lx != 0 && !m.lambdagiven && m.vp != 0 && m.mexp > 0);

    // The thermal network: the first stage's resistance and capacitance from the buried oxide
    // under the device's area unless given.
    const double area = (size.w + 2e-6 * m.fmin) * (size.l + 4e-6 * m.fmin);
    std::copy(std::begin(size.rt), std::end(size.rt), c.rt);
    std::copy(std::begin(size.ct), std::end(size.ct), c.ct);
    if (!size.rtgiven)
        c.rt[0] = m.rtagiven ? m.rta / area : m.kox != 0 ? m.tob / (m.kox * area) : 0;
    if (!size.ctgiven)
        c.ct[0] = m.ctagiven ? m.cta * area : m.dsi * m.shsi * area * m.tb;
    c.stages = 0;
    // Stages count up to the first zero resistance, so any stage after a zero one is dropped and a
    // zero RT gives no stages.
    while (c.stages < ThermalStages && c.rt[c.stages] != 0)
        ++c.stages;

    // The device's temperature: a device that heats itself runs from the circuit's.
    const double kelvin = size.tempgiven && c.rt[0] == 0 ? size.celsius + KelvinOffset : circuitkelvin;
    c.kelvin = kelvin;
    const double vt = kelvin * KOverQ;
    c.vt = vt;
    const double gapnow = gap(kelvin);
    const double fact = kelvin / ReferenceTemperature;
    const double shift = potentialshift(kelvin);
    c.chid = m.chidgiven ? m.chid : ElectronCharge * gapnow / Boltzmann;
    c.chid1 = m.chid1given ? m.chid1 : ElectronCharge * gapnow / Boltzmann;
    double l = size.l;
    // Where LD would leave no channel, L grows by 2 LD, so Leff becomes the card's L.
    if (l - 2 * m.ld <= 0)
        l += 2 * m.ld;
    // (T / TNOM)^K, which divides KP and U0.
    const double mobilityscale = std::exp(m.k * std::log(kelvin / tnom));
    const double tkp = kp / mobilityscale;
    c.surfacemobility = u0 / mobilityscale;
    // Removes the nominal shift, scales by the temperature ratio and adds the shift at the
    // device's temperature.
    c.phi = fact * (phi - shiftnom) / factnom + shift;
    c.vfbf = vfbf + type * gatetype * 0.5 * (gapnom - gapnow) + type * 0.5 * (phi - c.phi);
    c.vfbb = vfbb + (1 - type) * 0.5 * (c.phi - phi);
    c.vto = c.vfbf + type * (gamma * std::sqrt(c.phi) + c.etas * c.phi);

    // Equals 1 when the device runs at TNOM.
    const double satscale = std::exp(-gapnow / vt + gapnom / vtnom);
    const double satcur = m.is * satscale, satcur1 = m.is1 * satscale;
    const double satdens = m.js * satscale, satdens1 = m.js1 * satscale;
    // A non-zero density times W replaces the plain saturation current.
    c.drainsat = c.sourcesat = satdens == 0 ? satcur : satdens * size.w;
    c.drainsat1 = c.sourcesat1 = satdens1 == 0 ? satcur1 : satdens1 * size.w;
    // Floored at 1e-15 A: with vt = 0.02585 V that gives vcrit = vt ln(vt / (√2 · 1e-15)) ≈ 0.789
    // V.
    const double critical = satdens != 0 ? satdens * size.w : satcur != 0 ? satcur : 1e-15;
    c.sourcevcrit = c.drainvcrit = vt * std::log(vt / (std::numbers::sqrt2 * critical));

    // The junctions' potential and capacitances at the device's temperature.
    const double pbo = (m.pb - shiftnom) / factnom;
    // `fromnominal` undoes the capacitances' scaling at TNOM, and `tonow` applies that of the
    // device's temperature.
    const double fromnominal = 1 / (1 + m.mj * (4e-4 * (tnom - ReferenceTemperature) - (m.pb - pbo) / pbo));
    c.bulkpot = fact * pbo + shift;
    const double tonow = 1 + m.mj * (4e-4 * (kelvin - ReferenceTemperature) - (c.bulkpot - pbo) / pbo);
    const double scale = fromnominal * tonow;
    c.depcap = m.fc * c.bulkpot;
    double sidewall = m.cj * scale * size.w * m.tb;
    // Without CJ the sidewall comes from NPLUS and NSUB in series; a missing NSUB gives 0.
    if (!m.cjgiven) {
        const double nsub = m.nsubgiven ? m.nsub : 0;
        const double junction = 1e6 * m.nplus * nsub / (m.nplus + nsub);
        sidewall = std::sqrt(junction * SiliconPermittivity * ElectronCharge / (2 * c.bulkpot)) * scale
            * size.w * m.tb;
    }
    const double czbd = m.cbdgiven ? m.cbd * scale : sidewall;
    const double czbs = m.cbsgiven ? m.cbs * scale : sidewall;
    const double arg = 1 - m.fc;
    const double sarg = std::exp(-m.mj * std::log(arg));
    // Above FC times the potential the capacitance becomes f2 + f3 v and the charge f4 + v (f2 + v
    // f3 / 2); at FC times the potential both meet the depletion form, cz (1 - FC)^-MJ and its
    // integral.
    auto forward = [&](double cz, double& f2, double& f3, double& f4) {
        f2 = cz * (1 - m.fc * (1 + m.mj)) * sarg / arg;
        f3 = cz * m.mj * sarg / arg / c.bulkpot;
        f4 = cz * c.bulkpot * (1 - arg * sarg) / (1 - m.mj) - f3 / 2 * c.depcap * c.depcap - c.depcap * f2;
    };
    c.cbd = czbd;
    c.cbs = czbs;
    forward(czbd, c.f2d, c.f3d, c.f4d);
    forward(czbs, c.f2s, c.f3s, c.f4s);

    c.gdrain = series(m.rdgiven, m.rd, m.rshgiven, m.rsh, size.nrd, m.rdwgiven, m.rdw, size.w);
    c.gsource = series(m.rsgiven, m.rs, m.rshgiven, m.rsh, size.nrs, m.rswgiven, m.rsw, size.w);
    // A zero conductance adds no resistance.
    c.seriesresistance = (c.gdrain == 0 ? 0 : 1 / c.gdrain) + (c.gsource == 0 ? 0 : 1 / c.gsource);

    // The size's terms.
    const double leff = l - 2 * m.ld;
    c.leff = leff;
    c.logleff = std::log(leff);
    c.w = size.w;
    c.beta = tkp * size.w / leff;
    c.ueff = tkp / c.cof;
    c.sigma = m.sigma / leff;
    c.gamma = gamma * (1 + m.deltaw / size.w) * (1 - m.deltal / leff);
    c.rootphi = std::sqrt(c.phi);
    c.vgyfloor = c.gamma * c.gamma / (4 * c.etas * c.etas);
    // With VSAT 0, `theta2` keeps whatever `c` held before.
    if (m.vsat != 0)
        c.theta2 = c.surfacemobility / m.vsat * 1e-2 * (1 + 0.8 * std::exp(kelvin / 600))
            * (1 / (leff * (1 + c.tvf0)));
    c.cgfs = m.cgfsogiven ? m.cgfso * size.w : m.ld * size.w * c.cof;
    c.cgfd = m.cgfdogiven ? m.cgfdo * size.w : m.ld * size.w * c.cof;
    c.cgfb = m.cgfbogiven ? m.cgfbo * leff : leff * 0.1e-6 * m.fmin * c.cof;
    const double backedge = (2e-6 * m.fmin + m.ld) * size.w * c.cob;
    // The area form is used only when it is given and either zero or its area is given; otherwise
    // the edge estimate applies.
    c.cgbs = m.cgbsogiven && (m.cgbso == 0 || size.asgiven) ? m.cgbso * size.as : backedge;
    c.cgbd = m.cgbdogiven && (m.cgbdo == 0 || size.adgiven) ? m.cgbdo * size.ad : backedge;
    c.cgbb = m.cgbbogiven && (m.cgbbo == 0 || size.abgiven) ? m.cgbbo * size.ab
                                                            : leff * (0.1e-6 * m.fmin + size.w) * c.cob;
    double betabjt = m.betabjt / leff;
    // Leff^-BETAEXP, computed exactly for exponents 1 and 2 and through exp and log otherwise.
    if (m.betaexp == 2)
        betabjt = m.betabjt / (leff * leff);
    else if (m.betaexp != 1)
        betabjt = m.betabjt * std::exp(-m.betaexp * c.logleff);
    c.alphabjt = betabjt / (betabjt + 1);
    double transit = std::exp(m.tauexp * c.logleff);
    // Leff^TAUEXP, replaced by the exact product for exponents 2 and 1.
    if (m.tauexp == 2)
        transit = leff * leff;
    else if (m.tauexp == 1)
        transit = leff;
    c.tauf = m.tauf * transit;
    c.taur = m.taur * transit;
    // An empty string means the constants are complete.
    return {};
}

} // namespace nerith::soi3
