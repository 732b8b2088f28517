/*
 * Builds the BSIM3 model's parameter table, which maps each keyword of a model card to the Model
 * member it sets or reads. Parameters that do not vary with size go through plainrows: each row
 * binds a keyword to its id from the enum below, a member, an optional given flag, a unit and a
 * default. Size-dependent parameters go through binnedrows, which must stay in the order of
 * `Binned`; aliasrows adds the "vtho" spelling of vth0. modelparameters then merges all three into
 * one table, so each row's id must be distinct from every other.
 */
#pragma once

#include "engines/nerith/devices/bsim3model.h"
#include "engines/nerith/devices/bsimload.h"
#include "engines/nerith/devices/junction.h"
#include "engines/nerith/parameters.h"

#include <array>
#include <cstdlib>
#include <utility>

// The BSIM3 model's parameter table: one row per parameter, and for each size-dependent parameter a
// row of its four keywords (the base value and its length, width and product terms).

namespace nerith::bsim3 {

// Ids of the rows that are no binned parameter.
enum : int32_t {
    // Plain ids start at 1 and count up by one, so VbdrMax ends at 94. That keeps the whole range
    // below BinnedIds.
    Nmos = 1,
    Pmos,
    // There is no keyword that writes this id directly: the row is read-only, and polarity is set
    // only through the "nmos" and "pmos" flags.
    Polarity,
    // The capmod row records whether capmod was given as well as its value. It starts at 3, which
    // matches the default in Constants.
    Capmod,
    Mobmod,
    Noimod,
    Nqsmod,
    Acnqsmod,
    Paramchk,
    Binunit,
    // Setting this id goes through setversion, so a card's version text also fixes the release
    // that later calculations branch on.
    Version,
    // The default oxide thickness of 150e-10 m is 15 nm. Toxm has no default; it has only a given
    // flag.
    Tox,
    Toxm,
    Xpart,
    Lintnoi,
    // Lint, Ll, Lln, Lw, Lwn and Lwl shape the length reduction, and Wint through Wwl shape the
    // width reduction. Their C-V counterparts (Llc, Lwc, Lwlc, Wlc, Wwc, Wwlc) carry given flags,
    // so an unset one can be told apart from an explicit 0.
    Lint,
    Ll,
    Llc,
    Lln,
    Lw,
    Lwc,
    Lwn,
    Lwl,
    Lwlc,
    // Lmin and Wmin default to 0 and Lmax and Wmax to 1 m. With no limits given, this admits any
    // size from 0 up to 1 m.
    Lmin,
    Lmax,
    Wint,
    Wl,
    Wlc,
    Wln,
    Ww,
    Wwc,
    Wwn,
    Wwl,
    Wwlc,
    Wmin,
    Wmax,
    Xl,
    Xw,
    // Dlc and Dwc carry given flags, so the C-V reductions can fall back to other values when they
    // are absent. A given 0 stays distinct from that fallback.
    Dlc,
    Dwc,
    // The three overlap capacitances carry given flags, and Constants holds cgso, cgdo and cgbo in
    // F. These rows are in F/m: the source and drain values per width, the bulk value per length.
    Cgso,
    Cgdo,
    Cgbo,
    Rsh,
    Js,
    Jsw,
    Nj,
    Xti,
    // Ijth defaults to 0.1 A. Setting it to 0 turns off the junction's linear continuation, which
    // leaves Junction.linear false.
    Ijth,
    Pb,
    Mj,
    Pbsw,
    Mjsw,
    // The gate-side Pbswg, Mjswg and Cjswg have no defaults but do carry given flags. Their bottom
    // and sidewall counterparts have fixed defaults instead (pb 1 V, mj 0.5, cj 5e-4 F/m2 and so
    // on).
    Pbswg,
    Mjswg,
    Cj,
    Cjsw,
    Cjswg,
    Tpb,
    Tcj,
    Tpbsw,
    Tcjsw,
    Tpbswg,
    Tcjswg,
    // Tnom is entered in degrees Celsius and has a given flag. prepare in bsim3size.h takes the
    // nominal temperature in kelvin, so it is converted somewhere before that call.
    Tnom,
    // The three oxide-trap noise parameters carry given flags and have no defaults here.
    Noia,
    Noib,
    Noic,
    Em,
    Ef,
    Af,
    Kf,
    // Acm is the selector that areacalculated in bsim3size.h consults, from release 3.2 on.
    // Calcacm, Hdif through Rsc and Wmlt feed that area and series resistance calculation.
    Acm,
    Calcacm,
    Hdif,
    Ldif,
    Ld,
    Rd,
    Rs,
    Rdc,
    Rsc,
    Wmlt,
    // Each safe operating area limit defaults to 1e99 V, far above any circuit voltage. The given
    // flags tell an explicit limit apart from that default.
    VgsMax,
    VgdMax,
    VgbMax,
    VdsMax,
    VbsMax,
    VbdMax,
    VgsrMax,
    VgdrMax,
    VgbrMax,
    VbsrMax,
    VbdrMax,
    // Binned parameter k with term t gets id 1000 + 4k + t, where the terms are base, length,
    // width and product. For example, k = 2 with the length term gives 1009. These ids stay clear
    // of AliasIds only while 4 × BinnedCount is at most 1000.
    BinnedIds = 1000, // + 4 k + term of binned parameter k
    // The ids run from 2000 to 2003 for vtho, lvtho, wvtho and pvtho, in the same term order as
    // the binned rows.
    AliasIds = 2000, // + term: "vtho", the other spelling of "vth0"
};

// In the order of `Binned`. Defaults that depend on other values (u0, uc, uc1, dsub, vth0, vfb,
// k1, k2, gamma1, gamma2, vbx, cf) are worked out when the instance's size is.
inline constexpr bsim::BinnedRow<4> binnedrows[BinnedCount] = {
    BSIM_ROWS_CHANNEL(BSIM_BINNED) // cdsc to nsub
    { { "nch", "lnch", "wnch", "pnch" }, "Channel doping concentration", "1/cm3", 1.7e17 },
    BSIM_ROWS_BODYEFFECT(BSIM_BINNED) // ngate to w0
    { { "nlx", "lnlx", "wnlx", "pnlx" }, "Lateral non-uniform doping effect", "m", 1.74e-7 },
    BSIM_ROWS_THRESHOLD(BSIM_BINNED) // dvt0 to vth0
    BSIM_ROWS_MOBILITY(BSIM_BINNED) // ua to ub1
    { { "uc", "luc", "wuc", "puc" }, "Body-bias dependence of mobility", "m/V^2", 0 },
    { { "uc1", "luc1", "wuc1", "puc1" }, "Temperature coefficient of uc", "m/V^2", 0 },
    { { "u0", "lu0", "wu0", "pu0" }, "Low-field mobility at tnom", "m2/Vs", 0 },
    { { "ute", "lute", "wute", "pute" }, "Temperature exponent of mobility", "", -1.5 },
    { { "voff", "lvoff", "wvoff", "pvoff" }, "Threshold offset in subthreshold", "V", -0.08 },
    { { "elm", "lelm", "welm", "pelm" }, "Elmore constant of the channel", "", 5 },
    { { "delta", "ldelta", "wdelta", "pdelta" }, "Effective drain voltage smoothing", "V", 0.01 },
    { { "rdsw", "lrdsw", "wrdsw", "prdsw" }, "Source-drain resistance per width", "ohm um^wr", 0 },
    { { "prwg", "lprwg", "wprwg", "pprwg" }, "Gate-bias effect on the source-drain resistance", "1/V", 0 },
    BSIM_ROWS_RESISTANCEDIBL(BSIM_BINNED) // prwb to pdiblcb
    BSIM_ROWS_SUBSTRATECURRENT(BSIM_BINNED) // pscbe1 to pvag
    BSIM_ROWS_WIDTHOVERLAP(BSIM_BINNED) // wr to cgdl
    { { "ckappa", "lckappa", "wckappa", "pckappa" }, "Coefficient of the lightly doped overlap capacitance",
        "V", 0.6 },
    BSIM_ROWS_FRINGEIMPACT(BSIM_BINNED) // cf to alpha1
    { { "beta0", "lbeta0", "wbeta0", "pbeta0" }, "Second impact ionization coefficient", "V", 30 },
    BSIM_ROWS_CVFLATBAND(BSIM_BINNED) // vfbcv to voffcv
};

// "version": the text of the model's version.
inline int setversion(Model& m, const IFvalue& value)
{
    // A null string value leaves the version empty instead of failing, and m.version keeps its own
    // copy of the text.
    m.version = value.sValue ? value.sValue : "";
    // The release is derived from the text just stored, and knownrelease is passed along to
    // releaseof. The version must therefore be stored first.
    m.release = releaseof(m.version, m.knownrelease);
    std::free(value.sValue);
    // Every version text is accepted here, and 0 is returned whatever releaseof made of it.
    return 0;
}

// The order within the argument list matters for field<>: the member, then an optional given flag.
// After that come the keyword, the id, the description and the chained unit and default. Rows
// without .initially start at 0. settable rows run a setter function instead of writing a member,
// and reading rows only report.
inline constexpr Parameter<Model> plainrows[] = {
    settable<&setpolarity<Model, 1>>("nmos", Nmos, IF_FLAG, "N type MOSfet model"),
    settable<&setpolarity<Model, -1>>("pmos", Pmos, IF_FLAG, "P type MOSfet model"),
    reading<&Model::polarity>("type", Polarity, "N (1) or P (-1) channel"),
    field<&Model::capmod, &Model::capmodgiven>("capmod", Capmod, "Capacitance model selector").initially(3),
    field<&Model::mobmod>("mobmod", Mobmod, "Mobility model selector").initially(1),
    field<&Model::noimod>("noimod", Noimod, "Noise model selector").initially(1),
    field<&Model::nqsmod>("nqsmod", Nqsmod, "Non-quasi-static model selector"),
    field<&Model::acnqsmod>("acnqsmod", Acnqsmod, "AC non-quasi-static model selector"),
    field<&Model::paramchk>("paramchk", Paramchk, "Model parameter checking selector"),
    field<&Model::binunit>("binunit", Binunit, "Bin unit selector").initially(1),
    settable<&setversion>("version", Version, IF_STRING, "Model version"),
    field<&Model::tox>("tox", Tox, "Gate oxide thickness").in("m").initially(150e-10),
    field<&Model::toxm, &Model::toxmgiven>(
        "toxm", Toxm, "Gate oxide thickness the parameters were extracted at")
        .in("m"),
    field<&Model::xpart>("xpart", Xpart, "Channel charge partitioning"),
    field<&Model::lintnoi>("lintnoi", Lintnoi, "Length reduction of the noise calculation").in("m"),
    field<&Model::lint>("lint", Lint, "Length reduction").in("m"),
    field<&Model::ll>("ll", Ll, "Length dependence of the length reduction").in("m^lln"),
    field<&Model::llc, &Model::llcgiven>("llc", Llc, "Length dependence of the C-V length reduction"),
    field<&Model::lln>("lln", Lln, "Length exponent of the length reduction").initially(1),
    field<&Model::lw>("lw", Lw, "Width dependence of the length reduction").in("m^lwn"),
    field<&Model::lwc, &Model::lwcgiven>("lwc", Lwc, "Width dependence of the C-V length reduction"),
    field<&Model::lwn>("lwn", Lwn, "Width exponent of the length reduction").initially(1),
    field<&Model::lwl>("lwl", Lwl, "Area dependence of the length reduction"),
    field<&Model::lwlc, &Model::lwlcgiven>("lwlc", Lwlc, "Area dependence of the C-V length reduction"),
    field<&Model::lmin>("lmin", Lmin, "Minimum length of the model").in("m"),
    field<&Model::lmax>("lmax", Lmax, "Maximum length of the model").in("m").initially(1),
    field<&Model::wint>("wint", Wint, "Width reduction").in("m"),
    field<&Model::wl>("wl", Wl, "Length dependence of the width reduction").in("m^wln"),
    field<&Model::wlc, &Model::wlcgiven>("wlc", Wlc, "Length dependence of the C-V width reduction"),
    field<&Model::wln>("wln", Wln, "Length exponent of the width reduction").initially(1),
    field<&Model::ww>("ww", Ww, "Width dependence of the width reduction").in("m^wwn"),
    field<&Model::wwc, &Model::wwcgiven>("wwc", Wwc, "Width dependence of the C-V width reduction"),
    field<&Model::wwn>("wwn", Wwn, "Width exponent of the width reduction").initially(1),
    field<&Model::wwl>("wwl", Wwl, "Area dependence of the width reduction"),
    field<&Model::wwlc, &Model::wwlcgiven>("wwlc", Wwlc, "Area dependence of the C-V width reduction"),
    field<&Model::wmin>("wmin", Wmin, "Minimum width of the model").in("m"),
    field<&Model::wmax>("wmax", Wmax, "Maximum width of the model").in("m").initially(1),
    field<&Model::xl>("xl", Xl, "Length offset of masking and etching").in("m"),
    field<&Model::xw>("xw", Xw, "Width offset of masking and etching").in("m"),
    field<&Model::dlc, &Model::dlcgiven>("dlc", Dlc, "Length reduction of the C-V model").in("m"),
    field<&Model::dwc, &Model::dwcgiven>("dwc", Dwc, "Width reduction of the C-V model").in("m"),
    field<&Model::cgso, &Model::cgsogiven>("cgso", Cgso, "Gate-source overlap capacitance per width")
        .in("F/m"),
    field<&Model::cgdo, &Model::cgdogiven>("cgdo", Cgdo, "Gate-drain overlap capacitance per width")
        .in("F/m"),
    field<&Model::cgbo, &Model::cgbogiven>("cgbo", Cgbo, "Gate-bulk overlap capacitance per length")
        .in("F/m"),
    field<&Model::rsh>("rsh", Rsh, "Source-drain sheet resistance").in("ohm"),
    field<&Model::js>("js", Js, "Junction saturation current density").in("A/m2").initially(1e-4),
    field<&Model::jsw>("jsw", Jsw, "Junction sidewall saturation current density").in("A/m"),
    field<&Model::nj>("nj", Nj, "Junction emission coefficient").initially(1),
    field<&Model::xti>("xti", Xti, "Junction current temperature exponent").initially(3),
    field<&Model::ijth>("ijth", Ijth, "Junction current above which it is continued linearly")
        .in("A")
        .initially(0.1),
    field<&Model::pb>("pb", Pb, "Bottom junction built-in potential").in("V").initially(1),
    field<&Model::mj>("mj", Mj, "Bottom junction grading coefficient").initially(0.5),
    field<&Model::pbsw>("pbsw", Pbsw, "Sidewall junction built-in potential").in("V").initially(1),
    field<&Model::mjsw>("mjsw", Mjsw, "Sidewall junction grading coefficient").initially(0.33),
    field<&Model::pbswg, &Model::pbswggiven>("pbswg", Pbswg, "Gate-side junction built-in potential").in("V"),
    field<&Model::mjswg, &Model::mjswggiven>("mjswg", Mjswg, "Gate-side junction grading coefficient"),
    field<&Model::cj>("cj", Cj, "Bottom junction capacitance per area").in("F/m2").initially(5e-4),
    field<&Model::cjsw>("cjsw", Cjsw, "Sidewall junction capacitance per length").in("F/m").initially(5e-10),
    field<&Model::cjswg, &Model::cjswggiven>("cjswg", Cjswg, "Gate-side junction capacitance per length")
        .in("F/m"),
    field<&Model::tpb>("tpb", Tpb, "Temperature coefficient of pb").in("V/K"),
    field<&Model::tcj>("tcj", Tcj, "Temperature coefficient of cj").in("1/K"),
    field<&Model::tpbsw>("tpbsw", Tpbsw, "Temperature coefficient of pbsw").in("V/K"),
    field<&Model::tcjsw>("tcjsw", Tcjsw, "Temperature coefficient of cjsw").in("1/K"),
    field<&Model::tpbswg>("tpbswg", Tpbswg, "Temperature coefficient of pbswg").in("V/K"),
    field<&Model::tcjswg>("tcjswg", Tcjswg, "Temperature coefficient of cjswg").in("1/K"),
    field<&Model::tnom, &Model::tnomgiven>("tnom", Tnom, "Parameter measurement temperature").in("degC"),
    field<&Model::noia, &Model::noiagiven>("noia", Noia, "First flicker noise parameter"),
    field<&Model::noib, &Model::noibgiven>("noib", Noib, "Second flicker noise parameter"),
    field<&Model::noic, &Model::noicgiven>("noic", Noic, "Third flicker noise parameter"),
    field<&Model::em>("em", Em, "Saturation field of the flicker noise").in("V/m").initially(4.1e7),
    field<&Model::ef>("ef", Ef, "Frequency exponent of the flicker noise").initially(1),
    field<&Model::af>("af", Af, "Current exponent of the flicker noise").initially(1),
    field<&Model::kf>("kf", Kf, "Flicker noise coefficient"),
    field<&Model::acm>("acm", Acm, "Area calculation method selector"),
    field<&Model::calcacm>("calcacm", Calcacm, "Area calculation of what ACM 12 is not given"),
    field<&Model::hdif>("hdif", Hdif, "Distance from the gate to the contact").in("m"),
    field<&Model::ldif>("ldif", Ldif, "Length of the lightly doped diffusion beside the gate").in("m"),
    field<&Model::ld>("ld", Ld, "Length of the lightly doped diffusion under the gate").in("m"),
    field<&Model::rd>("rd", Rd, "Drain resistance of the lightly doped diffusion").in("ohm m"),
    field<&Model::rs>("rs", Rs, "Source resistance of the lightly doped diffusion").in("ohm m"),
    field<&Model::rdc>("rdc", Rdc, "Drain contact resistance").in("ohm"),
    field<&Model::rsc>("rsc", Rsc, "Source contact resistance").in("ohm"),
    field<&Model::wmlt>("wmlt", Wmlt, "Width shrink factor of the diffusion").initially(1),
    field<&Model::vgsmax, &Model::vgsmaxgiven>(
        "vgs_max", VgsMax, "Largest gate-source voltage of the safe operating area")
        .in("V")
        .initially(1e99),
    field<&Model::vgdmax, &Model::vgdmaxgiven>(
        "vgd_max", VgdMax, "Largest gate-drain voltage of the safe operating area")
        .in("V")
        .initially(1e99),
    field<&Model::vgbmax, &Model::vgbmaxgiven>(
        "vgb_max", VgbMax, "Largest gate-bulk voltage of the safe operating area")
        .in("V")
        .initially(1e99),
    field<&Model::vdsmax, &Model::vdsmaxgiven>(
        "vds_max", VdsMax, "Largest drain-source voltage of the safe operating area")
        .in("V")
        .initially(1e99),
    field<&Model::vbsmax, &Model::vbsmaxgiven>(
        "vbs_max", VbsMax, "Largest bulk-source voltage of the safe operating area")
        .in("V")
        .initially(1e99),
    field<&Model::vbdmax, &Model::vbdmaxgiven>(
        "vbd_max", VbdMax, "Largest bulk-drain voltage of the safe operating area")
        .in("V")
        .initially(1e99),
    field<&Model::vgsrmax, &Model::vgsrmaxgiven>(
        "vgsr_max", VgsrMax, "Largest reverse gate-source voltage of the safe operating area")
        .in("V")
        .initially(1e99),
    field<&Model::vgdrmax, &Model::vgdrmaxgiven>(
        "vgdr_max", VgdrMax, "Largest reverse gate-drain voltage of the safe operating area")
        .in("V")
        .initially(1e99),
    field<&Model::vgbrmax, &Model::vgbrmaxgiven>(
        "vgbr_max", VgbrMax, "Largest reverse gate-bulk voltage of the safe operating area")
        .in("V")
        .initially(1e99),
    field<&Model::vbsrmax, &Model::vbsrmaxgiven>(
        "vbsr_max", VbsrMax, "Largest reverse bulk-source voltage of the safe operating area")
        .in("V")
        .initially(1e99),
    field<&Model::vbdrmax, &Model::vbdrmaxgiven>(
        "vbdr_max", VbdrMax, "Largest reverse bulk-drain voltage of the safe operating area")
        .in("V")
        .initially(1e99),
};

// "vtho", the other spelling of "vth0", with its terms.
inline constexpr Parameter<Model> aliasrows[] = {
    bsim::binnedrow<Model, binnedrows, Vth0, Base>("vtho", AliasIds),
    bsim::binnedrow<Model, binnedrows, Vth0, ByLength>("lvtho", AliasIds + 1),
    bsim::binnedrow<Model, binnedrows, Vth0, ByWidth>("wvtho", AliasIds + 2),
    bsim::binnedrow<Model, binnedrows, Vth0, ByArea>("pvtho", AliasIds + 3),
};

// The binned ids come from BinnedIds and one index per binned parameter, 0 to BinnedCount − 1. The
// table is built at compile time, so a clash among rows would have to be caught by the code in
// binnedtable.
inline constexpr auto modelparameters = bsim::binnedtable<Model, plainrows, binnedrows, aliasrows>(
    BinnedIds, std::make_index_sequence<BinnedCount> {});

} // namespace nerith::bsim3
