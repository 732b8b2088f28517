/*
 * Models an independent current source as a linear device that stamps only the right-hand side.
 * bind resolves the two terminal nodes and points the hot record at the instance's waveform. check
 * validates the DC value and multiplier and copies them into the hot record, so check must run
 * before load. load then computes each source's present value from the hot records and stamps it.
 * acload stamps the AC excitation from the instance, and the computed voltage and power read the
 * last solution.
 */
#include "engines/nerith/devices/acinputs.h"
#include "engines/nerith/devices/family.h"
#include "engines/nerith/devices/waveform.h"

#include <cmath>

namespace nerith {

namespace {

// Ids keying the parameter rows below; SourceAc is passed to inputrows for the AC inputs.
constexpr int32_t SourceDc = 1;
constexpr int32_t SourceAc = 7;
constexpr int32_t SourceVoltage = 21;
constexpr int32_t SourcePower = 22;
constexpr int32_t SourceMultiplier = 23;
constexpr int32_t SourceDcAlias = 24;

// An independent current source: its current flows from the positive terminal through the source
// to the negative one, so it leaves the circuit at the positive node and enters it at the negative.
// M parallel copies give M times the current, in every analysis.
struct Isource : LinearDevice, WaveformHooks {
    // Per-instance data the load loop reads, filled by bind and check so load never touches the
    // Instance. cells is zero-length, matching the empty topology: the source adds no matrix
    // entries.
    struct Hot {
        Waveform* wave;
        double dc;
        double multiplier;
        double present; // the value of the last load, times M
        bool dcgiven;
        int32_t pos;
        int32_t neg;
        std::array<int32_t, 0> cells;
    };

    struct Instance : Bindable<Hot> {
        double dc;
        double multiplier;
        bool dcgiven = false;
        Waveform wave;
        SourceInputs inputs;
        int32_t pos = 0;
        int32_t neg = 0;
    };

    static double across(IFcircuit& ckt, const Instance& i)
    {
        return ckt.solution[static_cast<std::size_t>(i.pos)] - ckt.solution[static_cast<std::size_t>(i.neg)];
    }
    // The negated voltage times the current, so 1 mA with 5 V across gives -5 mW. The value cached
    // by load is used only when a waveform is given and the instance is bound; otherwise it falls
    // back to dc times M.
    static double power(IFcircuit& ckt, const Instance& i)
    {
        return -across(ckt, i) * (i.wave.given() && i.bound ? i.hot->present : i.dc * i.multiplier);
    }

    static constexpr auto parameters = parametertable(
        std::array {
            field<&Instance::dc, &Instance::dcgiven>("dc", SourceDc, "DC value").in("A").principal(),
            field<&Instance::dc, &Instance::dcgiven>("c", SourceDcAlias, "DC value").in("A"),
            field<&Instance::multiplier>("m", SourceMultiplier, "Parallel multiplier").initially(1),
        },
        waveformrows<&Instance::wave>({
            .sine = "Sine source: IO IA FREQ TD THETA",
            .pulse = "Pulse source: I1 I2 TD TR TF PW PER",
            .exp = "Exponential source: I1 I2 TD1 TAU1 TD2 TAU2",
            .sffm = "Single frequency FM source: IO IA FC MDI FS",
            .pwl = "Piecewise linear source: T1 I1 T2 I2 ...",
            .am = "Amplitude modulated source: IA IO MF FC TD PHASEC PHASES",
        }),
        std::array {
            computed<&across>("v", SourceVoltage, "Voltage across").in("V"),
            computed<&power>("p", SourcePower, "Power delivered").in("W"),
        },
        inputrows<Instance>(SourceAc, "A"));

    // A nonzero code from terminalnumbers is returned with no nodes stored. present is zeroed so
    // that power reads 0 before the first load.
    static int bind(IFcircuit& ckt, Instance& i, Hot& h)
    {
        int32_t nodes[2];
        if (int code = terminalnumbers(ckt, i, 2, nodes))
            return code;
        i.pos = h.pos = nodes[0];
        i.neg = h.neg = nodes[1];
        h.wave = &i.wave;
        h.present = 0;
        return 0;
    }

    // Rejects a non-finite DC value or multiplier before copying the instance values into the hot
    // record.
    static int check(IFcircuit&, Instance& i, Hot& h)
    {
        if (!std::isfinite(i.dc))
            return fail(E_BADDEVICE, "current source %s has no finite value", i.name);
        if (!std::isfinite(i.multiplier))
            return fail(E_BADDEVICE, "current source %s has no finite multiplier", i.name);
        i.wave.identify(i.name);
        h.dc = i.dc;
        h.multiplier = i.multiplier;
        h.dcgiven = i.dcgiven;
        return 0;
    }

    static void load(IFcircuit& ckt, std::span<Hot> list)
    {
        double* rhs = ckt.rhs.data();
        // The circuit's source factor scales only the stamp, not present, so the reported power
        // uses the full value.
        const double factor = ckt.srcfact;
        for (Hot& i : list) {
            i.present = i.multiplier * sourcevalue(ckt, *i.wave, i.dc, i.dcgiven);
            const double value = factor * i.present;
            // The current leaves at the positive node. With M = 2, a 1 mA value and factor 1,
            // rhs[pos] falls by 2e-3 and rhs[neg] rises by 2e-3.
            rhs[i.pos] -= value;
            rhs[i.neg] += value;
        }
    }

    static void acload(IFcircuit& ckt, const Instance& i, const Hot& h)
    {
        // The multiplier here is the instance's own, which equals the hot copy once check has run.
        IFcomplex value = excitation(ckt, i, i.inputs);
        value.real *= i.multiplier;
        value.imag *= i.multiplier;
        ckt.rhs[static_cast<std::size_t>(h.pos)] -= value.real;
        ckt.rhs[static_cast<std::size_t>(h.neg)] += value.real;
        ckt.irhs[static_cast<std::size_t>(h.pos)] -= value.imag;
        ckt.irhs[static_cast<std::size_t>(h.neg)] += value.imag;
    }

    static void topology(Topology&, const Instance&, const Hot&) { }
};

} // namespace

extern const DeviceKind isourcekind;
constexpr DeviceKind isourcekind = devicekind<Isource>("Isource", "Independent current source", 2);

} // namespace nerith
