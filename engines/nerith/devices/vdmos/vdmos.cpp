#include "engines/nerith/devices/family.h"
#include "engines/nerith/devices/junction.h"
#include "engines/nerith/devices/mosfetsafearea.h"
#include "engines/nerith/devices/settled.h"
#include "engines/nerith/devices/vdmos/channel.h"
#include "engines/nerith/devices/vdmos/heating.h"
#include "engines/nerith/devices/vdmos/model.h"
#include "engines/nerith/devices/vdmos/temperature.h"
#include "engines/nerith/noise.h"
#include "engines/nerith/safearea.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace nerith {

namespace {

// Instance parameter ids.
constexpr int32_t Multiplier = 1;
constexpr int32_t Off = 2;
constexpr int32_t InitialVds = 3;
constexpr int32_t InitialVgs = 4;
constexpr int32_t Temperature = 5;
constexpr int32_t TemperatureRise = 6;
constexpr int32_t InitialVoltages = 7;
constexpr int32_t Thermal = 8;
constexpr int32_t DrainCurrent = 10;
constexpr int32_t Vgs = 11;
constexpr int32_t Vds = 12;
constexpr int32_t Gm = 13;
constexpr int32_t Gds = 14;
constexpr int32_t Cgs = 15;
constexpr int32_t Cgd = 16;
constexpr int32_t Cds = 17;
constexpr int32_t DiodeCurrent = 18;

// The drain-source leakage of a model without RDS.
constexpr double LeakageConductance = 1e-15;
// The oxide capacitance per area the flicker noise is referred to, of a 100 nm oxide (F/m^2).
constexpr double FlickerOxide = 3.9 * 8.854214871e-12 / 1e-7;
// The step (K) by which the currents' change with the junction's temperature is taken, and the
// change of the temperature rise (K) an iteration makes before further change is damped.
constexpr double TemperatureStep = 1e-3;
constexpr double RiseLimit = 30;
// The change of the rise (K) within which an iteration couples the currents' change with the
// temperature into Newton's step.
constexpr double CouplingWindow = 10;

// A vertical power MOSFET of three terminals: a square-law channel with weak inversion, mobility
// reduction (THETA) and a triode region of its own slope (MTRIODE) between an inner drain, gate
// and source behind RD, RG and RS; quasi-saturation raising RD with the drain voltage (RQ, VQ);
// a constant gate-source and a nonlinear gate-drain capacitance; a shunt RDS; and the body diode
// from the source through RB to the outer drain, with breakdown, depletion and transit charge.
// With THERMAL and RTHJC the device heats itself: the nodes tj and tc (its fourth and fifth, or
// internal ones) carry the junction's and the case's temperature in degrees Celsius, as voltages;
// the heat it dissipates flows into tj, through RTHJC to tc and from there through RTHCA to the
// circuit's temperature, CTHJ holding it at tj. The device runs at its own temperature (TEMP,
// DTEMP or the circuit's) raised by tj's rise above the circuit's, every temperature-dependent
// value following it. Thermal nodes without self-heating carry the network alone.
struct Vdmos {
    static constexpr bool Linear = false;

    using Model = vdmos::Model;

    // States: the voltages of the point, the gate-drain capacitance there, then the charge pairs.
    enum : int32_t {
        StateVgs = 0,
        StateVds = 1,
        StateVd = 2,
        StateCgd = 3,
        Qgs = 4,
        Qgd = 6,
        Qd = 8,
        States = 10,
        // A self-heating device's: the junction's temperature rise and the charge pair of CTHJ.
        StateRise = 10,
        Qth = 11,
        HeatingStates = 13
    };

    // Cells, by row and column: outer drain d, gate g and source s, inner dp, gp and sp, and the
    // body diode's anode b behind RB.
    enum : std::size_t {
        Dd,
        DDp,
        DpD,
        DpDp,
        DS,
        DpS,
        Ss,
        SSp,
        SpS,
        SpSp,
        Gg,
        GGp,
        GpG,
        GpGp,
        SD,
        GpDp,
        GpSp,
        DpGp,
        SpGp,
        DpSp,
        SpDp,
        Bb,
        BD,
        DB,
        BS,
        SB,
        // The thermal network: junction tj and case tc.
        TjTj,
        TjTc,
        TcTj,
        TcTc,
        // Self-heating: the currents' change with the junction's temperature (into the column tj),
        // then the heat's change with the terminal voltages (the row tj), as `Hot::heat` holds them.
        DTj,
        DpTj,
        SpTj,
        STj,
        BTj,
        GTj,
        GpTj,
        TjD,
        TjDp,
        TjSp,
        TjGp,
        TjB,
        TjS,
        CellCount
    };
    static constexpr std::size_t HeatCells = CellCount - DTj;
    static_assert(HeatCells == std::size_t { vdmos::HeatedRows } + std::size_t { vdmos::HeatedColumns });

