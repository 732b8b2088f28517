/*
 * Defines the MESA MESFET model card. It gives each parameter an id, a field in Model and an entry
 * in modelparameters that carries its keyword, unit, default and description, and it declares the
 * soundness check. The NMF and PMF flags are routed through setpolarity with 1 and -1. Each alias
 * keyword (vt0, tphib, tggr, alphat) writes the same field as its main keyword under an id of its
 * own. The gd and gs entries are read-only values computed from RD and RS. unsound is the check to
 * run on the filled Model.
 */
#pragma once

#include "engines/nerith/device.h"
#include "engines/nerith/devices/junction.h"
#include "engines/nerith/parameters.h"

// The model card of the MESA GaAs MESFET (levels 2, 3 and 4 of the N-channel MESFET cards): its
// parameters with their defaults and aliases.

namespace nerith::mesa {

// Model parameter ids.
enum : int32_t {
    // Ids start at 101 and each later enumerator is one more. Inserting an entry therefore
    // renumbers every id after it.
    Nmf = 101,
    Pmf,
    Polarity,
    Vto,
    // Alias ids such as this one exist only to name a second keyword. In the table they point at
    // the same field as the main id, here Model::vto.
    VtoAlias,
    Lambda,
    Lambdahf,
    Beta,
    Vs,
    Rd,
    Rs,
    Rg,
    Ri,
    Rf,
    Rdi,
    Rsi,
    Phib,
    Phib1,
    Phib1Alias,
    Astar,
    Ggr,
    Del,
    Xchi,
    XchiAlias,
    N,
    Eta,
    // Knee is the id of the keyword "m" and the field Model::m. Likewise Depth below is "d" with
    // Model::d, so enumerator names do not always match keywords.
    Knee,
    Mc,
    Alpha,
    Sigma0,
    Vsigmat,
    Vsigma,
    Mu,
    Theta,
    Mu1,
    Mu2,
    Depth,
    Nd,
    Du,
    Ndu,
    Th,
    Ndelta,
    Delta,
    Tc,
    Tvto,
    TvtoAlias,
    Tlambda,
    Teta0,
    Teta1,
    Tmu,
    Xtm0,
    Xtm1,
    Xtm2,
    Ks,
    Vsg,
    Tf,
    Flo,
    Delfo,
    Ag,
    Rtc1,
    Rtc2,
    Zeta,
    // LEVEL is an ordinary double field defaulting to 2. unsound is what restricts it to 2, 3 or
    // 4.
    Level,
    Nmax,
    Gamma,
    Epsi,
    Cas,
    Cbs,
    // DrainConductance and SourceConductance have no fields. Their table entries are computed by
    // seriesconductance from RD and RS.
    DrainConductance,
    SourceConductance,
};

// The permittivity of GaAs (F/m), the levels' own where EPSI does not replace it.
inline constexpr double GaAsPermittivity = 12.244 * 8.85418e-12;

// A MESA model. The temperatures (TLAMBDA, TETA0, TMU, TF) are in degrees Celsius as given; PHIB
// and PHIB1 in eV and eV/K. Only N channels are built: a PMF card runs as an N channel, with a
// warning, as the reference runs it.
struct Model : IFmodel {
    // Defaults to 1, the N channel. The "type" entry only reads it, and the nmf and pmf flags set
    // it through setpolarity.
    int32_t polarity = 1;
    // None of these doubles has an initializer here. Their defaults come from the table's
    // initially() values, for example VTO at -1.26 V and LEVEL at 2. Level and the layer depth d
    // sit among them as plain doubles.
    double vto, lambda, lambdahf, beta, vs, rd, rs, rg, ri, rf, rdi, rsi, phib, phib1, astar, ggr, del, xchi,
        n, eta, m, mc, alpha, sigma0, vsigmat, vsigma, mu, theta, mu1, mu2, d, nd, du, ndu, th, ndelta, delta,
        tc, tvto, tlambda, teta0, teta1, tmu, xtm0, xtm1, xtm2, ks, vsg, tf, flo, delfo, ag, rtc1, rtc2, zeta,
        level, nmax, gamma, epsi, cas, cbs;
    // These four flags are the second member pointer in the table entries for LAMBDAHF, TLAMBDA,
    // TETA0 and TF. None of those four has an initially() default, so the flag is what tells a
    // given value from an unset one.
    bool lambdahfgiven = false;
    bool tlambdagiven = false;
    bool teta0given = false;
    bool tfgiven = false;
    // It is mutable so that code holding only a const Model, as unsound does, can still set it.
    mutable bool polaritynoted = false; // that a PMF card was taken as N channel
};

// Built with constexpr, so the whole table exists at compile time. The vto/vt0 pair both default
// to -1.26, and the xchi/tggr pair both default to 0.033, so either keyword leaves the same
// default in place. EPSI defaults to GaAsPermittivity, 12.244 times 8.85418e-12, about 1.084e-10
// F/m. The positive-only checks in unsound cover the defaults here: for example, VS at 1.5e5 and
// MU at 0.23 both pass.
inline constexpr auto modelparameters = parametertable<Model>({
    settable<&setpolarity<Model, 1>>("nmf", Nmf, IF_FLAG, "N type MESfet model"),
    settable<&setpolarity<Model, -1>>("pmf", Pmf, IF_FLAG, "P type MESfet model"),
    reading<&Model::polarity>("type", Polarity, "N (1) or P (-1) channel"),
    field<&Model::vto>("vto", Vto, "Pinch-off voltage").in("V").initially(-1.26),
    field<&Model::vto>("vt0", VtoAlias, "Pinch-off voltage").in("V").initially(-1.26),
    field<&Model::lambda>("lambda", Lambda, "Output conductance parameter").in("1/V").initially(0.045),
    field<&Model::lambdahf, &Model::lambdahfgiven>(
        "lambdahf", Lambdahf, "Output conductance parameter at high frequencies")
        .in("1/V"),
    field<&Model::beta>("beta", Beta, "Transconductance parameter").initially(0.0085),
    field<&Model::vs>("vs", Vs, "Saturation velocity").in("m/s").initially(1.5e5),
    field<&Model::rd>("rd", Rd, "Drain ohmic resistance").in("ohm"),
    field<&Model::rs>("rs", Rs, "Source ohmic resistance").in("ohm"),
    field<&Model::rg>("rg", Rg, "Gate ohmic resistance").in("ohm"),
    field<&Model::ri>("ri", Ri, "Gate-source ohmic resistance").in("ohm"),
    field<&Model::rf>("rf", Rf, "Gate-drain ohmic resistance").in("ohm"),
    field<&Model::rdi>("rdi", Rdi, "Intrinsic drain ohmic resistance").in("ohm"),
    field<&Model::rsi>("rsi", Rsi, "Intrinsic source ohmic resistance").in("ohm"),
    field<&Model::phib>("phib", Phib, "Effective Schottky barrier height at room temperature")
        .in("eV")
        .initially(0.5),
    field<&Model::phib1>("phib1", Phib1, "Temperature coefficient of the barrier height").in("eV/K"),
    field<&Model::phib1>("tphib", Phib1Alias, "Temperature coefficient of the barrier height").in("eV/K"),
    field<&Model::astar>("astar", Astar, "Effective Richardson constant").in("A/m2K2").initially(4e4),
    field<&Model::ggr>("ggr", Ggr, "Reverse diode conductance per area").in("S/m2").initially(40),
    field<&Model::del>("del", Del, "Reverse diode conductance slope").initially(0.04),
    field<&Model::xchi>("xchi", Xchi, "Temperature coefficient of the reverse conductance")
        .in("1/K")
        .initially(0.033),
    field<&Model::xchi>("tggr", XchiAlias, "Temperature coefficient of the reverse conductance")
        .in("1/K")
        .initially(0.033),
    field<&Model::n>("n", N, "Emission coefficient").initially(1),
    field<&Model::eta>("eta", Eta, "Subthreshold ideality factor").initially(1.73),
    field<&Model::m>("m", Knee, "Knee shape parameter").initially(2.5),
    field<&Model::mc>("mc", Mc, "Knee shape parameter of the capacitances").initially(3),
    field<&Model::alpha>("alpha", Alpha, "Knee shape modulation by the gate voltage").in("1/V"),
    field<&Model::sigma0>("sigma0", Sigma0, "Threshold voltage coefficient").initially(0.081),
    field<&Model::vsigmat>("vsigmat", Vsigmat, "Threshold coefficient's gate voltage")
        .in("V")
        .initially(1.01),
    field<&Model::vsigma>("vsigma", Vsigma, "Threshold coefficient's gate voltage spread")
        .in("V")
        .initially(0.1),
    field<&Model::mu>("mu", Mu, "Mobility").in("m2/Vs").initially(0.23),
    field<&Model::theta>("theta", Theta, "Mobility change with the gate voltage").in("m2/V2s"),
    field<&Model::mu1>("mu1", Mu1, "Second mobility parameter").in("m2/Vs"),
    field<&Model::mu2>("mu2", Mu2, "Third mobility parameter").in("m2/Vs"),
    field<&Model::d>("d", Depth, "Depth of device").in("m").initially(0.12e-6),
    field<&Model::nd>("nd", Nd, "Doping density").in("1/m3").initially(2e23),
    field<&Model::du>("du", Du, "Depth of the undoped layer").in("m").initially(0.035e-6),
    field<&Model::ndu>("ndu", Ndu, "Doping density of the undoped layer").in("1/m3").initially(1e22),
    field<&Model::th>("th", Th, "Thickness of delta doped layer").in("m").initially(0.01e-6),
    field<&Model::ndelta>("ndelta", Ndelta, "Delta doped layer doping density").in("1/m3").initially(6e24),
    field<&Model::delta>("delta", Delta, "Transition width of the effective gate voltage").initially(5),
    field<&Model::tc>("tc", Tc, "Transconductance compression factor").in("1/V"),
    field<&Model::tvto>("tvto", Tvto, "Temperature coefficient for vto").in("V/K"),
    field<&Model::tvto>("alphat", TvtoAlias, "Temperature coefficient for vto").in("V/K"),
    field<&Model::tlambda, &Model::tlambdagiven>("tlambda", Tlambda, "Temperature coefficient for lambda")
        .in("degC"),
    field<&Model::teta0, &Model::teta0given>("teta0", Teta0, "First temperature coefficient for eta")
        .in("degC"),
    field<&Model::teta1>("teta1", Teta1, "Second temperature coefficient for eta").in("K"),
    field<&Model::tmu>("tmu", Tmu, "Temperature of the mobility").in("degC").initially(27),
    field<&Model::xtm0>("xtm0", Xtm0, "First exponent for temp dependence of mobility"),
    field<&Model::xtm1>("xtm1", Xtm1, "Second exponent for temp dependence of mobility"),
    field<&Model::xtm2>("xtm2", Xtm2, "Third exponent for temp dependence of mobility"),
    field<&Model::ks>("ks", Ks, "Sidegating coefficient"),
    field<&Model::vsg>("vsg", Vsg, "Sidegating voltage").in("V"),
    field<&Model::tf, &Model::tfgiven>("tf", Tf, "Characteristic temperature determined by traps").in("degC"),
    field<&Model::flo>("flo", Flo, "Frequency of the output conductance's change").in("Hz"),
    field<&Model::delfo>("delfo", Delfo, "Width of the output conductance's change").in("Hz"),
    field<&Model::ag>("ag", Ag, "Drain current correction by the gate currents"),
    field<&Model::rtc1>("rtc1", Rtc1, "Linear temperature coefficient of the resistances").in("1/K"),
    field<&Model::rtc2>("rtc2", Rtc2, "Quadratic temperature coefficient of the resistances").in("1/K2"),
    field<&Model::zeta>("zeta", Zeta, "Saturation current parameter").initially(1),
    field<&Model::level>("level", Level, "Model level (2, 3 or 4)").initially(2),
    field<&Model::nmax>("nmax", Nmax, "Largest sheet charge density").in("1/m2").initially(2e16),
    field<&Model::gamma>("gamma", Gamma, "Sheet charge saturation sharpness").initially(3),
    field<&Model::epsi>("epsi", Epsi, "Permittivity").in("F/m").initially(GaAsPermittivity),
    field<&Model::cas>("cas", Cas, "Gate capacitance factor above threshold").initially(1),
    field<&Model::cbs>("cbs", Cbs, "Gate capacitance factor below threshold").initially(1),
    computed<&seriesconductance<&Model::rd>>("gd", DrainConductance, "Drain conductance").in("S"),
    computed<&seriesconductance<&Model::rs>>("gs", SourceConductance, "Source conductance").in("S"),
});

// The first parameter of the model the equations cannot take, named; null when none.
const char* unsound(const Model& m);

} // namespace nerith::mesa
