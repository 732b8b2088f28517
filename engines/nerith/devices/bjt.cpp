#include "engines/nerith/devices/bipolarsafearea.h"
#include "engines/nerith/devices/family.h"
#include "engines/nerith/devices/junction.h"
#include "engines/nerith/devices/settled.h"
#include "engines/nerith/distortion.h"
#include "engines/nerith/noise.h"
#include "engines/nerith/safearea.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nerith {

namespace {

// A grading coefficient above this is limited to it, with a warning, as the reference simulator does.
constexpr double MostGrading = 0.999;

// The largest argument of exp() that a double holds.
constexpr double MostExponent = 709;

// Instance parameter ids.
constexpr int32_t Area = 1;
constexpr int32_t Off = 2;
constexpr int32_t InitialVbe = 3;
constexpr int32_t InitialVce = 4;
constexpr int32_t InitialVoltages = 5;
constexpr int32_t Temperature = 6;
constexpr int32_t Multiplier = 7;
constexpr int32_t TemperatureRise = 8;
constexpr int32_t CollectorCurrent = 10;
constexpr int32_t BaseCurrent = 11;
constexpr int32_t EmitterCurrent = 12;
constexpr int32_t Power = 13;
constexpr int32_t Vbe = 14;
constexpr int32_t Vbc = 15;
constexpr int32_t Gm = 16;
constexpr int32_t Gpi = 17;
constexpr int32_t Gmu = 18;
constexpr int32_t Gx = 19;
constexpr int32_t Go = 20;
constexpr int32_t Cpi = 21;
constexpr int32_t Cmu = 22;
constexpr int32_t Cbx = 23;
constexpr int32_t Ccs = 24;
constexpr int32_t CollectorCurrentAlias = 25;
constexpr int32_t BaseCurrentAlias = 26;
constexpr int32_t ShotNoiseCollector = 27;
constexpr int32_t ShotNoiseBase = 28;
constexpr int32_t FlickerNoise = 29;
constexpr int32_t ThermalNoise = 30;
constexpr int32_t AreaBase = 31;
constexpr int32_t AreaCollector = 32;

// Model parameter ids.
enum : int32_t {
    Npn = 101,
    Pnp,
    Is,
    Bf,
    Nf,
    Vaf,
    VafAlias,
    Ikf,
    IkfAlias,
    Ise,
    Ne,
    Br,
    Nr,
    Var,
    VarAlias,
    Ikr,
    Isc,
    Nc,
    Rb,
    Irb,
    Rbm,
    Re,
    Rc,
    Cje,
    Vje,
    VjeAlias,
    Mje,
    MjeAlias,
    Tf,
    Xtf,
    Vtf,
    Itf,
    Ptf,
    Cjc,
    Vjc,
    VjcAlias,
    Mjc,
    MjcAlias,
    Xcjc,
    Tr,
    Cjs,
    CjsAlias,
    Vjs,
    VjsAlias,
    Mjs,
    MjsAlias,
    Xtb,
    Eg,
    Xti,
    Kf,
    Af,
    Fc,
    Tnom,
    C2,
    C4,
    Polarity,
    Subs,
    Tref,
    Ibe,
    Ibc,
    CjsSubAlias,
    MjsSubAlias,
    Iss,
    Ns,
    Nkf,
    NkfAlias,
    Tlev,
    Tlevc,
    Tbf1,
    Tbf2,
    Tbr1,
    Tbr2,
    Tikf1,
    Tikf2,
    Tikr1,
    Tikr2,
    Tirb1,
    Tirb2,
    Tnc1,
    Tnc2,
    Tne1,
    Tne2,
    Tnf1,
    Tnf2,
    Tnr1,
    Tnr2,
    Trb1,
    Trb1Alias,
    Trb2,
    Trc1,
    Trc1Alias,
    Trc2,
    Tre1,
    Tre1Alias,
    Tre2,
    Trm1,
    Trm2,
    Tvaf1,
    Tvaf2,
    Tvar1,
    Tvar2,
    Ctc,
    Cte,
    Cts,
    Tvjc,
    Tvje,
    Tvjs,
    Titf1,
    Titf2,
    Ttf1,
    Ttf2,
    Ttr1,
    Ttr2,
    Tmje1,
    Tmje2,
    Tmjc1,
    Tmjc2,
    Tmjs1,
    Tmjs2,
    Tns1,
    Tns2,
    Tis1,
    Tis2,
    Tise1,
    Tise2,
    Tisc1,
    Tisc2,
    Tiss1,
    Tiss2,
    Rco,
    Vo,
    Gamma,
    Qco,
    Quasimod,
    Vg,
    Cn,
    D,
    VbeMax,
    VbcMax,
    VceMax,
    PdMax,
    IcMax,
    IbMax,
    TeMax,
    Rth0,
};

// The geometries SUBS selects: the substrate junction under the collector or under the base.
constexpr int32_t Vertical = 1;
constexpr int32_t Lateral = -1;

// 1 + a dt + b dt^2: the quadratic temperature factor of a parameter with coefficients a and b.
double quadratic(double dt, double a, double b)
{
    return 1 + a * dt + b * dt * dt;
}

// Gummel-Poon bipolar transistor, NPN or PNP, vertical or lateral: transport currents with Early
// effect and high injection through the base charge, base-emitter and base-collector leakage,
// current-dependent base resistance, depletion and transit-time charges (the collector junction's
// split by XCJC), the substrate junction's capacitance and diode, excess phase and temperature (the
// levels TLEV and TLEVC and the parameters' own coefficients). Terminals: collector, base, emitter,
// substrate (ground when not connected).
struct Bjt {
    static constexpr bool Linear = false;

    struct Model : IFmodel {
        int32_t polarity = 1; // +1 NPN, -1 PNP
        double is, bf, nf, vaf, ikf, ise, ne, br, nr, var, ikr, isc, nc, rb, irb, rbm, re, rc;
        double cje, vje, mje, tf, xtf, vtf, itf, ptf, cjc, vjc, mjc, xcjc, tr, cjs, vjs, mjs;
        double xtb, eg, xti, kf, af, fc, tnom, c2, c4;
        double ibe, ibc, iss, ns, nkf;
        int32_t subs = 0, tlev = 0, tlevc = 0;
        // Temperature coefficients, first and second order in the rise above TNOM.
        double tbf1, tbf2, tbr1, tbr2, tikf1, tikf2, tikr1, tikr2, tirb1, tirb2, tnc1, tnc2, tne1, tne2;
        double tnf1, tnf2, tnr1, tnr2, trb1, trb2, trc1, trc2, tre1, tre2, trm1, trm2, tvaf1, tvaf2;
        double tvar1, tvar2, ctc, cte, cts, tvjc, tvje, tvjs, titf1, titf2, ttf1, ttf2, ttr1, ttr2;
        double tmje1, tmje2, tmjc1, tmjc2, tmjs1, tmjs2, tns1, tns2, tis1, tis2, tise1, tise2;
        double tisc1, tisc2, tiss1, tiss2;
        // Quasi-saturation, where RCO is given: the epi region's resistance, drift saturation voltage,
        // doping and charge, and with QUASIMOD 1 their temperature exponents and energy gap.
        double rco, vo, gamma, qco, vg, cn, d;
        int32_t quasimod = 0;
        // The safe operating area: the largest magnitudes of the voltages, currents and dissipation,
        // the dissipation derated by RTH0 above TNOM where both are given. TE_MAX is read alone.
        double vbemax, vbcmax, vcemax, pdmax, icmax, ibmax, temax, rth0;
        bool pdmaxgiven = false, rth0given = false;
        bool rcogiven = false, vogiven = false, gammagiven = false, vggiven = false, cngiven = false,
             dgiven = false;
        bool rbmgiven = false, tnomgiven = false, isegiven = false, iscgiven = false;
        bool subsgiven = false, ibegiven = false, ibcgiven = false, issgiven = false, nkfgiven = false;
        bool tbfgiven = false, tbrgiven = false;
        // The substrate junction's geometry: SUBS where it names one, else by polarity.
        int32_t geometry() const
        {
            if (subsgiven && (subs == Vertical || subs == Lateral))
                return subs;
            return polarity > 0 ? Vertical : Lateral;
        }
        mutable bool gradingnoted = false; // the limiting of a grading coefficient was reported
    };

    // The states of an instance: charge pairs, then the delayed current of excess phase; the epi
    // region's charge pair follows where the instance has one.
    enum : int32_t {
        Qbe = 0,
        Qbc = 2,
        Qbx = 4,
        Qcs = 6,
        Excess = 8,
        StateCount = 9,
        Qbcx = 9,
        EpiStateCount = 11
    };

    // Cells, by row and column: collector c, base b, emitter e, substrate s, the internal
    // collector cp, base bp and emitter ep, sc, the internal node the substrate junction faces, and
    // cx, the collector resistance's inner end (cp but for an epi region).
    enum : std::size_t {
        Cc,
        Bb,
        Ee,
        BpBp,
        CpCp,
        EpEp,
        CCx,
        BBp,
        EEp,
        CxC,
        CpBp,
        CpEp,
        BpB,
        BpCp,
        BpEp,
        EpE,
        EpCp,
        EpBp,
        Ss,
        SSc,
        ScS,
        BCp,
        CpB,
        ScSc,
        CellCount
    };

    // The epi region's cells: its outer node cx (the collector resistance's inner end) against
    // itself, the intrinsic collector cp and the internal base bp, and theirs against it.
    enum : std::size_t { CxCx, CxCp, CxBp, CpCx, BpCx, EpiCellCount };

    struct Hot {
        const Model* model;
        double area, icvbe, icvce;
        bool off;
        double mje, mjc, mjs; // the grading coefficients, at most MostGrading
        double becorner, bccorner; // cornerpower() of the base junctions' gradings
        // At the run's temperature, scaled by area.
        double vt;
        double kelvin;
        double csat, csatbc, betaf, betar, c2, c4; // csatbc: the base-collector junction's
        double bepot, becap, bcpot, bccap, cspot, cscap;
        double vcrit;
        double gcpr, gepr, rbpr, rbpi;
        double nf, nr, ne, nc, tf, tr, itf, irb; // itf and irb scaled by area
        double invvaf, invvar, oik, oikr; // 0 where the model has no such limit
        // The substrate junction's diode (ISS; subsat 0 without one): saturation current, emission
        // voltage, critical voltage, and its conductance at the last iterate.
        double subsat, subvtn, subvcrit, gsub;
        // The sign of the substrate junction's voltage: the polarity times the geometry's.
        int32_t subtype;
        // The last iterate.
        double vbe, vbc, vbx, vcs, cc, cb;
        double gm, gpi, gmu, gx, go, geqcb;
        double cpi, cmu, cbx, ccs;
        // The rest of its companion: the charges' conductances to the outer base and substrate,
        // and the currents into the outer base, the internal collector, base and emitter and the
        // substrate.
        double geqbx, gccs;
        double sources[6];
        bool bypassed; // the last iteration kept the companion of the one before
        int32_t c, b, e, s, cp, bp, ep;
        // The substrate junction lies under the collector of a vertical transistor and under the
        // base of a lateral one, forward where the substrate is above it in an NPN vertical or a PNP
        // lateral one (subtype).
        int32_t sc;
        int32_t state;
        std::array<int32_t, CellCount> cells;
        // Quasi-saturation (RCO given): the epi region between cx and cp carries Kull's current,
        // and its charge lies between bp and cx. At the run's temperature, the parallel multiplier
        // folded into rci and qco.
        bool epi;
        double parallel, rci, vo, gamma, qco;
        int32_t cx;
        // The last iterate: the voltage across the epi's outer end, the current's slopes by the
        // epi voltage vrci = vbc - vbcx, by vbc and by vbcx, the charge's capacitance and the
        // companion's conductance and currents into cx and bp.
        double vbcx, girci, gibc, gibcx, capbcx, gbcx;
        double episources[3];
        std::array<int32_t, EpiCellCount> epicells;
    };

