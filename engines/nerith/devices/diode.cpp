#include "engines/nerith/devices/family.h"
#include "engines/nerith/devices/junction.h"
#include "engines/nerith/distortion.h"
#include "engines/nerith/noise.h"
#include "engines/nerith/safearea.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nerith {

namespace {

// Instance parameter ids.
constexpr int32_t Area = 1;
constexpr int32_t Off = 2;
constexpr int32_t InitialVoltage = 3;
constexpr int32_t Temperature = 4;
constexpr int32_t TemperatureRise = 5;
constexpr int32_t Voltage = 10;
constexpr int32_t Current = 11;
constexpr int32_t CurrentAlias = 12;
constexpr int32_t Conductance = 13;
constexpr int32_t Capacitance = 14;
constexpr int32_t Charge = 15;
constexpr int32_t ChargeCurrent = 16;
constexpr int32_t Power = 17;
constexpr int32_t ThermalNoise = 18;
constexpr int32_t ShotNoise = 19;
constexpr int32_t FlickerNoise = 20;
constexpr int32_t Perimeter = 21;
constexpr int32_t Multiplier = 22;
constexpr int32_t Width = 23;
constexpr int32_t Length = 24;
constexpr int32_t MetalLength = 25;
constexpr int32_t PolyLength = 26;
constexpr int32_t MetalWidth = 27;
constexpr int32_t PolyWidth = 28;
constexpr int32_t Thermal = 29;

// A grading coefficient above this is limited to it, with a warning, as the reference simulator does.
constexpr double MostGrading = 0.9;

// Model parameter ids.
constexpr int32_t SaturationCurrent = 101;
constexpr int32_t SaturationCurrentAlias = 102;
constexpr int32_t SeriesResistance = 103;
constexpr int32_t Emission = 104;
constexpr int32_t TransitTime = 105;
constexpr int32_t JunctionCapacitance = 106;
constexpr int32_t JunctionCapacitanceAlias = 107;
constexpr int32_t JunctionCapacitanceAlias2 = 108;
constexpr int32_t JunctionPotential = 109;
constexpr int32_t JunctionPotentialAlias = 110;
constexpr int32_t Grading = 111;
constexpr int32_t GradingAlias = 112;
constexpr int32_t EnergyGap = 113;
constexpr int32_t SaturationExponent = 114;
constexpr int32_t FlickerCoefficient = 115;
constexpr int32_t FlickerExponent = 116;
constexpr int32_t DepletionCorner = 117;
constexpr int32_t BreakdownVoltage = 118;
constexpr int32_t BreakdownCurrent = 119;
constexpr int32_t NominalTemperature = 120;
constexpr int32_t SeriesConductance = 121;
constexpr int32_t SidewallCurrent = 122;
constexpr int32_t SidewallEmission = 123;
constexpr int32_t SidewallCapacitance = 124;
constexpr int32_t SidewallCapacitanceAlias = 125;
constexpr int32_t SidewallPotential = 126;
constexpr int32_t SidewallGrading = 127;
constexpr int32_t SidewallCorner = 128;
constexpr int32_t BreakdownEmission = 129;
constexpr int32_t ModelArea = 130;
constexpr int32_t ModelPerimeter = 131;
constexpr int32_t Level = 132;
constexpr int32_t MetalOxide = 133;
constexpr int32_t PolyOxide = 134;
constexpr int32_t MetalOffset = 135;
constexpr int32_t PolyOffset = 136;
constexpr int32_t ThermalResistance = 137;
constexpr int32_t ModelMetalLength = 138;
constexpr int32_t ModelPolyLength = 139;
constexpr int32_t ModelMetalWidth = 140;
constexpr int32_t ModelPolyWidth = 141;
constexpr int32_t ForwardVoltageMax = 142;
constexpr int32_t ReverseVoltageMax = 143;
constexpr int32_t CurrentMax = 144;
constexpr int32_t PowerMax = 145;
constexpr int32_t TemperatureMax = 146;
constexpr int32_t ThermalCapacitance = 147;

// Of silicon dioxide, for the overlaps' capacitances (F/m).
constexpr double OxidePermittivity = 3.9 * 8.854187817e-12;

// The rise of the thermal node one iteration may take before it is damped logarithmically (K).
constexpr double ThermalStep = 100;

// A junction diode: the exponential current with reverse breakdown, series resistance on an
// internal anode node, depletion and diffusion charge, all scaled by area and temperature; a
// sidewall of its own saturation current and depletion charge scaled by the perimeter. At LEVEL 3
// the drawn width and length give the area and perimeter, and the instance's metal and poly
// overlaps add the capacitances of their oxides (XOM, XOI thick, widened by XM, XP).
// With THERMAL, RTH0 and a third node the junction heats itself: its dissipation and the series
// resistance's flow into that node, whose voltage is the junction's rise over the device's
// temperature, and out of it through RTH0 and CTH0 to ground; the temperature-dependent terms follow it.
struct Diode {
    static constexpr bool Linear = false;

