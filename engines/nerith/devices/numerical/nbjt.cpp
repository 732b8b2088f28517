#include "engines/nerith/devices/family.h"
#include "engines/nerith/devices/numerical/family.h"
#include "engines/nerith/devices/numerical/limits.h"
#include "engines/nerith/devices/settled.h"

#include <array>
#include <complex>

namespace nerith {

namespace {

using numerical::DeviceType;
using numerical::isplanar;
using numerical::OneDevice;
using numerical::PlaneDevice;
using numerical::Transient;

// Instance parameter ids beyond the shared ones.
enum : int32_t { Vbe = 10, Vce, CollectorCurrent, EmitterCurrent };

// The terminal states after the device's: Vbe, Vce, Ic, Ie and the four derivatives.
enum : int32_t {
    StateVbe,
    StateVce,
    StateIc,
    StateIe,
    StateIeVce,
    StateIeVbe,
    StateIcVce,
    StateIcVbe,
    TerminalStates
};
constexpr int32_t MostHalvings = 10;

// Matrix cells, by row and column among collector, base and emitter.
enum : int32_t { CC, CB, CE, BC, BB, BE, EC, EB, EE, Cells };

// The numerical bipolar transistor. Of level 1, a one-dimensional device from the emitter contact
// (the first node) to the collector contact (the last), its base an ideal contact to the majority
// carriers at one node between the junctions; of level 2, a two-dimensional device whose first,
// second and last electrodes are the collector, base and emitter (a JFET's drain, gate and source
// where the options card says so). Loaded as the numerical diode is, with two voltages.
template <class Device> struct NumericalBipolar : numerical::Family {
    struct Hot : numerical::HeldDevice<Device> {
        int32_t collector = 0;
        int32_t base = 0;
        int32_t emitter = 0;
        double type = 1; // +1 n-p-n, -1 p-n-p
        double vbe = 0;
        double vce = 0;
        double ic = 0;
        double ie = 0;
        double dIeDVce = 0;
        double dIeDVbe = 0;
        double dIcDVce = 0;
        double dIcDVbe = 0;
        std::array<int32_t, Cells> cells;
    };

    using Instance = numerical::Instance<Hot>;

    static constexpr auto parameters
        = parametertable<Instance>(numerical::instancerows<Instance, isplanar<Device>>(),
            {
                recorded<Instance, &Hot::vbe>("vbe", Vbe, "Base-emitter voltage").in("V"),
                recorded<Instance, &Hot::vce>("vce", Vce, "Collector-emitter voltage").in("V"),
                recorded<Instance, &Hot::ic>("ic", CollectorCurrent, "Collector current").in("A"),
                recorded<Instance, &Hot::ie>("ie", EmitterCurrent, "Emitter current").in("A"),
            });

    static int bind(IFcircuit& ckt, Instance& d, Hot& h)
    {
        int32_t nodes[3];
        if (int code = terminalnumbers(ckt, d, 3, nodes))
            return code;
        h.collector = nodes[0];
        h.base = nodes[1];
        h.emitter = nodes[2];
        if (int code = numerical::allocatestates(ckt, modelof(d), d.name, h, TerminalStates))
            return code;
        const int32_t rows[3] = { h.collector, h.base, h.emitter };
        for (int32_t r = 0; r < 3; ++r) {
            for (int32_t c = 0; c < 3; ++c)
                h.cells[static_cast<std::size_t>(3 * r + c)] = ckt.matrix.place(rows[r], rows[c]);
        }
        return 0;
    }

    // Places the base contact: at BASE.DEPTH, or between the junctions where the base's majority
    // carriers are densest at equilibrium; its reciprocal length from BASE.LENGTH or the mesh.
    static int placebase(const Instance& d, Hot& h)
    {
        OneDevice& device = *h.device;
        const numerical::Structure& s = *h.structure;
        const bool npn = h.type > 0;
        int32_t base = 0;
        int32_t first = 0;
        int32_t second = 0;
        if (s.basedepthgiven) {
            base = s.locate(s.basedepth);
        } else {
            if (!device.junctions(first, second))
                return fail(E_BADPARM, "numerical transistor %s: its doping has no two junctions", d.name);
            base = (first + second) / 2;
        }
        if (base <= 0 || base >= device.nodes() - 1)
            return fail(
                E_BADPARM, "numerical transistor %s: its base contact falls on an outer contact", d.name);
        device.setbase(base, npn, 0.0);
        if (!s.basedepthgiven) {
            device.equilibrium(s.iterations);
            base = device.densestbase(first, second);
            if (base <= 0)
                base = (first + second) / 2;
        }
        const double reciprocal
            = s.baselength > 0 ? device.scales().length / s.baselength : device.reciprocalspacing(base - 1);
        device.setbase(base, npn, reciprocal * s.basearea);
        return 0;
    }

    static int check(IFcircuit& ckt, const Instance& d, Hot& h)
    {
        return numerical::rebuildwhenchanged(ckt, d, h, [&] {
            h.type = h.device->ntypestart() ? 1.0 : -1.0;
            h.vbe = h.vce = h.ic = h.ie = 0;
            h.dIeDVce = h.dIeDVbe = h.dIcDVce = h.dIcDVbe = 0;
            if constexpr (isplanar<Device>)
                return 0;
            else
                return placebase(d, h);
        });
    }

    static void restoreterminals(IFcircuit& ckt, Hot& h)
    {
        const double* x = ckt.states[1].data() + h.terminal;
        h.vbe = x[StateVbe];
        h.vce = x[StateVce];
        h.ic = x[StateIc];
        h.ie = x[StateIe];
        h.dIeDVce = x[StateIeVce];
        h.dIeDVbe = x[StateIeVbe];
        h.dIcDVce = x[StateIcVce];
        h.dIcDVbe = x[StateIcVbe];
    }

    static void keepterminals(IFcircuit& ckt, const Hot& h)
    {
        double* x = ckt.states[0].data() + h.terminal;
        x[StateVbe] = h.vbe;
        x[StateVce] = h.vce;
        x[StateIc] = h.ic;
        x[StateIe] = h.ie;
        x[StateIeVce] = h.dIeDVce;
        x[StateIeVbe] = h.dIeDVbe;
        x[StateIcVce] = h.dIcDVce;
        x[StateIcVbe] = h.dIcDVbe;
    }

    // The currents and derivatives of the last solve, in one dimension with GMIN across the
    // junctions so that a device far in cut-off still conducts a little.
    static void terminals(IFcircuit& ckt, Hot& h, const Transient* step, double vce, double vbe)
    {
        Device& device = *h.device;
        device.bipolarcurrents(step, h.ie, h.ic);
        device.bipolarconductances(step, h.dIeDVce, h.dIcDVce, h.dIeDVbe, h.dIcDVbe);
        if constexpr (isplanar<Device>)
            return;
        const double gmin = ckt.options.gmin;
        h.ie += gmin * (vce + vbe);
        h.dIeDVce += gmin;
        h.dIeDVbe += gmin;
        h.ic += gmin * (2.0 * vce - vbe);
        h.dIcDVce += 2.0 * gmin;
        h.dIcDVbe -= gmin;
    }

    static bool solveoperating(IFcircuit& ckt, Hot& h, double& vce, double& vbe, double& dvce, double& dvbe)
    {
        Device& device = *h.device;
        for (int32_t halvings = 0;; ++halvings) {
            device.projectbipolar(dvce, dvbe, vbe);
            if (device.bias(h.structure->iterations, nullptr)) {
                terminals(ckt, h, nullptr, vce, vbe);
                return true;
            }
            if (halvings >= MostHalvings)
                return false;
            device.setbipolar(vce - dvce, vbe - dvbe);
            device.restart();
            dvbe *= 0.5;
            dvce *= 0.5;
            vbe = dvbe + h.vbe;
            vce = dvce + h.vce;
        }
    }

    // A two-dimensional JFET's, whose gate starts unbiased and whose gate-drain junction is limited
    // as its gate-source one.
    static bool isjfet(const Hot& h)
    {
        return isplanar<Device> && h.structure->kindgiven && h.structure->kind == DeviceType::Jfet;
    }

    // The voltages of the circuit's solution, limited: Vbe as a junction's (in one dimension in
    // finer steps at high injection), Vce as the collector's or as the second junction's.
    static void limitvoltages(const Hot& h, double& vce, double& vbe, bool& limited)
    {
        const double t = h.type;
        bool limitedce = false;
        if constexpr (isplanar<Device>)
            vbe = t * numerical::limitjunction(t * vbe, t * h.vbe, limited);
        else
            vbe = t * numerical::limitbaseemitter(t * vbe, t * h.vbe, limited);
        if (isjfet(h))
            vce = vbe - t * numerical::limitjunction(t * (vbe - vce), t * (h.vbe - h.vce), limitedce);
        else
            vce = t * numerical::limitcollectoremitter(t * vce, t * h.vce, limitedce);
        limited = limited || limitedce;
    }

    static void loadone(IFcircuit& ckt, Hot& h)
    {
        Device& device = *h.device;
        const uint32_t mode = ckt.mode;
        const Transient step { &ckt, h.state };
        const bool transient = mode & MODE_TRAN;
        bool limited = false;
        double vbe = 0;
        double vce = 0;
        double dvbe = 0;
        double dvce = 0;
        const bool fresh = !h.started || ((mode & MODE_INITJCT) && !(mode & MODE_INITTRAN));
        if (fresh) {
            numerical::startfromequilibrium(h);
            h.started = true;
            h.vbe = h.vce = 0;
            const bool biased = (mode & MODE_INITJCT) && !(mode & MODE_UIC) && !h.off;
            vbe = dvbe = biased && !isjfet(h) ? h.type * 0.6 : 0.0;
            vce = dvce = biased ? h.type * (isjfet(h) ? 0.5 : 1.0) : 0.0;
            limited = true;
            if (mode & MODE_INITTRAN)
                numerical::starttransient(h, step);
        } else if (mode & MODE_INITTRAN) {
            vbe = h.vbe;
            vce = h.vce;
            numerical::starttransient(h, step);
        } else if ((mode & MODE_INITFIX) && h.off) {
            vbe = vce = 0;
        } else {
            if (mode & MODE_INITPRED) {
                restoreterminals(ckt, h);
                vbe = h.vbe;
                vce = h.vce;
                device.predict(step);
            } else {
                const double* x = ckt.solution.data();
                if (maybypass(ckt.options, mode) && h.settled && standsstill(ckt, h))
                    return;
                vbe = x[h.base] - x[h.emitter];
                vce = x[h.collector] - x[h.emitter];
                limitvoltages(h, vce, vbe, limited);
            }
            dvbe = vbe - h.vbe;
            dvce = vce - h.vce;
        }

        bool settled = true;
        if (!transient) {
            settled = solveoperating(ckt, h, vce, vbe, dvce, dvbe);
        } else {
            if (mode & MODE_INITPRED) {
                device.setbipolar(vce, vbe);
                device.startfromnodes();
            } else {
                device.updatebipolar(dvce, dvbe, vbe);
            }
            settled = numerical::transientstep(h, step);
            terminals(ckt, h, &step, vce, vbe);
        }
        h.settled = settled;
        numerical::countnonconvergence(ckt, h, limited);
        h.vbe = vbe;
        h.vce = vce;
        if (transient)
            keepterminals(ckt, h);
    }

    static void load(IFcircuit& ckt, std::span<Hot> list)
    {
        double* rhs = ckt.rhs.data();
        double* a = ckt.matrix.stamps();
        for (Hot& h : list) {
            loadone(ckt, h);
            const double iceq = h.ic - h.dIcDVce * h.vce - h.dIcDVbe * h.vbe;
            const double ieeq = h.ie - h.dIeDVce * h.vce - h.dIeDVbe * h.vbe;
            rhs[h.collector] -= iceq;
            rhs[h.base] -= ieeq - iceq;
            rhs[h.emitter] += ieeq;
            stamp(a, h, h.dIeDVce, h.dIcDVce, h.dIeDVbe, h.dIcDVbe);
        }
    }

    // The admittances of the collector and emitter currents by Vce and Vbe into the nine cells.
    template <class T> static void stamp(T* a, const Hot& h, T ieVce, T icVce, T ieVbe, T icVbe)
    {
        const int32_t* c = h.cells.data();
        a[c[CC]] += icVce;
        a[c[CB]] += icVbe;
        a[c[CE]] -= icVbe + icVce;
        a[c[BC]] -= icVce - ieVce;
        a[c[BB]] -= icVbe - ieVbe;
        a[c[BE]] += icVbe + icVce - ieVbe - ieVce;
        a[c[EC]] -= ieVce;
        a[c[EB]] -= ieVbe;
        a[c[EE]] += ieVbe + ieVce;
    }

    // Whether the currents the linearisation predicts at the present solution match the last ones.
    static bool currentssettled(const IFcircuit& ckt, const Hot& h)
    {
        const double* x = ckt.solution.data();
        const double dvbe = x[h.base] - x[h.emitter] - h.vbe;
        const double dvce = x[h.collector] - x[h.emitter] - h.vce;
        const double ic = h.ic + h.dIcDVbe * dvbe + h.dIcDVce * dvce;
        const double ie = h.ie + h.dIeDVbe * dvbe + h.dIeDVce * dvce;
        return currentsettled(ic, h.ic, 0, ckt.options) && currentsettled(ie, h.ie, 0, ckt.options);
    }

    // Whether the voltages and currents stand still, so that the last solution stands.
    static bool standsstill(const IFcircuit& ckt, const Hot& h)
    {
        const double* x = ckt.solution.data();
        return voltagesettled(x[h.base] - x[h.emitter], h.vbe, ckt.options)
            && voltagesettled(x[h.collector] - x[h.emitter], h.vce, ckt.options) && currentssettled(ckt, h);
    }

    static bool converged(IFcircuit& ckt, std::span<const Hot> list)
    {
        for (const Hot& h : list) {
            if (!currentssettled(ckt, h))
                return false;
        }
        return true;
    }

    static void acload(IFcircuit& ckt, const Instance&, const Hot& h) { pzload(ckt, h, { 0.0, ckt.omega }); }

    static void pzload(IFcircuit& ckt, const Hot& h, std::complex<double> s)
    {
        std::complex<double> y[4];
        h.device->bipolaradmittances(s, y);
        stamp(ckt.matrix.stamps(), h, y[0].real(), y[1].real(), y[2].real(), y[3].real());
        stamp(ckt.matrix.imaginary(), h, y[0].imag(), y[1].imag(), y[2].imag(), y[3].imag());
    }

    static void topology(Topology& topology, const Instance&, const Hot& h)
    {
        topology.conducts(h.collector, h.emitter);
        topology.conducts(h.base, h.emitter);
    }
};

} // namespace

extern const DeviceKind nbjtkind;
constexpr DeviceKind nbjtkind
    = devicekind<NumericalBipolar<OneDevice>>("NBJT", "One-dimensional numerical bipolar transistor", 3);
extern const DeviceKind nbjt2kind;
constexpr DeviceKind nbjt2kind
    = devicekind<NumericalBipolar<PlaneDevice>>("NBJT2", "Two-dimensional numerical bipolar transistor", 3);

} // namespace nerith