    struct Hot {
        const Model* model;
        // At the device's temperature, times M.
        vdmos::AtTemperature at;
        double vq;
        double gshunt;
        double grading, fc, tt;
        double cgs, cgdmin, cgdmax, a;
        double kelvin;
        double icvds, icvgs;
        bool icvdsgiven, icvgsgiven;
        bool off;
        // The last iterate, polarity folded in.
        double vgs = 0, vds = 0, vd = 0;
        double id = 0, gm = 0, gds = 0; // the channel's
        double idio = 0, gdio = 0, capdio = 0; // the body diode's, GMIN and charge included
        double gdrain = 0, gquasi = 0; // the drain resistance's conductance and its slope term
        double capgd = 0; // the gate-drain capacitance at the iterate
        // Self-heating: the device's temperature and the junction's rise above the circuit's at the iterate,
        // the channel's and body diode's currents' change per kelvin there, and the Jacobian's thermal
        // entries (the cells from DTj on, and the heat's change with the rise for TjTj).
        bool heating = false;
        double nominal, multiplier;
        double ambient; // the circuit's temperature (degrees Celsius), RTHCA's far end
        double temperature, rise = 0;
        double hottest; // the hottest device temperature (K) the model gives usable values at
        bool heldnoted = false; // that an iterate was held at `hottest`
        const char* name;
        double didt = 0, didiodt = 0;
        bool coupled = false; // whether this iteration's step takes the currents' change with the rise
        std::array<double, HeatCells> heat {};
        double heatslope = 0;
        int32_t d, g, s, dp, gp, sp, b;
        int32_t tj = 0, tc = 0; // 0 without thermal nodes
        int32_t state;
        std::array<int32_t, CellCount> cells;
    };

    struct Instance : Bindable<Hot> {
        double multiplier, icvds, icvgs, temp, dtemp;
        bool off = false;
        bool thermal = false;
        bool tempgiven = false;
        bool icvdsgiven = false;
        bool icvgsgiven = false;
        Node* dnode = nullptr;
        Node* gnode = nullptr;
        Node* snode = nullptr;
        Node* bnode = nullptr;
        Node* tjnode = nullptr;
        Node* tcnode = nullptr;
    };

    static const Model& modelof(const Instance& f) { return static_cast<const Model&>(*f.model); }

    static int setinitial(Instance& f, const IFvalue& v)
    {
        if (v.v.numValue < 1 || v.v.numValue > 2 || !v.v.vec.rVec)
            return E_BADVALUE;
        f.icvds = v.v.vec.rVec[0];
        f.icvdsgiven = true;
        if (v.v.numValue == 2) {
            f.icvgs = v.v.vec.rVec[1];
            f.icvgsgiven = true;
        }
        return 0;
    }

    static double cgs(IFcircuit&, const Instance& f) { return f.bound ? f.hot->cgs : 0; }

    static constexpr auto parameters = parametertable<Instance>({
        field<&Instance::multiplier>("m", Multiplier, "Multiplier").initially(1),
        field<&Instance::off>("off", Off, "Device initially off"),
        field<&Instance::icvds, &Instance::icvdsgiven>("icvds", InitialVds, "Initial D-S voltage").in("V"),
        field<&Instance::icvgs, &Instance::icvgsgiven>("icvgs", InitialVgs, "Initial G-S voltage").in("V"),
        field<&Instance::temp, &Instance::tempgiven>("temp", Temperature, "Instance temperature").in("degC"),
        field<&Instance::dtemp>("dtemp", TemperatureRise, "Instance temperature difference").in("degC"),
        settable<&setinitial>("ic", InitialVoltages, IF_REAL | IF_VECTOR, "Vector of D-S, G-S voltages"),
        field<&Instance::thermal>("thermal", Thermal, "Thermal model switch on/off"),
        // The operating point's values as the reference gives them, the polarity folded in: a P
        // device's channel current is above 0 when it conducts.
        recorded<Instance, &Hot::id>("id", DrainCurrent, "Channel current").in("A"),
        recorded<Instance, &Hot::vgs>("vgs", Vgs, "Inner gate-source voltage").in("V"),
        recorded<Instance, &Hot::vds>("vds", Vds, "Inner drain-source voltage").in("V"),
        recorded<Instance, &Hot::gm>("gm", Gm, "Transconductance").in("S"),
        recorded<Instance, &Hot::gds>("gds", Gds, "Drain-source conductance").in("S"),
        computed<&cgs>("cgs", Cgs, "Gate-source capacitance").in("F"),
        recorded<Instance, &Hot::capgd>("cgd", Cgd, "Gate-drain capacitance").in("F"),
        recorded<Instance, &Hot::capdio>("cds", Cds, "Drain-source capacitance").in("F"),
        recorded<Instance, &Hot::idio>("idio", DiodeCurrent, "Body diode current").in("A"),
    });

    static constexpr auto modelparameters = vdmos::modelparameters;