    struct Model : IFmodel {
        double is, rs, n, tt, cjo, vj, m, eg, xti, kf, af, fc, bv, ibv, tnom;
        double jsw, ns, cjsw, php, mjsw, fcs, nbv, area, pj;
        // XOM and XOI in angstroms; LM, LP, WM and WP the overlaps' defaults for the instances.
        double xom, xoi, xm, xp, lm, lp, wm, wp, rth0, cth0;
        int32_t level;
        // The safe operating area: the largest forward and reverse voltages, current, dissipation
        // (derated by RTH0 above TNOM where both are given) and, with THERMAL, the junction's
        // temperature.
        double fvmax, bvmax, idmax, pdmax, temax;
        bool pdmaxgiven = false;
        bool temaxgiven = false;
        bool rth0given = false;
        bool bvgiven = false;
        bool tnomgiven = false;
        bool jswgiven = false;
        bool nsgiven = false;
        bool nbvgiven = false;
        mutable bool gradingnoted = false; // the limiting of M was reported
        mutable bool sidewallgradingnoted = false; // and of MJSW
    };

    // Cells: the junction's conductance between the inner anode and the cathode
    // (conductanceplaces()), then the series conductance between the anode and the inner anode.
    enum : std::size_t { Junction = 0, Series = 4 };
    // Then those of self-heating (ground's without it): the thermal row's by the anode, inner anode,
    // cathode and itself, then the inner anode's and the cathode's by the thermal node.
    enum : std::size_t { HeatAnode = 8, HeatInner, HeatCathode, HeatHeat, InnerHeat, CathodeHeat, Cells };

    struct Hot {
        const Model* model;
        // At the run's temperature, scaled by area (the sidewall's by perimeter).
        double vte; // n kT/q
        double csat;
        double cj;
        double vj;
        double grading; // M, at most MostGrading
        // A sidewall current of its own emission coefficient NS; without NS its saturation current
        // joins the bottom's in csat and csatsw is 0.
        double vtesw;
        double csatsw;
        double cjsw;
        double coxide; // the metal and poly overlaps' capacitance (LEVEL 3)
        double vjsw;
        double gradingsw; // MJSW, at most MostGrading
        double breakdown; // the knee voltage that gives the breakdown current; 0: none
        double vtebrk; // NBV kT/q, the slope of the breakdown current
        double vcrit;
        double gspr; // series conductance; 0: no internal node
        double kelvin; // the device's; a self-heated junction is `rise` above it
        double ic;
        bool off;
        // What the temperature-dependent values are made from: the scaled area and perimeter, TNOM
        // (K) and the current the breakdown knee is fitted to.
        double area;
        double perimeter;
        double nominal;
        double ibv;
        // Self-heating: the thermal node, and the last iterate's rise, the changes per kelvin of the
        // saturation currents and of the junction's current, and the dissipation's changes with the
        // junction's voltage, the series resistance's and the rise.
        bool selfheat = false;
        int32_t thermal = 0;
        double rise = 0;
        double csatslope = 0;
        double csatswslope = 0;
        double didt = 0;
        double dpdv = 0;
        double dpdvrs = 0;
        double dpdt = 0;
        int32_t heatstate; // the thermal charge; its current at heatstate + 1
        // The last iterate.
        double vd = 0;
        double id = 0; // junction current, charge current included
        double gd = 0;
        double capacitance = 0;
        int32_t anode;
        int32_t cathode;
        int32_t inner; // the anode behind the series resistance
        int32_t state; // charge; its current at state + 1
        std::array<int32_t, Cells> cells;
    };

    struct Instance : Bindable<Hot> {
        double area, pj, multiplier, ic, temp, dtemp;
        // The drawn geometry and the metal and poly overlaps size the junction and its oxide
        // capacitances at LEVEL 3; below it a width or length only gives the instance an area of 1
        // and no perimeter unless it sets its own.
        double w, l, lm, lp, wm, wp;
        bool lmgiven = false;
        bool lpgiven = false;
        bool wmgiven = false;
        bool wpgiven = false;
        bool off = false;
        bool thermal = false;
        bool areagiven = false;
        bool pjgiven = false;
        bool wgiven = false;
        bool lgiven = false;
        bool tempgiven = false;
        Node* innernode = nullptr;
    };

    static const Model& modelof(const Instance& d) { return static_cast<const Model&>(*d.model); }

    // The values the last solution holds: its junction voltage, and the current of the junction as
    // linearised there, which is the one the solved equations balance.
    static double voltage(IFcircuit& ckt, const Instance& d)
    {
        if (!d.bound)
            return 0;
        const double* x = ckt.solution.data();
        return x[d.hot->inner] - x[d.hot->cathode];
    }
    static double current(IFcircuit& ckt, const Instance& d)
    {
        if (!d.bound)
            return 0;
        const Hot& h = *d.hot;
        const double heating
            = h.selfheat ? h.didt * (ckt.solution[static_cast<std::size_t>(h.thermal)] - h.rise) : 0;
        return h.id + h.gd * (voltage(ckt, d) - h.vd) + heating;
    }
    static double charge(IFcircuit& ckt, const Instance& d)
    {
        return d.bound && !ckt.states[0].empty() ? ckt.states[0][static_cast<std::size_t>(d.hot->state)] : 0;
    }
    static double chargecurrent(IFcircuit& ckt, const Instance& d)
    {
        return d.bound && (ckt.mode & MODE_TRAN) ? ckt.states[0][static_cast<std::size_t>(d.hot->state) + 1]
                                                 : 0;
    }
    static double power(IFcircuit& ckt, const Instance& d)
    {
        const double i = current(ckt, d);
        return d.bound ? i * voltage(ckt, d) + (d.hot->gspr > 0 ? i * i / d.hot->gspr : 0) : 0;
    }
    // Noise current densities (A^2/Hz): the series resistance's thermal noise, the junction's shot
    // noise and its flicker noise at 1 Hz.
    static double thermalnoise(IFcircuit&, const Instance& d)
    {
        return d.bound ? 4 * Boltzmann * d.hot->kelvin * d.hot->gspr : 0;
    }
    static double shotnoise(IFcircuit& ckt, const Instance& d)
    {
        return 2 * ElectronCharge * std::fabs(current(ckt, d));
    }
    static double flickernoise(IFcircuit& ckt, const Instance& d)
    {
        const Model& m = modelof(d);
        return m.kf * std::pow(std::fabs(current(ckt, d)), m.af);
    }

