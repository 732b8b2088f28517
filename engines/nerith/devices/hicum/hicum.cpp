#include "engines/nerith/devices/bipolarsafearea.h"
#include "engines/nerith/devices/family.h"
#include "engines/nerith/devices/hicum/evaluate.h"
#include "engines/nerith/devices/hicum/model.h"
#include "engines/nerith/devices/hicum/temperature.h"
#include "engines/nerith/devices/junction.h"
#include "engines/nerith/noise.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nerith {

namespace {

using namespace hicum;

// Instance parameter ids.
enum : int32_t {
    Area = 1,
    Off,
    InitialVoltages,
    Multiplier,
    Temperature,
    TemperatureRise,
    CollectorCurrent = 20,
    BaseCurrent,
    EmitterCurrent,
    SubstrateCurrent,
    TransferCurrent,
    AvalancheCurrent,
    InnerBaseEmitterCurrent,
    InnerBaseCollectorCurrent,
    VbeAsked,
    VbcAsked,
    VceAsked,
    VscAsked,
    VbieiAsked,
    VbiciAsked,
    VciciAsked,
    VbpbiAsked,
    InnerBaseResistance,
    TransitTime,
    CriticalCurrent,
    Power,
    DeviceTemperature,
    SelfHeating,
    CurrentGain,
};

// The nodes of the equivalent circuit: ground, the terminals, the thermal node, the inner nodes
// behind the series resistances and the excess-phase network's.
enum Local : uint8_t { G, C, B, E, S, T, CI, BI, BP, EI, SI, XF, XF1, XF2, Locals };

// The nodes across which a control voltage is taken, and whether it takes the device's type.
struct Across {
    uint8_t plus, minus;
    bool typed;
};
constexpr Across controls[Controls] = { { BI, EI, true }, { BI, CI, true }, { BP, EI, true },
    { BP, CI, true }, { SI, CI, true }, { BP, BI, true }, { B, CI, true }, { S, C, true }, { B, E, true },
    { BP, E, true }, { CI, C, true }, { B, BP, true }, { EI, E, true }, { SI, S, true }, { T, G, false },
    { XF, G, false }, { XF1, G, false }, { XF2, G, false } };
constexpr Across elements[Elements] = { { BI, EI, true }, { BP, EI, true }, { BI, CI, true },
    { BP, CI, true }, { BP, SI, true }, { SI, CI, true }, { CI, EI, true }, { BP, BI, true }, { CI, C, true },
    { B, BP, true }, { EI, E, true }, { SI, S, true }, { G, T, false }, { T, G, false }, { XF1, G, false },
    { XF2, G, false }, { XF, G, false } };
constexpr Across charges[Charges] = { { BP, BI, true }, { BI, EI, true }, { BI, EI, true }, { BI, CI, true },
    { BI, CI, true }, { BP, EI, true }, { B, CI, true }, { BP, CI, true }, { BP, CI, true }, { SI, CI, true },
    { S, C, true }, { B, E, true }, { BP, E, true }, { B, CI, true }, { BP, CI, true }, { SI, S, true },
    { T, G, false }, { XF1, G, false }, { XF2, G, false }, { XF, G, false } };

// The HICUM level 2 bipolar transistor: the transfer current by the generalised integral charge
// control relation, its hole charge solved with the minority and depletion charges; the inner and
// peripheral base currents, tunnelling, avalanche and the parasitic substrate transistor; series
// resistances, the inner base's modulated by the charges and current crowding; the depletion,
// diffusion and parasitic charges; the vertical non-quasi-static delays (nodes xf, xf1, xf2);
// and self-heating through a thermal node (the fifth terminal, or one of its own) that carries the
// temperature rise.
struct Hicum {
    static constexpr bool Linear = false;

    using Model = hicum::Model;

    // States: the control voltages, then the charge pairs.
    static constexpr int32_t States = Controls + 2 * Charges;

    struct Hot {
        Setting setting;
        double nominal, kelvin; // TNOM and the device temperature without self-heating (K)
        double circuitkelvin; // of the resistors' thermal noise
        double vcrit, vt; // of the limiting
        double icvbe, icvce, icvcs;
        bool off;
        int32_t type;
        std::array<int32_t, Locals> eq; // the equation of each node
        std::array<uint8_t, Locals> home; // the node a collapsed node stands for
        int32_t state;
        std::array<double, Controls> x {}; // the last iterate's control voltages
        Thermal<Rise> fixed; // the parameters at the device temperature, without self-heating
        // What the last iterate gave: the currents into the terminals, the values reported.
        std::array<double, Locals> flow {};
        Evaluation last;
        double tk = 0;
        std::array<int32_t, Locals * Locals> cells;
    };

