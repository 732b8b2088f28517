/*
 * Declares the model record shared by both heterostructure FET levels, the parameter ids, and each
 * level's parameter table. Every row binds a name and id to a field of Model. A row that also
 * names a `given` flag records whether the user supplied that value, and `.initially` gives the
 * row's default. The 35 rows in `sharedrows` are read by both levels. `parametertable` prepends
 * them to each level's own rows to build `level1parameters` and `level2parameters`. `unsound`,
 * defined in model.cpp, checks a filled record before use and reads several of the given flags to
 * skip values that were not supplied.
 */
#pragma once

#include "engines/nerith/device.h"
#include "engines/nerith/devices/junction.h"
#include "engines/nerith/parameters.h"

#include <array>

// The model cards of the heterostructure FETs: one record holds the parameters of both levels;
// each level's table names the ones it reads, with its own defaults where they differ.

namespace nerith::hfet {

// Model parameter ids: those of both levels, then each level's own.
enum : int32_t {
    // The ids are consecutive from 101. Nhfet and Phfet are flag parameters: their rows call
    // `setpolarity` instead of writing a field.
    Nhfet = 101,
    Phfet,
    Polarity,
    Vto,
    // Both "vt0" (Vto) and "vto" (VtoAlias) write `vto` and `vtogiven`, so whichever is given last
    // wins.
    VtoAlias,
    Lambda,
    Rd,
    Rs,
    Rdi,
    Rsi,
    Eta,
    Knee,
    KneeCapacitance,
    Gamma,
    Sigma0,
    Vsigmat,
    Vsigma,
    Mu,
    Di,
    Delta,
    Vs,
    Nmax,
    Deltad,
    Epsi,
    P,
    Eta1,
    D1,
    Vt1,
    Eta2,
    D2,
    Vt2,
    Del,
    // Ggr's id lies in the shared range, but it has no shared row. Each level adds its own "ggr"
    // row: level 1 with a default of 40, level 2 with none.
    Ggr,
    Klambda,
    Kmu,
    Kvto,
    // Level 1.
    Rg,
    Rgs,
    Rgd,
    Ri,
    Rf,
    Js1d,
    Js2d,
    Js1s,
    Js2s,
    M1d,
    M2d,
    M1s,
    M2s,
    Cm3,
    A1,
    A2,
    Mv1,
    Kappa,
    Delf,
    Fgds,
    Tf,
    Cds,
    Phib,
    Talpha,
    Mt1,
    Mt2,
    Ck1,
    Ck2,
    Cm1,
    Cm2,
    Astar,
    Gatemod,
    // Level 2.
    Cf,
    Js,
    Knmax,
    N,
};

// Free space permittivity (F/m) and the default barrier's relative permittivity.
inline constexpr double FreeSpace = 8.85418e-12;
// Multiplied by FreeSpace, this gives EPSI's default: 12.244 × 8.85418e-12 ≈ 1.0841e-10 F/m.
inline constexpr double BarrierPermittivity = 12.244;

// An HFET model of either level; `polarity` 1 (nhfet) or -1 (phfet). The threshold, subthreshold
// ideality, mobility and saturation velocity default by polarity, so their flags tell whether
// they were given.
struct Model : IFmodel {
    // Set to 1 or -1 by the "nhfet" and "phfet" flag rows and reported by the read-only "type"
    // row.
    int32_t polarity = 1;
    // These fields are read by both levels.
    double vto, lambda, rd, rs, rdi, rsi, eta, m, mc, gamma, sigma0, vsigmat, vsigma, mu, di, delta, vs, nmax,
        deltad, epsi, p, eta1, d1, vt1, eta2, d2, vt2, del, ggr, klambda, kmu, kvto;
    // These fields are read by level 1 only, except `ggr`, which both levels set through their own
    // rows.
    double rg, rgs, rgd, ri, rf, js1d, js2d, js1s, js2s, m1d, m2d, m1s, m2s, cm3, a1, a2, mv1, kappa, delf,
        fgds, tf, cds, phib, talpha, mt1, mt2, ck1, ck2, cm1, cm2, astar;
    // Selects the level 1 gate current model: 0 for junctions, 1 for thermionic emission, as its
    // row describes.
    int32_t gatemod = 0;
    // These fields are read by level 2 only.
    double cf, js, knmax, n;
    // Each flag is set through the row that names it. `unsound` reads `etagiven`, `mugiven`,
    // `vsgiven` and `tfgiven` to skip checks on values that were not supplied.
    bool vtogiven = false;
    bool etagiven = false;
    bool mugiven = false;
    bool vsgiven = false;
    bool vt1given = false;
    bool vt2given = false;
    bool eta2given = false;
    bool d2given = false;
    bool kappagiven = false;
    bool tfgiven = false;
};

// The rows both levels read, with the defaults they share.
inline constexpr std::array<Parameter<Model>, 35> sharedrows { {
    settable<&setpolarity<Model, 1>>("nhfet", Nhfet, IF_FLAG, "N type HFET model"),
    settable<&setpolarity<Model, -1>>("phfet", Phfet, IF_FLAG, "P type HFET model"),
    reading<&Model::polarity>("type", Polarity, "N (1) or P (-1) channel"),
    field<&Model::vto, &Model::vtogiven>("vt0", Vto, "Pinch-off voltage").in("V"),
    field<&Model::vto, &Model::vtogiven>("vto", VtoAlias, "Pinch-off voltage").in("V"),
    field<&Model::lambda>("lambda", Lambda, "Output conductance parameter").in("1/V").initially(0.15),
    field<&Model::rd>("rd", Rd, "Drain ohmic resistance").in("ohm"),
    field<&Model::rs>("rs", Rs, "Source ohmic resistance").in("ohm"),
    field<&Model::rdi>("rdi", Rdi, "Intrinsic drain resistance").in("ohm"),
    field<&Model::rsi>("rsi", Rsi, "Intrinsic source resistance").in("ohm"),
    field<&Model::eta, &Model::etagiven>("eta", Eta, "Subthreshold ideality factor"),
    field<&Model::m>("m", Knee, "Knee shape parameter").initially(3),
    field<&Model::mc>("mc", KneeCapacitance, "Knee shape parameter of the capacitances").initially(3),
    field<&Model::gamma>("gamma", Gamma, "Saturation sharpness of the sheet density").initially(3),
    field<&Model::sigma0>("sigma0", Sigma0, "Threshold voltage shift by the drain (DIBL)").initially(0.057),
    field<&Model::vsigmat>("vsigmat", Vsigmat, "Gate voltage where the DIBL falls").in("V").initially(0.3),
    field<&Model::vsigma>("vsigma", Vsigma, "Width of the DIBL's fall").in("V").initially(0.1),
    field<&Model::mu, &Model::mugiven>("mu", Mu, "Mobility").in("m2/Vs"),
    field<&Model::di>("di", Di, "Thickness of the barrier layer").in("m").initially(0.04e-6),
    field<&Model::delta>("delta", Delta, "Smoothing of the effective gate overdrive").initially(3),
    field<&Model::vs, &Model::vsgiven>("vs", Vs, "Saturation velocity").in("m/s"),
    field<&Model::nmax>("nmax", Nmax, "Maximum sheet density of the channel").in("1/m2").initially(2e16),
    field<&Model::deltad>("deltad", Deltad, "Thickness correction").in("m").initially(4.5e-9),
    field<&Model::epsi>("epsi", Epsi, "Permittivity of the barrier layer")
        .in("F/m")
        .initially(BarrierPermittivity* FreeSpace),
    field<&Model::p>("p", P, "Share of the gate-drain capacitance in saturation").initially(1),
    field<&Model::eta1>("eta1", Eta1, "Ideality of the barrier layer's charge").initially(2),
    field<&Model::d1>("d1", D1, "Thickness of the barrier layer's charge").in("m").initially(0.03e-6),
    field<&Model::vt1, &Model::vt1given>("vt1", Vt1, "Threshold of the barrier layer's charge").in("V"),
    field<&Model::eta2, &Model::eta2given>("eta2", Eta2, "Ideality of the second channel layer").initially(2),
    field<&Model::d2, &Model::d2given>("d2", D2, "Thickness of the second channel layer")
        .in("m")
        .initially(0.2e-6),
    field<&Model::vt2, &Model::vt2given>("vt2", Vt2, "Threshold of the second channel layer").in("V"),
    field<&Model::del>("del", Del, "Fall of the gate generation-recombination current").initially(0.04),
    field<&Model::klambda>("klambda", Klambda, "Temperature coefficient of LAMBDA").in("1/VK"),
    field<&Model::kmu>("kmu", Kmu, "Temperature coefficient of MU").in("m2/VsK"),
    field<&Model::kvto>("kvto", Kvto, "Temperature coefficient of VTO").in("V/K"),
} };

// The level 1 table: the shared rows followed by gate resistances, the two-junction gate diodes,
// the correction current, the high-frequency output conductance and the thermionic gate current.
inline constexpr auto level1parameters = parametertable<Model>(sharedrows,
    {
        field<&Model::rg>("rg", Rg, "Gate ohmic resistance").in("ohm"),
        field<&Model::rgs>("rgs", Rgs, "Gate-source junction's series resistance").in("ohm").initially(90),
        field<&Model::rgd>("rgd", Rgd, "Gate-drain junction's series resistance").in("ohm").initially(90),
        field<&Model::ri>("ri", Ri, "Resistance in series with the gate-source charge").in("ohm"),
        field<&Model::rf>("rf", Rf, "Resistance in series with the gate-drain charge").in("ohm"),
        field<&Model::js1d>("js1d", Js1d, "Gate-drain saturation current density, first junction")
            .in("A/m2")
            .initially(1),
        field<&Model::js2d>("js2d", Js2d, "Gate-drain saturation current density, second junction")
            .in("A/m2")
            .initially(1.15e6),
        field<&Model::js1s>("js1s", Js1s, "Gate-source saturation current density, first junction")
            .in("A/m2")
            .initially(1),
        field<&Model::js2s>("js2s", Js2s, "Gate-source saturation current density, second junction")
            .in("A/m2")
            .initially(1.15e6),
        field<&Model::m1d>("m1d", M1d, "Gate-drain ideality, first junction").initially(1.32),
        field<&Model::m2d>("m2d", M2d, "Gate-drain ideality, second junction").initially(6.9),
        field<&Model::m1s>("m1s", M1s, "Gate-source ideality, first junction").initially(1.32),
        field<&Model::m2s>("m2s", M2s, "Gate-source ideality, second junction").initially(6.9),
        field<&Model::cm3>("cm3", Cm3, "Saturation voltage of the correction current").initially(0.17),
        field<&Model::a1>("a1", A1, "Correction current of the gate-drain current"),
        field<&Model::a2>("a2", A2, "Correction current's growth with the drain voltage"),
        field<&Model::mv1>("mv1", Mv1, "Knee shape of the correction current").initially(3),
        field<&Model::kappa, &Model::kappagiven>(
            "kappa", Kappa, "Rise of the output conductance at high frequency"),
        field<&Model::delf>("delf", Delf, "Width of the output conductance's rise").in("Hz"),
        field<&Model::fgds>("fgds", Fgds, "Frequency of the output conductance's rise").in("Hz"),
        field<&Model::tf, &Model::tfgiven>("tf", Tf, "Temperature scale of FGDS and DELF").in("degC"),
        field<&Model::cds>("cds", Cds, "Drain-source capacitance").in("F"),
        field<&Model::phib>("phib", Phib, "Barrier height of the thermionic gate current")
            .in("eV")
            .initially(0.5),
        field<&Model::talpha>("talpha", Talpha, "Electron heating by the drain voltage")
            .in("K/V2")
            .initially(1200),
        field<&Model::mt1>("mt1", Mt1, "Knee shape of the electron temperature").initially(3.5),
        field<&Model::mt2>("mt2", Mt2, "Knee shape of the effective drain voltage").initially(9.9),
        field<&Model::ck1>("ck1", Ck1, "Knee of the electron temperature by the saturation voltage")
            .initially(1),
        field<&Model::ck2>("ck2", Ck2, "Knee of the electron temperature").in("V"),
        field<&Model::cm1>("cm1", Cm1, "Effective drain voltage's limit by the saturation voltage")
            .initially(3),
        field<&Model::cm2>("cm2", Cm2, "Effective drain voltage's limit").in("V"),
        field<&Model::astar>("astar", Astar, "Effective Richardson constant").in("A/m2K2").initially(4e4),
        field<&Model::ggr>("ggr", Ggr, "Gate generation-recombination conductance").in("S/m2").initially(40),
        field<&Model::gatemod>("gatemod", Gatemod, "Gate current model: 0 junctions, 1 thermionic"),
    });

// The level 2 table: the shared rows plus a fringing capacitance, a single gate junction (JS, N)
// and the NMAX temperature coefficient. Its "ggr" row sets no default.
inline constexpr auto level2parameters = parametertable<Model>(sharedrows,
    {
        field<&Model::cf>("cf", Cf, "Fringing capacitance").in("F"),
        field<&Model::ggr>("ggr", Ggr, "Gate generation-recombination conductance").in("S/m2"),
        field<&Model::js>("js", Js, "Gate saturation current density").in("A/m2"),
        field<&Model::knmax>("knmax", Knmax, "Temperature coefficient of NMAX").in("1/m2K"),
        field<&Model::n>("n", N, "Gate junction ideality").initially(5),
    });

// The first parameter of the model the equations cannot take, named; null when none.
const char* unsound(const Model& m);

} // namespace nerith::hfet
