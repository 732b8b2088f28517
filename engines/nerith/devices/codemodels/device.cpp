// The device that runs code models: an instance's ports become the equations of sensed and driven
// voltages and currents, and each load linearises the model's outputs about its inputs.
#include "engines/nerith/devices/codemodels/codemodel.h"
#include "engines/nerith/devices/codemodels/layout.h"
#include "engines/nerith/devices/codemodels/readings.h"
#include "engines/nerith/devices/control.h"
#include "engines/nerith/devices/family.h"
#include "engines/nerith/nerith.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace nerith {

namespace {

using codemodels::Analysis;
using codemodels::Behaviour;
using codemodels::Call;
using codemodels::CodeModel;
using codemodels::Direction;
using codemodels::Port;
using codemodels::PortType;

constexpr int32_t CodeModelName = 1;
constexpr int32_t FirstSlot = 2;
constexpr int32_t Layout = 1;
constexpr int32_t Nodes = 2;
constexpr int32_t Sources = 3;
constexpr int32_t Events = 4;

// An input moves by at most this share of its last value per iteration, and at least by the step
// below: the code models' tables and corners converge from far only in such steps.
constexpr double InputStepShare = 0.25;
constexpr double InputStep = 0.1;

constexpr double Never = std::numeric_limits<double>::infinity();

bool voltageinput(PortType type)
{
    return type == PortType::V || type == PortType::Vd || type == PortType::G || type == PortType::Gd;
}
bool drivesvoltage(const Port& p)
{
    return (p.output && (p.type == PortType::V || p.type == PortType::Vd)) || p.type == PortType::H
        || p.type == PortType::Hd;
}
bool drivescurrent(const Port& p)
{
    return (p.output && (p.type == PortType::I || p.type == PortType::Id)) || p.type == PortType::G
        || p.type == PortType::Gd;
}
bool sensescurrent(const Port& p)
{
    return p.input && (p.type == PortType::I || p.type == PortType::Id);
}
bool analogport(const Port& p)
{
    return !codemodels::eventdriven(p.type);
}

// Whether an analog node of the circuit goes by that name.
bool analognamed(const IFcircuit& ckt, std::string_view name)
{
    return std::any_of(ckt.nodes.begin(), ckt.nodes.end(),
        [&](const Node& node) { return !node.deleted && node.name && sameletters(node.name, name); });
}

const Behaviour* findbehaviour(std::string_view name)
{
    for (auto group : { codemodels::arithmeticbehaviours, codemodels::limiterbehaviours,
             codemodels::dynamicbehaviours, codemodels::sourcebehaviours, codemodels::devicebehaviours,
             codemodels::gatebehaviours, codemodels::bridgebehaviours, codemodels::flipflopbehaviours,
             codemodels::driverbehaviours, codemodels::oscillatorbehaviours, codemodels::dividerbehaviours,
             codemodels::vectorsourcebehaviours, codemodels::realblockbehaviours,
             codemodels::realbridgebehaviours, codemodels::statemachinebehaviours,
             codemodels::genlutbehaviours, codemodels::rambehaviours, codemodels::bidibridgebehaviours,
             codemodels::filesourcebehaviours, codemodels::delaybehaviours, codemodels::tablebehaviours,
             codemodels::extradevicebehaviours }) {
        for (const Behaviour& behaviour : group()) {
            if (behaviour.name == name)
                return &behaviour;
        }
    }
    return nullptr;
}

struct CodeModelCard : IFmodel {
    const CodeModel* spec = nullptr;
    const Behaviour* behaviour = nullptr;
    codemodels::Given given;
    uint64_t revision = 1; // counts the changes of its values
};

int setname(CodeModelCard& m, const IFvalue& value)
{
    const std::string name = value.sValue ? value.sValue : "";
    std::free(value.sValue);
    const CodeModel* spec = codemodels::findcodemodel(name);
    if (!spec)
        return fail(E_NOTFOUND, "there is no code model %s", name.c_str());
    m.spec = spec;
    m.behaviour = findbehaviour(spec->name);
    return 0;
}

template <int32_t Slot> int setslot(CodeModelCard& m, const IFvalue& value)
{
    if (value.v.numValue < 1 || !value.v.vec.rVec)
        return E_BADVALUE;
    m.given.numbers[Slot]
        = std::make_shared<const std::vector<double>>(value.v.vec.rVec, value.v.vec.rVec + value.v.numValue);
    m.given.texts[Slot] = nullptr;
    ++m.revision;
    return 0;
}

// A file's text may be megabytes: the cards that read it share one text instead of each copying
// it. pValue points at the std::shared_ptr<const std::string> the card takes a share of.
template <int32_t Slot> int setshared(CodeModelCard& m, const IFvalue& value)
{
    const auto* shared = static_cast<const std::shared_ptr<const std::string>*>(value.pValue);
    if (!shared || !*shared || (*shared)->empty())
        return E_BADVALUE;
    m.given.texts[Slot] = *shared;
    m.given.numbers[Slot] = nullptr;
    ++m.revision;
    return 0;
}

template <std::size_t... Slot> constexpr auto slotrows(std::index_sequence<Slot...>)
{
    constexpr const char* names[] = { "p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9", "p10",
        "p11", "p12", "p13", "p14", "p15", "p16", "p17", "p18", "p19" };
    constexpr const char* shared[] = { "shared0", "shared1", "shared2", "shared3", "shared4", "shared5",
        "shared6", "shared7", "shared8", "shared9", "shared10", "shared11", "shared12", "shared13",
        "shared14", "shared15", "shared16", "shared17", "shared18", "shared19" };
    static_assert(std::size(names) == codemodels::MaxParameters && std::size(shared) == std::size(names));
    constexpr auto count = static_cast<int32_t>(codemodels::MaxParameters);
    return concatrows(
        std::array<Parameter<CodeModelCard>, sizeof...(Slot)> {
            settable<&setslot<static_cast<int32_t>(Slot)>>(names[Slot],
                FirstSlot + static_cast<int32_t>(Slot), IF_REAL | IF_VECTOR,
                "A parameter of the code model, by its place in the model's list")... },
        std::array<Parameter<CodeModelCard>, sizeof...(Slot)> {
            settable<&setshared<static_cast<int32_t>(Slot)>>(shared[Slot],
                FirstSlot + count + static_cast<int32_t>(Slot), IF_POINTER,
                "The text of a file parameter of the code model shared with its caller, by its place in the "
                "model's list")... });
}

struct CodeModelDevice {
    static constexpr bool Linear = false;
    // The transient's hooks also run the circuit's event-driven side.
    static constexpr bool ActsBeyondRecords = true;