    struct Instance : Bindable<Hot> {
        double area, multiplier, temp, dtemp, icvbe, icvce, icvcs;
        bool off = false;
        bool tempgiven = false;
        Node* cinode = nullptr;
        Node* bpnode = nullptr;
        Node* binode = nullptr;
        Node* einode = nullptr;
        Node* sinode = nullptr;
        Node* tnode = nullptr;
        Node* xfnode = nullptr;
        Node* xf1node = nullptr;
        Node* xf2node = nullptr;
    };

    static const Model& modelof(const Instance& q) { return static_cast<const Model&>(*q.model); }

    static int setinitial(Instance& q, const IFvalue& v)
    {
        if (v.v.numValue < 1 || v.v.numValue > 3 || !v.v.vec.rVec)
            return E_BADVALUE;
        q.icvbe = v.v.vec.rVec[0];
        if (v.v.numValue > 1)
            q.icvce = v.v.vec.rVec[1];
        if (v.v.numValue > 2)
            q.icvcs = v.v.vec.rVec[2];
        return 0;
    }

    // The current into terminal `k`; 0 for a device not bound.
    template <Local K> static double terminal(IFcircuit&, const Instance& q)
    {
        return q.hot ? q.hot->flow[K] : 0;
    }
    // A voltage between two of the device's nodes (type-corrected) at the last iterate.
    template <Local P, Local N> static double voltage(IFcircuit& ckt, const Instance& q)
    {
        if (!q.hot)
            return 0;
        const double* x = ckt.solution.data();
        return q.hot->type * (x[q.hot->eq[P]] - x[q.hot->eq[N]]);
    }
    template <double Evaluation::*Member> static double evaluated(IFcircuit&, const Instance& q)
    {
        return q.hot ? q.hot->last.*Member : 0;
    }
    static double temperature(IFcircuit&, const Instance& q) { return q.hot ? q.hot->tk : 0; }
    static double heating(IFcircuit&, const Instance& q) { return q.hot ? q.hot->tk - q.hot->kelvin : 0; }
    static double gain(IFcircuit&, const Instance& q)
    {
        return q.hot && q.hot->last.ibei > 0 ? q.hot->last.it / q.hot->last.ibei : 0;
    }

    static constexpr auto parameters = parametertable<Instance>({
        field<&Instance::area>("area", Area, "Area factor").initially(1),
        field<&Instance::off>("off", Off, "Device initially off"),
        settable<&setinitial>("ic", InitialVoltages, IF_REAL | IF_VECTOR, "Initial VBE, VCE and VCS"),
        field<&Instance::multiplier>("m", Multiplier, "Parallel multiplier").initially(1),
        field<&Instance::temp, &Instance::tempgiven>("temp", Temperature, "Instance temperature").in("degC"),
        field<&Instance::dtemp>("dt", TemperatureRise, "Instance temperature above the circuit's").in("degC"),
        computed<&terminal<C>>("ic", CollectorCurrent, "Collector current").in("A"),
        computed<&terminal<B>>("ib", BaseCurrent, "Base current").in("A"),
        computed<&terminal<E>>("ie", EmitterCurrent, "Emitter current").in("A"),
        computed<&terminal<S>>("is", SubstrateCurrent, "Substrate current").in("A"),
        computed<&evaluated<&Evaluation::it>>("it", TransferCurrent, "Transfer current").in("A"),
        computed<&evaluated<&Evaluation::iavl>>("iavl", AvalancheCurrent, "Avalanche current").in("A"),
        computed<&evaluated<&Evaluation::ibei>>("ibei", InnerBaseEmitterCurrent, "Inner B-E current").in("A"),
        computed<&evaluated<&Evaluation::ibci>>("ibci", InnerBaseCollectorCurrent, "Inner B-C current")
            .in("A"),
        computed<&voltage<B, E>>("vbe", VbeAsked, "External B-E voltage").in("V"),
        computed<&voltage<B, C>>("vbc", VbcAsked, "External B-C voltage").in("V"),
        computed<&voltage<C, E>>("vce", VceAsked, "External C-E voltage").in("V"),
        computed<&voltage<S, C>>("vsc", VscAsked, "External S-C voltage").in("V"),
        computed<&voltage<BI, EI>>("vbiei", VbieiAsked, "Inner B-E voltage").in("V"),
        computed<&voltage<BI, CI>>("vbici", VbiciAsked, "Inner B-C voltage").in("V"),
        computed<&voltage<CI, EI>>("vciei", VciciAsked, "Inner C-E voltage").in("V"),
        computed<&voltage<BP, BI>>("vbpbi", VbpbiAsked, "Peripheral to inner base voltage").in("V"),
        computed<&evaluated<&Evaluation::rbi>>("rbi", InnerBaseResistance, "Inner base resistance").in("ohm"),
        computed<&evaluated<&Evaluation::tf>>("tf", TransitTime, "Forward transit time").in("s"),
        computed<&evaluated<&Evaluation::ick>>("ick", CriticalCurrent, "Critical current").in("A"),
        computed<&evaluated<&Evaluation::power>>("p", Power, "Power dissipated").in("W"),
        computed<&temperature>("tk", DeviceTemperature, "Device temperature").in("K"),
        computed<&heating>("dtsh", SelfHeating, "Temperature rise by self-heating").in("K"),
        computed<&gain>("betadc", CurrentGain, "Common emitter forward current gain"),
    });

