#pragma once

// The rows the BSIM family's parameter tables share, each group a list of
// row(Name, "keyword", "description", "unit", default) in the order the models hold them. A model
// spells a group once in its enumeration of parameters (BSIM_NAME) and once in its table
// (BSIM_BINNED for size-dependent values, BSIM_PLAIN for the others), so that the two stay aligned.

#define BSIM_NAME(name, keyword, description, unit, initial) name,
#define BSIM_BINNED(name, keyword, description, unit, initial)                                               \
    { { keyword, "l" keyword, "w" keyword, "p" keyword }, description, unit, initial },
#define BSIM_PLAIN(name, keyword, description, unit, initial) { { keyword }, description, unit, initial },

// The lists are data: one row a line, as clang-format would not keep them.
// clang-format off

// The subthreshold swing: every level.
#define BSIM_ROWS_SWING(row) \
    row(Cdsc, "cdsc", "Drain/source to channel coupling capacitance", "F/m2", 2.4e-4) \
    row(Cdscb, "cdscb", "Body-bias dependence of cdsc", "F/Vm2", 0) \
    row(Cdscd, "cdscd", "Drain-bias dependence of cdsc", "F/Vm2", 0) \
    row(Cit, "cit", "Interface trap capacitance", "F/m2", 0) \
    row(Nfactor, "nfactor", "Subthreshold swing factor", "", 1)

// The bulk charge and the non-saturation factors: every level.
#define BSIM_ROWS_BULKSAT(row) \
    row(A0, "a0", "Non-uniform depletion width effect coefficient", "", 1) \
    row(Ags, "ags", "Gate bias coefficient of Abulk", "1/V", 0) \
    row(A1, "a1", "First non-saturation factor", "1/V", 0) \
    row(A2, "a2", "Second non-saturation factor", "", 1)

// The head of the bulk levels (BSIM3, BSIM4) up to the substrate doping.
#define BSIM_ROWS_CHANNEL(row) \
    BSIM_ROWS_SWING(row) \
    row(Xj, "xj", "Source/drain junction depth", "m", 1.5e-7) \
    row(Vsat, "vsat", "Saturation velocity at tnom", "m/s", 8e4) \
    row(At, "at", "Temperature coefficient of vsat", "m/s", 3.3e4) \
    BSIM_ROWS_BULKSAT(row) \
    row(Keta, "keta", "Body-bias coefficient of the bulk charge effect", "1/V", -0.047) \
    row(Nsub, "nsub", "Substrate doping concentration", "1/cm3", 6e16)

// The threshold's temperature terms: BSIM3, BSIM4 and the SOI level 10.
#define BSIM_ROWS_THRESHOLDTEMPERATURE(row) \
    row(Kt1, "kt1", "Temperature coefficient of the threshold", "V", -0.11) \
    row(Kt1l, "kt1l", "Length dependence of kt1", "Vm", 0) \
    row(Kt2, "kt2", "Body-bias coefficient of kt1", "", 0.022)

// The body effect and narrow width of BSIM3 and BSIM4.
#define BSIM_ROWS_BODYEFFECT(row) \
    row(Ngate, "ngate", "Poly-gate doping concentration", "1/cm3", 0) \
    row(Gamma1, "gamma1", "Body effect coefficient near the interface", "V^0.5", 0) \
    row(Gamma2, "gamma2", "Body effect coefficient in the bulk", "V^0.5", 0) \
    row(Vbx, "vbx", "Body bias at which the depletion width equals xt", "V", 0) \
    row(Vbm, "vbm", "Largest body bias", "V", -3) \
    row(Xt, "xt", "Doping depth", "m", 1.55e-7) \
    row(K1, "k1", "First order body effect coefficient", "V^0.5", 0) \
    BSIM_ROWS_THRESHOLDTEMPERATURE(row) \
    row(K2, "k2", "Second order body effect coefficient", "", 0) \
    row(K3, "k3", "Narrow width effect coefficient", "", 80) \
    row(K3b, "k3b", "Body effect coefficient of k3", "1/V", 0) \
    row(W0, "w0", "Narrow width effect parameter", "m", 2.5e-6)