    using Model = CodeModelCard;

    // The ports vary in number: the instance holds them and the entries of its stamps.
    struct Instance;
    struct Hot {
        Instance* self;
        std::array<int32_t, 0> cells;
    };

    struct Instance : Bindable<Hot> {
        std::vector<int32_t> layout; // by connection: its port count (0 null), then each port's type
        // The model's values over its defaults, made by check(): arrays follow this instance's ports.
        codemodels::Values values;
        std::vector<IFnode*> nodes; // two a port: positive and negative
        std::vector<std::string> sources; // the voltage sources of the named sources' ports, in order
        std::vector<std::string> events; // the nodes of the event-driven ports, in order
        std::vector<Port> ports;
        std::vector<int32_t> first; // by connection, into ports; the port count last
        std::vector<int32_t> branches; // the equations made for the ports, kept over set-ups
        std::vector<double> partials;
        std::vector<std::complex<double>> gains;
        std::vector<double> statics;
        std::vector<int32_t> integrals;
        std::vector<double> iterated; // by integral: its value at the iteration before
        std::vector<int32_t> places;
        std::vector<int32_t> entries;
        int32_t state = 0; // the inputs' past values, then the model's states
        int32_t inputs = 0;
        int32_t states = 0;
        double pendingbreak = Never;
        double nextbreak = Never; // asked for while solving the present point
        double plannedbreak = Never; // asked for at the last accepted point: where the next step ends
        bool init = true;
        bool analog = true; // has analog ports: loaded with the analog circuit
        IFcircuit* circuit = nullptr; // borrowed: the circuit the event side calls the instance in
        int32_t eventinstance = -1;
        uint64_t checked = 0; // the model's revision its values were made of
    };

    static constexpr auto modelparameters = parametertable<Model>(
        { settable<&setname>("codemodel", CodeModelName, IF_STRING, "The code model") },
        slotrows(std::make_index_sequence<codemodels::MaxParameters>()));

