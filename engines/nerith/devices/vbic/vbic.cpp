#include "engines/nerith/devices/bipolarsafearea.h"
#include "engines/nerith/devices/family.h"
#include "engines/nerith/devices/junction.h"
#include "engines/nerith/devices/settled.h"
#include "engines/nerith/devices/vbic/equations.h"
#include "engines/nerith/devices/vbic/layout.h"
#include "engines/nerith/devices/vbic/model.h"
#include "engines/nerith/devices/vbic/temperature.h"
#include "engines/nerith/noise.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace nerith {

namespace {

using vbic::Branches;
using vbic::Dual;
using vbic::Heated;
using vbic::Variable;
using vbic::Variables;
using namespace vbic::layout;

// Instance parameter ids.
enum : int32_t {
    Area = 1,
    Off,
    InitialVoltages,
    InitialVbe,
    InitialVce,
    Temperature,
    TemperatureRise,
    Multiplier,
    CollectorCurrent,
    BaseCurrent,
    EmitterCurrent,
    SubstrateCurrent,
    Power,
    Vbe,
    Vbc,
    Gm,
    Go,
    Gpi,
    Gmu,
    Gx,
    Cbe,
    Cbex,
    Cbc,
    Cbcx,
    Cbep,
    Cbcp,
    Qbe,
    Qbc,
    Qbx,
};

// The states of an instance: the voltages a later iteration limits against and the predictor
// extrapolates, then a pair per charge.
constexpr std::array<Variable, 10> statevoltages { vbic::Vbei, vbic::Vbex, vbic::Vbci, vbic::Vbcx, vbic::Vbep,
    vbic::Vbcp, vbic::Vrci, vbic::Vrbi, vbic::Vrbp, vbic::Vrth };
constexpr int32_t ChargeStates = static_cast<int32_t>(statevoltages.size());
constexpr int32_t StateCount = ChargeStates + 2 * static_cast<int32_t>(vbic::Charges);

// A thermal capacitance below this is raised to it where a thermal resistance is given.
constexpr double LeastThermalCapacitance = 1e-12;
// The rise of the thermal node one iteration may take before it is damped logarithmically (K).
constexpr double ThermalStep = 100;

// VBIC bipolar transistor, NPN or PNP: the intrinsic transistor with its Early effect and high
// injection through the base charge, the parasitic transistor to the substrate, the base-emitter
// current split between the intrinsic and extrinsic junctions with its breakdown, the collector's
// weak avalanche, series resistances of collector (the intrinsic one with quasi-saturation), base
// (modulated by the base charges), emitter and substrate, depletion, diffusion, epi and overlap
// charges, temperature, and self-heating through a thermal node. Terminals: collector, base,
// emitter, substrate (ground when not connected) and the thermal node (self-heating only with RTH
// above 0 and this node connected).
struct Vbic {
    static constexpr bool Linear = false;
    using Model = vbic::Model;

    struct Hot {
        const Model* model;
        double scale; // area times the multiplier
        double icvbe, icvce;
        bool off, selfheat;
        double kelvin; // of the device's surroundings, where its thermal node stands at 0
        double vt, vcrit; // of the junctions' limiting
        double cth; // the thermal capacitance
        Heated<double> ambient; // the parameters at `kelvin`
        vbic::Constants constants;
        std::array<int32_t, Locals> eq; // the equation of each node; 0 for ground
        int32_t state;
        // The last iterate: its voltages, branches and companion (conductances, capacitances and
        // the currents the companion's sources drive into the nodes).
        std::array<double, Variables> at;
        Branches branches;
        std::array<double, Entries> g, c;
        std::array<double, Locals> sources;
        bool charged; // the capacitances are of the last iterate
        // The charges the model lets be other than 0 (the thermal one only with self-heating);
        // the others take no companion and no truncation test.
        std::array<bool, vbic::Charges> held;
        std::array<int32_t, Entries> cells;
    };

    struct Instance : Bindable<Hot> {
        double area, multiplier, icvbe, icvce, temp, dtemp;
        bool off = false;
        bool tempgiven = false;
        Node* cx = nullptr;
        Node* ci = nullptr;
        Node* bx = nullptr;
        Node* bi = nullptr;
        Node* bp = nullptr;
        Node* ei = nullptr;
        Node* si = nullptr;
    };