    static int check(IFcircuit& ckt, const Instance& f, Hot& h)
    {
        const Model& m = modelof(f);
        const double nominal = nominalkelvin(ckt, m.tnomgiven, m.tnom);
        const double mult = f.multiplier;
        if (int code = junctionfault("VDMOS", f.name, m.name.c_str(), nominal, vdmos::unsound(m), 1))
            return code;
        if (!std::isfinite(mult) || mult <= 0)
            return fail(E_BADDEVICE, "VDMOS %s has a multiplier M of %g; it must be positive", f.name, mult);
        if (!std::isfinite(f.icvds) || !std::isfinite(f.icvgs))
            return fail(E_BADDEVICE, "VDMOS %s has no finite initial voltages", f.name);
        h.kelvin = devicekelvin(ckt, f.tempgiven, f.temp, f.dtemp);
        h.ambient = ckt.options.temp;
        if (h.kelvin == 0)
            return fail(E_BADDEVICE, "VDMOS %s has a temperature below absolute zero", f.name);
        const double fc = std::min(m.fc, vdmos::MostCorner);
        if ((m.eg < vdmos::LeastEnergyGap || fc != m.fc) && !m.limitsnoted) {
            m.limitsnoted = true;
            note(ERR_WARNING, "VDMOS model %s: body diode EG held to at least %g and FC to at most %g",
                m.name.c_str(), vdmos::LeastEnergyGap, vdmos::MostCorner);
        }
        h.model = &m;
        h.off = f.off;
        h.icvds = f.icvds;
        h.icvgs = f.icvgs;
        h.icvdsgiven = f.icvdsgiven;
        h.icvgsgiven = f.icvgsgiven;

        h.nominal = nominal;
        h.multiplier = mult;
        h.at = vdmos::attemperature(m, mult, nominal, h.kelvin, ckt.options.reltol);
        h.temperature = h.kelvin;
        h.vq = std::fabs(m.vq);
        h.gshunt = m.rdsgiven && m.rds > 0 ? mult / m.rds : LeakageConductance;
        h.grading = m.mj;
        h.fc = fc;
        h.tt = m.tt;
        h.cgs = m.cgs * mult;
        h.cgdmin = m.cgdmin * mult;
        h.cgdmax = m.cgdmax * mult;
        h.a = m.a;
        if (!vdmos::usable(h.at))
            return fail(E_BADDEVICE, "VDMOS %s: model %s gives no usable device at %g K", f.name,
                m.name.c_str(), h.kelvin);
        h.name = f.name;
        h.heldnoted = false;
        h.hottest = h.heating ? vdmos::hottestusable(m, mult, nominal, h.kelvin, ckt.options.reltol)
                              : std::numeric_limits<double>::infinity();
        if (h.tj
            && !(std::isfinite(m.rthjc) && m.rthjc > 0 && std::isfinite(m.rthca) && m.rthca > 0
                && std::isfinite(m.cthj) && m.cthj >= 0))
            return fail(E_BADDEVICE,
                "VDMOS %s: model %s has an unusable thermal network (RTHJC and RTHCA must be positive, "
                "CTHJ not negative)",
                f.name, m.name.c_str());
        if (h.tj && !h.heating && !m.networknoted) {
            m.networknoted = true;
            note(ERR_WARNING,
                "VDMOS model %s: its devices' thermal nodes carry the thermal network alone: "
                "self-heating needs RTHJC and the THERMAL flag",
                m.name.c_str());
        }
        return 0;
    }

    // The equation of thermal terminal `k`: the card's node, an internal one for a self-heating
    // device without it, 0 for neither.
    static int32_t thermalnode(
        IFcircuit& ckt, Instance& instance, std::size_t k, Node*& own, bool heating, const char* suffix)
    {
        if (const Node* node = ckt.terminal(instance, k); node && !node->deleted)
            return node->number;
        return heating ? internalnode(ckt, instance, own, suffix) : 0;
    }

    static int bind(IFcircuit& ckt, Instance& instance, Hot& f)
    {
        int32_t nodes[3];
        if (int code = terminalnumbers(ckt, instance, 3, nodes))
            return code;
        f.d = nodes[0];
        f.g = nodes[1];
        f.s = nodes[2];
        const Model& m = modelof(instance);
        f.dp = m.rd > 0 ? internalnode(ckt, instance, instance.dnode, "drain") : f.d;
        f.gp = m.rg > 0 ? internalnode(ckt, instance, instance.gnode, "gate") : f.g;
        f.sp = m.rs > 0 ? internalnode(ckt, instance, instance.snode, "source") : f.s;
        f.b = m.rb > 0 ? internalnode(ckt, instance, instance.bnode, "body diode") : f.s;
        // Self-heating makes its own thermal nodes where the card gives none.
        f.heating = instance.thermal && m.rthjcgiven;
        f.tj = thermalnode(ckt, instance, 3, instance.tjnode, f.heating, "tj");
        f.tc = thermalnode(ckt, instance, 4, instance.tcnode, f.heating, "tc");
        if ((f.state = ckt.models.allocstates(f.heating ? HeatingStates : States)) < 0)
            return fail(E_NOMEM, "out of memory for the states of %s", instance.name);
        const std::pair<int32_t, int32_t> places[CellCount] = { { f.d, f.d }, { f.d, f.dp }, { f.dp, f.d },
            { f.dp, f.dp }, { f.d, f.s }, { f.dp, f.s }, { f.s, f.s }, { f.s, f.sp }, { f.sp, f.s },
            { f.sp, f.sp }, { f.g, f.g }, { f.g, f.gp }, { f.gp, f.g }, { f.gp, f.gp }, { f.s, f.d },
            { f.gp, f.dp }, { f.gp, f.sp }, { f.dp, f.gp }, { f.sp, f.gp }, { f.dp, f.sp }, { f.sp, f.dp },
            { f.b, f.b }, { f.b, f.d }, { f.d, f.b }, { f.b, f.s }, { f.s, f.b }, { f.tj, f.tj },
            { f.tj, f.tc }, { f.tc, f.tj }, { f.tc, f.tc }, { f.d, f.tj }, { f.dp, f.tj }, { f.sp, f.tj },
            { f.s, f.tj }, { f.b, f.tj }, { f.g, f.tj }, { f.gp, f.tj }, { f.tj, f.d }, { f.tj, f.dp },
            { f.tj, f.sp }, { f.tj, f.gp }, { f.tj, f.b }, { f.tj, f.s } };
        for (std::size_t k = 0; k < CellCount; ++k)
            f.cells[k] = ckt.matrix.place(places[k].first, places[k].second);
        return 0;
    }

