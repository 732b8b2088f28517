/*
 * The numerical MOSFET device kind. Each load solves a two-dimensional device at the drain, source
 * and gate voltages measured from the bulk, then stamps a linear companion: the currents minus
 * their derivatives times the voltages, with the bulk taking the negative sum. loadone chooses the
 * voltages by mode: a fresh start from equilibrium, a transient start, a predictor from the
 * previous time point, or limited voltages from the circuit's solution, with a bypass when nothing
 * moved. At the operating point a failed solve halves the voltage step; a transient point takes
 * one device step. keepterminals writes states[0] and restoreterminals reads states[1], both using
 * the same offsets.
 */
#include "engines/nerith/devices/family.h"
#include "engines/nerith/devices/numerical/family.h"
#include "engines/nerith/devices/numerical/limits.h"
#include "engines/nerith/devices/settled.h"

#include <algorithm>
#include <array>
#include <complex>

namespace nerith {

namespace {

using numerical::PlaneDevice;
using numerical::Transient;

// Instance parameter ids beyond the shared ones.
enum : int32_t { LengthId = 10 };

// The voltages and currents in the order the device takes them: drain, source, gate.
enum : int32_t { D, S, G };

// The terminal states after the device's: the voltages, currents and their nine derivatives.
enum : int32_t { StateVoltages = 0, StateCurrents = 3, StateDerivatives = 6, TerminalStates = 15 };
// solveoperating tries the bias solve at most eleven times (halvings 0 through 10); a 1 V step is
// down to 1/1024 V on the last try.
constexpr int32_t MostHalvings = 10;

// Terminals in the card's order.
enum : int32_t { DrainTerminal, GateTerminal, SourceTerminal, BulkTerminal, Terminals };

// "l": the reference's length factor, which changes nothing.
template <class Owner> int takelength(Owner&, const IFvalue&)
{
    // Accepts any value and stores nothing, so the card parses without an error.
    return 0;
}

// The numerical MOSFET: a two-dimensional device whose first four electrodes are the drain, gate,
// source and bulk, the gate on the oxide. Loaded as the numerical bipolar transistor is, with the
// three voltages from the bulk; the gate conducts only its displacement current, and GMIN.
struct NumericalMosfet : numerical::Family {
    struct Hot : numerical::HeldDevice<PlaneDevice> {
        // Node numbers in card order, indexed by DrainTerminal through BulkTerminal.
        std::array<int32_t, Terminals> terminal {};
        double type = 1; // +1 n-channel, -1 p-channel
        // Voltages from the bulk in D, S, G order; current uses the same order, and g[i][j] is the
        // derivative of current i with respect to voltage j.
        double v[3] {};
        double current[3] {};
        double g[3][3] {};
        // Matrix places for every pair of terminals, row r and column c at Terminals * r + c, so
        // sixteen entries, including the bulk's row and column that stamp writes.
        std::array<int32_t, Terminals * Terminals> cells {};
    };

    using Instance = numerical::Instance<Hot>;

    static constexpr auto parameters = parametertable<Instance>(numerical::instancerows<Instance, true>(),
        {
            settable<&takelength<Instance>>("l", LengthId, IF_REAL, "Length factor (no effect)"),
        });

    static int bind(IFcircuit& ckt, Instance& d, Hot& h)
    {
        // The four node numbers come straight from the card, so the terminal enum's order is the
        // card's.
        if (int code = terminalnumbers(ckt, d, Terminals, h.terminal.data()))
            return code;
        // Reserves TerminalStates (15) state slots after the device's own, laid out as
        // keepterminals writes them.
        if (int code = numerical::allocatestates(ckt, modelof(d), d.name, h, TerminalStates))
            return code;
        for (int32_t r = 0; r < Terminals; ++r) {
            for (int32_t c = 0; c < Terminals; ++c)
                h.cells[static_cast<std::size_t>(Terminals * r + c)] = ckt.matrix.place(
                    h.terminal[static_cast<std::size_t>(r)], h.terminal[static_cast<std::size_t>(c)]);
        }
        return 0;
    }

