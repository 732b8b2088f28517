/*
 * A two-terminal linear capacitor device whose model and instance cards give its capacitance
 * either directly or from plate geometry. bind fixes its nodes, two state slots and matrix cells.
 * check turns the cards into the final capacitance and the initial voltage. In transient analysis,
 * load stamps the integration companion model (a conductance of slope·C plus a history current),
 * and settle then stores the converged charge and current in the state slots. acload stamps the
 * admittance ωC for small-signal analysis; outside transient and AC the device stamps nothing.
 */
#include "engines/nerith/devices/coefficients.h"
#include "engines/nerith/devices/family.h"

#include <algorithm>
#include <cmath>

namespace nerith {

namespace {

// The instance table's parameter numbers; the model's below belong to a separate table, so shared
// values such as 10 do not collide.
constexpr int32_t Capacitance = 1;
constexpr int32_t InitialVoltage = 2;
constexpr int32_t Temperature = 3;
constexpr int32_t Current = 10;
constexpr int32_t Voltage = 11;
constexpr int32_t Width = 12;
constexpr int32_t Length = 13;
constexpr int32_t MostVoltage = 14;

// Model parameter numbers; each alias (cox, capsw, w, l) has its own number but writes the same
// member as its main name.
constexpr int32_t ModelCapacitance = 4;
constexpr int32_t AreaCapacitance = 5;
constexpr int32_t AreaCapacitanceAlias = 6;
constexpr int32_t SidewallCapacitance = 7;
constexpr int32_t SidewallCapacitanceAlias = 8;
constexpr int32_t DefaultWidth = 9;
constexpr int32_t DefaultWidthAlias = 10;
constexpr int32_t DefaultLength = 11;
constexpr int32_t DefaultLengthAlias = 12;
constexpr int32_t Narrowing = 13;
constexpr int32_t Shortening = 14;
constexpr int32_t Correction = 15;
constexpr int32_t Permittivity = 16;
constexpr int32_t Thickness = 17;
constexpr int32_t ModelMostVoltage = 18;

// Used in areacapacitance only when thick is given but di is not.
constexpr double OxideRelativePermittivity = 3.9;

// A linear capacitor, integrated by its charge: state q = C v and its current q'. Open in DC. Its
// capacitance is its card's, else its model's, else its model's capacitance per area and sidewall
// capacitance per length over its drawn width and length less the model's narrowing and shortening.
struct Capacitor : LinearDevice {
    using Model = CoefficientModel;
    // The alias rows bind the same member and given flag as their main rows, so either spelling
    // sets the value and marks it given.
    static constexpr auto modelparameters = parametertable<Model>(
        {
            field<&Model::value, &Model::valuegiven>("cap", ModelCapacitance, "Default capacitance").in("F"),
            field<&Model::cj, &Model::cjgiven>("cj", AreaCapacitance, "Capacitance per area").in("F/m^2"),
            field<&Model::cj, &Model::cjgiven>("cox", AreaCapacitanceAlias, "Capacitance per area")
                .in("F/m^2"),
            field<&Model::cjsw, &Model::cjswgiven>(
                "cjsw", SidewallCapacitance, "Sidewall capacitance per length")
                .in("F/m"),
            field<&Model::cjsw, &Model::cjswgiven>(
                "capsw", SidewallCapacitanceAlias, "Sidewall capacitance per length")
                .in("F/m"),
            field<&Model::defwidth>("defw", DefaultWidth, "Default width")
                .in("m")
                .initially(10e-6)
                .insensitive(),
            field<&Model::defwidth>("w", DefaultWidthAlias, "Default width")
                .in("m")
                .initially(10e-6)
                .insensitive(),
            field<&Model::deflength>("defl", DefaultLength, "Default length").in("m").insensitive(),
            field<&Model::deflength>("l", DefaultLengthAlias, "Default length").in("m").insensitive(),
            field<&Model::narrow, &Model::narrowgiven>("narrow", Narrowing, "Narrowing of the width").in("m"),
            field<&Model::shorten, &Model::shortgiven>("short", Shortening, "Shortening of the length")
                .in("m"),
            field<&Model::del, &Model::delgiven>("del", Correction, "Narrowing and shortening of each side")
                .in("m"),
            field<&Model::di, &Model::digiven>("di", Permittivity, "Relative permittivity of the dielectric"),
            field<&Model::thick, &Model::thickgiven>("thick", Thickness, "Thickness of the dielectric")
                .in("m"),
            modelbreakdownrow(ModelMostVoltage),
        },
        coefficientmodelrows(1));

    // Per-instance working data: bind fills the nodes, state and cells, check fills capacitance
    // and ic, and each load refreshes history for the following settle.
    struct Hot {
        double capacitance; // of all M in parallel at the instance's temperature
        double history; // the current's part that does not depend on the present charge
        // NaN when no initial voltage is given; load tests it with isnan.
        double ic; // the initial voltage with UIC; no number when none is given
        int32_t pos;
        int32_t neg;
        int32_t state; // charge; current at state + 1
        std::array<int32_t, 4> cells; // conductanceplaces()
    };