    static int setlayout(Instance& a, const IFvalue& value)
    {
        if (value.v.numValue < 1 || !value.v.vec.iVec)
            return E_BADVALUE;
        a.layout.assign(value.v.vec.iVec, value.v.vec.iVec + value.v.numValue);
        return 0;
    }
    static int setnodes(Instance& a, const IFvalue& value)
    {
        if (value.v.numValue < 0 || (value.v.numValue > 0 && !value.v.vec.nVec))
            return E_BADVALUE;
        a.nodes.assign(value.v.vec.nVec, value.v.vec.nVec + value.v.numValue);
        return 0;
    }

    static int setsources(Instance& a, const IFvalue& value)
    {
        if (value.v.numValue < 0 || (value.v.numValue > 0 && !value.v.vec.uVec))
            return E_BADVALUE;
        a.sources.assign(value.v.vec.uVec, value.v.vec.uVec + value.v.numValue);
        return 0;
    }

    static int setevents(Instance& a, const IFvalue& value)
    {
        if (value.v.numValue < 0 || (value.v.numValue > 0 && !value.v.vec.uVec))
            return E_BADVALUE;
        a.events.assign(value.v.vec.uVec, value.v.vec.uVec + value.v.numValue);
        return 0;
    }

    static constexpr auto parameters = parametertable<Instance>({
        settable<&setlayout>("ports", Layout, IF_INTEGER | IF_VECTOR,
            "By connection: its port count (0 null), then the type of each port"),
        settable<&setnodes>("nodes", Nodes, IF_NODE | IF_VECTOR, "Two nodes a port: positive, negative"),
        settable<&setsources>(
            "sources", Sources, IF_INSTANCE | IF_VECTOR, "The voltage sources whose currents ports sense"),
        settable<&setevents>(
            "events", Events, IF_INSTANCE | IF_VECTOR, "The nodes of the event-driven ports"),
    });

    static const Model& modelof(const Instance& a) { return static_cast<const Model&>(*a.model); }

    // Where the stamps go: places while binding, values while loading.
    struct Sink {
        IFcircuit& ckt;
        Instance& a;
        bool binding;
        bool ac = false;
        std::size_t next = 0;

        void add(int32_t row, int32_t column, double real, double imaginary = 0)
        {
            if (binding) {
                a.places.push_back(ckt.matrix.place(row, column));
                return;
            }
            const auto entry = static_cast<std::size_t>(a.entries[next++]);
            ckt.matrix.stamps()[entry] += real;
            if (ac)
                ckt.matrix.imaginary()[entry] += imaginary;
        }
    };

    // Calls `visit(out, in, at)` for each output with each input, `at` their place in the gains
    // and partials.
    template <class Visit> static void eachpair(const Instance& a, Visit visit)
    {
        const std::size_t count = a.ports.size();
        for (std::size_t o = 0; o < count; ++o) {
            const Port& out = a.ports[o];
            if (!out.output || !analogport(out))
                continue;
            for (std::size_t i = 0; i < count; ++i) {
                const Port& in = a.ports[i];
                if (in.input && analogport(in))
                    visit(out, in, o * count + i);
            }
        }
    }

    // Every stamp of the instance, in one order for binding and loading: the branches of sensed
    // currents and driven voltages, then each output's dependence on each input.
    static void stamps(Instance& a, Sink& sink)
    {
        for (const Port& p : a.ports) {
            if (sensescurrent(p)) {
                sink.add(p.pos, p.sense, 1);
                sink.add(p.neg, p.sense, -1);
                sink.add(p.sense, p.pos, 1);
                sink.add(p.sense, p.neg, -1);
            }
            if (drivesvoltage(p)) {
                sink.add(p.pos, p.branch, 1);
                sink.add(p.neg, p.branch, -1);
                sink.add(p.branch, p.pos, 1);
                sink.add(p.branch, p.neg, -1);
            }
        }
        eachpair(a, [&](const Port& out, const Port& in, std::size_t at) {
            const std::complex<double> g = sink.ac ? a.gains[at] : a.partials[at];
            const double re = g.real(), im = g.imag();
            const bool voltagein = voltageinput(in.type);
            if (drivesvoltage(out) && voltagein) {
                sink.add(out.branch, in.pos, -re, -im);
                sink.add(out.branch, in.neg, re, im);
            } else if (drivesvoltage(out)) {
                sink.add(out.branch, in.sense, -re, -im);
            } else if (voltagein) {
                sink.add(out.pos, in.pos, re, im);
                sink.add(out.pos, in.neg, -re, -im);
                sink.add(out.neg, in.pos, -re, -im);
                sink.add(out.neg, in.neg, re, im);
            } else {
                sink.add(out.pos, in.sense, re, im);
                sink.add(out.neg, in.sense, -re, -im);
            }
        });
    }