    static constexpr auto modelparameters = hicum::modelparameters;

    static int check(IFcircuit& ckt, const Instance& q, Hot& h)
    {
        const Model& m = modelof(q);
        if (const char* problem = unsound(m))
            return fail(E_BADDEVICE, "HICUM transistor %s: model %s has an unusable %s", q.name,
                m.name.c_str(), problem);
        if (!std::isfinite(q.area) || q.area <= 0 || !std::isfinite(q.multiplier) || q.multiplier <= 0)
            return fail(
                E_BADDEVICE, "HICUM transistor %s: its area and multiplier M must be positive", q.name);
        h.nominal = nominalkelvin(ckt, m.tnomgiven, m.tnom);
        h.kelvin = devicekelvin(ckt, q.tempgiven, q.temp, q.dtemp);
        h.circuitkelvin = devicekelvin(ckt, false, 0);
        if (h.nominal <= 0 || h.kelvin <= 0)
            return fail(
                E_BADDEVICE, "HICUM transistor %s has a temperature at or below absolute zero", q.name);
        h.setting = { &m, scale(m, q.area, q.multiplier), selfheating(m), nonquasistatic(m), false };
        h.setting.thermalterminal = !h.setting.selfheating && h.eq[T] != 0;
        h.type = m.polarity;
        h.fixed = thermal(m, h.setting.scaled, h.nominal, Rise(h.kelvin));
        h.vt = h.fixed.vt.v;
        h.vcrit = h.vt * std::log(h.vt / (std::numbers::sqrt2 * h.setting.scaled.ibeis));
        h.tk = h.fixed.kelvin.v;
        h.icvbe = q.icvbe;
        h.icvce = q.icvce;
        h.icvcs = q.icvcs;
        h.off = q.off;
        return 0;
    }

    static bool selfheating(const Model& m)
    {
        return (m.flsh == 1 || m.flsh == 2) && m.rthgiven && m.rth > 0;
    }

