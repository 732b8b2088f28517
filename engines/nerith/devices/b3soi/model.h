/*
 * Defines the partially depleted SOI MOSFET's model card for the parameter machinery. One
 * enumeration fixes the order of the size-dependent parameters and another gives the ids of the
 * plain ones. Model holds the values those rows write, and the row arrays give each parameter its
 * card name, description and default. The plain rows are built from runs shared with the fully
 * depleted card and runs of this card's own, joined in a fixed order, then combined with the
 * binned rows into one table. A binned parameter's four terms land in Model::bin, and each term's
 * id is derived from BinnedIds, the parameter's index and the term.
 */
#pragma once

#include "engines/nerith/device.h"
#include "engines/nerith/devices/bsimload.h"
#include "engines/nerith/devices/bsimrows.h"
#include "engines/nerith/parameters.h"

#include <cstddef>
#include <cstdint>
#include <utility>

// The model card of the partially depleted SOI MOSFET: the selectors, the film, body and junction
// values, and the parameters that scale with the device's size, each held with its length, width
// and product terms (binning).

namespace nerith::b3soi {

// The size-dependent parameters, in the order of their rows.
enum Binned : std::size_t {
    // Each row macro expands here with BSIM_NAME into enumerators, and again in binnedrows with
    // BSIM_BINNED into rows. Both lists must therefore place the same macros and single entries at
    // the same positions. An enumerator's value is the index of its row in binnedrows, in bin and
    // in given, and of the per-size value the load reads as h.c.p[Npeak], h.c.p[Nsub] or
    // h.c.p[Kb1].
    BSIM_ROWS_SWING(BSIM_NAME) // cdsc to nfactor
    Vsat,
    BSIM_ROWS_BULKSAT(BSIM_NAME) // a0 to a2
    Keta,
    // Its sign picks channelheat's form of the back gate flat band. With the defaults NPEAK 1.7e17
    // and NSUB 6e16 at 300.15 K, vtm is 0.02586 V, and vfbb is -polarity × 0.02586 × ln(2.833),
    // about -0.0269 V for an N device. A negative NSUB takes vtm · ln(-NPEAK · NSUB / ni²)
    // instead.
    Nsub,
    // Read from the card under the name nch. Channelheat's built-in potential takes it as vtm ·
    // ln(1e20 · NPEAK / ni²), and the load passes it, with the last point's ni, to the start of
    // the temperature's rise.
    Npeak,
    Ngate,
    // K1, K2, U0, UC, VSDFB and VSDTH have row defaults that stand in the table, while their real
    // defaults are derived from other values once the instance's size is known.
    K1,
    K2,
    K3,
    K3b,
    W0,
    Nlx,
    // The run ends with vth0, whose enumerator Vth0 the load passes to soi::startvoltages when it
    // picks the voltages an iteration starts from.
    BSIM_ROWS_THRESHOLD(BSIM_NAME) // dvt0 to vth0
    Ua,
    Ub,
    Uc,
    U0,
    Voff,
    Delta,
    Rdsw,
    Prwg,
    Prwb,
    BSIM_ROWS_DIBL(BSIM_NAME) // eta0 to pdiblcb
    Pvag,
    Ngidl,
    Agidl,
    Bgidl,
    Ndiode,
    BSIM_ROWS_WIDTHBIAS(BSIM_NAME) // wr to b1
    Alpha0,
    BSIM_ROWS_SOIIMPACT(BSIM_NAME) // k1w1 to fbjtii
    Esatii,
    Ntun,
    Nrecf0,
    Nrecr0,
    Isbjt,
    Isdif,
    Isrec,
    Istun,
    Vrec0,
    Vtun0,
    BSIM_ROWS_SOIBIPOLAR(BSIM_NAME) // nbjt to ahli
    Vsdfb,
    Vsdth,
    Acde,
    Moin,
    Delvt,
    // Scales the back gate charge, which the load stamps only when channelcharges() holds. There
    // cboxwl = KB1 · FBODY · cbox · (weffcv / NSEG · leffcvbg + AEBCP), and the charge cboxwl ·
    // (ves − vfbb − vbs) sits between back gate and body.
    Kb1,
    // Sizes bin, given and binnedrows, and the index sequence the table is built over. It must
    // stay last.
    BinnedCount
};

// The four terms of a binned parameter: P = P0 + PL / Leff + PW / Weff + PP / (Leff Weff).
enum Term : std::size_t { Base, ByLength, ByWidth, ByArea };

// Ids of the rows that are no binned parameter.
enum PlainId : int32_t {
    // Ids start at 1 and follow one another. The shared row builders name them through their Id
    // parameter, so another card's id enumeration passed there needs enumerators of these same
    // names. Nmos and Pmos are the flag rows that set polarity to +1 and -1.
    Nmos = 1,
    Pmos,
    IdCapmod,
    IdMobmod,
    IdNoimod,
    IdParamchk,
    IdBinunit,
    IdVersion,
    IdTox,
    IdDtoxcv,
    IdAt,
    IdGamma1,
    IdGamma2,
    IdVbx,
    IdVbm,
    IdXt,
    IdKt1,
    IdKt1l,
    IdKt2,
    IdUa1,
    IdUb1,
    IdUc1,
    IdUte,
    IdTnom,
    IdCgso,
    IdCgdo,
    IdXpart,
    IdRsh,
    IdPrt,
    IdShmod,
    IdDdmod,
    IdTbox,
    IdTsi,
    IdXj,
    IdRth0,
    IdCth0,
    IdXbjt,
    IdXdif,
    IdXrec,
    IdXtun,
    IdPbswg,
    IdMjswg,
    IdCjswg,
    IdLint,
    IdLl,
    IdLlc,
    IdLln,
    IdLw,
    IdLwc,
    IdLwn,
    IdLwl,
    IdLwlc,
    IdWint,
    IdWl,
    IdWlc,
    IdWln,
    IdWw,
    IdWwc,
    IdWwn,
    IdWwl,
    IdWwlc,
    IdCgsl,
    IdCgdl,
    IdCkappa,
    IdCf,
    IdClc,
    IdCle,
    IdDwc,
    IdDlc,
    IdNoia,
    IdNoib,
    IdNoic,
    IdEm,
    IdEf,
    IdAf,
    IdKf,
    IdNoif,
    IdDwbc,
    IdTii,
    IdLn,
    IdLdif0,
    IdRbody,
    IdRbsh,
    IdCgeo,
    IdTt,
    IdNdif,
    IdCsdmin,
    IdAsd,
    IdCsdesw,
    IdNtrecf,
    IdNtrecr,
    IdDlcb,
    IdFbody,
    IdTcjswg,
    IdTpbswg,
    IdDlbg,
    IdIgmod,
    IdToxqm,
    IdWth0,
    IdRhalo,
    IdNtox,
    IdToxref,
    IdEbg,
    IdVevb,
    IdAlphagb1,
    IdBetagb1,
    IdVgb1,
    IdVecb,
    IdAlphagb2,
    IdBetagb2,
    IdVgb2,
    IdVoxh,
    IdDeltavox,
    // Every plain id must stay below this value, or it would collide with a binned row's id. For
    // example, the ByWidth term (2) of the binned parameter at index 3 takes 1000 + 4·3 + 2 =
    // 1014.
    BinnedIds = 1000, // + 4 k + term of binned parameter k
};

struct Model : IFmodel {
    // Only the nmos and pmos flag rows write it, and with neither given the device is N. Values
    // fold by it: channelheat multiplies the back gate flat band by -polarity, and the load turns
    // the source and drain bottoms' voltages to true polarity with it.
    int32_t polarity = 1; // +1 N channel, -1 P channel
    // The load reads the selectors as follows. CAPMOD 2 or 3 gives the channel charges, and any
    // other value is warned of once per model. NOIMOD 2 or 4 takes the channel's thermal noise
    // from the inversion charge, and other values take it from the conductances. NOIMOD 2 or 3
    // selects the oxide trap flicker noise, and other values use KF and AF.
    int32_t capmod = 0, mobmod = 0, noimod = 0, paramchk = 0, binunit = 0, shmod = 0, ddmod = 0, igmod = 0;
    // With RBODY and RBSH both 0, a fifth node ties the body ideally to the contact. Otherwise the
    // contact's conductance is 1/(rbody + NRB·RBSH), with rbody the instance's body resistance; if
    // both parts fall below 1e-30 it becomes IdealContact instead. For example, rbody 0, NRB 2 and
    // RBSH 500 give 1/1000 S, 1 mS.
    double version = 0, tox = 0, dtoxcv = 0, at = 0, gamma1 = 0, gamma2 = 0, vbx = 0, vbm = 0, xt = 0,
           kt1 = 0, kt1l = 0, kt2 = 0, ua1 = 0, ub1 = 0, uc1 = 0, ute = 0, tnom = 0, cgso = 0, cgdo = 0,
           xpart = 0, rsh = 0, prt = 0, tbox = 0, tsi = 0, xj = 0, rth0 = 0, cth0 = 0, xbjt = 0, xdif = 0,
           xrec = 0, xtun = 0, pbswg = 0, mjswg = 0, cjswg = 0, lint = 0, ll = 0, llc = 0, lln = 0, lw = 0,
           lwc = 0, lwn = 0, lwl = 0, lwlc = 0, wint = 0, wl = 0, wlc = 0, wln = 0, ww = 0, wwc = 0, wwn = 0,
           wwl = 0, wwlc = 0, cgsl = 0, cgdl = 0, ckappa = 0, cf = 0, clc = 0, cle = 0, dwc = 0, dlc = 0,
           noia = 0, noib = 0, noic = 0, em = 0, ef = 0, af = 0, kf = 0, noif = 0, dwbc = 0, tii = 0, ln = 0,
           ldif0 = 0, rbody = 0, rbsh = 0, cgeo = 0, tt = 0, ndif = 0, csdmin = 0, asd = 0, csdesw = 0,
           ntrecf = 0, ntrecr = 0, dlcb = 0, fbody = 0, tcjswg = 0, tpbswg = 0, dlbg = 0, toxqm = 0, wth0 = 0,
           rhalo = 0, ntox = 0, toxref = 0, ebg = 0, vevb = 0, alphagb1 = 0, betagb1 = 0, vgb1 = 0, vecb = 0,
           alphagb2 = 0, betagb2 = 0, vgb2 = 0, voxh = 0, deltavox = 0;
    // Each flag is paired with its field in that field's row, so it tells whether the card set the
    // value. Check passes tnomgiven with tnom to nominalkelvin to pick the nominal temperature.
    bool cfgiven = false, cgdogiven = false, cgsogiven = false, csdmingiven = false, dlcgiven = false,
         dwcgiven = false, gamma1given = false, gamma2given = false, noiagiven = false, noibgiven = false,
         noicgiven = false, tnomgiven = false, toxqmgiven = false, uc1given = false, vbmgiven = false,
         vbxgiven = false, xdifgiven = false, xjgiven = false, xtgiven = false;
    // Indexed [Binned][Term]. Every term starts at zero, so an unset length, width or area term
    // adds nothing to P.
    double bin[BinnedCount][4] {};
    bool given[BinnedCount] {}; // the base term was set
    // The model's warnings were given: they are given once per model.
    mutable bool warned = false;