// The threshold's short-channel and narrow-width terms: every level.
#define BSIM_ROWS_SHORTCHANNEL(row) \
    row(Dvt0, "dvt0", "Short channel effect coefficient 0", "", 2.2) \
    row(Dvt1, "dvt1", "Short channel effect coefficient 1", "", 0.53) \
    row(Dvt2, "dvt2", "Short channel effect coefficient 2", "1/V", -0.032) \
    row(Dvt0w, "dvt0w", "Narrow width effect coefficient 0", "1/m", 0) \
    row(Dvt1w, "dvt1w", "Narrow width effect coefficient 1", "1/m", 5.3e6) \
    row(Dvt2w, "dvt2w", "Narrow width effect coefficient 2", "1/V", -0.032) \
    row(Drout, "drout", "Length dependence of DIBL's output resistance", "", 0.56)

// The short-channel terms with dsub and vth0: BSIM3, BSIM4 and the SOI level 57.
#define BSIM_ROWS_THRESHOLD(row) \
    BSIM_ROWS_SHORTCHANNEL(row) \
    row(Dsub, "dsub", "Length dependence of DIBL in subthreshold", "", 0) \
    row(Vth0, "vth0", "Threshold voltage at zero body bias", "V", 0)

// The mobility's gate dependence with its temperature terms: BSIM3 and the SOI level 10.
#define BSIM_ROWS_MOBILITY(row) \
    row(Ua, "ua", "First order mobility degradation coefficient", "m/V", 2.25e-9) \
    row(Ua1, "ua1", "Temperature coefficient of ua", "m/V", 4.31e-9) \
    row(Ub, "ub", "Second order mobility degradation coefficient", "(m/V)^2", 5.87e-19) \
    row(Ub1, "ub1", "Temperature coefficient of ub", "(m/V)^2", -7.61e-18)

// The output resistance's barrier lowering: every level.
#define BSIM_ROWS_DIBL(row) \
    row(Eta0, "eta0", "DIBL coefficient in subthreshold", "", 0.08) \
    row(Etab, "etab", "Body-bias coefficient of eta0", "1/V", -0.07) \
    row(Pclm, "pclm", "Channel length modulation coefficient", "", 1.3) \
    row(Pdiblc1, "pdiblc1", "First drain-induced barrier lowering coefficient of the output resistance", \
        "", 0.39) \
    row(Pdiblc2, "pdiblc2", "Second drain-induced barrier lowering coefficient of the output resistance", \
        "", 0.0086) \
    row(Pdiblcb, "pdiblcb", "Body effect on the output resistance's barrier lowering", "1/V", 0)

// The series resistance's body and temperature terms, then the barrier lowering: BSIM3, BSIM4
// and the SOI level 10.
#define BSIM_ROWS_RESISTANCEDIBL(row) \
    row(Prwb, "prwb", "Body effect on the series resistance", "1/V^0.5", 0) \
    row(Prt, "prt", "Temperature coefficient of the series resistance", "ohm um", 0) \
    BSIM_ROWS_DIBL(row)

// The substrate current body effect of BSIM3 and BSIM4.
#define BSIM_ROWS_SUBSTRATECURRENT(row) \
    row(Pscbe1, "pscbe1", "First substrate current induced body effect coefficient", "V/m", 4.24e8) \
    row(Pscbe2, "pscbe2", "Second substrate current induced body effect coefficient", "m/V", 1e-5) \
    row(Pvag, "pvag", "Gate dependence of the output resistance", "", 0)

// The effective width's bias terms: every level.
#define BSIM_ROWS_WIDTHBIAS(row) \
    row(Wr, "wr", "Width dependence of the series resistance", "", 1) \
    row(Dwg, "dwg", "Gate bias dependence of the width", "m/V", 0) \
    row(Dwb, "dwb", "Body bias dependence of the width", "m/V^0.5", 0) \
    row(B0, "b0", "Width dependence of the bulk charge effect", "m", 0) \
    row(B1, "b1", "Width offset of the bulk charge effect", "m", 0)