    static const Model& modelof(const Instance& q) { return static_cast<const Model&>(*q.model); }

    // A value of the last iterate, polarity-corrected to the circuit's; 0 for an instance not bound.
    template <class F> static double lastly(const Instance& instance, F&& value)
    {
        return instance.bound ? instance.hot->model->polarity * value(*instance.hot) : 0;
    }
    static double current(const Hot& q, std::size_t which) { return q.branches.i[which].v; }
    static double collector(IFcircuit&, const Instance& q)
    {
        return lastly(q, [](const Hot& h) {
            return current(h, vbic::Itzf) - current(h, vbic::Itzr) - current(h, vbic::Ibc);
        });
    }
    static double base(IFcircuit&, const Instance& q)
    {
        return lastly(q, [](const Hot& h) {
            return current(h, vbic::Ibe) + current(h, vbic::Ibc) + current(h, vbic::Ibex)
                + current(h, vbic::Ibep) + current(h, vbic::Iccp);
        });
    }
    static double emitter(IFcircuit&, const Instance& q)
    {
        return lastly(q, [](const Hot& h) {
            return -current(h, vbic::Ibe) - current(h, vbic::Ibex) - current(h, vbic::Itzf)
                + current(h, vbic::Itzr);
        });
    }
    static double substrate(IFcircuit&, const Instance& q)
    {
        return lastly(q, [](const Hot& h) { return current(h, vbic::Iccp) - current(h, vbic::Ibcp); });
    }
    // The power the transistor dissipates in its branches.
    static double power(IFcircuit&, const Instance& q) { return q.bound ? -current(*q.hot, vbic::Ith) : 0; }
    // A derivative of a current or charge of the last iterate.
    template <std::size_t Which, Variable By> static double slope(IFcircuit&, const Instance& q)
    {
        return q.bound ? q.hot->branches.i[Which].slope(By) : 0;
    }
    template <std::size_t Which, Variable By> static double capacitance(IFcircuit&, const Instance& q)
    {
        return q.bound && q.hot->charged ? q.hot->branches.q[Which].slope(By) : 0;
    }
    template <std::size_t Which> static double charge(IFcircuit&, const Instance& q)
    {
        return q.bound && q.hot->charged ? q.hot->branches.q[Which].v : 0;
    }
    template <Variable Which> static double voltage(IFcircuit&, const Instance& q)
    {
        return q.bound ? q.hot->model->polarity * q.hot->at[Which] : 0;
    }