    static constexpr auto parameters = parametertable<Instance>({
        field<&Instance::area, &Instance::areagiven>("area", Area, "Area factor").initially(1),
        field<&Instance::pj, &Instance::pjgiven>("pj", Perimeter, "Perimeter factor"),
        field<&Instance::multiplier>("m", Multiplier, "Parallel multiplier").initially(1),
        field<&Instance::w, &Instance::wgiven>("w", Width, "Diode width").in("m"),
        field<&Instance::l, &Instance::lgiven>("l", Length, "Diode length").in("m"),
        field<&Instance::lm, &Instance::lmgiven>("lm", MetalLength, "Length of metal capacitor").in("m"),
        field<&Instance::lp, &Instance::lpgiven>("lp", PolyLength, "Length of polysilicon capacitor").in("m"),
        field<&Instance::wm, &Instance::wmgiven>("wm", MetalWidth, "Width of metal capacitor").in("m"),
        field<&Instance::wp, &Instance::wpgiven>("wp", PolyWidth, "Width of polysilicon capacitor").in("m"),
        field<&Instance::thermal>("thermal", Thermal, "Self heating mode selector"),
        field<&Instance::off>("off", Off, "Initially off"),
        field<&Instance::ic>("ic", InitialVoltage, "Initial diode voltage").in("V"),
        field<&Instance::temp, &Instance::tempgiven>("temp", Temperature, "Instance temperature").in("degC"),
        field<&Instance::dtemp>("dtemp", TemperatureRise, "Instance temperature above the circuit's").in("degC"),
        computed<&voltage>("vd", Voltage, "Diode voltage").in("V"),
        computed<&current>("id", Current, "Diode current").in("A"),
        computed<&current>("c", CurrentAlias, "Diode current").in("A"),
        recorded<Instance, &Hot::gd>("gd", Conductance, "Diode conductance").in("S"),
        recorded<Instance, &Hot::capacitance>("cd", Capacitance, "Diode capacitance").in("F"),
        computed<&charge>("charge", Charge, "Diode capacitor charge").in("C"),
        computed<&chargecurrent>("capcur", ChargeCurrent, "Diode capacitor current").in("A"),
        computed<&power>("p", Power, "Diode power").in("W"),
        computed<&thermalnoise>("thermalnoise", ThermalNoise, "Series resistance noise density").in("A2/Hz"),
        computed<&shotnoise>("shotnoise", ShotNoise, "Shot noise density").in("A2/Hz"),
        computed<&flickernoise>("flickernoise", FlickerNoise, "Flicker noise density at 1 Hz").in("A2/Hz"),
    });