// The width bias terms, then the light-doped overlaps: BSIM3, BSIM4 and the SOI level 10.
#define BSIM_ROWS_WIDTHOVERLAP(row) \
    BSIM_ROWS_WIDTHBIAS(row) \
    row(Cgsl, "cgsl", "Light-doped source-gate overlap capacitance", "F/m", 0) \
    row(Cgdl, "cgdl", "Light-doped drain-gate overlap capacitance", "F/m", 0)

// The fringe and short-channel C-V terms, then impact ionisation: BSIM3 and BSIM4.
#define BSIM_ROWS_FRINGEIMPACT(row) \
    row(Cf, "cf", "Fringe capacitance", "F/m", 0) \
    row(Clc, "clc", "Vdsat parameter of the charges", "m", 1e-7) \
    row(Cle, "cle", "Vdsat exponent of the charges", "", 0.6) \
    row(Alpha0, "alpha0", "First impact ionisation coefficient", "Am/V", 0) \
    row(Alpha1, "alpha1", "Length dependence of the impact ionisation", "A/V", 0)

// The charge centroid: BSIM3, BSIM4 and the SOI level 10.
#define BSIM_ROWS_CENTROID(row) \
    row(Acde, "acde", "Exponential coefficient of the charge centroid's distance", "m/V", 1) \
    row(Moin, "moin", "Coefficient of the surface potential's gate dependence", "", 15) \
    row(Noff, "noff", "Swing factor of the charges' effective gate drive", "", 1)

// The charges' flat band and gate drive of BSIM3 and BSIM4.
#define BSIM_ROWS_CVFLATBAND(row) \
    row(Vfbcv, "vfbcv", "Flat band voltage of the charges of capmod 0", "V", -1) \
    row(Vfb, "vfb", "Flat band voltage", "V", 0) \
    BSIM_ROWS_CENTROID(row) \
    row(Voffcv, "voffcv", "Threshold offset of the charges' effective gate drive", "V", 0)

// The pocket devices' drain-induced threshold shift: BSIM4 and the SOI level 10.
#define BSIM_ROWS_DVTP(row) \
    row(Dvtp0, "dvtp0", "First parameter of the drain-induced threshold shift of pocket devices", "m", 0) \
    row(Dvtp1, "dvtp1", "Second parameter of the drain-induced threshold shift of pocket devices", \
        "1/V", 0) \
    row(Dvtp2, "dvtp2", "First parameter of the threshold shift by drain-induced threshold shift", "V", 0) \
    row(Dvtp3, "dvtp3", "Length exponent of the threshold shift by drain-induced threshold shift", "", 0) \
    row(Dvtp4, "dvtp4", "Drain bias coefficient of the threshold shift by drain-induced threshold shift", \
        "1/V", 0)

// The drain's gate-induced leakage: BSIM4 and the SOI level 10.
#define BSIM_ROWS_GIDL(row) \
    row(Agidl, "agidl", "Pre-exponential coefficient of the drain's gate-induced leakage", "1/ohm", 0) \
    row(Bgidl, "bgidl", "Exponential coefficient of the drain's gate-induced leakage", "V/m", 2.3e9) \
    row(Cgidl, "cgidl", "Body bias coefficient of the drain's gate-induced leakage", "V^3", 0.5) \
    row(Rgidl, "rgidl", "Gate bias coefficient of the drain's gate-induced leakage", "", 1) \
    row(Kgidl, "kgidl", "Body bias exponent of the drain's gate-induced leakage", "V", 0)