    static constexpr auto parameters = parametertable<Instance>({
        field<&Instance::area>("area", Area, "Area factor").initially(1),
        field<&Instance::off>("off", Off, "Device initially off"),
        settable<&setinitialpair<&Instance::icvbe, &Instance::icvce>>(
            "ic", InitialVoltages, IF_REAL | IF_VECTOR, "Initial condition vector"),
        field<&Instance::icvbe>("icvbe", InitialVbe, "Initial B-E voltage").in("V"),
        field<&Instance::icvce>("icvce", InitialVce, "Initial C-E voltage").in("V"),
        field<&Instance::temp, &Instance::tempgiven>("temp", Temperature, "Instance temperature").in("degC"),
        field<&Instance::dtemp>("dtemp", TemperatureRise, "Instance delta temperature").in("degC"),
        field<&Instance::multiplier>("m", Multiplier, "Multiplier").initially(1),
        computed<&voltage<vbic::Vbe>>("vbe", Vbe, "B-E voltage").in("V"),
        computed<&voltage<vbic::Vbc>>("vbc", Vbc, "B-C voltage").in("V"),
        computed<&collector>("ic", CollectorCurrent, "Collector current").in("A"),
        computed<&base>("ib", BaseCurrent, "Base current").in("A"),
        computed<&emitter>("ie", EmitterCurrent, "Emitter current").in("A"),
        computed<&substrate>("is", SubstrateCurrent, "Substrate current").in("A"),
        computed<&slope<vbic::Itzf, vbic::Vbei>>("gm", Gm, "Small signal transconductance dIc/dVbe").in("S"),
        computed<&slope<vbic::Itzf, vbic::Vbci>>("go", Go, "Small signal output conductance dIc/dVbc")
            .in("S"),
        computed<&slope<vbic::Ibe, vbic::Vbei>>("gpi", Gpi, "Small signal input conductance dIb/dVbe")
            .in("S"),
        computed<&slope<vbic::Ibc, vbic::Vbci>>("gmu", Gmu, "Small signal conductance dIb/dVbc").in("S"),
        computed<&slope<vbic::Irbi, vbic::Vrbi>>("gx", Gx, "Conductance from base to internal base").in("S"),
        computed<&capacitance<vbic::Qbe, vbic::Vbei>>("cbe", Cbe, "Internal base to emitter capacitance")
            .in("F"),
        computed<&capacitance<vbic::Qbex, vbic::Vbex>>("cbex", Cbex, "External base to emitter capacitance")
            .in("F"),
        computed<&capacitance<vbic::Qbc, vbic::Vbci>>("cbc", Cbc, "Internal base to collector capacitance")
            .in("F"),
        computed<&capacitance<vbic::Qbcx, vbic::Vbcx>>("cbcx", Cbcx, "External Base to collector capacitance")
            .in("F"),
        computed<&capacitance<vbic::Qbep, vbic::Vbep>>("cbep", Cbep, "Parasitic Base to emitter capacitance")
            .in("F"),
        computed<&capacitance<vbic::Qbcp, vbic::Vbcp>>(
            "cbcp", Cbcp, "Parasitic Base to collector capacitance")
            .in("F"),
        computed<&power>("p", Power, "Power dissipation").in("W"),
        computed<&charge<vbic::Qbe>>("qbe", Qbe, "Charge storage B-E junction").in("C"),
        computed<&charge<vbic::Qbc>>("qbc", Qbc, "Charge storage B-C junction").in("C"),
        computed<&charge<vbic::Qbcx>>("qbx", Qbx, "Charge storage B-X junction").in("C"),
    });

    static constexpr auto modelparameters = vbic::modelparameters;

    static int check(IFcircuit& ckt, const Instance& instance, Hot& q)
    {
        const Model& m = modelof(instance);
        const double scale = instance.area * instance.multiplier;
        const double nominal = m.tnom + KelvinOffset;
        if (int code
            = junctionfault("transistor", instance.name, m.name.c_str(), nominal, vbic::unsound(m), scale))
            return code;
        if (!(std::isfinite(instance.icvbe) && std::isfinite(instance.icvce)))
            return fail(E_BADDEVICE, "transistor %s has no finite initial voltages", instance.name);
        const double kelvin = devicekelvin(ckt, instance.tempgiven, instance.temp, instance.dtemp);
        if (kelvin == 0 || !(kelvin + m.dtemp > 0))
            return fail(E_BADDEVICE, "transistor %s has a temperature below absolute zero", instance.name);
        q.model = &m;
        q.scale = scale;
        q.icvbe = instance.icvbe;
        q.icvce = instance.icvce;
        q.off = instance.off;
        q.selfheat = m.rthgiven && m.rth > 0 && q.eq[Thm] != 0;
        q.cth = m.rthgiven ? std::max(m.cth, LeastThermalCapacitance) : m.cth;
        q.kelvin = kelvin + m.dtemp;
        q.ambient = vbic::heat<double>(m, vbic::nominal(m), nominal, q.kelvin);
        q.constants = vbic::constants(m);
        q.held.fill(true);
        q.held[vbic::Qbex] = m.wbe != 1 && m.cje != 0;
        q.held[vbic::Qbcx] = m.qco != 0;
        q.held[vbic::Qbeo] = m.cbeo != 0;
        q.held[vbic::Qbco] = m.cbco != 0;
        q.held[vbic::Qcth] = q.selfheat;
        q.vt = thermalvoltage(kelvin);
        q.vcrit = q.vt * std::log(q.vt / (std::numbers::sqrt2 * m.is * scale));
        for (double value : q.ambient) {
            if (!std::isfinite(value))
                return fail(E_BADDEVICE, "transistor %s: model %s gives no usable parameters at %g K",
                    instance.name, m.name.c_str(), q.kelvin);
        }
        return 0;
    }