    static int bind(IFcircuit& ckt, Instance& a, Hot& h)
    {
        h.self = &a;
        const Model& m = modelof(a);
        if (!m.spec)
            return fail(E_BADDEVICE, "model %s of %s names no code model", m.name.c_str(), a.name);
        if (!m.behaviour)
            return fail(E_NOTBUILT, "the code model %.*s is not built", static_cast<int>(m.spec->name.size()),
                m.spec->name.data());
        if (int code = codemodels::layoutports(*m.spec, a.layout, a.nodes, a.name, &a.ports, &a.first))
            return code;
        // Branches are made once: a set-up again keeps their equations.
        std::size_t made = 0;
        auto branch = [&](std::size_t c, std::size_t k, const char* kind) {
            if (made == a.branches.size()) {
                const std::string suffix
                    = std::string(kind) + "_" + std::to_string(c) + "_" + std::to_string(k);
                a.branches.push_back(ckt.addbranch(&a, a.name, suffix.c_str()));
            }
            return a.branches[made++];
        };
        a.inputs = 0;
        std::size_t named = 0;
        for (std::size_t k = 0; k < a.ports.size(); ++k) {
            Port& p = a.ports[k];
            const auto c = static_cast<std::size_t>(p.connection);
            const std::size_t index = k - static_cast<std::size_t>(a.first[c]);
            if (drivesvoltage(p))
                p.branch = p.sense = branch(c, index, "branch");
            if (sensescurrent(p))
                p.sense = branch(c, index, "ibranch");
            if (p.type == PortType::Vnam) {
                const std::string source = named < a.sources.size() ? a.sources[named] : "";
                ++named;
                if (int code = controlbranch(ckt, "code model", a, source, &p.sense))
                    return code;
            }
            a.inputs += p.input && analogport(p);
        }
        a.analog = std::any_of(a.ports.begin(), a.ports.end(), analogport);
        const std::size_t count = a.ports.size();
        a.partials.assign(count * count, 0);
        a.gains.assign(count * count, 0);
        a.integrals.clear();
        a.integrals.reserve(8);
        a.iterated.assign(8, 0);
        a.statics.clear();
        a.places.clear();
        Sink sink { ckt, a, true };
        stamps(a, sink);
        a.init = true;
        return 0;
    }

    static void attach(Instance& a, const SparseMatrix& matrix)
    {
        a.entries.resize(a.places.size());
        for (std::size_t j = 0; j < a.places.size(); ++j)
            a.entries[j] = matrix.entry(a.places[j], j);
    }

    static int check(IFcircuit& ckt, Instance& a, Hot&)
    {
        const Model& m = modelof(a);
        // Each set-up checks the instance again (each point of a DC sweep): its values, and the
        // file a model reads with them, are made again only when the model's values changed.
        if (a.checked != m.revision) {
            if (int code
                = codemodels::modelvalues(*m.spec, m.given, a.first, m.name.c_str(), a.name, &a.values))
                return code;
            if (m.behaviour->read) {
                if (!ckt.readings)
                    ckt.readings = std::make_shared<codemodels::Readings>();
                if (const std::string why = m.behaviour->read(*ckt.readings, &a.values); !why.empty())
                    return fail(E_BADDEVICE, "%s: %s", a.name, why.c_str());
            }
            if (m.behaviour->refusal) {
                if (const std::string why = m.behaviour->refusal(a.values); !why.empty())
                    return fail(E_BADDEVICE, "%s: %s", a.name, why.c_str());
            }
            const auto statics
                = static_cast<std::size_t>(m.behaviour->statics ? m.behaviour->statics(a.values) : 0);
            if (a.statics.size() != statics) {
                a.statics.assign(statics, 0);
                a.init = true;
            }
            a.checked = m.revision;
        }
        // States are made once the model's values give their number.
        const int32_t states = a.inputs + (m.behaviour->states ? m.behaviour->states(a.values) : 0);
        if (states != a.states || a.state == 0) {
            a.states = states;
            if ((a.state = ckt.models.allocstates(std::max(states, 1))) < 0)
                return fail(E_NOMEM, "out of memory for the states of %s", a.name);
        }
        if (int code = enrolevents(ckt, a))
            return code;
        // The reference lowers the truncation tolerance wherever code models run.
        ckt.options.trtol = std::min(ckt.options.trtol, 1.0);
        return 0;
    }