// The k1 width terms and the impact ionisation of the SOI levels 10 and 57.
#define BSIM_ROWS_SOIIMPACT(row) \
    row(K1w1, "k1w1", "First width coefficient of k1", "m", 0) \
    row(K1w2, "k1w2", "Second width coefficient of k1", "m", 0) \
    row(Ketas, "ketas", "Surface potential adjustment of the bulk charge effect", "V", 0) \
    row(Beta0, "beta0", "First drain-bias coefficient of the impact ionisation", "1/V", 0) \
    row(Beta1, "beta1", "Second drain-bias coefficient of the impact ionisation", "", 0) \
    row(Beta2, "beta2", "Third drain-bias coefficient of the impact ionisation", "V", 0.1) \
    row(Vdsatii0, "vdsatii0", "Nominal drain saturation voltage of the impact ionisation", "V", 0.9) \
    row(Lii, "lii", "Channel length coefficient of the impact ionisation", "", 0) \
    row(Sii0, "sii0", "First gate-bias coefficient of the impact ionisation", "1/V", 0.5) \
    row(Sii1, "sii1", "Second gate-bias coefficient of the impact ionisation", "1/V", 0.1) \
    row(Sii2, "sii2", "Third gate-bias coefficient of the impact ionisation", "1/V", 0) \
    row(Siid, "siid", "Drain-bias coefficient of the impact ionisation", "1/V", 0) \
    row(Fbjtii, "fbjtii", "Fraction of the parasitic bipolar current in the impact ionisation", "", 0)

// The parasitic bipolar of the SOI levels 10 and 57.
#define BSIM_ROWS_SOIBIPOLAR(row) \
    row(Nbjt, "nbjt", "Power of the parasitic bipolar's base transport", "", 1) \
    row(Lbjt0, "lbjt0", "Reference base width of the parasitic bipolar", "m", 2e-7) \
    row(Vabjt, "vabjt", "Early voltage of the parasitic bipolar", "V", 10) \
    row(Aely, "aely", "Channel length dependency of the Early voltage", "V/m", 0) \
    row(Ahli, "ahli", "High-level injection coefficient of the source side", "", 0)

// The length reduction (plain values): BSIM4 and the SOI level 10.
#define BSIM_ROWS_LENGTHOFFSET(row) \
    row(Lint, "lint", "Length reduction", "m", 0) \
    row(Ll, "ll", "Length dependence of the length reduction", "m^lln", 0) \
    row(Llc, "llc", "Length dependence of the C-V length reduction", "m^lln", 0) \
    row(Lln, "lln", "Length exponent of the length reduction", "", 1) \
    row(Lw, "lw", "Width dependence of the length reduction", "m^lwn", 0) \
    row(Lwc, "lwc", "Width dependence of the C-V length reduction", "m^lwn", 0) \
    row(Lwn, "lwn", "Width exponent of the length reduction", "", 1) \
    row(Lwl, "lwl", "Area dependence of the length reduction", "", 0) \
    row(Lwlc, "lwlc", "Area dependence of the C-V length reduction", "", 0)

// The width reduction (plain values): BSIM4 and the SOI level 10.
#define BSIM_ROWS_WIDTHOFFSET(row) \
    row(Wint, "wint", "Width reduction", "m", 0) \
    row(Wl, "wl", "Length dependence of the width reduction", "m^wln", 0) \
    row(Wlc, "wlc", "Length dependence of the C-V width reduction", "m^wln", 0) \
    row(Wln, "wln", "Length exponent of the width reduction", "", 1) \
    row(Ww, "ww", "Width dependence of the width reduction", "m^wwn", 0) \
    row(Wwc, "wwc", "Width dependence of the C-V width reduction", "m^wwn", 0) \
    row(Wwn, "wwn", "Width exponent of the width reduction", "", 1) \
    row(Wwl, "wwl", "Area dependence of the width reduction", "", 0) \
    row(Wwlc, "wwlc", "Area dependence of the C-V width reduction", "", 0)

// The flicker noise (plain values): BSIM4 and the SOI level 10.
#define BSIM_ROWS_FLICKER(row) \
    row(Em, "em", "Saturation field of the flicker noise", "V/m", 4.1e7) \
    row(Ef, "ef", "Frequency exponent of the flicker noise", "", 1) \
    row(Af, "af", "Current exponent of the flicker noise", "", 1) \
    row(Kf, "kf", "Flicker noise coefficient", "", 0)