    static int bind(IFcircuit& ckt, Instance& q, Hot& h)
    {
        int32_t nodes[4];
        if (int code = terminalnumbers(ckt, q, 4, nodes))
            return code;
        const Model& m = modelof(q);
        auto& eq = h.eq;
        auto& home = h.home;
        for (uint8_t k = 0; k < Locals; ++k)
            home[k] = k;
        eq.fill(0);
        eq[C] = nodes[0];
        eq[B] = nodes[1];
        eq[E] = nodes[2];
        eq[S] = nodes[3];
        auto inner = [&](Local node, Local outer, bool built, Node*& kept, const char* suffix) {
            if (built) {
                eq[node] = internalnode(ckt, q, kept, suffix);
                return;
            }
            eq[node] = eq[outer];
            home[node] = home[outer];
        };
        inner(CI, C, m.rcx != 0, q.cinode, "collCI");
        inner(BP, B, m.rbx != 0, q.bpnode, "baseBP");
        inner(EI, E, m.re != 0, q.einode, "emitEI");
        inner(SI, S, m.rsu != 0, q.sinode, "subsSI");
        inner(BI, BP, m.rbi0 != 0, q.binode, "baseBI");
        home[T] = home[XF] = home[XF1] = home[XF2] = G;
        const Node* given = ckt.terminal(q, 4);
        if (given && !given->deleted) {
            eq[T] = given->number;
            home[T] = T;
        } else if (selfheating(m)) {
            eq[T] = internalnode(ckt, q, q.tnode, "dT");
            home[T] = T;
        }
        if (nonquasistatic(m)) {
            eq[XF] = internalnode(ckt, q, q.xfnode, "xf");
            eq[XF1] = internalnode(ckt, q, q.xf1node, "xf1");
            eq[XF2] = internalnode(ckt, q, q.xf2node, "xf2");
            home[XF] = XF;
            home[XF1] = XF1;
            home[XF2] = XF2;
        }
        if ((h.state = ckt.models.allocstates(States)) < 0)
            return fail(E_NOMEM, "out of memory for the states of %s", q.name);
        for (std::size_t r = 0; r < Locals; ++r) {
            for (std::size_t c = 0; c < Locals; ++c)
                h.cells[r * Locals + c] = ckt.matrix.place(eq[r], eq[c]);
        }
        return 0;
    }

    // Newton limiting of the thermal node's rise: steps beyond 1 K grow by their logarithm.
    static double limitrise(double proposed, double old, bool& limited)
    {
        if (std::isnan(proposed) || std::isnan(old))
            return 0;
        if (proposed > old + 1) {
            limited = true;
            return old + 1 + std::log10(proposed - old);
        }
        if (proposed < old - 1) {
            limited = true;
            return old - 1 - std::log10(old - proposed);
        }
        return proposed;
    }

    // The control voltages this iteration starts from: the initial guesses, the initial voltages
    // at the first point of a transient with UIC, the stored ones while the operating point is
    // linearised, or the solution (extrapolated at a new time point) with the junctions limited
    // against the last iterate. True when the limiting changed a voltage.
    static bool controlvoltages(IFcircuit& ckt, Hot& h, std::array<double, Controls>& v)
    {
        const uint32_t mode = ckt.mode;
        const double* x = ckt.solution.data();
        v.fill(0);
        if (mode & MODE_INITSMSIG) {
            v = h.x;
            return false;
        }
        if ((mode & MODE_INITJCT) && (mode & MODE_TRANOP) && (mode & MODE_UIC)) {
            v[Vbiei] = v[Vbpei] = v[Vbe] = h.type * h.icvbe;
            v[Vbici] = v[Vbpci] = v[Vbci] = h.type * (h.icvbe - h.icvce);
            v[Vsici] = v[Vsc] = h.type * h.icvcs;
            return false;
        }
        if ((mode & MODE_INITJCT) && !h.off) {
            v[Vbiei] = v[Vbpei] = v[Vbe] = h.vcrit;
            return false;
        }
        if ((mode & MODE_INITJCT) || ((mode & MODE_INITFIX) && h.off))
            return false;
        for (std::size_t k = 0; k < Controls; ++k) {
            const Across& a = controls[k];
            v[k] = (a.typed ? h.type : 1) * (x[h.eq[a.plus]] - x[h.eq[a.minus]]);
        }
        if (mode & MODE_INITPRED) {
            double ignored;
            for (std::size_t k : { Vbiei, Vbici, Vbpei, Vbpci, Vsici, Vbpbi, Vrth, Vxf2 })
                v[k] = extrapolatestate(ckt, h.state + static_cast<int32_t>(k), ignored);
            return false;
        }
        bool limited = false;
        const Model& m = *h.setting.model;
        v[Vbiei] = pnjlim(v[Vbiei], h.x[Vbiei], h.vt, h.vcrit, limited);
        // Deep in reverse, where avalanche may set in, the B-C voltage is limited about -3 VDCI.
        const double aval = 3 * h.fixed.vdci.v;
        if (m.favlgiven && v[Vbici] < std::min(0.0, -aval))
            v[Vbici] = -(pnjlim(-(v[Vbici] + aval), -(h.x[Vbici] + aval), h.vt, h.vcrit, limited) + aval);
        else
            v[Vbici] = pnjlim(v[Vbici], h.x[Vbici], h.vt, h.vcrit, limited);
        for (std::size_t k : { Vbpei, Vbpci, Vsici, Vbpbi })
            v[k] = pnjlim(v[k], h.x[k], h.vt, h.vcrit, limited);
        if (h.setting.selfheating)
            v[Vrth] = limitrise(v[Vrth], h.x[Vrth], limited);
        return limited;
    }