    // The channel's charges and the back gate's over the body: CAPMOD 2 and 3, with XPART at
    // least 0; otherwise only the junctions, overlaps and the source and drain bottoms hold charge.
    bool channelcharges() const { return (capmod == 2 || capmod == 3) && xpart >= 0; }
};

// In the order of `Binned`. Defaults that depend on other values (vth0, u0, uc, dsub, k1, k2,
// vsdfb, vsdth) are worked out when the instance's size is.
inline constexpr bsim::BinnedRow<4> binnedrows[BinnedCount] = {
    BSIM_ROWS_SWING(BSIM_BINNED) // cdsc to nfactor
    { { "vsat", "lvsat", "wvsat", "pvsat" }, "Saturation velocity at tnom", "", 8.0e4 },
    BSIM_ROWS_BULKSAT(BSIM_BINNED) // a0 to a2
    { { "keta", "lketa", "wketa", "pketa" }, "Body-bias coefficient of non-uniform depletion width effect",
        "", -0.6 },
    { { "nsub", "lnsub", "wnsub", "pnsub" }, "Substrate doping concentration", "", 6.0e16 },
    { { "nch", "lnch", "wnch", "pnch" }, "Channel doping concentration", "", 1.7e17 },
    { { "ngate", "lngate", "wngate", "pngate" }, "Poly-gate doping concentration", "", 0 },
    { { "k1", "lk1", "wk1", "pk1" }, "First-order body effect coefficient", "", 0 },
    { { "k2", "lk2", "wk2", "pk2" }, "Second-order body effect coefficient", "", 0 },
    { { "k3", "lk3", "wk3", "pk3" }, "Narrow width effect coefficient", "", 0 },
    { { "k3b", "lk3b", "wk3b", "pk3b" }, "Body effect coefficient of k3", "", 0 },
    { { "w0", "lw0", "ww0", "pw0" }, "Narrow width effect parameter", "", 2.5e-6 },
    { { "nlx", "lnlx", "wnlx", "pnlx" }, "Lateral non-uniform doping effect", "", 1.74e-7 },
    BSIM_ROWS_THRESHOLD(BSIM_BINNED) // dvt0 to vth0
    { { "ua", "lua", "wua", "pua" }, "Linear gate dependence of mobility", "", 2.25e-9 },
    { { "ub", "lub", "wub", "pub" }, "Quadratic gate dependence of mobility", "", 5.87e-19 },
    { { "uc", "luc", "wuc", "puc" }, "Body-bias dependence of mobility", "", 0 },
    { { "u0", "lu0", "wu0", "pu0" }, "Low-field mobility at tnom", "", 0 },
    { { "voff", "lvoff", "wvoff", "pvoff" }, "Threshold offset in subthreshold", "", -0.08 },
    { { "delta", "ldelta", "wdelta", "pdelta" }, "Effective drain voltage smoothing", "", 0.01 },
    { { "rdsw", "lrdsw", "wrdsw", "prdsw" }, "Source-drain resistance per width", "", 100 },
    { { "prwg", "lprwg", "wprwg", "pprwg" }, "Gate-bias effect on the source-drain resistance", "", 0 },
    { { "prwb", "lprwb", "wprwb", "pprwb" }, "Body effect on the source-drain resistance", "", 0 },
    BSIM_ROWS_DIBL(BSIM_BINNED) // eta0 to pdiblcb
    { { "pvag", "lpvag", "wpvag", "ppvag" }, "Gate dependence of the output resistance", "", 0 },
    { { "ngidl", "lngidl", "wngidl", "pngidl" }, "GIDL voltage offset", "", 1.2 },
    { { "agidl", "lagidl", "wagidl", "pagidl" }, "GIDL constant", "", 0 },
    { { "bgidl", "lbgidl", "wbgidl", "pbgidl" }, "GIDL exponential coefficient", "", 0 },
    { { "ndiode", "lndiode", "wndiode", "pndiode" }, "Diode ideality factor", "", 1.0 },
    BSIM_ROWS_WIDTHBIAS(BSIM_BINNED) // wr to b1
    { { "alpha0", "lalpha0", "walpha0", "palpha0" }, "First impact ionization coefficient", "", 0 },
    BSIM_ROWS_SOIIMPACT(BSIM_BINNED) // k1w1 to fbjtii
    { { "esatii", "lesatii", "wesatii", "pesatii" }, "Saturation field of impact ionisation", "", 1e7 },
    { { "ntun", "lntun", "wntun", "pntun" }, "Reverse tunnelling ideality factor", "", 10.0 },
    { { "nrecf0", "lnrecf0", "wnrecf0", "pnrecf0" }, "Forward recombination ideality factor", "", 2.0 },
    { { "nrecr0", "lnrecr0", "wnrecr0", "pnrecr0" }, "Reverse recombination ideality factor", "", 10.0 },
    { { "isbjt", "lisbjt", "wisbjt", "pisbjt" }, "Bipolar injection saturation current", "", 1e-6 },
    { { "isdif", "lisdif", "wisdif", "pisdif" }, "Body to source/drain diffusion saturation current", "", 0 },
    { { "isrec", "lisrec", "wisrec", "pisrec" }, "Recombination saturation current in the depletion zone", "",
        1e-5 },
    { { "istun", "listun", "wistun", "pistun" }, "Reverse tunnelling saturation current", "", 0 },
    { { "vrec0", "lvrec0", "wvrec0", "pvrec0" }, "Voltage of the recombination current", "", 0 },
    { { "vtun0", "lvtun0", "wvtun0", "pvtun0" }, "Voltage of the tunnelling current", "", 0 },
    BSIM_ROWS_SOIBIPOLAR(BSIM_BINNED) // nbjt to ahli
    { { "vsdfb", "lvsdfb", "wvsdfb", "pvsdfb" }, "Source/drain bottom flat band voltage", "", 0 },
    { { "vsdth", "lvsdth", "wvsdth", "pvsdth" }, "Source/drain bottom threshold voltage", "", 0 },
    { { "acde", "lacde", "wacde", "pacde" }, "Exponential coefficient of the charge centroid", "", 1.0 },
    { { "moin", "lmoin", "wmoin", "pmoin" }, "Coefficient of the surface potential in the charges", "",
        15.0 },
    { { "delvt", "ldelvt", "wdelvt", "pdelvt" }, "Threshold offset of the charges", "", 0 },
    { { "kb1", "lkb1", "wkb1", "pkb1" }, "Scale of the back gate charge", "", 1.0 },
};

// Runs of rows the fully depleted model's card shares with this one, for the model `M` whose row
// ids are the enumerators of `Id`; each card has rows of its own between them. The first: the
// polarity, the selectors, the version and the oxide.
template <class M, class Id> constexpr auto leadrows()
{
    // The rows sit in the table in this order. The nmos and pmos rows are flags (IF_FLAG) that
    // call setpolarity with +1 or -1, and the rest write M's fields.
    return std::array {
        settable<&setpolarity<M, 1>>("nmos", Id::Nmos, IF_FLAG, "N type MOSfet model"),
        settable<&setpolarity<M, -1>>("pmos", Id::Pmos, IF_FLAG, "P type MOSfet model"),
        field<&M::capmod>("capmod", Id::IdCapmod, "Capacitance model selector").initially(2),
        field<&M::mobmod>("mobmod", Id::IdMobmod, "Mobility model selector").initially(1),
        field<&M::noimod>("noimod", Id::IdNoimod, "Noise model selector").initially(1),
        field<&M::paramchk>("paramchk", Id::IdParamchk, "Model parameter checking selector"),
        field<&M::binunit>("binunit", Id::IdBinunit, "Bin unit selector").initially(1),
        field<&M::version>("version", Id::IdVersion, "Model version").initially(2.0),
        field<&M::tox>("tox", Id::IdTox, "Gate oxide thickness").initially(100.0e-10),
    };
}

// The body effect, the temperature coefficients and the overlaps.
template <class M, class Id> constexpr auto temperaturerows()
{
    // The rows that pair a field with its given flag (gamma1, gamma2, vbx, vbm, xt, uc1, tnom,
    // cgso, cgdo) let later code tell a value the card set from the field's starting one.
    return std::array {
        field<&M::at>("at", Id::IdAt, "Temperature coefficient of vsat").initially(3.3e4),
        field<&M::gamma1, &M::gamma1given>(
            "gamma1", Id::IdGamma1, "Body effect coefficient near the interface"),
        field<&M::gamma2, &M::gamma2given>("gamma2", Id::IdGamma2, "Body effect coefficient in the bulk"),
        field<&M::vbx, &M::vbxgiven>("vbx", Id::IdVbx, "Vbs at which the depletion width equals xt"),
        field<&M::vbm, &M::vbmgiven>("vbm", Id::IdVbm, "Maximum body voltage").initially(-3.0),
        field<&M::xt, &M::xtgiven>("xt", Id::IdXt, "Doping depth").initially(1.55e-7),
        field<&M::kt1>("kt1", Id::IdKt1, "Temperature coefficient of the threshold").initially(-0.11),
        field<&M::kt1l>("kt1l", Id::IdKt1l, "Length dependence of kt1"),
        field<&M::kt2>("kt2", Id::IdKt2, "Body-bias coefficient of kt1").initially(0.022),
        field<&M::ua1>("ua1", Id::IdUa1, "Temperature coefficient of ua").initially(4.31e-9),
        field<&M::ub1>("ub1", Id::IdUb1, "Temperature coefficient of ub").initially(-7.61e-18),
        field<&M::uc1, &M::uc1given>("uc1", Id::IdUc1, "Temperature coefficient of uc"),
        field<&M::ute>("ute", Id::IdUte, "Temperature exponent of mobility").initially(-1.5),
        field<&M::tnom, &M::tnomgiven>("tnom", Id::IdTnom, "Parameter measurement temperature"),
        field<&M::cgso, &M::cgsogiven>("cgso", Id::IdCgso, "Gate-source overlap capacitance per width"),
        field<&M::cgdo, &M::cgdogiven>("cgdo", Id::IdCgdo, "Gate-drain overlap capacitance per width"),
    };
}

// The overlaps of the lightly doped regions, the C-V model's and the noise.
template <class M, class Id> constexpr auto chargerows()
{
    // The load reads CGSL and CGDL with CKAPPA in the gate overlap charges. The noise reads EM,
    // where a positive EM adds the length modulation term; KF and AF, for NOIMOD other than 2 and
    // 3; and NOIF, as the scale of the floating body's shot noise at the source junction.
    return std::array {
        field<&M::cgsl>("cgsl", Id::IdCgsl, "Gate-source overlap capacitance of the lightly doped region"),
        field<&M::cgdl>("cgdl", Id::IdCgdl, "Gate-drain overlap capacitance of the lightly doped region"),
        field<&M::ckappa>("ckappa", Id::IdCkappa, "Coefficient of the lightly doped overlap capacitance")
            .initially(0.6),
        field<&M::cf, &M::cfgiven>("cf", Id::IdCf, "Fringing field capacitance"),
        field<&M::clc>("clc", Id::IdClc, "Vdsat parameter of the C-V model").initially(0.1e-7),
        field<&M::cle>("cle", Id::IdCle, "Vdsat exponent of the C-V model"),
        field<&M::dwc, &M::dwcgiven>("dwc", Id::IdDwc, "Width reduction of the C-V model"),
        field<&M::dlc, &M::dlcgiven>("dlc", Id::IdDlc, "Length reduction of the C-V model"),
        field<&M::noia, &M::noiagiven>("noia", Id::IdNoia, "First flicker noise parameter"),
        field<&M::noib, &M::noibgiven>("noib", Id::IdNoib, "Second flicker noise parameter"),
        field<&M::noic, &M::noicgiven>("noic", Id::IdNoic, "Third flicker noise parameter"),
        field<&M::em>("em", Id::IdEm, "Saturation field of the flicker noise").initially(4.1e7),
        field<&M::ef>("ef", Id::IdEf, "Frequency exponent of the flicker noise").initially(1.0),
        field<&M::af>("af", Id::IdAf, "Current exponent of the flicker noise").initially(1.0),
        field<&M::kf>("kf", Id::IdKf, "Flicker noise coefficient"),
        field<&M::noif>("noif", Id::IdNoif, "Floating body excess noise ideality").initially(1.0),
    };
}

// Concatrows joins the runs in this order: the lead rows, this card's DTOXCV, the temperature
// rows, and this card's film, thermal, diode-scaling and size-reduction rows. Then come the charge
// rows, and last this card's body contact, body resistance, substrate, gate current and halo rows.
inline constexpr auto plainrows = concatrows(leadrows<Model, PlainId>(),
    std::array {
        field<&Model::dtoxcv>("dtoxcv", IdDtoxcv, "Oxide thickness offset of the charges of CAPMOD 3"),
    },
    temperaturerows<Model, PlainId>(),
    std::array {
        field<&Model::xpart>("xpart", IdXpart, "Channel charge partitioning"),
        field<&Model::rsh>("rsh", IdRsh, "Source-drain sheet resistance"),
        field<&Model::prt>("prt", IdPrt, "Temperature coefficient of rdsw"),
        field<&Model::shmod>("shmod", IdShmod, "Self-heating model selector"),
        field<&Model::ddmod>("ddmod", IdDdmod, "Dynamic depletion model selector"),
        field<&Model::tbox>("tbox", IdTbox, "Buried oxide thickness").initially(3e-7),
        field<&Model::tsi>("tsi", IdTsi, "Silicon film thickness").initially(1e-7),
        field<&Model::xj, &Model::xjgiven>("xj", IdXj, "Junction depth"),
        field<&Model::rth0>("rth0", IdRth0, "Thermal resistance per width"),
        field<&Model::cth0>("cth0", IdCth0, "Thermal capacitance per width"),
        field<&Model::xbjt>("xbjt", IdXbjt, "Temperature exponent of the bipolar current").initially(1),
        field<&Model::xdif, &Model::xdifgiven>(
            "xdif", IdXdif, "Temperature exponent of the diffusion current"),
        field<&Model::xrec>("xrec", IdXrec, "Temperature exponent of the recombination current").initially(1),
        field<&Model::xtun>("xtun", IdXtun, "Temperature exponent of the tunnelling current"),
        field<&Model::pbswg>("pbswg", IdPbswg, "Gate-side body junction built-in potential").initially(0.7),
        field<&Model::mjswg>("mjswg", IdMjswg, "Gate-side body junction grading coefficient").initially(0.5),
        field<&Model::cjswg>("cjswg", IdCjswg, "Gate-side body junction capacitance per length")
            .initially(1e-10),
        field<&Model::lint>("lint", IdLint, "Length reduction"),
        field<&Model::ll>("ll", IdLl, "Length dependence of the length reduction"),
        field<&Model::llc>("llc", IdLlc, "Length dependence of the C-V length reduction"),
        field<&Model::lln>("lln", IdLln, "Length exponent of the length reduction").initially(1.0),
        field<&Model::lw>("lw", IdLw, "Width dependence of the length reduction"),
        field<&Model::lwc>("lwc", IdLwc, "Width dependence of the C-V length reduction"),
        field<&Model::lwn>("lwn", IdLwn, "Width exponent of the length reduction").initially(1.0),
        field<&Model::lwl>("lwl", IdLwl, "Area dependence of the length reduction"),
        field<&Model::lwlc>("lwlc", IdLwlc, "Area dependence of the C-V length reduction"),
        field<&Model::wint>("wint", IdWint, "Width reduction"),
        field<&Model::wl>("wl", IdWl, "Length dependence of the width reduction"),
        field<&Model::wlc>("wlc", IdWlc, "Length dependence of the C-V width reduction"),
        field<&Model::wln>("wln", IdWln, "Length exponent of the width reduction").initially(1.0),
        field<&Model::ww>("ww", IdWw, "Width dependence of the width reduction"),
        field<&Model::wwc>("wwc", IdWwc, "Width dependence of the C-V width reduction"),
        field<&Model::wwn>("wwn", IdWwn, "Width exponent of the width reduction").initially(1.0),
        field<&Model::wwl>("wwl", IdWwl, "Area dependence of the width reduction"),
        field<&Model::wwlc>("wwlc", IdWwlc, "Area dependence of the C-V width reduction"),
    },
    chargerows<Model, PlainId>(),
    std::array {
        field<&Model::dwbc>("dwbc", IdDwbc, "Width offset of a body contact edge"),
        field<&Model::tii>(
            "tii", IdTii, "Temperature coefficient of the impact ionisation saturation voltage"),
        field<&Model::ln>("ln", IdLn, "Electron or hole diffusion length").initially(2e-6),
        field<&Model::ldif0>("ldif0", IdLdif0, "Diffusion current length factor").initially(1.0),
        field<&Model::rbody>("rbody", IdRbody, "Intrinsic body sheet resistance"),
        field<&Model::rbsh>("rbsh", IdRbsh, "Extrinsic body sheet resistance"),
        field<&Model::cgeo>("cgeo", IdCgeo, "Gate to substrate overlap capacitance per length"),
        field<&Model::tt>("tt", IdTt, "Diffusion capacitance transit time").initially(1e-12),
        field<&Model::ndif>("ndif", IdNdif, "Power of the diffusion current length dependence")
            .initially(-1.0),
        field<&Model::csdmin, &Model::csdmingiven>(
            "csdmin", IdCsdmin, "Minimum source/drain to substrate capacitance per area"),
        field<&Model::asd>("asd", IdAsd, "Smoothing of the source/drain to substrate capacitance")
            .initially(0.3),
        field<&Model::csdesw>("csdesw", IdCsdesw, "Source/drain sidewall fringing capacitance per length"),
        field<&Model::ntrecf>("ntrecf", IdNtrecf, "Temperature coefficient of nrecf0"),
        field<&Model::ntrecr>("ntrecr", IdNtrecr, "Temperature coefficient of nrecr0"),
        field<&Model::dlcb>("dlcb", IdDlcb, "Length offset of the body charge"),
        field<&Model::fbody>("fbody", IdFbody, "Scale of the body charges").initially(1.0),
        field<&Model::tcjswg>("tcjswg", IdTcjswg, "Temperature coefficient of cjswg"),
        field<&Model::tpbswg>("tpbswg", IdTpbswg, "Temperature coefficient of pbswg"),
        field<&Model::dlbg>("dlbg", IdDlbg, "Length offset of the back gate charge"),
        field<&Model::igmod>("igmod", IdIgmod, "Gate current model selector"),
        field<&Model::toxqm, &Model::toxqmgiven>("toxqm", IdToxqm, "Oxide thickness of the gate current"),
        field<&Model::wth0>("wth0", IdWth0, "Width offset of the thermal network"),
        field<&Model::rhalo>("rhalo", IdRhalo, "Body halo sheet resistance").initially(1e15),
        field<&Model::ntox>("ntox", IdNtox, "Exponent of the oxide thickness of the gate current")
            .initially(1),
        field<&Model::toxref>("toxref", IdToxref, "Reference oxide thickness of the gate current")
            .initially(2.5e-9),
        field<&Model::ebg>("ebg", IdEbg, "Band gap of the valence band tunnelling").initially(1.2),
        field<&Model::vevb>("vevb", IdVevb, "Voltage scale of the valence band tunnelling").initially(0.075),
        field<&Model::alphagb1>("alphagb1", IdAlphagb1, "First gate current parameter in inversion")
            .initially(0.35),
        field<&Model::betagb1>("betagb1", IdBetagb1, "Second gate current parameter in inversion")
            .initially(0.03),
        field<&Model::vgb1>("vgb1", IdVgb1, "Third gate current parameter in inversion").initially(300),
        field<&Model::vecb>("vecb", IdVecb, "Voltage scale of the conduction band tunnelling")
            .initially(0.026),
        field<&Model::alphagb2>("alphagb2", IdAlphagb2, "First gate current parameter in accumulation")
            .initially(0.43),
        field<&Model::betagb2>("betagb2", IdBetagb2, "Second gate current parameter in accumulation")
            .initially(0.05),
        field<&Model::vgb2>("vgb2", IdVgb2, "Third gate current parameter in accumulation").initially(17),
        field<&Model::voxh>("voxh", IdVoxh, "Limit of the oxide voltage of the gate current").initially(5.0),
        field<&Model::deltavox>("deltavox", IdDeltavox, "Smoothing of the oxide voltage limit")
            .initially(0.005),
    });

// Binnedtable combines plainrows with one entry of four names per binned parameter (base, l, w and
// p prefixes, in Term order). The binned ids run from BinnedIds as 1000 + 4k + term over the index
// sequence of BinnedCount.
inline constexpr auto modelparameters
    = bsim::binnedtable<Model, plainrows, binnedrows, bsim::noextrarows<Model>>(
        BinnedIds, std::make_index_sequence<BinnedCount> {});

} // namespace nerith::b3soi