// The substrate's permittivity and band gap (plain values): BSIM4 and the SOI level 10.
#define BSIM_ROWS_SUBSTRATEBAND(row) \
    row(Epsrsub, "epsrsub", "Relative permittivity of the substrate", "", 11.7) \
    row(Ni0sub, "ni0sub", "Intrinsic carrier density of the substrate at 300.15 K", "1/cm3", 1.45e10) \
    row(Bg0sub, "bg0sub", "Band gap of the substrate at 0 K", "eV", 1.16) \
    row(Tbgasub, "tbgasub", "First temperature coefficient of the band gap", "eV/K", 7.02e-4) \
    row(Tbgbsub, "tbgbsub", "Second temperature coefficient of the band gap", "K", 1108)

// The stress effect (plain values): BSIM4 and the SOI level 10.
#define BSIM_ROWS_STRESS(row) \
    row(Saref, "saref", "Reference distance of one side's diffusion edge to the poly", "m", 1e-6) \
    row(Sbref, "sbref", "Reference distance of the other side's diffusion edge to the poly", "m", 1e-6) \
    row(Wlod, "wlod", "Width offset of the stress", "m", 0) \
    row(Ku0, "ku0", "Mobility degradation by the stress", "m", 0) \
    row(Kvsat, "kvsat", "Saturation velocity degradation by the stress", "m", 0) \
    row(Kvth0, "kvth0", "Threshold shift by the stress", "Vm", 0) \
    row(Tku0, "tku0", "Temperature coefficient of ku0", "", 0) \
    row(Llodku0, "llodku0", "Length exponent of ku0", "", 0) \
    row(Wlodku0, "wlodku0", "Width exponent of ku0", "", 0) \
    row(Llodvth, "llodvth", "Length exponent of kvth0", "", 0) \
    row(Wlodvth, "wlodvth", "Width exponent of kvth0", "", 0) \
    row(Lku0, "lku0", "Length dependence of ku0", "", 0) \
    row(Wku0, "wku0", "Width dependence of ku0", "", 0) \
    row(Pku0, "pku0", "Product dependence of ku0", "", 0) \
    row(Lkvth0, "lkvth0", "Length dependence of kvth0", "", 0) \
    row(Wkvth0, "wkvth0", "Width dependence of kvth0", "", 0) \
    row(Pkvth0, "pkvth0", "Product dependence of kvth0", "", 0) \
    row(Stk2, "stk2", "k2 shift by the stress", "m", 0) \
    row(Lodk2, "lodk2", "Exponent of the stress's k2 shift", "", 1) \
    row(Steta0, "steta0", "eta0 shift by the stress", "m", 0) \
    row(Lodeta0, "lodeta0", "Exponent of the stress's eta0 shift", "", 1)

// The safe operating area's limits (plain values): BSIM4 and the SOI level 10.
#define BSIM_ROWS_SAFEAREA(row) \
    row(VgsMax, "vgs_max", "Largest gate-source voltage of the safe operating area", "V", 1e99) \
    row(VgdMax, "vgd_max", "Largest gate-drain voltage of the safe operating area", "V", 1e99) \
    row(VgbMax, "vgb_max", "Largest gate-bulk voltage of the safe operating area", "V", 1e99) \
    row(VdsMax, "vds_max", "Largest drain-source voltage of the safe operating area", "V", 1e99) \
    row(VbsMax, "vbs_max", "Largest bulk-source voltage of the safe operating area", "V", 1e99) \
    row(VbdMax, "vbd_max", "Largest bulk-drain voltage of the safe operating area", "V", 1e99) \
    row(VgsrMax, "vgsr_max", "Largest reverse gate-source voltage of the safe operating area", "V", 1e99) \
    row(VgdrMax, "vgdr_max", "Largest reverse gate-drain voltage of the safe operating area", "V", 1e99) \
    row(VgbrMax, "vgbr_max", "Largest reverse gate-bulk voltage of the safe operating area", "V", 1e99) \
    row(VbsrMax, "vbsr_max", "Largest reverse bulk-source voltage of the safe operating area", "V", 1e99) \
    row(VbdrMax, "vbdr_max", "Largest reverse bulk-drain voltage of the safe operating area", "V", 1e99)

// clang-format on