    // An instance with event-driven ports joins the circuit's event-driven side.
    static int enrolevents(IFcircuit& ckt, Instance& a)
    {
        const auto eventports = static_cast<std::size_t>(
            std::count_if(a.ports.begin(), a.ports.end(), [](const Port& p) { return !analogport(p); }));
        if (eventports == 0)
            return 0;
        if (a.events.size() != eventports)
            return fail(E_BADDEVICE, "%s: %zu event-driven nodes for %zu event-driven ports", a.name,
                a.events.size(), eventports);
        if (!ckt.events)
            ckt.events = std::make_shared<events::EventSide>();
        events::EventSide& side = *ckt.events;
        const Behaviour& behaviour = *modelof(a).behaviour;
        const int32_t statics = behaviour.eventstatics ? behaviour.eventstatics(a.values) : 0;
        a.circuit = &ckt;
        a.eventinstance = side.enrol(&a, &eventcall, a.analog, statics);
        std::size_t named = 0;
        for (Port& p : a.ports) {
            if (analogport(p))
                continue;
            std::string_view node = a.events[named++];
            p.inverted = node.starts_with('~');
            if (p.inverted)
                node.remove_prefix(1);
            const events::NodeType type = codemodels::nodetype(p.type);
            // No bridge joins a number node to an analog one of its name (the reference means to
            // refuse it, and crashes).
            if (type != events::NodeType::Digital && analognamed(ckt, node))
                return fail(E_BADDEVICE,
                    "%s: node %.*s is both a %s node and an analog one: no bridge joins them", a.name,
                    static_cast<int>(node.size()), node.data(),
                    events::nodetypenames[static_cast<std::size_t>(type)].data());
            p.event = p.input ? side.input(a.eventinstance, node, type)
                              : side.output(a.eventinstance, node, type);
            if (p.event < 0) {
                const std::string_view other
                    = events::nodetypenames[static_cast<std::size_t>(side.nodetype(side.findnode(node)))];
                const std::string_view here = events::nodetypenames[static_cast<std::size_t>(type)];
                return fail(E_BADDEVICE,
                    "%s: node %.*s cannot have two different types: %.*s here, %.*s elsewhere", a.name,
                    static_cast<int>(node.size()), node.data(), static_cast<int>(here.size()), here.data(),
                    static_cast<int>(other.size()), other.data());
            }
            if (p.input && p.output)
                p.driver = side.output(a.eventinstance, node, type);
        }
        return 0;
    }

    // The event-driven side's call of an instance: analog inputs read from the present solution.
    static void eventcall(void* self, bool dc, double time)
    {
        Instance& a = *static_cast<Instance*>(self);
        IFcircuit& ckt = *a.circuit;
        Call call;
        call.analysis = dc ? Analysis::Dc : Analysis::Transient;
        call.event = true;
        call.time = time;
        call.lasttime = dc ? 0 : ckt.integration.times[1];
        call.statepoint = !dc && ckt.time <= ckt.integration.times[1] ? 1 : 0;
        for (Port& p : a.ports) {
            if (p.input && analogport(p))
                p.value = present(ckt, p);
        }
        prepare(ckt, a, call);
        modelof(a).behaviour->evaluate(call);
        a.init = false;
    }

    // The value at an input port in the present solution.
    static double present(const IFcircuit& ckt, const Port& p)
    {
        const double* x = ckt.solution.data();
        return voltageinput(p.type) ? x[p.pos] - x[p.neg] : x[p.sense];
    }

    static void prepare(IFcircuit& ckt, Instance& a, Call& call)
    {
        call.side = ckt.events.get();
        call.eventinstance = a.eventinstance;
        call.ckt = &ckt;
        call.instance = a.name;
        call.parameters = &a.values;
        call.ports = a.ports;
        call.first = a.first;
        call.partials = a.partials;
        call.gains = a.gains;
        call.statebase = a.state + a.inputs;
        call.statics = a.statics;
        call.store = &a.statics;
        call.integrals = &a.integrals;
        call.pendingbreak = &a.pendingbreak;
        call.nextbreak = &a.nextbreak;
        call.init = a.init;
        call.temperature = ckt.options.temp;
        std::fill(a.partials.begin(), a.partials.end(), 0.0);
        std::fill(a.gains.begin(), a.gains.end(), std::complex<double>());
        for (Port& p : a.ports)
            p.out = 0;
    }