    struct Instance : Bindable<Hot> {
        double capacitance;
        bool given = false;
        double ic;
        bool icgiven = false;
        std::unique_ptr<Coefficients> coefficients;
    };

    static double current(IFcircuit& ckt, const Instance& c)
    {
        // The state slot at state + 1 holds the current, so the current reads 0 outside transient
        // or before binding.
        return c.bound && (ckt.mode & MODE_TRAN) ? ckt.states[0][static_cast<std::size_t>(c.hot->state) + 1]
                                                 : 0;
    }
    static double voltage(IFcircuit& ckt, const Instance& c)
    {
        return c.bound ? ckt.solution[static_cast<std::size_t>(c.hot->pos)]
                - ckt.solution[static_cast<std::size_t>(c.hot->neg)]
                       : 0;
    }

    static constexpr auto parameters = parametertable<Instance>(
        {
            field<&Instance::capacitance, &Instance::given>("capacitance", Capacitance, "Capacitance")
                .in("F")
                .principal()
                .smallsignal(),
            field<&Instance::ic, &Instance::icgiven>("ic", InitialVoltage, "Initial voltage (with UIC)")
                .in("V"),
            computed<&current>("i", Current, "Current").in("A"),
            computed<&voltage>("v", Voltage, "Voltage").in("V"),
            coefficientparts::row<Instance, &Coefficients::width, &Coefficients::widthgiven>(
                "w", Width, "Width")
                .in("m"),
            coefficientparts::row<Instance, &Coefficients::length, &Coefficients::lengthgiven>(
                "l", Length, "Length")
                .in("m"),
            breakdownrow<Instance>(MostVoltage),
        },
        coefficientrows<Instance>(Temperature));

    // The model's capacitance per area: its own, else that of its dielectric's thickness.
    static double areacapacitance(const Model& m)
    {
        // A given cj wins. Otherwise, with di absent and thick 1e-8, the result is 3.9 ·
        // ElectricConstant / 1e-8.
        if (m.cjgiven)
            return m.cj;
        // A missing or non-positive thickness gives no area term and avoids dividing by zero,
        // leaving only the sidewall part.
        if (!m.thickgiven || m.thick <= 0)
            return 0;
        return (m.digiven ? m.di : OxideRelativePermittivity) * ElectricConstant / m.thick;
    }

    // The capacitance before temperature, SCALE and M, into *nominal, a given width and length in units
    // of the option SCALE (`unit`); an error when none is given.
    static int nominal(const Instance& c, double unit, double* nominal)
    {
        // Order of precedence: the instance's own value, then the model's cap, then geometry.
        if (c.given) {
            *nominal = c.capacitance;
            return 0;
        }
        const auto& m = static_cast<const Model&>(*c.model);
        if (m.valuegiven) {
            *nominal = m.value;
            return 0;
        }
        // Geometry needs at least one of cj, cjsw or thick; a card with only narrow, short or del
        // still fails here.
        if (!m.cjgiven && !m.cjswgiven && !m.thickgiven)
            return fail(E_BADDEVICE, "capacitor %s has no capacitance", c.name);
        const Coefficients* k = c.coefficients.get();
        // An explicit narrow or short wins over del, which counts twice because it applies to each
        // side: del 1e-6 takes 2e-6 off.
        const double narrow = m.narrowgiven ? m.narrow : m.delgiven ? 2 * m.del : 0;
        const double shorten = m.shortgiven ? m.shorten : m.delgiven ? 2 * m.del : 0;
        // Only an instance width is scaled by SCALE; the model default is already in metres. For
        // example, w 10 with SCALE 1e-6, defw unused and del 1e-6 gives 10e-6 − 2e-6 = 8e-6 m.
        const double width = (k && k->widthgiven ? k->width * unit : m.defwidth) - narrow;
        const double length = (k && k->lengthgiven ? k->length * unit : m.deflength) - shorten;
        // Narrowed or shortened below nothing, the plates would give a negative capacitance.
        if (width < 0 || length < 0)
            return fail(E_BADDEVICE,
                "capacitor %s is %g m wide and %g m long less its model's narrowing and shortening", c.name,
                width, length);
        *nominal = areacapacitance(m) * width * length + m.cjsw * 2 * (width + length);
        return 0;
    }

    static int bind(IFcircuit& ckt, Instance& c, Hot& h)
    {
        int32_t nodes[2];
        if (int code = terminalnumbers(ckt, c, 2, nodes))
            return code;
        h.pos = nodes[0];
        h.neg = nodes[1];
        // Two consecutive slots: the charge at state and the current at state + 1, the layout that
        // current(), load and settle index.
        if ((h.state = ckt.models.allocstates(2)) < 0)
            return fail(E_NOMEM, "out of memory for the states of %s", c.name);
        h.cells = conductanceplaces(ckt.matrix, h.pos, h.neg);
        return 0;
    }

