/*
 * Models an independent voltage source, which can also act as a radio-frequency port, for modified
 * nodal analysis. bind resolves the two terminals, creates the branch equation and, for a port, an
 * internal node, and reserves the matrix cells. check then validates the values and copies them
 * into Hot. load and acload read Hot on each solve to stamp the branch and the port conductance
 * and to add the source value to the right-hand side, so both bind and check must run first.
 * topology reports the source's connections, and radioports gathers each instance that was given a
 * port number.
 */
#include "engines/nerith/devices/acinputs.h"
#include "engines/nerith/devices/family.h"
#include "engines/nerith/devices/junction.h"
#include "engines/nerith/devices/ports.h"
#include "engines/nerith/devices/waveform.h"

#include <cmath>

namespace nerith {

namespace {

// Parameter ids used by the table rows below; each name maps to one of these, and the AC input
// rows take SourceAc.
constexpr int32_t SourceDc = 1;
constexpr int32_t SourceAc = 7;
constexpr int32_t SourceBranch = 20;
constexpr int32_t SourceCurrent = 21;
constexpr int32_t SourcePower = 22;
constexpr int32_t PortNumber = 40;
constexpr int32_t PortImpedance = 41;
constexpr int32_t PortPower = 42;
constexpr int32_t PortFrequency = 43;
constexpr int32_t PortPhase = 44;

// An independent voltage source. Its branch current is positive when it flows into the positive
// terminal, through the source, out of the negative one.
// A source given a port number is a radio-frequency port: its impedance Z0 (50 ohm unless given)
// lies between the positive terminal and the source, at an internal node; given a power or a
// frequency it drives a cosine of the power PWR (1 mW) into a matched load, at FREQ (1 GHz) and
// PHASE, in place of any other waveform.
struct Vsource : LinearDevice, WaveformHooks {
    // Cells: inner-branch, neg-branch, branch-inner, branch-neg; a port's Z0 then at pos-pos,
    // inner-inner, pos-inner, inner-pos.
    struct Hot {
        Waveform* wave;
        double dc;
        double g0; // the port's 1 / Z0; 0 for a plain source
        bool dcgiven;
        int32_t branch;
        // Matrix cell indexes from bind; entries 4 to 7 stay 0 unless the source is a port.
        std::array<int32_t, 8> cells;
    };

    struct Instance : Bindable<Hot> {
        double dc;
        bool dcgiven = false;
        Waveform wave;
        SourceInputs inputs;
        int32_t portnumber;
        double z0, portpower, portfrequency, portphase;
        bool portgiven = false;
        bool powergiven = false;
        bool frequencygiven = false;
        int32_t pos = 0;
        int32_t neg = 0;
        int32_t branch = 0;
        int32_t inner = 0; // the source's positive end: pos, or a port's node behind Z0
        Node* resnode = nullptr;
        // A port needs both a port number and a positive Z0; with a non-positive Z0 the source
        // stays plain even when portnum is given.
        bool port() const { return portgiven && z0 > 0; }
    };

    // The branch exists from the first ask on, so probes can find it before the first run.
    static int32_t branch(IFcircuit& ckt, Instance& v)
    {
        // Zero means no branch yet; unbind resets it, so the next bind asks the circuit for a
        // branch again.
        if (v.branch == 0)
            v.branch = ckt.addbranch(&v, v.name, "branch");
        return v.branch;
    }

    static double current(IFcircuit& ckt, const Instance& v)
    {
        // Reads the branch unknown from the last solution, or 0 until the instance is bound.
        return v.bound ? ckt.solution[static_cast<std::size_t>(v.branch)] : 0;
    }
    static double power(IFcircuit& ckt, const Instance& v)
    {
        const auto& x = ckt.solution;
        // Minus the terminal voltage times the branch current, because the current counts positive
        // into the positive terminal: 5 V across the source with -2 mA gives 10 mW delivered.
        return -(x[static_cast<std::size_t>(v.pos)] - x[static_cast<std::size_t>(v.neg)]) * current(ckt, v);
    }

    static constexpr auto parameters = parametertable(
        std::array {
            field<&Instance::dc, &Instance::dcgiven>("dc", SourceDc, "DC value").in("V").principal(),
        },
        waveformrows<&Instance::wave>({
            .sine = "Sine source: VO VA FREQ TD THETA",
            .pulse = "Pulse source: V1 V2 TD TR TF PW PER",
            .exp = "Exponential source: V1 V2 TD1 TAU1 TD2 TAU2",
            .sffm = "Single frequency FM source: VO VA FC MDI FS",
            .pwl = "Piecewise linear source: T1 V1 T2 V2 ...",
            .am = "Amplitude modulated source: VA VO MF FC TD PHASEC PHASES",
        }),
        std::array {
            field<&Instance::portnumber, &Instance::portgiven>("portnum", PortNumber, "Port index"),
            field<&Instance::z0>("z0", PortImpedance, "Port impedance").in("ohm").initially(50).insensitive(),
            field<&Instance::portpower, &Instance::powergiven>("pwr", PortPower, "Port power")
                .in("W")
                .initially(1e-3)
                .insensitive(),
            field<&Instance::portfrequency, &Instance::frequencygiven>(
                "freq", PortFrequency, "Port frequency")
                .in("Hz")
                .initially(1e9)
                .insensitive(),
            field<&Instance::portphase>("phase", PortPhase, "Port phase").in("deg").insensitive(),
            computed<&branch>("branch", SourceBranch, "Branch equation"),
            computed<&current>("i", SourceCurrent, "Current").in("A"),
            computed<&power>("p", SourcePower, "Power delivered").in("W"),
        },
        inputrows<Instance>(SourceAc, "V"));