    static constexpr auto modelparameters = parametertable<Model>({
        field<&Model::is>("is", SaturationCurrent, "Saturation current").in("A").initially(1e-14),
        field<&Model::is>("js", SaturationCurrentAlias, "Saturation current").in("A").initially(1e-14),
        field<&Model::rs>("rs", SeriesResistance, "Ohmic resistance").in("ohm"),
        field<&Model::n>("n", Emission, "Emission coefficient").initially(1),
        field<&Model::tt>("tt", TransitTime, "Transit time").in("s").smallsignal(),
        field<&Model::cjo>("cjo", JunctionCapacitance, "Junction capacitance").in("F").smallsignal(),
        field<&Model::cjo>("cj0", JunctionCapacitanceAlias, "Junction capacitance").in("F").smallsignal(),
        field<&Model::cjo>("cj", JunctionCapacitanceAlias2, "Junction capacitance").in("F").smallsignal(),
        field<&Model::vj>("vj", JunctionPotential, "Junction potential").in("V").initially(1),
        field<&Model::vj>("pb", JunctionPotentialAlias, "Junction potential").in("V").initially(1),
        field<&Model::m>("m", Grading, "Grading coefficient").initially(0.5),
        field<&Model::m>("mj", GradingAlias, "Grading coefficient").initially(0.5),
        field<&Model::eg>("eg", EnergyGap, "Activation energy").in("eV").initially(1.11),
        field<&Model::xti>("xti", SaturationExponent, "Saturation current temperature exponent").initially(3),
        field<&Model::kf>("kf", FlickerCoefficient, "Flicker noise coefficient"),
        field<&Model::af>("af", FlickerExponent, "Flicker noise exponent").initially(1),
        field<&Model::fc>("fc", DepletionCorner, "Forward bias junction fit parameter").initially(0.5),
        field<&Model::bv, &Model::bvgiven>("bv", BreakdownVoltage, "Reverse breakdown voltage").in("V"),
        field<&Model::ibv>("ibv", BreakdownCurrent, "Current at reverse breakdown voltage")
            .in("A")
            .initially(1e-3),
        field<&Model::tnom, &Model::tnomgiven>(
            "tnom", NominalTemperature, "Parameter measurement temperature")
            .in("degC"),
        computed<&seriesconductance<&Model::rs>>("cond", SeriesConductance, "Ohmic conductance").in("S"),
        field<&Model::jsw, &Model::jswgiven>("jsw", SidewallCurrent, "Sidewall saturation current").in("A"),
        field<&Model::ns, &Model::nsgiven>("ns", SidewallEmission, "Sidewall emission coefficient")
            .initially(1),
        field<&Model::cjsw>("cjp", SidewallCapacitance, "Sidewall junction capacitance").in("F"),
        field<&Model::cjsw>("cjsw", SidewallCapacitanceAlias, "Sidewall junction capacitance").in("F"),
        field<&Model::php>("php", SidewallPotential, "Sidewall junction potential").in("V").initially(1),
        field<&Model::mjsw>("mjsw", SidewallGrading, "Sidewall grading coefficient").initially(0.33),
        field<&Model::fcs>("fcs", SidewallCorner, "Forward bias sidewall junction fit parameter")
            .initially(0.5),
        field<&Model::nbv, &Model::nbvgiven>("nbv", BreakdownEmission, "Breakdown emission coefficient")
            .initially(1),
        field<&Model::area>("area", ModelArea, "Area factor").initially(1),
        field<&Model::pj>("pj", ModelPerimeter, "Perimeter factor"),
        field<&Model::level>("level", Level, "Diode level selector").initially(1),
        field<&Model::xom>("xom", MetalOxide, "Thickness of the metal to bulk oxide").in("A").initially(1e4),
        field<&Model::xoi>("xoi", PolyOxide, "Thickness of the polysilicon to bulk oxide")
            .in("A")
            .initially(1e4),
        field<&Model::xm>("xm", MetalOffset, "Masking and etching effects in metal").in("m"),
        field<&Model::xp>("xp", PolyOffset, "Masking and etching effects in polysilicon").in("m"),
        field<&Model::lm>("lm", ModelMetalLength, "Length of metal capacitor").in("m"),
        field<&Model::lp>("lp", ModelPolyLength, "Length of polysilicon capacitor").in("m"),
        field<&Model::wm>("wm", ModelMetalWidth, "Width of metal capacitor").in("m"),
        field<&Model::wp>("wp", ModelPolyWidth, "Width of polysilicon capacitor").in("m"),
        field<&Model::rth0, &Model::rth0given>("rth0", ThermalResistance, "Self-heating thermal resistance")
            .in("K/W"),
        field<&Model::cth0>("cth0", ThermalCapacitance, "Self-heating thermal capacitance")
            .in("J/K")
            .initially(1e-5),
        field<&Model::fvmax>("fv_max", ForwardVoltageMax, "Largest forward voltage (safe operating area)")
            .in("V")
            .initially(1e99)
            .insensitive(),
        field<&Model::bvmax>("bv_max", ReverseVoltageMax, "Largest reverse voltage (safe operating area)")
            .in("V")
            .initially(1e99)
            .insensitive(),
        field<&Model::idmax>("id_max", CurrentMax, "Largest current (safe operating area)")
            .in("A")
            .initially(1e99)
            .insensitive(),
        field<&Model::pdmax, &Model::pdmaxgiven>(
            "pd_max", PowerMax, "Largest power dissipation (safe operating area)")
            .in("W")
            .initially(1e99)
            .insensitive(),
        field<&Model::temax, &Model::temaxgiven>(
            "te_max", TemperatureMax, "Largest temperature (safe operating area)")
            .in("degC")
            .initially(1e99)
            .insensitive(),
    });

    // A model value outside what the equations take, named; null when all are sound.
    static const char* unsound(const Model& m)
    {
        auto bad = [](double v) { return !std::isfinite(v); };
        if (bad(m.is) || m.is <= 0)
            return "saturation current IS";
        if (bad(m.n) || m.n <= 0)
            return "emission coefficient N";
        if (bad(m.rs) || m.rs < 0)
            return "series resistance RS";
        if (bad(m.tt) || m.tt < 0)
            return "transit time TT";
        if (bad(m.cjo) || m.cjo < 0)
            return "junction capacitance CJO";
        if (bad(m.vj) || m.vj <= 0)
            return "junction potential VJ";
        if (bad(m.m) || m.m < 0)
            return "grading coefficient M";
        if (bad(m.fc) || m.fc < 0 || m.fc >= 1)
            return "coefficient FC";
        if (bad(m.jsw) || m.jsw < 0)
            return "sidewall saturation current JSW";
        if (bad(m.ns) || m.ns <= 0)
            return "sidewall emission coefficient NS";
        if (bad(m.cjsw) || m.cjsw < 0)
            return "sidewall capacitance CJSW";
        if (bad(m.php) || m.php <= 0)
            return "sidewall potential PHP";
        if (bad(m.mjsw) || m.mjsw < 0)
            return "sidewall grading coefficient MJSW";
        if (bad(m.fcs) || m.fcs < 0 || m.fcs >= 1)
            return "coefficient FCS";
        if (m.nbvgiven && (bad(m.nbv) || m.nbv <= 0))
            return "breakdown emission coefficient NBV";
        if (bad(m.eg) || m.eg <= 0 || bad(m.xti) || bad(m.kf) || m.kf < 0 || bad(m.af) || m.af <= 0)
            return "temperature or noise coefficient";
        if (m.bvgiven && (bad(m.bv) || m.bv <= 0))
            return "breakdown voltage BV";
        if (bad(m.ibv) || m.ibv <= 0)
            return "breakdown current IBV";
        return nullptr;
    }