    static int bind(IFcircuit& ckt, Instance& instance, Hot& q)
    {
        int32_t nodes[3];
        if (int code = terminalnumbers(ckt, instance, 3, nodes))
            return code;
        auto optional = [&](std::size_t k) {
            const Node* node = ckt.terminal(instance, k);
            return node && !node->deleted ? node->number : 0;
        };
        const Model& m = modelof(instance);
        auto& eq = q.eq;
        eq[Col] = nodes[0];
        eq[Bas] = nodes[1];
        eq[Emi] = nodes[2];
        eq[Sub] = optional(3);
        eq[Thm] = optional(4);
        eq[Gnd] = 0;
        eq[Cx] = m.rcx > 0 ? internalnode(ckt, instance, instance.cx, "collector") : eq[Col];
        eq[Bx] = m.rbx > 0 ? internalnode(ckt, instance, instance.bx, "base") : eq[Bas];
        eq[Ei] = m.re > 0 ? internalnode(ckt, instance, instance.ei, "emitter") : eq[Emi];
        eq[Si] = m.rs > 0 ? internalnode(ckt, instance, instance.si, "substrate") : eq[Sub];
        eq[Ci] = internalnode(ckt, instance, instance.ci, "collCI");
        eq[Bp] = internalnode(ckt, instance, instance.bp, "baseBP");
        eq[Bi] = internalnode(ckt, instance, instance.bi, "baseBI");
        if ((q.state = ckt.models.allocstates(StateCount)) < 0)
            return fail(E_NOMEM, "out of memory for the states of %s", instance.name);
        for (std::size_t j = 0; j < Entries; ++j) {
            const auto [row, column] = entrylayout.entries[j];
            q.cells[j] = ckt.matrix.place(eq[row], eq[column]);
        }
        q.at = {};
        q.charged = false;
        return 0;
    }

    // The voltages of the transistor at the solution `x`, polarity-corrected.
    static std::array<double, Variables> atsolution(const double* x, const Hot& q)
    {
        const double type = q.model->polarity;
        std::array<double, Variables> v;
        for (std::size_t k = 0; k < Variables; ++k)
            v[k] = type * (x[q.eq[spans[k].first]] - x[q.eq[spans[k].second]]);
        v[vbic::Vrth] = x[q.eq[Thm]];
        return v;
    }

    // The voltages this iteration starts from: the last iterate's while the operating point is
    // linearised or the transient starts from it, the initial voltages at the start of a transient
    // with UIC, the initial-junction guesses, or the solution (the predictor's extrapolation at a
    // new time point) limited against the last iterate. `limited` when limiting changed one.
    static std::array<double, Variables> startvoltages(IFcircuit& ckt, const Hot& q, bool& limited)
    {
        limited = false;
        const uint32_t mode = ckt.mode;
        const double type = q.model->polarity;
        if ((mode & MODE_INITTRAN) && (mode & MODE_UIC)) {
            std::array<double, Variables> v {};
            v[vbic::Vbei] = v[vbic::Vbex] = v[vbic::Vbe] = type * q.icvbe;
            v[vbic::Vbci] = v[vbic::Vbcx] = v[vbic::Vbc] = type * (q.icvbe - q.icvce);
            return v;
        }
        if ((mode & MODE_INITJCT) && !q.off) {
            // The guess is the polarity's, as the reference simulator takes it.
            std::array<double, Variables> v {};
            v[vbic::Vbei] = v[vbic::Vbex] = v[vbic::Vbe] = type * q.vcrit;
            v[vbic::Vbcp] = -type * q.vcrit;
            return v;
        }
        if ((mode & MODE_INITJCT) || ((mode & MODE_INITFIX) && q.off))
            return {};
        std::array<double, Variables> v = atsolution(ckt.solution.data(), q);
        if (mode & (MODE_INITSMSIG | MODE_INITTRAN)) {
            for (Variable k : statevoltages)
                v[k] = q.at[k];
            return v;
        }
        std::array<double, Variables> old = q.at;
        if (mode & MODE_INITPRED) {
            for (std::size_t k = 0; k < statevoltages.size(); ++k)
                v[statevoltages[k]]
                    = extrapolatestate(ckt, q.state + static_cast<int32_t>(k), old[statevoltages[k]]);
        }
        for (Variable k : { vbic::Vbei, vbic::Vbex, vbic::Vbci, vbic::Vbcx, vbic::Vbep, vbic::Vbcp }) {
            bool changed = false;
            v[k] = pnjlim(v[k], old[k], q.vt, q.vcrit, changed);
            limited = limited || changed;
        }
        if (q.selfheat)
            v[vbic::Vrth] = limitrise(v[vbic::Vrth], old[vbic::Vrth], ThermalStep, limited);
        return v;
    }