    // The inner gate-source and drain-source voltages and the body diode's this iteration starts
    // from (polarity folded in): the initial guesses, the initial voltages at the first point of a
    // transient with UIC, or the solution (extrapolated at a new time point) limited against the
    // last iterate. True when the body diode's limiting changed its voltage: the channel's limiting
    // leaves the test to the currents, as the reference's does.
    static bool voltages(IFcircuit& ckt, Hot& f, double& vgs, double& vds, double& vd)
    {
        const double type = f.model->polarity;
        const double* x = ckt.solution.data();
        const uint32_t mode = ckt.mode;
        if ((mode & MODE_INITTRAN) && (mode & MODE_UIC)) {
            vds = f.icvdsgiven ? type * f.icvds : type * (x[f.dp] - x[f.sp]);
            vgs = f.icvgsgiven ? type * f.icvgs : type * (x[f.gp] - x[f.sp]);
            vd = type * (x[f.b] - x[f.d]);
            return false;
        }
        if (mode & MODE_INITJCT) {
            vd = f.at.vcrit;
            vgs = vds = 0;
            if (f.off)
                return false;
            vds = type * f.icvds;
            vgs = type * f.icvgs;
            if (vds == 0 && vgs == 0)
                vgs = type * f.model->vto + 0.1;
            return false;
        }
        double oldvgs = f.vgs;
        double oldvds = f.vds;
        double oldvd = f.vd;
        if (mode & MODE_INITPRED) {
            vgs = extrapolatestate(ckt, f.state + StateVgs, oldvgs);
            vds = extrapolatestate(ckt, f.state + StateVds, oldvds);
            vd = extrapolatestate(ckt, f.state + StateVd, oldvd);
        } else {
            vgs = type * (x[f.gp] - x[f.sp]);
            vds = type * (x[f.dp] - x[f.sp]);
            vd = type * (x[f.b] - x[f.d]);
        }
        if ((mode & MODE_INITFIX) && f.off) {
            vgs = vds = 0;
        } else {
            limitgatedrain(vgs, vds, oldvgs, oldvds, f.at.channel.threshold, !ckt.options.oldlimit);
        }
        bool limited = false;
        vd = breakdownlimit(vd, oldvd, f.at.vte, f.at.vtebrk, f.at.breakdown, f.at.vcrit, limited);
        return limited;
    }

    // The body diode's depletion and transit charge and its capacitance.
    static Depletion diodecharge(const Hot& f, double vd, double i, double g)
    {
        Depletion q = depletion(vd, f.at.cj, f.at.vj, f.grading, f.fc);
        q.charge += f.tt * i;
        q.capacitance += f.tt * g;
        return q;
    }

    // The drain resistance's conductance at the outer drain-source voltage and the current its
    // change with that voltage adds per volt of it (quasi-saturation, forward operation only).
    static void drainconductance(IFcircuit& ckt, Hot& f, bool forward)
    {
        f.gquasi = 0;
        if (f.at.rd <= 0) {
            f.gdrain = 0;
            return;
        }
        if (f.at.rq <= 0 || !forward) {
            f.gdrain = 1 / f.at.rd;
            return;
        }
        const double* x = ckt.solution.data();
        const double type = f.model->polarity;
        const vdmos::DrainResistance r
            = vdmos::quasisaturation(f.at.rd, f.at.rq, f.vq, type * (x[f.d] - x[f.s]));
        f.gdrain = 1 / r.r + ckt.options.gmin;
        // The drain current's change with the outer drain voltage through the resistance.
        f.gquasi = -type * r.slope / (r.r * r.r) * (x[f.d] - x[f.dp]);
    }

    // The conductances of the matrix: Newton's, or the small signal's real part.
    static void stampconductances(double* a, const Hot& f, double gcgs, double gcgd)
    {
        const auto& e = f.cells;
        a[e[Dd]] += f.gdrain + f.gquasi + f.gshunt + f.gdio;
        a[e[DDp]] -= f.gdrain;
        a[e[DpD]] -= f.gdrain + f.gquasi;
        a[e[DpDp]] += f.gdrain + f.gds + gcgd;
        a[e[DS]] -= f.gquasi + f.gshunt;
        a[e[DpS]] += f.gquasi;
        a[e[Ss]] += f.at.gsource + f.gshunt + f.at.gbody;
        a[e[SSp]] -= f.at.gsource;
        a[e[SpS]] -= f.at.gsource;
        a[e[SpSp]] += f.at.gsource + f.gds + f.gm + gcgs;
        a[e[Gg]] += f.at.ggate;
        a[e[GGp]] -= f.at.ggate;
        a[e[GpG]] -= f.at.ggate;
        a[e[GpGp]] += f.at.ggate + gcgs + gcgd;
        a[e[SD]] -= f.gshunt;
        a[e[GpDp]] -= gcgd;
        a[e[GpSp]] -= gcgs;
        a[e[DpGp]] += f.gm - gcgd;
        a[e[SpGp]] -= f.gm + gcgs;
        a[e[DpSp]] -= f.gds + f.gm;
        a[e[SpDp]] -= f.gds;
        a[e[Bb]] += f.gdio + f.at.gbody;
        a[e[BD]] -= f.gdio;
        a[e[DB]] -= f.gdio;
        a[e[BS]] -= f.at.gbody;
        a[e[SB]] -= f.at.gbody;
    }