    struct Instance : Bindable<Hot> {
        double area, areab, areac, multiplier, icvbe, icvce, temp, dtemp;
        bool areabgiven = false;
        bool areacgiven = false;
        bool off = false;
        bool tempgiven = false;
        Node* cnode = nullptr;
        Node* epinode = nullptr;
        std::array<int32_t, EpiCellCount> epiplaces {}; // the epi region's places, where it has one
        Node* bnode = nullptr;
        Node* enode = nullptr;
    };

    static const Model& modelof(const Instance& q) { return static_cast<const Model&>(*q.model); }

    // Terminal currents at the last solution, from the linearisation it was solved with.
    struct Currents {
        double c = 0, b = 0;
    };
    static Currents currents(IFcircuit& ckt, const Instance& instance)
    {
        if (!instance.bound)
            return {};
        const Hot& q = *instance.hot;
        const int32_t type = q.model->polarity;
        const Voltages v = atsolution(ckt.solution.data(), q);
        const Prediction p = predict(q, v);
        // The base's, with the transit charge's slope by vbc.
        return { type * p.cc, type * (p.cb + q.geqcb * (v.vbc - q.vbc)) };
    }
    static double collector(IFcircuit& ckt, const Instance& q) { return currents(ckt, q).c; }
    static double base(IFcircuit& ckt, const Instance& q) { return currents(ckt, q).b; }
    static double emitter(IFcircuit& ckt, const Instance& q)
    {
        const Currents i = currents(ckt, q);
        return -(i.c + i.b);
    }
    static double power(IFcircuit& ckt, const Instance& q)
    {
        const Currents i = currents(ckt, q);
        return q.bound ? terminalpower(ckt, true, { i.c, q.hot->c }, { i.b, q.hot->b }, q.hot->e) : 0;
    }
    // Noise current densities (A^2/Hz): shot noise of the collector and base currents, flicker noise
    // of the base current at 1 Hz, thermal noise of the series resistances.
    static double shotcollector(IFcircuit& ckt, const Instance& q)
    {
        return 2 * ElectronCharge * std::fabs(collector(ckt, q));
    }
    static double shotbase(IFcircuit& ckt, const Instance& q)
    {
        return 2 * ElectronCharge * std::fabs(base(ckt, q));
    }
    static double flicker(IFcircuit& ckt, const Instance& q)
    {
        const Model& m = modelof(q);
        return m.kf * std::pow(std::fabs(base(ckt, q)), m.af);
    }
    static double thermal(IFcircuit&, const Instance& q)
    {
        return q.bound ? 4 * Boltzmann * q.hot->kelvin * (q.hot->gcpr + q.hot->gepr + q.hot->gx) : 0;
    }

    static constexpr auto parameters = parametertable<Instance>({
        field<&Instance::area>("area", Area, "Area factor").initially(1),
        field<&Instance::areab, &Instance::areabgiven>("areab", AreaBase, "Base area factor").initially(1),
        field<&Instance::areac, &Instance::areacgiven>("areac", AreaCollector, "Collector area factor")
            .initially(1),
        field<&Instance::multiplier>("m", Multiplier, "Parallel multiplier").initially(1),
        field<&Instance::off>("off", Off, "Device initially off"),
        field<&Instance::icvbe>("icvbe", InitialVbe, "Initial B-E voltage").in("V"),
        field<&Instance::icvce>("icvce", InitialVce, "Initial C-E voltage").in("V"),
        settable<&setinitialpair<&Instance::icvbe, &Instance::icvce>>(
            "ic", InitialVoltages, IF_REAL | IF_VECTOR, "Initial VBE and VCE"),
        field<&Instance::temp, &Instance::tempgiven>("temp", Temperature, "Instance temperature").in("degC"),
        field<&Instance::dtemp>("dtemp", TemperatureRise, "Instance temperature above the circuit's").in("degC"),
        computed<&collector>("ic", CollectorCurrent, "Collector current").in("A"),
        computed<&collector>("cc", CollectorCurrentAlias, "Collector current").in("A"),
        computed<&base>("ib", BaseCurrent, "Base current").in("A"),
        computed<&base>("cb", BaseCurrentAlias, "Base current").in("A"),
        computed<&emitter>("ie", EmitterCurrent, "Emitter current").in("A"),
        computed<&power>("p", Power, "Power dissipation").in("W"),
        recorded<Instance, &Hot::vbe>("vbe", Vbe, "B-E voltage").in("V"),
        recorded<Instance, &Hot::vbc>("vbc", Vbc, "B-C voltage").in("V"),
        recorded<Instance, &Hot::gm>("gm", Gm, "Small signal transconductance").in("S"),
        recorded<Instance, &Hot::gpi>("gpi", Gpi, "Small signal input conductance - pi").in("S"),
        recorded<Instance, &Hot::gmu>("gmu", Gmu, "Small signal conductance - mu").in("S"),
        recorded<Instance, &Hot::gx>("gx", Gx, "Conductance from base to internal base").in("S"),
        recorded<Instance, &Hot::go>("go", Go, "Small signal output conductance").in("S"),
        recorded<Instance, &Hot::cpi>("cpi", Cpi, "Internal base to emitter capacitance").in("F"),
        recorded<Instance, &Hot::cmu>("cmu", Cmu, "Internal base to collector capacitance").in("F"),
        recorded<Instance, &Hot::cbx>("cbx", Cbx, "Base to collector capacitance").in("F"),
        recorded<Instance, &Hot::ccs>("ccs", Ccs, "Collector to substrate capacitance").in("F"),
        computed<&shotcollector>("shotnoisec", ShotNoiseCollector, "Collector shot noise density")
            .in("A2/Hz"),
        computed<&shotbase>("shotnoiseb", ShotNoiseBase, "Base shot noise density").in("A2/Hz"),
        computed<&flicker>("flickernoise", FlickerNoise, "Base flicker noise density at 1 Hz").in("A2/Hz"),
        computed<&thermal>("thermalnoise", ThermalNoise, "Series resistance noise density").in("A2/Hz"),
    });