    // A grading coefficient limited to MostGrading, reported once for the model.
    static double limitedgrading(const Model& m, double grading, const char* name, bool& noted)
    {
        if (grading > MostGrading && !noted) {
            noted = true;
            note(ERR_WARNING, "diode model %s: grading coefficient %s = %g too large, limited to %g",
                m.name.c_str(), name, grading, MostGrading);
        }
        return std::min(grading, MostGrading);
    }

    static int check(IFcircuit& ckt, const Instance& d, Hot& h)
    {
        const Model& m = modelof(d);
        const double nominal = nominalkelvin(ckt, m.tnomgiven, m.tnom);
        // Parallel copies widen both the area and the perimeter.
        const bool drawn = d.wgiven || d.lgiven;
        const bool geometric = m.level == 3;
        const bool sized = geometric && d.wgiven && d.lgiven;
        // At LEVEL 3 the geometry is in units of SCALE, areas in its square.
        const double scale = geometric ? ckt.options.scale : 1;
        const double area = (sized                ? d.w * d.l
                                    : d.areagiven ? d.area
                                    : drawn       ? 1
                                                  : m.area)
            * d.multiplier * scale * scale;
        const double perimeter = (sized              ? 2 * d.w + 2 * d.l
                                         : d.pjgiven ? d.pj
                                         : drawn     ? 0
                                                     : m.pj)
            * d.multiplier * scale;
        if (int code = junctionfault("diode", d.name, m.name.c_str(), nominal, unsound(m), area))
            return code;
        if (!std::isfinite(perimeter) || perimeter < 0)
            return fail(E_BADDEVICE, "diode %s has a negative perimeter factor PJ", d.name);
        if (!std::isfinite(d.ic))
            return fail(E_BADDEVICE, "diode %s has no finite initial voltage", d.name);
        h.model = &m;
        h.ic = d.ic;
        h.off = d.off;
        h.kelvin = devicekelvin(ckt, d.tempgiven, d.temp, d.dtemp);
        if (h.kelvin == 0)
            return fail(E_BADDEVICE, "diode %s has a temperature below absolute zero", d.name);
        h.area = area;
        h.perimeter = perimeter;
        h.nominal = nominal;
        // The breakdown knee is fitted to IBV times the parallel copies, at LEVEL 3 times the area,
        // whatever the temperature.
        h.ibv = m.ibv * (geometric ? area : d.multiplier);
        h.grading = limitedgrading(m, m.m, "M", m.gradingnoted);
        h.gradingsw = limitedgrading(m, m.mjsw, "MJSW", m.sidewallgradingnoted);
        heat(h, h.kelvin, ckt.options.reltol);
        h.rise = 0;

        h.coxide = 0;
        if (geometric) {
            auto overlap = [&](double width, double length, double offset, double thickness) {
                return OxidePermittivity / (thickness * 1e-10) * d.multiplier * (width * scale + offset)
                    * (length * scale + offset);
            };
            h.coxide = overlap(d.wmgiven ? d.wm : m.wm, d.lmgiven ? d.lm : m.lm, m.xm, m.xom)
                + overlap(d.wpgiven ? d.wp : m.wp, d.lpgiven ? d.lp : m.lp, m.xp, m.xoi);
            if (!std::isfinite(h.coxide) || h.coxide < 0)
                return fail(E_BADDEVICE, "diode %s: its overlaps and model %s's oxides give no capacitance",
                    d.name, m.name.c_str());
        }
        if (h.selfheat && (!std::isfinite(m.cth0) || m.cth0 < 0))
            return fail(E_BADDEVICE, "diode %s: model %s has a negative thermal capacitance CTH0", d.name,
                m.name.c_str());
        h.gspr = m.rs > 0 ? area / m.rs : 0;
        if (!std::isfinite(h.csat) || h.csat <= 0 || !std::isfinite(h.vcrit) || !std::isfinite(h.vj)
            || h.vj <= 0 || !std::isfinite(h.csatsw) || !std::isfinite(h.vjsw) || h.vjsw <= 0)
            return fail(E_BADDEVICE, "diode %s: model %s gives no usable junction at %g K", d.name,
                m.name.c_str(), h.kelvin);
        return 0;
    }

    // The values that follow the junction's temperature, at `kelvin`: its slopes, the saturation
    // currents and their changes per kelvin, the depletion's potentials and capacitances, the
    // critical voltage and the breakdown knee.
    static void heat(Hot& h, double kelvin, double reltol)
    {
        const Model& m = *h.model;
        const double vt = thermalvoltage(kelvin);
        h.vte = m.n * vt;
        h.csat = saturationtemperature(m.is, m.eg, m.xti, m.n, h.nominal, kelvin) * h.area;
        h.csatslope = saturationslope(h.csat, m.eg, m.xti, m.n, kelvin);
        const JunctionTemperature junction = junctiontemperature(m.vj, m.cjo, h.grading, h.nominal, kelvin);
        h.vj = junction.potential;
        h.cj = junction.capacitance * h.area;
        h.vcrit = criticalvoltage(h.vte, h.csat);
        h.vtebrk = (m.nbvgiven ? m.nbv : m.n) * vt;
        h.breakdown = m.bvgiven ? breakdownknee(m.bv, h.ibv, h.csat, vt, h.vtebrk, reltol) : 0;

        const double sidewall = m.jswgiven
            ? saturationtemperature(m.jsw, m.eg, m.xti, m.ns, h.nominal, kelvin) * h.perimeter
            : 0;
        const double sidewallslope = saturationslope(sidewall, m.eg, m.xti, m.ns, kelvin);
        h.vtesw = m.nsgiven ? m.ns * vt : 0;
        h.csatsw = m.nsgiven ? sidewall : 0;
        h.csatswslope = m.nsgiven ? sidewallslope : 0;
        if (!m.nsgiven) {
            h.csat += sidewall;
            h.csatslope += sidewallslope;
        }
        const JunctionTemperature wall = junctiontemperature(m.php, m.cjsw, h.gradingsw, h.nominal, kelvin);
        h.vjsw = wall.potential;
        h.cjsw = wall.capacitance * h.perimeter;
    }