    static int check(IFcircuit& ckt, const Instance& d, Hot& h)
    {
        return numerical::rebuildwhenchanged(ckt, d, h, [&d, &h] {
            // bind and stamp index the first four electrodes, so a model with fewer is refused
            // here.
            if (h.device->contacts() < Terminals)
                return fail(
                    E_BADPARM, "numerical MOSFET %s: its model has fewer than four electrodes", d.name);
            // Used as the sign of the starting voltages and of the limiting in loadone.
            h.type = h.device->ntypestart() ? 1.0 : -1.0;
            // The remembered terminal values restart at zero, so the next load's predicted
            // currents and steps start from zero too.
            std::fill(h.v, h.v + 3, 0.0);
            std::fill(h.current, h.current + 3, 0.0);
            std::fill(&h.g[0][0], &h.g[0][0] + 9, 0.0);
            return 0;
        });
    }

    // The voltages from the bulk of the circuit's solution, in the device's order.
    static void voltagesof(const IFcircuit& ckt, const Hot& h, double v[3])
    {
        const double* x = ckt.solution.data();
        // Every voltage is taken against the bulk: with the drain at 2 V and the bulk at 0.5 V,
        // v[D] is 1.5.
        const double bulk = x[h.terminal[BulkTerminal]];
        v[D] = x[h.terminal[DrainTerminal]] - bulk;
        v[S] = x[h.terminal[SourceTerminal]] - bulk;
        v[G] = x[h.terminal[GateTerminal]] - bulk;
    }

    static void keepterminals(IFcircuit& ckt, const Hot& h, std::size_t point)
    {
        // The base's terminal is the index of the state block, not the node array of the same
        // name. The block holds voltages at 0 to 2, currents at 3 to 5 and the nine derivatives
        // row by row at 6 to 14.
        double* x = ckt.states[point].data() + h.HeldBase::terminal;
        for (int32_t k = 0; k < 3; ++k) {
            x[StateVoltages + k] = h.v[k];
            x[StateCurrents + k] = h.current[k];
            for (int32_t j = 0; j < 3; ++j)
                x[StateDerivatives + 3 * k + j] = h.g[k][j];
        }
    }

    static void restoreterminals(IFcircuit& ckt, Hot& h)
    {
        // Reads states[1], the previous time point, which the predictor starts from.
        const double* x = ckt.states[1].data() + h.HeldBase::terminal;
        for (int32_t k = 0; k < 3; ++k) {
            h.v[k] = x[StateVoltages + k];
            h.current[k] = x[StateCurrents + k];
            for (int32_t j = 0; j < 3; ++j)
                h.g[k][j] = x[StateDerivatives + 3 * k + j];
        }
    }

    // The currents and derivatives of the last solve; GMIN from the gate, whose conductances are
    // otherwise zero at the operating point.
    static void terminals(IFcircuit& ckt, Hot& h, const Transient* step)
    {
        h.device->moscurrents(step, h.current);
        h.device->mosconductances(step, h.g);
        // Only at the operating point, with no transient step, is gmin added to each of the three
        // gate-row derivatives. That gives the gate row a nonzero conductance, so the gate node is
        // not left floating.
        if (!step) {
            for (double& g : h.g[G])
                g += ckt.options.gmin;
        }
    }

    static bool solveoperating(IFcircuit& ckt, Hot& h, double v[3], double dv[3])
    {
        PlaneDevice& device = *h.device;
        for (int32_t halvings = 0;; ++halvings) {
            device.projectmos(dv);
            if (device.bias(h.structure->iterations, nullptr)) {
                terminals(ckt, h, nullptr);
                return true;
            }
            if (halvings >= MostHalvings)
                return false;
            // back equals h.v, the last accepted voltages. The device returns there and refactors
            // before projecting the halved step. With h.v[D] = 0 and dv[D] = 0.8, the next try has
            // dv[D] = 0.4 and v[D] = 0.4.
            double back[3];
            for (int32_t k = 0; k < 3; ++k)
                back[k] = v[k] - dv[k];
            device.setmos(back);
            device.restart();
            for (int32_t k = 0; k < 3; ++k) {
                dv[k] *= 0.5;
                v[k] = dv[k] + h.v[k];
            }
        }
    }