    static int bind(IFcircuit& ckt, Instance& v, Hot& h)
    {
        int32_t nodes[2];
        if (int code = terminalnumbers(ckt, v, 2, nodes))
            return code;
        v.pos = nodes[0];
        v.neg = nodes[1];
        h.branch = branch(ckt, v);
        h.wave = &v.wave;
        // A port's source sits between a new internal node and neg, with Z0 from pos to that node;
        // a plain source uses pos directly, so inner equals pos.
        const int32_t inner = v.inner = v.port() ? internalnode(ckt, v, v.resnode, "res") : v.pos;
        SparseMatrix& m = ckt.matrix;
        // Row inner gains the branch current and row neg loses it, while the branch row states
        // V(inner) - V(neg) = value.
        h.cells = { m.place(inner, h.branch), m.place(v.neg, h.branch), m.place(h.branch, inner),
            m.place(h.branch, v.neg), 0, 0, 0, 0 };
        if (v.port()) {
            h.cells[4] = m.place(v.pos, v.pos);
            h.cells[5] = m.place(inner, inner);
            h.cells[6] = m.place(v.pos, inner);
            h.cells[7] = m.place(inner, v.pos);
        }
        return 0;
    }

    static int check(IFcircuit&, Instance& v, Hot& h)
    {
        if (!std::isfinite(v.dc))
            return fail(E_BADDEVICE, "voltage source %s has no finite value", v.name);
        v.wave.identify(v.name);
        h.dc = v.dc;
        h.dcgiven = v.dcgiven;
        h.g0 = 0;
        if (v.port()) {
            if (!std::isfinite(v.z0) || !std::isfinite(v.portpower) || v.portpower < 0
                || !std::isfinite(v.portfrequency) || !std::isfinite(v.portphase))
                return fail(E_BADDEVICE, "port %s needs a finite Z0, PWR at least 0, FREQ and PHASE", v.name);
            // z0 is positive here because port() requires it, so g0 is finite and nonzero; load
            // relies on this to tell ports from plain sources.
            h.g0 = 1 / v.z0;
            // Open-circuit amplitude: with the defaults, sqrt(4 * 1e-3 W * 50 ohm) = sqrt(0.2),
            // about 0.447 V, and half of it falls across a matched load.
            if (v.powergiven || v.frequencygiven)
                v.wave.setport(std::sqrt(4 * v.portpower * v.z0), v.portfrequency, v.portphase);
        }
        return 0;
    }

    static void unbind(Instance& v) { v.branch = 0; }

    static void stampport(double* a, const Hot& h)
    {
        // Stamps a conductance g0 between pos and inner: it is added on both diagonals and
        // subtracted on both off-diagonals.
        a[h.cells[4]] += h.g0;
        a[h.cells[5]] += h.g0;
        a[h.cells[6]] -= h.g0;
        a[h.cells[7]] -= h.g0;
    }

    static void load(IFcircuit& ckt, std::span<Hot> list)
    {
        double* rhs = ckt.rhs.data();
        double* a = ckt.matrix.stamps();
        const double factor = ckt.srcfact;
        for (const Hot& v : list) {
            a[v.cells[0]] += 1;
            a[v.cells[1]] -= 1;
            a[v.cells[2]] += 1;
            a[v.cells[3]] -= 1;
            if (v.g0 != 0)
                stampport(a, v);
            // The source's value at the circuit's present state, taken from its waveform or its dc
            // value and scaled by srcfact.
            rhs[v.branch] += factor * sourcevalue(ckt, *v.wave, v.dc, v.dcgiven);
        }
    }

    static void acload(IFcircuit& ckt, const Instance& v, const Hot& h)
    {
        double* a = ckt.matrix.stamps();
        a[h.cells[0]] += 1;
        a[h.cells[1]] -= 1;
        a[h.cells[2]] += 1;
        a[h.cells[3]] -= 1;
        if (h.g0 != 0)
            stampport(a, h);
        // The AC excitation is complex; its real and imaginary parts go to rhs and irhs in the
        // branch row.
        const IFcomplex value = excitation(ckt, v, v.inputs);
        ckt.rhs[static_cast<std::size_t>(h.branch)] += value.real;
        ckt.irhs[static_cast<std::size_t>(h.branch)] += value.imag;
    }

    static void topology(Topology& topology, const Instance& v, const Hot&)
    {
        // Z0 is reported as a conducting path from pos to the internal node, and the source itself
        // fixes the voltage between inner and neg.
        if (v.inner != v.pos)
            topology.conducts(v.pos, v.inner);
        topology.fixes(v, v.inner, v.neg);
    }
};

} // namespace

// The extern declaration gives this namespace-scope constant external linkage, so other files can
// refer to it and take its address.
extern const DeviceKind vsourcekind;
constexpr DeviceKind vsourcekind = devicekind<Vsource>("Vsource", "Independent voltage source", 2);

std::vector<RadioPort> radioports(IFcircuit& ckt)
{
    std::vector<RadioPort> list;
    const std::vector<const DeviceKind*>& kinds = devicekinds();
    // Device kinds and the circuit's families share the same index; the scan stops at the shorter
    // list and matches kinds by address.
    for (std::size_t type = 0; type < kinds.size() && type < ckt.families.size(); ++type) {
        if (kinds[type] != &vsourcekind)
            continue;
        ckt.families[type]->visit([&](IFinstance& instance) {
            const auto& v = static_cast<const Vsource::Instance&>(instance);
            // Selects on portgiven alone, so a source with portnum but a non-positive Z0 is listed
            // too; its branch is whatever bind last assigned.
            if (v.portgiven)
                list.push_back({ &v, v.portnumber, v.z0, v.pos, v.neg, v.branch });
        });
    }
    return list;
}

} // namespace nerith
