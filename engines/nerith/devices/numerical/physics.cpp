/*
 * Supplies the material physics of the numerical devices: default parameters for each material
 * kind and the normalising scales at a temperature. It also holds the temperature update that
 * converts a material to those scales, concentration- and field-dependent mobilities, and
 * Shockley-Read-Hall recombination with optional Auger terms. Alongside these come the Bernoulli
 * function x/(e^x - 1) with its mirror and a shortened step that keeps a density positive. A
 * material is filled in physical units by defaultmaterial() and mobilitydefaults(), then passed
 * once through attemperature(), which rescales it in place, so the mobility and field calls
 * afterwards work in normalised units. The Bernoulli branch limits are measured on the first call
 * and reused.
 */
#include "engines/nerith/devices/numerical/physics.h"

#include <cfloat>
#include <cmath>
#include <initializer_list>

namespace nerith::numerical {

namespace {

// Nc or Nv for effective mass m at temperature T is NominalStates·m^1.5·(T/300)^1.5, as scalesat
// computes them.
constexpr double NominalStates = 2.509e19; // cm^-3, Nc and Nv of a unit mass at 300 K
constexpr double SiliconGap = 1.1245; // eV at 300 K
// The gap follows gap - slope·T²/(T + reference); attemperature shifts the stored gap from the
// nominal temperature to the device's.
constexpr double SiliconGapSlope = 4.73e-4;
constexpr double SiliconGapReference = 636.0;
constexpr double GaasGap = 1.43;
constexpr double GaasGapSlope = 5.405e-4;
constexpr double GaasGapReference = 204.0;

// One carrier's parameters of a concentration-dependent mobility model.
struct MobilityFit {
    // Outside the Scharfetter-Gummel form, the mobility falls from mumax at no doping toward mumin
    // at heavy doping. It passes halfway at total = ntref, with ntexp setting the steepness.
    double mumax, mumin, ntref, ntexp;
};
// Every table here is indexed by Carrier.
constexpr MobilityFit CaugheyThomas[2] = { { 1360.0, 92.0, 1.3e17, 0.91 }, { 520.0, 65.0, 2.4e17, 0.61 } };
constexpr MobilityFit Arora[2] = { { 1340.0, 88.0, 1.26e17, 0.88 }, { 461.3, 54.3, 2.35e17, 0.88 } };
constexpr MobilityFit MinorityFit[2] = { { 1412.0, 232.0, 8.0e16, 0.9 }, { 500.0, 130.0, 8.0e17, 1.25 } };
constexpr MobilityFit ScharfetterGummel[2] = { { 1400.0, 75.0, 3.0e16, 0.5 }, { 480.0, 53.0, 4.0e16, 0.5 } };
constexpr MobilityFit Gaas[2] = { { 5000.0, 50.0, 1.0e17, 1.0 }, { 400.0, 40.0, 1.0e17, 1.0 } };
constexpr double CaugheyThomasVsat[2] = { 1.1e7, 9.5e6 };
constexpr double AroraVsat[2] = { 1.38e7, 9.0e6 };
constexpr double SgVsat[2] = { 1.036e7, 1.2e7 };
constexpr double SgVwarm[2] = { 4.9e6, 2.928e6 };
constexpr double GaasVsat[2] = { 7.7e6, 7.7e6 };
constexpr double GaasVwarm[2] = { 2.31e7, 2.31e7 };
// Temperature exponents of the mobility fits.
constexpr double MumaxExponent[2] = { -2.33, -2.23 };
constexpr double MuminExponent[2] = { -0.57, -0.57 };
constexpr double NtrefExponent[2] = { 2.4, 2.4 };
constexpr double NtexpExponent[2] = { -0.146, -0.146 };
// Velocities are scaled by sqrt(tanh(reference/T)); at 300 K the electron factor is
// sqrt(tanh(0.583)) ≈ 0.72.
constexpr double VsatReference[2] = { 175.0, 312.0 };
// Impact ionisation (silicon's, used for every semiconductor).
constexpr double IonisationA[2] = { 7.03e5, 1.582e6 };
// attemperature multiplies the a's by the length scale and divides the b's by the field scale.
constexpr double IonisationB[2] = { 1.231e6, 2.036e6 };
// The inversion layer's mobility and normal-field degradation.
constexpr double SurfaceMobility[2] = { 991.0, 240.0 };
constexpr double ThetaA[2] = { 2.67e-6, 3.07e-6 };
constexpr double ThetaB[2] = { 4.18e-14, 0.0 };

// Only the surface mobilities take the factor; the theta coefficients do not.
void surfacedefaults(Material& m, double mobilityfactor)
{
    for (Carrier c : { Electron, Hole }) {
        m.surfacemobility[c] = mobilityfactor * SurfaceMobility[c];
        m.thetaa[c] = ThetaA[c];
        m.thetab[c] = ThetaB[c];
    }
}

// The factor scales the two mobilities only, never the doping fit.
void setfit(Material& m, Carrier carrier, Population population, const MobilityFit& fit, double factor)
{
    m.mumax[carrier][population] = factor * fit.mumax;
    m.mumin[carrier][population] = factor * fit.mumin;
    m.ntref[carrier][population] = fit.ntref;
    m.ntexp[carrier][population] = fit.ntexp;
}

// Silicon and polysilicon; polysilicon's mobilities are silicon's scaled down.
void silicon(Material& m, double mobilityfactor)
{
    // Silicon leaves nc0 and nv0 alone, so attemperature takes its band densities from the
    // temperature fits of the masses. Polysilicon differs only by mobilityfactor.
    m.permittivity = SiliconPermittivity;
    m.affinity = 4.05;
    m.gap = SiliconGap;
    m.gapslope = SiliconGapSlope;
    m.gapreference = SiliconGapReference;
    m.lifetime[Electron] = 3.0e-5;
    m.lifetime[Hole] = 1.0e-5;
    m.lifetimereference[Electron] = 1.0e17;
    m.lifetimereference[Hole] = 1.0e17;
    m.auger[Electron] = 1.8e-31;
    m.auger[Hole] = 8.3e-32;
    m.richardson[Electron] = 110.0;
    m.richardson[Hole] = 30.0;
    for (Carrier c : { Electron, Hole }) {
        setfit(m, c, Majority, Arora[c], mobilityfactor);
        setfit(m, c, Minority, MinorityFit[c], mobilityfactor);
        m.vsat[c] = AroraVsat[c];
        m.vwarm[c] = SgVwarm[c];
    }
    surfacedefaults(m, mobilityfactor);
}

void gaas(Material& m)
{
    m.permittivity = VacuumPermittivity * 10.9;
    m.affinity = 4.07;
    // Gallium arsenide fixes its band densities from effective masses 0.0705 and 0.427.
    m.nc0 = NominalStates * std::pow(7.05e-2, 1.5);
    m.nv0 = NominalStates * std::pow(0.427, 1.5);
    m.gap = GaasGap;
    m.gapslope = GaasGapSlope;
    m.gapreference = GaasGapReference;
    m.lifetime[Electron] = m.lifetime[Hole] = 1.0e-7;
    m.lifetimereference[Electron] = m.lifetimereference[Hole] = 5.0e16;
    m.auger[Electron] = 2.8e-31;
    m.auger[Hole] = 9.9e-32;
    m.richardson[Electron] = 6.2857;
    m.richardson[Hole] = 105.0;
    // It uses the same fit for both populations and its own field model.
    m.concentrationmodel = m.fieldmodel = MobilityModel::GalliumArsenide;
    for (Carrier c : { Electron, Hole }) {
        setfit(m, c, Majority, Gaas[c], 1);
        setfit(m, c, Minority, Gaas[c], 1);
        m.vsat[c] = GaasVsat[c];
        m.vwarm[c] = GaasVwarm[c];
    }
    surfacedefaults(m, 1);
}

const MobilityFit& fitof(MobilityModel model, Carrier carrier)
{
    switch (model) {
    case MobilityModel::CaugheyThomas:
        return CaugheyThomas[carrier];
    case MobilityModel::Arora:
        return Arora[carrier];
    case MobilityModel::Minority:
        return MinorityFit[carrier];
    case MobilityModel::GalliumArsenide:
        return Gaas[carrier];
    case MobilityModel::ScharfetterGummel:
        break;
    }
    // This is the Scharfetter-Gummel fit, and the fallback for any value the switch does not list.
    return ScharfetterGummel[carrier];
}

// The mobility of one carrier and population at total doping `total`.
double fittedmobility(const Material& m, Carrier c, Population p, double total)
{
    const double mumax = m.mumax[c][p];
    const double mumin = m.mumin[c][p];
    const double ntref = m.ntref[c][p];
    const double ntexp = m.ntexp[c][p];
    if (m.concentrationmodel != MobilityModel::ScharfetterGummel)
        return mumin + (mumax - mumin) / (1.0 + std::pow(total / ntref, ntexp));
    // s makes the form run from mumax at zero doping to mumin as total grows without bound, since
    // (1 + s)^ntexp = mumax/mumin.
    const double s = std::pow(mumax / mumin, 1.0 / ntexp) - 1;
    return mumax / std::pow(1.0 + total / (total / s + ntref), ntexp);
}

// The limits of the Bernoulli function's series and exponential branches for this arithmetic.
struct BernoulliLimits {
    double small = 0;
    double large = 0;
    double underflow = 0;
};

BernoulliLimits bernoullilimits()
{
    // Halving until 1 + accuracy rounds to 1 and then doubling back finds the smallest power of
    // two still visible beside 1, which is 2^-52 for IEEE doubles.
    double accuracy = 1.0;
    while (accuracy + 1.0 > 1.0)
        accuracy *= 0.5;
    accuracy *= 2.0;
    double low = 0.0;
    double high = 1.0;
    double x = 0.5 * (low + high);
    // This bisects [0, 1] for the largest x at which the series 1/(1 + x/2) still matches x/(e^x -
    // 1) to that relative accuracy. It ends once the interval is that small relative to x.
    while (high - low > 2.0 * accuracy * (high + low)) {
        const double series = 1.0 / (1.0 + 0.5 * x);
        const double exact = x / (std::exp(x) - 1.0);
        const double held = x;
        if (series - exact <= accuracy * (series + exact))
            low = x;
        else
            high = x;
        x = 0.5 * (low + high);
        // The loop also stops once the midpoint no longer moves.
        if (std::fabs(held - x) <= DBL_EPSILON)
            break;
    }
    // underflow ends as the largest integer from 80 up at which e^-u is still above zero.
    double underflow = 80.0;
    while (std::exp(-underflow) > 0.0)
        underflow += 1.0;
    // large is where e^-x drops below accuracy, about 36.04 for doubles; past it the smaller of
    // the two terms is negligible beside the larger.
    return { x, -std::log(accuracy), underflow - 1.0 };
}

} // namespace

Scales scalesat(double kelvin)
{
    Scales s;
    s.kelvin = kelvin;
    // vt is the thermal voltage kT/q.
    s.vt = BoltzmannConstant * kelvin / Charge;
    const double electronmass = 1.039 + 5.477e-4 * kelvin - 2.326e-7 * kelvin * kelvin;
    const double holemass = 0.262 * std::log(0.259 * kelvin);
    const double thermal = std::pow(kelvin / 300.0, 1.5);
    const double nc = NominalStates * std::pow(electronmass, 1.5) * thermal;
    const double nv = NominalStates * std::pow(holemass, 1.5) * thermal;
    s.permittivity = SiliconPermittivity;
    // density is the geometric mean of Nc and Nv.
    s.density = std::sqrt(nc) * std::sqrt(nv);
    // length is the Debye length of that density. time = length²/vt makes 1 cm²/(V s) the unit of
    // mobility, and the current, conductance and field scales follow from these three.
    s.length = std::sqrt(s.vt * s.permittivity / (Charge * s.density));
    s.time = s.length * s.length / s.vt;
    s.currentdensity = Charge * s.density * s.vt / s.length;
    s.conductance = s.currentdensity / s.vt;
    s.field = s.vt / s.length;
    return s;
}

Material defaultmaterial(int32_t id, MaterialKind kind)
{
    Material m;
    m.id = id;
    m.kind = kind;
    switch (kind) {
    // Insulators and oxides share the same values.
    case MaterialKind::Insulator:
    case MaterialKind::Oxide:
        m.insulator = true;
        m.permittivity = VacuumPermittivity * 3.9;
        m.affinity = 0.95;
        m.gap = 9.0;
        break;
    case MaterialKind::Nitride:
        m.insulator = true;
        m.permittivity = VacuumPermittivity * 7.5;
        m.affinity = 3.10;
        m.gap = 4.70;
        break;
    case MaterialKind::Polysilicon:
        silicon(m, 0.07);
        break;
    case MaterialKind::GalliumArsenide:
        gaas(m);
        break;
    case MaterialKind::Semiconductor:
    case MaterialKind::Silicon:
        silicon(m, 1);
        break;
    }
    // Band-gap narrowing parameters are set for every kind, insulators included.
    for (Carrier c : { Electron, Hole }) {
        m.narrowing[c] = c == Electron ? 1.2e-2 : 9.7e-3;
        m.narrowingreference[c] = c == Electron ? 1.0e18 : 1.0e17;
    }
    return m;
}

void mobilitydefaults(
    Material& m, Carrier carrier, Population population, MobilityModel concentration, MobilityModel field)
{
    m.concentrationmodel = concentration;
    // The concentration fit is always set, field parameters only for the majority population. The
    // two models are material-wide while vsat and vwarm are per carrier.
    setfit(m, carrier, population, fitof(concentration, carrier), 1);
    if (population != Majority)
        return;
    switch (field) {
    case MobilityModel::CaugheyThomas:
        m.fieldmodel = MobilityModel::CaugheyThomas;
        m.vsat[carrier] = CaugheyThomasVsat[carrier];
        break;
    case MobilityModel::Arora:
    // The Minority choice falls back to Arora's field model.
    case MobilityModel::Minority:
        m.fieldmodel = MobilityModel::Arora;
        m.vsat[carrier] = AroraVsat[carrier];
        break;
    case MobilityModel::GalliumArsenide:
        m.fieldmodel = MobilityModel::GalliumArsenide;
        m.vsat[carrier] = GaasVsat[carrier];
        m.vwarm[carrier] = GaasVwarm[carrier];
        break;
    case MobilityModel::ScharfetterGummel:
        m.fieldmodel = MobilityModel::ScharfetterGummel;
        m.vsat[carrier] = SgVsat[carrier];
        m.vwarm[carrier] = SgVwarm[carrier];
        break;
    }
}

void attemperature(Material& m, double nominal, const Scales& s, bool temperaturemobility)
{
    // Insulators get only their reference potential, minus the affinity plus half the gap, over
    // vt. None of their other fields is normalised.
    if (m.insulator) {
        m.refpsi = -(m.affinity + 0.5 * m.gap) / s.vt;
        return;
    }
    const double t = s.kelvin;
    const double relative = t / nominal;
    const double inverse = 1.0 / relative;
    const double thermal = std::pow(relative, 1.5);
    // From a nominal 300 K to 350 K, silicon's gap goes 1.1245 + 0.04548 - 0.05877 ≈ 1.1112 eV; at
    // the nominal temperature the two terms cancel.
    m.gap = m.gap + m.gapslope * nominal * nominal / (nominal + m.gapreference)
        - m.gapslope * t * t / (t + m.gapreference);
    const double electronmass = m.nc0 > 0 ? std::pow(m.nc0 / NominalStates / thermal, 2.0 / 3.0)
                                          : 1.039 + 5.477e-4 * t - 2.326e-7 * t * t;
    const double holemass
        = m.nv0 > 0 ? std::pow(m.nv0 / NominalStates / thermal, 2.0 / 3.0) : 0.262 * std::log(0.259 * t);
    m.nc0 = NominalStates * std::pow(electronmass, 1.5) * thermal;
    m.nv0 = NominalStates * std::pow(holemass, 1.5) * thermal;
    // refpsi is the intrinsic level below vacuum in units of vt: the affinity plus half the gap
    // plus (vt/2)·ln(nc0/nv0).
    m.refpsi = -(m.affinity + 0.5 * (m.gap + s.vt * std::log(m.nc0 / m.nv0))) / s.vt;
    // The lifetime factor is 1 at the nominal temperature and grows as the device is cooled below
    // it.
    const double lifetimefactor = std::sqrt(inverse) * std::exp(3.8667 * (inverse - 1.0));
    for (Carrier c : { Electron, Hole }) {
        m.lifetime[c] *= lifetimefactor / s.time;
        // Auger coefficients carry a density squared and a time, so these factors normalise them.
        m.auger[c] *= std::pow(relative, c == Electron ? 0.14 : 0.18) * s.density * s.density * s.time;
        m.ionisationa[c] = IonisationA[c] * s.length;
        m.ionisationb[c] = IonisationB[c] / s.field;
    }
    if (temperaturemobility) {
        // These fits scale from 300 K, not from the nominal temperature.
        const double mobilitytemperature = t / 300.0;
        for (Carrier c : { Electron, Hole }) {
            for (Population p : { Majority, Minority }) {
                // mumin scales by (T/300)^-0.57. The rise above it scales by the carrier's mumax
                // exponent, and mumax is rebuilt as the sum of the two.
                const double mumin = m.mumin[c][p] * std::pow(mobilitytemperature, MuminExponent[c]);
                const double rise
                    = (m.mumax[c][p] - m.mumin[c][p]) * std::pow(mobilitytemperature, MumaxExponent[c]);
                m.mumin[c][p] = mumin;
                m.mumax[c][p] = rise + mumin;
                m.ntref[c][p] *= std::pow(mobilitytemperature, NtrefExponent[c]);
                m.ntexp[c][p] *= std::pow(mobilitytemperature, NtexpExponent[c]);
            }
            const double saturation = std::sqrt(std::tanh(VsatReference[c] / t));
            m.vsat[c] *= saturation;
            m.vwarm[c] *= saturation;
        }
    }
    // Dividing the velocities by the field scale and multiplying the thetas by it, once or twice,
    // puts every field-dependent term in normalised units.
    for (Carrier c : { Electron, Hole }) {
        m.vsat[c] /= s.field;
        m.vwarm[c] /= s.field;
        m.thetaa[c] *= s.field;
        m.thetab[c] *= s.field * s.field;
    }
}

void concentrationmobility(const Material& m, double total, bool dependent, double& mun, double& mup)
{
    // The sign of the doping decides which carriers are the majority ones; a total doping is never
    // negative, so both take the n-type fits, as the reference simulator does.
    if (total >= 0.0) {
        // Without doping dependence, each carrier keeps its fit's mumax.
        mun = dependent ? fittedmobility(m, Electron, Majority, total) : m.mumax[Electron][Majority];
        mup = dependent ? fittedmobility(m, Hole, Minority, total) : m.mumax[Hole][Minority];
        return;
    }
    mun = dependent ? fittedmobility(m, Electron, Minority, -total) : m.mumax[Electron][Minority];
    mup = dependent ? fittedmobility(m, Hole, Majority, -total) : m.mumax[Hole][Majority];
}

void fieldmobility(const Material& m, Carrier carrier, double field, double& mu, double& derivative)
{
    // mu comes in as the low-field mobility and leaves degraded. derivative is its change with the
    // signed field, and it is zero at zero field.
    const double sign = field > 0 ? 1.0 : (field < 0 ? -1.0 : 0.0);
    const double lateral = std::fabs(field);
    switch (m.fieldmodel) {
    case MobilityModel::CaugheyThomas:
    case MobilityModel::Arora:
    case MobilityModel::Minority: {
        // Electrons follow mu/√(1 + (mu·E/vsat)²) and holes mu/(1 + mu·E/vsat), so both approach
        // vsat/E at high field. With drift = 1, an electron keeps 0.707 of its mobility and a hole
        // 0.5.
        const double ratio = mu / m.vsat[carrier];
        const double drift = ratio * lateral;
        if (carrier == Electron) {
            const double f = 1.0 / (1.0 + drift * drift);
            mu *= std::sqrt(f);
            derivative = -sign * mu * f * drift * ratio;
        } else {
            const double f = 1.0 / (1.0 + drift);
            mu *= f;
            derivative = -sign * mu * f * ratio;
        }
        return;
    }
    case MobilityModel::GalliumArsenide: {
        // This computes mu·(1 + (vsat/vwarm)·w³)/(1 + w⁴) with w = mu·E/vwarm, which tends to
        // vsat/E at high field.
        const double saturation = m.vsat[carrier] / m.vwarm[carrier];
        const double ratio = mu / m.vwarm[carrier];
        const double warm = ratio * lateral;
        const double cube = warm * warm * warm;
        const double rise = 1.0 + saturation * cube;
        const double fall = 1.0 / (1.0 + warm * cube);
        mu *= rise * fall;
        derivative = -sign * mu * ratio * (4.0 * cube * fall - 3.0 * saturation * warm * warm / rise);
        return;
    }
    case MobilityModel::ScharfetterGummel: {
        const double ratio = mu / m.vsat[carrier];
        const double drift = ratio * lateral;
        const double warmratio = mu / m.vwarm[carrier];
        const double warm = warmratio * lateral;
        // A warm-carrier term w²/(w + SgFit) joins the electron form, and at high field mu again
        // approaches vsat/E.
        const double fit = warm / (warm + SgFit[carrier]);
        const double f = 1.0 / (1.0 + warm * fit + drift * drift);
        mu *= std::sqrt(f);
        derivative = -sign * 0.5 * mu * f * (fit * (2.0 - fit) * warmratio + 2.0 * drift * ratio);
        return;
    }
    }
}

Recombination recombination(
    double n, double p, double tn, double tp, double cn, double cp, double nie, bool auger)
{
    // This is Shockley-Read-Hall with the trap at the intrinsic level; dn and dp are the rate's
    // partial derivatives by n and p. At equilibrium, np = nie², the rate is zero.
    const double excess = n * p - nie * nie;
    const double denominator = tp * (n + nie) + tn * (p + nie);
    const double inverse = 1.0 / (denominator * denominator);
    Recombination r;
    r.rate = excess / denominator;
    r.dn = (p * denominator - excess * tp) * inverse;
    r.dp = (n * denominator - excess * tn) * inverse;
    // Auger is added only for net recombination, never for generation.
    if (auger && excess >= 0.0) {
        const double c = cn * n + cp * p;
        r.rate += c * excess;
        r.dn += cn * excess + c * p;
        r.dp += cp * excess + c * n;
    }
    return r;
}

Bernoulli bernoulli(double x)
{
    // The limits are measured on the first call only.
    static const BernoulliLimits limits = bernoullilimits();
    Bernoulli b;
    // The mirror is B(-x) = B(x) + x. Far below zero, B(x) is -x to working accuracy, and past
    // underflow the mirror and its derivative keep their defaults.
    if (x <= -limits.large) {
        b.value = -x;
        if (x <= -limits.underflow) {
            b.derivative = -1.0;
            return b;
        }
        const double e = std::exp(x);
        b.mirrored = -x * e;
        b.derivative = b.mirrored - 1.0;
        b.mirroredderivative = -e * (1.0 + x);
        return b;
    }
    // Near zero both follow the series; x = 0.01 gives a value of about 0.995.
    if (std::fabs(x) <= limits.small) {
        b.value = 1.0 / (1.0 + 0.5 * x);
        b.mirrored = 1.0 / (1.0 - 0.5 * x);
        const double t = 1.0 + x;
        b.derivative = -(0.5 + x / 3.0) / t;
        b.mirroredderivative = (0.5 + 2 * x / 3.0) / t;
        return b;
    }
    // Far above zero the roles swap, and the mirror is x.
    if (x >= limits.large) {
        b.mirrored = x;
        if (x >= limits.underflow) {
            b.mirroredderivative = 1.0;
            return b;
        }
        const double e = std::exp(-x);
        b.value = x * e;
        b.derivative = e * (1.0 - x);
        b.mirroredderivative = 1.0 - b.value;
        return b;
    }
    // The exact form: x = 1 gives value 0.582 and mirror 1.582.
    const double e = std::exp(x);
    const double t = 1.0 / (e - 1.0);
    b.value = x * t;
    b.mirrored = e * b.value;
    b.derivative = t * (1.0 - b.mirrored);
    b.mirroredderivative = t * (e - b.mirrored);
    return b;
}

// Shrinks the step until the density stays positive, trying delta/2, delta/3, delta/5, delta/8 and
// so on down the Fibonacci numbers; the full step is never tried. Density 1 with delta -3 gets
// -0.5, then 0, then returns 0.4.
double positiveconcentration(double density, double delta)
{
    double lambda = 1.0;
    double next = 1.0;
    double previous = 1.0;
    for (;;) {
        const double older = previous;
        previous = next;
        next += older;
        lambda *= previous / next;
        const double guess = density + delta * lambda;
        if (guess > 0.0)
            return guess;
        // Past denominators of a million the step is abandoned and the density is returned
        // unchanged.
        if (previous > 1e6 || next > 1e6)
            return density;
    }
}

} // namespace nerith::numerical