    static constexpr auto modelparameters = parametertable<Model>({
        settable<&setpolarity<Model, 1>>("npn", Npn, IF_FLAG, "NPN type device"),
        settable<&setpolarity<Model, -1>>("pnp", Pnp, IF_FLAG, "PNP type device"),
        reading<&Model::polarity>("type", Polarity, "NPN (1) or PNP (-1)"),
        field<&Model::is>("is", Is, "Saturation current").in("A").initially(1e-16),
        field<&Model::bf>("bf", Bf, "Ideal forward beta").initially(100),
        field<&Model::nf>("nf", Nf, "Forward emission coefficient").initially(1),
        field<&Model::vaf>("vaf", Vaf, "Forward Early voltage (0: none)").in("V"),
        field<&Model::vaf>("va", VafAlias, "Forward Early voltage (0: none)").in("V"),
        field<&Model::ikf>("ikf", Ikf, "Forward beta roll-off corner current (0: none)").in("A"),
        field<&Model::ikf>("ik", IkfAlias, "Forward beta roll-off corner current (0: none)").in("A"),
        field<&Model::ise, &Model::isegiven>("ise", Ise, "B-E leakage saturation current").in("A"),
        field<&Model::c2>("c2", C2, "B-E leakage saturation current over IS"),
        field<&Model::ne>("ne", Ne, "B-E leakage emission coefficient").initially(1.5),
        field<&Model::br>("br", Br, "Ideal reverse beta").initially(1),
        field<&Model::nr>("nr", Nr, "Reverse emission coefficient").initially(1),
        field<&Model::var>("var", Var, "Reverse Early voltage (0: none)").in("V"),
        field<&Model::var>("vb", VarAlias, "Reverse Early voltage (0: none)").in("V"),
        field<&Model::ikr>("ikr", Ikr, "Reverse beta roll-off corner current (0: none)").in("A"),
        field<&Model::isc, &Model::iscgiven>("isc", Isc, "B-C leakage saturation current").in("A"),
        field<&Model::c4>("c4", C4, "B-C leakage saturation current over IS"),
        field<&Model::nc>("nc", Nc, "B-C leakage emission coefficient").initially(2),
        field<&Model::rb>("rb", Rb, "Zero bias base resistance").in("ohm"),
        field<&Model::irb>("irb", Irb, "Current for base resistance = (rb + rbm) / 2 (0: none)").in("A"),
        field<&Model::rbm, &Model::rbmgiven>("rbm", Rbm, "Minimum base resistance").in("ohm"),
        field<&Model::re>("re", Re, "Emitter resistance").in("ohm"),
        field<&Model::rc>("rc", Rc, "Collector resistance").in("ohm"),
        field<&Model::cje>("cje", Cje, "Zero bias B-E depletion capacitance").in("F").smallsignal(),
        field<&Model::vje>("vje", Vje, "B-E built in potential").in("V").initially(0.75).smallsignal(),
        field<&Model::vje>("pe", VjeAlias, "B-E built in potential").in("V").initially(0.75).smallsignal(),
        field<&Model::mje>("mje", Mje, "B-E junction grading coefficient").initially(0.33).smallsignal(),
        field<&Model::mje>("me", MjeAlias, "B-E junction grading coefficient").initially(0.33).smallsignal(),
        field<&Model::tf>("tf", Tf, "Ideal forward transit time").in("s").smallsignal(),
        field<&Model::xtf>("xtf", Xtf, "Coefficient for bias dependence of TF").smallsignal(),
        field<&Model::vtf>("vtf", Vtf, "Voltage giving VBC dependence of TF (0: none)").in("V").smallsignal(),
        field<&Model::itf>("itf", Itf, "High current dependence of TF").in("A").smallsignal(),
        field<&Model::ptf>("ptf", Ptf, "Excess phase").in("deg").smallsignal(),
        field<&Model::cjc>("cjc", Cjc, "Zero bias B-C depletion capacitance").in("F").smallsignal(),
        field<&Model::vjc>("vjc", Vjc, "B-C built in potential").in("V").initially(0.75).smallsignal(),
        field<&Model::vjc>("pc", VjcAlias, "B-C built in potential").in("V").initially(0.75).smallsignal(),
        field<&Model::mjc>("mjc", Mjc, "B-C junction grading coefficient").initially(0.33).smallsignal(),
        field<&Model::mjc>("mc", MjcAlias, "B-C junction grading coefficient").initially(0.33).smallsignal(),
        field<&Model::xcjc>("xcjc", Xcjc, "Fraction of B-C capacitance on the internal base")
            .initially(1)
            .smallsignal(),
        field<&Model::tr>("tr", Tr, "Ideal reverse transit time").in("s").smallsignal(),
        field<&Model::cjs>("cjs", Cjs, "Zero bias C-S capacitance").in("F"),
        field<&Model::cjs>("ccs", CjsAlias, "Zero bias C-S capacitance").in("F"),
        field<&Model::vjs>("vjs", Vjs, "Substrate junction built in potential").in("V").initially(0.75),
        field<&Model::vjs>("ps", VjsAlias, "Substrate junction built in potential").in("V").initially(0.75),
        field<&Model::mjs>("mjs", Mjs, "Substrate junction grading coefficient"),
        field<&Model::mjs>("ms", MjsAlias, "Substrate junction grading coefficient"),
        field<&Model::xtb>("xtb", Xtb, "Forward and reverse beta temperature exponent"),
        field<&Model::eg>("eg", Eg, "Energy gap for IS temperature dependency").in("eV").initially(1.11),
        field<&Model::xti>("xti", Xti, "Temperature exponent for IS").initially(3),
        field<&Model::kf>("kf", Kf, "Flicker noise coefficient"),
        field<&Model::af>("af", Af, "Flicker noise exponent").initially(1),
        field<&Model::fc>("fc", Fc, "Forward bias junction fit parameter").initially(0.5),
        field<&Model::tnom, &Model::tnomgiven>("tnom", Tnom, "Parameter measurement temperature").in("degC"),
        field<&Model::tnom, &Model::tnomgiven>("tref", Tref, "Parameter measurement temperature").in("degC"),
        field<&Model::subs, &Model::subsgiven>("subs", Subs, "Vertical (1) or lateral (-1) geometry"),
        field<&Model::ibe, &Model::ibegiven>("ibe", Ibe, "B-E saturation current, with IBC").in("A"),
        field<&Model::ibc, &Model::ibcgiven>("ibc", Ibc, "B-C saturation current, with IBE").in("A"),
        field<&Model::cjs>("csub", CjsSubAlias, "Zero bias C-S capacitance").in("F"),
        field<&Model::mjs>("ms", MjsSubAlias, "Substrate junction grading coefficient"),
        field<&Model::iss, &Model::issgiven>("iss", Iss, "Substrate junction saturation current").in("A"),
        field<&Model::ns>("ns", Ns, "Substrate junction emission coefficient").initially(1),
        field<&Model::nkf, &Model::nkfgiven>("nkf", Nkf, "High current beta roll-off exponent"),
        field<&Model::nkf, &Model::nkfgiven>("nk", NkfAlias, "High current beta roll-off exponent"),
        field<&Model::tlev>("tlev", Tlev, "Temperature equation selector (0, 1, 3)"),
        field<&Model::tlevc>("tlevc", Tlevc, "Capacitance temperature equation selector (0, 1)"),
        field<&Model::tbf1, &Model::tbfgiven>("tbf1", Tbf1, "BF 1. temperature coefficient").in("1/K"),
        field<&Model::tbf2, &Model::tbfgiven>("tbf2", Tbf2, "BF 2. temperature coefficient").in("1/K2"),
        field<&Model::tbr1, &Model::tbrgiven>("tbr1", Tbr1, "BR 1. temperature coefficient").in("1/K"),
        field<&Model::tbr2, &Model::tbrgiven>("tbr2", Tbr2, "BR 2. temperature coefficient").in("1/K2"),
        field<&Model::tikf1>("tikf1", Tikf1, "IKF 1. temperature coefficient").in("1/K"),
        field<&Model::tikf2>("tikf2", Tikf2, "IKF 2. temperature coefficient").in("1/K2"),
        field<&Model::tikr1>("tikr1", Tikr1, "IKR 1. temperature coefficient").in("1/K"),
        field<&Model::tikr2>("tikr2", Tikr2, "IKR 2. temperature coefficient").in("1/K2"),
        field<&Model::tirb1>("tirb1", Tirb1, "IRB 1. temperature coefficient").in("1/K"),
        field<&Model::tirb2>("tirb2", Tirb2, "IRB 2. temperature coefficient").in("1/K2"),
        field<&Model::tnc1>("tnc1", Tnc1, "NC 1. temperature coefficient").in("1/K"),
        field<&Model::tnc2>("tnc2", Tnc2, "NC 2. temperature coefficient").in("1/K2"),
        field<&Model::tne1>("tne1", Tne1, "NE 1. temperature coefficient").in("1/K"),
        field<&Model::tne2>("tne2", Tne2, "NE 2. temperature coefficient").in("1/K2"),
        field<&Model::tnf1>("tnf1", Tnf1, "NF 1. temperature coefficient").in("1/K"),
        field<&Model::tnf2>("tnf2", Tnf2, "NF 2. temperature coefficient").in("1/K2"),
        field<&Model::tnr1>("tnr1", Tnr1, "NR 1. temperature coefficient").in("1/K"),
        field<&Model::tnr2>("tnr2", Tnr2, "NR 2. temperature coefficient").in("1/K2"),
        field<&Model::trb1>("trb1", Trb1, "RB 1. temperature coefficient").in("1/K"),
        field<&Model::trb1>("trb", Trb1Alias, "RB 1. temperature coefficient").in("1/K"),
        field<&Model::trb2>("trb2", Trb2, "RB 2. temperature coefficient").in("1/K2"),
        field<&Model::trc1>("trc1", Trc1, "RC 1. temperature coefficient").in("1/K"),
        field<&Model::trc1>("trc", Trc1Alias, "RC 1. temperature coefficient").in("1/K"),
        field<&Model::trc2>("trc2", Trc2, "RC 2. temperature coefficient").in("1/K2"),
        field<&Model::tre1>("tre1", Tre1, "RE 1. temperature coefficient").in("1/K"),
        field<&Model::tre1>("tre", Tre1Alias, "RE 1. temperature coefficient").in("1/K"),
        field<&Model::tre2>("tre2", Tre2, "RE 2. temperature coefficient").in("1/K2"),
        field<&Model::trm1>("trm1", Trm1, "RBM 1. temperature coefficient").in("1/K"),
        field<&Model::trm2>("trm2", Trm2, "RBM 2. temperature coefficient").in("1/K2"),
        field<&Model::tvaf1>("tvaf1", Tvaf1, "VAF 1. temperature coefficient").in("1/K"),
        field<&Model::tvaf2>("tvaf2", Tvaf2, "VAF 2. temperature coefficient").in("1/K2"),
        field<&Model::tvar1>("tvar1", Tvar1, "VAR 1. temperature coefficient").in("1/K"),
        field<&Model::tvar2>("tvar2", Tvar2, "VAR 2. temperature coefficient").in("1/K2"),
        field<&Model::ctc>("ctc", Ctc, "CJC temperature coefficient (TLEVC 1)").in("1/K"),
        field<&Model::cte>("cte", Cte, "CJE temperature coefficient (TLEVC 1)").in("1/K"),
        field<&Model::cts>("cts", Cts, "CJS temperature coefficient (TLEVC 1)").in("1/K"),
        field<&Model::tvjc>("tvjc", Tvjc, "VJC temperature coefficient (TLEVC 1)").in("V/K"),
        field<&Model::tvje>("tvje", Tvje, "VJE temperature coefficient (TLEVC 1)").in("V/K"),
        field<&Model::tvjs>("tvjs", Tvjs, "VJS temperature coefficient (TLEVC 1)").in("V/K"),
        field<&Model::titf1>("titf1", Titf1, "ITF 1. temperature coefficient").in("1/K"),
        field<&Model::titf2>("titf2", Titf2, "ITF 2. temperature coefficient").in("1/K2"),
        field<&Model::ttf1>("ttf1", Ttf1, "TF 1. temperature coefficient").in("1/K"),
        field<&Model::ttf2>("ttf2", Ttf2, "TF 2. temperature coefficient").in("1/K2"),
        field<&Model::ttr1>("ttr1", Ttr1, "TR 1. temperature coefficient").in("1/K"),
        field<&Model::ttr2>("ttr2", Ttr2, "TR 2. temperature coefficient").in("1/K2"),
        field<&Model::tmje1>("tmje1", Tmje1, "MJE 1. temperature coefficient").in("1/K"),
        field<&Model::tmje2>("tmje2", Tmje2, "MJE 2. temperature coefficient").in("1/K2"),
        field<&Model::tmjc1>("tmjc1", Tmjc1, "MJC 1. temperature coefficient").in("1/K"),
        field<&Model::tmjc2>("tmjc2", Tmjc2, "MJC 2. temperature coefficient").in("1/K2"),
        field<&Model::tmjs1>("tmjs1", Tmjs1, "MJS 1. temperature coefficient").in("1/K"),
        field<&Model::tmjs2>("tmjs2", Tmjs2, "MJS 2. temperature coefficient").in("1/K2"),
        field<&Model::tns1>("tns1", Tns1, "NS 1. temperature coefficient").in("1/K"),
        field<&Model::tns2>("tns2", Tns2, "NS 2. temperature coefficient").in("1/K2"),
        field<&Model::tis1>("tis1", Tis1, "IS 1. temperature coefficient (TLEV 3)").in("1/K"),
        field<&Model::tis2>("tis2", Tis2, "IS 2. temperature coefficient (TLEV 3)").in("1/K2"),
        field<&Model::tise1>("tise1", Tise1, "ISE 1. temperature coefficient (TLEV 3)").in("1/K"),
        field<&Model::tise2>("tise2", Tise2, "ISE 2. temperature coefficient (TLEV 3)").in("1/K2"),
        field<&Model::tisc1>("tisc1", Tisc1, "ISC 1. temperature coefficient (TLEV 3)").in("1/K"),
        field<&Model::tisc2>("tisc2", Tisc2, "ISC 2. temperature coefficient (TLEV 3)").in("1/K2"),
        field<&Model::tiss1>("tiss1", Tiss1, "ISS 1. temperature coefficient (TLEV 3)").in("1/K"),
        field<&Model::tiss2>("tiss2", Tiss2, "ISS 2. temperature coefficient (TLEV 3)").in("1/K2"),
        field<&Model::rco, &Model::rcogiven>("rco", Rco, "Epi region resistance (quasi-saturation)")
            .in("ohm"),
        field<&Model::vo, &Model::vogiven>("vo", Vo, "Epi drift saturation voltage (default 10)").in("V"),
        field<&Model::gamma, &Model::gammagiven>("gamma", Gamma, "Epi doping parameter (default 1e-11)"),
        field<&Model::qco>("qco", Qco, "Epi charge parameter").in("C"),
        field<&Model::vbemax>("vbe_max", VbeMax, "Largest B-E voltage (safe operating area)")
            .in("V")
            .initially(1e99)
            .insensitive(),
        field<&Model::vbcmax>("vbc_max", VbcMax, "Largest B-C voltage (safe operating area)")
            .in("V")
            .initially(1e99)
            .insensitive(),
        field<&Model::vcemax>("vce_max", VceMax, "Largest C-E voltage (safe operating area)")
            .in("V")
            .initially(1e99)
            .insensitive(),
        field<&Model::pdmax, &Model::pdmaxgiven>(
            "pd_max", PdMax, "Largest power dissipation (safe operating area)")
            .in("W")
            .initially(1e99)
            .insensitive(),
        field<&Model::icmax>("ic_max", IcMax, "Largest collector current (safe operating area)")
            .in("A")
            .initially(1e99)
            .insensitive(),
        field<&Model::ibmax>("ib_max", IbMax, "Largest base current (safe operating area)")
            .in("A")
            .initially(1e99)
            .insensitive(),
        field<&Model::temax>("te_max", TeMax, "Largest temperature (safe operating area)")
            .in("degC")
            .initially(1e99)
            .insensitive(),
        field<&Model::rth0, &Model::rth0given>("rth0", Rth0, "Thermal resistance to ambient (derates PD_MAX)")
            .in("K/W")
            .insensitive(),
        field<&Model::quasimod>("quasimod", Quasimod, "Quasi-saturation temperature selector (0, 1)"),
        field<&Model::vg, &Model::vggiven>(
            "vg", Vg, "Energy gap for the epi's temperature dependence (default 1.206)")
            .in("eV"),
        field<&Model::cn, &Model::cngiven>("cn", Cn, "Temperature exponent of RCO"),
        field<&Model::d, &Model::dgiven>("d", D, "Temperature exponent of VO"),
    });

