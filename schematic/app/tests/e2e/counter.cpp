#include "schematic/app/tests/e2e/counter.h"

#include <string>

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
// The counter's pins in library order: CLK, EN, RST, then Q0 to Q3.
constexpr int CLK = 0, EN = 1, RST = 2, Q0 = 3;

POINT at(int x, int y)
{
    return POINT(x * G, y * G);
}

} // namespace

void drawcounter(SHEETUSER& user, std::ostream& out, const char* graphkind)
{
    user.pickdevice("COUNTER4");
    OBJECT* counter = user.placepart("COUNTER4", at(0, 10));
    auto* made = new tavi::GENERATOR(CTS(at(-14, 12)), "DCLOCK");
    made->getprops().settext("{INIT=LOW}\n{START=0}\n{COUNT=-1}\n{CLOCK=1k}\n");
    OBJECT* clock = user.dropon(made, at(-14, 12));
    OBJECT* supply = user.dropterminal("$TERPOWER", ET_POWERTERM, at(-8, 14));
    OBJECT* ground = user.dropterminal("$TERGROUND", ET_POWERTERM, at(-8, 5));
    OBJECT* outputs[4] = {};
    for (int q = 0; q < 4; ++q)
        outputs[q] = user.dropterminal("$TEROUTPUT", ET_OUTPUTTERM, at(19, 12 - q));
    out << "placed=" << (counter != nullptr) + (clock != nullptr) + (supply != nullptr) + (ground != nullptr)
        << '\n';
    if (!counter || !clock || !supply || !ground)
        return;
    user.wire(clock, 0, counter, CLK);
    user.wire(supply, 0, counter, EN);
    user.wire(ground, 0, counter, RST);
    for (int q = 0; q < 4; ++q)
        if (outputs[q])
            user.wire(counter, Q0 + q, outputs[q], 0);
    out << "wires=" << getwirelist()->count() << '\n';

    // Each output's probe a step further right than the one above it, so that their names stand
    // clear of one another.
    std::vector<tavi::VPROBE*> probes;
    for (int q = 0; q < 4; ++q) {
        const POINT pin = counter->pinnode(Q0 + q);
        const POINT drop(pin.x + (2 + 3 * q) * G, pin.y);
        auto* probe = new tavi::VPROBE(CTS(drop));
        const bool dropped = user.dropon(probe, drop) != nullptr;
        out << "probe.Q" << q << '=' << (dropped ? probe->getname() : "(none)") << '\n';
        if (dropped)
            probes.push_back(probe);
    }
    GRAPH* graph = user.placegraph(graphkind, at(-45, -6), at(10, -30));
    if (!graph || probes.size() != 4)
        return;
    graph->setrange(0, STOPTIME);
    for (tavi::VPROBE* probe : probes)
        probe->setflags(OBJ_TAGGED);
    const int simulated = user.simulate(*graph);
    out << "simulate=" << simulated << '\n';
}

void measurecounter(GRAPH& graph, std::ostream& out)
{
    out << "clock=" << 1 / CLOCK << '\n';
    for (int t = 0; t < graph.numtraces(); ++t) {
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