    static int check(IFcircuit& ckt, const Instance& c, Hot& h)
    {
        double value = 0;
        if (int code = nominal(c, ckt.options.scale, &value))
            return code;
        const Coefficients* k = c.coefficients.get();
        // Any non-finite factor or product is refused here, before it can reach the matrix.
        h.capacitance = multiplier(k) * value * valuefactor(ckt, k, *c.model);
        if (!std::isfinite(h.capacitance))
            return fail(E_BADDEVICE, "capacitor %s has no finite capacitance", c.name);
        if (c.icgiven && !std::isfinite(c.ic))
            return fail(E_BADDEVICE, "capacitor %s has no finite initial voltage", c.name);
        // Stored as NaN when ic is absent, so load can tell a given 0 V from no value.
        h.ic = c.icgiven ? c.ic : std::nan("");
        return 0;
    }

    static void load(IFcircuit& ckt, std::span<Hot> list)
    {
        // Open in DC: outside transient there is no stamp at all, not even a small conductance.
        if (!(ckt.mode & MODE_TRAN))
            return;
        const double* x = ckt.solution.data();
        double* rhs = ckt.rhs.data();
        double* a = ckt.matrix.stamps();
        const double slope = ckt.integration.slope();
        // The first step writes the previous-time slots (states[1]) so that history() reads a
        // defined past charge and a zero current.
        if (ckt.mode & MODE_INITTRAN) {
            // The charge the transient starts from: the operating point's, or the initial voltage.
            const bool uic = ckt.mode & MODE_UIC;
            for (const Hot& c : list) {
                // With UIC, only a given ic replaces the operating-point voltage; an instance
                // without ic still starts from the node difference.
                const double v = uic && !std::isnan(c.ic) ? c.ic : x[c.pos] - x[c.neg];
                const auto q = static_cast<std::size_t>(c.state);
                ckt.states[1][q] = c.capacitance * v;
                ckt.states[1][q + 1] = 0;
            }
        }
        for (Hot& c : list) {
            // The companion model is i = slope·q + history with q = C·v, so the conductance is
            // slope·C. For example, slope 1e9 and C 1e-12 give 1e-3 S.
            c.history = history(ckt, c.state);
            stampconductance(a, c.cells.data(), slope * c.capacitance);
            // The history current leaves pos through the device, so it moves to the right-hand
            // side with its sign flipped, and the opposite sign goes on neg.
            rhs[c.pos] -= c.history;
            rhs[c.neg] += c.history;
        }
    }

    static void settle(IFcircuit& ckt, std::span<Hot> list, TruncationTest* test)
    {
        const double* x = ckt.solution.data();
        double* state = ckt.states[0].data();
        const double slope = ckt.integration.slope();
        const double tolerance = ckt.options.abstol;
        for (const Hot& c : list) {
            // The charge comes from the converged solution, and the current uses the same relation
            // with the history load saved; settle must therefore follow the load of the same step.
            const double q = c.capacitance * (x[c.pos] - x[c.neg]);
            state[c.state] = q;
            state[c.state + 1] = slope * q + c.history;
            // The charge slot is the one the truncation-error test watches, with abstol as its
            // tolerance.
            if (test)
                test->add(c.state, tolerance);
        }
    }

    static void truncation(IFcircuit& ckt, std::span<const Hot> list, TruncationTest& test)
    {
        const double tolerance = ckt.options.abstol;
        // Registers the same charge slot and tolerance as settle does when it is given a test.
        for (const Hot& c : list)
            test.add(c.state, tolerance);
    }

    // The safe operating area at the accepted point: the voltage across the terminals.
    static void safearea(IFcircuit& ckt, const Instance& c, const Hot&)
    {
        // The limit is named bv_max and compared against the terminal voltage.
        static constexpr SafeAreaLimit limit { "bv_max" };
        checkbreakdownvoltage(ckt, c, c.coefficients.get(), limit);
    }

    static void acload(IFcircuit& ckt, const Instance&, const Hot& h)
    {
        // The admittance jωC goes into the imaginary part of the same four cells the transient
        // conductance uses.
        stampconductance(ckt.matrix.imaginary(), h.cells.data(), ckt.omega * h.capacitance);
    }

    static void topology(Topology&, const Instance&, const Hot&) { }
};

} // namespace

extern const DeviceKind capacitorkind;
// Registered with two terminals, matching the two nodes bind asks terminalnumbers for.
constexpr DeviceKind capacitorkind = devicekind<Capacitor>("Capacitor", "Fixed capacitor", 2);

} // namespace nerith