    static const char* unsound(const Model& m)
    {
        auto bad = [](double v) { return !std::isfinite(v); };
        auto negative = [&](double v) { return bad(v) || v < 0; };
        auto notpositive = [&](double v) { return bad(v) || v <= 0; };
        auto fraction = [&](double v) { return bad(v) || v < 0 || v >= 1; };
        auto grading = [&](double v) { return bad(v) || v < 0; };
        if (notpositive(m.is))
            return "saturation current IS";
        if (notpositive(m.bf) || notpositive(m.br))
            return "beta BF or BR";
        if (notpositive(m.nf) || notpositive(m.nr) || notpositive(m.ne) || notpositive(m.nc))
            return "emission coefficient";
        if (negative(m.vaf) || negative(m.var) || negative(m.ikf) || negative(m.ikr) || negative(m.irb))
            return "Early voltage or corner current";
        if (negative(m.ise) || negative(m.isc) || negative(m.c2) || negative(m.c4))
            return "leakage current";
        if (negative(m.rb) || negative(m.rbm) || negative(m.re) || negative(m.rc))
            return "series resistance";
        if (negative(m.cje) || negative(m.cjc) || negative(m.cjs))
            return "junction capacitance";
        if (notpositive(m.vje) || notpositive(m.vjc) || notpositive(m.vjs))
            return "junction potential";
        if (grading(m.mje) || grading(m.mjc) || grading(m.mjs))
            return "grading coefficient";
        if (fraction(m.fc))
            return "coefficient FC";
        if (negative(m.tf) || negative(m.tr) || negative(m.xtf) || negative(m.vtf) || negative(m.itf)
            || bad(m.ptf))
            return "transit time parameter";
        if (bad(m.xcjc) || m.xcjc < 0 || m.xcjc > 1)
            return "XCJC";
        if (bad(m.xtb) || notpositive(m.eg) || bad(m.xti) || negative(m.kf) || notpositive(m.af))
            return "temperature or noise coefficient";
        if (negative(m.iss) || notpositive(m.ns))
            return "substrate junction ISS or NS";
        if (m.ibegiven && m.ibcgiven && (notpositive(m.ibe) || notpositive(m.ibc)))
            return "saturation current IBE or IBC";
        if (m.nkfgiven && notpositive(m.nkf))
            return "roll-off exponent NKF";
        // Other selectors leave the reference simulator's temperature values unset.
        if ((m.tlev != 0 && m.tlev != 1 && m.tlev != 3) || (m.tlevc != 0 && m.tlevc != 1))
            return "temperature selector TLEV or TLEVC";
        const double coefficients[] = { m.tbf1, m.tbf2, m.tbr1, m.tbr2, m.tikf1, m.tikf2, m.tikr1, m.tikr2,
            m.tirb1, m.tirb2, m.tnc1, m.tnc2, m.tne1, m.tne2, m.tnf1, m.tnf2, m.tnr1, m.tnr2, m.trb1, m.trb2,
            m.trc1, m.trc2, m.tre1, m.tre2, m.trm1, m.trm2, m.tvaf1, m.tvaf2, m.tvar1, m.tvar2, m.ctc, m.cte,
            m.cts, m.tvjc, m.tvje, m.tvjs, m.titf1, m.titf2, m.ttf1, m.ttf2, m.ttr1, m.ttr2, m.tmje1, m.tmje2,
            m.tmjc1, m.tmjc2, m.tmjs1, m.tmjs2, m.tns1, m.tns2, m.tis1, m.tis2, m.tise1, m.tise2, m.tisc1,
            m.tisc2, m.tiss1, m.tiss2 };
        if (std::any_of(std::begin(coefficients), std::end(coefficients), bad))
            return "temperature coefficient";
        if (m.rcogiven
            && (bad(m.rco) || (m.vogiven && notpositive(m.vo)) || negative(m.gamma) || negative(m.qco)
                || bad(m.vg) || bad(m.cn) || bad(m.d)))
            return "quasi-saturation parameter RCO, VO, GAMMA, QCO, VG, CN or D";
        return nullptr;
    }

    static int check(IFcircuit& ckt, const Instance& instance, Hot& q)
    {
        const Model& m = modelof(instance);
        // M parallel transistors are one of M times the area.
        const double area = instance.area * instance.multiplier;
        const double nominal = nominalkelvin(ckt, m.tnomgiven, m.tnom);
        if (int code
            = junctionfault("transistor", instance.name, m.name.c_str(), nominal, unsound(m), area))
            return code;
        if (!(std::isfinite(instance.icvbe) && std::isfinite(instance.icvce)))
            return fail(E_BADDEVICE, "transistor %s has no finite initial voltages", instance.name);
        q.model = &m;
        q.area = area;
        q.icvbe = instance.icvbe;
        q.icvce = instance.icvce;
        q.off = instance.off;
        q.kelvin = devicekelvin(ckt, instance.tempgiven, instance.temp, instance.dtemp);
        if (q.kelvin == 0)
            return fail(
                E_BADDEVICE, "transistor %s has a temperature below absolute zero", instance.name);
        q.vt = thermalvoltage(q.kelvin);
        const double dt = q.kelvin - nominal;
        const double ratio = q.kelvin / nominal;
        const double logfactor = (ratio - 1) * m.eg / q.vt + m.xti * std::log(ratio);
        // TLEV 3 raises the saturation currents to a power; it has no beta exponent.
        double betafactor = 1;
        if (m.tlev == 0)
            betafactor = std::exp(m.xtb * std::log(ratio));
        else if (m.tlev == 1)
            betafactor = 1 + m.xtb * dt;
        // The base-collector junction's own area: the base's in a vertical transistor, the
        // collector's in a lateral one; the substrate junction takes the other. Both default to the
        // area.
        const double areab = (instance.areabgiven ? instance.areab : instance.area) * instance.multiplier;
        const double areac = (instance.areacgiven ? instance.areac : instance.area) * instance.multiplier;
        const int32_t geometry = m.geometry();
        const bool vertical = geometry == Vertical;
        const double bcarea = vertical ? areab : areac;
        const double csarea = vertical ? areac : areab;
        if (!(bcarea > 0) || !(csarea > 0) || !std::isfinite(bcarea * csarea))
            return fail(E_BADDEVICE, "transistor %s has no positive finite AREAB or AREAC", instance.name);
        const double ise = m.isegiven ? m.ise : m.c2 * m.is;
        const double isc = m.iscgiven ? m.isc : m.c4 * m.is;
        // IBE and IBC, given together, replace IS in the junctions; IS still sets the limiting.
        const bool split = m.ibegiven && m.ibcgiven;
        double substrate = 0;
        if (m.tlev == 3) {
            const double raise = quadratic(dt, m.tis1, m.tis2);
            const double is = std::pow(m.is, raise) * area;
            q.vcrit = criticalvoltage(q.vt, is);
            q.csat = split ? std::pow(m.ibe, raise) * area : is;
            q.csatbc = std::pow(split ? m.ibc : m.is, raise) * bcarea;
            q.c2 = std::pow(ise, quadratic(dt, m.tise1, m.tise2)) * area;
            q.c4 = std::pow(isc, quadratic(dt, m.tisc1, m.tisc2)) * bcarea;
            substrate = std::pow(m.iss, quadratic(dt, m.tiss1, m.tiss2));
        } else {
            q.csat = m.is * std::exp(logfactor) * area;
            q.vcrit = criticalvoltage(q.vt, q.csat);
            if (split)
                q.csat = m.ibe * std::exp(logfactor / m.nf) * area;
            q.csatbc
                = split ? m.ibc * std::exp(logfactor / m.nr) * bcarea : m.is * std::exp(logfactor) * bcarea;
            q.c2 = ise * std::exp(logfactor / m.ne) / betafactor * area;
            q.c4 = isc * std::exp(logfactor / m.nc) / betafactor * bcarea;
            substrate = m.iss * std::exp(split ? logfactor / m.nr : logfactor);
        }
        q.subsat = m.issgiven ? substrate * (split ? csarea : area) : 0;
        q.betaf = m.bf * (m.tbfgiven ? quadratic(dt, m.tbf1, m.tbf2) : betafactor);
        q.betar = m.br * (m.tbrgiven ? quadratic(dt, m.tbr1, m.tbr2) : betafactor);
        q.nf = m.nf * quadratic(dt, m.tnf1, m.tnf2);
        q.nr = m.nr * quadratic(dt, m.tnr1, m.tnr2);
        q.ne = m.ne * quadratic(dt, m.tne1, m.tne2);
        q.nc = m.nc * quadratic(dt, m.tnc1, m.tnc2);
        q.subvtn = m.ns * quadratic(dt, m.tns1, m.tns2) * q.vt;
        q.subvcrit = q.subsat > 0 ? criticalvoltage(q.vt, q.subsat) : 0;
        q.subtype = m.polarity * geometry;
        q.tf = m.tf * quadratic(dt, m.ttf1, m.ttf2);
        q.tr = m.tr * quadratic(dt, m.ttr1, m.ttr2);
        q.itf = m.itf * quadratic(dt, m.titf1, m.titf2) * area;
        q.irb = m.irb * quadratic(dt, m.tirb1, m.tirb2) * area;
        q.invvaf = m.vaf > 0 ? 1 / (m.vaf * quadratic(dt, m.tvaf1, m.tvaf2)) : 0;
        q.invvar = m.var > 0 ? 1 / (m.var * quadratic(dt, m.tvar1, m.tvar2)) : 0;
        q.oik = m.ikf > 0 ? 1 / (m.ikf * quadratic(dt, m.tikf1, m.tikf2) * area) : 0;
        q.oikr = m.ikr > 0 ? 1 / (m.ikr * quadratic(dt, m.tikr1, m.tikr2) * area) : 0;
        const double mje = m.mje * quadratic(dt, m.tmje1, m.tmje2);
        const double mjc = m.mjc * quadratic(dt, m.tmjc1, m.tmjc2);
        const double mjs = m.mjs * quadratic(dt, m.tmjs1, m.tmjs2);
        q.mje = std::min(mje, MostGrading);
        q.mjc = std::min(mjc, MostGrading);
        q.mjs = std::min(mjs, MostGrading);
        q.becorner = cornerpower(q.mje, m.fc);
        q.bccorner = cornerpower(q.mjc, m.fc);
        if (std::max({ mje, mjc, mjs }) > MostGrading && !m.gradingnoted) {
            m.gradingnoted = true;
            note(ERR_WARNING, "BJT model %s: grading coefficient MJE, MJC or MJS above %g limited to it",
                m.name.c_str(), MostGrading);
        }
        // TLEVC 1 moves the capacitances and potentials linearly with the temperature.
        auto capacitance = [&](double vj, double cj0, double grading, double ct, double tvj) {
            if (m.tlevc == 1)
                return JunctionTemperature { vj - tvj * dt, cj0 * (1 + ct * dt) };
            return junctiontemperature(vj, cj0, grading, nominal, q.kelvin);
        };
        const JunctionTemperature be = capacitance(m.vje, m.cje, q.mje, m.cte, m.tvje);
        const JunctionTemperature bc = capacitance(m.vjc, m.cjc, q.mjc, m.ctc, m.tvjc);
        const JunctionTemperature cs = capacitance(m.vjs, m.cjs, q.mjs, m.cts, m.tvjs);
        q.bepot = be.potential;
        q.becap = be.capacitance * area;
        q.bcpot = bc.potential;
        q.bccap = bc.capacitance * bcarea;
        q.cspot = cs.potential;
        q.cscap = cs.capacitance * csarea;
        q.gcpr = m.rc > 0 ? area / (m.rc * quadratic(dt, m.trc1, m.trc2)) : 0;
        q.gepr = m.re > 0 ? area / (m.re * quadratic(dt, m.tre1, m.tre2)) : 0;
        q.rbpr = (m.rbmgiven ? m.rbm : m.rb) * quadratic(dt, m.trm1, m.trm2) / area;
        q.rbpi = m.rb * quadratic(dt, m.trb1, m.trb2) / area - q.rbpr;
        quasisaturation(m, instance.multiplier, ratio, q);
        const bool emission = q.nf > 0 && q.nr > 0 && q.ne > 0 && q.nc > 0 && q.subvtn > 0;
        if (!emission || !(q.betaf > 0) || !(q.betar > 0) || !(q.gcpr >= 0) || !(q.gepr >= 0)
            || !(q.rbpr >= 0) || !(q.rbpi + q.rbpr >= 0) || !(q.cscap >= 0) || !(q.becap >= 0)
            || !(q.bccap >= 0) || !std::isfinite(q.subsat) || !std::isfinite(q.csatbc) || !(q.invvaf >= 0)
            || !(q.invvar >= 0) || !(q.oik >= 0) || !(q.oikr >= 0))
            return fail(E_BADDEVICE, "transistor %s: model %s gives no usable parameters at %g K",
                instance.name, m.name.c_str(), q.kelvin);
        if (!std::isfinite(q.csat) || q.csat <= 0 || !std::isfinite(q.vcrit) || !(q.bepot > 0)
            || !(q.bcpot > 0) || !(q.cspot > 0) || !std::isfinite(q.c2) || !std::isfinite(q.c4)
            || !std::isfinite(q.betaf))
            return fail(E_BADDEVICE, "transistor %s: model %s gives no usable junctions at %g K",
                instance.name, m.name.c_str(), q.kelvin);
        return 0;
    }

