/*
 * Declares the HICUM/L2 model card in three parts: an enumeration of parameter ids, a Model struct
 * that extends IFmodel with one member per value plus "given" flags, and a constexpr table tying
 * each name and id to a member, a unit and a default. A parameter set by name goes through
 * modelparameters into the Model. unsound and nonquasistatic then read the finished struct to
 * reject a card or to choose the device's extra nodes. Alias names take their own ids but reach
 * the same member as their main name.
 */
#pragma once

#include "engines/nerith/device.h"
#include "engines/nerith/devices/junction.h"
#include "engines/nerith/parameters.h"

// The model card of the HICUM level 2 bipolar transistor (bipolar level 8): its parameters with
// their defaults and aliases.

namespace nerith::hicum {

// Model parameter ids.
enum : int32_t {
    // Ids count up by one from 101 in declaration order, so putting an enumerator in the middle
    // renumbers every later id. Each table entry, aliases included, takes its own id from this
    // list.
    Npn = 101,
    // Npn and Pnp are flags: their entries call setpolarity with 1 and -1 and so write
    // Model::polarity. Polarity itself is bound as a reading that reports that value.
    Pnp,
    Polarity,
    // Tnom and Tref are two names for one value: both entries write Model::tnom and raise
    // tnomgiven.
    Tnom,
    Tref,
    // C10 and QP0 have defaults of 2e-30 and 2e-14, and unsound demands that each be finite and
    // above zero.
    C10,
    Qp0,
    Ich,
    Hf0,
    Hfe,
    Hfc,
    Hjei,
    // AHJEI has no default in the table. A nonzero AHJEI makes unsound require a positive RHJEI,
    // whose default of 1 satisfies it.
    Ahjei,
    Rhjei,
    Hjci,
    Ibeis,
    // Every ideality factor (MBEI, MREI, MBEP, MREP, MBCI, MBCX, MCF, MSF, MSC) must be finite and
    // above zero. The defaults of 1, and 2 for the recombination ones, pass.
    Mbei,
    Ireis,
    Mrei,
    Ibeps,
    Mbep,
    Ireps,
    Mrep,
    Mcf,
    // TBHREC is one of the time constants that unsound only requires to be finite and not
    // negative, so zero is allowed.
    Tbhrec,
    Ibcis,
    Mbci,
    Ibcxs,
    Mbcx,
    Ibets,
    Abet,
    Tunode,
    // FAVL is paired with favlgiven, so the model can tell an explicit value apart from an unset
    // one.
    Favl,
    Qavl,
    Kavl,
    Alfav,
    Alqav,
    Alkav,
    // The series resistances RBI0, RBX, RE, RCX and RSU may be zero. RCI0 must be above zero and
    // starts at 150.
    Rbi0,
    Rbx,
    Fgeo,
    Fdqr0,
    Fcrbi,
    Fqi,
    Re,
    Rcx,
    Itss,
    Msf,
    Iscs,
    Msc,
    Tsf,
    Rsu,
    Csu,
    Cjei0,
    // Built-in voltages VDEI, VDEP, VDCI, VDCX and VDS must be above zero. VDSP alone may be zero,
    // which its description calls a constant capacitance.
    Vdei,
    // The grading coefficients ZEI, ZEP, ZCI, ZCX, ZS and ZSP must lie strictly between 0 and 1.
    // Their defaults of 0.5 and 0.4 do.
    Zei,
    Ajei,
    // AljeiAlias, AljepAlias, FbcAlias, FbeAlias, AlhcAlias, CeoxAlias and CcoxAlias are second
    // names. Each table entry for one of them points at the same member as its main name and
    // repeats that name's default, so the two entries agree whichever is read.
    AljeiAlias,
    Cjep0,
    Vdep,
    Zep,
    Ajep,
    AljepAlias,
    Cjci0,
    Vdci,
    Zci,
    // Punch-through voltages VPTCI, VPTCX, VPTS and VPTSP default to 100 and must stay above zero.
    Vptci,
    Cjcx0,
    Vdcx,
    Zcx,
    Vptcx,
    Fbcpar,
    FbcAlias,
    Fbepar,
    FbeAlias,
    Cjs0,
    Vds,
    Zs,
    Vpts,
    Cscp0,
    Vdsp,
    Zsp,
    Vptsp,
    // T0 is paired with t0given. nonquasistatic builds the extra nodes only when T0 was given
    // explicitly and is above zero.
    T0,
    Dt0h,
    Tbvl,
    Tef0,
    Gtfe,
    Thcs,
    Ahc,
    AlhcAlias,
    Fthc,
    Rci0,
    // VLIM, DELCK and AHC must be above zero, while AICK and ACBAR may be zero. The defaults are
    // 0.5, 2, 0.1, 1e-3 and 0.01.
    Vlim,
    Vces,
    Vpt,
    Aick,
    Delck,
    Tr,
    Vcbar,
    Icbar,
    Acbar,
    Cbepar,
    CeoxAlias,
    Cbcpar,
    CcoxAlias,
    // ALQF and ALIT default to 0.167 and 0.333, so a card that sets neither still meets the
    // delay-factor condition of nonquasistatic. Setting both to zero switches the network off.
    Alqf,
    Alit,
    // FLNQS is an int. Any nonzero value turns the network on, subject to T0 and the delay
    // factors.
    Flnqs,
    Kf,
    Af,
    Cfbe,
    Flcono,
    Kfre,
    Afre,
    Latb,
    Latl,
    Vgb,
    Alt0,
    Kt0,
    Zetaci,
    Alvs,
    Alces,
    Zetarbi,
    Zetarbx,
    Zetarcx,
    Zetare,
    Zetacx,
    Vge,
    Vgc,
    Vgs,
    F1vg,
    F2vg,
    Zetact,
    Zetabet,
    Alb,
    Dvgbe,
    Zetahjei,
    Zetavgbe,
    // FLSH defaults to nothing in the table and is checked by unsound to be 0, 1 or 2.
    Flsh,
    // RTH is paired with rthgiven and may be zero but not negative. CTH must also be non-negative
    // and starts at 1e-12.
    Rth,
    Zetarth,
    Alrth,
    Cth,
    // FLCOMP is compared as a double: any value below 2.3 enables the network in nonquasistatic
    // even with FLNQS at 0.
    Flcomp,
    // The three safe-operating-area limits default to 1e99 and are bound to the vbe_max, vbc_max
    // and vce_max names.
    VbeMax,
    VbcMax,
    VceMax,
};

// A HICUM/L2 model. Temperatures are in degrees Celsius as given; TNOM (or TREF) defaults to the
// circuit's nominal temperature.
struct Model : IFmodel {
    // Starts as 1. Only the pnp flag entry, through setpolarity with -1, changes it.
    int32_t polarity = 1;
    // tnom has no in-class initializer, so read it only together with tnomgiven, which both the
    // tnom and tref entries raise.
    double tnom;
    bool tnomgiven = false;
    // These doubles have no in-class initializers and are reached through the modelparameters
    // entries. An alias entry writes the same member as its main name. unsound reads many of them
    // to decide whether the card is usable.
    double c10, qp0, ich, hf0, hfe, hfc, hjei, ahjei, rhjei, hjci, ibeis, mbei, ireis, mrei, ibeps, mbep,
        ireps, mrep, mcf, tbhrec, ibcis, mbci, ibcxs, mbcx, ibets, abet, favl, qavl, kavl, alfav, alqav,
        alkav, rbi0, rbx, fgeo, fdqr0, fcrbi, fqi, re, rcx, itss, msf, iscs, msc, tsf, rsu, csu, cjei0, vdei,
        zei, ajei, cjep0, vdep, zep, ajep, cjci0, vdci, zci, vptci, cjcx0, vdcx, zcx, vptcx, fbcpar, fbepar,
        cjs0, vds, zs, vpts, cscp0, vdsp, zsp, vptsp, t0, dt0h, tbvl, tef0, gtfe, thcs, ahc, fthc, rci0, vlim,
        vces, vpt, aick, delck, tr, vcbar, icbar, acbar, cbepar, cbcpar, alqf, alit, kf, af, kfre, afre, latb,
        latl, vgb, alt0, kt0, zetaci, alvs, alces, zetarbi, zetarbx, zetarcx, zetare, zetacx, vge, vgc, vgs,
        f1vg, f2vg, zetact, zetabet, alb, dvgbe, zetahjei, zetavgbe, rth, zetarth, alrth, cth, flcomp, vbemax,
        vbcmax, vcemax;
    // Kept as integers: FLSH is range-checked by unsound, FLNQS is tested against zero by
    // nonquasistatic, and TUNODE and CFBE start at 1 and -1.
    int32_t tunode, flnqs, cfbe, flcono, flsh;
    // Raised by the favl entry, which binds it next to Model::favl.
    bool favlgiven = false;
    // Raised by the t0 entry. nonquasistatic requires it, so a T0 left at its unset state never
    // builds the extra nodes.
    bool t0given = false;
    // Raised by the rth entry alongside Model::rth.
    bool rthgiven = false;
};

// Each entry binds one name to an id and, except for the flags and the reading, to a member, with
// optional unit and default. The npn and pnp entries are settable through setpolarity, and "type"
// is a read-only reading of polarity. Two entries share a member wherever a name has an alias, and
// tnom and tref also share the tnomgiven flag.
inline constexpr auto modelparameters = parametertable<Model>({
    settable<&setpolarity<Model, 1>>("npn", Npn, IF_FLAG, "NPN type device"),
    settable<&setpolarity<Model, -1>>("pnp", Pnp, IF_FLAG, "PNP type device"),
    reading<&Model::polarity>("type", Polarity, "NPN (1) or PNP (-1)"),
    field<&Model::tnom, &Model::tnomgiven>("tnom", Tnom, "Parameter measurement temperature").in("degC"),
    field<&Model::tnom, &Model::tnomgiven>("tref", Tref, "Parameter measurement temperature").in("degC"),
    field<&Model::c10>("c10", C10, "Transfer current constant (GICCR)").in("A2s").initially(2e-30),
    field<&Model::qp0>("qp0", Qp0, "Hole charge at zero bias").in("C").initially(2e-14),
    field<&Model::ich>("ich", Ich, "High-current correction of 2D and 3D effects (0: none)").in("A"),
    field<&Model::hf0>("hf0", Hf0, "Weight of the low-current minority charge").initially(1),
    field<&Model::hfe>("hfe", Hfe, "Weight of the emitter minority charge").initially(1),
    field<&Model::hfc>("hfc", Hfc, "Weight of the collector minority charge").initially(1),
    field<&Model::hjei>("hjei", Hjei, "Weight of the internal B-E depletion charge").initially(1),
    field<&Model::ahjei>("ahjei", Ahjei, "Slope of the B-E depletion charge weight with VBE"),
    field<&Model::rhjei>("rhjei", Rhjei, "Smoothing of the B-E depletion charge weight at high VBE")
        .initially(1),
    field<&Model::hjci>("hjci", Hjci, "Weight of the internal B-C depletion charge").initially(1),
    field<&Model::ibeis>("ibeis", Ibeis, "Internal B-E saturation current").in("A").initially(1e-18),
    field<&Model::mbei>("mbei", Mbei, "Internal B-E ideality factor").initially(1),
    field<&Model::ireis>("ireis", Ireis, "Internal B-E recombination saturation current").in("A"),
    field<&Model::mrei>("mrei", Mrei, "Internal B-E recombination ideality factor").initially(2),
    field<&Model::ibeps>("ibeps", Ibeps, "Peripheral B-E saturation current").in("A"),
    field<&Model::mbep>("mbep", Mbep, "Peripheral B-E ideality factor").initially(1),
    field<&Model::ireps>("ireps", Ireps, "Peripheral B-E recombination saturation current").in("A"),
    field<&Model::mrep>("mrep", Mrep, "Peripheral B-E recombination ideality factor").initially(2),
    field<&Model::mcf>("mcf", Mcf, "Transfer current ideality factor (III-V devices)").initially(1),
    field<&Model::tbhrec>("tbhrec", Tbhrec, "Recombination time of the base current at the B-C barrier")
        .in("s"),
    field<&Model::ibcis>("ibcis", Ibcis, "Internal B-C saturation current").in("A").initially(1e-16),
    field<&Model::mbci>("mbci", Mbci, "Internal B-C ideality factor").initially(1),
    field<&Model::ibcxs>("ibcxs", Ibcxs, "External B-C saturation current").in("A"),
    field<&Model::mbcx>("mbcx", Mbcx, "External B-C ideality factor").initially(1),
    field<&Model::ibets>("ibets", Ibets, "B-E tunnelling saturation current").in("A"),
    field<&Model::abet>("abet", Abet, "Exponent factor of the tunnelling current").initially(40),
    field<&Model::tunode>(
        "tunode", Tunode, "Base node of the tunnelling current (1: peripheral, 0: internal)")
        .initially(1),
    field<&Model::favl, &Model::favlgiven>("favl", Favl, "Avalanche current factor").in("1/V"),
    field<&Model::qavl>("qavl", Qavl, "Exponent factor of the avalanche current").in("C"),
    field<&Model::kavl>("kavl", Kavl, "Strong avalanche factor (0: off)"),
    field<&Model::alfav>("alfav", Alfav, "Relative temperature coefficient of FAVL").in("1/K"),
    field<&Model::alqav>("alqav", Alqav, "Relative temperature coefficient of QAVL").in("1/K"),
    field<&Model::alkav>("alkav", Alkav, "Relative temperature coefficient of KAVL").in("1/K"),
    field<&Model::rbi0>("rbi0", Rbi0, "Internal base resistance at zero bias").in("ohm"),
    field<&Model::rbx>("rbx", Rbx, "External base series resistance").in("ohm"),
    field<&Model::fgeo>("fgeo", Fgeo, "Geometry factor of the emitter current crowding").initially(0.6557),
    field<&Model::fdqr0>("fdqr0", Fdqr0, "Modulation of RBI by the B-E and B-C depletion layers"),
    field<&Model::fcrbi>("fcrbi", Fcrbi, "Share of the internal capacitance shunting RBI (lateral NQS)"),
    field<&Model::fqi>("fqi", Fqi, "Share of the minority charge inside the emitter").initially(1),
    field<&Model::re>("re", Re, "Emitter series resistance").in("ohm"),
    field<&Model::rcx>("rcx", Rcx, "External collector series resistance").in("ohm"),
    field<&Model::itss>("itss", Itss, "Substrate transistor transfer saturation current").in("A"),
    field<&Model::msf>("msf", Msf, "Substrate transfer current ideality factor").initially(1),
    field<&Model::iscs>("iscs", Iscs, "C-S diode saturation current").in("A"),
    field<&Model::msc>("msc", Msc, "C-S diode ideality factor").initially(1),
    field<&Model::tsf>("tsf", Tsf, "Forward transit time of the substrate transistor").in("s"),
    field<&Model::rsu>("rsu", Rsu, "Substrate series resistance").in("ohm"),
    field<&Model::csu>("csu", Csu, "Substrate shunt capacitance").in("F"),
    field<&Model::cjei0>("cjei0", Cjei0, "Internal B-E depletion capacitance at zero bias")
        .in("F")
        .initially(1e-20),
    field<&Model::vdei>("vdei", Vdei, "Internal B-E built-in voltage").in("V").initially(0.9),
    field<&Model::zei>("zei", Zei, "Internal B-E grading coefficient").initially(0.5),
    field<&Model::ajei>("ajei", Ajei, "Peak to zero-bias ratio of the internal B-E capacitance")
        .initially(2.5),
    field<&Model::ajei>("aljei", AljeiAlias, "Peak to zero-bias ratio of the internal B-E capacitance")
        .initially(2.5),
    field<&Model::cjep0>("cjep0", Cjep0, "Peripheral B-E depletion capacitance at zero bias")
        .in("F")
        .initially(1e-20),
    field<&Model::vdep>("vdep", Vdep, "Peripheral B-E built-in voltage").in("V").initially(0.9),
    field<&Model::zep>("zep", Zep, "Peripheral B-E grading coefficient").initially(0.5),
    field<&Model::ajep>("ajep", Ajep, "Peak to zero-bias ratio of the peripheral B-E capacitance")
        .initially(2.5),
    field<&Model::ajep>("aljep", AljepAlias, "Peak to zero-bias ratio of the peripheral B-E capacitance")
        .initially(2.5),
    field<&Model::cjci0>("cjci0", Cjci0, "Internal B-C depletion capacitance at zero bias")
        .in("F")
        .initially(1e-20),
    field<&Model::vdci>("vdci", Vdci, "Internal B-C built-in voltage").in("V").initially(0.7),
    field<&Model::zci>("zci", Zci, "Internal B-C grading coefficient").initially(0.4),
    field<&Model::vptci>("vptci", Vptci, "Internal B-C punch-through voltage").in("V").initially(100),
    field<&Model::cjcx0>("cjcx0", Cjcx0, "External B-C depletion capacitance at zero bias")
        .in("F")
        .initially(1e-20),
    field<&Model::vdcx>("vdcx", Vdcx, "External B-C built-in voltage").in("V").initially(0.7),
    field<&Model::zcx>("zcx", Zcx, "External B-C grading coefficient").initially(0.4),
    field<&Model::vptcx>("vptcx", Vptcx, "External B-C punch-through voltage").in("V").initially(100),
    field<&Model::fbcpar>("fbcpar", Fbcpar, "Partition of the parasitic B-C capacitance"),
    field<&Model::fbcpar>("fbc", FbcAlias, "Partition of the parasitic B-C capacitance"),
    field<&Model::fbepar>("fbepar", Fbepar, "Partition of the parasitic B-E capacitance").initially(1),
    field<&Model::fbepar>("fbe", FbeAlias, "Partition of the parasitic B-E capacitance").initially(1),
    field<&Model::cjs0>("cjs0", Cjs0, "C-S depletion capacitance at zero bias").in("F"),
    field<&Model::vds>("vds", Vds, "C-S built-in voltage").in("V").initially(0.6),
    field<&Model::zs>("zs", Zs, "C-S grading coefficient").initially(0.5),
    field<&Model::vpts>("vpts", Vpts, "C-S punch-through voltage").in("V").initially(100),
    field<&Model::cscp0>("cscp0", Cscp0, "Perimeter S-C depletion capacitance at zero bias").in("F"),
    field<&Model::vdsp>("vdsp", Vdsp, "Perimeter S-C built-in voltage (0: a constant capacitance)")
        .in("V")
        .initially(0.6),
    field<&Model::zsp>("zsp", Zsp, "Perimeter S-C grading coefficient").initially(0.5),
    field<&Model::vptsp>("vptsp", Vptsp, "Perimeter S-C punch-through voltage").in("V").initially(100),
    field<&Model::t0, &Model::t0given>("t0", T0, "Forward transit time at low current and VBC = 0").in("s"),
    field<&Model::dt0h>("dt0h", Dt0h, "Transit time change by the base and B-C layer width modulation")
        .in("s"),
    field<&Model::tbvl>("tbvl", Tbvl, "Transit time of the carrier jam at low VCE").in("s"),
    field<&Model::tef0>("tef0", Tef0, "Storage time of the neutral emitter").in("s"),
    field<&Model::gtfe>("gtfe", Gtfe, "Exponent of the current dependence of TEF0").initially(1),
    field<&Model::thcs>("thcs", Thcs, "Saturation time at high current density").in("s"),
    field<&Model::ahc>(
        "ahc", Ahc, "Smoothing of the current dependence of the base and collector transit time")
        .initially(0.1),
    field<&Model::ahc>(
        "alhc", AlhcAlias, "Smoothing of the current dependence of the base and collector transit time")
        .initially(0.1),
    field<&Model::fthc>("fthc", Fthc, "Partition between the base and collector transit time"),
    field<&Model::rci0>("rci0", Rci0, "Internal collector resistance at low field").in("ohm").initially(150),
    field<&Model::vlim>("vlim", Vlim, "Voltage between the ohmic and the velocity saturation regime")
        .in("V")
        .initially(0.5),
    field<&Model::vces>("vces", Vces, "Internal C-E saturation voltage").in("V").initially(0.1),
    field<&Model::vpt>("vpt", Vpt, "Collector punch-through voltage").in("V").initially(100),
    field<&Model::aick>("aick", Aick, "Smoothing of ICK").initially(1e-3),
    field<&Model::delck>("delck", Delck, "Fitting factor of the critical current").initially(2),
    field<&Model::tr>("tr", Tr, "Storage time of inverse operation").in("s"),
    field<&Model::vcbar>("vcbar", Vcbar, "Barrier voltage").in("V"),
    field<&Model::icbar>("icbar", Icbar, "Barrier current normalisation").in("A"),
    field<&Model::acbar>("acbar", Acbar, "Smoothing of the barrier voltage").initially(0.01),
    field<&Model::cbepar>("cbepar", Cbepar, "Total parasitic B-E capacitance").in("F"),
    field<&Model::cbepar>("ceox", CeoxAlias, "Total parasitic B-E capacitance").in("F"),
    field<&Model::cbcpar>("cbcpar", Cbcpar, "Total parasitic B-C capacitance").in("F"),
    field<&Model::cbcpar>("ccox", CcoxAlias, "Total parasitic B-C capacitance").in("F"),
    field<&Model::alqf>("alqf", Alqf, "Delay factor of the minority charge (vertical NQS)").initially(0.167),
    field<&Model::alit>("alit", Alit, "Delay factor of the transfer current (vertical NQS)").initially(0.333),
    field<&Model::flnqs>("flnqs", Flnqs, "Vertical NQS effect (1: on)"),
    field<&Model::kf>("kf", Kf, "Flicker noise coefficient"),
    field<&Model::af>("af", Af, "Flicker noise exponent").initially(2),
    field<&Model::cfbe>("cfbe", Cfbe, "Node of the flicker noise source (-1: internal base, -2: peripheral)")
        .initially(-1),
    field<&Model::flcono>("flcono", Flcono, "Correlated noise (1: on)"),
    field<&Model::kfre>("kfre", Kfre, "Flicker noise coefficient of the emitter resistance"),
    field<&Model::afre>("afre", Afre, "Flicker noise exponent of the emitter resistance").initially(2),
    field<&Model::latb>("latb", Latb, "Collector minority charge scaling along the emitter width"),
    field<&Model::latl>("latl", Latl, "Collector minority charge scaling along the emitter length"),
    field<&Model::vgb>("vgb", Vgb, "Bandgap voltage at 0 K").in("V").initially(1.17),
    field<&Model::alt0>("alt0", Alt0, "First order temperature coefficient of T0").in("1/K"),
    field<&Model::kt0>("kt0", Kt0, "Second order temperature coefficient of T0").in("1/K2"),
    field<&Model::zetaci>("zetaci", Zetaci, "Temperature exponent of RCI0"),
    field<&Model::alvs>("alvs", Alvs, "Relative temperature coefficient of the saturation drift velocity")
        .in("1/K"),
    field<&Model::alces>("alces", Alces, "Relative temperature coefficient of VCES").in("1/K"),
    field<&Model::zetarbi>("zetarbi", Zetarbi, "Temperature exponent of RBI0"),
    field<&Model::zetarbx>("zetarbx", Zetarbx, "Temperature exponent of RBX"),
    field<&Model::zetarcx>("zetarcx", Zetarcx, "Temperature exponent of RCX"),
    field<&Model::zetare>("zetare", Zetare, "Temperature exponent of RE"),
    field<&Model::zetacx>(
        "zetacx", Zetacx, "Temperature exponent of the mobility in the substrate transit time")
        .initially(1),
    field<&Model::vge>("vge", Vge, "Effective emitter bandgap voltage").in("V").initially(1.17),
    field<&Model::vgc>("vgc", Vgc, "Effective collector bandgap voltage").in("V").initially(1.17),
    field<&Model::vgs>("vgs", Vgs, "Effective substrate bandgap voltage").in("V").initially(1.17),
    field<&Model::f1vg>("f1vg", F1vg, "First coefficient of the bandgap's temperature dependence")
        .in("V/K")
        .initially(-1.02377e-4),
    field<&Model::f2vg>("f2vg", F2vg, "Second coefficient of the bandgap's temperature dependence")
        .in("V/K")
        .initially(4.3215e-4),
    field<&Model::zetact>("zetact", Zetact, "Temperature exponent of the transfer current").initially(3),
    field<&Model::zetabet>("zetabet", Zetabet, "Temperature exponent of the B-E junction current")
        .initially(3.5),
    field<&Model::alb>("alb", Alb, "Relative temperature coefficient of the forward gain (version 2.1)")
        .in("1/K"),
    field<&Model::dvgbe>("dvgbe", Dvgbe, "Bandgap difference between base and B-E junction").in("V"),
    field<&Model::zetahjei>("zetahjei", Zetahjei, "Temperature exponent of AHJEI").initially(1),
    field<&Model::zetavgbe>("zetavgbe", Zetavgbe, "Temperature exponent of HJEI0").initially(1),
    field<&Model::flsh>("flsh", Flsh, "Self-heating (1: transfer current, 2: all currents)"),
    field<&Model::rth, &Model::rthgiven>("rth", Rth, "Thermal resistance").in("K/W"),
    field<&Model::zetarth>("zetarth", Zetarth, "Temperature exponent of RTH"),
    field<&Model::alrth>("alrth", Alrth, "First order temperature coefficient of RTH").in("1/K"),
    field<&Model::cth>("cth", Cth, "Thermal capacitance").in("Ws/K").initially(1e-12),
    field<&Model::flcomp>("flcomp", Flcomp, "Compatibility with version 2.1 (below 2.3)"),
    field<&Model::vbemax>("vbe_max", VbeMax, "Largest B-E voltage (safe operating area)")
        .in("V")
        .initially(1e99),
    field<&Model::vbcmax>("vbc_max", VbcMax, "Largest B-C voltage (safe operating area)")
        .in("V")
        .initially(1e99),
    field<&Model::vcemax>("vce_max", VceMax, "Largest C-E voltage (safe operating area)")
        .in("V")
        .initially(1e99),
});
// The first parameter of the model the equations cannot take, named; null when none.
const char* unsound(const Model& m);

// Whether the vertical non-quasi-static network (nodes xf, xf1, xf2) is built for the model.
bool nonquasistatic(const Model& m);

} // namespace nerith::hicum
