/*
 * Declares the VDMOS model card: an integer id for each keyword, the Model struct that holds the
 * card's values, and the table that binds each keyword to its field, unit, description and
 * default. The alias keywords vth0, vtotc and bex have their own ids but write the same field as
 * their main name. Some fields are paired with a `given` flag, which lets the device code tell a
 * value that was set from one left at its default. These flags switch quasi-saturation, breakdown,
 * the RDS shunt, self-heating, the RD temperature law and PD_MAX derating on or off.
 */
#pragma once

#include "engines/nerith/device.h"
#include "engines/nerith/devices/junction.h"
#include "engines/nerith/parameters.h"

// The model card of the vertical power MOSFET: its parameters with their defaults and aliases.

namespace nerith::vdmos {

// Model parameter ids.
constexpr int32_t Nchan = 101;
// NCHAN sets `polarity` to 1 and PCHAN sets it to -1; neither keyword stores a value of its own.
constexpr int32_t Pchan = 102;
constexpr int32_t Vto = 103;
// VTH0 writes VTO's field, so the threshold has two names and two ids.
constexpr int32_t VtoAlias = 104;
constexpr int32_t Kp = 105;
constexpr int32_t Phi = 106;
constexpr int32_t Lambda = 107;
constexpr int32_t Theta = 108;
constexpr int32_t Rd = 109;
constexpr int32_t Rs = 110;
constexpr int32_t Rg = 111;
constexpr int32_t Tnom = 112;
constexpr int32_t Kf = 113;
constexpr int32_t Af = 114;
// Quasi-saturation needs both RQ and VQ; if either is missing, the temperature code leaves rq at 0
// and RD stays constant.
constexpr int32_t Rq = 115;
constexpr int32_t Vq = 116;
constexpr int32_t Mtriode = 117;
constexpr int32_t Tcvth = 118;
// VTOTC and BEX, like VTH0, are second names for TCVTH's and MU's fields.
constexpr int32_t TcvthAlias = 119;
constexpr int32_t Mu = 120;
constexpr int32_t MuAlias = 121;
constexpr int32_t Texp0 = 122;
constexpr int32_t Texp1 = 123;
constexpr int32_t Trd1 = 124;
constexpr int32_t Trd2 = 125;
constexpr int32_t Trg1 = 126;
constexpr int32_t Trg2 = 127;
constexpr int32_t Trs1 = 128;
constexpr int32_t Trs2 = 129;
constexpr int32_t Trb1 = 130;
constexpr int32_t Trb2 = 131;
constexpr int32_t Subshift = 132;
constexpr int32_t Ksubthres = 133;
constexpr int32_t Tksubthres1 = 134;
constexpr int32_t Tksubthres2 = 135;
// The body diode breaks down only when BV is given; the sign of BV is dropped and IBV is scaled by
// M.
constexpr int32_t Bv = 136;
constexpr int32_t Ibv = 137;
constexpr int32_t Nbv = 138;
// Without RDS, or with RDS not positive, the device keeps a 1e-15 S drain-source leakage in place
// of the shunt.
constexpr int32_t Rds = 139;
constexpr int32_t Rb = 140;
constexpr int32_t N = 141;
constexpr int32_t Tt = 142;
constexpr int32_t Eg = 143;
constexpr int32_t Xti = 144;
constexpr int32_t Is = 145;
constexpr int32_t Vj = 146;
constexpr int32_t Cjo = 147;
constexpr int32_t Mj = 148;
// At check time, FC above 0.95 and EG below 0.1 are clamped, with one warning per model.
constexpr int32_t Fc = 149;
constexpr int32_t Cgdmin = 150;
constexpr int32_t Cgdmax = 151;
constexpr int32_t A = 152;
constexpr int32_t CgsModel = 153;
// Self-heating needs RTHJC given as well as the instance's THERMAL flag; the defaults of RTHJC,
// RTHCA and CTHJ still serve a network placed on thermal nodes without it.
constexpr int32_t Rthjc = 154;
constexpr int32_t Rthca = 155;
constexpr int32_t Cthj = 156;
// The voltage limits default to 1e99; only VGSR_MAX and VGDR_MAX pass their given flags on to the
// MOSFET check.
constexpr int32_t VgsMax = 157;
constexpr int32_t VgdMax = 158;
constexpr int32_t VdsMax = 159;
constexpr int32_t VgsrMax = 160;
constexpr int32_t VgdrMax = 161;
// PD_MAX is compared as given, so its 1e99 default reports no finite dissipation.
constexpr int32_t PdMax = 162;
// ID_MAX and IDR_MAX are checked only when given, against their absolute values.
constexpr int32_t IdMax = 163;
constexpr int32_t IdrMax = 164;
constexpr int32_t TeMax = 165;
constexpr int32_t RthExt = 166;
// Derating applies only above the nominal temperature and only when DERATING, PD_MAX and TNOM are
// all given; with THERMAL it also needs TE_MAX and uses the case temperature.
constexpr int32_t Derating = 167;

// A power MOSFET model; `polarity` 1 (nchan) or -1 (pchan).
struct Model : IFmodel {
    // Multiplies voltages and the threshold so the channel equations always see an N device; a
    // PCHAN card with VTO of -2 V gives a threshold of +2 V.
    int32_t polarity = 1;
    // If rd, rg or rs is above 0, binding adds an internal node and a series resistance; 0 or less
    // joins the terminal directly.
    double vto, kp, phi, lambda, theta, rd, rs, rg, tnom, kf, af, rq, vq, mtriode;
    // mu scales kp by (T/TNOM)^mu, so at twice TNOM the default of -1.5 leaves about 0.35 of kp.
    double tcvth, mu, texp0, texp1, trd1, trd2, trg1, trg2, trs1, trs2, trb1, trb2;
    // ksubthres is multiplied by 1 + tksubthres1·dt + tksubthres2·dt²; a negative result makes the
    // model unusable at that temperature.
    double subshift, ksubthres, tksubthres1, tksubthres2;
    double bv, ibv, nbv, rds, rb, n, tt, eg, xti, is, vj, cjo, mj, fc;
    // cgs, cgdmin and cgdmax are multiplied by M for each instance; the thermal values rthjc,
    // rthca and cthj are used unscaled.
    double cgdmin, cgdmax, a, cgs, rthjc, rthca, cthj;
    // The safe operating area: the largest gate-source, gate-drain (forward, and where given
    // reverse) and drain-source voltages, drain and reverse drain currents, dissipation (derated by
    // DERATING above TNOM) and case temperature. RTH_EXT is read alone.
    double vgsmax, vgdmax, vdsmax, vgsrmax, vgdrmax, pdmax, idmax, idrmax, temax, rthext, derating;
    // A flag is set by the table when the card names its keyword; it is read wherever a default
    // must not count as a real value.
    bool vgsrmaxgiven = false;
    bool vgdrmaxgiven = false;
    bool pdmaxgiven = false;
    bool idmaxgiven = false;
    bool idrmaxgiven = false;
    bool temaxgiven = false;
    bool rthextgiven = false;
    bool deratinggiven = false;
    // Without TNOM, the nominal temperature is taken from the circuit, and PD_MAX is not derated.
    bool tnomgiven = false;
    bool rqgiven = false;
    bool vqgiven = false;
    // A given TEXP0 switches RD's temperature law from the quadratic in TRD1 and TRD2 to
    // (T/TNOM)^TEXP0; its 1.5 default is used only then.
    bool texp0given = false;
    bool bvgiven = false;
    bool rdsgiven = false;
    bool rthjcgiven = false;
    // Mutable so that check, which holds a const Model, can set it; each warning is then printed
    // once per model, not once per instance.
    mutable bool networknoted = false; // that thermal nodes carry the network without self-heating
    mutable bool limitsnoted = false; // that EG or FC was held to its bound
};

// Each entry binds a keyword to its id and field; a second member pointer names the given flag,
// `.initially` sets the default and `.in` the unit.
inline constexpr auto modelparameters = parametertable<Model>({
    settable<&setpolarity<Model, 1>>("nchan", Nchan, IF_FLAG, "N type DMOSfet model"),
    settable<&setpolarity<Model, -1>>("pchan", Pchan, IF_FLAG, "P type DMOSfet model"),
    field<&Model::vto>("vto", Vto, "Threshold voltage").in("V"),
    field<&Model::vto>("vth0", VtoAlias, "Threshold voltage").in("V"),
    field<&Model::kp>("kp", Kp, "Transconductance parameter").in("A/V2").initially(1),
    field<&Model::phi>("phi", Phi, "Surface potential").in("V").initially(0.6),
    field<&Model::lambda>("lambda", Lambda, "Channel length modulation").in("1/V"),
    field<&Model::theta>("theta", Theta, "Vgs dependence on mobility").in("1/V"),
    field<&Model::rd>("rd", Rd, "Drain ohmic resistance").in("ohm"),
    field<&Model::rs>("rs", Rs, "Source ohmic resistance").in("ohm"),
    field<&Model::rg>("rg", Rg, "Gate ohmic resistance").in("ohm"),
    field<&Model::tnom, &Model::tnomgiven>("tnom", Tnom, "Parameter measurement temperature").in("degC"),
    field<&Model::kf>("kf", Kf, "Flicker noise coefficient"),
    field<&Model::af>("af", Af, "Flicker noise exponent").initially(1),
    field<&Model::rq, &Model::rqgiven>("rq", Rq, "Quasi saturation resistance fitting parameter").in("ohm"),
    field<&Model::vq, &Model::vqgiven>("vq", Vq, "Quasi saturation voltage fitting parameter").in("V"),
    field<&Model::mtriode>("mtriode", Mtriode, "Conductance multiplier in triode region").initially(1),
    field<&Model::tcvth>("tcvth", Tcvth, "Linear Vth0 temperature coefficient").in("V/K"),
    field<&Model::tcvth>("vtotc", TcvthAlias, "Linear Vth0 temperature coefficient").in("V/K"),
    field<&Model::mu>("mu", Mu, "Exponent of gain temperature dependency").initially(-1.5),
    field<&Model::mu>("bex", MuAlias, "Exponent of gain temperature dependency").initially(-1.5),
    field<&Model::texp0, &Model::texp0given>("texp0", Texp0, "Drain resistance rd0 temperature exponent")
        .initially(1.5),
    field<&Model::texp1>("texp1", Texp1, "Drain resistance rd1 temperature exponent").initially(0.3),
    field<&Model::trd1>("trd1", Trd1, "Drain resistance linear temperature coefficient").in("1/K"),
    field<&Model::trd2>("trd2", Trd2, "Drain resistance quadratic temperature coefficient").in("1/K2"),
    field<&Model::trg1>("trg1", Trg1, "Gate resistance linear temperature coefficient").in("1/K"),
    field<&Model::trg2>("trg2", Trg2, "Gate resistance quadratic temperature coefficient").in("1/K2"),
    field<&Model::trs1>("trs1", Trs1, "Source resistance linear temperature coefficient").in("1/K"),
    field<&Model::trs2>("trs2", Trs2, "Source resistance quadratic temperature coefficient").in("1/K2"),
    field<&Model::trb1>("trb1", Trb1, "Body resistance linear temperature coefficient").in("1/K"),
    field<&Model::trb2>("trb2", Trb2, "Body resistance quadratic temperature coefficient").in("1/K2"),
    field<&Model::subshift>("subshift", Subshift, "Shift of weak inversion plot on the vgs axis").in("V"),
    field<&Model::ksubthres>("ksubthres", Ksubthres, "Slope of weak inversion log current versus vgs")
        .in("V")
        .initially(0.1),
    field<&Model::tksubthres1>("tksubthres1", Tksubthres1, "Linear temperature coefficient of ksubthres")
        .in("1/K"),
    field<&Model::tksubthres2>("tksubthres2", Tksubthres2, "Quadratic temperature coefficient of ksubthres")
        .in("1/K2"),
    field<&Model::bv, &Model::bvgiven>("bv", Bv, "Vds breakdown voltage").in("V"),
    field<&Model::ibv>("ibv", Ibv, "Current at Vds=bv").in("A").initially(1e-10),
    field<&Model::nbv>("nbv", Nbv, "Vds breakdown emission coefficient").initially(1),
    field<&Model::rds, &Model::rdsgiven>("rds", Rds, "Drain-source shunt resistance").in("ohm"),
    field<&Model::rb>("rb", Rb, "Body diode ohmic resistance").in("ohm"),
    field<&Model::n>("n", N, "Body diode emission coefficient").initially(1),
    field<&Model::tt>("tt", Tt, "Body diode transit time").in("s"),
    field<&Model::eg>("eg", Eg, "Body diode activation energy for temperature effect on Is")
        .in("eV")
        .initially(1.11),
    field<&Model::xti>("xti", Xti, "Body diode saturation current temperature exponent").initially(3),
    field<&Model::is>("is", Is, "Body diode saturation current").in("A").initially(1e-14),
    field<&Model::vj>("vj", Vj, "Body diode junction potential").in("V").initially(0.8),
    field<&Model::cjo>("cjo", Cjo, "Zero-bias body diode junction capacitance").in("F"),
    field<&Model::mj>("m", Mj, "Body diode grading coefficient").initially(0.5),
    field<&Model::fc>("fc", Fc, "Body diode coefficient for forward-bias depletion capacitance formula")
        .initially(0.5),
    field<&Model::cgdmin>("cgdmin", Cgdmin, "Minimum non-linear G-D capacitance").in("F"),
    field<&Model::cgdmax>("cgdmax", Cgdmax, "Maximum non-linear G-D capacitance").in("F"),
    field<&Model::a>("a", A, "Non-linear Cgd capacitance parameter").in("1/V").initially(1),
    field<&Model::cgs>("cgs", CgsModel, "Gate-source capacitance").in("F"),
    field<&Model::rthjc, &Model::rthjcgiven>(
        "rthjc", Rthjc, "Self-heating thermal resistance, junction-to-case")
        .in("K/W")
        .initially(1),
    field<&Model::rthca>("rthca", Rthca, "Self-heating thermal resistance, case-to-ambient")
        .in("K/W")
        .initially(1000),
    field<&Model::cthj>("cthj", Cthj, "Self-heating thermal capacitance").in("J/K").initially(10e-6),
    field<&Model::vgsmax>("vgs_max", VgsMax, "Largest gate-source voltage (safe operating area)")
        .in("V")
        .initially(1e99)
        .insensitive(),
    field<&Model::vgdmax>("vgd_max", VgdMax, "Largest gate-drain voltage (safe operating area)")
        .in("V")
        .initially(1e99)
        .insensitive(),
    field<&Model::vdsmax>("vds_max", VdsMax, "Largest drain-source voltage (safe operating area)")
        .in("V")
        .initially(1e99)
        .insensitive(),
    field<&Model::vgsrmax, &Model::vgsrmaxgiven>(
        "vgsr_max", VgsrMax, "Largest reverse gate-source voltage (safe operating area)")
        .in("V")
        .initially(1e99)
        .insensitive(),
    field<&Model::vgdrmax, &Model::vgdrmaxgiven>(
        "vgdr_max", VgdrMax, "Largest reverse gate-drain voltage (safe operating area)")
        .in("V")
        .initially(1e99)
        .insensitive(),
    field<&Model::pdmax, &Model::pdmaxgiven>(
        "pd_max", PdMax, "Largest power dissipation (safe operating area)")
        .in("W")
        .initially(1e99)
        .insensitive(),
    field<&Model::idmax, &Model::idmaxgiven>("id_max", IdMax, "Largest drain current (safe operating area)")
        .in("A")
        .initially(1e99)
        .insensitive(),
    field<&Model::idrmax, &Model::idrmaxgiven>(
        "idr_max", IdrMax, "Largest reverse drain current (safe operating area)")
        .in("A")
        .initially(1e99)
        .insensitive(),
    field<&Model::temax, &Model::temaxgiven>(
        "te_max", TeMax, "Largest case temperature (safe operating area)")
        .in("degC")
        .initially(1e99)
        .insensitive(),
    field<&Model::rthext, &Model::rthextgiven>(
        "rth_ext", RthExt, "Thermal resistance case to ambient with heat sink")
        .in("K/W")
        .insensitive(),
    field<&Model::derating, &Model::deratinggiven>(
        "derating", Derating, "Derating of PD_MAX above TNOM (safe operating area)")
        .in("W/K")
        .insensitive(),
});

// The first parameter of the model the equations cannot take, named; null when none.
const char* unsound(const Model& m);

} // namespace nerith::vdmos