    // The epi region's values at the run's temperature. Unlike the other parameters they scale with
    // the parallel multiplier alone, not the area.
    static void quasisaturation(const Model& m, double parallel, double ratio, Hot& q)
    {
        q.epi = m.rcogiven;
        q.parallel = parallel;
        // The smallest epi resistance the reference takes.
        double rci = std::max(m.rco, 0.01);
        // Defaults applied here rather than in the table, which would list them as the model's values.
        double vo = m.vogiven ? m.vo : 10;
        double gamma = m.gammagiven ? m.gamma : 1e-11;
        if (m.quasimod == 1) {
            const bool npn = m.polarity > 0;
            rci *= std::pow(ratio, m.cngiven ? m.cn : npn ? 2.42 : 2.2);
            vo *= std::pow(ratio, m.dgiven ? m.d : npn ? 0.87 : 0.52);
            gamma *= std::pow(ratio, m.xti) * std::exp(-(m.vggiven ? m.vg : 1.206) * (1 - ratio) / q.vt);
        }
        q.rci = rci;
        q.vo = vo;
        q.gamma = gamma;
        q.qco = m.qco * parallel;
    }

    static int bind(IFcircuit& ckt, Instance& instance, Hot& q)
    {
        int32_t nodes[3];
        if (int code = terminalnumbers(ckt, instance, 3, nodes))
            return code;
        q.c = nodes[0];
        q.b = nodes[1];
        q.e = nodes[2];
        const Node* substrate = ckt.terminal(instance, 3);
        q.s = substrate && !substrate->deleted ? substrate->number : 0;
        const Model& m = modelof(instance);
        // With an epi region the intrinsic collector is the "collector" node, the collector
        // resistance's inner end "collCX".
        const char* outer = m.rcogiven ? "collCX" : "collector";
        q.cx = m.rc > 0 ? internalnode(ckt, instance, instance.cnode, outer) : q.c;
        q.cp = m.rcogiven ? internalnode(ckt, instance, instance.epinode, "collector") : q.cx;
        q.bp = m.rb > 0 ? internalnode(ckt, instance, instance.bnode, "base") : q.b;
        q.ep = m.re > 0 ? internalnode(ckt, instance, instance.enode, "emitter") : q.e;
        q.sc = m.geometry() == Vertical ? q.cp : q.bp;
        if ((q.state = ckt.models.allocstates(m.rcogiven ? EpiStateCount : StateCount)) < 0)
            return fail(E_NOMEM, "out of memory for the states of %s", instance.name);
        SparseMatrix& x = ckt.matrix;
        q.cells = { x.place(q.c, q.c), x.place(q.b, q.b), x.place(q.e, q.e), x.place(q.bp, q.bp),
            x.place(q.cp, q.cp), x.place(q.ep, q.ep), x.place(q.c, q.cx), x.place(q.b, q.bp),
            x.place(q.e, q.ep), x.place(q.cx, q.c), x.place(q.cp, q.bp), x.place(q.cp, q.ep),
            x.place(q.bp, q.b), x.place(q.bp, q.cp), x.place(q.bp, q.ep), x.place(q.ep, q.e),
            x.place(q.ep, q.cp), x.place(q.ep, q.bp), x.place(q.s, q.s), x.place(q.s, q.sc),
            x.place(q.sc, q.s), x.place(q.b, q.cp), x.place(q.cp, q.b), x.place(q.sc, q.sc) };
        if (m.rcogiven)
            instance.epiplaces = { x.place(q.cx, q.cx), x.place(q.cx, q.cp), x.place(q.cx, q.bp),
                x.place(q.cp, q.cx), x.place(q.bp, q.cx) };
        return 0;
    }

    static void attach(Instance& instance, const SparseMatrix& matrix)
    {
        if (!modelof(instance).rcogiven)
            return;
        for (std::size_t j = 0; j < EpiCellCount; ++j)
            instance.hot->epicells[j] = matrix.entry(instance.epiplaces[j]);
    }

    // The junction voltages this iteration starts from (type-corrected): the initial-junction
    // guesses, the initial voltages at the first point of a transient with UIC (which solves no
    // operating point), or the solution limited against the last iterate. The substrate junction's
    // `vcs`, the solution's, is limited only where it has a diode. `limited` when limiting changed one.
    // `vbcx`, the base's voltage over the epi region's outer end, is not limited; a guess puts no
    // voltage across the epi region.
    static void junctionvoltages(
        IFcircuit& ckt, const Hot& q, double& vbe, double& vbc, double& vcs, double& vbcx, bool& limited)
    {
        limited = false;
        const uint32_t mode = ckt.mode;
        if ((mode & MODE_INITTRAN) && (mode & MODE_UIC)) {
            vbe = q.icvbe;
            vbc = vbcx = q.icvbe - q.icvce;
            return;
        }
        if (mode & MODE_INITJCT) {
            vbe = q.off ? 0 : q.vcrit;
            vbc = vbcx = 0;
            return;
        }
        if ((mode & MODE_INITFIX) && q.off) {
            vbe = vbc = vbcx = 0;
            return;
        }
        const double* x = ckt.solution.data();
        const int32_t type = q.model->polarity;
        vbcx = type * (x[q.bp] - x[q.cx]);
        bool first = false;
        bool second = false;
        vbe = pnjlim(type * (x[q.bp] - x[q.ep]), q.vbe, q.vt, q.vcrit, first);
        vbc = pnjlim(type * (x[q.bp] - x[q.cp]), q.vbc, q.vt, q.vcrit, second);
        limited = first || second;
        if (q.subsat > 0) {
            vcs = pnjlim(vcs, q.vcs, q.vt, q.subvcrit, first);
            limited = limited || first;
        }
    }

    // A diode's current and conductance: exponential down to three emission voltages in reverse,
    // beyond that a cubic approach to the saturation current.
    struct Diode {
        double i = 0, g = 0;
    };
    static Diode diode(double v, double csat, double vtn)
    {
        if (v >= -3 * vtn) {
            const double e = std::exp(v / vtn);
            return { csat * (e - 1), csat * e / vtn };
        }
        double arg = 3 * vtn / (v * std::numbers::e);
        arg = arg * arg * arg;
        return { -csat * (1 + arg), csat * 3 * arg / v };
    }
    // The substrate junction's diode at `vcs` (none without ISS), its exponent capped where a double
    // would overflow, as the reference does.
    static Diode substratediode(const Hot& q, double vcs)
    {
        return q.subsat > 0 ? diode(std::min(vcs, MostExponent * q.subvtn), q.subsat, q.subvtn) : Diode {};
    }

