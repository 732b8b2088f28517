#include "engines/nerith/devices/coefficients.h"
#include "engines/nerith/devices/family.h"
#include "engines/nerith/devices/junction.h"
#include "engines/nerith/nerith.h"
#include "engines/nerith/noise.h"

#include <cmath>

namespace nerith {

namespace {

constexpr int32_t Temperature = 2;
constexpr int32_t ResistorCurrent = 10;
constexpr int32_t ResistorPower = 11;
constexpr int32_t AcResistance = 12;
constexpr int32_t Length = 13;
constexpr int32_t Width = 14;
constexpr int32_t ExponentialCoefficient = 15;
constexpr int32_t Noisy = 16;
constexpr int32_t MostVoltage = 17;

constexpr int32_t SheetResistance = 4;
constexpr int32_t Narrowing = 5;
constexpr int32_t NarrowingAlias = 6;
constexpr int32_t Shortening = 7;
constexpr int32_t ShorteningAlias = 8;
constexpr int32_t ModelExponentialCoefficient = 9;
constexpr int32_t DefaultWidth = 10;
constexpr int32_t DefaultWidthAlias = 11;
constexpr int32_t DefaultLength = 12;
constexpr int32_t ModelResistance = 13;
constexpr int32_t ModelResistanceAlias = 14;
constexpr int32_t ModelMostVoltage = 15;

constexpr double DefaultSide = 10e-6;

// A linear resistor: its card's resistance, else its model's sheet resistance over its drawn
// geometry, else its model's R. An AC resistance, when given, takes the place of the resistance in
// the small-signal analyses; the thermal noise stays that of the DC resistance.
struct Resistor : LinearDevice {
    using Model = CoefficientModel;
    static constexpr auto modelparameters = parametertable<Model>(
        {
            field<&Model::rsh>("rsh", SheetResistance, "Sheet resistance").in("ohm"),
            field<&Model::narrow>("narrow", Narrowing, "Narrowing of each side").in("m"),
            field<&Model::narrow>("dw", NarrowingAlias, "Narrowing of each side").in("m"),
            field<&Model::shorten>("short", Shortening, "Shortening of each end").in("m"),
            field<&Model::shorten>("dlr", ShorteningAlias, "Shortening of each end").in("m"),
            field<&Model::tce, &Model::tcegiven>(
                "tce", ModelExponentialCoefficient, "Exponential temperature coefficient")
                .in("%/degC"),
            field<&Model::defwidth>("defw", DefaultWidth, "Default width")
                .in("m")
                .initially(DefaultSide)
                .insensitive(),
            field<&Model::defwidth>("w", DefaultWidthAlias, "Default width")
                .in("m")
                .initially(DefaultSide)
                .insensitive(),
            field<&Model::deflength>("l", DefaultLength, "Default length")
                .in("m")
                .initially(DefaultSide)
                .insensitive(),
            field<&Model::value, &Model::valuegiven>("r", ModelResistance, "Default resistance").in("ohm"),
            field<&Model::value, &Model::valuegiven>("res", ModelResistanceAlias, "Default resistance")
                .in("ohm"),
            modelbreakdownrow(ModelMostVoltage),
        },
        coefficientmodelrows(1));

    struct Hot {
        double conductance; // of all M in parallel at the instance's temperature
        std::array<int32_t, 4> cells; // conductanceplaces()
    };

    struct Instance : Bindable<Hot> {
        double resistance;
        bool given = false;
        std::unique_ptr<Coefficients> coefficients;
    };

    static double across(IFcircuit& ckt, const Instance& r)
    {
        return r.bound ? ckt.solution[static_cast<std::size_t>(ckt.terminal(r, 0)->number)]
                - ckt.solution[static_cast<std::size_t>(ckt.terminal(r, 1)->number)]
                       : 0;
    }
    static double current(IFcircuit& ckt, const Instance& r)
    {
        return r.bound ? across(ckt, r) * r.hot->conductance : 0;
    }
    static double power(IFcircuit& ckt, const Instance& r)
    {
        const double v = across(ckt, r);
        return r.bound ? v * v * r.hot->conductance : 0;
    }

    static constexpr auto parameters = parametertable<Instance>(
        {
            field<&Instance::resistance, &Instance::given>("resistance", RES_RESISTANCE, "Resistance")
                .in("ohm")
                .principal(),
            computed<&current>("i", ResistorCurrent, "Current").in("A"),
            computed<&power>("p", ResistorPower, "Power dissipated").in("W"),
            coefficientparts::row<Instance, &Coefficients::ac, &Coefficients::acgiven>(
                "ac", AcResistance, "Resistance in the small-signal analyses")
                .in("ohm")
                .smallsignal(),
            coefficientparts::row<Instance, &Coefficients::length, &Coefficients::lengthgiven>(
                "l", Length, "Length")
                .in("m"),
            coefficientparts::row<Instance, &Coefficients::width, &Coefficients::widthgiven>(
                "w", Width, "Width")
                .in("m"),
            coefficientparts::row<Instance, &Coefficients::tce, &Coefficients::tcegiven>(
                "tce", ExponentialCoefficient, "Exponential temperature coefficient")
                .in("%/degC"),
            coefficientparts::row<Instance, &Coefficients::noisy>("noisy", Noisy, "0: no thermal noise"),
            breakdownrow<Instance>(MostVoltage),
        },
        coefficientrows<Instance>(Temperature));