    // The gate charges at a transient point: each grows from the last point's by the voltage step
    // times the mean of the two points' capacitances; at the first point they start as the
    // operating point's, and the first iteration at a new point takes them extrapolated from the
    // last two points, as the reference does, so that both take the same steps. `gcgs` and `gcgd`
    // are their derivatives times the integration slope.
    static void gatecharges(IFcircuit& ckt, Hot& f, double vgs, double vds, bool first, double& cqgs,
        double& cqgd, double& gcgs, double& gcgd)
    {
        double* now = ckt.states[0].data() + f.state;
        double* last = ckt.states[1].data() + f.state;
        const double vgd = vgs - vds;
        const vdmos::GateDrainCapacitance cgd = vdmos::gatedraincapacitance(vgd, f.cgdmin, f.cgdmax, f.a);
        now[StateCgd] = cgd.c;
        double qgs;
        double qgd;
        double dqgd;
        if (first) {
            std::copy(now, now + Qgs, last);
            qgs = f.cgs * vgs;
            qgd = cgd.c * vgd;
            dqgd = cgd.c;
        } else if (ckt.mode & MODE_INITPRED) {
            double ignored;
            qgs = extrapolatestate(ckt, f.state + Qgs, ignored);
            qgd = extrapolatestate(ckt, f.state + Qgd, ignored);
            dqgd = 0.5 * (cgd.c + last[StateCgd]);
        } else {
            const double lastvgd = last[StateVgs] - last[StateVds];
            const double mean = 0.5 * (cgd.c + last[StateCgd]);
            qgs = last[Qgs] + f.cgs * (vgs - last[StateVgs]);
            qgd = last[Qgd] + mean * (vgd - lastvgd);
            dqgd = mean + 0.5 * cgd.slope * (vgd - lastvgd);
        }
        const double slope = ckt.integration.slope();
        cqgs = integratestate(ckt, f.state + Qgs, qgs, first);
        cqgd = integratestate(ckt, f.state + Qgd, qgd, first);
        gcgs = slope * f.cgs;
        gcgd = slope * dqgd;
    }

    // The junction's temperature rise above the circuit's a self-heating device's iteration starts
    // from: none at the first, extrapolated at a new time point, the initial conditions' at the start
    // of a transient from them, else the solution's, its change past RiseLimit damped to a logarithm.
    // It is held where the model's values end (`f.hottest`): a point hotter cannot settle. The
    // device's values at that temperature into `f.at`, those a step warmer into `warmer`. True when
    // the damping or the hold changed the rise.
    static bool warm(IFcircuit& ckt, Hot& f, vdmos::AtTemperature& warmer)
    {
        const uint32_t mode = ckt.mode;
        double rise = 0;
        bool limited = false;
        f.coupled = mode & MODE_INITPRED;
        if (mode & MODE_INITPRED) {
            double last;
            rise = extrapolatestate(ckt, f.state + StateRise, last);
        } else if (!(mode & MODE_INITJCT)) {
            rise = ckt.solution[static_cast<std::size_t>(f.tj)] - f.ambient;
            // The last iterate may be another analysis's, one that failed far off.
            const bool given = (mode & MODE_INITTRAN) && (mode & MODE_UIC);
            const double change = rise - f.rise;
            f.coupled = !given && std::fabs(change) < CouplingWindow;
            if (!given && std::fabs(change) > RiseLimit) {
                rise = f.rise + std::copysign(RiseLimit + std::log10(std::fabs(change) / RiseLimit), change);
                limited = true;
            }
        }
        // The device stays above absolute zero however cold the iterate.
        rise = std::max(rise, 1 - f.kelvin);
        if (f.kelvin + rise > f.hottest) {
            rise = f.hottest - f.kelvin;
            limited = true;
            // Newton's iterates towards an operating point may pass it on their way.
            if (!f.heldnoted && (mode & MODE_TRAN)) {
                f.heldnoted = true;
                note(ERR_WARNING,
                    "VDMOS %s: heated to %.4g degC, past which model %s gives no usable device: held "
                    "there, a hotter point cannot settle (a thermal runaway?)",
                    f.name, f.hottest - KelvinOffset, f.model->name.c_str());
            }
        }
        f.rise = rise;
        f.temperature = f.kelvin + rise;
        const double reltol = ckt.options.reltol;
        f.at = vdmos::attemperature(*f.model, f.multiplier, f.nominal, f.temperature, reltol);
        warmer = vdmos::attemperature(
            *f.model, f.multiplier, f.nominal, f.temperature + TemperatureStep, reltol);
        return limited;
    }

    // The drain resistance at outer drain-source voltage `vdsn`, under quasi-saturation in forward
    // operation.
    static double drainresistance(const vdmos::AtTemperature& at, double vq, double vdsn, bool forward)
    {
        return at.rq > 0 && forward ? vdmos::quasisaturation(at.rd, at.rq, vq, vdsn).r : at.rd;
    }