    // A junction's ideal current and the leakage beside it, with their conductances. GMIN lies
    // across the junction with the leakage, a base current the transistor does not amplify.
    struct Junction {
        double i = 0, g = 0, leak = 0, gleak = 0;
    };
    static Junction junction(double v, double csat, double vtn, double leaksat, double vtl, double gmin)
    {
        const Diode ideal = diode(v, csat, vtn);
        const Diode leak = leaksat != 0 ? diode(v, leaksat, vtl) : Diode {};
        return { ideal.i, ideal.g, leak.i + gmin * v, leak.g + gmin };
    }

    // Kull's epi region: the current from its outer end to the intrinsic collector and the charges
    // at its two ends, with their slopes. At or below zero epi voltage it is a plain resistance.
    struct Epi {
        double i = 0, gr = 0, gi = 0, gx = 0; // slopes by vrci, vbc and vbcx
        double qbci = 0, cbci = 0, qbcx = 0, cbcx = 0;
    };
    static Epi epiregion(const Hot& q, double vrci, double vbc, double vbcx, double gmin)
    {
        Epi e;
        const double m = q.parallel;
        const double vt = q.vt;
        const double ei = q.gamma * std::exp(vbc / vt);
        const double ex = q.gamma * std::exp(vbcx / vt);
        const double ki = std::sqrt(1 + ei);
        const double kx = std::sqrt(1 + ex);
        const double dki = ei / (2 * vt * ki);
        const double dkx = ex / (2 * vt * kx);
        e.qbci = q.qco * ki;
        e.cbci = q.qco * dki;
        e.qbcx = q.qco * kx;
        e.cbcx = q.qco * dkx;
        if (!(vrci > 0)) {
            e.gr = (1 / q.rci + gmin) * m;
            e.i = e.gr * vrci;
            return e;
        }
        // The voltage the carriers injected at either end add to the ohmic drop.
        const double vcorr = vt * (ki - kx - std::log((1 + ki) / (1 + kx)));
        const double quot = 1 + vrci / q.vo;
        const double iohm = (vrci + vcorr) / q.rci;
        e.i = (iohm / quot + gmin * vrci) * m;
        e.gr = (1 / (q.rci * quot) - iohm / (q.vo * quot * quot) + gmin) * m;
        e.gi = vt * dki * ki / (1 + ki) / (q.rci * quot) * m;
        e.gx = -vt * dkx * kx / (1 + kx) / (q.rci * quot) * m;
        return e;
    }

    // What every instance's load reads of the circuit in one iteration.
    struct Pass {
        IFcircuit& ckt;
        const double* x;
        double gmin;
        uint32_t mode;
        bool transient, first, charges;
        double slope;
    };

    static void load(IFcircuit& ckt, std::span<Hot> list)
    {
        const uint32_t mode = ckt.mode;
        const bool transient = mode & MODE_TRAN;
        const Pass in { ckt, ckt.solution.data(), ckt.options.gmin, mode, transient, (mode & MODE_INITTRAN) != 0,
            transient || (mode & MODE_INITSMSIG), transient ? ckt.integration.slope() : 0 };
        const bool bypass = maybypass(ckt.options, mode);
        for (Hot& q : list) {
            q.bypassed = bypass && !(q.off && (mode & MODE_INITFIX)) && unchanged(ckt, q);
            if (!q.bypassed)
                evaluate(in, q);
            stamp(ckt, q);
        }
    }

    // The companion of the instance at the present iterate.
    static void evaluate(const Pass& in, Hot& q)
    {
        IFcircuit& ckt = in.ckt;
        const double gmin = in.gmin;
        const bool transient = in.transient;
        const bool first = in.first;
        const double slope = in.slope;
        const double* x = in.x;
        const Model& m = *q.model;
        const int32_t type = m.polarity;
        double vbe;
        double vbc;
        double vcs = q.subtype * (x[q.s] - x[q.sc]);
        double vbcx;
        bool limited;
        junctionvoltages(ckt, q, vbe, vbc, vcs, vbcx, limited);
        const double vbx = type * (x[q.b] - x[q.cp]);
        const Epi epi = q.epi ? epiregion(q, vbc - vbcx, vbc, vbcx, gmin) : Epi {};

        const Junction fe = junction(vbe, q.csat, q.nf * q.vt, q.c2, q.ne * q.vt, gmin);
        const Junction re = junction(vbc, q.csatbc, q.nr * q.vt, q.c4, q.nc * q.vt, gmin);
        const Diode sub = substratediode(q, vcs);

        // The base charge: Early effect and high injection, its root's exponent NKF where given.
        const double invvaf = q.invvaf;
        const double invvar = q.invvar;
        const double oik = q.oik;
        const double oikr = q.oikr;
        const double q1 = 1 / (1 - invvaf * vbc - invvar * vbe);
        double qb;
        double dqbdve;
        double dqbdvc;
        if (oik == 0 && oikr == 0) {
            qb = q1;
            dqbdve = q1 * qb * invvar;
            dqbdvc = q1 * qb * invvaf;
        } else if (!m.nkfgiven) {
            const double q2 = oik * fe.i + oikr * re.i;
            const double arg = std::max(0.0, 1 + 4 * q2);
            const double root = arg != 0 ? std::sqrt(arg) : 1;
            qb = q1 * (1 + root) / 2;
            dqbdve = q1 * (qb * invvar + oik * fe.g / root);
            dqbdvc = q1 * (qb * invvaf + oikr * re.g / root);
        } else {
            const double q2 = oik * fe.i + oikr * re.i;
            const double arg = std::max(0.0, 1 + 4 * q2);
            const double power = arg != 0 ? std::pow(arg, m.nkf) : 1;
            // d(power)/d(q2) / 2, none where the argument has run out.
            const double rise = arg != 0 ? 2 * m.nkf * power / arg : 0;
            qb = q1 * (1 + power) / 2;
            dqbdve = q1 * (qb * invvar + oik * fe.g * rise);
            dqbdvc = q1 * (qb * invvaf + oikr * re.g * rise);
        }

        // Excess phase: the forward current delayed through a second-order filter.
        double cc = 0;
        double cex = fe.i;
        double gex = fe.g;
        const double delay = m.ptf * std::numbers::pi / 180 * m.tf;
        const auto excess = static_cast<std::size_t>(q.state + Excess);
        if (transient && delay != 0) {
            const double step = ckt.integration.step();
            const double before = ckt.integration.accepted >= 2
                ? ckt.integration.times[1] - ckt.integration.times[2]
                : step;
            double a1 = step / delay;
            const double a2 = 3 * a1;
            a1 = a2 * a1;
            const double denom = 1 + a1 + a2;
            const double a3 = a1 / denom;
            if (first) {
                ckt.states[1][excess] = fe.i / qb;
                ckt.states[2][excess] = ckt.states[1][excess];
            }
            cc = (ckt.states[1][excess] * (1 + step / before + a2)
                     - ckt.states[2][excess] * step / before)
                / denom;
            cex = fe.i * a3;
            gex = fe.g * a3;
            ckt.states[0][excess] = cc + cex / qb;
        }
        cc += (cex - re.i) / qb - re.i / q.betar - re.leak;
        double cb = fe.i / q.betaf + fe.leak + re.i / q.betar + re.leak;

        // Base resistance, lowered by the current where IRB is given.
        double gx = q.rbpr + q.rbpi / qb;
        if (q.irb > 0) {
            const double a1 = std::max(cb / q.irb, 1e-9);
            const double a2 = (-1 + std::sqrt(1 + 14.59025 * a1)) / 2.4317 / std::sqrt(a1);
            const double t = std::tan(a2);
            gx = q.rbpr + 3 * q.rbpi * (t - a2) / a2 / t / t;
        }
        if (gx != 0)
            gx = 1 / gx;
        double gpi = fe.g / q.betaf + fe.gleak;
        double gmu = re.g / q.betar + re.gleak;
        const double go = (re.g + (cex - re.i) * dqbdvc / qb) / qb;
        const double gm = (gex - (cex - re.i) * dqbdve / qb) / qb - go;

        double geqcb = 0;
        double gccs = 0;
        double geqbx = 0;
        double cqbx = 0;
        double cqcs = 0;
        double cqbcx = 0;
        double gbcx = 0;
        if (in.charges) {
            // Forward transit time, raised by XTF with VBC and the current.
            double cbe = fe.i;
            double gbe = fe.g;
            if (q.tf != 0 && vbe > 0) {
                double argtf = 0;
                double arg2 = 0;
                double arg3 = 0;
                const double ovtf = m.vtf > 0 ? 1 / (1.44 * m.vtf) : 0;
                if (m.xtf != 0) {
                    argtf = m.xtf;
                    if (ovtf != 0)
                        argtf *= std::exp(vbc * ovtf);
                    arg2 = argtf;
                    if (q.itf != 0) {
                        const double share = cbe / (cbe + q.itf);
                        argtf *= share * share;
                        arg2 = argtf * (3 - 2 * share);
                    }
                    arg3 = cbe * argtf * ovtf;
                }
                cbe = cbe * (1 + argtf) / qb;
                gbe = (gbe * (1 + arg2) - cbe * dqbdve) / qb;
                geqcb = q.tf * (arg3 - cbe * dqbdvc) / qb;
            }
            const Depletion be = depletion(vbe, q.becap, q.bepot, q.mje, m.fc, q.becorner);
            const Depletion bc = depletion(vbc, q.bccap * m.xcjc, q.bcpot, q.mjc, m.fc, q.bccorner);
            const Depletion bx = depletion(vbx, q.bccap * (1 - m.xcjc), q.bcpot, q.mjc, m.fc, q.bccorner);
            const Depletion cs = substrate(vcs, q.cscap, q.cspot, q.mjs);
            q.cpi = q.tf * gbe + be.capacitance;
            q.cmu = q.tr * re.g + bc.capacitance + epi.cbci;
            q.cbx = bx.capacitance;
            q.ccs = cs.capacitance;
            if (transient) {
                const double cqbe = integratestate(ckt, q.state + Qbe, q.tf * cbe + be.charge, first);
                const double cqbc
                    = integratestate(ckt, q.state + Qbc, q.tr * re.i + bc.charge + epi.qbci, first);
                cqbx = integratestate(ckt, q.state + Qbx, bx.charge, first);
                cqcs = integratestate(ckt, q.state + Qcs, cs.charge, first);
                geqcb *= slope;
                gpi += slope * q.cpi;
                gmu += slope * q.cmu;
                geqbx = slope * q.cbx;
                gccs = slope * q.ccs;
                cb += cqbe + cqbc;
                cc -= cqbc;
                if (q.epi)
                    cqbcx = integratestate(ckt, q.state + Qbcx, epi.qbcx, first);
                gbcx = slope * epi.cbcx;
            }
        }

        if (limited)
            ++ckt.noncon;
        q.vbe = vbe;
        q.vbc = vbc;
        q.vbx = vbx;
        q.vcs = vcs;
        q.cc = cc;
        q.cb = cb;
        q.gm = gm;
        q.gpi = gpi;
        q.gmu = gmu;
        q.gx = gx;
        q.go = go;
        q.geqcb = geqcb;
        q.geqbx = geqbx;
        // GMIN across the substrate junction, beside its diode's current where ISS gives one.
        q.gccs = gccs + sub.g + gmin;
        q.gsub = sub.g;

        const double ceqcs
            = q.subsat > 0 ? q.subtype * (cqcs + sub.i - vcs * (gccs + sub.g)) : cqcs - vcs * gccs;
        const double ceqbx = type * (cqbx - vbx * geqbx);
        const double ceqbe = type * (cc + cb - vbe * (gm + go + gpi) + vbc * (go - geqcb));
        const double ceqbc = type * (-cc + vbe * (gm + go) - vbc * (gmu + go));
        q.sources[0] = -ceqbx;
        q.sources[1] = ceqbx + ceqbc;
        q.sources[2] = -ceqbe - ceqbc;
        q.sources[3] = ceqbe;
        q.sources[4] = -ceqcs;
        q.sources[5] = ceqcs;
        if (q.epi) {
            const double vrci = vbc - vbcx;
            q.vbcx = vbcx;
            q.girci = epi.gr;
            q.gibc = epi.gi;
            q.gibcx = epi.gx;
            q.capbcx = epi.cbcx;
            q.gbcx = gbcx;
            // The epi charge's current with its Newton companion, in the transistor's polarity.
            const double ceqbcx = type * (cqbcx - gbcx * vbcx);
            const double ceqrci = type * (epi.i - epi.gr * vrci - epi.gi * vbc - epi.gx * vbcx);
            q.episources[0] = ceqbcx - ceqrci;
            q.episources[1] = ceqrci;
            q.episources[2] = -ceqbcx;
        }
    }