    static int bind(IFcircuit& ckt, Instance& d, Hot& h)
    {
        int32_t nodes[2];
        if (int code = terminalnumbers(ckt, d, 2, nodes))
            return code;
        h.anode = nodes[0];
        h.cathode = nodes[1];
        const Model& m = modelof(d);
        h.inner = m.rs > 0 ? internalnode(ckt, d, d.innernode, "internal") : h.anode;
        const Node* thermal = ckt.terminal(d, 2);
        h.thermal = thermal && !thermal->deleted ? thermal->number : 0;
        // A thermal resistance of 0 would hold the node at 0: no self-heating.
        h.selfheat = d.thermal && m.rth0given && m.rth0 > 0 && h.thermal > 0;
        if (!h.selfheat && h.thermal > 0)
            ckt.unused.push_back(h.thermal);
        if ((h.state = ckt.models.allocstates(h.selfheat ? 4 : 2)) < 0)
            return fail(E_NOMEM, "out of memory for the states of %s", d.name);
        h.heatstate = h.state + 2;
        SparseMatrix& x = ckt.matrix;
        const auto junction = conductanceplaces(x, h.inner, h.cathode);
        const auto series = conductanceplaces(x, h.anode, h.inner);
        std::copy(junction.begin(), junction.end(), h.cells.begin() + Junction);
        std::copy(series.begin(), series.end(), h.cells.begin() + Series);
        const int32_t heat = h.selfheat ? h.thermal : 0;
        h.cells[HeatAnode] = x.place(heat, h.anode);
        h.cells[HeatInner] = x.place(heat, h.inner);
        h.cells[HeatCathode] = x.place(heat, h.cathode);
        h.cells[HeatHeat] = x.place(heat, heat);
        h.cells[InnerHeat] = x.place(h.inner, heat);
        h.cells[CathodeHeat] = x.place(h.cathode, heat);
        return 0;
    }

    // The junction voltage this iteration starts from: the initial-junction guesses, the initial
    // voltage at the first point of a transient with UIC (which solves no operating point), or the
    // solution limited against the last iterate.
    static double junctionvoltage(IFcircuit& ckt, const Hot& d, bool& limited)
    {
        limited = false;
        const uint32_t mode = ckt.mode;
        if ((mode & MODE_INITTRAN) && (mode & MODE_UIC))
            return d.ic;
        if (mode & MODE_INITJCT)
            return d.off ? 0 : d.vcrit;
        if ((mode & MODE_INITFIX) && d.off)
            return 0;
        const double* x = ckt.solution.data();
        return breakdownlimit(x[d.inner] - x[d.cathode], d.vd, d.vte, d.vtebrk, d.breakdown, d.vcrit, limited);
    }

    // The junction's rise this iteration starts from, as junctionvoltage() its voltage: none at the
    // first guesses or at the first point of a transient with UIC, else the thermal node's
    // voltage, a large step from the last iterate's damped (then `limited` is set).
    static double junctionrise(IFcircuit& ckt, const Hot& d, bool& limited)
    {
        const uint32_t mode = ckt.mode;
        if (((mode & MODE_INITTRAN) && (mode & MODE_UIC)) || (mode & MODE_INITJCT)
            || ((mode & MODE_INITFIX) && d.off))
            return 0;
        return limitrise(ckt.solution[static_cast<std::size_t>(d.thermal)], d.rise, ThermalStep, limited);
    }

    // The bottom's and the sidewall's current and conductance at `vd`, without GMIN.
    static void junctioncurrent(const Hot& d, double vd, double& cd, double& gd)
    {
        breakdowncurrent(d.csat, d.vte, d.breakdown, d.vtebrk, vd, cd, gd);
        if (d.csatsw > 0) {
            double wall;
            double wallconductance;
            breakdowncurrent(d.csatsw, d.vtesw, d.breakdown, d.vtebrk, vd, wall, wallconductance);
            cd += wall;
            gd += wallconductance;
        }
    }

    // The stored charge and its capacitance at `vd`: the bottom's and the sidewall's depletion plus
    // the diffusion charge TT * cd and the overlaps' linear charge.
    static Depletion storage(const Hot& d, double vd, double cd, double gd)
    {
        const Model& m = *d.model;
        Depletion stored = depletion(vd, d.cj, d.vj, d.grading, m.fc);
        const Depletion wall = depletion(vd, d.cjsw, d.vjsw, d.gradingsw, m.fcs);
        stored.charge += wall.charge + m.tt * cd + d.coxide * vd;
        stored.capacitance += wall.capacitance + m.tt * gd + d.coxide;
        return stored;
    }