    // Calls `add` with each variable of the branch B that `value` has a derivative by, in their
    // order, the loop written out at compile time.
    template <class B, class F> static void eachvariable(const Dual& value, F&& add)
    {
        [&]<std::size_t... J>(std::index_sequence<J...>)
        {
            (void)((B::variables[J] < value.n && (add.template operator()<B::variables[J]>(), true)) && ...);
        }
        (std::make_index_sequence<B::variables.size()>());
    }

    // Adds the derivatives of the branch B carrying `value` to `entries`; `type` turns the branch's
    // polarity into the circuit's.
    template <class B>
    static void addentries(const Hot& q, const Dual& value, double type, std::array<double, Entries>& entries)
    {
        eachvariable<B>(value, [&]<Variable K>() {
            const double scaled = K == vbic::Vrth ? type * value.d[K] : type * q.model->polarity * value.d[K];
            // The first end's row takes the derivative at the variable's first node, gives it at
            // its second; the second end's row the other way.
            constexpr const auto& cells = B::to[K];
            if constexpr (cells[0] != Entries)
                entries[cells[0]] += scaled;
            if constexpr (cells[1] != Entries)
                entries[cells[1]] += -scaled;
            if constexpr (cells[2] != Entries)
                entries[cells[2]] += -scaled;
            if constexpr (cells[3] != Entries)
                entries[cells[3]] += scaled;
        });
    }

    // Adds to the companion's sources the branch B that carries `flow` at the iterate and whose
    // conductances are `weight` times the derivatives of `value`.
    template <class B>
    static void addsource(Hot& q, double flow, const Dual& value, double weight, double type)
    {
        eachvariable<B>(value, [&]<Variable K>() { flow -= weight * value.d[K] * q.at[K]; });
        q.sources[B::ends.first] -= type * flow;
        q.sources[B::ends.second] += type * flow;
    }

    // What every instance's load reads of the circuit in one iteration.
    struct Pass {
        IFcircuit& ckt;
        double gmin;
        uint32_t mode;
        bool transient, first, charges;
        double slope;
    };

    static void load(IFcircuit& ckt, std::span<Hot> list)
    {
        const uint32_t mode = ckt.mode;
        const bool transient = mode & MODE_TRAN;
        // The charges of a DC sweep serve the capacitances it may be asked for.
        const Pass in { ckt, ckt.options.gmin, mode, transient, (mode & MODE_INITTRAN) != 0,
            transient || (mode & (MODE_INITSMSIG | MODE_DCTRANCURVE)),
            transient ? ckt.integration.slope() : 0 };
        for (Hot& q : list) {
            evaluate(in, q);
            stamp(ckt, q, in.slope);
        }
    }