    // The parameters at the device temperature: with self-heating, at the rise `rise` and carrying
    // its derivative.
    static Thermal<Rise> heated(const Hot& h, double rise)
    {
        return thermal(*h.setting.model, h.setting.scaled, h.nominal, Rise::variable(h.kelvin + rise, 0));
    }

    static void evaluation(
        const Hot& h, const std::array<double, Controls>& x, double gmin, double& tk, Evaluation& e)
    {
        if (!h.setting.selfheating) {
            tk = h.fixed.kelvin.v;
            return evaluate(h.setting, h.fixed, x, gmin, e);
        }
        const Thermal<Rise> t = heated(h, x[Vrth]);
        tk = t.kelvin.v;
        evaluate(h.setting, t, x, gmin, e);
    }

    // Stamps the linearisation of the element `a` carrying `value`, its slopes those of `i` (in the
    // lanes `lanes`) times `scale`, into `values` (and its constant part into `rhs` when given) at
    // the control voltages `x`. Its flow out of its first node adds to `flow` when given.
    static void stampelement(const Hot& h, double* values, double* rhs, double* flow, const Across& a,
        double value, const Entry& i, const LaneList& lanes, double scale,
        const std::array<double, Controls>& x)
    {
        const double pe = a.typed ? h.type : 1;
        const int32_t* row = &h.cells[a.plus * Locals];
        const int32_t* col = &h.cells[a.minus * Locals];
        double linear = value;
        for (std::size_t n = 0; n < lanes.count; ++n) {
            const double d = scale * i.d[n];
            if (d == 0)
                continue;
            const std::size_t k = lanes.controls[n];
            const Across& c = controls[k];
            const double g = pe * (c.typed ? h.type : 1) * d;
            linear -= d * x[k];
            values[row[c.plus]] += g;
            values[row[c.minus]] -= g;
            values[col[c.plus]] -= g;
            values[col[c.minus]] += g;
        }
        if (rhs) {
            rhs[h.eq[a.plus]] -= pe * linear;
            rhs[h.eq[a.minus]] += pe * linear;
        }
        if (flow) {
            flow[h.home[a.plus]] += pe * value;
            flow[h.home[a.minus]] -= pe * value;
        }
    }

    static void load(IFcircuit& ckt, std::span<Hot> list)
    {
        const double gmin = ckt.options.gmin;
        const uint32_t mode = ckt.mode;
        const bool transient = mode & MODE_TRAN;
        const bool first = mode & MODE_INITTRAN;
        double* rhs = ckt.rhs.data();
        double* values = ckt.matrix.stamps();
        for (Hot& h : list) {
            std::array<double, Controls> x;
            const bool limited = controlvoltages(ckt, h, x);
            evaluation(h, x, gmin, h.tk, h.last);
            h.vt = h.tk * KoverQ;
            h.flow.fill(0);
            for (std::size_t k = 0; k < Elements; ++k) {
                const Entry& i = h.last.current[k];
                stampelement(h, values, rhs, h.flow.data(), elements[k], i.v, i, layout.current[k], 1, x);
            }
            if (transient) {
                const double slope = ckt.integration.slope();
                for (std::size_t k = 0; k < Charges; ++k) {
                    const Entry& charge = h.last.charge[k];
                    const int32_t at = h.state + Controls + 2 * static_cast<int32_t>(k);
                    const double flow = integratestate(ckt, at, charge.v, first);
                    stampelement(
                        h, values, rhs, h.flow.data(), charges[k], flow, charge, layout.charge[k], slope, x);
                }
            }
            std::copy(x.begin(), x.end(), ckt.states[0].begin() + h.state);
            h.x = x;
            if (limited && !((mode & MODE_INITFIX) && h.off))
                ++ckt.noncon;
        }
    }

    // The safe operating area at the accepted point: the voltages between the outer terminals.
    static void safearea(IFcircuit& ckt, const Instance& instance, const Hot& h)
    {
        static constexpr BipolarVoltageLimits limits;
        const Model& m = modelof(instance);
        const double* x = ckt.solution.data();
        checkbipolarvoltages(
            ckt, instance, limits, { m.vbemax, m.vbcmax, m.vcemax }, x[h.eq[B]], x[h.eq[C]], x[h.eq[E]]);
    }