    // The epi region's conductances: its current's slopes from cx to cp, and the charge between
    // bp and cx with conductance `gbcx`, real or imaginary.
    static void stampepi(const Hot& q, double* a, double* x, double gbcx)
    {
        const double gr = q.girci, gi = q.gibc, gx = q.gibcx;
        a[q.epicells[CxCx]] += q.gcpr + gr - gx;
        a[q.epicells[CxCp]] -= gr + gi;
        a[q.epicells[CxBp]] += gi + gx;
        a[q.epicells[CpCx]] += gx - gr;
        a[q.cells[CpCp]] += gr + gi;
        a[q.cells[CpBp]] -= gi + gx;
        x[q.epicells[CxCx]] += gbcx;
        x[q.epicells[CxBp]] -= gbcx;
        x[q.cells[BpBp]] += gbcx;
        x[q.epicells[BpCx]] -= gbcx;
    }

    // Stamps the companion of the last iterate.
    static void stamp(IFcircuit& ckt, const Hot& q)
    {
        double* rhs = ckt.rhs.data();
        double* a = ckt.matrix.stamps();
        const double gm = q.gm, gpi = q.gpi, gmu = q.gmu, gx = q.gx, go = q.go, geqcb = q.geqcb;
        const double geqbx = q.geqbx, gccs = q.gccs;
        rhs[q.b] += q.sources[0];
        rhs[q.cp] += q.sources[1];
        rhs[q.sc] += q.sources[5];
        rhs[q.bp] += q.sources[2];
        rhs[q.ep] += q.sources[3];
        rhs[q.s] += q.sources[4];

        a[q.cells[Cc]] += q.gcpr;
        a[q.cells[Bb]] += gx + geqbx;
        a[q.cells[Ee]] += q.gepr;
        a[q.cells[BpBp]] += gx + gpi + gmu + geqcb;
        // With an epi region the collector resistance ends at cx, not cp.
        const double gcpr = q.epi ? 0 : q.gcpr;
        a[q.cells[CpCp]] += gmu + go + gcpr + geqbx;
        a[q.cells[EpEp]] += gpi + q.gepr + gm + go;
        a[q.cells[CCx]] -= q.gcpr;
        a[q.cells[BBp]] -= gx;
        a[q.cells[EEp]] -= q.gepr;
        a[q.cells[CxC]] -= q.gcpr;
        a[q.cells[CpBp]] += gm - gmu;
        a[q.cells[CpEp]] -= gm + go;
        a[q.cells[BpB]] -= gx;
        a[q.cells[BpCp]] -= gmu + geqcb;
        a[q.cells[BpEp]] -= gpi;
        a[q.cells[EpE]] -= q.gepr;
        a[q.cells[EpCp]] += geqcb - go;
        a[q.cells[EpBp]] -= gpi + gm + geqcb;
        a[q.cells[Ss]] += gccs;
        a[q.cells[SSc]] -= gccs;
        a[q.cells[ScS]] -= gccs;
        a[q.cells[BCp]] -= geqbx;
        a[q.cells[CpB]] -= geqbx;
        a[q.cells[ScSc]] += gccs;
        if (q.epi) {
            rhs[q.cx] += q.episources[0];
            rhs[q.cp] += q.episources[1];
            rhs[q.bp] += q.episources[2];
            stampepi(q, a, a, q.gbcx);
        }
    }

    // The instance's voltages at the solution.
    struct Voltages {
        double vbe, vbc, vbx, vcs;
    };
    static Voltages atsolution(const double* x, const Hot& q)
    {
        const int32_t type = q.model->polarity;
        return { type * (x[q.bp] - x[q.ep]), type * (x[q.bp] - x[q.cp]), type * (x[q.b] - x[q.cp]),
            q.subtype * (x[q.s] - x[q.sc]) };
    }

    // The currents into the collector and base the linearisation of the last iterate predicts at
    // the voltages `v`.
    struct Prediction {
        double cc, cb;
    };
    static Prediction predict(const Hot& q, const Voltages& v)
    {
        const double dbe = v.vbe - q.vbe;
        const double dbc = v.vbc - q.vbc;
        return { q.cc + (q.gm + q.go) * dbe - (q.go + q.gmu) * dbc, q.cb + q.gpi * dbe + q.gmu * dbc };
    }

    // Whether the solution moved every voltage of the instance, and the currents its linearisation
    // predicts, by less than the tolerances since the last iterate: the companion stands.
    static bool unchanged(const IFcircuit& ckt, const Hot& q)
    {
        const Options& o = ckt.options;
        const Voltages v = atsolution(ckt.solution.data(), q);
        if (!voltagesettled(v.vbe, q.vbe, o) || !voltagesettled(v.vbc, q.vbc, o) || !voltagesettled(v.vbx, q.vbx, o)
            || !voltagesettled(v.vcs, q.vcs, o))
            return false;
        if (q.epi
            && !voltagesettled(q.model->polarity * (ckt.solution[q.bp] - ckt.solution[q.cx]), q.vbcx, o))
            return false;
        const Prediction p = predict(q, v);
        return currentsettled(p.cc, q.cc, 0, o) && currentsettled(p.cb, q.cb, 0, o);
    }

    // At a converged time point whose last iteration kept the companion: the charges and their
    // currents moved along the capacitances to the solution.
    static void settle(IFcircuit& ckt, std::span<Hot> list, TruncationTest* test)
    {
        const double slope = ckt.integration.slope();
        for (Hot& q : list) {
            if (!q.bypassed)
                continue;
            const Voltages v = atsolution(ckt.solution.data(), q);
            double* now = ckt.states[0].data() + q.state;
            auto move = [&](int32_t pair, double charge) {
                now[pair] += charge;
                now[pair + 1] += slope * charge;
            };
            const double dbc = v.vbc - q.vbc;
            // geqcb is the transit charge's slope by vbc times the integration's.
            move(Qbe, q.cpi * (v.vbe - q.vbe) + q.geqcb / slope * dbc);
            move(Qbc, q.cmu * dbc);
            move(Qbx, q.cbx * (v.vbx - q.vbx));
            move(Qcs, q.ccs * (v.vcs - q.vcs));
            if (q.epi)
                move(Qbcx,
                    q.capbcx * (q.model->polarity * (ckt.solution[q.bp] - ckt.solution[q.cx]) - q.vbcx));
        }
        if (test)
            truncation(ckt, list, *test);
    }

    // The small-signal admittances: the conductances of the operating point, the capacitances times
    // omega, and the transconductance delayed by the excess phase (none at 0 Hz, where the pole-zero
    // analysis takes it).
    // The safe operating area at the accepted point: the internal junctions' voltages, the currents
    // of one of the M parallel transistors and the dissipation of all of them, each against its
    // limit.
    static void safearea(IFcircuit& ckt, const Instance& instance, const Hot& q)
    {
        static constexpr BipolarVoltageLimits voltagelimits;
        static constexpr SafeAreaLimit iclimit { "ic_max" }, iblimit { "ib_max" }, pdlimit { "pd_max" };
        const Model& m = *q.model;
        const double* x = ckt.solution.data();
        checkbipolarvoltages(
            ckt, instance, voltagelimits, { m.vbemax, m.vbcmax, m.vcemax }, x[q.bp], x[q.cp], x[q.ep]);
        const double vbe = std::fabs(x[q.bp] - x[q.ep]);
        const double vce = std::fabs(x[q.cp] - x[q.ep]);
        const double ic = std::fabs(q.cc) / instance.multiplier;
        const double ib = std::fabs(q.cb) / instance.multiplier;
        if (ic > std::fabs(m.icmax))
            exceeded(ckt, instance, iclimit, "ic = %.4g A at vce = %.4g V is above IC_MAX = %.4g A", ic, vce,
                std::fabs(m.icmax));
        if (ib > std::fabs(m.ibmax))
            exceeded(ckt, instance, iblimit, "ib = %.4g A at vbe = %.4g V is above IB_MAX = %.4g A", ib, vbe,
                std::fabs(m.ibmax));

        // The substrate junction's current, and in a transient its charge's.
        const double vsub = x[q.sc] - x[q.s];
        const double cdsub = substratediode(q, q.vcs).i + ckt.options.gmin * q.vcs;
        double pd = std::fabs(q.cc * (x[q.c] - x[q.e])) + std::fabs(q.cb * (x[q.b] - x[q.e]))
            + std::fabs(cdsub * vsub);
        if (ckt.mode & MODE_TRAN)
            pd += std::fabs(ckt.states[0][static_cast<std::size_t>(q.state + Qcs + 1)] * vsub);
        const double nominal = m.tnom + KelvinOffset;
        if (m.rth0given && m.pdmaxgiven && m.tnomgiven && q.kelvin > nominal) {
            const double derated = deratedpower(m.pdmax, 1 / m.rth0, q.kelvin, nominal);
            if (pd > derated)
                exceeded(ckt, instance, pdlimit,
                    "dissipation %.4g W at vce = %.4g V, ib = %.4g A, ic = %.4g A is above PD_MAX derated to "
                    "%.4g W at %.4g degC",
                    pd, vce, ib, ic, derated, q.kelvin - KelvinOffset);
            return;
        }
        if (pd > m.pdmax)
            exceeded(ckt, instance, pdlimit,
                "dissipation %.4g W at vce = %.4g V, ib = %.4g A, ic = %.4g A is above PD_MAX = %.4g W", pd,
                vce, ib, ic, m.pdmax);
    }