    // The present value at an input port from the last iterate, its step limited.
    static double sensed(IFcircuit& ckt, const Port& p)
    {
        const double now = present(ckt, p);
        const double limit = std::max(std::fabs(p.value) * InputStepShare, InputStep);
        if (std::fabs(now - p.value) <= limit)
            return now;
        ++ckt.noncon;
        return now > p.value ? p.value + limit : p.value - limit;
    }

    static double rampshare(const IFcircuit& ckt)
    {
        const double ramptime = ckt.options.ramptime;
        if (ramptime <= 0 || !(ckt.mode & (MODE_TRAN | MODE_TRANOP)) || ckt.time >= ramptime)
            return 1;
        return ckt.time / ramptime;
    }

    static void load(IFcircuit& ckt, std::span<Hot> list)
    {
        const uint32_t mode = ckt.mode;
        const bool transient = mode & MODE_TRAN;
        Call call;
        call.analysis = transient ? Analysis::Transient : Analysis::Dc;
        call.ramp = rampshare(ckt);
        call.starting = !(mode & MODE_INITFLOAT);
        call.time = transient ? ckt.time : 0;
        call.lasttime = transient ? ckt.integration.times[1] : 0;
        for (Hot& h : list) {
            Instance& a = *h.self;
            if (!a.analog)
                continue;
            // A point solved anew asks for its breaks anew.
            if (mode & (MODE_INITTRAN | MODE_INITPRED))
                a.pendingbreak = a.nextbreak = Never;
            if (transient && call.starting) {
                for (int32_t k = 0; k < a.states; ++k)
                    ckt.states[0][static_cast<std::size_t>(a.state + k)]
                        = ckt.states[1][static_cast<std::size_t>(a.state + k)];
            }
            int32_t history = a.state;
            for (Port& p : a.ports) {
                if (!p.input || !analogport(p))
                    continue;
                if (mode & MODE_INITJCT)
                    p.value = 0;
                else if (mode & (MODE_INITTRAN | MODE_INITPRED))
                    p.value = ckt.states[1][static_cast<std::size_t>(history)];
                else
                    p.value = sensed(ckt, p);
                ckt.states[0][static_cast<std::size_t>(history++)] = p.value;
            }
            prepare(ckt, a, call);
            modelof(a).behaviour->evaluate(call);
            double* rhs = ckt.rhs.data();
            for (const Port& p : a.ports) {
                if (drivesvoltage(p))
                    rhs[p.branch] += p.out;
                if (drivescurrent(p)) {
                    rhs[p.pos] -= p.out;
                    rhs[p.neg] += p.out;
                }
            }
            // The linearisation about the inputs the model saw.
            eachpair(a, [&](const Port& out, const Port& in, std::size_t at) {
                const double term = a.partials[at] * in.value;
                if (drivesvoltage(out))
                    rhs[out.branch] -= term;
                else {
                    rhs[out.pos] += term;
                    rhs[out.neg] -= term;
                }
            });
            Sink sink { ckt, a, false };
            stamps(a, sink);
            a.init = false;
        }
    }

    static void acload(IFcircuit& ckt, const Instance& instance, const Hot&)
    {
        auto& a = const_cast<Instance&>(instance);
        Call call;
        call.analysis = Analysis::Ac;
        call.omega = ckt.omega;
        prepare(ckt, a, call);
        modelof(a).behaviour->evaluate(call);
        Sink sink { ckt, a, false, true };
        stamps(a, sink);
    }

    // An integral settles as a node voltage does, from one iteration to the next.
    static bool converged(IFcircuit& ckt, std::span<const Hot> list)
    {
        bool settled = true;
        for (const Hot& h : list) {
            Instance& a = *h.self;
            a.iterated.resize(std::max(a.iterated.size(), a.integrals.size()));
            for (std::size_t k = 0; k < a.integrals.size(); ++k) {
                const double value
                    = ckt.states[0][static_cast<std::size_t>(a.state + a.inputs + a.integrals[k])];
                const double last = a.iterated[k];
                a.iterated[k] = value;
                if (std::fabs(value - last)
                    > ckt.options.reltol * std::max(std::fabs(value), std::fabs(last)) + ckt.options.abstol)
                    settled = false;
            }
        }
        return settled;
    }

