#include "schematic/app/tests/e2e/counter.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/hulvane/netlist.h"

#include "schematic/app/tests/e2e/sheetuser.h"
#include "schematic/graphs/graph.h"
#include "schematic/graphs/trace.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/wire.h"
#include "schematic/sim/generator.h"
#include "schematic/sim/probe.h"

namespace e2e {

namespace {

constexpr int G = 254000; // a tenth of an inch
constexpr double CLOCK = 1e3;
// Two and a half turns of the last output, which toggles every eighth clock.
constexpr double STOPTIME = 40 / CLOCK;
// The analog output's clock periods measured: once round the count and on.
constexpr int PERIODS = 20;

POINT at(int x, int y)
{
    return POINT(x * G, y * G);
}

} // namespace

void drawcounter(SHEETUSER& user, std::ostream& out, const char* graphkind, const COUNTERPART& part)
{
    user.pickdevice(part.device);
    OBJECT* counter = user.placepart(part.device, at(0, 10));
    auto* made = new tavi::GENERATOR(CTS(at(-14, 12)), "DCLOCK");
    made->getprops().settext("{INIT=LOW}\n{START=0}\n{COUNT=-1}\n{CLOCK=1k}\n");
    OBJECT* clock = user.dropon(made, at(-14, 12));
    OBJECT* supply = part.enable < 0 ? nullptr : user.dropterminal("$TERPOWER", ET_POWERTERM, at(-8, 14));
    OBJECT* ground = user.dropterminal("$TERGROUND", ET_POWERTERM, at(-8, 5));
    // The outputs from the top: Q0 to Q3, then the analog one.
    std::vector<std::pair<std::string, int>> pins;
    for (int q = 0; q < 4; ++q)
        pins.emplace_back("Q" + std::to_string(q), part.q0 + q);
    if (part.out >= 0)
        pins.emplace_back("OUT", part.out);
    std::vector<OBJECT*> outputs;
    for (size_t i = 0; i < pins.size(); ++i)
        outputs.push_back(user.dropterminal("$TEROUTPUT", ET_OUTPUTTERM, at(19, 12 - static_cast<int>(i))));
    out << "placed=" << (counter != nullptr) + (clock != nullptr) + (supply != nullptr) + (ground != nullptr)
        << '\n';
    if (!counter || !clock || (part.enable >= 0 && !supply) || !ground)
        return;
    user.wire(clock, 0, counter, part.clk);
    if (supply)
        user.wire(supply, 0, counter, part.enable);
    user.wire(ground, 0, counter, part.reset);
    for (size_t i = 0; i < pins.size(); ++i)
        if (outputs[i])
            user.wire(counter, pins[i].second, outputs[i], 0);
    out << "wires=" << getwirelist()->count() << '\n';

    // Each output's probe a step further right than the one above it, so that their names stand
    // clear of one another.
    std::vector<tavi::VPROBE*> probes;
    for (size_t i = 0; i < pins.size(); ++i) {
        const POINT pin = counter->pinnode(pins[i].second);
        const POINT drop(pin.x + (2 + 3 * static_cast<int>(i)) * G, pin.y);
        auto* probe = new tavi::VPROBE(CTS(drop));
        const bool dropped = user.dropon(probe, drop) != nullptr;
        out << "probe." << pins[i].first << '=' << (dropped ? probe->getname() : "(none)") << '\n';
        if (dropped)
            probes.push_back(probe);
    }
    GRAPH* graph = user.placegraph(graphkind, at(-45, -6), at(10, -30));
    if (!graph || probes.size() != pins.size())
        return;
    graph->setrange(0, STOPTIME);
    // Tagged probes are added as the graph's default kind of trace, which on a mixed graph is one
    // kind for all: there each is added as the Add Trace form adds it, of its output's kind.
    for (size_t i = 0; i < probes.size(); ++i) {
        if (part.out < 0) {
            probes[i]->setflags(OBJ_TAGGED);
            continue;
        }
        const char* name = probes[i]->getname();
        OPERAND operands[4] = { { probes[i]->getprop("INSTANCE"), name } };
        graph->addtrace(
            name, nullptr, operands, pins[i].first == "OUT" ? TRACETYPE_ANALOG : TRACETYPE_DIGITAL, AXIS_LEFT);
    }
    const int simulated = user.simulate(*graph, part.out < 0);
    out << "simulate=" << simulated << '\n';
}

void measurecounter(GRAPH& graph, std::ostream& out)
{
    out << "clock=" << 1 / CLOCK << '\n';
    for (int t = 0; t < graph.numtraces(); ++t) {
        if (auto* analog = dynamic_cast<ATRACE*>(graph.gettrace(t)); analog && analog->numruns()) {
            out << "trace.OUT=" << analog->getname() << '\n';
            for (int period = 0; period < PERIODS; ++period)
                out << "OUT@" << period << '=' << analog->valueat((period + 0.5) / CLOCK, 0) << '\n';
            continue;
        }
        auto* trace = dynamic_cast<DTRACE*>(graph.gettrace(t));
        if (!trace || !trace->numruns())
            continue;
        const std::string name = trace->getname();
        const size_t q = name.find("Q");
        if (q == std::string::npos || q + 1 >= name.size())
            continue;
        const std::string key = name.substr(q, 2);
        int edges = 0;
        double first = 0, last = 0;
        uint32_t level = 0;
        for (int i = 0; i < trace->getrun(0).count; ++i) {
            const uint32_t now = trace->state(i, 0) & 3;
            if (now != STATE_LOW && now != STATE_HIGH)
                continue;
            if (level && now != level) {
                last = trace->sampletime(i);
                first = edges++ ? first : last;
            }
            level = now;
        }
        out << "trace." << key << '=' << name << "\nedges." << key << '=' << edges << "\nspacing." << key
            << '=' << (edges > 1 ? (last - first) / (edges - 1) : 0) << '\n';
    }
}

} // namespace e2e