    // The currents the linearisation predicts at `v`.
    static void predicted(const Hot& h, const double v[3], double at[3])
    {
        // A first-order extrapolation from the last solve: at[i] = current[i] + sum over j of
        // g[i][j] * (v[j] - h.v[j]).
        for (int32_t i = 0; i < 3; ++i) {
            at[i] = h.current[i];
            for (int32_t j = 0; j < 3; ++j)
                at[i] += h.g[i][j] * (v[j] - h.v[j]);
        }
    }

    static bool currentssettled(const IFcircuit& ckt, const Hot& h, const double v[3])
    {
        double at[3];
        predicted(h, v, at);
        for (int32_t i = 0; i < 3; ++i) {
            // All three currents must settle for the device to count as settled.
            if (!currentsettled(at[i], h.current[i], 0, ckt.options))
                return false;
        }
        return true;
    }

    static void loadone(IFcircuit& ckt, Hot& h)
    {
        PlaneDevice& device = *h.device;
        const uint32_t mode = ckt.mode;
        const Transient step { &ckt, h.state };
        const bool transient = mode & MODE_TRAN;
        bool limited = false;
        double v[3] {};
        double dv[3] {};
        // Fresh either on the first load or at junction initialisation that is not also the start
        // of a transient.
        const bool fresh = !h.started || ((mode & MODE_INITJCT) && !(mode & MODE_INITTRAN));
        if (fresh) {
            numerical::startfromequilibrium(h);
            h.started = true;
            h.v[D] = h.v[S] = h.v[G] = 0;
            // The starting guess is 0.5 V on the drain, 1 V on the gate and 0 V on the source,
            // each times type. With UIC, or for an off device, it stays at zero.
            if ((mode & MODE_INITJCT) && !(mode & MODE_UIC) && !h.off) {
                v[D] = dv[D] = h.type * 0.5;
                v[G] = dv[G] = h.type * 1.0;
            }
            limited = true;
            if (mode & MODE_INITTRAN)
                numerical::starttransient(h, step);
        } else if (mode & MODE_INITTRAN) {
            std::copy(h.v, h.v + 3, v);
            numerical::starttransient(h, step);
        } else if ((mode & MODE_INITFIX) && h.off) {
            // Held at zero from where the device stands.
        } else {
            if (mode & MODE_INITPRED) {
                restoreterminals(ckt, h);
                std::copy(h.v, h.v + 3, v);
                device.predict(step);
            } else {
                voltagesof(ckt, h, v);
                // The bypass returns before any state changes, so load stamps the previous
                // companion unchanged.
                if (maybypass(ckt.options, mode) && h.settled && voltagesettled(v[D], h.v[D], ckt.options)
                    && voltagesettled(v[S], h.v[S], ckt.options) && voltagesettled(v[G], h.v[G], ckt.options)
                    && currentssettled(ckt, h, v))
                    return;
                const double t = h.type;
                bool drain = false;
                bool source = false;
                bool gate = false;
                // The drain and source are limited as junctions in the sign -type, and the gate as
                // a gate in the sign type. limited records whether any of the three was clipped.
                v[D] = -t * numerical::limitjunction(-t * v[D], -t * h.v[D], drain);
                v[S] = -t * numerical::limitjunction(-t * v[S], -t * h.v[S], source);
                v[G] = t * numerical::limitgate(t * v[G], t * h.v[G], gate);
                limited = drain || source || gate;
            }
            // Steps are measured from the last accepted voltages; projectmos and updatemos move
            // the device by them.
            for (int32_t k = 0; k < 3; ++k)
                dv[k] = v[k] - h.v[k];
        }

        bool settled = true;
        if (!transient) {
            settled = solveoperating(ckt, h, v, dv);
        } else {
            // The predictor places the device at the predicted voltages and restarts from its
            // nodes. Other transient iterations move it by dv, and then one Newton step is taken.
            if (mode & MODE_INITPRED) {
                device.setmos(v);
                device.startfromnodes();
            } else {
                device.updatemos(dv);
            }
            settled = numerical::transientstep(h, step);
            terminals(ckt, h, &step);
        }
        h.settled = settled;
        numerical::countnonconvergence(ckt, h, limited);
        // After halving, v holds the halved voltages, so h.v records where the device was actually
        // solved.
        std::copy(v, v + 3, h.v);
        if (transient)
            keepterminals(ckt, h, 0);
    }