    // The change per kelvin of junctioncurrent()'s current at `vd`, at `kelvin`.
    static double junctionslope(const Hot& d, double vd, double kelvin)
    {
        double slope = breakdowncurrentslope(d.csat, d.csatslope, d.vte, d.breakdown, d.vtebrk, vd, kelvin);
        if (d.csatsw > 0)
            slope
                += breakdowncurrentslope(d.csatsw, d.csatswslope, d.vtesw, d.breakdown, d.vtebrk, vd, kelvin);
        return slope;
    }

    // Adds the thermal node's conductances: the dissipation's changes with the voltages and the
    // junction's current's with the rise, kept in `d`, and `heat` between the node and ground.
    static void stampheat(double* a, const Hot& d, double heat)
    {
        const int32_t* c = d.cells.data();
        a[c[HeatAnode]] -= d.dpdvrs;
        a[c[HeatInner]] += d.dpdvrs - d.dpdv;
        a[c[HeatCathode]] += d.dpdv;
        a[c[HeatHeat]] += heat;
        a[c[InnerHeat]] += d.didt;
        a[c[CathodeHeat]] -= d.didt;
    }

    // Self-heating at the junction voltage `vd` and rise `rise`, the junction's conduction current
    // `cd` and conductance `gd` there: the dissipation of the junction and the series resistance flows
    // into the thermal node, out of it through RTH0 and, in a transient, CTH0. The stored charge's
    // current dissipates nothing.
    static void loadheat(
        IFcircuit& ckt, Hot& d, double vd, double rise, double cd, double gd, double* rhs, double* a)
    {
        const Model& m = *d.model;
        const double* x = ckt.solution.data();
        const double vrs = x[d.anode] - x[d.inner];
        const double power = vd * cd + vrs * vrs * d.gspr;
        d.dpdv = cd + vd * gd;
        d.dpdvrs = 2 * vrs * d.gspr;
        d.dpdt = vd * d.didt;
        double heat = 1 / m.rth0 - d.dpdt;
        double stored = 0; // the thermal capacitance's current less its linear part
        if (ckt.mode & MODE_TRAN) {
            const double slope = ckt.integration.slope();
            stored = integratestate(ckt, d.heatstate, m.cth0 * rise, ckt.mode & MODE_INITTRAN)
                - slope * m.cth0 * rise;
            heat += slope * m.cth0;
        }
        rhs[d.inner] += d.didt * rise;
        rhs[d.cathode] -= d.didt * rise;
        rhs[d.thermal] += power - d.dpdv * vd - d.dpdvrs * vrs - d.dpdt * rise - stored;
        stampheat(a, d, heat);
    }

    static void load(IFcircuit& ckt, std::span<Hot> list)
    {
        const double gmin = ckt.options.gmin;
        const bool transient = ckt.mode & MODE_TRAN;
        const bool first = ckt.mode & MODE_INITTRAN;
        const double slope = transient ? ckt.integration.slope() : 0;
        double* rhs = ckt.rhs.data();
        double* a = ckt.matrix.stamps();
        for (Hot& d : list) {
            bool limited = false;
            const double vd = junctionvoltage(ckt, d, limited);
            double rise = 0;
            if (d.selfheat) {
                rise = junctionrise(ckt, d, limited);
                heat(d, d.kelvin + rise, ckt.options.reltol);
                d.didt = junctionslope(d, vd, d.kelvin + rise);
                d.rise = rise;
            }
            double cd;
            double gd;
            junctioncurrent(d, vd, cd, gd);
            cd += gmin * vd;
            gd += gmin;
            if (d.selfheat)
                loadheat(ckt, d, vd, rise, cd, gd, rhs, a);

            if (transient || (ckt.mode & MODE_INITSMSIG)) {
                const Depletion stored = storage(d, vd, cd, gd);
                const double q = stored.charge;
                d.capacitance = stored.capacitance;
                if (transient) {
                    const double flow = integratestate(ckt, d.state, q, first);
                    gd += slope * d.capacitance;
                    cd += flow;
                }
            } else {
                d.capacitance = storage(d, vd, cd, gd).capacitance;
            }

            if (limited)
                ++ckt.noncon;
            d.vd = vd;
            d.id = cd;
            d.gd = gd;

            const double equivalent = cd - gd * vd;
            rhs[d.inner] -= equivalent;
            rhs[d.cathode] += equivalent;
            stampconductance(a, d.cells.data() + Junction, gd);
            stampconductance(a, d.cells.data() + Series, d.gspr);
        }
    }