    // Self-heating's stamps: the heat the channel, RD, the body diode and RB dissipate flows into
    // tj, through RTHJC to tc and through RTHCA to the circuit's temperature, CTHJ charging at tj; each
    // current moves with the junction's temperature by its change over a step of it (heating.h). `idio` and
    // `gdio` are the body diode's static current and conductance. Far from the solution (the rise still
    // moving by more than CouplingWindow) Newton's step leaves out how the currents and the heat grow with
    // the rise, as one that takes a threshold falling with it may run off to a hot operating point in
    // place of the one the circuit reaches warming up; near it the step takes the whole coupling. The
    // small signal always does.
    static void heat(IFcircuit& ckt, Hot& f, const vdmos::AtTemperature& warmer, double vgs, double vds,
        double vd, const vdmos::ChannelCurrent& ch, double idio, double gdio)
    {
        const Model& m = *f.model;
        const double* x = ckt.solution.data();
        vdmos::HeatedIterate it;
        it.type = m.polarity;
        it.vgs = vgs;
        it.vds = vds;
        it.vd = vd;
        it.vrd = x[f.d] - x[f.dp];
        it.vrs = x[f.s] - x[f.sp];
        it.vrg = x[f.g] - x[f.gp];
        it.vrb = x[f.s] - x[f.b];
        it.channel = ch;
        it.idio = idio;
        it.gdio = gdio;
        it.gdrain = f.gdrain;
        it.gbody = f.at.gbody;
        const double onstep = 1 / TemperatureStep;
        it.didt = (vdmos::channelcurrent(warmer.channel, vgs, vds).id - ch.id) * onstep;
        double warmidio;
        double warmgdio;
        breakdowncurrent(warmer.csat, warmer.vte, warmer.breakdown, warmer.vtebrk, vd, warmidio, warmgdio);
        it.didiodt = (warmidio + ckt.options.gmin * vd - idio) * onstep;
        if (f.at.rd > 0) {
            const double vdsn = it.type * (x[f.d] - x[f.s]);
            const bool forward = vds >= 0;
            it.dgdrain = (1 / drainresistance(warmer, f.vq, vdsn, forward)
                             - 1 / drainresistance(f.at, f.vq, vdsn, forward))
                * onstep;
        }
        it.dgsource = (warmer.gsource - f.at.gsource) * onstep;
        it.dggate = (warmer.ggate - f.at.ggate) * onstep;
        it.dgbody = (warmer.gbody - f.at.gbody) * onstep;
        f.didt = it.didt;
        f.didiodt = it.didiodt;
        const vdmos::HeatCoupling c = vdmos::heatcoupling(it);
        std::copy(c.currents.begin(), c.currents.end(), f.heat.begin());
        std::copy(c.voltages.begin(), c.voltages.end(), f.heat.begin() + vdmos::HeatedRows);
        f.heatslope = c.temperature;

        double* a = ckt.matrix.stamps();
        double* rhs = ckt.rhs.data();
        const auto& e = f.cells;
        // tj's voltage at the iterate, about which the coupling is linearised.
        const double junction = f.ambient + f.rise;
        if (f.coupled) {
            const int32_t rows[vdmos::HeatedRows] = { f.d, f.dp, f.sp, f.s, f.b, f.g, f.gp };
            for (std::size_t k = 0; k < vdmos::HeatedRows; ++k) {
                rhs[rows[k]] += c.currents[k] * junction;
                a[e[DTj + k]] += c.currents[k];
            }
        }
        for (std::size_t k = 0; k < vdmos::HeatedColumns; ++k)
            a[e[TjD + k]] += c.voltages[k];
        double gcap = 0;
        double ceq = 0;
        if (ckt.mode & MODE_TRAN) {
            ckt.states[0][static_cast<std::size_t>(f.state + StateRise)] = f.rise;
            const double iq = integratestate(ckt, f.state + Qth, m.cthj * f.rise, ckt.mode & MODE_INITTRAN);
            gcap = ckt.integration.slope() * m.cthj;
            ceq = iq - gcap * junction;
        }
        // Far from the solution the heat's growth with the rise enters only where it damps.
        const double damping = f.coupled ? f.heatslope : std::max(f.heatslope, 0.0);
        rhs[f.tj] += c.power - c.linear + damping * junction - ceq;
        a[e[TjTj]] += damping + gcap;
    }

    // The thermal network's conductances: RTHJC between tj and tc, RTHCA from tc to the circuit's
    // temperature (its current into tc in `load`).
    static void stampnetwork(double* a, const Hot& f)
    {
        const Model& m = *f.model;
        const auto& e = f.cells;
        const double gjc = 1 / m.rthjc;
        a[e[TjTj]] += gjc;
        a[e[TjTc]] -= gjc;
        a[e[TcTj]] -= gjc;
        a[e[TcTc]] += gjc + 1 / m.rthca;
    }