    // Stamps the currents' derivatives [current][voltage] into the sixteen cells.
    template <class T> static void stamp(T* a, const Hot& h, const T y[3][3])
    {
        // Maps the current order D, S, G onto the card order, in which the gate precedes the
        // source.
        const int32_t rows[3] = { DrainTerminal, SourceTerminal, GateTerminal };
        auto cell = [&](int32_t r, int32_t c) -> T& {
            return a[h.cells[static_cast<std::size_t>(Terminals * r + c)]];
        };
        // The bulk carries the negative sum of the three currents, and the voltages are taken from
        // the bulk. So y[D][D] = g puts +g at (D,D), -g at (B,D), -g at (D,B) and +g at (B,B).
        for (int32_t i = 0; i < 3; ++i) {
            T sum {};
            for (int32_t j = 0; j < 3; ++j) {
                cell(rows[i], rows[j]) += y[i][j];
                cell(BulkTerminal, rows[j]) -= y[i][j];
                sum += y[i][j];
            }
            cell(rows[i], BulkTerminal) -= sum;
            cell(BulkTerminal, BulkTerminal) += sum;
        }
    }

    static void load(IFcircuit& ckt, std::span<Hot> list)
    {
        double* rhs = ckt.rhs.data();
        double* a = ckt.matrix.stamps();
        const int32_t rows[3] = { DrainTerminal, SourceTerminal, GateTerminal };
        for (Hot& h : list) {
            loadone(ckt, h);
            double total = 0.0;
            // equivalent is current[i] - sum of g[i][j] * v[j], the companion's constant part. The
            // bulk takes the negative of the terminals' stamps so the right-hand side sums to
            // zero.
            for (int32_t i = 0; i < 3; ++i) {
                double equivalent = h.current[i];
                for (int32_t j = 0; j < 3; ++j)
                    equivalent -= h.g[i][j] * h.v[j];
                rhs[h.terminal[static_cast<std::size_t>(rows[i])]] -= equivalent;
                total += equivalent;
            }
            rhs[h.terminal[BulkTerminal]] += total;
            stamp(a, h, h.g);
        }
    }

    // Only the predicted currents at the new solution are checked against the last ones, not the
    // voltages.
    static bool converged(IFcircuit& ckt, std::span<const Hot> list)
    {
        for (const Hot& h : list) {
            double v[3];
            voltagesof(ckt, h, v);
            if (!currentssettled(ckt, h, v))
                return false;
        }
        return true;
    }

    static void acload(IFcircuit& ckt, const Instance&, const Hot& h)
    {
        // Admittances at s = jω. The real and imaginary parts go to separate matrices through the
        // same stamp pattern.
        std::complex<double> y[3][3];
        h.device->mosadmittances({ 0.0, ckt.omega }, y);
        double real[3][3];
        double imaginary[3][3];
        for (int32_t i = 0; i < 3; ++i) {
            for (int32_t j = 0; j < 3; ++j) {
                real[i][j] = y[i][j].real();
                imaginary[i][j] = y[i][j].imag();
            }
        }
        stamp(ckt.matrix.stamps(), h, real);
        stamp(ckt.matrix.imaginary(), h, imaginary);
    }

    static void topology(Topology& topology, const Instance&, const Hot& h)
    {
        // Each of drain, source and gate is joined to the bulk for the connectivity check.
        topology.conducts(h.terminal[DrainTerminal], h.terminal[BulkTerminal]);
        topology.conducts(h.terminal[SourceTerminal], h.terminal[BulkTerminal]);
        topology.conducts(h.terminal[GateTerminal], h.terminal[BulkTerminal]);
    }
};

} // namespace

// Registered with four terminals, matching Terminals.
extern const DeviceKind numoskind;
constexpr DeviceKind numoskind = devicekind<NumericalMosfet>("NUMOS", "Two-dimensional numerical MOSFET", 4);

} // namespace nerith