    // The integrals' truncation errors, and a break a model asked for within the step just
    // solved: the step is taken again to end there.
    static void truncation(IFcircuit& ckt, std::span<const Hot> list, TruncationTest& test)
    {
        const double last = ckt.integration.times[1];
        for (const Hot& h : list) {
            const Instance& a = *h.self;
            for (int32_t slot : a.integrals)
                test.add(a.state + a.inputs + slot, ckt.options.abstol);
            if (a.pendingbreak > last && a.pendingbreak < ckt.time)
                test.limit(a.pendingbreak - last);
        }
    }

    // A solved step: the instances that read the analog solution and drive event-driven nodes see
    // it (a rejected step takes back what they posted), then the truncation errors.
    static void settle(IFcircuit& ckt, std::span<Hot> list, TruncationTest* test)
    {
        if (ckt.events && !ckt.events->empty()) {
            ckt.events->callhybrids(ckt.time);
            ckt.events->settle(ckt.time);
        }
        if (test)
            truncation(ckt, list, *test);
    }

    // The accepted states become the past of the next point (the operating point's too, which the
    // first point starts from).
    static void accept(IFcircuit& ckt, std::span<const Hot> list)
    {
        if (ckt.events)
            ckt.events->accept();
        if ((ckt.mode & MODE_UIC) && ckt.time == 0)
            startfrominitial(ckt, list);
        for (const Hot& h : list) {
            Instance& a = *h.self;
            a.plannedbreak = a.nextbreak;
            a.pendingbreak = a.nextbreak = Never;
            const auto from = ckt.states[0].begin() + a.state;
            std::copy(from, from + a.states, ckt.states[1].begin() + a.state);
        }
    }

    // A run from initial conditions solves no operating point, and its start clears the states: each
    // instance is called once at the operating point's place on the initial solution, as the
    // reference's single load there sets the states the first step starts from.
    static void startfrominitial(IFcircuit& ckt, std::span<const Hot> list)
    {
        Call call;
        call.starting = true;
        call.ramp = rampshare(ckt);
        for (const Hot& h : list) {
            Instance& a = *h.self;
            if (!a.analog)
                continue;
            int32_t history = a.state;
            for (Port& p : a.ports) {
                if (!p.input || !analogport(p))
                    continue;
                p.value = present(ckt, p);
                ckt.states[0][static_cast<std::size_t>(history++)] = p.value;
            }
            prepare(ckt, a, call);
            modelof(a).behaviour->evaluate(call);
            a.init = false;
        }
    }

    // The event-driven side runs ahead to the end of the step, from the last accepted point again
    // when a step was rejected; a break point its instances ask for ends the step sooner.
    static void limitstep(IFcircuit& ckt, std::span<const Hot> list, double& step)
    {
        if (ckt.events && !ckt.events->empty()) {
            events::EventSide& side = *ckt.events;
            if (side.moved())
                side.backup();
            double until = std::min(ckt.time + step, ckt.sourcestop);
            const auto& breaks = ckt.breaks;
            if (auto after = std::upper_bound(breaks.begin(), breaks.end(), ckt.time); after != breaks.end())
                until = std::min(until, *after);
            const double asked = side.advance(until);
            if (asked > ckt.time && asked < ckt.time + step)
                step = asked - ckt.time;
        }
        for (const Hot& h : list) {
            if (h.self->plannedbreak > ckt.time)
                step = std::min(step, h.self->plannedbreak - ckt.time);
        }
    }

    static void topology(Topology& topology, const Instance& a, const Hot&)
    {
        for (const Port& p : a.ports) {
            if (sensescurrent(p) || drivesvoltage(p))
                topology.fixes(a, p.pos, p.neg);
            else if (p.type == PortType::G || p.type == PortType::Gd)
                topology.conducts(p.pos, p.neg);
        }
    }
};

} // namespace

extern const DeviceKind codemodelkind;
constexpr DeviceKind codemodelkind
    = devicekind<CodeModelDevice>("CodeModel", "Code model of the mixed-signal extension", 0);

} // namespace nerith