    static void load(IFcircuit& ckt, std::span<Hot> list)
    {
        const double gmin = ckt.options.gmin;
        const bool transient = ckt.mode & MODE_TRAN;
        const bool first = ckt.mode & MODE_INITTRAN;
        double* rhs = ckt.rhs.data();
        double* a = ckt.matrix.stamps();
        for (Hot& f : list) {
            const double type = f.model->polarity;
            double vgs;
            double vds;
            double vd;
            vdmos::AtTemperature warmer;
            const bool cooled = f.heating && warm(ckt, f, warmer);
            const bool limited = voltages(ckt, f, vgs, vds, vd) || cooled;
            const vdmos::ChannelCurrent ch = vdmos::channelcurrent(f.at.channel, vgs, vds);
            drainconductance(ckt, f, vds >= 0);

            double idio;
            double gdio;
            breakdowncurrent(f.at.csat, f.at.vte, f.at.breakdown, f.at.vtebrk, vd, idio, gdio);
            const Depletion stored = diodecharge(f, vd, idio, gdio);
            f.capdio = stored.capacitance;
            idio += gmin * vd;
            gdio += gmin;
            const double staticidio = idio;
            const double staticgdio = gdio;

            double cqgs = 0;
            double cqgd = 0;
            double gcgs = 0;
            double gcgd = 0;
            f.capgd = vdmos::gatedraincapacitance(vgs - vds, f.cgdmin, f.cgdmax, f.a).c;
            if (transient) {
                double* now = ckt.states[0].data() + f.state;
                now[StateVgs] = vgs;
                now[StateVds] = vds;
                now[StateVd] = vd;
                gatecharges(ckt, f, vgs, vds, first, cqgs, cqgd, gcgs, gcgd);
                idio += integratestate(ckt, f.state + Qd, stored.charge, first);
                gdio += ckt.integration.slope() * stored.capacitance;
            }
            if (limited)
                ++ckt.noncon;
            f.vgs = vgs;
            f.vds = vds;
            f.vd = vd;
            f.id = ch.id;
            f.gm = ch.gm;
            f.gds = ch.gds;
            f.idio = idio;
            f.gdio = gdio;

            const double vgd = vgs - vds;
            const double channel = type * (ch.id - ch.gm * vgs - ch.gds * vds);
            const double ceqgs = type * (cqgs - gcgs * vgs);
            const double ceqgd = type * (cqgd - gcgd * vgd);
            const double diode = type * (idio - gdio * vd);
            const double* x = ckt.solution.data();
            const double quasi = -f.gquasi * (x[f.d] - x[f.s]);
            rhs[f.gp] -= ceqgs + ceqgd;
            rhs[f.dp] += -channel + ceqgd + quasi;
            rhs[f.sp] += channel + ceqgs;
            rhs[f.d] += diode - quasi;
            rhs[f.b] -= diode;
            stampconductances(a, f, gcgs, gcgd);
            if (f.tj) {
                stampnetwork(a, f);
                rhs[f.tc] += f.ambient / f.model->rthca;
            }
            if (f.heating)
                heat(ckt, f, warmer, vgs, vds, vd, ch, staticidio, staticgdio);
        }
    }

    // The safe operating area at the accepted point: the voltages between the outer terminals, the
    // channel's current and the drain's reverse current at the last iterate, and the dissipation of
    // the drain current and the gate charges' currents. PD_MAX is derated at the device's temperature,
    // or with THERMAL at the case's, which TE_MAX then bounds.
    static void safearea(IFcircuit& ckt, const Instance& instance, const Hot& f)
    {
        static constexpr MosfetCounts voltagecounts;
        static constexpr SafeAreaLimit idlimit { "id_max" }, idrlimit { "idr_max" }, pdlimit { "pd_max" },
            telimit { "te_max" };
        const Model& m = *f.model;
        const double* x = ckt.solution.data();
        const double vgs = x[f.g] - x[f.s];
        const double vgd = x[f.g] - x[f.d];
        const double vds = x[f.d] - x[f.s];
        MosfetLimits limits;
        limits.value[VgsMaxLimit] = m.vgsmax;
        limits.value[VgdMaxLimit] = m.vgdmax;
        limits.value[VdsMaxLimit] = m.vdsmax;
        limits.value[VgsrMaxLimit] = m.vgsrmax;
        limits.value[VgdrMaxLimit] = m.vgdrmax;
        limits.given[VgsrMaxLimit] = m.vgsrmaxgiven;
        limits.given[VgdrMaxLimit] = m.vgdrmaxgiven;
        limits.polarity = m.polarity;
        // Three terminals: no body voltages.
        checkmosfet(
            ckt, instance, voltagecounts, limits, { .vgs = vgs, .vgd = vgd, .vds = vds, .body = false });

        // The drain's current in the channel's sense: the channel's less the body diode's.
        const double drain = f.id - f.idio;
        const double id = std::fabs(f.id);
        if (m.idmaxgiven && id > std::fabs(m.idmax))
            exceeded(ckt, instance, idlimit, "id = %.4g A at vds = %.4g V is above ID_MAX = %.4g A", id, vds,
                std::fabs(m.idmax));
        if (m.idrmaxgiven && -drain > std::fabs(m.idrmax))
            exceeded(ckt, instance, idrlimit, "reverse id = %.4g A at vds = %.4g V is above IDR_MAX = %.4g A",
                -drain, vds, std::fabs(m.idrmax));

        double pd = std::fabs(drain * vds);
        if (ckt.mode & MODE_TRAN) {
            const double* now = ckt.states[0].data() + f.state;
            pd += std::fabs(now[Qgd + 1] * vgd) + std::fabs(now[Qgs + 1] * vgs);
        }
        // With THERMAL the case's temperature derates, and only where TE_MAX bounds it too.
        const bool derating
            = m.deratinggiven && m.pdmaxgiven && m.tnomgiven && (!instance.thermal || m.temaxgiven);
        const double kelvin = instance.thermal ? x[f.tc] + KelvinOffset : f.kelvin;
        const double celsius = kelvin - KelvinOffset;
        if (derating && kelvin > f.nominal) {
            const double pdmax = deratedpower(m.pdmax, m.derating, kelvin, f.nominal);
            if (pd > pdmax)
                exceeded(ckt, instance, pdlimit,
                    "dissipation %.4g W at vds = %.4g V is above PD_MAX derated to %.4g W at %.4g degC", pd,
                    vds, pdmax, celsius);
        } else if (pd > m.pdmax) {
            exceeded(ckt, instance, pdlimit, "dissipation %.4g W at vds = %.4g V is above PD_MAX = %.4g W",
                pd, vds, m.pdmax);
        }
        if (derating && instance.thermal && celsius > m.temax)
            exceeded(ckt, instance, telimit,
                "case temperature %.4g degC at vds = %.4g V is above TE_MAX = %.4g degC", celsius, vds,
                m.temax);
    }