    // The companion of the instance at the present iterate.
    static void evaluate(const Pass& in, Hot& q)
    {
        IFcircuit& ckt = in.ckt;
        const Model& m = *q.model;
        bool limited;
        q.at = startvoltages(ckt, q, limited);
        // The parameters follow the thermal node only where the device heats itself.
        auto branches = [&](const Heated<Dual>* heated) {
            vbic::evaluate(
                { m, q.constants, q.ambient, heated, q.scale, in.gmin, q.cth, in.charges }, q.at, q.branches);
        };
        if (q.selfheat) {
            const Heated<Dual> heated = vbic::heat<Dual>(
                m, q.ambient, q.kelvin, vbic::variable(q.at[vbic::Vrth], vbic::Vrth) + q.kelvin);
            branches(&heated);
        } else {
            branches(nullptr);
        }
        for (std::size_t k = 0; k < statevoltages.size(); ++k)
            ckt.states[0][static_cast<std::size_t>(q.state) + k] = q.at[statevoltages[k]];

        q.g.fill(0);
        q.sources.fill(0);
        const double type = m.polarity;
        [&]<std::size_t... B>(std::index_sequence<B...>)
        {
            (addcurrent<Branch<false, B>>(q, q.branches.i[B], B == vbic::Irth || B == vbic::Ith, type), ...);
        }
        (std::make_index_sequence<vbic::Currents>());
        q.charged = in.charges;
        if (in.charges) {
            q.c.fill(0);
            [&]<std::size_t... B>(std::index_sequence<B...>)
            {
                (addcharge<Branch<true, B>>(in, q, B, q.branches.q[B], B == vbic::Qcth, type), ...);
            }
            (std::make_index_sequence<vbic::Charges>());
        }
        if (limited && !((in.mode & MODE_INITFIX) && q.off))
            ++ckt.noncon;
    }

    // The conductances of the current B and its share of the sources; the thermal branches only
    // with self-heating.
    template <class B> static void addcurrent(Hot& q, const Dual& current, bool thermal, double type)
    {
        if (thermal && !q.selfheat)
            return;
        addentries<B>(q, current, thermal ? 1 : type, q.g);
        addsource<B>(q, current.v, current, 1, thermal ? 1 : type);
    }

    // The capacitances of the charge B (number `b`) and, in a transient, its companion's share of
    // the sources.
    template <class B>
    static void addcharge(
        const Pass& in, Hot& q, std::size_t b, const Dual& charge, bool thermal, double type)
    {
        if (!q.held[b])
            return;
        addentries<B>(q, charge, thermal ? 1 : type, q.c);
        if (!in.transient)
            return;
        const int32_t pair = q.state + ChargeStates + 2 * static_cast<int32_t>(b);
        const double flow = integratestate(in.ckt, pair, charge.v, in.first);
        addsource<B>(q, flow, charge, in.slope, thermal ? 1 : type);
    }

    // Stamps the companion of the last iterate; the capacitances by `slope` in a transient.
    static void stamp(IFcircuit& ckt, const Hot& q, double slope)
    {
        double* rhs = ckt.rhs.data();
        double* a = ckt.matrix.stamps();
        for (std::size_t n = 0; n < Gnd; ++n)
            rhs[q.eq[n]] += q.sources[n];
        if (slope != 0 && q.charged) {
            for (std::size_t j = 0; j < Entries; ++j)
                a[q.cells[j]] += q.g[j] + slope * q.c[j];
            return;
        }
        for (std::size_t j = 0; j < Entries; ++j)
            a[q.cells[j]] += q.g[j];
    }

    // The safe operating area at the accepted point: the voltages between the outer terminals.
    static void safearea(IFcircuit& ckt, const Instance& instance, const Hot& q)
    {
        static constexpr BipolarVoltageLimits limits;
        const Model& m = *q.model;
        const double* x = ckt.solution.data();
        checkbipolarvoltages(ckt, instance, limits, { m.vbemax, m.vbcmax, m.vcemax }, x[q.eq[Bas]],
            x[q.eq[Col]], x[q.eq[Emi]]);
    }

    // The small-signal admittances: the conductances of the operating point and the capacitances
    // times omega.
    static void acload(IFcircuit& ckt, const Instance&, const Hot& q)
    {
        const double omega = ckt.omega;
        double* a = ckt.matrix.stamps();
        double* x = ckt.matrix.imaginary();
        for (std::size_t j = 0; j < Entries; ++j) {
            a[q.cells[j]] += q.g[j];
            if (q.charged)
                x[q.cells[j]] += omega * q.c[j];
        }
    }