    // The safe operating area at the accepted point: the voltage across the terminals, and the
    // junction's current and the dissipation of the junction and the series resistance at the
    // solution, as the last iterate's linearisation gives them (the iterate itself may lie a percent
    // off in a transient). PD_MAX is derated at the junction's temperature; a THERMAL instance derates
    // only with TE_MAX given, which it is then held to. A self-heated junction is its thermal node's
    // voltage above the device's temperature.
    static void safearea(IFcircuit& ckt, const Instance& instance, const Hot& d)
    {
        static constexpr SafeAreaLimit fvlimit { "fv_max" }, bvlimit { "bv_max" }, idlimit { "id_max" },
            pdlimit { "pd_max" }, telimit { "te_max" };
        const Model& m = *d.model;
        const double* x = ckt.solution.data();
        const double vd = x[d.anode] - x[d.cathode];
        if (vd > m.fvmax)
            exceeded(ckt, instance, fvlimit, "vd = %.4g V is above FV_MAX = %.4g V", vd, m.fvmax);
        if (-vd > m.bvmax)
            exceeded(ckt, instance, bvlimit, "reverse voltage %.4g V is above BV_MAX = %.4g V", -vd, m.bvmax);
        const double current = Diode::current(ckt, instance);
        const double id = std::fabs(current);
        if (id > std::fabs(m.idmax))
            exceeded(ckt, instance, idlimit, "id = %.4g A at vd = %.4g V is above ID_MAX = %.4g A", id, vd,
                std::fabs(m.idmax));

        const double pd = std::fabs(power(ckt, instance));
        const bool derating
            = m.rth0given && m.pdmaxgiven && m.tnomgiven && (!instance.thermal || m.temaxgiven);
        const double nominal = m.tnom + KelvinOffset;
        const double kelvin = d.kelvin + (d.selfheat ? x[d.thermal] : 0);
        const double celsius = kelvin - KelvinOffset;
        if (derating && kelvin > nominal) {
            const double pdmax = deratedpower(m.pdmax, 1 / m.rth0, kelvin, nominal);
            if (pd > pdmax)
                exceeded(ckt, instance, pdlimit,
                    "dissipation %.4g W at vd = %.4g V is above PD_MAX derated to %.4g W at %.4g degC", pd,
                    vd, pdmax, celsius);
        } else if (pd > m.pdmax) {
            exceeded(ckt, instance, pdlimit, "dissipation %.4g W at vd = %.4g V is above PD_MAX = %.4g W", pd,
                vd, m.pdmax);
        }
        if (derating && instance.thermal && celsius > m.temax)
            exceeded(ckt, instance, telimit,
                "temperature %.4g degC at vd = %.4g V is above TE_MAX = %.4g degC", celsius, vd, m.temax);
    }

    // A self-heated junction's thermal node has CTH0's admittance to ground beside RTH0's.
    static void acload(IFcircuit& ckt, const Instance&, const Hot& d)
    {
        stampconductance(ckt.matrix.stamps(), d.cells.data() + Junction, d.gd);
        stampconductance(ckt.matrix.imaginary(), d.cells.data() + Junction, ckt.omega * d.capacitance);
        stampconductance(ckt.matrix.stamps(), d.cells.data() + Series, d.gspr);
        if (d.selfheat) {
            stampheat(ckt.matrix.stamps(), d, 1 / d.model->rth0 - d.dpdt);
            ckt.matrix.imaginary()[d.cells[HeatHeat]] += ckt.omega * d.model->cth0;
        }
    }

    // Noise currents: the series resistance's thermal noise, the junction's shot and flicker noise.
    static void noise(IFcircuit& ckt, const Instance& instance, const Hot& d, NoiseSources& sources)
    {
        sources.add(instance,
            { { "rs", d.inner, d.anode, thermalnoise(ckt, instance) },
                { "id", d.inner, d.cathode, shotnoise(ckt, instance) },
                { "1overf", d.inner, d.cathode, 0, flickernoise(ckt, instance) } });
    }

    // The current of junctioncurrent() as a polynomial of its voltage.
    static Taylor junctioncurrent(const Hot& d, double csat, double vte, const Taylor& v)
    {
        const double vd = v.value();
        if (vd >= -3 * vte)
            return csat * (exp(v * (1 / vte)) - 1);
        if (d.breakdown == 0 || vd >= -d.breakdown) {
            const Taylor a = 3 * vte / std::numbers::e * v.reciprocal();
            return -csat * (1 + a * a * a);
        }
        return -csat * exp(-(d.breakdown + v) * (1 / d.vtebrk));
    }
    static Taylor junctioncurrent(IFcircuit& ckt, const Hot& d, const Taylor& v)
    {
        Taylor current = junctioncurrent(d, d.csat, d.vte, v) + ckt.options.gmin * v;
        if (d.csatsw > 0)
            current = current + junctioncurrent(d, d.csatsw, d.vtesw, v);
        return current;
    }

    // The distortion of the junction's current and of its depletion and diffusion charges.
    static void distortion(IFcircuit& ckt, const Instance&, const Hot& d, Distortion& products)
    {
        const Model& m = *d.model;
        const Taylor v = Taylor::variable(0, d.vd);
        const Taylor current = junctioncurrent(ckt, d, v);
        const Taylor charge = depletioncharge(v, d.cj, d.vj, d.grading, m.fc)
            + depletioncharge(v, d.cjsw, d.vjsw, d.gradingsw, m.fcs) + m.tt * current + d.coxide * v;
        products.current(current, { { d.inner, d.cathode } }, d.inner, d.cathode);
        products.charge(charge, { { d.inner, d.cathode } }, d.inner, d.cathode);
    }

    // No current test: a point ends once its nodes settle. The reference's test reads the iterate
    // the junction was loaded at, where an unlimited junction predicts its own current, and a
    // limited one has already held the point back.

    static void truncation(IFcircuit& ckt, std::span<const Hot> list, TruncationTest& test)
    {
        for (const Hot& d : list)
            test.add(d.state, ckt.options.abstol);
    }

    static void topology(Topology& topology, const Instance&, const Hot& d)
    {
        topology.conducts(d.anode, d.inner);
        topology.conducts(d.inner, d.cathode);
        if (d.selfheat)
            topology.conducts(d.thermal, 0);
    }
};

} // namespace

extern const DeviceKind diodekind;
constexpr DeviceKind diodekind = devicekind<Diode>("Diode", "Junction diode model", 3);

} // namespace nerith
