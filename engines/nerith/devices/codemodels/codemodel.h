#pragma once

// What a code model's evaluation sees of its instance: the values at its input ports, the outputs
// and their partial derivatives (or small-signal gains) it gives back, its parameters, its states
// over the time points and the requests it makes of the analysis.

#include "engines/nerith/devices/codemodels/catalogue.h"
#include "engines/nerith/events/eventside.h"

#include <complex>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct IFcircuit;

namespace nerith::codemodels {

enum class Analysis : uint8_t { Dc, Transient, Ac };

// The type of the event-driven node a port reads or drives.
constexpr events::NodeType nodetype(PortType type)
{
    if (type == PortType::Real)
        return events::NodeType::Real;
    return type == PortType::Int ? events::NodeType::Integer : events::NodeType::Digital;
}

// The index of a parameter or connection of a catalogued model, found while compiling.
constexpr int32_t parameterof(std::string_view model, std::string_view name)
{
    return findparameter(*findcodemodel(model), name);
}
constexpr int32_t connectionof(std::string_view model, std::string_view name)
{
    const CodeModel& m = *findcodemodel(model);
    for (std::size_t i = 0; i < m.connections.size(); ++i) {
        if (m.connections[i].name == name)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// A model's parameter values, defaults filled in: each a vector, a scalar's of one element; a file
// parameter's a text instead. A given value is shared with the model card, not copied: a file's
// text may be megabytes.
struct Values {
    std::vector<std::shared_ptr<const std::vector<double>>> of; // empty for a file parameter
    // By parameter: a file's text (a named file's name, a NUL, then its text); null for the others.
    std::vector<std::shared_ptr<const std::string>> texts;
    std::vector<uint8_t> given; // by parameter: 1 where the model card gave it
    std::vector<int32_t> ports; // by connection: its port count, 0 for null
    // What the behaviour read of the files (Behaviour::read), shared by the circuit's instances that
    // read the same text; null where it reads none.
    std::shared_ptr<const void> reading;

    double real(int32_t p, int32_t k = 0) const { return array(p)[static_cast<std::size_t>(k)]; }
    bool flag(int32_t p) const { return real(p) != 0; }
    bool isgiven(int32_t p) const { return given[static_cast<std::size_t>(p)] != 0; }
    int32_t count(int32_t p) const { return static_cast<int32_t>(array(p).size()); }
    std::span<const double> array(int32_t p) const { return *of[static_cast<std::size_t>(p)]; }
    std::string_view text(int32_t p) const { return *texts[static_cast<std::size_t>(p)]; }
    template <class Reading> const Reading& readingof() const
    {
        return *static_cast<const Reading*>(reading.get());
    }
};

class Readings;

class Call;

// How a code model behaves: its evaluation, the states it keeps over time points (pairs of a
// quantity and its slope where it integrates), and the values it keeps between calls.
struct Behaviour {
    std::string_view name;
    void (*evaluate)(Call& call);
    int32_t (*states)(const Values& values) = nullptr; // null: none
    int32_t (*statics)(const Values& values) = nullptr; // null: none
    int32_t (*eventstatics)(const Values& values) = nullptr; // kept over event calls; null: none
    // Why the values cannot run (a file or table that does not read); empty when they can.
    std::string (*refusal)(const Values& values) = nullptr;
    // Reads the files into values->reading, taking the circuit's reading of the same text where
    // there is one (made before the values' refusal is asked); why they do not read, or empty.
    std::string (*read)(Readings& readings, Values* values) = nullptr;
};

// A count of states or values that does not hang on the parameters.
template <int32_t N> int32_t fixedcount(const Values&)
{
    return N;
}

// The behaviours of each group of models.
std::span<const Behaviour> arithmeticbehaviours();
std::span<const Behaviour> limiterbehaviours();
std::span<const Behaviour> dynamicbehaviours();
std::span<const Behaviour> sourcebehaviours();
std::span<const Behaviour> filesourcebehaviours();
std::span<const Behaviour> delaybehaviours();
std::span<const Behaviour> devicebehaviours();
std::span<const Behaviour> gatebehaviours();
std::span<const Behaviour> bridgebehaviours();
std::span<const Behaviour> flipflopbehaviours();
std::span<const Behaviour> driverbehaviours();
std::span<const Behaviour> oscillatorbehaviours();
std::span<const Behaviour> dividerbehaviours();
std::span<const Behaviour> vectorsourcebehaviours();
std::span<const Behaviour> realblockbehaviours();
std::span<const Behaviour> realbridgebehaviours();
std::span<const Behaviour> statemachinebehaviours();
std::span<const Behaviour> genlutbehaviours();
std::span<const Behaviour> rambehaviours();
std::span<const Behaviour> bidibridgebehaviours();
std::span<const Behaviour> tablebehaviours();
std::span<const Behaviour> extradevicebehaviours();

// One port of an instance: the connection it belongs to, its type and its equations.
struct Port {
    int32_t connection = 0;
    PortType type = PortType::V;
    bool input = false;
    bool output = false;
    int32_t pos = 0;
    int32_t neg = 0;
    int32_t branch = 0; // of a driven voltage or a resistance port
    int32_t sense = 0; // the current equation a current input or a resistance port reads
    double value = 0; // at the input, this iteration
    double out = 0; // what the evaluation drives
    int32_t event = -1; // an event-driven port's node (input) or output on the event-driven side
    bool inverted = false; // an event-driven port that reads or drives the complement (a number's negative)
    int32_t driver = -1; // an inout digital port's output on the event-driven side
};

// The interface of one evaluation. Outputs, partials and gains start at zero on each call.
class Call {
public:
    Analysis analysis = Analysis::Dc;
    bool init = false; // the instance's first call in the run
    bool starting = false; // the first iteration of an analysis or of a time point
    double time = 0; // of the point being solved; 0 outside a transient
    double lasttime = 0; // of the last accepted point
    double omega = 0; // AC: the angular frequency
    double temperature = 27; // degC
    // The share of their initial conditions the models drive: within the RAMPTIME of a transient
    // (its operating point included) the time over it, else 1.
    double ramp = 1;
    // Called by the event-driven side (a node the instance reads changed, or it asked for the
    // call), not by an analog load: only then do digital outputs change.
    bool event = false;
    // The point whose states an event call sees: 0 right after an analog solution, else the last
    // accepted one (1).
    int32_t statepoint = 0;

    // Ports by connection and index within it.
    int32_t size(int32_t connection) const;
    bool null(int32_t connection) const { return size(connection) == 0; }
    double input(int32_t connection, int32_t k = 0) const { return port(connection, k).value; }
    // A model may move an input (a limit of its step); the linearisation is about the moved value.
    void setinput(int32_t connection, int32_t k, double value) { port(connection, k).value = value; }
    void output(int32_t connection, int32_t k, double value) { port(connection, k).out = value; }
    void output(int32_t connection, double value) { output(connection, 0, value); }
    void partial(int32_t out, int32_t outk, int32_t in, int32_t ink, double value);
    void partial(int32_t out, int32_t in, double value) { partial(out, 0, in, 0, value); }
    void gain(int32_t out, int32_t outk, int32_t in, int32_t ink, std::complex<double> value);
    void gain(int32_t out, int32_t in, std::complex<double> value) { gain(out, 0, in, 0, value); }
    // A real slope of an output against an input: its partial, or in the small-signal analysis its
    // gain.
    void slope(int32_t out, int32_t outk, int32_t in, int32_t ink, double value)
    {
        if (analysis == Analysis::Ac)
            gain(out, outk, in, ink, value);
        else
            partial(out, outk, in, ink, value);
    }
    void slope(int32_t out, int32_t in, double value) { slope(out, 0, in, 0, value); }
    PortType type(int32_t connection, int32_t k = 0) const { return port(connection, k).type; }
    // The equation of the positive node of a connection's first port.
    int32_t node(int32_t connection) const { return port(connection, 0).pos; }

    const Values& values() const { return *parameters; }
    double real(int32_t p, int32_t k = 0) const { return parameters->real(p, k); }
    bool flag(int32_t p) const { return parameters->flag(p); }

    // State `slot` at the point being solved (0) or the last accepted one (1).
    double& state(int32_t slot, int32_t point = 0);
    // A value kept from call to call, whatever the point.
    double& kept(int32_t slot) { return statics[static_cast<std::size_t>(slot)]; }
    // Room for `count` kept values, all zero: for a model whose count hangs on the analysis, made at
    // its first call.
    void keep(std::size_t count)
    {
        store->assign(count, 0);
        statics = *store;
    }
    // Integrates `integrand` into the state pair at `slot` (the integral; its slope beside it),
    // whose truncation error then limits the step; the integral, and its slope against the
    // integrand into *partial. Outside a transient: the integral held, no slope.
    double integrate(int32_t slot, double integrand, double* partial);
    // The iteration has not converged yet.
    void notconverged();
    // A break point for the next step only: one within the step being solved has the step taken
    // again to end there, a later one has the next step end there at the latest. Requests too close
    // to the last point or to the present one are passed over.
    void breakpoint(double at);
    // A break point the transient keeps until it lands on it; one within the step being solved is
    // taken as breakpoint() takes it.
    void permanentbreak(double at);
    // A digital input's value.
    events::Digital digital(int32_t connection, int32_t k = 0) const
    {
        const Port& p = port(connection, k);
        const events::Digital value = side->value(p.event);
        return p.inverted ? events::complement(value) : value;
    }
    events::State level(int32_t connection, int32_t k = 0) const { return digital(connection, k).state; }
    // A real or an integer input's value.
    double number(int32_t connection, int32_t k = 0) const
    {
        const Port& p = port(connection, k);
        const double value = side->number(p.event);
        return p.inverted ? -value : value;
    }
    // An event-driven output's new value after `delay`; outputs not driven keep theirs. Ignored
    // outside an event call.
    void drive(int32_t connection, int32_t k, events::Value value, double delay)
    {
        const Port& p = port(connection, k);
        if (event)
            side->post(p.driver >= 0 ? p.driver : p.event,
                p.inverted ? events::invert(nodetype(p.type), value) : value, delay);
    }
    void drive(int32_t connection, int32_t k, events::Digital value, double delay)
    {
        drive(connection, k, events::Value(value), delay);
    }
    // The value an inout digital port's node would take were the port driving `assumed`: what the
    // other drivers give.
    events::Digital probe(int32_t connection, int32_t k, events::Digital assumed) const
    {
        const Port& p = port(connection, k);
        const events::Digital value
            = side->probe(p.driver, p.inverted ? events::complement(assumed) : assumed);
        return p.inverted ? events::complement(value) : value;
    }
    // Values kept over event calls: as this call leaves them, and as the call before left them.
    double& eventkept(int32_t slot) { return side->kept(eventinstance)[static_cast<std::size_t>(slot)]; }
    double eventbefore(int32_t slot) const
    {
        return side->before(eventinstance)[static_cast<std::size_t>(slot)];
    }
    // An event call of this instance at `at`.
    void callat(double at) { side->callat(eventinstance, at); }
    // An analog break point asked from an event call.
    void eventbreak(double at) { side->breakat(at); }
    // The capacitance the circuit's capacitors connect to a node (their sum), by its equation, and
    // the inductance of its inductors (in parallel).
    double capacitance(int32_t node) const;
    double inductance(int32_t node) const;

    // Set by the device before each evaluation.
    IFcircuit* ckt = nullptr;
    const char* instance = ""; // its name, for the notes a model prints
    const Values* parameters = nullptr;
    std::span<Port> ports;
    std::span<const int32_t> first; // by connection: its first port; one past the end last
    std::span<double> partials; // by output port, then input port
    std::span<std::complex<double>> gains;
    int32_t statebase = 0;
    std::span<double> statics;
    std::vector<double>* store = nullptr; // the instance's kept values, which statics shows
    std::vector<int32_t>* integrals = nullptr; // the slots integrate() was called for
    double* pendingbreak = nullptr; // the earliest break asked for within the step being solved
    double* nextbreak = nullptr; // the earliest asked for after it
    events::EventSide* side = nullptr; // borrowed from the circuit
    int32_t eventinstance = -1;

private:
    Port& port(int32_t connection, int32_t k) const
    {
        return ports[static_cast<std::size_t>(first[static_cast<std::size_t>(connection)] + k)];
    }
    std::size_t index(int32_t connection, int32_t k) const
    {
        return static_cast<std::size_t>(first[static_cast<std::size_t>(connection)] + k);
    }
};

} // namespace nerith::codemodels