    static void acload(IFcircuit& ckt, const Instance&, const Hot& q)
    {
        const double omega = ckt.omega;
        double gm = q.gm;
        double xgm = 0;
        const double delay = ckt.lowfrequency ? 0 : q.model->ptf * std::numbers::pi / 180 * q.model->tf;
        if (delay != 0) {
            const double total = q.gm + q.go;
            xgm = -total * std::sin(omega * delay);
            gm = total * std::cos(omega * delay) - q.go;
        }
        const double gpi = q.gpi;
        const double gmu = q.gmu;
        const double go = q.go;
        const double gx = q.gx;
        const double xcpi = omega * q.cpi;
        const double xcmu = omega * q.cmu;
        const double xcbx = omega * q.cbx;
        const double xccs = omega * q.ccs;
        const double xcmcb = omega * q.geqcb;
        double* a = ckt.matrix.stamps();
        double* x = ckt.matrix.imaginary();
        a[q.cells[Cc]] += q.gcpr;
        a[q.cells[Bb]] += gx;
        x[q.cells[Bb]] += xcbx;
        a[q.cells[Ee]] += q.gepr;
        a[q.cells[BpBp]] += gx + gpi + gmu;
        x[q.cells[BpBp]] += xcpi + xcmu + xcmcb;
        const double gcpr = q.epi ? 0 : q.gcpr;
        a[q.cells[CpCp]] += gmu + go + gcpr;
        x[q.cells[CpCp]] += xcmu + xcbx;
        a[q.cells[EpEp]] += gpi + q.gepr + gm + go;
        x[q.cells[EpEp]] += xcpi + xgm;
        a[q.cells[CCx]] -= q.gcpr;
        a[q.cells[BBp]] -= gx;
        a[q.cells[EEp]] -= q.gepr;
        a[q.cells[CxC]] -= q.gcpr;
        a[q.cells[CpBp]] += gm - gmu;
        x[q.cells[CpBp]] += xgm - xcmu;
        a[q.cells[CpEp]] -= gm + go;
        x[q.cells[CpEp]] -= xgm;
        a[q.cells[BpB]] -= gx;
        a[q.cells[BpCp]] -= gmu;
        x[q.cells[BpCp]] -= xcmu + xcmcb;
        a[q.cells[BpEp]] -= gpi;
        x[q.cells[BpEp]] -= xcpi;
        a[q.cells[EpE]] -= q.gepr;
        a[q.cells[EpCp]] -= go;
        x[q.cells[EpCp]] += xcmcb;
        a[q.cells[EpBp]] -= gpi + gm;
        x[q.cells[EpBp]] -= xcpi + xgm + xcmcb;
        x[q.cells[Ss]] += xccs;
        x[q.cells[SSc]] -= xccs;
        x[q.cells[ScS]] -= xccs;
        x[q.cells[BCp]] -= xcbx;
        x[q.cells[CpB]] -= xcbx;
        x[q.cells[ScSc]] += xccs;
        if (q.epi)
            stampepi(q, a, x, omega * q.capbcx);
        if (q.gsub != 0) {
            a[q.cells[Ss]] += q.gsub;
            a[q.cells[SSc]] -= q.gsub;
            a[q.cells[ScS]] -= q.gsub;
            a[q.cells[ScSc]] += q.gsub;
        }
    }

    // Noise currents: the series resistances' thermal noise, the shot noise of the collector and
    // base currents and the base current's flicker noise.
    static void noise(IFcircuit& ckt, const Instance& instance, const Hot& q, NoiseSources& sources)
    {
        sources.add(instance,
            { { "rc", q.cx, q.c, thermalnoise(q.kelvin, q.gcpr) },
                { "rb", q.bp, q.b, thermalnoise(q.kelvin, q.gx) },
                { "re", q.ep, q.e, thermalnoise(q.kelvin, q.gepr) },
                { "ic", q.cp, q.ep, shotcollector(ckt, instance) },
                { "ib", q.bp, q.ep, shotbase(ckt, instance) },
                { "1overf", q.bp, q.ep, 0, flicker(ckt, instance) } });
    }

    // A current of diode() as a polynomial of its voltage.
    static Taylor diodecurrent(const Taylor& v, double csat, double vtn)
    {
        if (v.value() >= -3 * vtn)
            return csat * (exp(v * (1 / vtn)) - 1);
        const Taylor arg = 3 * vtn / std::numbers::e * v.reciprocal();
        return -csat * (1 + arg * arg * arg);
    }

    // The distortion of the transport current, the junctions' currents, the base resistance and
    // the charges, in the junction voltages as the load has them; the excess phase delays the
    // small-signal transconductance alone.
    static void distortion(IFcircuit& ckt, const Instance&, const Hot& q, Distortion& products)
    {
        const Model& m = *q.model;
        const double type = m.polarity;
        const double gmin = ckt.options.gmin;
        const Taylor vbe = Taylor::variable(0, q.vbe);
        const Taylor vbc = Taylor::variable(1, q.vbc);
        const Taylor fe = diodecurrent(vbe, q.csat, q.nf * q.vt);
        const Taylor re = diodecurrent(vbc, q.csatbc, q.nr * q.vt);
        const Taylor feleak = diodecurrent(vbe, q.c2, q.ne * q.vt) + gmin * vbe;
        const Taylor releak = diodecurrent(vbc, q.c4, q.nc * q.vt) + gmin * vbc;
        const Taylor q1 = (1 - q.invvaf * vbc - q.invvar * vbe).reciprocal();
        Taylor qb = q1;
        if (q.oik != 0 || q.oikr != 0) {
            const Taylor arg = 1 + 4 * (q.oik * fe + q.oikr * re);
            Taylor root = 1;
            if (arg.value() > 0)
                root = m.nkfgiven ? pow(arg, m.nkf) : sqrt(arg);
            qb = q1 * (1 + root) * 0.5;
        }
        const Distortion::Control be { q.bp, q.ep, type };
        const Distortion::Control bc { q.bp, q.cp, type };
        const Taylor base = fe * (1 / q.betaf) + feleak + re * (1 / q.betar) + releak;
        products.current((fe - re) / qb, { be, bc }, q.cp, q.ep, type);
        products.current(fe * (1 / q.betaf) + feleak, { be, bc }, q.bp, q.ep, type);
        products.current(re * (1 / q.betar) + releak, { be, bc }, q.bp, q.cp, type);

        const double* x = ckt.solution.data();
        if (q.gx != 0) {
            Taylor rbb = q.rbpr + q.rbpi * qb.reciprocal();
            if (q.irb > 0) {
                const Taylor scaled = base * (1 / q.irb);
                const Taylor a1 = scaled.value() > 1e-9 ? scaled : Taylor(1e-9);
                const Taylor a2 = (sqrt(1 + 14.59025 * a1) - 1) * (1 / 2.4317) / sqrt(a1);
                const Taylor t = tan(a2);
                rbb = q.rbpr + 3 * q.rbpi * (t - a2) / (a2 * t * t);
            }
            const Taylor vbb = Taylor::variable(2, type * (x[q.b] - x[q.bp]));
            products.current(vbb / rbb, { be, bc, { q.b, q.bp, type } }, q.b, q.bp, type);
        }

        Taylor transit = fe;
        if (q.tf != 0 && q.vbe > 0) {
            Taylor argtf = 0;
            if (m.xtf != 0) {
                argtf = m.xtf * (m.vtf > 0 ? exp(vbc * (1 / (1.44 * m.vtf))) : Taylor(1));
                if (q.itf != 0) {
                    const Taylor share = fe / (fe + q.itf);
                    argtf = argtf * share * share;
                }
            }
            transit = fe * (1 + argtf) / qb;
        }
        products.charge(q.tf * transit + depletioncharge(vbe, q.becap, q.bepot, q.mje, m.fc), { be, bc },
            q.bp, q.ep, type);
        products.charge(q.tr * re + depletioncharge(vbc, q.bccap * m.xcjc, q.bcpot, q.mjc, m.fc), { be, bc },
            q.bp, q.cp, type);
        const Taylor vbx = Taylor::variable(0, type * (x[q.b] - x[q.cp]));
        products.charge(depletioncharge(vbx, q.bccap * (1 - m.xcjc), q.bcpot, q.mjc, m.fc),
            { { q.b, q.cp, type } }, q.b, q.cp, type);
        const double subtype = q.subtype;
        const Taylor vcs = Taylor::variable(0, subtype * (x[q.s] - x[q.sc]));
        const Distortion::Control cs { q.s, q.sc, subtype };
        products.charge(depletioncharge(vcs, q.cscap, q.cspot, q.mjs, 0), { cs }, q.s, q.sc, subtype);
        if (q.subsat > 0)
            products.current(diodecurrent(vcs, q.subsat, q.subvtn), { cs }, q.s, q.sc, subtype);
    }

    // The substrate junction's charge: depletion in reverse, a linear capacitance rise forward.
    static Depletion substrate(double v, double cj0, double pot, double m)
    {
        Depletion d;
        if (cj0 == 0)
            return d;
        if (v < 0) {
            const double arg = 1 - v / pot;
            const double sarg = std::exp(-m * std::log(arg));
            d.charge = pot * cj0 * (1 - arg * sarg) / (1 - m);
            d.capacitance = cj0 * sarg;
        } else {
            d.charge = v * cj0 * (1 + m * v / (2 * pot));
            d.capacitance = cj0 * (1 + m * v / pot);
        }
        return d;
    }

    // No current test: a point ends once its nodes settle. The reference's test reads the iterate
    // the transistor was loaded at, where one whose junctions were not limited predicts its own
    // currents (a bypassed one passed the same test to keep its companion), and a limited one has
    // already held the point back.

    static void truncation(IFcircuit& ckt, std::span<const Hot> list, TruncationTest& test)
    {
        for (const Hot& q : list) {
            for (int32_t pair : { Qbe, Qbc, Qcs })
                test.add(q.state + pair, ckt.options.abstol);
            if (q.epi)
                test.add(q.state + Qbcx, ckt.options.abstol);
        }
    }

    static void topology(Topology& topology, const Instance&, const Hot& q)
    {
        topology.conducts(q.c, q.cx);
        if (q.epi)
            topology.conducts(q.cx, q.cp);
        topology.conducts(q.b, q.bp);
        topology.conducts(q.e, q.ep);
        topology.conducts(q.bp, q.ep);
        topology.conducts(q.bp, q.cp);
    }
};

} // namespace

extern const DeviceKind bjtkind;
constexpr DeviceKind bjtkind = devicekind<Bjt>("BJT", "Bipolar Junction Transistor", 4);

} // namespace nerith