    // Noise currents: the series resistances' thermal noise, the shot noise of the transport,
    // base and parasitic currents and the flicker noise of the base-emitter currents.
    static void noise(IFcircuit&, const Instance& instance, const Hot& q, NoiseSources& sources)
    {
        const Model& m = *q.model;
        const auto& i = q.branches.i;
        const auto& eq = q.eq;
        auto thermal
            = [&](std::size_t which, Variable by) { return thermalnoise(q.kelvin, i[which].slope(by)); };
        const double multiplier = instance.multiplier;
        auto flicker = [&](std::size_t which) {
            return multiplier * m.kfn * std::pow(std::max(std::fabs(i[which].v) / multiplier, 1e-38), m.afn);
        };
        sources.add(instance,
            { { "rc", eq[Cx], eq[Col], thermal(vbic::Ircx, vbic::Vrcx) },
                { "rci", eq[Cx], eq[Ci], thermal(vbic::Irci, vbic::Vrci) },
                { "rb", eq[Bx], eq[Bas], thermal(vbic::Irbx, vbic::Vrbx) },
                { "rbi", eq[Bx], eq[Bi], thermal(vbic::Irbi, vbic::Vrbi) },
                { "re", eq[Ei], eq[Emi], thermal(vbic::Ire, vbic::Vre) },
                { "rbp", eq[Bp], eq[Cx], thermal(vbic::Irbp, vbic::Vrbp) },
                { "rs", eq[Si], eq[Sub], thermal(vbic::Irs, vbic::Vrs) },
                { "ic", eq[Ci], eq[Ei], shotnoise(i[vbic::Itzf].v) },
                { "ib", eq[Bi], eq[Ei], shotnoise(i[vbic::Ibe].v) },
                { "ibep", eq[Bx], eq[Bp], shotnoise(i[vbic::Ibep].v) },
                { "iccp", eq[Bx], eq[Si], shotnoise(i[vbic::Iccp].v) },
                { "1overfbe", eq[Bi], eq[Ei], 0, flicker(vbic::Ibe), m.bfn },
                { "1overfbep", eq[Bx], eq[Bp], 0, flicker(vbic::Ibep), m.bfn } });
    }

    // Whether the currents the last linearisation predicts at the solution match the ones it
    // computed.
    static bool converged(IFcircuit& ckt, std::span<const Hot> list)
    {
        for (const Hot& q : list) {
            if (q.off && (ckt.mode & MODE_INITFIX))
                continue;
            const std::array<double, Variables> v = atsolution(ckt.solution.data(), q);
            for (std::size_t b : { vbic::Ibe, vbic::Ibex, vbic::Itzf, vbic::Itzr, vbic::Ibc, vbic::Ibep,
                     vbic::Irci, vbic::Irbi, vbic::Irbp, vbic::Ibcp, vbic::Iccp }) {
                const Dual& branch = q.branches.i[b];
                double predicted = branch.v;
                for (std::size_t k = 0; k < branch.n; ++k)
                    predicted += branch.d[k] * (v[k] - q.at[k]);
                if (!currentsettled(predicted, branch.v, 0, ckt.options))
                    return false;
            }
        }
        return true;
    }

    static void truncation(IFcircuit& ckt, std::span<const Hot> list, TruncationTest& test)
    {
        for (const Hot& q : list) {
            for (std::size_t b = 0; b < vbic::Charges; ++b) {
                if (q.held[b])
                    test.add(q.state + ChargeStates + 2 * static_cast<int32_t>(b), ckt.options.abstol);
            }
        }
    }

    static void topology(Topology& topology, const Instance&, const Hot& q)
    {
        for (Span ends :
            { Span { Col, Cx }, Span { Cx, Ci }, Span { Bas, Bx }, Span { Bx, Bi }, Span { Emi, Ei },
                Span { Sub, Si }, Span { Bi, Ei }, Span { Bi, Ci }, Span { Bx, Bp }, Span { Bp, Cx } })
            topology.conducts(q.eq[ends.first], q.eq[ends.second]);
        if (q.selfheat)
            topology.conducts(q.eq[Thm], 0);
    }
};

} // namespace

extern const DeviceKind vbickind;
constexpr DeviceKind vbickind = devicekind<Vbic>("VBIC", "Vertical Bipolar Inter-Company Model", 5);

} // namespace nerith