    static void acload(IFcircuit& ckt, const Instance&, const Hot& f)
    {
        stampconductances(ckt.matrix.stamps(), f, 0, 0);
        double* x = ckt.matrix.imaginary();
        const auto& e = f.cells;
        const double xgs = ckt.omega * f.cgs;
        const double xgd = ckt.omega * f.capgd;
        const double xd = ckt.omega * f.capdio;
        x[e[GpGp]] += xgs + xgd;
        x[e[DpDp]] += xgd;
        x[e[SpSp]] += xgs;
        x[e[GpDp]] -= xgd;
        x[e[GpSp]] -= xgs;
        x[e[DpGp]] -= xgd;
        x[e[SpGp]] -= xgs;
        x[e[Dd]] += xd;
        x[e[Bb]] += xd;
        x[e[BD]] -= xd;
        x[e[DB]] -= xd;
        if (f.tj)
            stampnetwork(ckt.matrix.stamps(), f);
        if (!f.heating)
            return;
        double* a = ckt.matrix.stamps();
        for (std::size_t k = 0; k < HeatCells; ++k)
            a[e[DTj + k]] += f.heat[k];
        a[e[TjTj]] += f.heatslope;
        x[e[TjTj]] += ckt.omega * f.model->cthj;
    }

    // Noise currents: the drain and source resistances' thermal noise, the channel's (that of a
    // conductance of 2/3 gm) and its flicker noise, referred to a 100 nm oxide.
    static void noise(IFcircuit&, const Instance& instance, const Hot& f, NoiseSources& sources)
    {
        const Model& m = *f.model;
        const double flicker
            = m.kf * std::pow(std::fabs(f.id), m.af) / (instance.multiplier * FlickerOxide * FlickerOxide);
        sources.add(instance,
            { { "rd", f.dp, f.d, thermalnoise(f.temperature, f.gdrain) },
                { "rs", f.sp, f.s, thermalnoise(f.temperature, f.at.gsource) },
                { "id", f.dp, f.sp, thermalnoise(f.temperature, 2.0 / 3.0 * std::fabs(f.gm)) },
                { "1overf", f.dp, f.sp, 0, flicker } });
    }

    // Whether the channel's and the body diode's currents, as the last linearisation predicts them
    // at the new solution, match the last ones.
    static bool converged(IFcircuit& ckt, std::span<const Hot> list)
    {
        const double* x = ckt.solution.data();
        const Options& o = ckt.options;
        for (const Hot& f : list) {
            const double type = f.model->polarity;
            const double vgs = type * (x[f.gp] - x[f.sp]);
            const double vds = type * (x[f.dp] - x[f.sp]);
            const double vd = type * (x[f.b] - x[f.d]);
            const double warming = f.heating ? x[f.tj] - f.ambient - f.rise : 0;
            const double id = f.id + f.gm * (vgs - f.vgs) + f.gds * (vds - f.vds) + f.didt * warming;
            const double idio = f.idio + f.gdio * (vd - f.vd) + f.didiodt * warming;
            if (!currentsettled(id, f.id, 0, o) || !currentsettled(idio, f.idio, 0, o))
                return false;
        }
        return true;
    }

    static void truncation(IFcircuit& ckt, std::span<const Hot> list, TruncationTest& test)
    {
        for (const Hot& f : list) {
            test.add(f.state + Qgs, ckt.options.abstol);
            test.add(f.state + Qgd, ckt.options.abstol);
            test.add(f.state + Qd, ckt.options.abstol);
            if (f.heating)
                test.add(f.state + Qth, ckt.options.abstol);
        }
    }

    static void topology(Topology& topology, const Instance&, const Hot& f)
    {
        topology.conducts(f.d, f.dp);
        topology.conducts(f.g, f.gp);
        topology.conducts(f.s, f.sp);
        topology.conducts(f.dp, f.sp);
        topology.conducts(f.d, f.s);
        topology.conducts(f.s, f.b);
        topology.conducts(f.b, f.d);
        if (f.tj) {
            topology.conducts(f.tj, f.tc);
            topology.conducts(f.tc, 0);
        }
    }
};

} // namespace

extern const DeviceKind vdmoskind;
constexpr DeviceKind vdmoskind = devicekind<Vdmos>("VDMOS", "DMOS power MOSFET model", 5);

} // namespace nerith
