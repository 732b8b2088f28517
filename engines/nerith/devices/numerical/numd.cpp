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
enum : int32_t { Voltage = 10, Current, Conductance };

// A device beyond its state count in the circuit's states: the voltage, current and conductance
// of the last iterate, kept through the transient's history.
constexpr int32_t TerminalStates = 3;
// Voltage steps a failed device solve is halved through before the iteration gives up on it.
constexpr int32_t MostHalvings = 10;

// The numerical diode: a one-dimensional device (level 1) between the first and last nodes of its
// mesh, or a two-dimensional one (level 2) between its first and last electrodes, the anode
// first. Each load solves the device at the new voltage (from the last solution moved along its
// derivative) for its current and conductance; a transient point takes one Newton step of the
// device per circuit iteration, its densities integrated in the states.
template <class Device> struct NumericalDiode : numerical::Family {
    struct Hot : numerical::HeldDevice<Device> {
        int32_t anode = 0;
        int32_t cathode = 0;
        double polarity = 1; // +1 when the first contact is p-type
        double vd = 0;
        double id = 0;
        double gd = 0;
        std::array<int32_t, 4> cells;
    };

    using Instance = numerical::Instance<Hot>;

    static constexpr auto parameters
        = parametertable<Instance>(numerical::instancerows<Instance, isplanar<Device>>(),
            {
                recorded<Instance, &Hot::vd>("vd", Voltage, "Voltage").in("V"),
                recorded<Instance, &Hot::id>("id", Current, "Current").in("A"),
                recorded<Instance, &Hot::gd>("g11", Conductance, "Conductance").in("S"),
            });

    static int bind(IFcircuit& ckt, Instance& d, Hot& h)
    {
        int32_t nodes[2];
        if (int code = terminalnumbers(ckt, d, 2, nodes))
            return code;
        h.anode = nodes[0];
        h.cathode = nodes[1];
        if (int code = numerical::allocatestates(ckt, modelof(d), d.name, h, TerminalStates))
            return code;
        const auto places = conductanceplaces(ckt.matrix, h.anode, h.cathode);
        std::copy(places.begin(), places.end(), h.cells.begin());
        return 0;
    }

    static int check(IFcircuit& ckt, const Instance& d, Hot& h)
    {
        return numerical::rebuildwhenchanged(ckt, d, h, [&h] {
            h.polarity = h.device->ntypestart() ? -1.0 : 1.0;
            h.vd = h.id = h.gd = 0;
            return 0;
        });
    }

    // The voltage the junction starts from when the circuit starts from scratch.
    static double startvoltage(const Hot& h)
    {
        if (h.off)
            return 0.0;
        switch (h.structure->kindgiven ? h.structure->kind : DeviceType::Diode) {
        case DeviceType::Diode:
            return h.polarity * (isplanar<Device> ? 0.6 : 0.5);
        case DeviceType::MosCapacitor:
            return h.polarity * 0.8;
        default:
            return 0.0;
        }
    }

    static double limit(const Hot& h, double vd, bool& limited)
    {
        const double p = h.polarity;
        switch (h.structure->kindgiven ? h.structure->kind : DeviceType::Diode) {
        case DeviceType::Diode:
            return p * numerical::limitjunction(p * vd, p * h.vd, limited);
        case DeviceType::MosCapacitor:
            return p * numerical::limitgate(p * vd, p * h.vd, limited);
        default:
            return p * numerical::limitresistor(p * vd, p * h.vd, limited);
        }
    }

    // Solves the device at the operating point for voltage `vd`, `change` from the last solution,
    // halving the change while the device does not settle; false when it never did.
    static bool solveoperating(Hot& h, double& vd, double& change)
    {
        Device& device = *h.device;
        const int32_t iterations = h.structure->iterations;
        for (int32_t halvings = 0;; ++halvings) {
            device.projectdiode(change);
            if (device.bias(iterations, nullptr)) {
                h.id = device.diodecurrent(nullptr);
                h.gd = device.diodeconductance(nullptr);
                return true;
            }
            if (halvings >= MostHalvings)
                return false;
            // Back to the last solution, then half the way.
            device.setdiode(vd - change);
            device.restart();
            change *= 0.5;
            vd = change + h.vd;
        }
    }

    static void loadone(IFcircuit& ckt, Hot& h)
    {
        Device& device = *h.device;
        const uint32_t mode = ckt.mode;
        const Transient step { &ckt, h.state };
        const bool transient = mode & MODE_TRAN;
        bool limited = false;
        bool settled = true;
        double vd = 0;
        double change = 0;
        if (!h.started) {
            numerical::startfromequilibrium(h);
            h.started = true;
            h.vd = 0;
            vd = change = (mode & MODE_INITJCT) && !(mode & MODE_UIC) ? startvoltage(h) : 0.0;
            limited = true;
            if (mode & MODE_INITTRAN)
                numerical::starttransient(h, step);
        } else if (mode & MODE_INITTRAN) {
            vd = h.vd;
            numerical::starttransient(h, step);
        } else if (mode & MODE_INITJCT) {
            numerical::startfromequilibrium(h);
            h.vd = 0;
            vd = change = (mode & MODE_UIC) ? 0.0 : startvoltage(h);
            limited = true;
        } else if ((mode & MODE_INITFIX) && h.off) {
            vd = 0;
        } else {
            if (mode & MODE_INITPRED) {
                const auto t = static_cast<std::size_t>(h.terminal);
                h.vd = ckt.states[1][t];
                h.id = ckt.states[1][t + 1];
                h.gd = ckt.states[1][t + 2];
                vd = h.vd;
                device.predict(step);
            } else {
                const double* x = ckt.solution.data();
                const double applied = x[h.anode] - x[h.cathode];
                // A settled device whose voltage and current stand still keeps its last solution.
                if (maybypass(ckt.options, mode) && h.settled && voltagesettled(applied, h.vd, ckt.options)
                    && currentsettled(h.id + h.gd * (applied - h.vd), h.id, 0, ckt.options))
                    return;
                vd = limit(h, applied, limited);
            }
            change = vd - h.vd;
        }

        if (!transient) {
            settled = solveoperating(h, vd, change);
            limited = limited || !settled;
        } else {
            if (mode & MODE_INITPRED) {
                device.setdiode(vd);
                device.startfromnodes();
            } else {
                device.updatediode(change);
            }
            settled = numerical::transientstep(h, step);
            h.id = device.diodecurrent(&step);
            h.gd = device.diodeconductance(&step);
        }
        h.settled = settled;
        numerical::countnonconvergence(ckt, h, limited);
        h.vd = vd;
        if (transient) {
            const auto t = static_cast<std::size_t>(h.terminal);
            ckt.states[0][t] = h.vd;
            ckt.states[0][t + 1] = h.id;
            ckt.states[0][t + 2] = h.gd;
        }
    }

    static void load(IFcircuit& ckt, std::span<Hot> list)
    {
        double* rhs = ckt.rhs.data();
        double* a = ckt.matrix.stamps();
        for (Hot& h : list) {
            loadone(ckt, h);
            const double equivalent = h.id - h.gd * h.vd;
            rhs[h.cathode] += equivalent;
            rhs[h.anode] -= equivalent;
            stampconductance(a, h.cells.data(), h.gd);
        }
    }

    static bool converged(IFcircuit& ckt, std::span<const Hot> list)
    {
        const double* x = ckt.solution.data();
        for (const Hot& h : list) {
            const double predicted = h.id + h.gd * (x[h.anode] - x[h.cathode] - h.vd);
            if (!currentsettled(predicted, h.id, 0, ckt.options))
                return false;
        }
        return true;
    }

    static void acload(IFcircuit& ckt, const Instance&, const Hot& h) { pzload(ckt, h, { 0.0, ckt.omega }); }

    static void pzload(IFcircuit& ckt, const Hot& h, std::complex<double> s)
    {
        const std::complex<double> y = h.device->diodeadmittance(s);
        stampconductance(ckt.matrix.stamps(), h.cells.data(), y.real());
        stampconductance(ckt.matrix.imaginary(), h.cells.data(), y.imag());
    }

    static void topology(Topology& topology, const Instance&, const Hot& h)
    {
        topology.conducts(h.anode, h.cathode);
    }
};

} // namespace

extern const DeviceKind numdkind;
constexpr DeviceKind numdkind
    = devicekind<NumericalDiode<OneDevice>>("NUMD", "One-dimensional numerical diode", 2);
extern const DeviceKind numd2kind;
constexpr DeviceKind numd2kind
    = devicekind<NumericalDiode<PlaneDevice>>("NUMD2", "Two-dimensional numerical diode", 2);

} // namespace nerith
