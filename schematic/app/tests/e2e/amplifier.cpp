/*
 * Draws the amplifier part by part through the sheet user, wires it, drops probes on the input and
 * output wires, drags out a graph and simulates it, reporting each stage; measureamplifier then
 * reads that graph. Parts go through place(), which builds a component of the looked-up device
 * with REF and optional VALUE set before dropping it. Wiring runs only after all sixteen objects
 * exist, and the graph is simulated only when it and both probes exist.
 */
#include "schematic/app/tests/e2e/amplifier.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/hulvane/netlist.h"
#include "schematic/app/tests/e2e/sheetuser.h"
#include "schematic/design/design.h"
#include "schematic/graphs/graph.h"
#include "schematic/graphs/trace.h"
#include "schematic/objects/component.h"
#include "schematic/objects/device.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/terminal.h"
#include "schematic/objects/wire.h"
#include "schematic/sim/generator.h"
#include "schematic/sim/probe.h"

namespace e2e {

namespace {

constexpr int G = 254000; // a tenth of an inch
// 10 mV at 1 kHz: three cycles once the coupling capacitors have settled.
constexpr double STOPTIME = 3e-3;

POINT at(int x, int y)
{
    return POINT(x * G, y * G);
}

// A part of the picked device, turned as the orientation bar turns it (degrees), with its value
// typed in its edit form.
OBJECT* place(SHEETUSER& user, const char* device, const char* reference, const char* value, POINT where, int turn)
{
    user.pickdevice(device);
    // The device is looked up after it is picked; an unknown name gives null and nothing is
    // placed.
    auto* found = static_cast<DEVICE*>(getdesign().devices->get(device, nullptr, 0));
    if (!found)
        return nullptr;
    // The orientation given to CTS is the degrees times ten, so 270 becomes 2700.
    COMPONENT* part = newcomponent(CTS(where, turn * 10), found, 0);
    part->setprop(nullptr, "REF", reference, 0);
    // Q1 passes no value, so this call leaves its VALUE unset.
    if (value)
        part->setprop(nullptr, "VALUE", value, 0);
    return user.dropon(part, where);
}

int pin(OBJECT* part, const char* name)
{
    for (int i = 0; i < part->numpins(); ++i)
        if (const char* pinname = part->getpinname(i); pinname && std::strcmp(pinname, name) == 0)
            return i;
    // When no pin's name matches, pin 0 is used.
    return 0;
}

tavi::VPROBE* probeon(SHEETUSER& user, WIRE* wire)
{
    // A missing wire gives no probe, which the report shows as "(none)".
    if (!wire)
        return nullptr;
    auto* probe = new tavi::VPROBE(CTS(middleof(*wire)));
    return static_cast<tavi::VPROBE*>(user.dropon(probe, middleof(*wire)));
}

} // namespace

void drawamplifier(SHEETUSER& user, std::ostream& out)
{
    OBJECT* vcc = place(user, "VSOURCE", "VCC", "12", at(30, 22), 0);
    OBJECT* c1 = place(user, "CAP", "C1", "10u", at(-24, 8), 0);
    OBJECT* r1 = place(user, "RES", "R1", "47k", at(-14, 18), 270);
    OBJECT* r2 = place(user, "RES", "R2", "10k", at(-14, -2), 270);
    OBJECT* q1 = place(user, "NPN", "Q1", nullptr, at(-6, 8), 0);
    OBJECT* rc = place(user, "RES", "RC", "4.7k", at(-5, 22), 270);
    OBJECT* re = place(user, "RES", "RE", "1k", at(-5, -2), 270);
    OBJECT* ce = place(user, "CAP", "CE", "100u", at(3, -2), 270);
    OBJECT* c2 = place(user, "CAP", "C2", "10u", at(6, 14), 0);
    OBJECT* rl = place(user, "RES", "RL", "10k", at(14, 7), 270);
    auto* sine = new tavi::GENERATOR(CTS(at(-32, 8)), "SINE");
    sine->getprops().settext("{AMP=10m}\n{OFFSET=0}\n{FREQ=1k}\n{PHASE=0}\n{THETA=0}\n");
    OBJECT* source = user.dropon(sine, at(-32, 8));
    OBJECT* grounds[5];
    // By the wiring below: grounds[0] takes the supply's minus pin, then R2, RE, CE and RL in
    // turn.
    const POINT groundat[5] = { at(30, 15), at(-14, -8), at(-5, -8), at(3, -8), at(14, 0) };
    for (int i = 0; i < 5; ++i)
        grounds[i] = user.dropterminal("$TERGROUND", ET_POWERTERM, groundat[i]);
    const OBJECT* placed[] = { vcc, c1, r1, r2, q1, rc, re, ce, c2, rl, source, grounds[0], grounds[1], grounds[2],
        grounds[3], grounds[4] };
    // The lambda turns each pointer into a bool, so a full placement counts 16.
    out << "placed=" << std::count_if(std::begin(placed), std::end(placed), [](const OBJECT* o) { return o; })
        << '\n';
    // Any missing object stops here, before the wiring dereferences q1, rc and re.
    if (std::find(std::begin(placed), std::end(placed), nullptr) != std::end(placed))
        return;
    WIRE* input = user.wire(source, 0, c1, 0);
    user.wire(c1, 1, q1, pin(q1, "B"));
    // Wiring to an existing pin node joins that net, so R1 and R2 both meet C1's wire at Q1's
    // base.
    user.wire(r1, 1, q1->pinnode(pin(q1, "B")));
    user.wire(r2, 0, q1->pinnode(pin(q1, "B")));
    user.wire(r2, 1, grounds[1], 0);
    user.wire(vcc, pin(vcc, "-"), grounds[0], 0);
    user.wire(vcc, pin(vcc, "+"), rc, 0);
    // RC's pin 0 already carries the supply's plus, so R1 ties the divider's top to VCC.
    user.wire(r1, 0, rc->pinnode(0));
    user.wire(rc, 1, q1, pin(q1, "C"));
    user.wire(c2, 0, q1->pinnode(pin(q1, "C")));
    user.wire(q1, pin(q1, "E"), re, 0);
    user.wire(ce, 0, re->pinnode(0));
    user.wire(re, 1, grounds[2], 0);
    user.wire(ce, 1, grounds[3], 0);
    WIRE* output = user.wire(c2, 1, rl, 0);
    user.wire(rl, 1, grounds[4], 0);
    // This counts the whole wire list, not just the wires drawn here.
    out << "wires=" << getwirelist()->count() << '\n';

    tavi::VPROBE* in = probeon(user, input);
    tavi::VPROBE* outprobe = probeon(user, output);
    out << "probe.IN=" << (in ? in->getname() : "(none)") << '\n';
    out << "probe.OUT=" << (outprobe ? outprobe->getname() : "(none)") << '\n';
    // A graph about three and a half inches by two, as a newcomer drags one out below the circuit.
    GRAPH* graph = user.placegraph("ANALOGUE", at(-36, -12), at(0, -32));
    if (!graph || !in || !outprobe)
        return;
    graph->setrange(0, STOPTIME);
    // Neither probe is added to the graph here; only OBJ_TAGGED is set on both before simulate.
    in->setflags(OBJ_TAGGED);
    outprobe->setflags(OBJ_TAGGED);
    const int simulated = user.simulate(*graph);
    out << "simulate=" << simulated << '\n';
}

void measureamplifier(GRAPH& graph, std::ostream& out)
{
    // Each trace's swing over the last millisecond, when the coupling has settled.
    double swing[2] = { 0, 0 };
    // Graphs with fewer than two traces leave the missing swings at 0.
    for (int t = 0; t < std::min(graph.numtraces(), 2); ++t) {
        const auto* trace = dynamic_cast<const ATRACE*>(graph.gettrace(t));
        if (!trace || !trace->numruns())
            continue;
        // If no sample lies in the window, the sentinels give a swing of -1e9 - 1e9 = -2e9.
        double low = 1e9, high = -1e9;
        for (int i = 0; i < trace->getrun(0).count; ++i)
            if (trace->samplex(0, i) >= STOPTIME - 1e-3) {
                low = std::min(low, trace->sampley(0, i));
                high = std::max(high, trace->sampley(0, i));
            }
        swing[t] = high - low;
    }
    // Trace 1's swing over trace 0's: 20 mV peak to peak against 3.2 V gives 160; a zero first
    // swing prints 0.
    out << "gain=" << (swing[0] > 0 ? swing[1] / swing[0] : 0) << '\n';
    // Called before the plot map and label areas are read.
    graph.layout();
    const PLOTMAP& map = graph.getplotmap();
    // Starts at 1 and is ANDed per trace, so one label outside gives 0 and a graph with no traces
    // reports 1.
    int inside = 1;
    for (int t = 0; t < graph.numtraces(); ++t) {
        const TRACE::LABELAREA area = graph.gettrace(t)->labelarea();
        inside &= area.left >= 0 && area.top >= 0 && area.left + area.width <= map.width()
            && area.top + area.height <= map.height();
    }
    out << "namesinside=" << inside << '\n';
}

} // namespace e2e