    // The resistance before temperature, SCALE and M, into *nominal, a given length and width in units
    // of the option SCALE (`unit`); an error when none is given.
    static int nominal(const Instance& r, double unit, double* nominal)
    {
        if (r.given) {
            // A resistance given as zero is a milliohm, as the reference takes it.
            *nominal = r.resistance == 0 ? 1e-3 : r.resistance;
            return 0;
        }
        const auto& m = static_cast<const Model&>(*r.model);
        const Coefficients* k = r.coefficients.get();
        const double length = k && k->lengthgiven ? k->length * unit : m.deflength;
        const double width = k && k->widthgiven ? k->width * unit : m.defwidth;
        if (length * width * m.rsh > 0) {
            const double effectivelength = length - 2 * m.shorten;
            const double effectivewidth = width - 2 * m.narrow;
            // Narrowed to nothing, the sheet is an open (an infinite resistance, as the reference
            // takes it); shortened to nothing, or either past nothing, it gives no resistance a
            // circuit could have.
            if (effectivelength <= 0 || effectivewidth < 0)
                return fail(E_BADDEVICE,
                    "resistor %s is %g m long and %g m wide less its model's shortening and narrowing",
                    r.name, effectivelength, effectivewidth);
            *nominal = effectivelength / effectivewidth * m.rsh;
            return 0;
        }
        if (!m.valuegiven)
            return fail(E_BADDEVICE, "resistor %s has no resistance", r.name);
        *nominal = m.value;
        return 0;
    }

    // The conductance the small-signal analyses stamp: that of the AC resistance when given.
    static double acconductance(const IFcircuit& ckt, const Instance& r, const Hot& h)
    {
        const Coefficients* k = r.coefficients.get();
        if (!k || !k->acgiven)
            return h.conductance;
        return k->m / (k->ac * valuefactor(ckt, k, *r.model));
    }

    static int bind(IFcircuit& ckt, Instance& r, Hot& h)
    {
        int32_t nodes[2];
        if (int code = terminalnumbers(ckt, r, 2, nodes))
            return code;
        h.cells = conductanceplaces(ckt.matrix, nodes[0], nodes[1]);
        return 0;
    }

    static int check(IFcircuit& ckt, const Instance& r, Hot& h)
    {
        double value = 0;
        if (int code = nominal(r, ckt.options.scale, &value))
            return code;
        // A zero (or vanishing) resistance has no conductance to stamp; negative ones are allowed,
        // and an infinite one is an open.
        const Coefficients* k = r.coefficients.get();
        const double factor = valuefactor(ckt, k, *r.model);
        const double resistance = value * factor;
        const double acresistance = k && k->acgiven ? k->ac * factor : resistance;
        for (const double each : { resistance, acresistance }) {
            const double conductance = multiplier(k) / each;
            if (each == 0 || !std::isfinite(conductance) || !(std::isfinite(each) || each > 0))
                return fail(E_BADDEVICE, "resistor %s has a resistance of %g ohm, which cannot be simulated",
                    r.name, each);
        }
        h.conductance = multiplier(k) / resistance;
        return 0;
    }

    // A DC sweep changes the resistance alone.
    static std::function<void()> preserve(Instance& r)
    {
        return [&r, resistance = r.resistance, given = r.given] {
            r.resistance = resistance;
            r.given = given;
        };
    }

    static void load(IFcircuit& ckt, std::span<Hot> list)
    {
        double* a = ckt.matrix.stamps();
        for (const Hot& r : list)
            stampconductance(a, r.cells.data(), r.conductance);
    }

    // The safe operating area at the accepted point: the voltage across the terminals.
    static void safearea(IFcircuit& ckt, const Instance& r, const Hot&)
    {
        static constexpr SafeAreaLimit limit { "bv_max" };
        checkbreakdownvoltage(ckt, r, r.coefficients.get(), limit);
    }

    static void acload(IFcircuit& ckt, const Instance& r, const Hot& h)
    {
        stampconductance(ckt.matrix.stamps(), h.cells.data(), acconductance(ckt, r, h));
    }

    static void noise(IFcircuit& ckt, const Instance& r, const Hot& h, NoiseSources& sources)
    {
        if (r.coefficients && r.coefficients->noisy == 0)
            return;
        const double kelvin = instancetemperature(ckt, r.coefficients.get()) + KelvinOffset;
        sources.add(r,
            { { "", ckt.terminal(r, 0)->number, ckt.terminal(r, 1)->number,
                thermalnoise(kelvin, h.conductance) } });
    }

    static void topology(Topology& topology, const Instance& r, const Hot&)
    {
        topology.conducts(topology.terminal(r, 0), topology.terminal(r, 1));
    }
};

} // namespace

extern const DeviceKind resistorkind;
constexpr DeviceKind resistorkind = devicekind<Resistor>("Resistor", "Simple linear resistor", 2);

} // namespace nerith