    static void acload(IFcircuit& ckt, const Instance&, const Hot& h)
    {
        double tk;
        Evaluation e;
        evaluation(h, h.x, ckt.options.gmin, tk, e);
        double* real = ckt.matrix.stamps();
        double* imaginary = ckt.matrix.imaginary();
        for (std::size_t k = 0; k < Elements; ++k) {
            const Entry& i = e.current[k];
            stampelement(h, real, nullptr, nullptr, elements[k], i.v, i, layout.current[k], 1, h.x);
        }
        for (std::size_t k = 0; k < Charges; ++k) {
            const Entry& charge = e.charge[k];
            stampelement(h, imaginary, nullptr, nullptr, charges[k], charge.v * ckt.omega, charge,
                layout.charge[k], ckt.omega, h.x);
        }
    }

    // Thermal noise of the series resistances and the inner base's at the circuit's temperature;
    // shot noise of the junction, avalanche and transfer currents; flicker noise of the B-E current
    // (at the inner or, CFBE not -1, the peripheral base) and of the emitter resistance.
    static void noise(IFcircuit& ckt, const Instance& instance, const Hot& h, NoiseSources& sources)
    {
        const Model& m = *h.setting.model;
        const Evaluation& e = h.last;
        const Thermal<Rise>& t = h.fixed;
        auto conductance = [](double r) { return r > 0 ? 1 / r : 0.0; };
        const auto& eq = h.eq;
        const auto& i = e.current;
        const double kelvin = h.circuitkelvin;
        const double ibe = std::fabs(i[Ibiei].v + i[Ibpei].v);
        const double ieie = std::fabs(i[Ieie].v);
        const double ibci = e.ibci + ckt.options.gmin * h.x[Vbici];
        sources.add(instance,
            { { "rcx", eq[CI], eq[C],
                  thermalnoise(kelvin, h.setting.scaled.rcx > 0 ? conductance(t.rcx.v) : 0) },
                { "rbx", eq[B], eq[BP],
                    thermalnoise(kelvin, h.setting.scaled.rbx > 0 ? conductance(t.rbx.v) : 0) },
                { "rbi", eq[BP], eq[BI], thermalnoise(kelvin, conductance(e.rbi)) },
                { "re", eq[EI], eq[E],
                    thermalnoise(kelvin, h.setting.scaled.re > 0 ? conductance(t.re.v) : 0) },
                { "rsu", eq[SI], eq[S], thermalnoise(kelvin, conductance(h.setting.scaled.rsu)) },
                { "iavl", eq[CI], eq[BI], shotnoise(e.iavl) }, { "ibci", eq[BI], eq[CI], shotnoise(ibci) },
                { "ibep", eq[BP], eq[EI], shotnoise(i[Ibpei].v) },
                { "ijbcx", eq[BP], eq[CI], shotnoise(i[Ibpci].v) },
                { "ijsc", eq[SI], eq[CI], shotnoise(i[Isici].v) },
                { "it", eq[CI], eq[EI], shotnoise(i[Iciei].v) },
                { "ibei", eq[BI], eq[EI], shotnoise(i[Ibiei].v) },
                { "1overfbe", m.cfbe == -1 ? eq[BI] : eq[BP], eq[EI], 0,
                    h.setting.scaled.kf * std::pow(std::max(ibe, 1e-38), m.af) },
                { "1overfre", eq[EI], eq[E], 0,
                    h.setting.scaled.kfre * std::pow(std::max(ieie, 1e-38), m.afre) } });
    }

    static void truncation(IFcircuit& ckt, std::span<const Hot> list, TruncationTest& test)
    {
        for (const Hot& h : list) {
            for (int32_t k = 0; k < static_cast<int32_t>(Charges); ++k)
                test.add(h.state + static_cast<int32_t>(Controls) + 2 * k, ckt.options.abstol);
        }
    }

    static void topology(Topology& topology, const Instance&, const Hot& h)
    {
        for (const Across& a : elements)
            topology.conducts(h.eq[a.plus], h.eq[a.minus]);
    }
};

} // namespace

extern const DeviceKind hicumkind;
constexpr DeviceKind hicumkind = devicekind<Hicum>("HICUM2", "HICUM level 2 bipolar transistor", 5);

} // namespace nerith
